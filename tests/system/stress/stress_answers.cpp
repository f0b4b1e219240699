/*
 * Thin forwards that give the stress cases their board answers: the packet functions pack plain
 * arguments into the form browsetest takes and return its bytes unchanged, so both suites share
 * one encoding. Only numbered builds its result here.
 */
#include "stress_answers.h"

#include "described_answers.h"

namespace stress
{

std::vector<uint8_t> folderRecord(uint32_t number, uint32_t parent, uint32_t childCount,
                                  uint32_t folderCount, uint32_t firstFolder, uint32_t firstFile,
                                  uint32_t lastFile, const std::u16string& name)
{
    // The name is the last parameter but the third field, so the braces follow the description's
    // order.
    return browsetest::folderRecordAnswer(
        {number, parent, name, childCount, folderCount, firstFolder, firstFile, lastFile});
}

std::vector<uint8_t> fileRecord(uint32_t number, uint32_t parent, uint8_t type,
                                const std::u16string& name)
{
    return browsetest::fileRecordAnswer({number, parent, name, type});
}

std::vector<uint8_t> folderPath(uint32_t item, const std::vector<uint32_t>& folders, bool unasked)
{
    return browsetest::folderPathAnswer(item, folders, unasked);
}

std::vector<uint8_t> flatListReport(uint32_t item, uint32_t count)
{
    return browsetest::flatListReport(item, count);
}

std::vector<uint8_t> currentItem(uint32_t file, uint32_t folder)
{
    return browsetest::currentItemAnswer(file, folder);
}

std::u16string numbered(const char16_t* prefix, uint32_t number)
{
    std::u16string text(prefix);
    const std::string digits = std::to_string(number);
    // Decimal digits are ASCII, so widening each char to char16_t keeps its value.
    text.append(digits.begin(), digits.end());
    return text;
}

} // namespace stress
