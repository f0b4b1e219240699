#include "responses/response_packet.h"

#include "qvwire/frame.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

/** One row of the mode-code table: the byte the board reports and its mode code. */
struct ModeCodeRow
{
    uint8_t reported;
    uint32_t modeCode;
};

constexpr ModeCodeRow modeCodes[] = {
    {0, 6}, {1, 2}, {2, 1}, {3, 4}, {4, 4}, {5, 4}, {6, 3}, {8, 5}, {9, 11}, {18, 8},
};

constexpr uint32_t firstDataByte = qvwire::dataIndex;

} // namespace

ResponsePacket::ResponsePacket() = default;

bool ResponsePacket::isValid() const
{
    return packetLength > qvwire::subCommandIndex &&
           packetLength == qvwire::frameSizeFor(bytes[qvwire::lengthIndex]);
}

int32_t ResponsePacket::readHeader(uint8_t& group, uint8_t& command, uint8_t& subCommand) const
{
    if (packetLength <= qvwire::subCommandIndex)
        return 0;
    group = bytes[qvwire::groupIndex];
    command = bytes[qvwire::commandIndex];
    subCommand = bytes[qvwire::subCommandIndex];
    return 1;
}

uint32_t ResponsePacket::wordAt(uint32_t index) const
{
    return byteAt(index) | byteAt(index + 1) << 8;
}

uint32_t ResponsePacket::longAt(uint32_t index) const
{
    return wordAt(index) | wordAt(index + 2) << 16;
}

uint32_t ResponsePacket::copyInside(uint32_t position, uint32_t count, uint8_t* destination) const
{
    if (position >= size)
        return 0;
    const uint32_t copied = std::min(count, size - position);
    std::copy_n(bytes.begin() + position, copied, destination);
    return copied;
}

int32_t ResponsePacket::readModeCode(uint32_t& modeCode) const
{
    if (shorterThan(7))
        return -1;
    for (const ModeCodeRow& row : modeCodes)
    {
        if (row.reported == bytes[7])
        {
            modeCode = row.modeCode;
            return 0;
        }
    }
    return -1;
}

int32_t ResponsePacket::readFirstWord(uint32_t& word) const
{
    if (shorterThan(11))
        return -1;
    word = wordAt(7);
    return 0;
}

int32_t ResponsePacket::readWordPair(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(11))
        return -1;
    first = wordAt(7);
    second = wordAt(9);
    return 0;
}

int32_t ResponsePacket::readWordPairShort(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(7))
        return -1;
    first = wordAt(7);
    second = wordAt(9);
    return 0;
}

int32_t ResponsePacket::readWord(uint32_t& word) const
{
    if (shorterThan(7))
        return -1;
    word = wordAt(7);
    return 0;
}

int32_t ResponsePacket::readPlayStatus(uint8_t& state, uint8_t& statusA, uint8_t& statusB,
                                       uint8_t& statusC, uint8_t& statusE) const
{
    if (shorterThan(8))
        return -1;
    state = bytes[7];
    statusA = bytes[8];
    statusB = bytes[9];
    statusC = bytes[10];
    statusE = bytes[11];
    return 0;
}

int32_t ResponsePacket::readDataByte(uint8_t& value) const
{
    if (shorterThan(8))
        return -1;
    value = bytes[7];
    return 0;
}

int32_t ResponsePacket::readDataByteWide(uint32_t& value) const
{
    if (shorterThan(8))
        return -1;
    value = byteAt(7);
    return 0;
}

int32_t ResponsePacket::readByte(uint8_t& value) const
{
    if (shorterThan(7))
        return -1;
    value = bytes[7];
    return 0;
}

int32_t ResponsePacket::readBytePair(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(7))
        return -1;
    first = byteAt(7);
    second = byteAt(8);
    return 0;
}

int32_t ResponsePacket::readBytes8And9(uint8_t& byte8, uint8_t& byte9) const
{
    if (shorterThan(9))
        return -1;
    byte8 = bytes[8];
    byte9 = bytes[9];
    return 0;
}

int32_t ResponsePacket::readFlag(uint32_t& flag) const
{
    if (shorterThan(7))
        return -1;
    flag = bytes[7] != 0 ? 1 : 0;
    return 0;
}

int32_t ResponsePacket::readSubCommand(uint8_t& subCommand) const
{
    if (shorterThan(7))
        return -1;
    subCommand = bytes[qvwire::subCommandIndex];
    return 0;
}

int32_t ResponsePacket::readSubCommandShort(uint8_t& subCommand) const
{
    if (shorterThan(6))
        return -1;
    subCommand = bytes[qvwire::subCommandIndex];
    return 0;
}

int32_t ResponsePacket::readPlayTime(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(15))
        return -1;
    first = longAt(11);
    second = longAt(7);
    return 0;
}

int32_t ResponsePacket::readSlotRecord(uint8_t& slot, uint32_t& word, SlotBytes& values) const
{
    if (shorterThan(6))
        return -1;
    slot = bytes[7];
    word = wordAt(8);
    std::copy_n(bytes.begin() + 10, values.size(), values.begin());
    return 0;
}

int32_t ResponsePacket::readSettingsBlock(Settings& settings) const
{
    if (shorterThan(8))
        return -1;
    std::copy_n(bytes.begin() + firstDataByte, settings.size(), settings.begin());
    return 0;
}

int32_t ResponsePacket::readNumberList(std::vector<uint32_t>& list, uint32_t& count,
                                       uint32_t& word) const
{
    if (shorterThan(10))
        return -1;
    const uint32_t listCount = byteAt(7);
    if (listCount > maxListCount)
        return -1;
    count = listCount;
    if (listCount == 0)
        return 1;
    word = wordAt(8);
    list.assign(listCount, 0);
    for (uint32_t i = 0; i < listCount; ++i)
        list[i] = wordAt(10 + 2 * i);
    return 0;
}

int32_t ResponsePacket::readRawData(RawData& destination, uint32_t& count) const
{
    static_assert(size - firstDataByte <= rawDataCapacity,
                  "the bytes behind the header always fit the destination");
    if (shorterThan(8))
        return -1;
    count = copyInside(firstDataByte, packetLength - 4, destination.data());
    return 0;
}

} // namespace qvlayer
