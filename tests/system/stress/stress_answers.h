#pragma once

// Board answers of group 0x82 for the stress cases, as the layer receives them: the board
// simulator's own answers, through the browse tests' descriptions (board_answers.h).

#include <cstdint>
#include <string>
#include <vector>

namespace stress
{

/** The number that means "none" in the board's records. */
constexpr uint32_t none = 0xFFFF;

/** FolderRecordAnswer (0x31 sub 1): a folder's number, parent and numbering. */
std::vector<uint8_t> folderRecord(uint32_t number, uint32_t parent, uint32_t childCount,
                                  uint32_t folderCount, uint32_t firstFolder, uint32_t firstFile,
                                  uint32_t lastFile, const std::u16string& name);

/** FileRecordAnswer (0x32): a file's number, parent, type and name. */
std::vector<uint8_t> fileRecord(uint32_t number, uint32_t parent, uint8_t type,
                                const std::u16string& name);

/** FolderPathAnswer: command 0x34, or 0x31 with sub-command 2 (unasked). */
std::vector<uint8_t> folderPath(uint32_t item, const std::vector<uint32_t>& folders, bool unasked);

/** The flat list report (0x62): the current item and the number of items. */
std::vector<uint8_t> flatListReport(uint32_t item, uint32_t count);

/** CurrentItemAnswer (0x24): the playing file and the folder that holds it. */
std::vector<uint8_t> currentItem(uint32_t file, uint32_t folder);

/** A name with a number in it, such as u"Track 12". */
std::u16string numbered(const char16_t* prefix, uint32_t number);

} // namespace stress
