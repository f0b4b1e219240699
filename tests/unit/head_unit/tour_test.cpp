// The head unit as a user runs it: the program with its scripted face against the board
// simulator (the sample library, or a folder of files), checked screen by screen; its answers to
// bad ports and command lines; and what it shows when the simulator stalls or dies.

#include "qvtest/child_process.h"
#include "qvwire/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/** One list row as the plain-text face prints it. */
struct Row
{
    bool cursor = false;
    bool playing = false;
    // The item's place in the whole folder, counted from 1, and not its index on the page. It
    // stays 0 in the empty Row that cursorRow returns when it finds no cursor.
    int position = 0;
    std::string name;
};

/** One printed screen: its label and its lines. */
struct Screen
{
    // The script command that led to the screen, such as "down 2", or "start-up" for the first
    // one.
    std::string label;
    std::vector<std::string> lines;

    /** The line that starts with prefix, or empty. */
    std::string lineStartingWith(const std::string& prefix) const
    {
        // The first match wins. An empty result makes a comparison in a test fail with the
        // expected text in view, so the tests need no separate check that the line exists.
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return std::string();
    }

    /** The list rows: the lines between the folder heading and "Now playing:". */
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        bool inList = false;
        for (const std::string& line : lines)
        {
            // The heading itself is not a row; it only opens the list. A "Note: " line closes the
            // list just as "Now playing: " does, so a remark printed under the rows is not read as
            // one of them.
            if (line.rfind("Folder: ", 0) == 0)
                inList = true;
            else if (line.rfind("Now playing: ", 0) == 0 || line.rfind("Note: ", 0) == 0)
                break;
            else if (inList && line.size() > 8)
            {
                Row row;
                // In ">   9 ♪ 09 Mañana" the first two columns hold the cursor mark, and atoi
                // skips the blanks before the 9 and stops after it. The search for placeEnd
                // likewise starts at the first digit, so the padding before the number is not
                // taken for its end.
                row.cursor = line.rfind("> ", 0) == 0;
                row.position = std::atoi(line.c_str() + 2);
                // The place takes three columns, or more for a folder of a thousand items; the
                // mark's column follows it.
                const std::size_t placeEnd = line.find(' ', line.find_first_not_of(' ', 2));
                const std::string rest = line.substr(placeEnd + 1);
                row.playing = rest.rfind("♪", 0) == 0;
                // The sizes are in bytes: the note sign takes three in UTF-8 plus the blank after
                // it, so 4 are skipped. A row without the mark has two blanks there, so 2 are
                // skipped.
                row.name = rest.substr(row.playing ? std::string("♪").size() + 1 : 2);
                out.push_back(row);
            }
        }
        return out;
    }

    /** The names of the rows, "♪ " before the playing file's. */
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // Folder names keep the "/" that the face prints after them, so the expected lists can
        // tell folders from files.
        for (const Row& row : rows())
            out.push_back((row.playing ? "♪ " : "") + row.name);
        return out;
    }

    /** The row under the cursor. */
    Row cursorRow() const
    {
        for (const Row& row : rows())
            if (row.cursor)
                return row;
        // A default Row has an empty name and position 0, which match no printed row. The result
        // is a copy, since the rows it is picked from live only as long as the loop.
        return Row{};
    }

    /** The total of "m:ss / m:ss" on the now-playing line; empty without one. */
    std::string totalTime() const
    {
        const std::string line = lineStartingWith("Now playing: ");
        // From "0:03 / 4:05 ────" this takes "4:05": it starts three characters after the slash's
        // leading blank and runs to the next blank. If the total ends the line, the length becomes
        // very large and substr stops at the end of the line.
        const std::size_t slash = line.find(" / ");
        return slash == std::string::npos
                   ? std::string()
                   : line.substr(slash + 3, line.find(' ', slash + 3) - slash - 3);
    }
};

/** A run of a program: how it ended, what it printed, how long it took, and the screens of a
    scripted head unit. */
struct ProgramRun : qvtest::ProgramRun
{
    std::vector<Screen> screens;

    const Screen& screen(const std::string& label) const
    {
        // Gives the reference something to point to when no screen has the label; its lines are
        // empty, so each lookup on it yields an empty string. With a repeated command the first
        // screen is the one returned, and tests that need a later one use an index into screens.
        static const Screen none;
        for (const Screen& shown : screens)
            if (shown.label == label)
                return shown;
        return none;
    }

    /** The pid of the simulator that the head unit names on its first line. */
    pid_t simulatorPid() const { return pidIn(output); }

    static pid_t pidIn(const std::string& text)
    {
        // "(process " is 9 characters long, so the number starts at + 9, and atoi stops at the
        // character after its digits. Callers have to check for a result above 0 before using it:
        // kill treats 0 and negative numbers as groups of processes, not as one.
        const std::size_t at = text.find("(process ");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 9);
    }
};

/** Runs program with args; during sees the standard output so far and may act on it. */
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const qvtest::OutputWatch& during = nullptr)
{
    ProgramRun run;
    // Fills only the base part of run with the result; screens is still empty here and is built
    // from the output below.
    static_cast<qvtest::ProgramRun&>(run) =
        qvtest::runProgram(program, args, std::chrono::seconds(240), {}, {}, during);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        // A title line is the label between "==== " and " ====", 5 characters on each side: "====
        // enter ====" has 15 characters and leaves the 5 of "enter". The test for more than 10
        // keeps the subtraction from going below zero and leaves out an empty label. Lines before
        // the first title, such as the one naming the board, belong to no screen and are found
        // only in output.
        if (line.rfind("==== ", 0) == 0 && line.size() > 10)
            run.screens.push_back(Screen{line.substr(5, line.size() - 10), {}});
        else if (!run.screens.empty())
            run.screens.back().lines.push_back(line);
    }
    return run;
}

/** Runs the head unit with a script (and more arguments). */
ProgramRun runScript(const std::string& script, std::vector<std::string> args = {},
                     const std::function<void(const std::string&)>& during = nullptr)
{
    // Has to stay in scope until the program has ended, since the script lies in this directory.
    qvtest::TempDir dir;
    const std::string file = dir.file("tour.script");
    // The unnamed stream is destroyed at the end of the statement, which writes the text out and
    // closes the file before the program starts to read it.
    std::ofstream(file) << script;
    // Put before the caller's own arguments, so the options a test adds come last on the command
    // line.
    args.insert(args.begin(), {"--script", file, "--timeout", "30"});
    return runProgram(HEAD_UNIT_PROGRAM, args, during);
}

/** Fails with the whole output when the run did not end well or waited in vain. */
void expectCleanRun(const ProgramRun& run, std::size_t screens)
{
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    // The count is one screen for the start, one for each command and a closing one. A script of
    // two commands gives 4; one that ends in quit has no further screen after it, so the eleven
    // commands of the tour give 12.
    EXPECT_EQ(run.screens.size(), screens) << run.output;
    EXPECT_EQ(run.output.find("Waited in vain"), std::string::npos) << run.output;
}

// ---------------------------------------------------------------------------------------------
// The demo's kind of tour

const char* const tourScript = R"(# start-up shows the root's first page
pagedown
pageup
down 2
enter          # Mötley Façade
down
enter          # its second album, twelve tracks
pagedown
enter          # play the first track of the second page
next 3
goto
quit
)";

// One run of the program serves all tests of this suite, because a tour takes real time. The tests
// only read its screens, by index: 0 is the start and n the screen after the nth command.
class TourTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Keeps a run that is already there, so that setting the suite up again does not start the
        // programs a second time.
        if (!tour.screens.empty())
            return;
        tour = runScript(tourScript);
    }

    static const Screen& screen(std::size_t index)
    {
        static const Screen none;
        // An index past the end gives an empty screen, so a tour that broke off early shows up as
        // failed comparisons and not as a read outside the vector.
        return index < tour.screens.size() ? tour.screens[index] : none;
    }

    static ProgramRun tour;
};

ProgramRun TourTest::tour;

TEST_F(TourTest, EveryCommandHadItsEffectAndTheProgramEndsCleanly)
{
    expectCleanRun(tour, 12);
    const std::vector<std::string> labels = {"start-up", "pagedown", "pageup", "down 2",
                                             "enter",    "down",     "enter",  "pagedown",
                                             "enter",    "next 3",   "goto",   "quit"};
    // Compares only the beginning of each label, as long as the expected command.
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(screen(i).label.substr(0, labels[i].size()), labels[i]);
    EXPECT_EQ(tour.output.rfind("Board: the board simulator (process ", 0), 0u) << tour.output;
    // Screen 11 is the one after quit, so these lines show the state once the head unit has taken
    // leave of the device.
    EXPECT_EQ(screen(11).lineStartingWith("Status: "),
              "Status: shut down: source left, device deactivated and disconnected");
    EXPECT_EQ(screen(11).lineStartingWith("Info bar: "), "Info bar: (no source)")
        << "the source has left the info bar";
}

/** A screen of the tour and the list it must show. */
struct ListCase
{
    // The index into the tour's screens. Several commands occur more than once there, so the label
    // would not be enough to find the right one.
    std::size_t screen;
    const char* path;
    const char* heading;
    // Written as names() gives them: "/" after a folder and "♪ " before the playing file.
    std::vector<std::string> names;
};

// A page holds 8 rows, so the 25 items of the root make 4 pages and the second starts at item 9;
// the 12 tracks make 2 pages, the last with 4 rows. Screens 3 and 5 only move the cursor and are
// checked in TheCursorFollowsTheCommands. Three skips from track 9 lead to track 12, which is why
// the mark moves while the page stays.
const ListCase listCases[] = {
    // The sample library's root, first page.
    {0,
     "Path: Zoë's iPod",
     "Folder: Zoë's iPod   items 1-8 of 25   page 1/4",
     {"Zoë Ångström/", "Les Garçons Déçus/", "Mötley Façade/", "Björn & the Fjörds/", "東京エコー/",
      "林中鸟乐队/", "서울 나이트/", "Ærøskøbing Brass/"}},
    // The page after a page turn, and back.
    {1,
     "Path: Zoë's iPod",
     "Folder: Zoë's iPod   items 9-16 of 25   page 2/4",
     {"Señor Niño/", "Çağrı Öztürk/", "Ελληνική Λύρα/", "Белые Ночи/", "𝄞 Clef Ensemble/",
      "🎸 Six Strings/", "𠀋𠂉 Dynasty/", "The Quiet Ones/"}},
    {2,
     "Path: Zoë's iPod",
     "Folder: Zoë's iPod   items 1-8 of 25   page 1/4",
     {"Zoë Ångström/", "Les Garçons Déçus/", "Mötley Façade/", "Björn & the Fjörds/", "東京エコー/",
      "林中鸟乐队/", "서울 나이트/", "Ærøskøbing Brass/"}},
    // A folder's rows after entering it.
    {4,
     "Path: Zoë's iPod › Mötley Façade",
     "Folder: Mötley Façade   items 1-4 of 4   page 1/1",
     {"Café Sessions/", "Live à Montréal/", "Σκιές/", "첫 번째 앨범/"}},
    {6,
     "Path: Zoë's iPod › Mötley Façade › Live à Montréal",
     "Folder: Live à Montréal   items 1-8 of 12   page 1/2",
     {"01 Año nuevo", "02 Żółw", "03 Ölfeld", "04 月光", "05 Outro", "06 Intro", "07 Déjà vu",
      "08 Über alles"}},
    {7,
     "Path: Zoë's iPod › Mötley Façade › Live à Montréal",
     "Folder: Live à Montréal   items 9-12 of 12   page 2/2",
     {"09 Mañana", "10 さくら", "11 春の雨", "12 Naïve"}},
    // The playing mark after playing, after three quick skips, and when asked for.
    {8,
     "Path: Zoë's iPod › Mötley Façade › Live à Montréal",
     "Folder: Live à Montréal   items 9-12 of 12   page 2/2",
     {"♪ 09 Mañana", "10 さくら", "11 春の雨", "12 Naïve"}},
    {9,
     "Path: Zoë's iPod › Mötley Façade › Live à Montréal",
     "Folder: Live à Montréal   items 9-12 of 12   page 2/2",
     {"09 Mañana", "10 さくら", "11 春の雨", "♪ 12 Naïve"}},
    {10,
     "Path: Zoë's iPod › Mötley Façade › Live à Montréal",
     "Folder: Live à Montréal   items 9-12 of 12   page 2/2",
     {"09 Mañana", "10 さくら", "11 春の雨", "♪ 12 Naïve"}},
};

TEST_F(TourTest, EachScreenShowsItsFoldersPathAndRows)
{
    for (const ListCase& c : listCases)
    {
        const Screen& shown = screen(c.screen);
        SCOPED_TRACE("screen " + std::to_string(c.screen) + " (" + shown.label + ")");
        EXPECT_EQ(shown.lineStartingWith("Path: "), c.path);
        EXPECT_EQ(shown.lineStartingWith("Folder: "), c.heading);
        EXPECT_EQ(shown.names(), c.names);
    }
    // The whole output is printed once after all cases, and only if one failed, instead of being
    // repeated with each comparison.
    if (HasFailure())
        std::cout << tour.output;
}

TEST_F(TourTest, TheCursorFollowsTheCommands)
{
    // After the page turns the cursor is on item 1, so "down 2" leads to item 3. Entering a folder
    // or turning a page puts it on the first row, as screens 6 and 7 show.
    EXPECT_EQ(screen(3).cursorRow().name, "Mötley Façade/");
    EXPECT_EQ(screen(5).cursorRow().name, "Live à Montréal/");
    EXPECT_EQ(screen(6).cursorRow().name, "01 Año nuevo");
    EXPECT_EQ(screen(7).cursorRow().name, "09 Mañana");
    EXPECT_EQ(screen(10).cursorRow().name, "12 Naïve");
}

TEST_F(TourTest, NowPlayingShowsStateTimeTotalAndTexts)
{
    const Screen& played = screen(8);
    EXPECT_EQ(played.lineStartingWith("  Title:"), "  Title:  09 Mañana") << tour.output;
    EXPECT_EQ(played.lineStartingWith("  Artist:"), "  Artist: Mötley Façade");
    EXPECT_EQ(played.lineStartingWith("  Album:"), "  Album:  Live à Montréal");
    const std::string heading = played.lineStartingWith("Now playing:");
    // The prefix ends after "0:0", so any time from 0:00 to 0:09 will do; how many seconds have
    // passed when the screen is printed varies from run to run.
    EXPECT_EQ(heading.rfind("Now playing: ▶ playing 0:0", 0), 0u) << heading;
    EXPECT_FALSE(played.totalTime().empty()) << heading;
    EXPECT_NE(heading.find(" ────"), std::string::npos) << "the bar: " << heading;
    EXPECT_NE(heading.find("audio   track 9 of 12   file 90"), std::string::npos) << heading;

    const Screen& skipped = screen(9);
    EXPECT_EQ(skipped.lineStartingWith("  Title:"), "  Title:  12 Naïve");
    EXPECT_NE(skipped.lineStartingWith("Now playing:").find("track 12 of 12"), std::string::npos);
    // Guards against a total left over from the track before: the two tracks differ in length, so
    // equal totals would mean that the skip did not bring the new one.
    EXPECT_NE(skipped.totalTime(), played.totalTime()) << "the new track's length";
    EXPECT_NE(skipped.lineStartingWith("Info bar:").find("▶ playing"), std::string::npos)
        << skipped.lineStartingWith("Info bar:");
    EXPECT_EQ(skipped.lineStartingWith("  12 Naïve |"),
              "  12 Naïve | Mötley Façade | Live à Montréal");
}

TEST_F(TourTest, TheLogNamesTheNotifications)
{
    const std::string log = screen(8).lineStartingWith("Log: ");
    // The log is taken from the screen after the track was started, where the notifications for
    // the new item, its state, its time and its title are expected together.
    for (const char* name : {"PLAYING_ITEM(94)=", "PLAY_STATUS(33)", "PLAY_TIME(14)", "TITLE(9)"})
        EXPECT_NE(log.find(name), std::string::npos) << name << " in " << log;
}

// ---------------------------------------------------------------------------------------------
// Browsing while something plays

TEST(BrowsingTour, TheListStaysWhereTheUserBrowsesAndFollowsOnceLeftAlone)
{
    const ProgramRun run = runScript(R"(down 2
enter          # Mötley Façade
enter          # Café Sessions, nine tracks
enter          # play 01 사랑
back
back           # the root, the cursor on Mötley Façade
down 5
enter          # Ærøskøbing Brass and its four albums
next           # 02 Coöperation, in the same album
next 9         # 02 Żółw of Live à Montréal: another folder
wait 32        # left alone for more than 30 s
play           # pause
)");
    // Twelve commands, the start and the closing screen. The indexes used below follow from that:
    // 4 is the third enter, which plays the track, 5 and 6 are the two backs.
    expectCleanRun(run, 14);

    const Screen& back = run.screen("back");
    EXPECT_EQ(back.cursorRow().name, "Café Sessions/") << "Back lands on the folder left";
    // Taken by index, as screen("back") would give the first of the two backs again.
    const Screen& root = run.screens[6];
    EXPECT_EQ(root.lineStartingWith("Path: "), "Path: Zoë's iPod");
    EXPECT_EQ(root.cursorRow().name, "Mötley Façade/");

    // A skip while browsing another artist: the list stays, the time starts anew.
    const Screen& played = run.screens[4];
    const Screen& next = run.screen("next");
    const Screen& far = run.screen("next 9");
    // Both skips are made from the same place. The first stays in the album of nine tracks; the
    // second passes its end, as seven skips lead from track 2 to track 9 and two more to track 2
    // of the next album. The list must not move in either case.
    for (const Screen* shown : {&next, &far})
    {
        SCOPED_TRACE(shown->label);
        EXPECT_EQ(shown->lineStartingWith("Path: "), "Path: Zoë's iPod › Ærøskøbing Brass");
        EXPECT_EQ(shown->lineStartingWith("Folder: "),
                  "Folder: Ærøskøbing Brass   items 1-4 of 4   page 1/1");
        EXPECT_EQ(shown->cursorRow().name, "Ünder the Ice/");
    }
    EXPECT_EQ(played.lineStartingWith("  Title:"), "  Title:  01 사랑") << run.output;
    EXPECT_EQ(next.lineStartingWith("  Title:"), "  Title:  02 Coöperation");
    EXPECT_EQ(next.lineStartingWith("Now playing: ").rfind("Now playing: ▶ playing 0:0", 0), 0u)
        << next.lineStartingWith("Now playing: ");
    EXPECT_FALSE(next.totalTime().empty());
    // A track that starts anew must also bring its own length, not only a time near zero.
    EXPECT_NE(next.totalTime(), played.totalTime()) << "the total of the new track";
    EXPECT_NE(far.lineStartingWith("Now playing: ").find("track 2 of 12"), std::string::npos);
    EXPECT_EQ(far.lineStartingWith("  Album:"), "  Album:  Live à Montréal");

    // Left alone, the list shows the playing item's page.
    const Screen& alone = run.screen("wait 32");
    EXPECT_EQ(alone.lineStartingWith("Path: "),
              "Path: Zoë's iPod › Mötley Façade › Live à Montréal")
        << "found by going up from the folder followed";
    EXPECT_EQ(alone.lineStartingWith("Folder: "),
              "Folder: Live à Montréal   items 1-8 of 12   page 1/2");
    // The cursor goes to the playing item itself and not just to the page that holds it.
    EXPECT_TRUE(alone.cursorRow().playing);
    EXPECT_EQ(alone.cursorRow().name, "02 Żółw");

    // Paused: Now playing and the info bar agree.
    const Screen& paused = run.screen("play");
    // "play" acts as a toggle here: the track was running, so the command pauses it.
    EXPECT_EQ(paused.lineStartingWith("Now playing: ").rfind("Now playing: ❚❚ paused ", 0), 0u)
        << paused.lineStartingWith("Now playing: ");
    EXPECT_EQ(paused.lineStartingWith("Info bar: ").rfind("Info bar: iPod   ❚❚ paused ", 0), 0u)
        << paused.lineStartingWith("Info bar: ");
}

TEST(ResetTour, ALibraryTheIpodReadsAnewIsNoEmptyFolderAndTheKeysForTheOldOneDoNotRun)
{
    // The board resets its tree after its 30th record, while the first page turn's records
    // come: that page never shows, and the page turn does not run later against the library
    // read anew. Once the root is back, the list works as before.
    const ProgramRun run = runScript("pagedown\nwait 5\npagedown\ngoto\n", {"--reset-after", "30"});
    EXPECT_EQ(run.exitStatus, 1) << "the first page turn could not act" << run.output;
    // Four commands, the start and the closing screen. Asserted because screens[3], the second
    // page turn, is read by index below.
    ASSERT_EQ(run.screens.size(), 6u) << run.output;
    const Screen& turned = run.screen("pagedown");
    EXPECT_NE(run.output.find("Failed: The iPod is reading its library anew"), std::string::npos)
        << run.output;
    EXPECT_EQ(turned.lineStartingWith("Folder: "),
              "Folder: Zoë's iPod   items 1-8 of 25   page 1/4")
        << "the library read anew shows from its top";
    EXPECT_EQ(run.output.find("Empty folder"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Waited in vain"), std::string::npos) << run.output;
    // Page 2 shows that only the second page turn took effect. Had the first one been kept and run
    // later as well, the list would stand at items 17-24.
    EXPECT_EQ(run.screens[3].lineStartingWith("Folder: "),
              "Folder: Zoë's iPod   items 9-16 of 25   page 2/4");
    EXPECT_TRUE(run.screen("goto").cursorRow().playing) << run.output;
}

// ---------------------------------------------------------------------------------------------
// Paging and moving about

TEST(PagingTour, PageUpFromTheFirstPageComesBackTheWayPageDownWent)
{
    const ProgramRun run =
        runScript("pageup\npageup\npageup\npageup\nup\ndown\npagedown 3\npagedown\n");
    expectCleanRun(run, 10);
    // Both edges wrap. "up" from item 1 lands on item 25 and "down" from there on item 1;
    // "pagedown 3" goes from page 1 to page 4, and one more comes round to page 1. Labels are
    // matched whole, so "pagedown" does not find the screen of "pagedown 3".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"start-up", "items 1-8 of 25   page 1/4"},     {"pageup", "items 25-25 of 25   page 4/4"},
        {"up", "items 25-25 of 25   page 4/4"},         {"down", "items 1-8 of 25   page 1/4"},
        {"pagedown 3", "items 25-25 of 25   page 4/4"}, {"pagedown", "items 1-8 of 25   page 1/4"}};
    for (const auto& [label, items] : expected)
        EXPECT_EQ(run.screen(label).lineStartingWith("Folder: "), "Folder: Zoë's iPod   " + items)
            << label;
    // Backward: the last page, then 17-24, 9-16 and the first again, items 1 and 2 with it.
    std::vector<std::string> backward;
    // Screens 1 to 4 are the four page-ups, which share one label and can only be told apart by
    // index.
    for (std::size_t i = 1; i <= 4; ++i)
        backward.push_back(run.screens[i].lineStartingWith("Folder: "));
    EXPECT_EQ(backward,
              (std::vector<std::string>{"Folder: Zoë's iPod   items 25-25 of 25   page 4/4",
                                        "Folder: Zoë's iPod   items 17-24 of 25   page 3/4",
                                        "Folder: Zoë's iPod   items 9-16 of 25   page 2/4",
                                        "Folder: Zoë's iPod   items 1-8 of 25   page 1/4"}));
    const std::vector<Row> first = run.screens[4].rows();
    // Stops the test before the first two rows are taken by index.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].position, 1);
    EXPECT_EQ(first[1].position, 2);
    EXPECT_EQ(run.screen("up").cursorRow().position, 25) << "Up across the top edge";
    EXPECT_EQ(run.screen("down").cursorRow().position, 1) << "Down across the bottom edge";
}

TEST(NavigationTour, EmptyFoldersBackHomeAndTheWayUp)
{
    const ProgramRun run = runScript(R"(pagedown 2
down 5         # Podcasts, an empty folder
enter
back
down           # the compilations
enter
back
home
down 2
enter          # Mötley Façade
down
enter          # Live à Montréal
pageup         # from the first page to the last
back
back
)");
    // Sixteen screens for the start and the fifteen commands, and the closing one. "pagedown 2"
    // leads to items 17-24 with the cursor on 17, so "down 5" reaches item 22, the empty folder,
    // and the later "down" item 23.
    expectCleanRun(run, 17);
    const Screen& empty = run.screens[3];
    EXPECT_EQ(empty.lineStartingWith("Path: "), "Path: Zoë's iPod › Podcasts");
    EXPECT_EQ(empty.lineStartingWith("Folder: "), "Folder: Podcasts   Empty folder");
    // An empty folder has only its heading, with no rows under it. The position text is replaced
    // by "Empty folder".
    EXPECT_TRUE(empty.rows().empty());

    const Screen& out = run.screens[4];
    EXPECT_EQ(out.lineStartingWith("Folder: "),
              "Folder: Zoë's iPod   items 17-24 of 25   page 3/4");
    // Back restores both the page and the cursor, even from a folder in the middle of the root's
    // third page, instead of starting at the top of the parent.
    EXPECT_EQ(out.cursorRow().name, "Podcasts/");
    const Screen& compilations = run.screens[6];
    EXPECT_EQ(compilations.lineStartingWith("Path: ").rfind("Path: Zoë's iPod › Compilations", 0),
              0u);
    const Screen& left = run.screens[7];
    EXPECT_EQ(left.lineStartingWith("Folder: "),
              "Folder: Zoë's iPod   items 17-24 of 25   page 3/4");
    EXPECT_EQ(left.cursorRow().name.rfind("Compilations", 0), 0u) << left.cursorRow().name;
    EXPECT_EQ(run.screen("home").lineStartingWith("Folder: "),
              "Folder: Zoë's iPod   items 1-8 of 25   page 1/4");
    EXPECT_EQ(run.screen("home").cursorRow().position, 1);

    EXPECT_EQ(run.screen("pageup").lineStartingWith("Folder: "),
              "Folder: Live à Montréal   items 9-12 of 12   page 2/2");
    // The page-up inside the album went to its last page, yet going back still lands on the
    // album's own row, and the next back on the artist's.
    EXPECT_EQ(run.screens[14].cursorRow().name, "Live à Montréal/");
    EXPECT_EQ(run.screens[15].cursorRow().name, "Mötley Façade/");
    EXPECT_EQ(run.screens[15].lineStartingWith("Path: "), "Path: Zoë's iPod");
}

// ---------------------------------------------------------------------------------------------
// A lost board

/** The state letter of a process from /proc, or 0 when there is none. */
char processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // The extra parentheses around the first iterator make this an object; without them the line
    // would declare a function.
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The file reads like "123 (name) S 1 ...". The name in parentheses may itself hold blanks and
    // parentheses, so the search runs from the end; the state letter stands two characters after
    // the last one. If the process is gone, the file cannot be opened, the text is empty and the
    // result is 0.
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

TEST(LostBoard, ADeadSimulatorIsReportedAndReaped)
{
    pid_t simulator = -1;
    // '?' means that no look was taken yet. It differs both from 0, the answer for a process that
    // is gone, and from a state letter, so the last check also fails if the screen it waits for
    // never came.
    char stateWhileRunning = '?';
    const ProgramRun run =
        runScript("wait 8\nwait 1\n", {},
                  [&](const std::string& output)
                  {
                      // The watch is called with the output so far, again and again as it grows.
                      // Waiting for the start-up screen makes sure the head unit was connected
                      // before the simulator dies, and simulator < 0 makes this happen once.
                      if (simulator < 0 && output.find("==== start-up") != std::string::npos)
                      {
                          simulator = ProgramRun::pidIn(output);
                          if (simulator > 0)
                              kill(simulator, SIGKILL);
                      }
                      // Looked at while the head unit is still running its "wait 1". After its end
                      // the system would take over and clear away a dead child, and a missing wait
                      // in the head unit would go unnoticed.
                      if (simulator > 0 && stateWhileRunning == '?' &&
                          output.find("==== wait 8") != std::string::npos)
                          stateWhileRunning = processState(simulator);
                  });
    // A lost board is reported on the screen but does not make the run fail, as the waits
    // themselves could be carried out.
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    ASSERT_GT(simulator, 0) << run.output;
    const std::string status = run.screen("wait 8").lineStartingWith("Status: ");
    EXPECT_EQ(status.rfind("Status: No answer from the iPod for ", 0), 0u) << run.output;
    EXPECT_NE(status.find(" s (the board simulator ended: killed by signal 9)"), std::string::npos)
        << status;
    // A dead process that its parent has not waited for still has its entry in /proc, with the
    // letter Z. Only after the wait is the entry gone and the result 0.
    EXPECT_EQ(stateWhileRunning, 0) << "the dead simulator was reaped, no zombie is left";
}

TEST(LostBoard, AStalledBoardIsReportedUntilItAnswersAgain)
{
    pid_t simulator = -1;
    bool continued = false;
    const ProgramRun run = runScript(
        "wait 9\nwait 4\n", {},
        [&](const std::string& output)
        {
            if (simulator < 0 && output.find("==== start-up") != std::string::npos)
            {
                simulator = ProgramRun::pidIn(output);
                // SIGSTOP freezes the simulator without ending it, so the head unit sees only
                // silence and no child that ended, unlike in the test before.
                if (simulator > 0)
                    kill(simulator, SIGSTOP);
            }
            if (simulator > 0 && !continued && output.find("==== wait 9") != std::string::npos)
            {
                // Set before the signal is sent and checked above, so that the simulator is
                // continued once although the watch is called again with the same text in the
                // output.
                continued = true;
                kill(simulator, SIGCONT);
            }
        });
    // If the run ended before the screen of "wait 9" came, the simulator is still frozen and could
    // not end by itself; it is woken here.
    if (simulator > 0 && !continued)
        kill(simulator, SIGCONT);
    expectCleanRun(run, 4);
    EXPECT_EQ(run.screen("wait 9")
                  .lineStartingWith("Status: ")
                  .rfind("Status: No answer from the iPod for ", 0),
              0u)
        << run.output;
    // The four seconds after SIGCONT are there for the board to answer again, after which the
    // alert must have made way for the normal status.
    EXPECT_EQ(run.screen("wait 4").lineStartingWith("Status: "), "Status: ready") << run.output;
}

// ---------------------------------------------------------------------------------------------
// Ports and command lines

struct BadPortCase
{
    const char* port; // "FILE" stands for a regular file
    // The complete standard error, line break included. It is empty for "FILE", whose message
    // holds a path known only when the test runs and is put together there.
    const char* message;
};

class BadPortTest : public ::testing::TestWithParam<BadPortCase>
{
};

TEST_P(BadPortTest, EndsAtOnceWithExitThreeAndOneLine)
{
    qvtest::TempDir dir;
    const std::string file = dir.file("regular");
    std::ofstream(file) << "not a port\n";
    std::string port = GetParam().port;
    std::string message = GetParam().message;
    if (port == "FILE")
    {
        port = file;
        message = "head-unit: --port " + file + " is a regular file, not a serial device\n";
    }
    // Goes to runProgram directly and not through runScript, because the port has to be refused
    // before any script is run.
    const ProgramRun run = runProgram(HEAD_UNIT_PROGRAM, {"--port", port, "--script", "-"});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.errors, message);
    // No screen may have been printed, so the port is checked before the face starts.
    EXPECT_TRUE(run.output.empty()) << run.output;
    // The bound of two seconds tells a check made at the start from a wait for an answer that runs
    // into a timeout.
    EXPECT_LT(run.seconds, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, BadPortTest,
    ::testing::Values(BadPortCase{"/dev/does-not-exist",
                                  "head-unit: --port /dev/does-not-exist does not exist\n"},
                      BadPortCase{"FILE", ""},
                      BadPortCase{"/dev/null",
                                  "head-unit: --port /dev/null is not a serial device (not a "
                                  "terminal)\n"}));

struct CommandLineCase
{
    const char* program; // "head-unit" or "board-sim"
    std::vector<std::string> args;
    // The cases use 2 for a command line that cannot be accepted and 1 for a board simulator whose
    // device or library turns out to be unusable.
    int exitStatus;
    std::string errors;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTest, SaysWhatIsWrongInOneLine)
{
    const CommandLineCase& c = GetParam();
    qvtest::TempDir dir;
    std::ofstream(dir.file("file")) << "x\n";
    // FILE and DIR stand for a regular file and a directory of the test's own.
    const auto placed = [&](std::string text)
    {
        // The words are looked for one after the other, and each search starts at the front again
        // after a replacement until the word is gone, so a text may hold a word more than once.
        // "DIR/none" becomes a path below the test's directory that does not exist.
        for (const auto& [word, value] :
             {std::pair<std::string, std::string>{"FILE", dir.file("file")},
              {"DIR", dir.directory()}})
            for (std::size_t at; (at = text.find(word)) != std::string::npos;)
                text.replace(at, word.size(), value);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(placed(arg));
    // The expected message goes through the same replacement as the arguments, so both name the
    // same path.
    const std::string errors = placed(c.errors);
    const std::string program =
        std::string(c.program) == "head-unit" ? HEAD_UNIT_PROGRAM : BOARD_SIM_PROGRAM;
    // The case without arguments relies on the program being started here without a terminal,
    // which is what its expected message complains of.
    const ProgramRun run = runProgram(program, args);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.errors, errors);
    EXPECT_TRUE(run.output.empty()) << run.output;
}

// The two --drop cases stand for a number out of range (200) and for one that is not whole (0.2);
// both get the same message with the given text quoted. The upper limit for --seed is the largest
// value of 32 bits without a sign.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"head-unit",
                        {"--bogus"},
                        2,
                        "head-unit: unknown option --bogus (see head-unit --help)\n"},
        CommandLineCase{"head-unit",
                        {"--drop", "200"},
                        2,
                        "head-unit: --drop needs a whole percent from 0 to 100 (such as 20 or "
                        "20%), not \"200\" (see head-unit --help)\n"},
        CommandLineCase{"head-unit",
                        {"--drop", "0.2"},
                        2,
                        "head-unit: --drop needs a whole percent from 0 to 100 (such as 20 or "
                        "20%), not \"0.2\" (see head-unit --help)\n"},
        CommandLineCase{"head-unit",
                        {"--script", "DIR"},
                        2,
                        "head-unit: the script DIR is a directory (see head-unit --help)\n"},
        CommandLineCase{"head-unit",
                        {"--script", "DIR/none"},
                        2,
                        "head-unit: cannot read the script DIR/none: No such file or directory "
                        "(see head-unit --help)\n"},
        CommandLineCase{
            "head-unit", {"--rows"}, 2, "head-unit: --rows needs a value (see head-unit --help)\n"},
        CommandLineCase{"head-unit",
                        {},
                        2,
                        "head-unit: the terminal face needs a terminal; give --script for the "
                        "plain-text face (see head-unit --help)\n"},
        CommandLineCase{"board-sim",
                        {"--bogus"},
                        2,
                        "board-sim: unknown option --bogus (see board-sim --help)\n"},
        CommandLineCase{"board-sim",
                        {"--seed", "-1"},
                        2,
                        "board-sim: --seed needs a whole number from 0 to 4294967295, not \"-1\" "
                        "(see board-sim --help)\n"},
        CommandLineCase{"board-sim",
                        {"--device", "FILE"},
                        1,
                        "board-sim: FILE is not a serial device (not a terminal)\n"},
        CommandLineCase{
            "board-sim", {"--library", "DIR/none"}, 1, "board-sim: not a directory: DIR/none\n"}));

TEST(CommandLine, HelpIsThereForBothProgramsAndQv)
{
    const ProgramRun headUnit = runProgram(HEAD_UNIT_PROGRAM, {"--help"});
    EXPECT_EQ(headUnit.exitStatus, 0);
    EXPECT_NE(headUnit.output.find("board-sim --help"), std::string::npos);
    const ProgramRun board = runProgram(BOARD_SIM_PROGRAM, {"--help"});
    EXPECT_EQ(board.exitStatus, 0) << "head-unit --help points here";
    EXPECT_EQ(board.output.rfind("usage: board-sim", 0), 0u) << board.output;
    EXPECT_NE(board.output.find("--drop PERCENT"), std::string::npos);
    // The script is handed to bash as an argument, so the test does not depend on the file being
    // marked as executable.
    const ProgramRun qv = runProgram("/bin/bash", {QV_SCRIPT, "--help"});
    EXPECT_EQ(qv.exitStatus, 0) << qv.errors;
    EXPECT_EQ(qv.output.rfind("usage: ./qv <command>", 0), 0u) << qv.output;
}

// ---------------------------------------------------------------------------------------------
// A library of one's own

TEST(LibraryTour, AFolderIsServedAsAnIpodWouldServeIt)
{
    qvtest::TempDir dir;
    const std::filesystem::path music = std::filesystem::path(dir.directory()) / "My Music";
    // create_directories also makes "My Music" itself on the first pass, so the root needs no call
    // of its own.
    for (const char* folder : {"apple", "Banana"})
        std::filesystem::create_directories(music / folder);
    // The names are chosen for the rules below: "Beta" in upper case between lower-case ones for
    // the order, "MP4" for the letter case of an extension, and a text file as the only content of
    // Banana, which therefore counts as empty.
    for (const char* file : {"alpha.mp3", "Beta.m4a", "clip.MP4", "notes.txt", "cover.jpg",
                             "apple/song.flac", "Banana/readme.txt"})
        std::ofstream(music / file) << "x";
    // The path is given with a slash at its end, and the root must still take its name from the
    // last folder. "down" moves from apple to Banana, which "enter" then opens.
    const ProgramRun run = runScript("down\nenter\n", {"--library", music.string() + "/"});
    expectCleanRun(run, 4);
    const Screen& root = run.screen("start-up");
    EXPECT_EQ(root.lineStartingWith("Path: "), "Path: My Music") << "named after its folder";
    // Folders come before files, and files lose their extension. Sorted by bytes, "Banana" would
    // stand before "apple".
    EXPECT_EQ(root.names(),
              (std::vector<std::string>{"apple/", "Banana/", "♪ alpha", "Beta", "clip"}))
        << "without regard to case, and only audio and video; the board starts on the first file";
    EXPECT_EQ(run.screen("enter").lineStartingWith("Folder: "), "Folder: Banana   Empty folder");
}

// ---------------------------------------------------------------------------------------------
// A large folder, a library with nothing in it, and no board

/** A library of a folder of 2,000 files and a file in the root. */
class LargeLibrary
{
public:
    // The directory member exists before this body runs, so its path can be used here. The object
    // has to be kept in scope for as long as a program serves the folder.
    LargeLibrary()
    {
        const std::filesystem::path large = std::filesystem::path(dir.directory()) / "Large";
        std::filesystem::create_directories(large);
        for (int i = 1; i <= 2000; ++i)
        {
            char name[32];
            // Four digits with leading zeros make the order by name the same as the order by
            // number, so item n of the folder is track n.
            std::snprintf(name, sizeof(name), "Track %04d.mp3", i);
            std::ofstream(large / name) << "x";
        }
        // Gives the root a second item, so "items 1-2 of 2" is recognisable as the root.
        std::ofstream(std::filesystem::path(dir.directory()) / "Welcome.mp3") << "x";
    }
    std::string path() const { return dir.directory(); }

private:
    qvtest::TempDir dir;
};

/** The calls of a trace recorded with --record, in order. */
std::vector<std::string> recordedCalls(const std::string& trace)
{
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> calls;
    // Only the lines of kind call are kept, so the tests can compare whole calls with their
    // arguments as plain text.
    for (const qvtrace::TraceLine& line : qvtrace::parseTrace(text).lines)
        if (line.kind == qvtrace::LineKind::call)
            calls.push_back(line.text);
    return calls;
}

/** The record counts asked for by the requests of a trace. */
std::vector<int> requestedCounts(const std::string& trace)
{
    std::vector<int> counts;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find("host->board  A0 50 00 01 07 32 01") != std::string::npos ||
            line.find("host->board  A0 50 00 01 07 31 01") != std::string::npos)
            counts.push_back(
                std::stoi(line.substr(line.find("host->board") + 13 + 3 * 9, 2), nullptr, 16));
    return counts;
}

TEST(LargeFolderTour, PageUpAtThirtyFourRowsShowsThePagesOfOneRequestOfTheLayer)
{
    // At 34 rows a page would need two requests of the layer, whose second waited for its
    // 3-second polling, walking the folder up from its lowest missing record.
    LargeLibrary library;
    const ProgramRun run = runScript("enter\npageup\npageup\npagedown\nhome\n",
                                     {"--rows", "34", "--library", library.path()});
    // Five commands, the start and the closing screen. The first page-up is screen 2 and the
    // second is screen 3.
    expectCleanRun(run, 7);
    // 34 rows were asked for, but a page stays at 21. 2000 items then make 96 pages: 95 full ones
    // hold 1995, and the last holds items 1996-2000. Page-up from page 1 wraps to it, and the page
    // before it starts at 1975.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"enter", "Folder: Large   items 1-21 of 2000   page 1/96"},
        {"pageup", "Folder: Large   items 1996-2000 of 2000   page 96/96"},
        {"pagedown", "Folder: Large   items 1996-2000 of 2000   page 96/96"}};
    for (const auto& [label, heading] : expected)
        EXPECT_EQ(run.screen(label).lineStartingWith("Folder: "), heading) << label;
    EXPECT_EQ(run.screens[3].lineStartingWith("Folder: "),
              "Folder: Large   items 1975-1995 of 2000   page 95/96");
    EXPECT_EQ(run.screens[3].rows().size(), 21u);
    // "home" leaves the large folder and shows the root, whose two items fit on one page.
    const std::string top = run.screen("home").lineStartingWith("Folder: ");
    EXPECT_NE(top.find("items 1-2 of 2   page 1/1"), std::string::npos) << top;
}

class PageSizeTour : public ::testing::TestWithParam<int>
{
};

TEST_P(PageSizeTour, EveryPageIsOneRequestOfTheLayerAtMost)
{
    const int rows = GetParam();
    // The expected page size: 8 stays 8, 21 stays 21 and 34 is held down to 21.
    const int page = std::min(rows, 21);
    LargeLibrary library;
    qvtest::TempDir dir;
    const std::string trace = dir.file("line.trace");
    const ProgramRun run =
        runScript("enter\npagedown 3\npageup\nend\n",
                  {"--rows", std::to_string(rows), "--library", library.path(), "--record", trace});
    expectCleanRun(run, 6);
    EXPECT_EQ(run.screen("pagedown 3").rows().size(), static_cast<std::size_t>(page));
    // Three page turns skip three full pages, so the first row is item 25 with pages of 8 and item
    // 64 with pages of 21. The page-up then leads to item 17 or 43.
    EXPECT_EQ(run.screen("pagedown 3").rows()[0].position, 3 * page + 1);
    EXPECT_EQ(run.screen("pageup").rows()[0].position, 2 * page + 1);
    // Checks the last row, as the number of rows on the last page depends on the page size.
    EXPECT_EQ(run.screen("end").rows().back().position, 2000);
    const std::vector<std::string> calls = recordedCalls(trace);
    EXPECT_NE(
        std::find(calls.begin(), calls.end(), "QV_SetListInfo(" + std::to_string(page) + ", 1)"),
        calls.end())
        << "the layer's list is a page of at most 21 rows";
    // The check before this loop shows that the right call was made; this one shows that no call
    // with another size was made at any time in the run.
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("QV_SetListInfo(", 0) == 0 &&
                      call != "QV_SetListInfo(" + std::to_string(page) + ", 1)",
                  false)
            << call;
    const std::vector<int> counts = requestedCounts(trace);
    // Without a single request found, the loop below would pass with nothing checked.
    ASSERT_FALSE(counts.empty());
    for (int count : counts)
        EXPECT_LE(count, 21);
}

// A size below the cap, the cap itself and one above it.
INSTANTIATE_TEST_SUITE_P(Rows, PageSizeTour, ::testing::Values(8, 21, 34));

TEST(EmptyLibraryTour, IsSaidOnceAndTheCommandsOnItSayWhyTheyCannotAct)
{
    qvtest::TempDir library;
    // A second directory for the trace, so that recording does not put a file into the library,
    // which has to stay empty.
    qvtest::TempDir dir;
    const std::string trace = dir.file("line.trace");
    const ProgramRun run =
        runScript("down\nenter\nwait 12\n", {"--library", library.directory(), "--record", trace});
    // A command that cannot act makes the exit status 1, though the run goes on to the end of the
    // script.
    EXPECT_EQ(run.exitStatus, 1) << "down and enter could not act" << run.output;
    const Screen& start = run.screen("start-up");
    EXPECT_EQ(start.lineStartingWith("Status: "), "Status: The iPod's library is empty")
        << run.output;
    EXPECT_NE(start.lineStartingWith("Folder: ").find("The iPod's library is empty"),
              std::string::npos);
    for (const char* command : {"down", "enter"})
        EXPECT_EQ(run.screen(command).lineStartingWith("Failed: "),
                  "Failed: The iPod's library is empty")
            << command;
    // The root was opened once; nothing asked for it again while the head unit waited.
    const std::vector<std::string> calls = recordedCalls(trace);
    // The wait of 12 seconds in the script gives a repeated request time to show up in the trace,
    // where the call would then be counted more than once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "QV_OperateCommand(19, 1)"), 1);
    EXPECT_LE(std::count(calls.begin(), calls.end(), "QV_OperateCommand(22, 0)"), 1);
}

TEST(NoBoardTour, EachCommandWaitsOnceAndSaysWhyItCouldNotAct)
{
    // A terminal with nothing behind it: the head unit's port is the slave of a pseudo-terminal
    // that this test holds open and never answers on.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after both grantpt and unlockpt, so the head unit must not
    // be started before them.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // Copied into a string at once, since ptsname returns a pointer to storage that a later call
    // may overwrite.
    const std::string slave = ptsname(master);
    std::ifstream tourFile(std::string(QV_SOURCE_DIR) + "/head_unit/demo/tour.script");
    // The braces make this an object built from the two iterators; with parentheses the line could
    // be read as the declaration of a function.
    const std::string tour{std::istreambuf_iterator<char>(tourFile),
                           std::istreambuf_iterator<char>()};
    const ProgramRun run = runScript(tour, {"--port", slave});
    // Closed only after the run. With the master closed, the slave would report a hang-up, which
    // is a different case from a line that stays open and silent.
    close(master);
    EXPECT_EQ(run.exitStatus, 1) << run.output << run.errors;
    ASSERT_GE(run.screens.size(), 12u) << run.output;
    EXPECT_EQ(run.screen("start-up")
                  .lineStartingWith("Waited in vain: ")
                  .rfind("Waited in vain: No answer from the iPod for ", 0),
              0u)
        << run.output;
    // Every command after it says why, at once: no earlier wait is waited again.
    for (std::size_t i = 1; i + 1 < run.screens.size(); ++i)
    {
        const Screen& shown = run.screens[i];
        // Shutting down needs no answer to act, so these screens carry no reason.
        if (shown.label == "quit" || shown.label == "shut down")
            continue;
        const std::string failed = shown.lineStartingWith("Failed: ");
        const std::string inVain = shown.lineStartingWith("Waited in vain: ");
        // Either line will do: "Failed" for a command that could not be given at all, "Waited in
        // vain" for one whose effect did not come.
        EXPECT_TRUE(!failed.empty() || !inVain.empty()) << shown.label << ":\n" << run.output;
    }
    // Moving the cursor and entering both need a list, and none has arrived, so they fail with the
    // reason instead of waiting themselves.
    EXPECT_EQ(run.screen("down 2").lineStartingWith("Failed: "),
              "Failed: no answer from the iPod yet");
    EXPECT_EQ(run.screen("enter").lineStartingWith("Failed: "),
              "Failed: no answer from the iPod yet");
}

} // namespace
