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
using Kind = HostCommand::LineKind;

// One script line and what parsing it must give. id and count are compared only for Kind::Step; in
// the other rows they are fillers.
struct LineCase
{
    const char* line;
    Kind kind;
    CommandId id;
    int count;
};

class ScriptLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ScriptLineTest, IsReadAsWordAndCount)
{
    const LineCase& c = GetParam();
    headunit::ScriptStep step;
    std::string error;
    ASSERT_EQ(HostCommand::parseLine(c.line, step, error), c.kind) << c.line << ": " << error;
    // An error must come with a message. The step is not looked at in that case, nor for a blank
    // line.
    if (c.kind == Kind::Error)
    {
        EXPECT_FALSE(error.empty());
        return;
    }
    if (c.kind == Kind::Step)
    {
        EXPECT_EQ(step.id, c.id);
        EXPECT_EQ(step.count, c.count);
    }
}

// The rows mark the limits of the syntax. A count of 99 is taken, while 0, 100 and -1 are refused,
// and a line without a count gives 1. "enter 2" is refused although "next 3" is fine, so not every
// word takes a count. Spaces, tabs and a trailing comment are ignored, and "Next" shows that case
// matters.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLineTest,
    ::testing::Values(LineCase{"next 3", Kind::Step, CommandId::Next, 3},
                      LineCase{"  down\t", Kind::Step, CommandId::CursorDown, 1},
                      LineCase{"play   # toggles", Kind::Step, CommandId::PlayPause, 1},
                      LineCase{"pagedown 99", Kind::Step, CommandId::PageDown, 99},
                      LineCase{"enter", Kind::Step, CommandId::Open, 1},
                      LineCase{"back", Kind::Step, CommandId::Parent, 1},
                      LineCase{"goto", Kind::Step, CommandId::ShowPlaying, 1},
                      LineCase{"quit", Kind::Step, CommandId::Quit, 1},
                      LineCase{"", Kind::Blank, CommandId::Show, 1},
                      LineCase{"   # a comment", Kind::Blank, CommandId::Show, 1},
                      LineCase{"enter 2", Kind::Error, CommandId::Show, 1},
                      LineCase{"next 0", Kind::Error, CommandId::Show, 1},
                      LineCase{"next 100", Kind::Error, CommandId::Show, 1},
                      LineCase{"next -1", Kind::Error, CommandId::Show, 1},
                      LineCase{"next three", Kind::Error, CommandId::Show, 1},
                      LineCase{"next 3 4", Kind::Error, CommandId::Show, 1},
                      LineCase{"jump", Kind::Error, CommandId::Show, 1},
                      LineCase{"Next", Kind::Error, CommandId::Show, 1}));

TEST(CommandTable, EveryCommandHasOneRowAndOneWord)
{
    std::set<std::string> words;
    std::set<int> ids;
    for (std::size_t i = 0; i < HostCommand::size(); ++i)
    {
        const headunit::CommandInfo& row = HostCommand::row(i);
        // insert().second is false for a value already in the set, so a word or an id used by two
        // rows fails at the second one.
        EXPECT_TRUE(words.insert(row.word).second) << row.word;
        EXPECT_TRUE(ids.insert(static_cast<int>(row.id)).second) << row.word;
        // The addresses are compared, so both lookups must lead to this very row and not to an
        // equal copy or an earlier match.
        EXPECT_EQ(HostCommand::findWord(row.word), &row);
        EXPECT_EQ(&HostCommand::info(row.id), &row);
    }
    // Treats Show as the last id, with the ids counted from 0 without gaps. A command placed after
    // Show in the enumeration would need this line changed.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(CommandId::Show) + 1);
}

// An empty command line is valid: it leaves script and port empty, sets 8 rows and gives the
// simulator nothing but --pty.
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
    // The order is that of simulatorArguments and not of the command line: --trace was given last
    // but comes before --drop. --script and --rows are missing because they are not handed to the
    // simulator.
    const std::vector<std::string> expected = {"--pty",  "--library", "/music", "--trace", "t.txt",
                                               "--drop", "5",         "--seed", "7"};
    EXPECT_EQ(options.simulatorArguments(), expected);
}

// A port alone makes a complete command line.
TEST(HeadUnitOptionsTest, APortNeedsNoSimulator)
{
    HeadUnitOptions options;
    std::string error;
    ASSERT_TRUE(HeadUnitOptions::parse({"--port", "/dev/ttyUSB0"}, options, error)) << error;
    EXPECT_EQ(options.port, "/dev/ttyUSB0");
}

class BadOptionsTest : public ::testing::TestWithParam<std::vector<std::string>>
{
};

// Each list must be refused as a whole, with a text that says why.
TEST_P(BadOptionsTest, AreRefusedWithAMessage)
{
    HeadUnitOptions options;
    std::string error;
    EXPECT_FALSE(HeadUnitOptions::parse(GetParam(), options, error));
    EXPECT_FALSE(error.empty());
}

// The rows cover a missing value, numbers that are out of range or not numbers, an unknown option
// and a stray word. The last two join --port with --drop or --library, options that are accepted
// without a port in the test above, so it is the combination that is refused.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionsTest,
    ::testing::Values(std::vector<std::string>{"--rows"}, std::vector<std::string>{"--rows", "0"},
                      std::vector<std::string>{"--rows", "x"},
                      std::vector<std::string>{"--timeout", "0"},
                      std::vector<std::string>{"--drop", "-3"},
                      std::vector<std::string>{"--colour", "1"}, std::vector<std::string>{"stray"},
                      std::vector<std::string>{"--port", "/dev/ttyS0", "--drop", "5"},
                      std::vector<std::string>{"--port", "/dev/ttyS0", "--library", "/m"}));

} // namespace
