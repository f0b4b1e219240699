// The terminal face's screens: the list screen at every size (the list up to one request of the
// layer, the rest to the texts, the info bar and the log), the footer's remarks and the board's
// end fitted to the width, the help and the log screen.

#include "display_width.h"
#include "terminal_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using headunit::DisplayWidth;
using headunit::LineStyle;
using headunit::ScreenLine;
using headunit::TerminalLayout;

// The cap handed to listRows as the most rows a page may take. A 40-line terminal would have room
// for more, but the list stops at 21 there and the lines left over go to the texts, the info bar
// and the log.
constexpr int layerRequest = 21;

// The position equals the number, so the rows built here read as the start of a folder: row 3 of
// the page is also item 3 of the list.
headunit::ListRow row(uint32_t number, const std::string& name, bool isFolder, bool playing)
{
    headunit::ListRow r;
    r.number = number;
    r.name = name;
    r.isFolder = isFolder;
    r.isPlaying = playing;
    r.position = number;
    return r;
}

/** A screen as the head unit has it while playing in a folder of many pages, with a page of
    rows rows. */
headunit::ScreenModel playingScreen(int rows = 8)
{
    headunit::ScreenModel screen;
    screen.status = "ready";
    screen.list.title = "Live à Montréal";
    screen.list.atRoot = false;
    screen.list.path = {"Zoë's iPod", "Mötley Façade", "Live à Montréal — the whole concert"};
    // Item 3 is the playing one, matching trackNumber and playingItem below; a page of fewer than
    // three rows has no row with the mark.
    for (uint32_t i = 1; i <= static_cast<uint32_t>(rows); ++i)
        screen.list.rows.push_back(
            row(i, "Track " + std::to_string(i) + " with a long name", false, i == 3));
    screen.list.position = 1;
    screen.list.total = 60;
    screen.list.pageSize = rows;
    // The cursor is an index from 0, so rows - 1 is the last row of the page. A layout with room
    // for fewer rows than the page holds has to choose its rows so that this one stays in view.
    screen.list.cursor = rows - 1;
    screen.playing.playState = 1;
    // 60 and 240 seconds are what the tests read back as "1:00 / 4:00" on the time line.
    screen.playing.playTimeSeconds = 60;
    screen.playing.totalSeconds = 240;
    screen.playing.trackNumber = 3;
    screen.playing.trackCount = 12;
    screen.playing.playingItem = 3;
    screen.playing.title = "03 Ölfeld";
    screen.playing.artist = "Mötley Façade";
    screen.playing.album = "Live à Montréal";
    screen.infoBar.sourceShown = true;
    return screen;
}

std::vector<std::string> someLog(int entries)
{
    std::vector<std::string> log;
    // The seconds digit wraps with i % 10 while the number after the x keeps counting. Entry 21
    // reads "12:00:01.000 ... x21" and entry 30 reads "12:00:00.000 ... x30", so the x number is
    // what tells entries with the same time apart.
    for (int i = 1; i <= entries; ++i)
        log.push_back("12:00:0" + std::to_string(i % 10) + ".000  PLAY_TIME(14) x" +
                      std::to_string(i));
    return log;
}

int count(const std::vector<ScreenLine>& lines, LineStyle style)
{
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const ScreenLine& line) { return line.style == style; }));
}

// Looks inside one line at a time, so a text broken over two lines is not found.
bool holds(const std::vector<ScreenLine>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const ScreenLine& line)
                       { return line.text.find(text) != std::string::npos; });
}

struct TerminalSize
{
    int width;
    int height;
};

class TerminalScreenTest : public ::testing::TestWithParam<TerminalSize>
{
};

TEST_P(TerminalScreenTest, FillsTheTerminalWithTheCursorRowAndTheKeysInView)
{
    const auto [width, height] = GetParam();
    // The page size comes from the same function the layout is checked against, with the same
    // height, so the model has exactly the rows that the screen is expected to hold.
    const int rows = TerminalLayout::listRows(height, layerRequest);
    const headunit::ScreenModel screen = playingScreen(rows);
    const auto lines = TerminalLayout::screenLines(screen, someLog(30), width, height);
    // An assertion rather than an expectation, because the checks below take lines by index and
    // from the back.
    ASSERT_EQ(static_cast<int>(lines.size()), height);
    // The width is measured in display columns and not in bytes: the names hold accented letters
    // and symbols that take several bytes each.
    for (const ScreenLine& line : lines)
        EXPECT_LE(DisplayWidth::columns(line.text), width) << line.text;
    EXPECT_EQ(count(lines, LineStyle::cursorRow), 1) << "the cursor row is on the screen";
    EXPECT_NE(lines.back().text.find("? help"), std::string::npos) << lines.back().text;
    EXPECT_EQ(lines.back().text.rfind("ready", 0), 0u) << lines.back().text;
    EXPECT_NE(lines[0].text.find("page 1/"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("concert"), std::string::npos) << "the path keeps its end";
    const std::string& time = lines[static_cast<std::size_t>(rows) + 1].text;
    EXPECT_EQ(time.rfind("▶ 1:00 / 4:00 ━", 0), 0u) << time;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalScreenTest,
                         ::testing::Values(TerminalSize{40, 10}, TerminalSize{80, 24},
                                           TerminalSize{72, 18}, TerminalSize{120, 40},
                                           TerminalSize{30, 6}));

struct RowsCase
{
    int height;
    int mostRows;
    int rows;
};

class ListRowsTest : public ::testing::TestWithParam<RowsCase>
{
};

TEST_P(ListRowsTest, TheListTakesTheRoomUpToOneRequestOfTheLayer)
{
    EXPECT_EQ(TerminalLayout::listRows(GetParam().height, GetParam().mostRows), GetParam().rows)
        << GetParam().height << " lines";
}

// Up to 15 lines the list gets the height less 4 (10 gives 6, 15 gives 11). From 16 on it gets the
// height less 6 (24 gives 18), so one line more makes the list one row shorter at that step. The
// cap then holds it at 21, or at 8 in the case that asks for 8, and a height of 3 still leaves one
// row.
INSTANTIATE_TEST_SUITE_P(
    Heights, ListRowsTest,
    ::testing::Values(RowsCase{10, layerRequest, 6}, RowsCase{15, layerRequest, 11},
                      RowsCase{16, layerRequest, 10}, // the info bar comes in
                      RowsCase{24, layerRequest, 18}, RowsCase{27, layerRequest, 21},
                      RowsCase{40, layerRequest, 21}, RowsCase{60, layerRequest, 21},
                      RowsCase{40, 8, 8}, RowsCase{3, layerRequest, 1}));

TEST(TerminalScreen, ATallTerminalGivesTheRestToTheTextsTheInfoBarAndTheLog)
{
    const auto lines =
        TerminalLayout::screenLines(playingScreen(layerRequest), someLog(30), 120, 40);
    // The 40 lines divide into the heading at 0, 21 rows at 1 to 21, the time at 22, three texts
    // at 23 to 25, the info bar from 26, the log heading at 28, ten entries at 29 to 38 and the
    // footer at 39. Ten entries out of 30 are x21 to x30.
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(count(lines, LineStyle::row) + count(lines, LineStyle::cursorRow), layerRequest);
    EXPECT_EQ(lines[23].text, "Title:  03 Ölfeld");
    EXPECT_EQ(lines[24].text, "Artist: Mötley Façade");
    EXPECT_EQ(lines[25].text, "Album:  Live à Montréal");
    EXPECT_EQ(lines[26].text.rfind("Info bar: iPod", 0), 0u) << lines[26].text;
    EXPECT_EQ(lines[28].text, "Log (l for all of it)");
    EXPECT_EQ(lines[28].style, LineStyle::heading);
    // The newest entries fill the lines down to the footer, the last one just above it.
    EXPECT_EQ(lines[38].text, "  12:00:00.000  PLAY_TIME(14) x30");
    EXPECT_EQ(lines[29].text, "  12:00:01.000  PLAY_TIME(14) x21");

    // At 80 by 24 the list takes every line but the fixed ones.
    const auto small = TerminalLayout::screenLines(playingScreen(18), someLog(30), 80, 24);
    // 24 lines less 18 rows leave six, which is too few for a log or for a line for each text.
    // Title, artist and album therefore share one line, joined by dashes.
    EXPECT_FALSE(holds(small, "Log (l for all"));
    EXPECT_TRUE(holds(small, "03 Ölfeld — Mötley Façade — Live à Montréal"));
}

TEST(TerminalScreen, ANewTrackWithoutItsNumberShowsNoOldTexts)
{
    headunit::ScreenModel screen = playingScreen(layerRequest);
    // The model still carries the old title, artist and album from playingScreen, so it is the
    // layout that has to hold them back while textsAwaited is set.
    screen.playing.textsAwaited = true;
    screen.playing.playingItem = -1;
    // The two sizes cover both forms of the texts: a line for each at 120 by 40, and the single
    // joined line at 40 by 10.
    for (const TerminalSize size : {TerminalSize{120, 40}, TerminalSize{40, 10}})
    {
        const auto lines = TerminalLayout::screenLines(screen, {}, size.width, size.height);
        EXPECT_FALSE(holds(lines, "Ölfeld")) << size.width;
        EXPECT_TRUE(holds(lines, "…")) << size.width;
    }
}

TEST(TerminalScreen, CutNamesEndInAnEllipsis)
{
    const auto lines = TerminalLayout::screenLines(playingScreen(), {}, 24, 12);
    // The place and mark columns take 8 of the 24 columns, "Track 1 with a " takes 15 and the
    // ellipsis the last one. Names are cut at their end, while the path in the heading is cut at
    // its front, so that the folder the user is in stays readable.
    EXPECT_EQ(lines[1].text, "    1   Track 1 with a …");
    EXPECT_EQ(lines[0].text.rfind("…", 0), 0u) << lines[0].text;
}

/** The footer of a screen with this state and remark. */
struct FooterCase
{
    const char* label;
    bool boardLost;
    bool boardEnded;
    const char* status;
    const char* note;
    int width;
    // Compared as a prefix, so a case says nothing about what follows on the line, such as the key
    // hints.
    const char* footerStart;
    LineStyle style;
};

class FooterTest : public ::testing::TestWithParam<FooterCase>
{
};

TEST_P(FooterTest, TheBoardsLossOrEndWinsAndEveryTextFits)
{
    const FooterCase& c = GetParam();
    headunit::ScreenModel screen = playingScreen();
    screen.boardLost = c.boardLost;
    screen.boardEnded = c.boardEnded;
    screen.status = c.status;
    screen.list.note = c.note;
    // No log and a fixed height of 10, so that the cases differ only in state, remark and width.
    const auto lines = TerminalLayout::screenLines(screen, {}, c.width, 10);
    const ScreenLine& footer = lines.back();
    EXPECT_LE(DisplayWidth::columns(footer.text), c.width) << footer.text;
    EXPECT_EQ(footer.text.rfind(c.footerStart, 0), 0u) << c.label << ": " << footer.text;
    EXPECT_EQ(footer.style, c.style) << c.label;
}

// This text is 79 columns long. It leaves one column free at a width of 80 and is about twice too
// long for 40, where the short wording "No answer for 8 s (simulator: signal 9)" takes 39.
const char* const endedStatus =
    "No answer from the iPod for 8 s (the board simulator ended: killed by signal 9)";

// A remark replaces a plain status and is drawn as a heading, while a lost or ended board replaces
// the remark and is drawn as an alert. Where a text is too wide a shorter wording is expected: the
// 36 columns of the reading status become 24 at a width of 30.
INSTANTIATE_TEST_SUITE_P(
    States, FooterTest,
    ::testing::Values(
        FooterCase{"a remark", false, false, "ready", "At the top of the library", 80,
                   "At the top of the library", LineStyle::heading},
        FooterCase{"the loss over a remark", true, false, "No answer from the iPod for 7 s",
                   "At the top of the library", 80, "No answer from the iPod for 7 s",
                   LineStyle::alert},
        FooterCase{"the end over a remark", false, true, "the board simulator ended: exit 0",
                   "The folder fits on one page", 80, "the board simulator ended: exit 0",
                   LineStyle::alert},
        FooterCase{"the end at 80", true, true, endedStatus, "", 80,
                   "No answer from the iPod for 8 s (the board simulator ended: killed by si",
                   LineStyle::alert},
        FooterCase{"the end at 40", true, true, endedStatus, "", 40,
                   "No answer for 8 s (simulator: signal 9)", LineStyle::alert},
        FooterCase{"a long remark at 40", false, false, "ready",
                   "Back: the folder left was not known, as the list had followed the playing "
                   "item",
                   40, "Back: the folder left was not known", LineStyle::heading},
        FooterCase{"reading anew at 30", false, false, "The iPod is reading its library anew", "",
                   30, "Reading the library anew", LineStyle::heading}));

TEST(TerminalScreen, TheHelpFitsASmallTerminal)
{
    for (const TerminalSize size : {TerminalSize{40, 10}, TerminalSize{80, 24}})
    {
        const auto lines = TerminalLayout::helpLines(size.width, size.height);
        ASSERT_EQ(static_cast<int>(lines.size()), size.height);
        std::string text;
        for (const ScreenLine& line : lines)
        {
            EXPECT_LE(DisplayWidth::columns(line.text), size.width) << line.text;
            // The line break keeps the end of one line and the start of the next from forming a
            // key name that neither of them shows.
            text += line.text + "\n";
        }
        for (const char* key :
             {"Up", "Enter", "Backspace", "PgUp", "End", "Home", "? ", "l ", "q, Ctrl-C"})
            EXPECT_NE(text.find(key), std::string::npos) << key << " in\n" << text;
        EXPECT_NE(text.find("♪ playing"), std::string::npos) << "the legend";
    }
}

TEST(TerminalScreen, TheLogScreenShowsTheEntriesItIsGivenUnderItsHeading)
{
    const std::vector<std::string> log = someLog(30);
    for (const TerminalSize size : {TerminalSize{120, 40}, TerminalSize{40, 10}})
    {
        const auto lines = TerminalLayout::logLines(log, size.width, size.height);
        ASSERT_EQ(static_cast<int>(lines.size()), size.height);
        EXPECT_EQ(lines[0].style, LineStyle::heading);
        for (const ScreenLine& line : lines)
            EXPECT_LE(DisplayWidth::columns(line.text), size.width) << line.text;
        const int shown = std::min(TerminalLayout::logRows(size.height), 30);
        EXPECT_EQ(lines[static_cast<std::size_t>(shown)].text, "  12:00:00.000  PLAY_TIME(14) x30")
            << "the last entry given, as many as fit before it";
        // Only the last word is compared, from its leading space on, because the x number alone
        // says which entry stands first.
        EXPECT_EQ(lines[1].text.substr(lines[1].text.rfind(' ')),
                  " x" + std::to_string(30 - shown + 1));
    }
    EXPECT_EQ(TerminalLayout::logLines(log, 40, 10)[0].text, "Log (q goes back)");
}

} // namespace
