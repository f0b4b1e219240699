#include "responses/response_packet.h"

#include "qvwire/frame.h"
#include "responses/answer_fields.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

using answerFields::positionIn;
using answerFields::subCommandValueIn;
using qvwire::answers::AnswerId;
using qvwire::answers::FieldKind;

/** One row of the mode-code table: the byte the board reports and its mode code. */
struct ModeCodeRow
{
    uint8_t reported;
    uint32_t modeCode;
};

// Several reported bytes may share a mode code: 3, 4 and 5 all give 4. The reported bytes have
// gaps, such as 7, so the table is searched by value and cannot be indexed directly.
constexpr ModeCodeRow modeCodes[] = {
    {0, 6}, {1, 2}, {2, 1}, {3, 4}, {4, 4}, {5, 4}, {6, 3}, {8, 5}, {9, 11}, {18, 8},
};

// The answers each reader serves (their handlers read them with it), and where the reader takes
// its fields: where the rows of those answers have them.

/** One byte of data (readModeCode, readDataByte, readDataByteWide, readByte, readFlag). */
constexpr AnswerId byteAnswers[] = {
    AnswerId::PlayStatusValueAnswer, AnswerId::Cmd65Answer,   AnswerId::Cmd66Answer,
    AnswerId::Cmd67Sub3Answer,       AnswerId::Cmd71Answer,   AnswerId::Cmd73Answer,
    AnswerId::Cmd96Answer,           AnswerId::SettingAnswer,
};
constexpr uint32_t dataByteAt = positionIn(byteAnswers, 0, FieldKind::byte);

/** One word (readWord, readFirstWord). */
constexpr AnswerId wordAnswers[] = {
    AnswerId::Cmd103Answer,
    AnswerId::Group5Query1Answer,
    AnswerId::Group8CCmd2Answer,
    AnswerId::Group8CCmd3Answer,
};
constexpr uint32_t dataWordAt = positionIn(wordAnswers, 0, FieldKind::word);

/** Two words (readWordPair, readWordPairShort). */
constexpr AnswerId wordPairAnswers[] = {
    AnswerId::CurrentItemAnswer, AnswerId::TrackNumberAnswer, AnswerId::FlatListAnswer,
    AnswerId::Cmd99Answer,       AnswerId::Cmd102Answer,      AnswerId::Group8CPlayTimeAnswer,
};
constexpr uint32_t firstWordAt = positionIn(wordPairAnswers, 0, FieldKind::word);
constexpr uint32_t secondWordAt = positionIn(wordPairAnswers, 1, FieldKind::word);

/** The play status: the state and four status bytes (readPlayStatus). */
constexpr AnswerId playStatusAnswers[] = {AnswerId::PlayStatusAnswer};
constexpr uint32_t playStateAt = positionIn(playStatusAnswers, 0, FieldKind::byte);
constexpr uint32_t statusAAt = positionIn(playStatusAnswers, 1, FieldKind::byte);
constexpr uint32_t statusBAt = positionIn(playStatusAnswers, 2, FieldKind::byte);
constexpr uint32_t statusCAt = positionIn(playStatusAnswers, 3, FieldKind::byte);
constexpr uint32_t statusEAt = positionIn(playStatusAnswers, 4, FieldKind::byte);

/** Two bytes (readBytePair). */
constexpr AnswerId bytePairAnswers[] = {AnswerId::Group3Cmd25Answer};
constexpr uint32_t firstByteAt = positionIn(bytePairAnswers, 0, FieldKind::byte);
constexpr uint32_t secondByteAt = positionIn(bytePairAnswers, 1, FieldKind::byte);

/** The value and the flag behind a byte that nothing reads (readBytes8And9). */
constexpr AnswerId statusFlagAnswers[] = {AnswerId::Group8FCmd1Answer, AnswerId::Group8FCmd3Answer};
constexpr uint32_t flagValueAt = positionIn(statusFlagAnswers, 1, FieldKind::byte);
constexpr uint32_t flagAt = positionIn(statusFlagAnswers, 2, FieldKind::byte);
static_assert(flagValueAt == 8 && flagAt == 9, "readBytes8And9 is named for its bytes");

/** A value in the sub-command byte (readSubCommand, readSubCommandShort). */
constexpr AnswerId subCommandAnswers[] = {
    AnswerId::IpodStateAnswer,  AnswerId::Cmd70Answer,      AnswerId::Group5Query5Answer,
    AnswerId::Group6Cmd1Answer, AnswerId::Group6Cmd2Answer, AnswerId::Group6Cmd9Answer,
};
constexpr uint32_t subCommandValueAt = subCommandValueIn(subCommandAnswers);

/** The track's length and the time played (readPlayTime). */
constexpr AnswerId playTimeAnswers[] = {AnswerId::PlayTimeAnswer};
constexpr uint32_t lengthSecondsAt = positionIn(playTimeAnswers, 0, FieldKind::dword);
constexpr uint32_t playedSecondsAt = positionIn(playTimeAnswers, 1, FieldKind::dword);

/** A slot of the slot table (readSlotRecord). */
constexpr AnswerId slotAnswers[] = {AnswerId::Cmd104Answer};
constexpr uint32_t slotAt = positionIn(slotAnswers, 0, FieldKind::byte);
constexpr uint32_t slotWordAt = positionIn(slotAnswers, 1, FieldKind::word);
constexpr uint32_t slotBytesAt = positionIn(slotAnswers, 2, FieldKind::bytes);

/** The 24 settings (readSettingsBlock). */
constexpr AnswerId settingsAnswers[] = {AnswerId::AllSettingsAnswer};
constexpr uint32_t settingsAt = positionIn(settingsAnswers, 0, FieldKind::bytes);

/** A folder path: its count, the item and the folders (readNumberList). */
constexpr AnswerId numberListAnswers[] = {AnswerId::UnaskedFolderPathAnswer,
                                          AnswerId::FolderPathAnswer};
constexpr uint32_t listCountAt = positionIn(numberListAnswers, 0, FieldKind::byte);
constexpr uint32_t listWordAt = positionIn(numberListAnswers, 1, FieldKind::word);
constexpr uint32_t listNumbersAt = positionIn(numberListAnswers, 2, FieldKind::words);

/** The data bytes of mode 3 (readRawData). */
constexpr AnswerId rawDataAnswers[] = {AnswerId::Cmd80Answer};
constexpr uint32_t rawDataAt = positionIn(rawDataAnswers, 0, FieldKind::bytes);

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
    // The bytes are widened before the shift: 23 01 gives 0x0123. The index is not checked here,
    // so callers must keep index + 1 below 256.
    return byteAt(index) | byteAt(index + 1) << 8;
}

uint32_t ResponsePacket::longAt(uint32_t index) const
{
    return wordAt(index) | wordAt(index + 2) << 16;
}

uint32_t ResponsePacket::copyInside(uint32_t position, uint32_t count, uint8_t* destination) const
{
    // This test must come before the subtraction below, which would wrap for a position behind the
    // buffer.
    if (position >= size)
        return 0;
    // Position 250 with count 20 leaves 6 bytes to copy.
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
        if (row.reported == bytes[dataByteAt])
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
    word = wordAt(dataWordAt);
    return 0;
}

int32_t ResponsePacket::readWordPair(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(11))
        return -1;
    first = wordAt(firstWordAt);
    second = wordAt(secondWordAt);
    return 0;
}

int32_t ResponsePacket::readWordPairShort(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(7))
        return -1;
    first = wordAt(firstWordAt);
    second = wordAt(secondWordAt);
    return 0;
}

int32_t ResponsePacket::readWord(uint32_t& word) const
{
    if (shorterThan(7))
        return -1;
    word = wordAt(dataWordAt);
    return 0;
}

int32_t ResponsePacket::readPlayStatus(uint8_t& state, uint8_t& statusA, uint8_t& statusB,
                                       uint8_t& statusC, uint8_t& statusE) const
{
    if (shorterThan(8))
        return -1;
    state = bytes[playStateAt];
    statusA = bytes[statusAAt];
    statusB = bytes[statusBAt];
    statusC = bytes[statusCAt];
    statusE = bytes[statusEAt];
    return 0;
}

int32_t ResponsePacket::readDataByte(uint8_t& value) const
{
    if (shorterThan(8))
        return -1;
    value = bytes[dataByteAt];
    return 0;
}

int32_t ResponsePacket::readDataByteWide(uint32_t& value) const
{
    if (shorterThan(8))
        return -1;
    value = byteAt(dataByteAt);
    return 0;
}

int32_t ResponsePacket::readByte(uint8_t& value) const
{
    if (shorterThan(7))
        return -1;
    value = bytes[dataByteAt];
    return 0;
}

int32_t ResponsePacket::readBytePair(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(7))
        return -1;
    first = byteAt(firstByteAt);
    second = byteAt(secondByteAt);
    return 0;
}

int32_t ResponsePacket::readBytes8And9(uint8_t& byte8, uint8_t& byte9) const
{
    if (shorterThan(9))
        return -1;
    byte8 = bytes[flagValueAt];
    byte9 = bytes[flagAt];
    return 0;
}

int32_t ResponsePacket::readFlag(uint32_t& flag) const
{
    if (shorterThan(7))
        return -1;
    flag = bytes[dataByteAt] != 0 ? 1 : 0;
    return 0;
}

int32_t ResponsePacket::readSubCommand(uint8_t& subCommand) const
{
    if (shorterThan(7))
        return -1;
    subCommand = bytes[subCommandValueAt];
    return 0;
}

int32_t ResponsePacket::readSubCommandShort(uint8_t& subCommand) const
{
    if (shorterThan(6))
        return -1;
    subCommand = bytes[subCommandValueAt];
    return 0;
}

int32_t ResponsePacket::readPlayTime(uint32_t& first, uint32_t& second) const
{
    if (shorterThan(15))
        return -1;
    first = longAt(playedSecondsAt);
    second = longAt(lengthSecondsAt);
    return 0;
}

int32_t ResponsePacket::readSlotRecord(uint8_t& slot, uint32_t& word, SlotBytes& values) const
{
    if (shorterThan(6))
        return -1;
    slot = bytes[slotAt];
    word = wordAt(slotWordAt);
    std::copy_n(bytes.begin() + slotBytesAt, values.size(), values.begin());
    return 0;
}

int32_t ResponsePacket::readSettingsBlock(Settings& settings) const
{
    if (shorterThan(8))
        return -1;
    std::copy_n(bytes.begin() + settingsAt, settings.size(), settings.begin());
    return 0;
}

int32_t ResponsePacket::readNumberList(std::vector<uint32_t>& list, uint32_t& count,
                                       uint32_t& word) const
{
    if (shorterThan(10))
        return -1;
    const uint32_t listCount = byteAt(listCountAt);
    if (listCount > maxListCount)
        return -1;
    count = listCount;
    if (listCount == 0)
        return 1;
    word = wordAt(listWordAt);
    list.assign(listCount, 0);
    for (uint32_t i = 0; i < listCount; ++i)
        list[i] = wordAt(listNumbersAt + 2 * i);
    return 0;
}

int32_t ResponsePacket::readRawData(RawData& destination, uint32_t& count) const
{
    static_assert(size - rawDataAt <= rawDataCapacity,
                  "the bytes behind the header always fit the destination");
    if (shorterThan(8))
        return -1;
    count = copyInside(rawDataAt, packetLength - 4, destination.data());
    return 0;
}

} // namespace qvlayer
