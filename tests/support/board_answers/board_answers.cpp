/*
 * Builds browse answers byte by byte from the tests' descriptions. Each builder lays out only the
 * data part, numbers as 16-bit words with the low byte first, and qvtest::response wraps it with
 * header, length and check bytes. Data offset 0 is therefore frame byte 7.
 */
#include "board_answers.h"

#include "qvtest/bytes.h"

namespace browsetest
{

namespace
{

constexpr uint8_t browseGroup = 0x82;

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace

std::vector<uint8_t> folderRecordAnswer(const FolderDescription& folder, uint8_t sub)
{
    std::vector<uint8_t> data;
    // The order is the record's layout: seven words fill frame bytes 7 to 20, so the name starts
    // at byte 22, after the filler.
    for (uint32_t word : {folder.number, folder.parent, folder.childCount, folder.folderCount,
                          folder.firstFolder, folder.firstFile, folder.lastFile})
        append(data, qvtest::le16(word));
    data.push_back(0); // byte 21, not read
    append(data, qvtest::utf16le(folder.name));
    return qvtest::response(browseGroup, 0x31, sub, data);
}

std::vector<uint8_t> fileRecordAnswer(const FileDescription& file)
{
    std::vector<uint8_t> data = qvtest::le16(file.number);
    append(data, qvtest::le16(file.parent));
    data.push_back(file.type);
    // Counts UTF-16 units, not bytes: "Song" gives 4 but adds 8 bytes. The cast wraps from 256
    // units on.
    data.push_back(static_cast<uint8_t>(file.name.size()));
    append(data, qvtest::utf16le(file.name));
    return qvtest::response(browseGroup, 0x32, 1, data);
}

std::vector<uint8_t> currentItemAnswer(uint32_t file, uint32_t folder)
{
    std::vector<uint8_t> data = qvtest::le16(file);
    append(data, qvtest::le16(folder));
    return qvtest::response(browseGroup, 0x24, 1, data);
}

std::vector<uint8_t> folderPathAnswer(uint32_t item, const std::vector<uint32_t>& folders,
                                      bool viaFolderCommand)
{
    // The count comes first, in one byte; three folders make 1 + 2 + 6 = 9 data bytes.
    std::vector<uint8_t> data{static_cast<uint8_t>(folders.size())};
    append(data, qvtest::le16(item));
    for (uint32_t folder : folders)
        append(data, qvtest::le16(folder));
    return viaFolderCommand ? qvtest::response(browseGroup, 0x31, 2, data)
                            : qvtest::response(browseGroup, 0x34, 1, data);
}

std::vector<uint8_t> flatListReport(uint32_t item, uint32_t count)
{
    std::vector<uint8_t> data = qvtest::le16(item);
    append(data, qvtest::le16(count));
    return qvtest::response(browseGroup, 0x62, 1, data);
}

} // namespace browsetest
