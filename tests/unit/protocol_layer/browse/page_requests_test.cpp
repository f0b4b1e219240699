// What the page and the level still lack from the board, and the export of a
// page as host rows.
#include "browse_levels.h"

#include "browse/browse_numbers.h"
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qvlayer;

using namespace browsetest;

namespace
{

/** A fetch request as a short text: "22+8" (first number and count), "-" when
    not asked for. */
std::string describeRequest(bool needed, const ListSlot& request)
{
    if (!needed)
        return "-";
    return std::to_string(request.number) + "+" + std::to_string(request.count);
}

// Both ends are included: numbers(1, 14) holds 14 entries.
std::set<uint32_t> numbers(uint32_t first, uint32_t last)
{
    std::set<uint32_t> all;
    for (uint32_t n = first; n <= last; ++n)
        all.insert(n);
    return all;
}

// Selects which collect function of the window a case runs. They differ in reach: the shown page,
// the places where pages begin, or the whole level.
enum class Collector
{
    page,
    prefetch,
    level
};

struct RequestCase
{
    const char* what;
    Collector collector;
    // The four values are first folder, folder count, first file and last file: {2, 4, 100, 119}
    // means folders 2 to 5 followed by files 100 to 119. A kind the level lacks has count 0 or
    // none.
    Level level;
    uint32_t pageSize;
    std::set<uint32_t> missingFolders;
    std::set<uint32_t> missingFiles;
    // 0 or 1. A complete page still returns 0 with both kinds unneeded, whereas prefetch and level
    // return 1 when they find nothing to fetch.
    int32_t result;
    // Compared only when result is 0, so the texts in cases that expect 1 have no effect.
    const char* folders;
    const char* files;
};

// clang-format off
const RequestCase requestCases[] = {
    // ---- the shown page
    {"folders 20-29 with 22 missing: known folders less than a page on ride along",
     Collector::page, {20, 10, none, none}, 10, {22}, {}, 0, "22+8", "-"},
    {"files 50-59 with only 52 missing", Collector::page, {0, 0, 50, 59}, 10, {}, {52}, 0, "-",
     "52+1"},
    {"a run of files ends at the first known file", Collector::page, {0, 0, 50, 69}, 10, {},
     {52, 53, 55}, 0, "-", "52+2"},
    {"a run of files goes on past the page while files are missing", Collector::page,
     {0, 0, 1, 40}, 10, {}, numbers(1, 14), 0, "-", "1+14"},
    {"a run of files stops at 21", Collector::page, {0, 0, 1, 40}, 10, {}, numbers(1, 40), 0, "-",
     "1+21"},
    {"a page larger than 21 still asks for 21 files", Collector::page, {0, 0, 1, 200}, 100, {},
     numbers(1, 200), 0, "-", "1+21"},
    {"a page larger than 21 still asks for 21 folders", Collector::page, {2, 40, none, none}, 30,
     numbers(2, 41), {}, 0, "2+21", "-"},
    {"a known folder a page or more after the start ends the run", Collector::page,
     {2, 20, none, none}, 5, {3}, {}, 0, "3+5", "-"},
    {"a folder run ends with the folders", Collector::page, {2, 4, 100, 119}, 10, {3}, {101}, 0,
     "3+3", "101+1"},
    {"a complete page asks for nothing", Collector::page, {2, 4, 100, 119}, 10, {}, {}, 0, "-",
     "-"},
    {"missing items off the page are not asked for", Collector::page, {2, 4, 100, 119}, 10, {},
     {110, 111}, 0, "-", "-"},
    {"folder numbers past 0xFFFF: refused", Collector::page, {0xFFF0, 0x20, none, none}, 10,
     {0xFFF1}, {}, 1, "-", "-"},
    {"file numbers past 0xFFFF: refused", Collector::page, {0, 0, 0xFFF0, 0xFFFF}, 10, {},
     {0xFFF1}, 1, "-", "-"},

    // ---- page heads of the whole level
    {"25 folders, places 0 and 10 known, folder 22 missing", Collector::prefetch,
     {2, 25, none, none}, 10, {22, 23, 24}, {}, 0, "22+3", "-"},
    {"a head run ends with the folders", Collector::prefetch, {2, 25, none, none}, 10,
     numbers(22, 26), {}, 0, "22+5", "-"},
    {"a head run stops at 21", Collector::prefetch, {2, 60, none, none}, 10, numbers(12, 61), {},
     0, "12+21", "-"},
    {"missing folders that begin no page are not fetched", Collector::prefetch,
     {2, 25, none, none}, 10, {5, 13}, {}, 1, "-", "-"},
    {"file heads continue the page boundaries after the folders", Collector::prefetch,
     {2, 3, 100, 129}, 10, {}, {108, 117, 118, 120}, 0, "-", "117+2"},
    {"folders filling whole pages: file heads from the first file", Collector::prefetch,
     {2, 10, 100, 129}, 10, {}, {110}, 0, "-", "110+1"},
    {"heads of both kinds", Collector::prefetch, {2, 25, 100, 119}, 10, {12}, {105}, 0, "12+1",
     "105+1"},
    {"nothing to prefetch", Collector::prefetch, {2, 25, 100, 119}, 10, {}, {}, 1, "-", "-"},
    {"a page of no slots prefetches nothing", Collector::prefetch, {2, 25, 100, 119}, 0, {12},
     {105}, 1, "-", "-"},

    // ---- the whole level
    {"files 7 and 9 of 1-10 missing", Collector::level, {2, 3, 1, 10}, 10, {}, {7, 9}, 0,
     "65535+0", "7+2"},
    {"missing folders need not be consecutive", Collector::level, {2, 10, none, none}, 10,
     {4, 8}, {}, 0, "4+2", "-"},
    {"at most 21 are counted", Collector::level, {0, 0, 1, 40}, 10, {}, numbers(1, 40), 0, "-",
     "1+21"},
    {"nothing missing", Collector::level, {2, 3, 1, 10}, 10, {}, {}, 1, "65535+0", "65535+0"},
};
// clang-format on

class FetchRequests : public testing::TestWithParam<RequestCase>
{
};

TEST_P(FetchRequests, AskForTheMissingRecords)
{
    const RequestCase& c = GetParam();
    ListPageWindow window;
    window.setPageSize(c.pageSize);
    buildRootLevel(window, c.level, c.missingFolders, c.missingFiles);
    // The collectors work on the current level, so the root has to be entered first; without one
    // they return 1.
    ASSERT_EQ(0, window.gotoRoot(none));

    ListSlot folderRequest;
    ListSlot fileRequest;
    // Starting from true and -1 exposes a collector that returns without setting its outputs.
    bool needFolders = true;
    bool needFiles = true;
    int32_t result = -1;
    switch (c.collector)
    {
    // A run starts at the first missing item. Known folders less than a page away ride along: with
    // pages of 5 and folder 3 missing, 3 to 7 are asked for and known folder 8 ends the run. A
    // known file ends its run at once: 52, 53 and 55 missing give 52+2. Runs may pass the page's
    // end, but stop at 21.
    case Collector::page:
        result = window.collectPageRequests(folderRequest, needFolders, fileRequest, needFiles);
        break;
    // Only runs that start at a page's first place count. With pages of 10, folders 2 to 26 put
    // heads at 2, 12 and 22. Files continue the same places: after 3 folders, files from 100 have
    // heads at 107 and 117, so missing 108 is skipped and 117, 118 give 117+2.
    case Collector::prefetch:
        result = window.collectPrefetchRequests(folderRequest, needFolders, fileRequest, needFiles);
        break;
    // Counts missing records without requiring a run: files 7 and 9 give 7+2. A kind that is
    // present but complete stays needed as 65535+0, while an absent kind gives "-".
    case Collector::level:
        result = window.collectLevelRequests(folderRequest, needFolders, fileRequest, needFiles);
        break;
    }
    EXPECT_EQ(c.result, result);
    if (c.result == 0)
    {
        EXPECT_EQ(c.folders, describeRequest(needFolders, folderRequest));
        EXPECT_EQ(c.files, describeRequest(needFiles, fileRequest));
    }
    // Checked whatever the result, since a request marked with the wrong kind would fetch folders
    // in place of files.
    if (needFolders)
    {
        EXPECT_EQ(browse::folderKind, folderRequest.isFolder);
    }
    if (needFiles)
    {
        EXPECT_EQ(browse::fileKind, fileRequest.isFolder);
    }
    EXPECT_LE(folderRequest.count, browse::maxRecordsPerRequest);
    EXPECT_LE(fileRequest.count, browse::maxRecordsPerRequest);
}

INSTANTIATE_TEST_SUITE_P(Levels, FetchRequests, testing::ValuesIn(requestCases));

TEST(FetchRequestsWithoutLevel, AreRefused)
{
    ListPageWindow window;
    window.setPageSize(10);
    ListSlot folderRequest;
    ListSlot fileRequest;
    bool needFolders = true;
    bool needFiles = true;
    // Just this first call meets flags that are true. The two calls after it receive them already
    // false, so the last check shows that neither raises them again.
    EXPECT_EQ(1, window.collectPageRequests(folderRequest, needFolders, fileRequest, needFiles));
    EXPECT_FALSE(needFolders);
    EXPECT_FALSE(needFiles);
    EXPECT_EQ(1,
              window.collectPrefetchRequests(folderRequest, needFolders, fileRequest, needFiles));
    EXPECT_EQ(1, window.collectLevelRequests(folderRequest, needFolders, fileRequest, needFiles));
    EXPECT_FALSE(needFolders || needFiles);
}

TEST(FetchRequestsOfAWholeLevel, NeverAskForMoreThan21Records)
{
    // Every page of a large level, with every record missing.
    for (uint32_t pageSize : {1u, 7u, 21u, 22u, 64u})
    {
        ListPageWindow window;
        window.setPageSize(pageSize);
        const Level level{2, 100, 1, 500};
        // Only the ranges are stored and no records, which leaves 100 folders and 500 files
        // missing.
        describeFolder(window, none, 1, level);
        ASSERT_EQ(0, window.gotoRoot(none));
        for (int page = 0; page < 40; ++page)
        {
            ListSlot folders;
            ListSlot files;
            bool needFolders = false;
            bool needFiles = false;
            ASSERT_EQ(0, window.collectPageRequests(folders, needFolders, files, needFiles));
            EXPECT_TRUE(needFolders || needFiles);
            EXPECT_LE(folders.count, 21);
            EXPECT_LE(files.count, 21);
            EXPECT_EQ(0, window.isPageComplete());
            // The level has 600 items, so pages of 64 fill ten pages and 40 turns run past the
            // last one. Turning must still succeed there and land on a page with something
            // missing.
            ASSERT_EQ(0, window.turnPage(true));
        }
    }
}

// ---- export ------------------------------------------------------------------

constexpr uint8_t untouched = 0x5A;

/** Rows as the caller presets them, with marks that show what was not written. */
std::vector<ListEntry> presetRows(uint32_t count)
{
    std::vector<ListEntry> rows(count);
    for (ListEntry& row : rows)
    {
        // The preset name has no terminator, so an exported name is only readable if the export
        // writes its own zeros.
        std::fill(std::begin(row.name), std::end(row.name), u'x');
        row.number = none;
        // 0x5A is neither 0 nor 1, so a flag that was written can be told from one that was not.
        row.isFolder = untouched;
        row.isPlaying = untouched;
        row.itemType = none;
        row.position = none;
        row.highlighted = untouched;
    }
    return rows;
}

std::u16string rowName(const ListEntry& row)
{
    // The search ends at the array's end when no zero is found, so a preset row is read without
    // running over.
    return std::u16string(row.name, std::find(std::begin(row.name), std::end(row.name), u'\0'));
}

class PageExport : public testing::Test
{
protected:
    void show(const Level& level, uint32_t pageSize, const std::set<uint32_t>& missingFolders,
              const std::set<uint32_t>& missingFiles)
    {
        window.setPageSize(pageSize);
        buildRootLevel(window, level, missingFolders, missingFiles);
        ASSERT_EQ(0, window.gotoRoot(none));
        // exportPage receives a bare pointer and no length, so the array must hold as many rows as
        // the page has slots.
        rows = presetRows(pageSize);
    }

    // Checks the rows from first to the end; passing the exported count covers all that lies
    // behind the written ones.
    void expectUntouched(uint32_t first)
    {
        for (uint32_t i = first; i < rows.size(); ++i)
        {
            EXPECT_EQ(none, rows[i].number) << "row " << i;
            EXPECT_EQ(untouched, rows[i].isFolder) << "row " << i;
            EXPECT_EQ(u'x', rows[i].name[0]) << "row " << i;
        }
    }

    ListPageWindow window;
    std::vector<ListEntry> rows;
    // Set to 99 so that an expected 0 has to come from the export.
    uint32_t count = 99;
};

TEST_F(PageExport, ACompletePageBecomesOneRowPerItem)
{
    show({2, 2, 1, 10}, 10, {}, {});
    // Replaces the record of file 2 to give it a type other than the 1 that file 1 shows below.
    // Folders 2 and 3 take rows 0 and 1, so file 2 lands in row 3.
    window.storeFileRecord(1, 2, u"Movie", file, 4);
    EXPECT_EQ(1, window.isPageComplete());
    ASSERT_EQ(0, window.exportPage(rows.data(), count));
    EXPECT_EQ(10u, count);

    const ListEntry& folderRow = rows[1];
    EXPECT_EQ(3u, folderRow.number);
    EXPECT_EQ(u"Folder 3", rowName(folderRow));
    EXPECT_EQ(1, folderRow.isFolder);
    EXPECT_EQ(0, folderRow.isPlaying);
    EXPECT_EQ(0u, folderRow.itemType);
    // Positions count from 1 across folders and files together, so row 1 has position 2 and row 3
    // has position 4.
    EXPECT_EQ(2u, folderRow.position);
    EXPECT_EQ(untouched, folderRow.highlighted) << "the highlight is the caller's";

    const ListEntry& fileRow = rows[3];
    EXPECT_EQ(2u, fileRow.number);
    EXPECT_EQ(u"Movie", rowName(fileRow));
    EXPECT_EQ(0, fileRow.isFolder);
    EXPECT_EQ(4u, fileRow.itemType) << "the file's type byte";
    EXPECT_EQ(4u, fileRow.position);
    // "Movie" takes five characters; the rest of the 256 must be zero, with none of the preset x
    // left behind it.
    for (size_t i = 5; i < 256; ++i)
        ASSERT_EQ(u'\0', fileRow.name[i]) << "character " << i;
    EXPECT_EQ(1u, rows[2].itemType);
}

// Items are written in order up to the first gap. The result 1 reports the gap, and count tells
// how many rows before it are valid.
TEST_F(PageExport, AMissingThirdItemStopsAfterTwoRows)
{
    show({2, 2, 1, 10}, 10, {}, {1});
    EXPECT_EQ(0, window.isPageComplete());
    EXPECT_EQ(1, window.exportPage(rows.data(), count));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(2u, rows[0].number);
    EXPECT_EQ(3u, rows[1].number);
    expectUntouched(2);
}

TEST_F(PageExport, AMissingFirstItemWritesNothing)
{
    show({2, 2, 1, 10}, 10, {2}, {});
    EXPECT_EQ(1, window.exportPage(rows.data(), count));
    EXPECT_EQ(0u, count);
    expectUntouched(0);
}

// Empty slots are no gap: the export succeeds and count is 2, although the page has five slots.
TEST_F(PageExport, RowsOfEmptySlotsAreLeftAsTheCallerSetThem)
{
    show({2, 2, none, none}, 5, {}, {});
    ASSERT_EQ(0, window.exportPage(rows.data(), count));
    EXPECT_EQ(2u, count);
    expectUntouched(2);
}

TEST_F(PageExport, AnAllEmptyPageIsCompleteAndWritesNothing)
{
    show({0, 0, none, none}, 4, {}, {});
    EXPECT_EQ("_4", describePage(window));
    EXPECT_EQ(1, window.isPageComplete());
    EXPECT_EQ(0, window.exportPage(rows.data(), count));
    EXPECT_EQ(0u, count);
    expectUntouched(0);
    // Both start at 9, so the zeros for an empty level must have been written.
    uint32_t position = 9, childCount = 9;
    ASSERT_EQ(0, window.pagePosition(position, childCount));
    EXPECT_EQ(0u, position);
    EXPECT_EQ(0u, childCount);
}

TEST_F(PageExport, ALongNameIsCutTo254Characters)
{
    show({0, 0, 1, 3}, 3, {}, {});
    std::u16string longName;
    // The letters repeat every 26 characters, so a cut at the wrong place or a shifted copy
    // changes the text.
    for (int i = 0; i < 300; ++i)
        longName += static_cast<char16_t>(u'A' + i % 26);
    window.storeFileRecord(1, 2, longName, file, 1);
    ASSERT_EQ(0, window.exportPage(rows.data(), count));
    EXPECT_EQ(longName.substr(0, 254), rowName(rows[1]));
    // Of the array's 256 characters, 254 carry the name and the last two stay zero, so even a cut
    // name is terminated.
    EXPECT_EQ(u'\0', rows[1].name[254]);
    EXPECT_EQ(u'\0', rows[1].name[255]);
}

TEST_F(PageExport, WithoutALevelNothingIsWritten)
{
    window.setPageSize(3);
    // The rows are prepared by hand because show() would enter a level, which is what this test
    // has to avoid.
    rows = presetRows(3);
    EXPECT_EQ(1, window.exportPage(rows.data(), count));
    EXPECT_EQ(0u, count);
    expectUntouched(0);
}

} // namespace
