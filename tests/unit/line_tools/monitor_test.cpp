// qv-monitor as an integrator runs it: a missing port, mistakes on the command line, bytes
// passed both ways unchanged between two pseudo-terminals, a serial device that hangs up, and
// a terminal that does not take its lines.

#include "child_process.h"

#include "qv_trace.h"
#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using linetest::runProgram;

// Runs the qv-monitor program as a child process and judges it by its exit status, its standard
// error and the trace file it writes. Runs that end by themselves go through runProgram; the
// others stay in a Background, whose "PTY host" and "PTY board" lines name the terminals that the
// test must open as TerminalEnd before it can send or receive. FarEnd turns this round: the test
// owns the terminal and the monitor opens it. A trace is compared after stop() has returned, since
// by then the monitor has ended and writes no more.
const std::string monitorProgram = LINE_TOOLS_BIN "/qv-monitor";

// A last line without its line end still counts, and a final line end adds no empty line: "a\nb\n"
// gives two lines and "" gives none. A size of 1 therefore means exactly one line was printed.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(QvMonitor, AMissingPortIsOneLineAndExitThree)
{
    linetest::TempDir dir;
    // An ordinary file can be opened for reading and writing, so this case gets past the open and
    // fails on the check for a terminal instead.
    linetest::writeFile(dir.file("plain"), "not a terminal");
    struct Case
    {
        std::vector<std::string> args;
        std::string error;
    };
    // In each case the other arguments are good, so the error can only come from the one named.
    // The last case has two good ports and fails on the trace file alone.
    const std::vector<Case> cases = {
        {{"--host", "/dev/nonexistent-tty", "--board", "pty"},
         "qv-monitor: --host cannot open /dev/nonexistent-tty for reading and writing: No such "
         "file or directory\n"},
        {{"--host", "pty", "--board", "/dev/nonexistent-tty"},
         "qv-monitor: --board cannot open /dev/nonexistent-tty for reading and writing: No such "
         "file or directory\n"},
        {{"--host", dir.file("plain"), "--board", "pty"},
         "qv-monitor: --host " + dir.file("plain") + " is not a serial device (not a terminal)\n"},
        {{"--host", "pty", "--board", "pty", "--trace", "/nonexistent/m.trace"},
         "qv-monitor: --trace: cannot write /nonexistent/m.trace: No such file or directory\n"},
    };
    for (const Case& c : cases)
    {
        // A monitor that started in spite of the bad argument would run on until the timeout of
        // runProgram kills it, and then fail on the exit status.
        const linetest::ProgramRun run = runProgram(monitorProgram, c.args);
        EXPECT_EQ(run.exitStatus, 3);
        EXPECT_EQ(run.errors, c.error);
    }
}

TEST(QvMonitor, MistakesOnTheCommandLineAreOneLineAndExitTwo)
{
    // No arguments, one side without the other, an option without its value, and an option that
    // does not exist.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--host", "pty"},
                                               {"--board", "pty"},
                                               {"--host", "pty", "--board"},
                                               {"--host", "pty", "--board", "pty", "--fast"}})
    {
        const linetest::ProgramRun run = runProgram(monitorProgram, args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << run.errors;
    }
}

/** One end of a pseudo-terminal that the monitor made, raw. */
class TerminalEnd
{
public:
    explicit TerminalEnd(const std::string& path)
    {
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, O_NONBLOCK
        // keeps a read or write from hanging the test, and O_CLOEXEC keeps programs started later
        // from holding this end open.
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio{};
        if (fd >= 0 && tcgetattr(fd, &tio) == 0)
        {
            // Without raw mode the terminal would hold bytes back until a line end, echo them and
            // act on control characters. The frames sent here contain 03 and 1A, by default the
            // interrupt and suspend characters, which would then never be read as data.
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    ~TerminalEnd()
    {
        if (fd >= 0)
            close(fd);
    }
    bool isOpen() const { return fd >= 0; }
    // All bytes must go in one write. The descriptor does not block, so a full terminal buffer
    // gives a short write and a failure; callers keep their bursts small. The assertion leaves
    // only this method, and the test goes on.
    void send(const std::vector<uint8_t>& bytes) const
    {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    /** What comes, until count bytes or the time is up. */
    std::vector<uint8_t> receive(size_t count) const
    {
        std::vector<uint8_t> got;
        // The deadline turns a lost byte into a failed comparison instead of a test that hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (got.size() < count && std::chrono::steady_clock::now() < until)
        {
            pollfd p{fd, POLLIN, 0};
            // Waiting at most 100 ms at a time brings the loop back to its deadline. A read takes
            // up to 512 bytes whatever count is, so the result can be longer than count.
            if (poll(&p, 1, 100) <= 0)
                continue;
            uint8_t buffer[512];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

private:
    int fd = -1;
};

// Takes what follows the last space: a line "PTY host /dev/pts/5" gives "/dev/pts/5". Callers
// first check that the line is not empty.
std::string pathIn(const std::string& ptyLine)
{
    return ptyLine.substr(ptyLine.rfind(' ') + 1);
}

TEST(QvMonitor, PassesBytesBothWaysUnchangedAndTracesWhatItSaw)
{
    linetest::TempDir dir;
    linetest::Background monitor(
        monitorProgram, {"--host", "pty", "--board", "pty", "--trace", dir.file("monitor.trace")});
    const std::string hostLine = monitor.lineStartingWith("PTY host ");
    const std::string boardLine = monitor.lineStartingWith("PTY board ");
    // lineStartingWith gives an empty string when the line did not come in time, and there would
    // be no path to open.
    ASSERT_FALSE(hostLine.empty() || boardLine.empty()) << monitor.output() << monitor.errors();
    const TerminalEnd host(pathIn(hostLine));
    const TerminalEnd board(pathIn(boardLine));
    ASSERT_TRUE(host.isOpen() && board.isOpen());
    // Give the monitor a moment to see both sides open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const std::vector<uint8_t> skip = qvtest::bytes("A0 50 00 01 06 03 06 03 00 1A FA");
    // The noise is 55 and the first six bytes of a frame. Its length byte 06 promises 5 + 6 = 11
    // bytes, so the first five bytes of the good frame behind it are taken in before the check
    // value proves wrong. The good frame must still be found whole.
    std::vector<uint8_t> fromHost = qvtest::bytes("55 A0 50 00 01 06 03");
    fromHost.insert(fromHost.end(), skip.begin(), skip.end());
    host.send(fromHost);
    EXPECT_EQ(board.receive(fromHost.size()), fromHost) << "noise and all, unchanged";

    // A whole frame, then the first four bytes of another that never gets its rest.
    const std::vector<uint8_t> fromBoard = qvtest::bytes("A0 50 00 82 04 44 02 1A 89 A0 50 00 82");
    board.send(fromBoard);
    EXPECT_EQ(host.receive(fromBoard.size()), fromBoard);

    // The exit status 0 shows that the monitor handles SIGTERM itself; killed by it, the status
    // would be 128 + 15 = 143.
    EXPECT_EQ(monitor.stop(), 0) << monitor.errors();
    const std::string printed = monitor.output();
    const qvtrace::ParsedTrace trace =
        qvtrace::parseTrace(linetest::readFile(dir.file("monitor.trace")));
    ASSERT_TRUE(trace.errors.empty());
    std::vector<std::string> seen;
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines[0].kind, qvtrace::LineKind::start);
    // Notes and the start line are left out, because the comparison is about what passed on the
    // line.
    for (const qvtrace::TraceLine& line : trace.lines)
        if (line.kind != qvtrace::LineKind::note && line.kind != qvtrace::LineKind::start)
            seen.push_back(std::string(qvtrace::directionName(line.direction)) + " " +
                           qvtrace::kindName(line.kind) + " " +
                           qvtrace::formatHex(line.bytes.data(), line.bytes.size()) + " # " +
                           line.comment);
    // The order is fixed because the board sends only after it has received the host's bytes. A
    // resync has no bytes, which leaves two spaces before its '#'.
    const std::vector<std::string> expected = {
        "host->board damaged 55 A0 50 00 01 06 03 # noise, bad check value",
        "host->board resync  # in step again after 7 damaged bytes",
        "host->board frame A0 50 00 01 06 03 06 03 00 1A FA # SkipForwardManyPacket skips=3",
        "board->host frame A0 50 00 82 04 44 02 1A 89 # IpodStateAnswer state=2",
        "board->host damaged A0 50 00 82 # unfinished frame",
    };
    EXPECT_EQ(seen, expected) << linetest::readFile(dir.file("monitor.trace"));
    EXPECT_NE(printed.find("# SkipForwardManyPacket skips=3"), std::string::npos)
        << "the same lines are printed live";
}

/** A pseudo-terminal of the test's own, whose other side the monitor opens as a serial
    device: closing this side is the far end of the line going away. */
class FarEnd
{
public:
    FarEnd()
    {
        // When openpty fails, devicePath stays empty, and the test checks for that before it
        // starts the monitor.
        char name[256] = {};
        int slave = -1;
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
        {
            // The monitor started after it must not hold this side open too.
            fcntl(master, F_SETFD, FD_CLOEXEC);
            termios tio{};
            tcgetattr(slave, &tio);
            cfmakeraw(&tio);
            tcsetattr(slave, TCSANOW, &tio);
            // The monitor opens the device by its path. The open master keeps the pseudo-terminal
            // alive until then.
            close(slave);
            devicePath = name;
        }
    }
    ~FarEnd() { hangUp(); }
    // Can be called twice, by the test and then by the destructor: setting master to -1 prevents a
    // second close, which could hit a descriptor that has since been given the same number.
    void hangUp()
    {
        if (master >= 0)
            close(master);
        master = -1;
    }
    const std::string& path() const { return devicePath; }

private:
    int master = -1;
    std::string devicePath;
};

TEST(QvMonitor, ADeviceThatHangsUpEndsTheMonitorWithANoteAndExitOne)
{
    linetest::TempDir dir;
    FarEnd board;
    ASSERT_FALSE(board.path().empty());
    linetest::Background monitor(monitorProgram, {"--host", "pty", "--board", board.path(),
                                                  "--trace", dir.file("monitor.trace")});
    const std::string hostLine = monitor.lineStartingWith("PTY host ");
    ASSERT_FALSE(hostLine.empty()) << monitor.errors();
    // Once the head unit's side is open the monitor has the board's line open too.
    const TerminalEnd host(pathIn(hostLine));
    // Waits up to 200 times 100 ms for the note, so that the hang-up meets a monitor that is
    // already passing bytes and not one still starting.
    for (int i = 0;
         i < 200 && linetest::readFile(dir.file("monitor.trace"))
                            .find("the head unit's side of its line is open") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    board.hangUp();
    // It ends on its own; stop() then only reaps it (one still running is killed).
    for (int i = 0; i < 200 && monitor.errors().find("hung up") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The status 1 tells this end from a stop by SIGTERM, which gives 0. That is why the loop
    // above waits for the message before stop() sends the signal.
    EXPECT_EQ(monitor.stop(), 1) << monitor.errors();
    EXPECT_EQ(monitor.errors(), "qv-monitor: the board's line hung up\n");
    const qvtrace::ParsedTrace trace =
        qvtrace::parseTrace(linetest::readFile(dir.file("monitor.trace")));
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.back().kind, qvtrace::LineKind::note);
    EXPECT_EQ(trace.lines.back().text, "the board's line hung up: the monitor stops");
}

TEST(QvMonitor, ATerminalThatTakesNothingCostsNoLineOfTheFileAndTheMonitorStillStops)
{
    linetest::TempDir dir;
    const std::string tracePath = dir.file("monitor.trace");
    linetest::Background monitor(monitorProgram,
                                 {"--host", "pty", "--board", "pty", "--trace", tracePath},
                                 linetest::Background::Output::unreadPipe);
    // The PTY lines are read; after them nobody reads the monitor's output any more.
    const std::string hostLine = monitor.lineStartingWith("PTY host ");
    const std::string boardLine = monitor.lineStartingWith("PTY board ");
    ASSERT_FALSE(hostLine.empty() || boardLine.empty()) << monitor.errors();
    const TerminalEnd host(pathIn(hostLine));
    const TerminalEnd board(pathIn(boardLine));
    ASSERT_TRUE(host.isOpen() && board.isOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Far more lines than a pipe holds.
    constexpr size_t frames = 3000;
    const std::vector<uint8_t> skip = qvtest::bytes("A0 50 00 01 06 03 06 03 00 1A FA");
    // Sixty bursts of 50 frames, 550 bytes each. At about 90 characters a decoded line, 3000
    // frames make some 270,000 characters, while a Linux pipe holds 65,536 by default.
    for (size_t sent = 0; sent < frames; sent += 50)
    {
        std::vector<uint8_t> burst;
        for (size_t i = 0; i < 50; ++i)
            burst.insert(burst.end(), skip.begin(), skip.end());
        host.send(burst);
        // Taking each burst out before the next is sent keeps the terminal buffers from filling,
        // which would make send() fail. The bytes are not compared here; the count of frames in
        // the file is the check.
        board.receive(burst.size());
    }
    // Reads and parses the whole file anew at each call, since the monitor is still adding to it.
    const auto framesInFile = [&]
    {
        size_t count = 0;
        for (const qvtrace::TraceLine& line :
             qvtrace::parseTrace(linetest::readFile(tracePath)).lines)
            count += line.kind == qvtrace::LineKind::frame ? 1 : 0;
        return count;
    };
    for (int i = 0; i < 300 && framesInFile() < frames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(framesInFile(), frames) << "the file has every frame, whatever the terminal does";
    EXPECT_EQ(monitor.stop(), 0) << "SIGTERM ends it: " << monitor.errors();
    // Only the fixed part of the message is looked for: how many lines were dropped depends on how
    // much the pipe took.
    EXPECT_NE(monitor.errors().find("lines were not shown: the terminal did not take them (the "
                                    "trace file has them)"),
              std::string::npos)
        << monitor.errors();
    // A lost line would mean that the file, too, had dropped something. The file is read again
    // here because the monitor has ended since the count.
    for (const qvtrace::TraceLine& line : qvtrace::parseTrace(linetest::readFile(tracePath)).lines)
        EXPECT_NE(line.kind, qvtrace::LineKind::lost) << qvtrace::formatLine(line);
}

} // namespace
