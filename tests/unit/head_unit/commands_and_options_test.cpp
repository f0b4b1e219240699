// Script lines, the command table and the command line.

#include "head_unit_options.h"
#include "host_command.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using headunit::CommandId;
using headunit::HeadUnitOptions;
using headunit::HostCommand;
using headunit::HostSystem;
using Kind = HostCommand::LineKind;

// One script line and what parseLine must make of it. The id and count are compared only when kind
// is step; in the error and blank rows CommandId::show and 1 merely fill the fields.
struct LineCase
{
    const char* line;
    Kind kind;
    CommandId id;
    int count;
};

// Carries no state of its own; it only ties LineCase to the parameterized test, which runs once
// for each row of the table below.
class ScriptLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ScriptLineTest, IsReadAsWordAndCount)
{
    const LineCase& c = GetParam();
    headunit::ScriptStep step;
    std::string error;
    // Fatal on purpose: with the wrong kind, the step or error text looked at next would mean
    // nothing.
    ASSERT_EQ(HostCommand::parseLine(c.line, step, error), c.kind) << c.line << ": " << error;
    if (c.kind == Kind::error)
    {
        // Only the presence of a message is asked for here; the wording of one is pinned by the
        // ScriptText test.
        EXPECT_FALSE(error.empty());
        return;
    }
    if (c.kind == Kind::step)
    {
        EXPECT_EQ(step.id, c.id);
        EXPECT_EQ(step.count, c.count);
    }
}

// The rows mark the edges of the grammar. A missing count means 1; 1 to 99 are accepted, so "next
// 0" and "next 100" fail. Spaces, tabs and anything from # on are dropped. Words are
// case-sensitive ("Next" fails), and those that take no count refuse one, as in "enter 2" and
// "show 2".
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLineTest,
    ::testing::Values(LineCase{"next 3", Kind::step, CommandId::next, 3},
                      LineCase{"  down\t", Kind::step, CommandId::cursorDown, 1},
                      LineCase{"play   # toggles", Kind::step, CommandId::playPause, 1},
                      LineCase{"pagedown 99", Kind::step, CommandId::pageDown, 99},
                      LineCase{"enter", Kind::step, CommandId::open, 1},
                      LineCase{"back", Kind::step, CommandId::parent, 1},
                      LineCase{"goto", Kind::step, CommandId::showPlaying, 1},
                      LineCase{"quit", Kind::step, CommandId::quit, 1},
                      LineCase{"home", Kind::step, CommandId::home, 1},
                      LineCase{"wait 35", Kind::step, CommandId::wait, 35},
                      LineCase{"show 2", Kind::error, CommandId::show, 1},
                      LineCase{"", Kind::blank, CommandId::show, 1},
                      LineCase{"   # a comment", Kind::blank, CommandId::show, 1},
                      LineCase{"enter 2", Kind::error, CommandId::show, 1},
                      LineCase{"next 0", Kind::error, CommandId::show, 1},
                      LineCase{"next 100", Kind::error, CommandId::show, 1},
                      LineCase{"next -1", Kind::error, CommandId::show, 1},
                      LineCase{"next three", Kind::error, CommandId::show, 1},
                      LineCase{"next 3 4", Kind::error, CommandId::show, 1},
                      LineCase{"jump", Kind::error, CommandId::show, 1},
                      LineCase{"Next", Kind::error, CommandId::show, 1}));

// Words, keys and ids are collected in sets, where an insert that reports false exposes a
// duplicate. A command may lack a word or a key, but not both, or nobody could give it.
TEST(CommandTable, EveryCommandHasOneRowAndAWordOrAKey)
{
    std::set<std::string> words;
    std::set<std::string> keys;
    std::set<int> ids;
    for (std::size_t i = 0; i < HostCommand::size(); ++i)
    {
        const headunit::CommandInfo& row = HostCommand::row(i);
        const std::string word = row.word;
        const std::string key = row.key;
        EXPECT_FALSE(word.empty() && key.empty()) << row.help;
        if (!word.empty())
        {
            EXPECT_TRUE(words.insert(word).second) << word;
            // Compares addresses, not contents: the lookups by word and by id must both lead back
            // to this very row of the table. A second row with the same word or id would be caught
            // here too.
            EXPECT_EQ(HostCommand::findWord(word), &row);
        }
        if (!key.empty())
        {
            EXPECT_TRUE(keys.insert(key).second) << key;
        }
        EXPECT_TRUE(ids.insert(static_cast<int>(row.id)).second) << row.help;
        EXPECT_EQ(&HostCommand::info(row.id), &row);
    }
    // Takes wait as the last CommandId, with values counted from 0. As the ids are distinct, their
    // number matches only if none is left out. A command added after wait needs this line changed.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(CommandId::wait) + 1);
    // Rows with an empty word do exist, so a plain comparison of words would find one of them; an
    // empty word must find nothing.
    EXPECT_EQ(HostCommand::findWord(""), nullptr) << "the terminal's own keys have no word";
}

// Pins exact texts: the first and last help lines, with the padding that lines up their
// descriptions, and the whole list of words, where N marks those that take a count. A new or
// renamed command has to be changed here as well.
TEST(CommandTable, TheHelpAndTheWordsComeFromTheTable)
{
    const std::vector<std::string> help = HostCommand::keyHelp();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.front(),
              "Up, k                 move the cursor up (across the page's top edge)");
    EXPECT_EQ(help.back(),
              "q, Ctrl-C             leave the source, deactivate, disconnect and quit");
    EXPECT_EQ(HostCommand::scriptWords(),
              "up N, down N, enter, back, pageup N, pagedown N, end, next N, prev N, play, goto, "
              "home, quit, show, wait N");
}

TEST(ScriptText, IsReadWholeWithTheFirstBadLinesNumber)
{
    std::vector<headunit::ScriptStep> steps;
    std::string error;
    // Five lines give three steps, as the comment and the empty line yield none. The text also
    // mixes line ends: "enter" is closed by \r\n, and the last line has no newline at all.
    ASSERT_TRUE(HostCommand::parseScript("# tour\ndown 2\n\nenter\r\nwait 3", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].id, CommandId::cursorDown);
    EXPECT_EQ(steps[0].count, 2);
    // The step's text is the bare word, so the carriage return before the newline must have been
    // taken off.
    EXPECT_EQ(steps[1].text, "enter");
    EXPECT_EQ(steps[2].id, CommandId::wait);

    EXPECT_FALSE(HostCommand::parseScript("down\nup\njump 3\nfly\n", steps, error));
    EXPECT_EQ(error, "line 3: unknown command \"jump\"");
    // The explicit length of 7 keeps the zero byte and the x behind it. Built from the literal
    // alone, the string would end at "enter", which is a valid script.
    EXPECT_FALSE(HostCommand::parseScript(std::string("enter\0x", 7), steps, error));
}

// Without arguments, no script and no port are set and the simulator is asked for nothing but a
// pseudo-terminal.
TEST(HeadUnitOptionsTest, DefaultsStartTheSimulatorWithTheTerminalFace)
{
    HeadUnitOptions options;
    std::string error;
    ASSERT_TRUE(HeadUnitOptions::parse({}, options, error)) << error;
    EXPECT_TRUE(options.script.empty());
    EXPECT_TRUE(options.port.empty());
    EXPECT_EQ(options.rows, 8);
    EXPECT_EQ(options.simulatorArguments(), std::vector<std::string>{"--pty"});
}

// The simulator's arguments are put together anew and not copied in the order typed: --trace is
// given last here but comes out before --drop. --script and --rows belong to the head unit and do
// not appear among them.
TEST(HeadUnitOptionsTest, SimulatorOptionsArePassedOn)
{
    HeadUnitOptions options;
    std::string error;
    ASSERT_TRUE(HeadUnitOptions::parse({"--script", "-", "--rows", "6", "--library", "/music",
                                        "--drop", "5", "--seed", "7", "--trace", "t.txt"},
                                       options, error))
        << error;
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.rows, 6);
    const std::vector<std::string> expected = {"--pty",  "--library", "/music", "--trace", "t.txt",
                                               "--drop", "5",         "--seed", "7"};
    EXPECT_EQ(options.simulatorArguments(), expected);
}

TEST(HeadUnitOptionsTest, APortNeedsNoSimulator)
{
    HeadUnitOptions options;
    std::string error;
    ASSERT_TRUE(HeadUnitOptions::parse({"--port", "/dev/ttyUSB0"}, options, error)) << error;
    EXPECT_EQ(options.port, "/dev/ttyUSB0");
}

// Values are checked but passed on as typed: "20%" keeps its percent sign and "5" gains none. The
// seed 4294967295 is the largest that fits 32 unsigned bits; the table of bad options holds the
// next number, which is refused.
TEST(HeadUnitOptionsTest, PercentsAndSeedsAreReadAsTheSimulatorReadsThem)
{
    HeadUnitOptions options;
    std::string error;
    ASSERT_TRUE(HeadUnitOptions::parse({"--drop", "20%", "--corrupt", "5", "--seed", "4294967295"},
                                       options, error))
        << error;
    const std::vector<std::string> expected = {"--pty", "--drop", "20%",       "--corrupt",
                                               "5",     "--seed", "4294967295"};
    EXPECT_EQ(options.simulatorArguments(), expected);
    // rows holds a usable default even when the option is absent, so only rowsGiven tells a chosen
    // number from the default.
    EXPECT_FALSE(options.rowsGiven);
    ASSERT_TRUE(HeadUnitOptions::parse({"--rows", "5"}, options, error));
    EXPECT_TRUE(options.rowsGiven);
}

// A command line that must be refused, with the complete message expected, compared word for word.
struct BadOptionsCase
{
    std::vector<std::string> args;
    std::string message;
};

class BadOptionsTest : public ::testing::TestWithParam<BadOptionsCase>
{
};

TEST_P(BadOptionsTest, AreRefusedWithOneClearLine)
{
    HeadUnitOptions options;
    std::string error;
    EXPECT_FALSE(HeadUnitOptions::parse(GetParam().args, options, error));
    EXPECT_EQ(error, GetParam().message);
}

// The part that the messages about percents share. It is a plain pointer, so the rows below begin
// with a std::string: two character pointers cannot be joined with +.
const char* const percent = "a whole percent from 0 to 100 (such as 20 or 20%)";

// Where two complaints are possible, the rows settle which one wins: "--bogus" at the end of the
// line is an unknown option, not one that lacks a value. In the --port rows each option is valid
// by itself, and only the combination is refused.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionsTest,
    ::testing::Values(
        BadOptionsCase{{"--bogus"}, "unknown option --bogus"},
        BadOptionsCase{{"--bogus", "1"}, "unknown option --bogus"},
        BadOptionsCase{{"stray"}, "unexpected argument stray"},
        BadOptionsCase{{"--rows"}, "--rows needs a value"},
        BadOptionsCase{{"--rows", "0"}, "--rows needs a whole number from 1 to 100, not \"0\""},
        BadOptionsCase{{"--rows", "x"}, "--rows needs a whole number from 1 to 100, not \"x\""},
        BadOptionsCase{{"--timeout", "0"},
                       "--timeout needs a whole number of seconds from 1 to 3600, not \"0\""},
        BadOptionsCase{{"--drop", "200"}, std::string("--drop needs ") + percent + ", not \"200\""},
        BadOptionsCase{{"--drop", "0.2"}, std::string("--drop needs ") + percent + ", not \"0.2\""},
        BadOptionsCase{{"--drop", "-3"}, std::string("--drop needs ") + percent + ", not \"-3\""},
        BadOptionsCase{{"--seed", "4294967296"},
                       "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        BadOptionsCase{{"--delay", "1s"},
                       "--delay needs a whole number of milliseconds from 0 to 600000, not \"1s\""},
        BadOptionsCase{{"--port", "/dev/ttyS0", "--drop", "5"},
                       "--library, --trace, --board-sim and the fault options are for the "
                       "simulator; they do not go with --port"},
        BadOptionsCase{{"--port", "/dev/ttyS0", "--library", "/m"},
                       "--library, --trace, --board-sim and the fault options are for the "
                       "simulator; they do not go with --port"}));

// The host system is an argument of parse, not a property of the build, so the Windows rules can
// be tested on any system.
TEST(HeadUnitOptionsTest, TheWindowsHeadUnitTakesTheScriptedFacesOptions)
{
    HeadUnitOptions options;
    std::string error;
    ASSERT_TRUE(HeadUnitOptions::parse({"--script", "tour.txt", "--rows", "6", "--timeout", "30"},
                                       options, error, HostSystem::windowsHost))
        << error;
    EXPECT_EQ(options.script, "tour.txt");
    EXPECT_EQ(options.rows, 6);
    EXPECT_EQ(options.timeoutSeconds, 30);
}

// The parameter is an option followed by its value; the first element is also the name that the
// message must begin with.
class WindowsBoardOptionTest : public ::testing::TestWithParam<std::vector<std::string>>
{
};

TEST_P(WindowsBoardOptionTest, IsRefusedWithOneLineNamingIt)
{
    HeadUnitOptions options;
    std::string error;
    // A valid script option comes first, so the refusal has to name the option that is at fault
    // and not simply the first one given.
    std::vector<std::string> args{"--script", "-"};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    EXPECT_FALSE(HeadUnitOptions::parse(args, options, error, HostSystem::windowsHost));
    EXPECT_EQ(error, GetParam()[0] +
                         " is not for the Windows head unit: it starts no simulator, and the "
                         "board is on COM5:, where the layer opens it");
    // The same options are the Linux head unit's.
    EXPECT_TRUE(HeadUnitOptions::parse(args, options, error, HostSystem::linuxHost)) << error;
}

// Every value here must be a valid one, because the test also expects the Linux head unit to
// accept the same arguments. An option that only Linux takes belongs in this list.
INSTANTIATE_TEST_SUITE_P(Options, WindowsBoardOptionTest,
                         ::testing::Values(std::vector<std::string>{"--port", "/dev/ttyUSB0"},
                                           std::vector<std::string>{"--board-sim", "/bin/sim"},
                                           std::vector<std::string>{"--library", "/music"},
                                           std::vector<std::string>{"--trace", "-"},
                                           std::vector<std::string>{"--seed", "4"},
                                           std::vector<std::string>{"--drop", "20"},
                                           std::vector<std::string>{"--corrupt", "5"},
                                           std::vector<std::string>{"--delay", "10"},
                                           std::vector<std::string>{"--reset-after", "3"}));

/** Every line of a usage fits a terminal of 90 columns. */
void expectLinesFitATerminal(const std::string& usage)
{
    std::size_t start = 0;
    while (start < usage.size())
    {
        const std::size_t end = usage.find('\n', start);
        // The newline itself is not counted, so a line of exactly 90 characters passes and one of
        // 91 fails, with its text shown.
        EXPECT_LE(end - start, 90u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

// Looks both ways: what the Windows head unit offers must be named, and what it refuses, such as
// --port and --drop, must not be mentioned at all, nor the keys of the terminal face.
TEST(HeadUnitUsage, TheWindowsUsageHasTheScriptedFaceAndTheBoardOnCom5)
{
    const std::string usage = HeadUnitOptions::usage(HostSystem::windowsHost);
    for (const char* text :
         {"--script", "--rows", "--timeout", "--record", "COM5:", "wait N", "Exit status"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    for (const char* text :
         {"--port", "--library", "--board-sim", "--drop", "Keys of the terminal"})
        EXPECT_EQ(usage.find(text), std::string::npos) << text;
    expectLinesFitATerminal(usage);
}

TEST(HeadUnitUsage, NamesEveryOptionKeyAndWord)
{
    // Called without a host system, usage() gives the text with the terminal's keys and the
    // simulator's options, several of which the Windows text must leave out.
    const std::string usage = HeadUnitOptions::usage();
    for (const char* text :
         {"--script", "--rows", "--timeout", "--port", "--board-sim", "--library", "--trace",
          "--reset-after", "Ctrl-C", "Home", "wait N", "board-sim --help", "Exit status"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    expectLinesFitATerminal(usage);
}

} // namespace
