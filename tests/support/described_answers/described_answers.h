#pragma once

// The group-0x82 browse answers of the decoder board, as the layer receives
// them (header, length byte, command, sub-command, data, two check bytes): the
// board simulator's own answers (boardsim::BoardAnswers), from the descriptions
// the tests write. Numbers go on the line as their low 16 bits.

#include <cstdint>
#include <string>
#include <vector>

namespace browsetest
{

/** The number that means "none" in the board's records. */
constexpr uint32_t noNumber = 0xFFFF;

/** One folder's description as its folder record carries it. */
struct FolderDescription
{
    uint32_t number = 0;
    uint32_t parent = 0;
    std::u16string name;
    uint32_t childCount = 0;
    uint32_t folderCount = 0;
    uint32_t firstFolder = 0;
    uint32_t firstFile = noNumber;
    uint32_t lastFile = noNumber;
};

/** One file as its file record carries it. */
struct FileDescription
{
    uint32_t number = 0;
    uint32_t parent = 0;
    std::u16string name;
    uint8_t type = 1;
};

/** FolderRecordAnswer (0x31 sub 1), or QueuedFolderRecordAnswer (sub 3) when queued. */
std::vector<uint8_t> folderRecordAnswer(const FolderDescription& folder, bool queued = false);

/** FileRecordAnswer (0x32). */
std::vector<uint8_t> fileRecordAnswer(const FileDescription& file);

/** CurrentItemAnswer (0x24): the playing file and the folder that holds it. */
std::vector<uint8_t> currentItemAnswer(uint32_t file, uint32_t folder);

/** FolderPathAnswer: command 0x34, or 0x31 with sub-command 2 (viaFolderCommand). */
std::vector<uint8_t> folderPathAnswer(uint32_t item, const std::vector<uint32_t>& folders,
                                      bool viaFolderCommand);

/** The flat list report (0x62): the current item and the number of items. */
std::vector<uint8_t> flatListReport(uint32_t item, uint32_t count);

} // namespace browsetest
