// The text of the screen: terminal columns, the plain-text layout of rows and blocks, the
// path cut to a width, and the log.

#include "display_width.h"
#include "notification_log.h"
#include "notification_table.h"
#include "screen_layout.h"

#include "qv_media_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

using headunit::DisplayWidth;
using headunit::ScreenLayout;

// One UTF-8 text and the terminal columns it has to take. Each entry in the table below runs as a
// test of its own, and the text is streamed into the failure message to tell which one broke.
struct WidthCase
{
    const char* text;
    int columns;
};

class DisplayWidthTest : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(DisplayWidthTest, CountsTerminalColumns)
{
    EXPECT_EQ(DisplayWidth::columns(GetParam().text), GetParam().columns) << GetParam().text;
}

// The guitar text is 2 columns for the emoji, 1 for the space and 3 for the letters, so 6. The tab
// adds nothing to the 2 of its neighbours. Bytes that are not valid UTF-8 take one column each, so
// a sequence cut after two of its three bytes gives 2. The literal after \xFF is split because the
// hex escape would otherwise swallow the "a" as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayWidthTest,
    ::testing::Values(WidthCase{"", 0}, WidthCase{"abc", 3}, WidthCase{"Zoë", 3},
                      WidthCase{"e\xCC\x81", 1}, // e and a combining acute accent
                      WidthCase{"東京エコー", 10}, WidthCase{"서울", 4},
                      WidthCase{"🎸 Six", 6}, // an emoji outside the basic plane
                      WidthCase{"𝄞", 1},     // a narrow symbol outside the basic plane
                      WidthCase{"𠀋𠂉", 4},  // CJK outside the basic plane
                      WidthCase{"a\tb", 2},
                      WidthCase{"\xFF"
                                "a",
                                2},
                      WidthCase{"\xE6\x9D", 2}));

TEST(DisplayWidthFit, CutsOnlyBetweenCharacters)
{
    // Two characters fill 4 columns and the third would need 6, so the result is narrower than the
    // limit rather than ending in half a character.
    EXPECT_EQ(DisplayWidth::fit("東京エコー", 5), "東京");
    EXPECT_EQ(DisplayWidth::fit("東京エコー", 6), "東京エ");
    // The accent takes no column, so it still fits after the letter has used up the limit of 1. A
    // cut that stopped as soon as the limit was reached would lose it.
    EXPECT_EQ(DisplayWidth::fit("e\xCC\x81"
                                "x",
                                1),
              "e\xCC\x81")
        << "a mark stays with its letter";
    EXPECT_EQ(DisplayWidth::fit("🎸🎸", 3), "🎸");
    EXPECT_EQ(DisplayWidth::fit("abc", 0), "");
    EXPECT_EQ(DisplayWidth::fit("abc", 10), "abc");
}

TEST(DisplayWidthPrintable, ReplacesControlCharacters)
{
    // Replacing the escape byte is enough to break the sequence: the "[2J" after it is then
    // ordinary text to the terminal and stays readable.
    EXPECT_EQ(DisplayWidth::printable("a\nb\x1B[2Jc\x7F"), "a?b?[2Jc?");
    // U+009B is two bytes in UTF-8 but one character, so it gives a single "?". Terminals may take
    // it as the one-character form of escape and "[".
    EXPECT_EQ(DisplayWidth::printable("\xC2\x9B"
                                      "x"),
              "?x")
        << "a C1 control";
    // These letters contain bytes in the range 0x80 to 0x9F, such as 0x95 in the first one. The
    // check therefore has to look at decoded characters, since a test of single bytes would spoil
    // them.
    EXPECT_EQ(DisplayWidth::printable("Ελληνική 東京"), "Ελληνική 東京");
}

TEST(DisplayWidthEllipsis, MarksWhereATextWasCut)
{
    EXPECT_EQ(DisplayWidth::ellipsize("Live à Montréal", 20), "Live à Montréal");
    // The mark counts towards the width: "Live à " is 7 columns and "…" the eighth.
    EXPECT_EQ(DisplayWidth::ellipsize("Live à Montréal", 8), "Live à …");
    // One of the 6 columns is kept for "…", which leaves 5. Two wide characters use 4 of them and
    // a third would need 6.
    EXPECT_EQ(DisplayWidth::ellipsize("東京エコー", 6), "東京…");
    EXPECT_EQ(DisplayWidth::columns(DisplayWidth::ellipsize("東京エコー", 6)), 5)
        << "a wide character that does not fit is left out whole";
    // With no columns there is no room even for the mark, so the result is empty.
    EXPECT_EQ(DisplayWidth::ellipsize("abc", 0), "");
    // Here the end of the text is what is kept: "çade › Live" is 11 columns, and the "…" in front
    // makes 12.
    EXPECT_EQ(DisplayWidth::ellipsizeFront("Zoë's iPod › Mötley Façade › Live", 12),
              "…çade › Live");
    EXPECT_EQ(DisplayWidth::ellipsizeFront("abcde\xCC\x81"
                                           "f",
                                           3),
              "…e\xCC\x81"
              "f")
        << "a mark is kept with its letter";
    // Two columns remain beside "…" and "yz" fills them. The accent before them would still fit,
    // being of no width, but its "x" would not, so both are dropped.
    EXPECT_EQ(DisplayWidth::ellipsizeFront("ax\xCC\x81"
                                           "yz",
                                           3),
              "…yz")
        << "an end cannot begin with a mark whose letter was cut";
}

// Builds a list row for the tests. The number is set 100 above the position so that the two can't
// be confused: row(3, ...) has number 103, and a text that printed it instead of 3 would fail.
headunit::ListRow row(uint32_t position, const std::string& name, bool folder, bool playing = false)
{
    headunit::ListRow r;
    r.number = position + 100;
    r.position = position;
    r.name = name;
    r.isFolder = folder;
    r.isPlaying = playing;
    return r;
}

struct RowCase
{
    headunit::ListRow row;
    bool cursor;
    const char* text;
};

class RowTextTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(RowTextTest, ShowsCursorPositionPlayingMarkAndName)
{
    EXPECT_EQ(ScreenLayout::rowText(GetParam().row, GetParam().cursor), GetParam().text);
}

// A row is a two-character cursor field, the position right-aligned in three, a three-character
// field for the playing mark, then the name, with "/" after a folder. Position 0xFFFF is left
// blank, which gives 2 + 3 + 3 = 8 spaces before "x". A position of four digits isn't cut but
// pushes the rest one column to the right.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowTextTest,
    ::testing::Values(RowCase{row(3, "Mötley Façade", true), true, ">   3   Mötley Façade/"},
                      RowCase{row(12, "12 Naïve", false, true), false, "   12 ♪ 12 Naïve"},
                      RowCase{row(0xFFFF, "x", false), false, "        x"},
                      RowCase{row(250, "東京", false), true, "> 250   東京"},
                      RowCase{row(1234, "deep", false), false, "  1234   deep"}));

// A list opened on its second page. The cursor is a zero-based index into the rows held, not a
// position in the folder, so 1 means the row at position 10. Each caller gets its own copy to
// change.
headunit::ListScreen liveAMontreal()
{
    headunit::ListScreen list;
    list.path = {"Zoë's iPod", "Mötley Façade", "Live à Montréal"};
    list.title = "Live à Montréal";
    list.atRoot = false;
    list.position = 9;
    list.total = 12;
    list.pageSize = 8;
    list.rows = {row(9, "09 Mañana", false, true), row(10, "10 さくら", false)};
    list.cursor = 1;
    return list;
}

TEST(ScreenLayoutTest, TheListShowsPathTitleItemsPageAndRows)
{
    headunit::ListScreen list = liveAMontreal();
    const auto lines = ScreenLayout::listLines(list);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Path: Zoë's iPod › Mötley Façade › Live à Montréal");
    // The range ends at 10 because two rows are held, although the folder has 12 items. The page
    // comes from the position: (9 - 1) / 8 + 1 = 2, out of 12 / 8 rounded up to 2.
    EXPECT_EQ(lines[1].text, "Folder: Live à Montréal   items 9-10 of 12   page 2/2");
    EXPECT_EQ(lines[1].style, headunit::LineStyle::heading);
    EXPECT_EQ(lines[2].text, "    9 ♪ 09 Mañana");
    EXPECT_EQ(lines[2].style, headunit::LineStyle::row);
    EXPECT_EQ(lines[3].style, headunit::LineStyle::cursorRow);

    // A note becomes one more line below the rows, so the indexes of the lines checked above don't
    // shift.
    list.note = "At the top of the library";
    EXPECT_EQ(ScreenLayout::listLines(list).back().text, "Note: At the top of the library");
}

TEST(ScreenLayoutTest, ALoadingPageShowsTheNewTitleAndNoRows)
{
    headunit::ListScreen list = liveAMontreal();
    // The two old rows are still in the list at this point. The flag alone has to hide them, or
    // they would appear under the new title.
    list.loading = true;
    list.title = "Σκιές";
    const auto lines = ScreenLayout::listLines(list);
    ASSERT_EQ(lines.size(), 2u) << "none of the rows of the folder before";
    EXPECT_EQ(lines[1].text, "Folder: Σκιές   Loading…");

    // Without rows the heading says the same even when the flag is off. A folder that is really
    // empty is told apart by emptyFolder, in the next test.
    list.loading = false;
    list.rows.clear();
    EXPECT_EQ(ScreenLayout::listLines(list)[1].text, "Folder: Σκιές   Loading…")
        << "before the first page";
}

TEST(ScreenLayoutTest, AnEmptyFolderIsShownAsSuch)
{
    headunit::ListScreen list = liveAMontreal();
    // The name of the empty folder is added to the path and takes the place of the title in the
    // heading. The title and the rows of the folder around it are still set, but they aren't
    // shown.
    list.emptyFolder = "Podcasts";
    const auto lines = ScreenLayout::listLines(list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Path: Zoë's iPod › Mötley Façade › Live à Montréal › Podcasts");
    EXPECT_EQ(lines[1].text, "Folder: Podcasts   Empty folder");
}

struct PageCase
{
    int position;
    int total;
    int pageSize;
    const char* text;
};

class PageTextTest : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(PageTextTest, CountsThePagesOfTheFolder)
{
    headunit::ListScreen list;
    list.position = GetParam().position;
    list.total = GetParam().total;
    list.pageSize = GetParam().pageSize;
    // The row says position 1 in each case, while the expected page follows the list's own
    // position. This shows that the page isn't worked out from the rows.
    list.rows = {row(1, "a", false)};
    EXPECT_EQ(ScreenLayout::pageText(list), GetParam().text);
}

// Positions count from 1: item 25 with 8 to a page is on page (25 - 1) / 8 + 1 = 4. A total that
// divides evenly adds no further page, so 24 items make 3. Position 0 means there is no current
// item and gives no text.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTextTest,
    ::testing::Values(PageCase{1, 25, 8, "page 1/4"}, PageCase{25, 25, 8, "page 4/4"},
                      PageCase{17, 24, 8, "page 3/3"}, PageCase{1, 3, 8, "page 1/1"},
                      PageCase{1, 300, 6, "page 1/50"}, PageCase{0, 3, 8, ""}));

TEST(ScreenLayoutTest, NamesFromTheIpodCannotDisturbTheScreen)
{
    headunit::ListScreen list;
    list.title = "evil\x1B[2J";
    list.rows = {row(1, "line\nbreak", false)};
    list.position = 1;
    list.total = 1;
    const auto lines = ScreenLayout::listLines(list);
    EXPECT_EQ(lines[1].text.find('\x1B'), std::string::npos);
    // The line break inside the name is replaced, so one row stays one line on the screen. The
    // cursor isn't set here, and its default puts the ">" on the first row.
    EXPECT_EQ(lines[2].text, ">   1   line?break");
}

TEST(ScreenLayoutTest, NowPlayingShowsStateElapsedTotalBarTrackAndTexts)
{
    headunit::NowPlaying playing;
    playing.playState = 1;
    playing.playTimeSeconds = 47;
    playing.totalSeconds = 188;
    playing.trackNumber = 9;
    playing.trackCount = 12;
    playing.playingItem = 90;
    playing.title = "09 Mañana";
    playing.artist = "Mötley Façade";
    playing.album = "Live à Montréal";
    playing.mediaType = 2;
    const auto lines = ScreenLayout::playingLines(playing);
    ASSERT_EQ(lines.size(), 4u);
    // The bar has 20 cells, and 47 of 188 seconds is a quarter, so 5 are filled.
    EXPECT_EQ(lines[0].text, "Now playing: ▶ playing 0:47 / 3:08 ━━━━━───────────────   audio   "
                             "track 9 of 12   file 90");
    EXPECT_EQ(lines[1].text, "  Title:  09 Mañana");
    EXPECT_EQ(lines[2].text, "  Artist: Mötley Façade");
    EXPECT_EQ(lines[3].text, "  Album:  Live à Montréal");

    playing.playState = 2;
    playing.totalSeconds = 0;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Minutes get a leading zero once there is
    // an hour in front of them.
    playing.playTimeSeconds = 3725;
    EXPECT_EQ(ScreenLayout::playingLines(playing)[0].text,
              "Now playing: ❚❚ paused 1:02:05   audio   track 9 of 12   file 90")
        << "no bar without a total";
    playing.playState = 0;
    playing.playTimeSeconds = 0;
    // Each part of the line has its own value for "not known": a track count of 0, a file of -1
    // and a media type of 0. The track number is still 9, yet without a count the whole track part
    // goes.
    playing.trackCount = 0;
    playing.playingItem = -1;
    playing.mediaType = 0;
    EXPECT_EQ(ScreenLayout::playingLines(playing)[0].text, "Now playing: ■ stopped 0:00");
}

TEST(ScreenLayoutTest, TheProgressBarFillsWithTheElapsedShare)
{
    EXPECT_EQ(ScreenLayout::progressBar(0, 100, 4), "────");
    EXPECT_EQ(ScreenLayout::progressBar(50, 100, 4), "━━──");
    EXPECT_EQ(ScreenLayout::progressBar(100, 100, 4), "━━━━");
    // The share is held between nothing and full, so 250 of 100 fills the 4 cells and no more, and
    // the negative time in the next line fills none.
    EXPECT_EQ(ScreenLayout::progressBar(250, 100, 4), "━━━━") << "a time past the end";
    EXPECT_EQ(ScreenLayout::progressBar(-3, 100, 4), "────");
    EXPECT_EQ(ScreenLayout::progressBar(50, 0, 4), "") << "no total, no bar";
    EXPECT_EQ(ScreenLayout::progressBar(50, 100, 0), "");
    EXPECT_EQ(ScreenLayout::timeText(42, 187), "0:42 / 3:07");
    EXPECT_EQ(ScreenLayout::timeText(42, 0), "0:42");
}

TEST(ScreenLayoutTest, TheInfoBarShowsWhatTheHostServiceReceived)
{
    headunit::InfoBarState bar;
    bar.sourceShown = true;
    bar.hasPlayTime = true;
    bar.hasPlayState = true;
    bar.playState = 2;
    bar.minutes = 3;
    bar.seconds = 7;
    bar.hasMedia = true;
    bar.mediaType = 4;
    // The first value is the number of tracks and the second the current one, the reverse of the
    // order in which they're shown: 5 and 2 read "track 2/5".
    bar.trackValueA = 5;
    bar.trackValueB = 2;
    bar.text1 = "Tour Diary 🎥";
    bar.videoTitle = "Play Video";
    const auto lines = ScreenLayout::infoBarLines(bar);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Info bar: iPod   ❚❚ paused 3:07   video   track 2/5");
    // The four texts keep their places between the bars. The two in the middle are unset and leave
    // gaps, so the video title remains recognisable as the fourth.
    EXPECT_EQ(lines[1].text, "  Tour Diary 🎥 |  |  | Play Video");

    // Time and play state have separate flags, so the state stays on the line when the time goes.
    bar.hasPlayTime = false;
    EXPECT_EQ(ScreenLayout::infoBarLines(bar)[0].text,
              "Info bar: iPod   ❚❚ paused   video   track 2/5")
        << "a new item, no time yet";
    // The other fields still hold their values. This flag alone reduces the bar to one line.
    bar.sourceShown = false;
    const auto gone = ScreenLayout::infoBarLines(bar);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].text, "Info bar: (no source)") << "nothing of the source after it left";
}

TEST(ScreenLayoutTest, StateAndTypeNames)
{
    EXPECT_EQ(ScreenLayout::playStateName(0), "stopped");
    EXPECT_EQ(ScreenLayout::playStateName(2), "paused");
    // A code without a name shows its number, so a new one can still be read from the screen.
    // Media types do the same, except that 0 gives an empty name.
    EXPECT_EQ(ScreenLayout::playStateName(7), "state 7");
    EXPECT_EQ(ScreenLayout::playStateSymbol(1), "▶");
    EXPECT_EQ(ScreenLayout::playStateSymbol(2), "❚❚");
    EXPECT_EQ(ScreenLayout::playStateSymbol(0), "■");
    EXPECT_EQ(ScreenLayout::playStateSymbol(7), "?");
    EXPECT_EQ(ScreenLayout::mediaTypeName(2), "audio");
    EXPECT_EQ(ScreenLayout::mediaTypeName(3), "other");
    EXPECT_EQ(ScreenLayout::mediaTypeName(9), "type 9");
    EXPECT_EQ(ScreenLayout::mediaTypeName(0), "");
    EXPECT_EQ(ScreenLayout::clock(0), "0:00");
    EXPECT_EQ(ScreenLayout::clock(-5), "0:00");
    EXPECT_EQ(ScreenLayout::clock(187), "3:07");
    EXPECT_EQ(ScreenLayout::clock(3600), "1:00:00");
}

// A path from the root to the current folder, the columns it may take, where 0 sets no limit, and
// the text expected.
struct PathCase
{
    std::vector<std::string> path;
    int columns;
    const char* text;
};

class PathTextTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathTextTest, WholeFoldersGoFromTheStartAndOnlyTheLastIsEverCut)
{
    const PathCase& c = GetParam();
    const std::string text = ScreenLayout::pathText(c.path, c.columns);
    EXPECT_EQ(text, c.text);
    // With no limit there is nothing to compare against: a width of 0 would fail for any text that
    // isn't empty.
    if (c.columns > 0)
    {
        EXPECT_LE(DisplayWidth::columns(text), c.columns);
    }
}

const std::vector<std::string> livePath = {"Zoë's iPod", "Mötley Façade", "Live à Montréal"};
const std::vector<std::string> followedPath = {"Zoë's iPod", "…", "Live à Montréal"};

// The whole path is 10 + 3 + 13 + 3 + 15 = 44 columns. At 40 the first folder gives way to "…",
// which leaves 35. At 30 the second goes too, leaving 19. At 10 even the last folder is too wide,
// so its front is cut.
INSTANTIATE_TEST_SUITE_P(
    Widths, PathTextTest,
    ::testing::Values(PathCase{livePath, 0, "Zoë's iPod › Mötley Façade › Live à Montréal"},
                      PathCase{livePath, 44, "Zoë's iPod › Mötley Façade › Live à Montréal"},
                      PathCase{livePath, 40, "… › Mötley Façade › Live à Montréal"},
                      PathCase{livePath, 30, "… › Live à Montréal"},
                      PathCase{livePath, 10, "… Montréal"},
                      // An unknown stretch next to the folders left out is one "…".
                      PathCase{followedPath, 25, "… › Live à Montréal"},
                      PathCase{{"Zoë's iPod"}, 5, "…iPod"}));

TEST(NotificationTableTest, CodesAndNamesAreUnique)
{
    std::set<int> codes;
    std::set<std::string> names;
    for (std::size_t i = 0; i < headunit::NotificationTable::size(); ++i)
    {
        const headunit::NotificationInfo& info = headunit::NotificationTable::row(i);
        // insert() reports false when the value is already in the set, so a duplicate fails here
        // with the code that came twice. The names go in as std::string, which compares their
        // text.
        EXPECT_TRUE(codes.insert(info.code).second) << info.code;
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
    }
    EXPECT_EQ(codes.count(QV_NOTIFY_PLAY_RETRY_TIMER), 0u) << "never posted";
    EXPECT_STREQ(headunit::NotificationTable::find(QV_NOTIFY_LIST_READY).name, "LIST_READY");
    EXPECT_EQ(headunit::NotificationTable::find(QV_NOTIFY_SLOT_TABLE).code, 93);
    EXPECT_STREQ(headunit::NotificationTable::find(999).name, "NOTIFICATION");
    // The count is fixed on purpose here: adding or removing a row of the table has to change this
    // number as well.
    EXPECT_EQ(headunit::NotificationTable::size(), 61u) << "every code the layer posts";
}

TEST(NotificationLogTest, DescribesByNameAndValue)
{
    using headunit::NotificationLog;
    // How the value appears depends on the code: it is left out here, follows "=" in the next
    // check, and is replaced by the word "block" in the one after. An unknown code prints its
    // signed value.
    EXPECT_EQ(NotificationLog::describe(QV_NOTIFY_LIST_READY, 6), "LIST_READY(26)");
    EXPECT_EQ(NotificationLog::describe(QV_NOTIFY_PLAYING_ITEM, 90), "PLAYING_ITEM(94)=90");
    EXPECT_EQ(NotificationLog::describe(QV_NOTIFY_FLAT_LIST_ITEM, 0x7F001234),
              "FLAT_LIST_ITEM(52)=block");
    EXPECT_EQ(NotificationLog::describe(200, -1), "NOTIFICATION(200)=-1");
}

TEST(NotificationLogTest, CountsRepeatsAndKeepsItsCapacity)
{
    headunit::NotificationLog log(3);
    log.addNotification(QV_NOTIFY_PLAY_TIME, 0);
    log.addNotification(QV_NOTIFY_PLAY_TIME, 0);
    log.addNotification(QV_NOTIFY_PLAY_TIME, 0);
    // The three equal notifications share one entry with a count, so they use one of the three
    // places. Asking for 5 entries returns the ones there are.
    EXPECT_EQ(log.lastEntries(5), std::vector<std::string>{"PLAY_TIME(14) x3"});

    const uint64_t mark = log.mark();
    log.addNotification(QV_NOTIFY_FOLDER_SHOWN, 1);
    log.addNote("Cannot find QV_Media_DataLayer.dll!");
    log.addNotification(QV_NOTIFY_LIST_READY, 6);
    // The third new entry pushed the oldest one out, and the mark taken before that still finds
    // all three. A mark is thus not an index into the entries held: an index of 1 would have
    // skipped the first of them.
    EXPECT_EQ(
        log.entriesSince(mark),
        (std::vector<std::string>{"FOLDER_SHOWN(23)=1", "note: Cannot find QV_Media_DataLayer.dll!",
                                  "LIST_READY(26)"}));
    EXPECT_EQ(log.lastEntries(5).size(), 3u) << "the oldest entry went";
    EXPECT_TRUE(log.entriesSince(log.mark()).empty());
}

} // namespace
