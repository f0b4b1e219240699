#include "stress_answers.h"

#include "qvtest/bytes.h"

namespace stress
{
namespace
{
constexpr uint8_t ipodGroup = 0x82;

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}
} // namespace

std::vector<uint8_t> folderRecord(uint32_t number, uint32_t parent, uint32_t childCount,
                                  uint32_t folderCount, uint32_t firstFolder, uint32_t firstFile,
                                  uint32_t lastFile, const std::u16string& name)
{
    std::vector<uint8_t> data;
    for (uint32_t word :
         {number, parent, childCount, folderCount, firstFolder, firstFile, lastFile})
        append(data, qvtest::le16(word));
    data.push_back(0); // byte 21, not read
    append(data, qvtest::utf16le(name));
    return qvtest::response(ipodGroup, 0x31, 1, data);
}

std::vector<uint8_t> fileRecord(uint32_t number, uint32_t parent, uint8_t type,
                                const std::u16string& name)
{
    std::vector<uint8_t> data = qvtest::le16(number);
    append(data, qvtest::le16(parent));
    data.push_back(type);
    data.push_back(static_cast<uint8_t>(name.size()));
    append(data, qvtest::utf16le(name));
    return qvtest::response(ipodGroup, 0x32, 1, data);
}

std::vector<uint8_t> folderPath(uint32_t item, const std::vector<uint32_t>& folders, bool unasked)
{
    std::vector<uint8_t> data{static_cast<uint8_t>(folders.size())};
    append(data, qvtest::le16(item));
    for (uint32_t folder : folders)
        append(data, qvtest::le16(folder));
    return unasked ? qvtest::response(ipodGroup, 0x31, 2, data)
                   : qvtest::response(ipodGroup, 0x34, 1, data);
}

std::vector<uint8_t> flatListReport(uint32_t item, uint32_t count)
{
    std::vector<uint8_t> data = qvtest::le16(item);
    append(data, qvtest::le16(count));
    return qvtest::response(ipodGroup, 0x62, 1, data);
}

std::vector<uint8_t> currentItem(uint32_t file, uint32_t folder)
{
    std::vector<uint8_t> data = qvtest::le16(file);
    append(data, qvtest::le16(folder));
    return qvtest::response(ipodGroup, 0x24, 1, data);
}

std::u16string numbered(const char16_t* prefix, uint32_t number)
{
    std::u16string text(prefix);
    const std::string digits = std::to_string(number);
    text.append(digits.begin(), digits.end());
    return text;
}

} // namespace stress
