// The text of the screen: terminal columns, the layout of rows and blocks, the log.

#include "display_width.h"
#include "notification_log.h"
#include "notification_table.h"
#include "screen_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using headunit::DisplayWidth;
using headunit::ScreenLayout;

// A UTF-8 text and the number of terminal columns it should take, which can differ from both its
// bytes and its characters.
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
    // The text is appended to the failure message because the cases differ in little else.
    EXPECT_EQ(DisplayWidth::columns(GetParam().text), GetParam().columns) << GetParam().text;
}

// Wide characters take two columns, so 東京エコー gives 5 x 2 = 10 and "🎸 Six" gives 2 + 1 + 3 = 6.
// Combining marks and the tab add nothing. A byte that is not valid UTF-8 counts as one column, so
// the two bytes of a cut-off character give 2. The literal "\xFF" stands apart from "a" because a
// hex escape would otherwise swallow the a as another digit.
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

// The result may be narrower than the limit. At 5 columns, two wide characters fill 4 and a third
// would reach 6, so it is left out; at 6 it fits exactly. A combining mark adds no width, so it is
// kept even when its letter has already filled the limit.
TEST(DisplayWidthFit, CutsOnlyBetweenCharacters)
{
    EXPECT_EQ(DisplayWidth::fit("東京エコー", 5), "東京");
    EXPECT_EQ(DisplayWidth::fit("東京エコー", 6), "東京エ");
    EXPECT_EQ(DisplayWidth::fit("e\xCC\x81"
                                "x",
                                1),
              "e\xCC\x81")
        << "a mark stays with its letter";
    EXPECT_EQ(DisplayWidth::fit("🎸🎸", 3), "🎸");
    EXPECT_EQ(DisplayWidth::fit("abc", 0), "");
    EXPECT_EQ(DisplayWidth::fit("abc", 10), "abc");
}

// Each control character becomes one question mark. Replacing the escape character leaves "[2J" as
// ordinary text that a terminal no longer obeys. The bytes C2 9B encode a single character, so
// they give one mark and not two.
TEST(DisplayWidthPrintable, ReplacesControlCharacters)
{
    EXPECT_EQ(DisplayWidth::printable("a\nb\x1B[2Jc\x7F"), "a?b?[2Jc?");
    EXPECT_EQ(DisplayWidth::printable("\xC2\x9B"
                                      "x"),
              "?x")
        << "a C1 control";
    EXPECT_EQ(DisplayWidth::printable("Ελληνική 東京"), "Ελληνική 東京");
}

// Builds a row whose number is its position plus 100. The two differ, so a layout that printed the
// number in place of the position would fail.
headunit::ListRow row(uint32_t position, const std::string& name, bool folder, bool playing = false,
                      bool highlighted = false)
{
    headunit::ListRow r;
    r.number = position + 100;
    r.position = position;
    r.name = name;
    r.isFolder = folder;
    r.isPlaying = playing;
    r.highlighted = highlighted;
    return r;
}

// A row, whether the cursor is on it, and the exact line expected, spaces included.
struct RowCase
{
    headunit::ListRow row;
    bool cursor;
    const char* text;
};

class RowTextTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(RowTextTest, ShowsCursorPositionNameAndMarks)
{
    EXPECT_EQ(ScreenLayout::rowText(GetParam().row, GetParam().cursor), GetParam().text);
}

// A line starts with seven columns: one for the cursor, four for the right-aligned position and
// two spaces. Position 0xFFFF leaves its column blank. A folder's slash comes before the mark, and
// a row that is both playing and highlighted shows just "[playing]".
INSTANTIATE_TEST_SUITE_P(Rows, RowTextTest,
                         ::testing::Values(RowCase{row(3, "Mötley Façade", true), true,
                                                   ">   3  Mötley Façade/"},
                                           RowCase{row(12, "12 Naïve", false, true, true), false,
                                                   "   12  12 Naïve  [playing]"},
                                           RowCase{row(1, "Café Sessions", true, false, true),
                                                   false, "    1  Café Sessions/  [highlighted]"},
                                           RowCase{row(0xFFFF, "x", false), false, "       x"},
                                           RowCase{row(250, "東京", false), true, "> 250  東京"}));

TEST(ScreenLayoutTest, TheListHeadingGivesTitlePositionAndTotal)
{
    headunit::ListScreen list;
    list.title = "Live à Montréal";
    // Position 9 with two rows gives "items 9-10", and the total of 12 follows.
    list.position = 9;
    list.total = 12;
    list.rows = {row(9, "09 Mañana", false), row(10, "10 さくら", false)};
    list.cursor = 1;
    const auto lines = ScreenLayout::listLines(list);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Folder: Live à Montréal   items 9-10 of 12");
    EXPECT_EQ(lines[0].style, headunit::LineStyle::Heading);
    EXPECT_EQ(lines[1].style, headunit::LineStyle::Row);
    EXPECT_EQ(lines[2].style, headunit::LineStyle::CursorRow);

    // With no rows there is no range to give, so the heading drops the numbers and the total too.
    list.rows.clear();
    EXPECT_EQ(ScreenLayout::listLines(list)[0].text, "Folder: Live à Montréal   (no items shown)");
}

TEST(ScreenLayoutTest, NamesFromTheIpodCannotDisturbTheScreen)
{
    headunit::ListScreen list;
    list.title = "evil\x1B[2J";
    // A line break inside a name would split the row over two lines and shift what is below it. It
    // has to come out as a question mark within the one line.
    list.rows = {row(1, "line\nbreak", false)};
    const auto lines = ScreenLayout::listLines(list);
    EXPECT_EQ(lines[0].text.find('\x1B'), std::string::npos);
    EXPECT_EQ(lines[1].text, ">   1  line?break");
}

TEST(ScreenLayoutTest, NowPlayingShowsStateTimeTrackAndTexts)
{
    headunit::NowPlaying playing;
    playing.playState = 1;
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, shown as 1:02:05.
    playing.playTimeSeconds = 3725;
    playing.trackNumber = 9;
    playing.trackCount = 12;
    playing.playingItem = 90;
    playing.title = "09 Mañana";
    playing.artist = "Mötley Façade";
    playing.album = "Live à Montréal";
    playing.mediaType = 2;
    const auto lines = ScreenLayout::playingLines(playing);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Now playing: playing 1:02:05   audio   track 9 of 12   file 90");
    EXPECT_EQ(lines[1].text, "  Title:  09 Mañana");
    EXPECT_EQ(lines[2].text, "  Artist: Mötley Façade");
    EXPECT_EQ(lines[3].text, "  Album:  Live à Montréal");
}

// The two track values print in reverse order: A is 5 and B is 2, which gives "track 2/5". Text
// slots that were not set keep their separators, so the video title stays in the fourth place.
TEST(ScreenLayoutTest, TheInfoBarShowsWhatTheHostServiceReceived)
{
    headunit::InfoBarState bar;
    bar.sourceShown = true;
    bar.hasPlayTime = true;
    bar.timeState = 2;
    bar.minutes = 3;
    bar.seconds = 7;
    bar.hasMedia = true;
    bar.mediaType = 4;
    bar.trackValueA = 5;
    bar.trackValueB = 2;
    bar.text1 = "Tour Diary 🎥";
    bar.videoTitle = "Play Video";
    const auto lines = ScreenLayout::infoBarLines(bar);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Info bar: iPod   paused 3:07   video   track 2/5");
    EXPECT_EQ(lines[1].text, "  Tour Diary 🎥 |  |  | Play Video");
}

// Values without a name are shown with their number, except media type 0, which gives an empty
// text. The clock treats negative times as 0, pads the seconds, and adds hours from 3600 on: 187
// is 3 x 60 + 7, so 3:07.
TEST(ScreenLayoutTest, StateAndTypeNames)
{
    EXPECT_EQ(ScreenLayout::playStateName(0), "stopped");
    EXPECT_EQ(ScreenLayout::playStateName(2), "paused");
    EXPECT_EQ(ScreenLayout::playStateName(7), "state 7");
    EXPECT_EQ(ScreenLayout::mediaTypeName(2), "audio");
    EXPECT_EQ(ScreenLayout::mediaTypeName(3), "other");
    EXPECT_EQ(ScreenLayout::mediaTypeName(9), "type 9");
    EXPECT_EQ(ScreenLayout::mediaTypeName(0), "");
    EXPECT_EQ(ScreenLayout::clock(0), "0:00");
    EXPECT_EQ(ScreenLayout::clock(-5), "0:00");
    EXPECT_EQ(ScreenLayout::clock(187), "3:07");
    EXPECT_EQ(ScreenLayout::clock(3600), "1:00:00");
}

// A set's insert reports false for a value it already holds, so a repeated code or name is caught
// at its row and printed.
TEST(NotificationTableTest, CodesAndNamesAreUnique)
{
    std::set<int> codes;
    std::set<std::string> names;
    for (std::size_t i = 0; i < headunit::NotificationTable::size(); ++i)
    {
        const headunit::NotificationInfo& info = headunit::NotificationTable::row(i);
        EXPECT_TRUE(codes.insert(info.code).second) << info.code;
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
    }
    EXPECT_EQ(codes.count(36), 0u) << "36 is never posted";
    EXPECT_STREQ(headunit::NotificationTable::find(26).name, "PageShown");
    // An unknown code yields a generic entry, so its name can be read without a check first.
    EXPECT_STREQ(headunit::NotificationTable::find(999).name, "Notification");
}

// How the value is shown depends on the code: left out for 26, a plain number for 94, and the word
// "block" for 52 in place of the number. An unknown code gets the generic name and keeps its
// signed value.
TEST(NotificationLogTest, DescribesByNameAndValue)
{
    using headunit::NotificationLog;
    EXPECT_EQ(NotificationLog::describe(26, 6), "PageShown(26)");
    EXPECT_EQ(NotificationLog::describe(94, 90), "PlayingItem(94)=90");
    EXPECT_EQ(NotificationLog::describe(52, 0x7F001234), "FlatList(52)=block");
    EXPECT_EQ(NotificationLog::describe(200, -1), "Notification(200)=-1");
}

TEST(NotificationLogTest, CountsRepeatsAndKeepsItsCapacity)
{
    // With room for three entries, the three equal notifications below must merge into one that
    // carries "x3".
    headunit::NotificationLog log(3);
    log.addNotification(14, 0);
    log.addNotification(14, 0);
    log.addNotification(14, 0);
    EXPECT_EQ(log.lastEntries(5), std::vector<std::string>{"PlayTime(14) x3"});

    // The mark is taken after the merged entry, so entriesSince returns just what is added from
    // here on: two notifications and a note.
    const uint64_t mark = log.mark();
    log.addNotification(23, 1);
    log.addNote("Cannot find QV_Media_DataLayer.dll!");
    log.addNotification(26, 6);
    EXPECT_EQ(
        log.entriesSince(mark),
        (std::vector<std::string>{"FolderShown(23)=1", "note: Cannot find QV_Media_DataLayer.dll!",
                                  "PageShown(26)"}));
    // Four entries were added to a log of three, so the merged play time entry has been dropped
    // while the three after the mark remain.
    EXPECT_EQ(log.lastEntries(5).size(), 3u) << "the oldest entry went";
    EXPECT_TRUE(log.entriesSince(log.mark()).empty());
}

} // namespace
