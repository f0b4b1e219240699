#include "qvwire/frame.h"
#include "responses/answer_fields.h"
#include "responses/narrow_text.h"
#include "responses/response_packet.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

using answerFields::positionIn;
using answerFields::subCommandValueIn;
using qvwire::answers::AnswerId;
using qvwire::answers::FieldKind;

/** The zeroed area a wide text is read into: room for the longest text and
    its terminator. */
constexpr size_t wideTextArea = 128;

// The answers each reader serves (their handlers read them with it), and where the reader takes
// its fields: where the rows of those answers have them. A wide text is its count byte and the
// UTF-16LE units behind it.

/** A file number and a text (readNumberedText). */
constexpr AnswerId numberedTextAnswers[] = {AnswerId::TrackTextAnswer,
                                            AnswerId::PlayingTitleAnswer};
constexpr uint32_t numberAt = positionIn(numberedTextAnswers, 0, FieldKind::word);
constexpr uint32_t numberedTextAt = positionIn(numberedTextAnswers, 1, FieldKind::text);

/** A folder record: seven words and the name (readFolderRecord). */
constexpr AnswerId folderRecordAnswers[] = {AnswerId::FolderRecordAnswer,
                                            AnswerId::QueuedFolderRecordAnswer};
constexpr uint32_t folderWordAt(size_t index)
{
    return positionIn(folderRecordAnswers, index, FieldKind::word);
}
constexpr uint32_t folderNameAt = positionIn(folderRecordAnswers, 7, FieldKind::text);

/** A file record: number, parent, type and name (readFileRecord). */
constexpr AnswerId fileRecordAnswers[] = {AnswerId::FileRecordAnswer};
constexpr uint32_t fileNumberAt = positionIn(fileRecordAnswers, 0, FieldKind::word);
constexpr uint32_t fileParentAt = positionIn(fileRecordAnswers, 1, FieldKind::word);
constexpr uint32_t fileTypeAt = positionIn(fileRecordAnswers, 2, FieldKind::byte);
constexpr uint32_t fileNameAt = positionIn(fileRecordAnswers, 3, FieldKind::text);

/** Two words and a text (readWordPairText). */
constexpr AnswerId wordPairTextAnswers[] = {AnswerId::Cmd101Answer};
constexpr uint32_t textFirstWordAt = positionIn(wordPairTextAnswers, 0, FieldKind::word);
constexpr uint32_t textSecondWordAt = positionIn(wordPairTextAnswers, 1, FieldKind::word);
constexpr uint32_t wordPairTextAt = positionIn(wordPairTextAnswers, 2, FieldKind::text);

/** Two bytes, a byte that nothing reads and a text (readBytePairText). */
constexpr AnswerId bytePairTextAnswers[] = {AnswerId::Cmd100Answer};
constexpr uint32_t textFirstByteAt = positionIn(bytePairTextAnswers, 0, FieldKind::byte);
constexpr uint32_t textSecondByteAt = positionIn(bytePairTextAnswers, 1, FieldKind::byte);
constexpr uint32_t bytePairTextAt = positionIn(bytePairTextAnswers, 3, FieldKind::text);

/** A narrow text to the end of the data (readInfoText). */
constexpr AnswerId infoTextAnswers[] = {AnswerId::InfoTextAnswer};
constexpr uint32_t infoTextAt = positionIn(infoTextAnswers, 0, FieldKind::narrow);

/** A narrow text whose byte count is the sub-command byte (readSettingText). */
constexpr AnswerId settingTextAnswers[] = {
    AnswerId::Group5Query4Answer,
    AnswerId::Group5Query6Answer,
    AnswerId::Group5Query7Answer,
};
constexpr uint32_t settingTextAt = positionIn(settingTextAnswers, 0, FieldKind::narrow);
constexpr uint32_t settingTextLengthAt = subCommandValueIn(settingTextAnswers);

/** The units of a wide text whose count byte is at position. */
constexpr uint32_t unitsOf(uint32_t position)
{
    return position + 1;
}

} // namespace

uint32_t ResponsePacket::dataBytes() const
{
    return byteAt(qvwire::lengthIndex) - qvwire::bareLength;
}

std::u16string ResponsePacket::readWideText(uint32_t position, uint32_t byteCount) const
{
    std::array<uint8_t, wideTextArea> area{};
    // At most 124 of the 128 bytes are filled, so the last two units stay zero and end even the
    // longest text. A position behind the buffer copies nothing and gives an empty text.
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
    // The search stops at the copied bytes, so a text of 64 bytes without a zero is kept whole.
    const auto end = std::find(area.begin(), area.begin() + copied, '\0');
    return std::string(area.begin(), end);
}

int32_t ResponsePacket::readNumberedText(uint32_t& number, std::u16string& text) const
{
    if (shorterThan(8))
        return -1;
    number = wordAt(numberAt);
    text = readWideText(unitsOf(numberedTextAt), dataBytes());
    return 0;
}

int32_t ResponsePacket::readFolderRecord(FolderRecord& record) const
{
    if (shorterThan(21))
        return -1;
    record.number = wordAt(folderWordAt(0));
    record.parent = wordAt(folderWordAt(1));
    record.childCount = wordAt(folderWordAt(2));
    record.folderCount = wordAt(folderWordAt(3));
    record.firstFolder = wordAt(folderWordAt(4));
    record.firstFile = wordAt(folderWordAt(5));
    record.lastFile = wordAt(folderWordAt(6));
    // The name's bytes are counted from its count byte to the end of the data.
    record.name =
        readWideText(unitsOf(folderNameAt), dataBytes() - (folderNameAt - qvwire::dataIndex));
    return 0;
}

int32_t ResponsePacket::readFileRecord(FileRecord& record) const
{
    if (shorterThan(12))
        return -1;
    record.number = wordAt(fileNumberAt);
    record.parent = wordAt(fileParentAt);
    record.type = bytes[fileTypeAt];
    record.name = readWideText(unitsOf(fileNameAt), 2 * byteAt(fileNameAt));
    return 0;
}

int32_t ResponsePacket::readWordPairText(uint32_t& first, uint32_t& second,
                                         std::u16string& text) const
{
    if (shorterThan(7))
        return -1;
    first = wordAt(textFirstWordAt);
    second = wordAt(textSecondWordAt);
    text = readWideText(unitsOf(wordPairTextAt), 2 * byteAt(wordPairTextAt));
    return 0;
}

int32_t ResponsePacket::readBytePairText(uint32_t& first, uint32_t& second,
                                         std::u16string& text) const
{
    if (shorterThan(7))
        return -1;
    first = byteAt(textFirstByteAt);
    second = byteAt(textSecondByteAt);
    text = readWideText(unitsOf(bytePairTextAt), 2 * byteAt(bytePairTextAt));
    return 0;
}

int32_t ResponsePacket::readInfoText(std::u16string& text) const
{
    if (shorterThan(8))
        return -1;
    text = narrowToWide(readNarrowText(infoTextAt, dataBytes()));
    return 0;
}

int32_t ResponsePacket::readSettingText(std::u16string& text) const
{
    if (shorterThan(8))
        return -1;
    text = narrowToWide(readNarrowText(settingTextAt, byteAt(settingTextLengthAt)));
    return 0;
}

} // namespace qvlayer
