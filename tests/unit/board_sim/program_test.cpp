// The board-sim program over a real pseudo-terminal.

#include "board_test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ; posix_spawn needs it to hand the environment
// on.
extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;
/** Generous bound for anything the program has to do. */
constexpr auto patience = std::chrono::seconds(20);

// Turns one shared deadline into a poll() timeout, so several waits in a row cannot add up to more
// than the test's bound. A deadline already passed gives 0, because poll() takes a negative
// timeout as no limit.
int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

/** The board-sim process, killed when the test ends. */
class BoardProcess
{
public:
    // Starts the program with its standard output led into a pipe. When the pipe or the spawn
    // fails, pid() stays -1, which the tests assert on before going further.
    explicit BoardProcess(std::vector<std::string> args)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        args.insert(args.begin(), BOARD_SIM_PROGRAM);
        std::vector<char*> argv;
        // The pointers borrow the strings' own storage, so args must not change from here on; the
        // program name was inserted first for that reason.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&processId, BOARD_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) !=
            0)
            processId = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // With the parent's write end closed, read() reports the end of output once the program is
        // gone, instead of waiting for bytes that this process could still send.
        childOutput = pipeFds[0];
    }

    // Kills and then reaps the program, so no zombie is left. After waitForExit() has reaped it,
    // processId is -1 and no signal goes to a number the system may have reused.
    ~BoardProcess()
    {
        if (processId > 0)
        {
            ::kill(processId, SIGKILL);
            ::waitpid(processId, nullptr, 0);
        }
        if (childOutput >= 0)
            ::close(childOutput);
    }

    pid_t pid() const { return processId; }

    /** The first line the program prints, or "" when none comes in time. */
    std::string firstLine(Clock::time_point deadline)
    {
        std::string line;
        char c = 0;
        while (line.find('\n') == std::string::npos)
        {
            // Reads byte by byte, so nothing after the newline is consumed. A line cut off by the
            // deadline or by the end of output counts as none.
            pollfd p{childOutput, POLLIN, 0};
            if (::poll(&p, 1, remainingMs(deadline)) <= 0 || ::read(childOutput, &c, 1) != 1)
                return "";
            line += c;
        }
        line.pop_back();
        return line;
    }

    /** Waits for the program to end by itself; its exit status, or -1. */
    int waitForExit(Clock::time_point deadline)
    {
        while (Clock::now() < deadline)
        {
            int status = 0;
            // WNOHANG returns at once while the program runs, which lets the loop keep its
            // deadline.
            const pid_t done = ::waitpid(processId, &status, WNOHANG);
            if (done == processId)
            {
                processId = -1;
                // An end by signal gives -1, just like a timeout; neither can be confused with an
                // exit status, which is 0 to 255.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    pid_t processId = -1;
    int childOutput = -1;
};

/** Opens the head unit's side of the line, raw. */
int openLine(const std::string& path)
{
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    // Frames are binary: without raw mode the terminal could echo bytes, translate carriage
    // returns or hold input back until a newline.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

/** Reads until one whole checked frame has arrived; empty when none comes in time. */
std::vector<uint8_t> readFrame(int fd, Clock::time_point deadline)
{
    // Lives outside the loop, so a frame split over several reads is put together from its parts.
    qvwire::FrameDecoder decoder;
    std::vector<uint8_t> first;
    // One feed may complete several frames; only the first is kept.
    const qvwire::FrameDecoder::FrameSink keepFirst = [&first](const uint8_t* frame, size_t size)
    {
        if (first.empty())
            first.assign(frame, frame + size);
    };
    while (true)
    {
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
    BoardProcess board({"--pty", "--exit-on-close"});
    ASSERT_GT(board.pid(), 0);
    const std::string line = board.firstLine(deadline);
    // rfind with position 0 tests for a prefix. For "PTY /dev/pts/4", substr(4) then leaves
    // "/dev/pts/4".
    ASSERT_EQ(0u, line.rfind("PTY /", 0)) << "first line: " << line;

    const int fd = openLine(line.substr(4));
    ASSERT_GE(fd, 0) << "cannot open " << line.substr(4);
    // GetAllSettingsPacket.
    const std::vector<uint8_t> request = boardtest::hostFrame(0x03, {0x20, 0x01});
    ASSERT_EQ(static_cast<ssize_t>(request.size()), ::write(fd, request.data(), request.size()));

    const std::vector<uint8_t> frame = readFrame(fd, deadline);
    ASSERT_FALSE(frame.empty()) << "no answer from board-sim";
    const boardtest::Answer answer = boardtest::parse(frame);
    // The answer's group is the request's 0x03 with the top bit set, and the command byte comes
    // back unchanged.
    EXPECT_EQ(0x83, answer.group);
    EXPECT_EQ(0x20, answer.command);
    EXPECT_EQ(24u, answer.data.size());

    // Closing the line ends a board started with --exit-on-close.
    ::close(fd);
    EXPECT_EQ(0, board.waitForExit(deadline));
}

TEST(BoardProgram, RefusesUnknownOptions)
{
    const auto deadline = Clock::now() + patience;
    BoardProcess board({"--no-such-option"});
    ASSERT_GT(board.pid(), 0);
    // The program must end by itself with status 2; a timeout would show as -1.
    EXPECT_EQ(2, board.waitForExit(deadline));
}
