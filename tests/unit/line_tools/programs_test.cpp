// qv-trace and qv-monitor as an integrator runs them: decoding a trace (as text, as JSON, from
// standard input), what a garbled or cut trace and a missing port give, and the monitor
// passing bytes both ways unchanged between two pseudo-terminals.

#include "child_process.h"

#include "qv_trace.h"
#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using linetest::runProgram;

// LINE_TOOLS_BIN has to be a string literal given by the build: the path is made by joining two
// literals side by side, which does not work with a variable.
const std::string traceProgram = LINE_TOOLS_BIN "/qv-trace";
const std::string monitorProgram = LINE_TOOLS_BIN "/qv-monitor";

/** A small trace of every kind of line. */
const char* const smallTrace =
    "# a trace\n"
    "      0.000  ticks        1000\n"
    "      0.100  call         QV_SetDeviceType(0)\n"
    "      1.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n"
    "      2.500  board->host  A0 50 00 82 04 44 02 1A 89  # an old comment\n"
    "      3.000  board->host  damaged 11 22  # noise\n"
    "      3.000  board->host  resync  # in step again after 2 damaged bytes\n"
    "      4.000  board->host  A0 50 00 82 04 44 02 1A 88\n"
    "      5.000  note         the end\n";

// A newline at the end adds no empty line: "a\nb" and "a\nb\n" both give two lines, and an empty
// text gives none. The tests rely on this when they count the lines of an error output.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The output keeps one line for each line of the input, so lines[n] is line n + 1 of the trace.
// Lines that are not frames pass through, and a frame's old comment gives way to the description.
TEST(QvTrace, DecodeWritesTheTraceAgainWithEveryFrameNamed)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    const linetest::ProgramRun run = runProgram(traceProgram, {"decode", dir.file("small.trace")});
    // The trace holds a frame with a bad check value, yet the exit status is 0 and nothing goes to
    // standard error: damage on the recorded line is content to describe, not a fault of the trace
    // file.
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 9u) << run.output;
    EXPECT_EQ(lines[0], "# a trace");
    EXPECT_EQ(lines[3],
              "      1.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA  # SkipForwardManyPacket "
              "skips=3");
    EXPECT_EQ(lines[4], "      2.500  board->host  A0 50 00 82 04 44 02 1A 89  # IpodStateAnswer "
                        "state=2");
    // The last check byte is 88 where 89 is expected. The frame is still named, with the problem
    // after the "!".
    EXPECT_EQ(lines[7], "      4.000  board->host  A0 50 00 82 04 44 02 1A 88  # IpodStateAnswer "
                        "state=2 ! bad check value 1A 88, expected 1A 89");
    EXPECT_EQ(lines[8], "      5.000  note         the end");
    // What decode writes is a trace again.
    EXPECT_TRUE(qvtrace::parseTrace(run.output).errors.empty());
}

TEST(QvTrace, DecodeGivesOneJsonObjectALine)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    const linetest::ProgramRun run =
        runProgram(traceProgram, {"decode", "--json", dir.file("small.trace")});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 8u) << "comment lines are left out";
    EXPECT_EQ(lines[0], "{\"line\": 2, \"time_ms\": 0.000, \"kind\": \"ticks\", \"count\": 1000}");
    EXPECT_EQ(lines[1], "{\"line\": 3, \"time_ms\": 0.100, \"kind\": \"call\", \"text\": "
                        "\"QV_SetDeviceType(0)\"}");
    EXPECT_EQ(lines[2], "{\"line\": 4, \"time_ms\": 1.000, \"kind\": \"frame\", \"direction\": "
                        "\"host->board\", \"bytes\": \"A0 50 00 01 06 03 06 03 00 1A FA\", "
                        "\"name\": \"SkipForwardManyPacket\", \"fields\": {\"skips\": 3}, "
                        "\"problems\": []}");
    // A damaged line has no name or fields to give, so its own comment is passed on, unlike that
    // of a frame.
    EXPECT_EQ(lines[4], "{\"line\": 6, \"time_ms\": 3.000, \"kind\": \"damaged\", \"direction\": "
                        "\"board->host\", \"bytes\": \"11 22\", \"comment\": \"noise\"}");
    EXPECT_NE(lines[6].find("\"problems\": [\"bad check value 1A 88, expected 1A 89\"]"),
              std::string::npos)
        << lines[6];
}

// The file name "-" makes decode read standard input, which runProgram connects to the trace file
// through its last argument; the timeout has to be written out to reach it.
TEST(QvTrace, DecodeReadsStandardInput)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    const linetest::ProgramRun run = runProgram(traceProgram, {"decode", "-"},
                                                std::chrono::seconds(60), dir.file("small.trace"));
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_NE(run.output.find("# SkipForwardManyPacket skips=3"), std::string::npos);
}

TEST(QvTrace, AGarbledOrCutTraceNamesItsLinesAndTheRestIsStillDecoded)
{
    linetest::TempDir dir;
    const std::string text = "      1.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n"
                             "      2.000  hots->board  A0 50 00 01 04 29 02 88 B2\n"
                             "      x.000  note         garbled\n"
                             "      3.000  board->host  A0 50 00 82 04 44 02 1A 89\n"
                             "      2.000  note         back in time\n"
                             "      4.000  board->host  A0 50 00 82 04 4";
    linetest::writeFile(dir.file("bad.trace"), text);
    for (const char* form : {"text", "json"})
    {
        SCOPED_TRACE(form);
        std::vector<std::string> args = {"decode", dir.file("bad.trace")};
        // The option goes in after the command and before the file, giving decode --json and then
        // the path. The messages and the exit status must be the same in both forms.
        if (std::string(form) == "json")
            args.insert(args.begin() + 1, "--json");
        const linetest::ProgramRun run = runProgram(traceProgram, args);
        EXPECT_EQ(run.exitStatus, 4);
        const std::vector<std::string> errors = linesOf(run.errors);
        ASSERT_EQ(errors.size(), 4u) << run.errors;
        const std::string file = dir.file("bad.trace");
        EXPECT_EQ(errors[0], file + ": line 2: 'hots->board' is neither a direction "
                                    "(host->board, board->host) nor a kind (call, note, lost, "
                                    "ticks)");
        // Compares the beginning alone, so the rest of this message may change without breaking
        // the test.
        EXPECT_EQ(errors[1].rfind(file + ": line 3: the time 'x.000'", 0), 0u) << errors[1];
        EXPECT_EQ(errors[2], file + ": line 5: the time goes back, from 3.000 to 2.000 ms");
        EXPECT_EQ(errors[3], file + ": line 6: '4' is not a byte in hex (two digits, such as A0)");
        EXPECT_NE(run.output.find("SkipForwardManyPacket"), std::string::npos);
        EXPECT_NE(run.output.find("IpodStateAnswer"), std::string::npos);
    }
}

// Replay is stricter than decode: it refuses the whole trace for one bad line. The faults here are
// readable trace lines, so they show up when the call and the frame themselves are checked.
TEST(QvTrace, ATraceThatCannotBeReplayedSaysWhichLinesAndPlaysNothing)
{
    linetest::TempDir dir;
    // Cut at a byte's end: the last frame is short of its check value.
    const std::string text = "      1.000  call         QV_SetDeviceType(0)\n"
                             "      2.000  call         QV_OperateCommand(19)(1)\n"
                             "      3.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n"
                             "      4.000  board->host  A0 50 00 82 04 44 02";
    linetest::writeFile(dir.file("cut.trace"), text);
    const linetest::ProgramRun run = runProgram(traceProgram, {"replay", dir.file("cut.trace")});
    EXPECT_EQ(run.exitStatus, 4);
    const std::vector<std::string> errors = linesOf(run.errors);
    // Two faulty lines and one closing message. Both faults are named in one run, so the check
    // does not stop at the first.
    ASSERT_EQ(errors.size(), 3u) << run.errors;
    EXPECT_EQ(errors[0], "qv-trace: " + dir.file("cut.trace") +
                             ": line 2: the call cannot be made: something follows the call's ')'");
    // Length byte 04 means 5 + 4 = 9 bytes, and the line ends after 7.
    EXPECT_EQ(errors[1], "qv-trace: " + dir.file("cut.trace") +
                             ": line 4: the frame is cut or garbled: cut short: its length byte "
                             "says 9 bytes, there are 7");
    EXPECT_EQ(errors[2], "qv-trace: " + dir.file("cut.trace") + " cannot be replayed");
    EXPECT_EQ(run.output, "");
}

// Compares the whole error output, newline included, which also rules out a second line. Status 3
// is for a file or port that cannot be used, 2 for a wrong command line and 4 for a faulty trace.
TEST(QvTrace, AMissingTraceIsOneLineAndExitThree)
{
    for (const char* command : {"decode", "replay"})
    {
        const linetest::ProgramRun run =
            runProgram(traceProgram, {command, "/nonexistent/t.trace"});
        EXPECT_EQ(run.exitStatus, 3) << command;
        EXPECT_EQ(run.errors,
                  "qv-trace: cannot read /nonexistent/t.trace: No such file or directory\n");
    }
}

TEST(QvTrace, MistakesOnTheCommandLineAreOneLineAndExitTwo)
{
    // The cases cover no command, an unknown command, a missing file, an unknown option, a file
    // too many, and option values that are missing, zero or not a number. The files named here
    // need not exist: the arguments are judged first, or the status would be 3.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play", "x"},
        {"decode"},
        {"decode", "--xml", "x"},
        {"decode", "a", "b"},
        {"replay", "--speed", "0", "x"},
        {"replay", "--speed"},
        {"replay", "--wait", "soon", "x"},
        {"replay"},
    };
    for (const std::vector<std::string>& args : cases)
    {
        const linetest::ProgramRun run = runProgram(traceProgram, args);
        EXPECT_EQ(run.exitStatus, 2) << run.errors;
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << run.errors;
        EXPECT_NE(run.errors.find("(see qv-trace --help)"), std::string::npos);
    }
    // Asking for help is no mistake: the text goes to standard output and the status is 0.
    const linetest::ProgramRun help = runProgram(traceProgram, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.output.find("usage: qv-trace decode"), std::string::npos);
}

TEST(QvMonitor, AMissingPortIsOneLineAndExitThree)
{
    linetest::TempDir dir;
    // This file exists and can be opened, so the monitor gets past the open and has to notice that
    // it is not a terminal.
    linetest::writeFile(dir.file("plain"), "not a terminal");
    struct Case
    {
        std::vector<std::string> args;
        std::string error;
    };
    // Each case has one bad argument and good ones besides, "pty" being the side where the monitor
    // makes its own terminal. The message must name the option at fault, so the same missing
    // device is tried on both sides.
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
        const linetest::ProgramRun run = runProgram(monitorProgram, c.args);
        EXPECT_EQ(run.exitStatus, 3);
        EXPECT_EQ(run.errors, c.error);
    }
}

TEST(QvMonitor, MistakesOnTheCommandLineAreOneLineAndExitTwo)
{
    // Both sides are required, so either one alone is a mistake, as are an option without its
    // value and an unknown option.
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
    // Leaves fd at -1 when the path cannot be opened; the test asks isOpen before it sends.
    explicit TerminalEnd(const std::string& path)
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test, and
        // O_NONBLOCK keeps open and read from waiting.
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios tio{};
        if (fd >= 0 && tcgetattr(fd, &tio) == 0)
        {
            // In its usual mode a terminal holds input until a line ends, echoes it and acts on
            // control characters. Frames contain such bytes, 03 (interrupt), 04 (end of input) and
            // 1A (suspend) among them, so without raw mode they would not arrive unchanged.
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
    void send(const std::vector<uint8_t>& bytes) const
    {
        // The whole text has to go out in one write, which suits the few bytes sent here. A failed
        // ASSERT leaves this function but not the test that called it.
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    /** What comes, until count bytes or the time is up. */
    std::vector<uint8_t> receive(size_t count) const
    {
        std::vector<uint8_t> got;
        // One deadline covers the whole call, however many pieces the bytes come in. When it
        // passes, the result is shorter than count and the caller's comparison shows what is
        // missing.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (got.size() < count && std::chrono::steady_clock::now() < until)
        {
            pollfd p{fd, POLLIN, 0};
            // Waits at most 100 ms at a time, so the deadline is looked at again even when nothing
            // comes.
            if (poll(&p, 1, 100) <= 0)
                continue;
            uint8_t buffer[512];
            // May take more than count asks for. Surplus bytes stay in the result, so they make
            // the comparison fail instead of going unnoticed.
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

private:
    int fd = -1;
};

std::string pathIn(const std::string& ptyLine)
{
    // The path is what follows the last space: "PTY host /dev/pts/5" gives "/dev/pts/5". In a line
    // without a space rfind gives npos, and npos + 1 is 0, so the whole line comes back.
    return ptyLine.substr(ptyLine.rfind(' ') + 1);
}

TEST(QvMonitor, PassesBytesBothWaysUnchangedAndTracesWhatItSaw)
{
    linetest::TempDir dir;
    // Declared after dir, so it is destroyed first: the monitor has ended before the directory
    // with its trace is removed.
    linetest::Background monitor(
        monitorProgram, {"--host", "pty", "--board", "pty", "--trace", dir.file("monitor.trace")});
    // The monitor prints the paths of the terminals it made, and waiting for these lines also
    // tells that it has started.
    const std::string hostLine = monitor.lineStartingWith("PTY host ");
    const std::string boardLine = monitor.lineStartingWith("PTY board ");
    ASSERT_FALSE(hostLine.empty() || boardLine.empty()) << monitor.output() << monitor.errors();
    const TerminalEnd host(pathIn(hostLine));
    const TerminalEnd board(pathIn(boardLine));
    ASSERT_TRUE(host.isOpen() && board.isOpen());
    // Give the monitor a moment to see both sides open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const std::vector<uint8_t> skip = qvtest::bytes("A0 50 00 01 06 03 06 03 00 1A FA");
    // A stray byte, then a frame that breaks off after 6 bytes, then a whole one. The broken
    // frame's length byte asks for 11 bytes, which reaches 5 bytes into the good frame and fails
    // the check; the monitor has to go back to find the good frame.
    std::vector<uint8_t> fromHost = qvtest::bytes("55 A0 50 00 01 06 03");
    fromHost.insert(fromHost.end(), skip.begin(), skip.end());
    host.send(fromHost);
    // Waiting for all 18 bytes here before the board sends also fixes the order of the two
    // directions in the trace.
    EXPECT_EQ(board.receive(fromHost.size()), fromHost) << "noise and all, unchanged";

    // A whole frame of 9 bytes and the first 4 of another that never continues, which the trace
    // reports as unfinished.
    const std::vector<uint8_t> fromBoard = qvtest::bytes("A0 50 00 82 04 44 02 1A 89 A0 50 00 82");
    board.send(fromBoard);
    EXPECT_EQ(host.receive(fromBoard.size()), fromBoard);

    // The monitor has to end before its trace is read, so that the file is complete. Status 0
    // means it handled SIGTERM and left by itself; killed by it, it would give 128 + 15 = 143.
    EXPECT_EQ(monitor.stop(), 0) << monitor.errors();
    const std::string printed = monitor.output();
    const qvtrace::ParsedTrace trace =
        qvtrace::parseTrace(linetest::readFile(dir.file("monitor.trace")));
    ASSERT_TRUE(trace.errors.empty());
    std::vector<std::string> seen;
    // Times are left out, as they differ from run to run, and so are notes. The rest becomes one
    // text for each line, which makes a failed comparison readable.
    for (const qvtrace::TraceLine& line : trace.lines)
        if (line.kind != qvtrace::LineKind::note)
            seen.push_back(std::string(qvtrace::directionName(line.direction)) + " " +
                           qvtrace::kindName(line.kind) + " " +
                           qvtrace::formatHex(line.bytes.data(), line.bytes.size()) + " # " +
                           line.comment);
    // The 7 damaged bytes are the stray 55 and the 6 of the broken frame. A resync line has no
    // bytes, hence the two spaces before its "#".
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

} // namespace
