// The simulator's control line: its faults switched while it runs, a tree reset on demand, and
// the player's state as the soak of the head unit compares it with the screen.

#include "board_control.h"
#include "board_test_util.h"

#include <gtest/gtest.h>

namespace
{

using boardsim::BoardControl;
using boardtest::activatedBoard;
using boardtest::hostFrame;
using boardtest::keys;
using boardtest::takeAnswers;

std::vector<uint8_t> playFile(uint16_t file)
{
    // The file number goes low byte first: file 5 is sent as 04 01 05 00.
    return hostFrame(0x01,
                     {0x04, 0x01, static_cast<uint8_t>(file), static_cast<uint8_t>(file >> 8)});
}

/** The folder records request for folders 2 to 4, all of which exist. */
std::vector<uint8_t> threeFolders()
{
    return hostFrame(0x01, {0x31, 0x01, 0x02, 0x00, 0x03});
}

struct AnswerCase
{
    const char* command;
    const char* answer;
};

class ControlAnswerTest : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(ControlAnswerTest, EachCommandIsAnsweredInOneLine)
{
    // Each case gets its own board, so no fault setting carries over from one row to the next.
    boardsim::BoardModel model = activatedBoard();
    BoardControl control(model);
    EXPECT_EQ(control.handle(GetParam().command), GetParam().answer) << GetParam().command;
}

// A refused setting is quoted back with the forms that are allowed. "reset now" counts as one
// unknown command, not as a reset with an argument.
INSTANTIATE_TEST_SUITE_P(
    Commands, ControlAnswerTest,
    ::testing::Values(
        AnswerCase{"faults drop=20", "ok faults drop=20 corrupt=0 delay=0"},
        AnswerCase{"faults corrupt=25 delay=150", "ok faults drop=0 corrupt=25 delay=150"},
        AnswerCase{"faults", "ok faults drop=0 corrupt=0 delay=0"},
        AnswerCase{"faults drop=101",
                   "error faults takes drop=PERCENT, corrupt=PERCENT and delay=MS, not "
                   "\"drop=101\""},
        AnswerCase{"faults loss=5",
                   "error faults takes drop=PERCENT, corrupt=PERCENT and delay=MS, not "
                   "\"loss=5\""},
        AnswerCase{"reset", "ok reset"},
        AnswerCase{"reset now", "error unknown command \"reset now\" (faults, reset, state)"},
        AnswerCase{"", "error unknown command \"\" (faults, reset, state)"}));

TEST(BoardControl, SwitchedFaultsActOnTheNextFramesAndCanBeSwitchedOff)
{
    boardsim::BoardModel model = activatedBoard();
    BoardControl control(model);
    control.handle("faults drop=100");
    model.receive(threeFolders());
    model.advanceBy(10);
    EXPECT_TRUE(takeAnswers(model).empty()) << "every frame dropped";
    // Frames dropped at 100 percent are lost, not queued: after the switch to 0 the count is 3,
    // for the second request alone.
    control.handle("faults drop=0");
    model.receive(threeFolders());
    model.advanceBy(10);
    EXPECT_EQ(takeAnswers(model).size(), 3u);

    // The delay of 500 ms is bracketed: nothing may be out after 400 ms, and all three records
    // must be after 600.
    control.handle("faults delay=500");
    model.receive(threeFolders());
    model.advanceBy(400);
    EXPECT_TRUE(takeAnswers(model).empty()) << "held back";
    model.advanceBy(200);
    EXPECT_EQ(takeAnswers(model).size(), 3u);
}

TEST(BoardControl, AResetGoesOutAtOnce)
{
    boardsim::BoardModel model = activatedBoard();
    BoardControl control(model);
    control.handle("reset");
    // The clock is not advanced, so the reset must be waiting already. Comparing the whole list
    // also rules out any other answer.
    EXPECT_EQ(keys(takeAnswers(model)), std::vector<std::string>{"82/43/01"});
}

TEST(BoardControl, TheStateIsWhatThePlayerPlaysWithItsTexts)
{
    boardsim::BoardModel model = activatedBoard();
    BoardControl control(model);
    // File 5, x, lies in AA inside A: artist A, album AA.
    model.receive(playFile(5));
    // 2500 ms show as 2 whole seconds; file 5 has to last longer than that, or the next track
    // would be playing.
    model.advanceBy(2500);
    EXPECT_EQ(control.handle("state"), "state\tfile=5\tplay=1\tseconds=2\tlength=" +
                                           std::to_string(model.tree().file(5)->durationSeconds) +
                                           "\ttrack=1/1\ttitle=x\tartist=A\talbum=AA");
    // Tabs part the state's fields and the answer is one line, so both characters are escaped in
    // texts; the backslash is doubled to stay distinct from those escapes.
    EXPECT_EQ(BoardControl::escaped(u"a\tb\\c\nd"), "a\\tb\\\\c\\nd");
}

} // namespace
