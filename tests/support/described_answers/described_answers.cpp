/*
 * Turns the tests' descriptions into answers encoded by the simulator's BoardAnswers, so no byte
 * layout is kept here. Each function narrows its numbers with word(), fills the simulator's own
 * types where needed and returns the finished frame.
 */
#include "described_answers.h"

#include "boardsim/board_answers.h"

namespace browsetest
{

namespace
{

using boardsim::BoardAnswers;

/** A number as the record's 16-bit field carries it. */
uint16_t word(uint32_t number)
{
    // 0x12345 becomes 0x2345, while noNumber (0xFFFF) passes unchanged.
    return static_cast<uint16_t>(number);
}

} // namespace

std::vector<uint8_t> folderRecordAnswer(const FolderDescription& folder, bool queued)
{
    // Filled by position: the seven numbers share one type, so swapping two would still compile
    // and silently change the record.
    const boardsim::FolderRecordFields record{word(folder.number),      word(folder.parent),
                                              word(folder.childCount),  word(folder.folderCount),
                                              word(folder.firstFolder), word(folder.firstFile),
                                              word(folder.lastFile),    folder.name};
    return BoardAnswers::folderRecord(record, queued).frame();
}

std::vector<uint8_t> fileRecordAnswer(const FileDescription& file)
{
    const boardsim::FileInfo info{word(file.number), word(file.parent), file.name,
                                  static_cast<boardsim::MediaType>(file.type)};
    // The parent is passed separately although info holds it too; both come from the same
    // description.
    return BoardAnswers::fileRecord(info, info.parent).frame();
}

std::vector<uint8_t> currentItemAnswer(uint32_t file, uint32_t folder)
{
    return BoardAnswers::currentItem(word(file), word(folder)).frame();
}

std::vector<uint8_t> folderPathAnswer(uint32_t item, const std::vector<uint32_t>& folders,
                                      bool viaFolderCommand)
{
    // Narrowed one by one, keeping the caller's folder order.
    std::vector<uint16_t> words;
    for (uint32_t folder : folders)
        words.push_back(word(folder));
    return BoardAnswers::folderPath(word(item), words, viaFolderCommand).frame();
}

std::vector<uint8_t> flatListReport(uint32_t item, uint32_t count)
{
    return BoardAnswers::flatList(word(item), word(count)).frame();
}

} // namespace browsetest
