#include "answer_frames.h"

#include "qvtest/bytes.h"

namespace
{

constexpr uint8_t answerGroup = 0x82;
constexpr uint32_t noNumber = 0xFFFF;

/** Appends the bytes of tail to data. */
void append(std::vector<uint8_t>& data, const std::vector<uint8_t>& tail)
{
    data.insert(data.end(), tail.begin(), tail.end());
}

/** A 32-bit value, low byte first. */
std::vector<uint8_t> le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

} // namespace

AnswerFrames::Frame AnswerFrames::fileRecord(uint32_t file, uint32_t parent, uint8_t type,
                                             const std::u16string& name)
{
    std::vector<uint8_t> data = qvtest::le16(file);
    append(data, qvtest::le16(parent));
    data.push_back(type);
    data.push_back(static_cast<uint8_t>(name.size()));
    append(data, qvtest::utf16le(name));
    return qvtest::response(answerGroup, 0x32, 1, data);
}

AnswerFrames::Frame AnswerFrames::folderRecord(uint32_t folder, uint32_t parent,
                                               uint32_t childCount, uint32_t folderCount,
                                               uint32_t firstFolder, uint32_t firstFile,
                                               uint32_t lastFile, const std::u16string& name)
{
    std::vector<uint8_t> data = qvtest::le16(folder);
    append(data, qvtest::le16(parent));
    for (uint32_t value : {childCount, folderCount, firstFolder, firstFile, lastFile})
        append(data, qvtest::le16(value));
    data.push_back(0);
    append(data, qvtest::utf16le(name));
    append(data, {0, 0});
    return qvtest::response(answerGroup, 0x31, 1, data);
}

AnswerFrames::Frame AnswerFrames::emptyFolderRecord(uint32_t folder, uint32_t parent,
                                                    const std::u16string& name)
{
    return folderRecord(folder, parent, 0, 0, 0, noNumber, noNumber, name);
}

AnswerFrames::Frame AnswerFrames::playTime(uint32_t seconds)
{
    std::vector<uint8_t> data = le32(0);
    append(data, le32(seconds));
    return qvtest::response(answerGroup, 0x61, 1, data);
}

AnswerFrames::Frame AnswerFrames::trackText(uint8_t sub, uint32_t number,
                                            const std::u16string& text)
{
    std::vector<uint8_t> data = qvtest::le16(number);
    data.push_back(0);
    append(data, qvtest::utf16le(text));
    append(data, {0, 0});
    return qvtest::response(answerGroup, 0x25, sub, data);
}

AnswerFrames::Frame AnswerFrames::currentItem(uint32_t file, uint32_t folder)
{
    std::vector<uint8_t> data = qvtest::le16(file);
    append(data, qvtest::le16(folder));
    return qvtest::response(answerGroup, 0x24, 1, data);
}

AnswerFrames::Frame AnswerFrames::playStatus(uint8_t playState, uint8_t statusE)
{
    return qvtest::response(answerGroup, 0x26, 1, {playState, 0, 0, 0, statusE});
}
