// The board-sim program over a real pseudo-terminal.

#include "board_test_util.h"
#include "qvtest/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;
/** Generous bound for anything the program has to do. */
constexpr auto patience = std::chrono::seconds(20);

// Never below 0, because poll() takes a negative timeout as waiting without end. A deadline that
// has passed makes poll() return at once.
int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

/** Opens the head unit's side of the line, raw. */
int openLine(const std::string& path)
{
    // O_NOCTTY keeps the line from becoming the controlling terminal of the test.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    // Without raw mode the terminal would echo, hold input back until a line end and translate
    // some bytes, which would spoil binary frames.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

/** Reads until one whole checked frame has arrived; empty when none comes in time. */
std::vector<uint8_t> readFrame(int fd, Clock::time_point deadline)
{
    // The decoder lives across the reads, so a frame may arrive in several pieces.
    qvwire::FrameDecoder decoder;
    std::vector<uint8_t> first;
    const qvwire::FrameDecoder::FrameSink keepFirst = [&first](const uint8_t* frame, size_t size)
    {
        // One feed may complete several frames; the later ones are ignored. The bytes are copied
        // to outlast the call.
        if (first.empty())
            first.assign(frame, frame + size);
    };
    while (true)
    {
        // Every round waits only for what is left of the one deadline, so bytes that trickle in
        // cannot prolong it. A timeout and a poll error both end with an empty result.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0)
            return {};
        uint8_t buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        decoder.feed(buffer, static_cast<std::size_t>(n), keepFirst);
        if (!first.empty())
            return first;
    }
}

} // namespace

TEST(BoardProgram, AnswersAFramedPacketOverAPseudoTerminal)
{
    const auto deadline = Clock::now() + patience;
    qvtest::Background board(BOARD_SIM_PROGRAM, {"--pty", "--exit-on-close"});
    const std::string line = board.lineStartingWith("PTY", patience);
    // rfind() from position 0 tests for a prefix. The slash makes sure that a path follows.
    ASSERT_EQ(0u, line.rfind("PTY /", 0)) << "first line: " << board.output();

    // Skips the four characters of "PTY ": "PTY /dev/pts/3" gives "/dev/pts/3".
    const int fd = openLine(line.substr(4));
    ASSERT_GE(fd, 0) << "cannot open " << line.substr(4);
    // GetAllSettingsPacket.
    const std::vector<uint8_t> request = boardtest::hostFrame(0x03, {0x20, 0x01});
    ASSERT_EQ(static_cast<ssize_t>(request.size()), ::write(fd, request.data(), request.size()));

    const std::vector<uint8_t> frame = readFrame(fd, deadline);
    ASSERT_FALSE(frame.empty()) << "no answer from board-sim";
    const boardtest::Answer answer = boardtest::parse(frame);
    // The answer repeats the command byte, and its group is the request's 0x03 with the top bit
    // set.
    EXPECT_EQ(0x83, answer.group);
    EXPECT_EQ(0x20, answer.command);
    EXPECT_EQ(24u, answer.data.size());

    // Closing the line ends a board started with --exit-on-close.
    ::close(fd);
    EXPECT_EQ(0, board.waitForExit(patience));
}

TEST(BoardProgram, RefusesUnknownOptions)
{
    qvtest::Background board(BOARD_SIM_PROGRAM, {"--no-such-option"});
    // Status 2 tells a refused command line from the 0 of a normal end.
    EXPECT_EQ(2, board.waitForExit(patience));
}
