// The scripted head unit against the board simulator with its sample library: the program as a
// user runs it, checked screen by screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/** One printed screen: its label and its lines. */
struct Screen
{
    std::string label;
    std::vector<std::string> lines;

    /** The line that starts with prefix, or empty. */
    std::string lineStartingWith(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match just at the start of the line, which makes
        // rfind a prefix test. The first matching line wins.
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return std::string();
    }

    /** The list rows: the lines between the folder heading and "Now playing:", without the
        cursor and position columns. */
    std::vector<std::string> rows() const
    {
        // Collects in one pass: the folder heading switches collecting on and "Now playing: " ends
        // it. Cutting 7 bytes removes the cursor, the four-wide position and two spaces. These are
        // all ASCII, so a UTF-8 name is not cut in the middle. Lines of 7 bytes or fewer carry no
        // name and are skipped.
        std::vector<std::string> out;
        bool inList = false;
        for (const std::string& line : lines)
        {
            if (line.rfind("Folder: ", 0) == 0)
                inList = true;
            else if (line.rfind("Now playing: ", 0) == 0)
                break;
            else if (inList && line.size() > 7)
                out.push_back(line.substr(7));
        }
        return out;
    }

    /** The row under the cursor, without the cursor and position columns. */
    std::string cursorRow() const
    {
        // The space after the cursor sign is part of the position column, which holds for
        // positions of up to three digits. The tour's lists stay far below that.
        for (const std::string& line : lines)
            if (line.rfind("> ", 0) == 0 && line.size() > 7)
                return line.substr(7);
        return std::string();
    }
};

// Eleven commands that give twelve screens, counting the start-up screen. The tests address
// screens by index, so adding or removing a command here shifts the indexes and labels they use.
const char* const kTour = R"(# start-up shows the root's first page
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

// The tests share one run of the program: its output is captured once, split into screens, and
// then just read.
class TourTest : public ::testing::Test
{
protected:
    /** Runs the tour once per test program. */
    static void SetUpTestSuite()
    {
        // The value -1 means that the program has not run yet. The static members outlive a test
        // suite, so a repeated run within one process would otherwise append a second set of
        // screens.
        if (exitStatus != -1)
            return;
        // A writable array is needed, because mkstemp replaces the six X characters in place with
        // the name it chose.
        char scriptPath[] = "/tmp/head_unit_tour_XXXXXX";
        const int fd = mkstemp(scriptPath);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, kTour, std::char_traits<char>::length(kTour)),
                  static_cast<ssize_t>(std::char_traits<char>::length(kTour)));
        close(fd);

        const std::string command =
            std::string(HEAD_UNIT_PROGRAM) + " --script " + scriptPath + " --timeout 30";
        // popen captures standard output alone, so what the program writes to standard error is
        // not part of the screens.
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        std::string output;
        // Reads until the program closes its output. A read of 0 bytes ends the loop, and a short
        // read is appended with just the bytes it got.
        for (size_t got; (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            output.append(buffer, got);
        // pclose waits for the program and returns its wait status, which is 0 just when it exited
        // normally with code 0. The script is removed after that, as the program may read it until
        // then.
        exitStatus = pclose(pipe);
        unlink(scriptPath);

        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            // A heading is the label between "==== " and " ====", 5 + 5 = 10 characters of frame.
            // For "==== quit ====", 14 long, 4 characters from offset 5 give "quit". Text before
            // the first heading belongs to no screen but stays in printedOutput.
            if (line.rfind("==== ", 0) == 0 && line.size() > 10)
                screens.push_back(Screen{line.substr(5, line.size() - 10), {}});
            else if (!screens.empty())
                screens.back().lines.push_back(line);
        }
        printedOutput = output;
    }

    // An index past the end gives an empty screen, so a run that stopped early shows up as failed
    // comparisons and not as a read outside the vector.
    static const Screen& screen(std::size_t index)
    {
        static const Screen none;
        return index < screens.size() ? screens[index] : none;
    }

    static int exitStatus;
    static std::vector<Screen> screens;
    static std::string printedOutput;
};

int TourTest::exitStatus = -1;
std::vector<Screen> TourTest::screens;
std::string TourTest::printedOutput;

TEST_F(TourTest, EveryCommandHadItsEffectAndTheProgramEndsCleanly)
{
    EXPECT_EQ(exitStatus, 0) << printedOutput;
    const std::vector<std::string> labels = {"start-up", "pagedown", "pageup", "down 2",
                                             "enter",    "down",     "enter",  "pagedown",
                                             "enter",    "next 3",   "goto",   "quit"};
    // The count must match before the loop indexes both lists side by side.
    ASSERT_EQ(screens.size(), labels.size()) << printedOutput;
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        // Labels are compared just over the length of the expected text, so a label may carry more
        // after it.
        EXPECT_EQ(screens[i].label.substr(0, labels[i].size()), labels[i]);
        // An empty result means that the screen has no such line, so the command did not report a
        // wait that ended without its notification.
        EXPECT_EQ(screens[i].lineStartingWith("Waited in vain"), "") << screens[i].label;
    }
    EXPECT_EQ(screen(11).lineStartingWith("Status: "),
              "Status: shut down: source left, device deactivated and disconnected");
}

/** A screen of the tour and the list it must show. */
struct ListCase
{
    // Index 0 is the start-up screen and index n the screen after the nth command of the tour.
    std::size_t screen;
    const char* heading;
    std::vector<std::string> rows;
};

// Screens 3 and 5 are left out because those commands just move the cursor, which has its own
// test, and 11 is the shut-down. Between screens 8 and 9 the playing mark moves from track 9 to
// track 12, which is three skips on.
const ListCase kListCases[] = {
    // The sample library's root, first page.
    {0,
     "Folder: Zoë's iPod   items 1-8 of 25",
     {"Zoë Ångström/", "Les Garçons Déçus/", "Mötley Façade/", "Björn & the Fjörds/", "東京エコー/",
      "林中鸟乐队/", "서울 나이트/", "Ærøskøbing Brass/"}},
    // The page after a page turn, and back.
    {1,
     "Folder: Zoë's iPod   items 9-16 of 25",
     {"Señor Niño/", "Çağrı Öztürk/", "Ελληνική Λύρα/", "Белые Ночи/", "𝄞 Clef Ensemble/",
      "🎸 Six Strings/", "𠀋𠂉 Dynasty/", "The Quiet Ones/"}},
    {2,
     "Folder: Zoë's iPod   items 1-8 of 25",
     {"Zoë Ångström/", "Les Garçons Déçus/", "Mötley Façade/", "Björn & the Fjörds/", "東京エコー/",
      "林中鸟乐队/", "서울 나이트/", "Ærøskøbing Brass/"}},
    // A folder's rows after entering it; the layer highlights its first item.
    {4,
     "Folder: Mötley Façade   items 1-4 of 4",
     {"Café Sessions/  [highlighted]", "Live à Montréal/", "Σκιές/", "첫 번째 앨범/"}},
    {6,
     "Folder: Live à Montréal   items 1-8 of 12",
     {"01 Año nuevo  [highlighted]", "02 Żółw", "03 Ölfeld", "04 月光", "05 Outro", "06 Intro",
      "07 Déjà vu", "08 Über alles"}},
    {7,
     "Folder: Live à Montréal   items 9-12 of 12",
     {"09 Mañana", "10 さくら", "11 春の雨", "12 Naïve"}},
    // The playing mark after playing, after three quick skips, and when asked for.
    {8,
     "Folder: Live à Montréal   items 9-12 of 12",
     {"09 Mañana  [playing]", "10 さくら", "11 春の雨", "12 Naïve"}},
    {9,
     "Folder: Live à Montréal   items 9-12 of 12",
     {"09 Mañana", "10 さくら", "11 春の雨", "12 Naïve  [playing]"}},
    {10,
     "Folder: Live à Montréal   items 9-12 of 12",
     {"09 Mañana", "10 さくら", "11 春の雨", "12 Naïve  [playing]"}},
};

TEST_F(TourTest, EachScreenShowsItsFoldersRows)
{
    for (const ListCase& c : kListCases)
    {
        const Screen& shown = screen(c.screen);
        // Names the screen in each failure message, since the same two checks run for every case.
        SCOPED_TRACE("screen " + std::to_string(c.screen) + " (" + shown.label + ")");
        EXPECT_EQ(shown.lineStartingWith("Folder: "), c.heading);
        EXPECT_EQ(shown.rows(), c.rows);
    }
    // The program's whole output is printed once at the end, not with each failed comparison.
    if (HasFailure())
        std::cout << printedOutput;
}

// Two steps down from the first row reach the third. In the opened folder, one step from the
// highlighted first item reaches the second. A page turn puts the cursor on the new page's first
// row, and goto moves it to the playing track.
TEST_F(TourTest, TheCursorFollowsTheCommands)
{
    EXPECT_EQ(screen(3).cursorRow(), "Mötley Façade/");
    EXPECT_EQ(screen(5).cursorRow(), "Live à Montréal/");
    EXPECT_EQ(screen(7).cursorRow(), "09 Mañana");
    EXPECT_EQ(screen(10).cursorRow(), "12 Naïve  [playing]");
}

TEST_F(TourTest, NowPlayingShowsTheTitleArtistAndAlbumAfterPlaying)
{
    const Screen& played = screen(8);
    EXPECT_EQ(played.lineStartingWith("  Title:"), "  Title:  09 Mañana") << printedOutput;
    EXPECT_EQ(played.lineStartingWith("  Artist:"), "  Artist: Mötley Façade");
    EXPECT_EQ(played.lineStartingWith("  Album:"), "  Album:  Live à Montréal");
    EXPECT_EQ(played.lineStartingWith("Now playing: playing").empty(), false)
        << played.lineStartingWith("Now playing:");
    // Just this part of the line is compared, because the play time before it depends on how fast
    // the run went.
    EXPECT_NE(played.lineStartingWith("Now playing:").find("audio   track 9 of 12"),
              std::string::npos)
        << played.lineStartingWith("Now playing:");

    // Skipping three times from track 9 must arrive at 12, with the list, the title and the info
    // bar all agreeing.
    const Screen& skipped = screen(9);
    EXPECT_EQ(skipped.lineStartingWith("  Title:"), "  Title:  12 Naïve");
    EXPECT_NE(skipped.lineStartingWith("Now playing:").find("track 12 of 12"), std::string::npos);
    EXPECT_NE(skipped.lineStartingWith("Info bar:").find("audio"), std::string::npos)
        << "the info bar has the media type";
    // The info bar's texts have no label, so the line is found by its beginning, the title. It
    // ends after the album, as no video title follows for an audio track.
    EXPECT_EQ(skipped.lineStartingWith("  12 Naïve |"),
              "  12 Naïve | Mötley Façade | Live à Montréal");
}

TEST_F(TourTest, TheLogNamesTheNotifications)
{
    // This is the log line of the screen printed after a track starts playing. The item's value is
    // left open by ending the expected text at the equals sign.
    const std::string log = screen(8).lineStartingWith("Log: ");
    for (const char* name : {"PlayingItem(94)=", "PageShown(26)", "PlayStatus(33)", "TitleText(9)"})
        EXPECT_NE(log.find(name), std::string::npos) << name << " in " << log;
}

} // namespace
