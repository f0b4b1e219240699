#include "responses/narrow_text.h"
#include "responses/response_packet.h"

#include "qvwire/frame.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

/** The zeroed area a wide text is read into: room for the longest text and
    its terminator. */
constexpr size_t wideTextArea = 128;

} // namespace

std::u16string ResponsePacket::readWideText(uint32_t position, uint32_t byteCount) const
{
    std::array<uint8_t, wideTextArea> area{};
    copyInside(position, std::min(byteCount, maxWideTextBytes), area.data());
    std::u16string text;
    for (size_t i = 0; i + 1 < area.size(); i += 2)
    {
        const char16_t unit = static_cast<char16_t>(area[i] | area[i + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

std::string ResponsePacket::readNarrowText(uint32_t position, uint32_t byteCount) const
{
    std::array<char, maxNarrowTextBytes> area{};
    const uint32_t copied = copyInside(position, std::min(byteCount, maxNarrowTextBytes),
                                       reinterpret_cast<uint8_t*>(area.data()));
    const auto end = std::find(area.begin(), area.begin() + copied, '\0');
    return std::string(area.begin(), end);
}

int32_t ResponsePacket::readNumberedText(uint32_t& number, std::u16string& text) const
{
    if (shorterThan(8))
        return -1;
    number = wordAt(7);
    text = readWideText(10, byteAt(qvwire::lengthIndex) - 4);
    return 0;
}

int32_t ResponsePacket::readFolderRecord(FolderRecord& record) const
{
    if (shorterThan(21))
        return -1;
    record.number = wordAt(7);
    record.parent = wordAt(9);
    record.childCount = wordAt(11);
    record.folderCount = wordAt(13);
    record.firstFolder = wordAt(15);
    record.firstFile = wordAt(17);
    record.lastFile = wordAt(19);
    record.name = readWideText(22, byteAt(qvwire::lengthIndex) - 18);
    return 0;
}

int32_t ResponsePacket::readFileRecord(FileRecord& record) const
{
    if (shorterThan(12))
        return -1;
    record.number = wordAt(7);
    record.parent = wordAt(9);
    record.type = bytes[11];
    record.name = readWideText(13, 2 * byteAt(12));
    return 0;
}

int32_t ResponsePacket::readWordPairText(uint32_t& first, uint32_t& second,
                                         std::u16string& text) const
{
    if (shorterThan(7))
        return -1;
    first = wordAt(7);
    second = wordAt(9);
    text = readWideText(12, 2 * byteAt(11));
    return 0;
}

int32_t ResponsePacket::readBytePairText(uint32_t& first, uint32_t& second,
                                         std::u16string& text) const
{
    if (shorterThan(7))
        return -1;
    first = byteAt(7);
    second = byteAt(8);
    text = readWideText(11, 2 * byteAt(10));
    return 0;
}

int32_t ResponsePacket::readInfoText(std::u16string& text) const
{
    if (shorterThan(8))
        return -1;
    text = narrowToWide(readNarrowText(7, byteAt(qvwire::lengthIndex) - 4));
    return 0;
}

int32_t ResponsePacket::readSettingText(std::u16string& text) const
{
    if (shorterThan(8))
        return -1;
    text = narrowToWide(readNarrowText(7, byteAt(qvwire::subCommandIndex)));
    return 0;
}

} // namespace qvlayer
