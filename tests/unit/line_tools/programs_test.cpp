// qv-trace as an integrator runs it: decoding a trace (as text, as JSON, from standard input,
// filtered, with other time columns, in colour on a terminal), its figures, traces merged by
// their wall clocks, and what a garbled or cut trace, a directory, a missing file, an output
// that cannot be written and a mistake on the command line give.

#include "child_process.h"

#include "qv_trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using linetest::runProgram;

// Runs the qv-trace program on small traces written into a TempDir and compares its exit status,
// standard error and output with exact text. The expected line numbers, counts and times come from
// two shared traces: smallTrace, which has no start line and holds a bad check value, and
// startedTrace, which has a wall clock. A line added to or changed in either of them shifts the
// figures in several tests. The exit statuses keep to one scheme: 0 for success, 2 for the command
// line, 3 for an input that cannot be read, 4 for a trace's content and 5 for an output that
// cannot be written.
const std::string traceProgram = LINE_TOOLS_BIN "/qv-trace";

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

/** A trace with its start line: frames of both directions and several groups. */
const char* const startedTrace =
    "      0.000  start        2025-01-31T14:03:07.123Z  # a test\n"
    "      1.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n"
    "      2.000  host->board  A0 50 00 03 04 05 02 6B 1C\n"
    "      2.500  board->host  A0 50 00 82 04 44 02 1A 89\n"
    "      3.000  board->host  damaged 11 22  # noise\n"
    "      3.000  board->host  resync  # in step again after 2 damaged bytes\n"
    "      4.250  board->host  A0 50 00 83 05 05 02 00 D9 EC\n"
    "      5.000  call         QV_OperateCommand(19, 1)\n"
    "      6.000  note         the end\n";

// Splits at '\n' alone, so a carriage return would stay inside its line. A final line end adds no
// empty line, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(QvTrace, DecodeWritesTheTraceAgainWithEveryFrameNamed)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    const linetest::ProgramRun run = runProgram(traceProgram, {"decode", dir.file("small.trace")});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = linesOf(run.output);
    // One line out for each line in, the comment line included, so the indexes below are the line
    // numbers of smallTrace less one.
    ASSERT_EQ(lines.size(), 9u) << run.output;
    EXPECT_EQ(lines[0], "# a trace");
    EXPECT_EQ(lines[3],
              "      1.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA  # SkipForwardManyPacket "
              "skips=3");
    // The name takes the place of the comment that the line had, "an old comment".
    EXPECT_EQ(lines[4], "      2.500  board->host  A0 50 00 82 04 44 02 1A 89  # IpodStateAnswer "
                        "state=2");
    // A frame with a wrong check value is still named and its fields are still given; the problem
    // follows after a '!'. It is a finding about the frame and not an error in the trace, so the
    // exit status above stays 0.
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
    // Damaged bytes have no name, fields or problems, and keep the comment from the trace.
    EXPECT_EQ(lines[4], "{\"line\": 6, \"time_ms\": 3.000, \"kind\": \"damaged\", \"direction\": "
                        "\"board->host\", \"bytes\": \"11 22\", \"comment\": \"noise\"}");
    EXPECT_NE(lines[6].find("\"problems\": [\"bad check value 1A 88, expected 1A 89\"]"),
              std::string::npos)
        << lines[6];
}

TEST(QvTrace, DecodeReadsStandardInput)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    // "-" stands for standard input, which runProgram takes from the file in its fourth argument.
    // The timeout has to be written out only because it comes before that argument.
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
        // The option goes between "decode" and the path. Both forms must report the same errors.
        if (std::string(form) == "json")
            args.insert(args.begin() + 1, "--json");
        const linetest::ProgramRun run = runProgram(traceProgram, args);
        EXPECT_EQ(run.exitStatus, 4);
        const std::vector<std::string> errors = linesOf(run.errors);
        ASSERT_EQ(errors.size(), 4u) << run.errors;
        const std::string file = dir.file("bad.trace");
        EXPECT_EQ(errors[0], file + ": line 2: 'hots->board' is neither a direction "
                                    "(host->board, board->host) nor a kind (call, note, lost, "
                                    "ticks, start)");
        // rfind with position 0 finds the text only at the very start, so this checks how the line
        // begins and leaves the rest of its wording open.
        EXPECT_EQ(errors[1].rfind(file + ": line 3: the time 'x.000'", 0), 0u) << errors[1];
        EXPECT_EQ(errors[2], file + ": line 5: the time goes back, from 3.000 to 2.000 ms");
        EXPECT_EQ(errors[3], file + ": line 6: '4' is not a byte in hex (two digits, such as A0)");
        // One good frame stands before the first bad line and the other between bad lines, so
        // finding both shows that decoding goes on after an error.
        EXPECT_NE(run.output.find("SkipForwardManyPacket"), std::string::npos);
        EXPECT_NE(run.output.find("IpodStateAnswer"), std::string::npos);
    }
}

TEST(QvTrace, ATraceThatCannotBeReplayedSaysWhichLinesAndPlaysNothing)
{
    linetest::TempDir dir;
    const std::string text = "      1.000  call         QV_SetDeviceType(0)\n"
                             "      2.000  call         QV_OperateCommand(19)(1)\n"
                             "      3.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n"
                             "      4.000  board->host  A0 50 00 82 04 44 02\n"
                             "      5.000  note         the end\n";
    linetest::writeFile(dir.file("bad.trace"), text);
    const linetest::ProgramRun run = runProgram(traceProgram, {"replay", dir.file("bad.trace")});
    EXPECT_EQ(run.exitStatus, 4);
    const std::vector<std::string> errors = linesOf(run.errors);
    ASSERT_EQ(errors.size(), 3u) << run.errors;
    EXPECT_EQ(errors[0], "qv-trace: " + dir.file("bad.trace") +
                             ": line 2: the call cannot be made: something follows the call's ')'");
    EXPECT_EQ(errors[1], "qv-trace: " + dir.file("bad.trace") +
                             ": line 4: the frame is cut or garbled: cut short: its length byte "
                             "says 9 bytes, there are 7");
    EXPECT_EQ(errors[2], "qv-trace: " + dir.file("bad.trace") + " cannot be replayed");
    EXPECT_EQ(run.output, "");

    // The same frame as the last line, without its line end, is where the trace was cut: it
    // is not held against the trace; the call of line 2 still is.
    linetest::writeFile(dir.file("cut.trace"), text.substr(0, text.find("\n      5.000")));
    const linetest::ProgramRun cut = runProgram(traceProgram, {"replay", dir.file("cut.trace")});
    EXPECT_EQ(cut.exitStatus, 4);
    EXPECT_EQ(linesOf(cut.errors).size(), 2u) << cut.errors;
}

TEST(QvTrace, AMissingTraceOrADirectoryIsOneLineAndExitThree)
{
    linetest::TempDir dir;
    // pcap gets its -o here because without it the command line itself would be wrong, and the
    // exit status would be 2 before any trace was read.
    const std::vector<std::vector<std::string>> commands = {
        {"decode"}, {"replay"}, {"stats"}, {"pcap", "-o", dir.file("out.pcapng")}};
    for (const std::vector<std::string>& command : commands)
    {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = command;
        args.push_back("/nonexistent/t.trace");
        const linetest::ProgramRun missing = runProgram(traceProgram, args);
        EXPECT_EQ(missing.exitStatus, 3);
        EXPECT_EQ(missing.errors,
                  "qv-trace: cannot read /nonexistent/t.trace: No such file or directory\n");
        // A directory opens, and then cannot be read: once an uncaught exception (replay) or
        // an empty success (decode).
        args.back() = "/tmp";
        // The same arguments again with only the path exchanged, so the two runs differ in nothing
        // but what the path leads to.
        const linetest::ProgramRun directory = runProgram(traceProgram, args);
        EXPECT_EQ(directory.exitStatus, 3);
        EXPECT_EQ(directory.errors, "qv-trace: /tmp is a directory, not a trace\n");
    }
}

TEST(QvTrace, AnOutputThatCannotBeWrittenIsOneLineAndExitFive)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("started.trace"), startedTrace);
    const std::string trace = dir.file("started.trace");
    // Through standard output, and into a file named with -o.
    const std::vector<std::vector<std::string>> onStandardOutput = {{"decode", trace},
                                                                    {"decode", "--json", trace},
                                                                    {"stats", trace},
                                                                    {"dissector"},
                                                                    {"--help"}};
    for (const std::vector<std::string>& args : onStandardOutput)
    {
        SCOPED_TRACE(args[0]);
        // /dev/full can be opened, but each write to it fails for want of space. Output this short
        // may stay in a buffer until the program ends, so the failure may not show before the last
        // flush, and the exit status must still tell of it.
        const linetest::ProgramRun run = linetest::runWritingTo(traceProgram, args, "/dev/full");
        EXPECT_EQ(run.exitStatus, 5);
        EXPECT_EQ(run.errors, "qv-trace: cannot write standard output: No space left on device\n");
    }
    // Here the program opens the output itself, so the message names the path and not standard
    // output. dissector takes no trace.
    const std::vector<std::vector<std::string>> toFile = {{"pcap", trace, "-o", "/dev/full"},
                                                          {"dissector", "-o", "/dev/full"}};
    for (const std::vector<std::string>& args : toFile)
    {
        SCOPED_TRACE(args[0]);
        const linetest::ProgramRun run = runProgram(traceProgram, args);
        EXPECT_EQ(run.exitStatus, 5);
        EXPECT_EQ(run.errors, "qv-trace: cannot write /dev/full: No space left on device\n");
    }
    // In this case the open fails, where with /dev/full it is the write; both give the exit status
    // 5.
    const linetest::ProgramRun unwritable =
        runProgram(traceProgram, {"pcap", trace, "-o", "/nonexistent/out.pcapng"});
    EXPECT_EQ(unwritable.exitStatus, 5);
    EXPECT_EQ(unwritable.errors,
              "qv-trace: cannot write /nonexistent/out.pcapng: No such file or directory\n");
}

TEST(QvTrace, ATraceWhoseLinesEndInCarriageReturnsIsReadLineByLine)
{
    linetest::TempDir dir;
    std::string text = smallTrace;
    // Afterwards the text holds no '\n' at all. A reader that splits only there would see one long
    // line, and since the trace begins with '#', it would pass as a single comment without an
    // error. The exit status alone would not show that.
    for (char& c : text)
        if (c == '\n')
            c = '\r';
    linetest::writeFile(dir.file("cr.trace"), text);
    const linetest::ProgramRun run = runProgram(traceProgram, {"decode", dir.file("cr.trace")});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The output is split at '\n', so nine lines also show that decode ends its own lines in the
    // usual way.
    EXPECT_EQ(linesOf(run.output).size(), 9u) << run.output;
    EXPECT_NE(run.output.find("# IpodStateAnswer state=2 ! bad check value"), std::string::npos);
}

// A line as it stands in the trace, with its control characters raw, and the escaped form expected
// of it.
struct ControlText
{
    const char* line;
    const char* shown; ///< what the decoded line must hold instead
};

TEST(QvTrace, ControlCharactersOfATraceNeverReachTheTerminalRaw)
{
    linetest::TempDir dir;
    // The control characters stand in a note, a call, the comment of a lost line and a comment
    // line, because each of these carries free text to the output. The last case is a control
    // character above 0x7F, written in UTF-8 as two bytes. Its literal is split because '2' is a
    // hex digit and would otherwise be read as part of the escape \x9b.
    const ControlText cases[] = {
        {"1.000  note  \x1b[2J\x1b]0;owned\x07 cleared", "\\x1B[2J\\x1B]0;owned\\x07 cleared"},
        {"2.000  call  QV_OpenSerial(\"COM5:\x1b[31m\")", "COM5:\\x1B[31m"},
        {"3.000  lost  2  # \x1b[1mdropped", "# \\x1B[1mdropped"},
        {"# a comment line \x1b[5m", "# a comment line \\x1B[5m"},
        {"4.000  note  C1: \xc2\x9b"
         "2J",
         "C1: \\xC2\\x9B2J"},
    };
    std::string text;
    // The times of the cases rise from 1.000 to 4.000. A case put in out of order would make the
    // time go back, which is an error and spoils the exit status 0.
    for (const ControlText& c : cases)
        text += std::string(c.line) + "\n";
    linetest::writeFile(dir.file("control.trace"), text);
    const linetest::ProgramRun run =
        runProgram(traceProgram, {"decode", dir.file("control.trace")});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and fail
    // the comparison. Decode writes to a pipe here, so it adds no colour codes of its own that
    // would fail this check.
    for (const char c : run.output)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    // Both bytes of this character are above 0x20 and pass the loop before, so the pair is looked
    // for separately.
    EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos);
    for (const ControlText& c : cases)
        EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.shown << "\n" << run.output;
}

// One way of running decode, and whether its output should hold colour codes.
struct ColourCase
{
    const char* what;
    bool onTerminal;
    std::vector<std::string> options;
    std::vector<std::string> environment;
    bool coloured;
};

TEST(QvTrace, DecodeColoursOnATerminalOnlyAndHonoursNoColor)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    // An empty NO_COLOR counts as not set. The --color option wins over the surroundings both
    // ways: "never" on a terminal, and "always" on a pipe even with NO_COLOR=1. TERM is given in
    // each case so that the result does not hang on the terminal type the tests themselves are run
    // with.
    const ColourCase cases[] = {
        {"a terminal", true, {}, {"TERM=xterm"}, true},
        {"a terminal with NO_COLOR", true, {}, {"TERM=xterm", "NO_COLOR=1"}, false},
        {"a terminal with NO_COLOR empty", true, {}, {"TERM=xterm", "NO_COLOR="}, true},
        {"a dumb terminal", true, {}, {"TERM=dumb"}, false},
        {"a terminal, never", true, {"--color", "never"}, {"TERM=xterm"}, false},
        {"a pipe", false, {}, {"TERM=xterm"}, false},
        {"a pipe, always", false, {"--color", "always"}, {"TERM=xterm", "NO_COLOR=1"}, true},
    };
    for (const ColourCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"decode"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.file("small.trace"));
        // The empty input gives the piped run /dev/null as its standard input. The terminal run
        // goes through a pseudo-terminal, as the program could not otherwise take its output for a
        // terminal.
        const linetest::ProgramRun run =
            c.onTerminal
                ? linetest::runOnTerminal(traceProgram, args, c.environment)
                : runProgram(traceProgram, args, std::chrono::seconds(60), "", c.environment);
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        // The name and its field must stand together, with no colour code between them, in the
        // coloured cases too.
        EXPECT_NE(run.output.find("SkipForwardManyPacket skips=3"), std::string::npos)
            << run.output;
        // One comparison covers both directions: codes that are missing fail it as much as codes
        // that should not be there.
        EXPECT_EQ(run.output.find("\x1b[") != std::string::npos, c.coloured) << run.output;
        if (c.coloured)
        {
            // The code 1;31 is bold red. It stands directly before the '!' of the frame with the
            // wrong check value.
            EXPECT_NE(run.output.find("\x1b[1;31m! bad check value"), std::string::npos)
                << "a frame's problems stand out";
        }
    }
}

/** The line numbers that decode --json gives for the options. */
std::vector<int> linesChosen(const std::string& trace, const std::vector<std::string>& options)
{
    // JSON is used because each object begins with its line number in the trace. The options go in
    // front of the path.
    std::vector<std::string> args = {"decode", "--json"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(trace);
    const linetest::ProgramRun run = runProgram(traceProgram, args);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    std::vector<int> numbers;
    // The first ':' of an object follows "line", so {"line": 4, "time_ms"... gives 4: stoi skips
    // the space and stops at the comma.
    for (const std::string& line : linesOf(run.output))
        numbers.push_back(std::stoi(line.substr(line.find(':') + 1)));
    return numbers;
}

// Options for decode, and the line numbers of startedTrace that they should leave.
struct FilterCase
{
    std::vector<std::string> options;
    std::vector<int> lines;
};

TEST(QvTrace, FiltersChooseLinesByNameGroupDirectionAndTime)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("started.trace"), startedTrace);
    const FilterCase cases[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{"--name", "IpodStateAnswer"}, {4}},
        {{"--name", "*Setting*"}, {3, 7}},
        {{"--name", "Skip?orward*", "--name", "IpodStateAnswer"}, {2, 4}},
        {{"--group", "0x82"}, {4}},
        {{"--group", "3", "--group", "131"}, {3, 7}},
        {{"--direction", "board"}, {4, 5, 6, 7}},
        {{"--direction", "host->board", "--group", "1"}, {2}},
        {{"--from", "2.5", "--to", "5"}, {4, 5, 6, 7, 8}},
        {{"--from", "2025-01-31T14:03:07.127Z"}, {7, 8, 9}},
        {{"--to", "2025-01-31T14:03:07.124Z", "--direction", "host"}, {2}},
        {{"--name", "Nothing*"}, {}},
    };
    for (const FilterCase& c : cases)
    {
        // Joins the options into one text, so that a failure names the case it belongs to.
        std::string what;
        for (const std::string& option : c.options)
            what += option + " ";
        SCOPED_TRACE(what);
        EXPECT_EQ(linesChosen(dir.file("started.trace"), c.options), c.lines);
    }
}

TEST(QvTrace, DecodeGivesTheTimeAsTheTraceHasItAsTheWallClockOrSinceTheLineBefore)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("started.trace"), startedTrace);
    const auto timesOf = [&](const std::string& mode)
    {
        const linetest::ProgramRun run =
            runProgram(traceProgram, {"decode", "--time", mode, "--direction", "board",
                                      dir.file("started.trace")});
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        std::vector<std::string> times;
        // The column runs from the first character that is not a space to the next two spaces: "
        // 2.500  board->host" gives "2.500".
        for (const std::string& line : linesOf(run.output))
            times.push_back(line.substr(line.find_first_not_of(' '),
                                        line.find("  ", line.find_first_not_of(' ')) -
                                            line.find_first_not_of(' ')));
        return times;
    };
    EXPECT_EQ(timesOf("relative"), (std::vector<std::string>{"2.500", "3.000", "3.000", "4.250"}));
    // The start line's 07.123 plus 2.500 ms is 07.125500. The time is written to the microsecond,
    // so that the fractions of the trace are kept.
    EXPECT_EQ(
        timesOf("absolute"),
        (std::vector<std::string>{"2025-01-31T14:03:07.125500Z", "2025-01-31T14:03:07.126000Z",
                                  "2025-01-31T14:03:07.126000Z", "2025-01-31T14:03:07.127250Z"}));
    EXPECT_EQ(timesOf("delta"), (std::vector<std::string>{"+0.000", "+0.500", "+0.000", "+1.250"}));

    // Without a start line there is no wall clock: said once, and the trace's own time given.
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    const linetest::ProgramRun run =
        runProgram(traceProgram, {"decode", "--time", "absolute", dir.file("small.trace")});
    // A missing wall clock is only a warning for decode. For merge, which cannot do without one,
    // the same trace is refused with the exit status 4.
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(linesOf(run.errors).size(), 1u) << run.errors;
    EXPECT_NE(run.errors.find("line 2: no start line before it gives the wall clock"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.output.find("      1.000  host->board"), std::string::npos);
}

TEST(QvTrace, StatsCountsAndTimesWhatTheTraceHolds)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("started.trace"), startedTrace);
    const linetest::ProgramRun run = runProgram(traceProgram, {"stats", dir.file("started.trace")});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::string& out = run.output;
    // Nine lines from 0.000 to 6.000. Damaged bytes and the resync count as lines but not as
    // frames, so the board has two frames, at 2.500 and 4.250. The words keep their plural after a
    // 1.
    EXPECT_NE(out.find(dir.file("started.trace") + ": 1 session, 9 lines over 6.000 ms: 2 frames "
                                                   "from the host, 2 from the board, 1 calls, 1 "
                                                   "notes"),
              std::string::npos)
        << out;
    // GetSettingPacket for setting 5 at 2.000, its answer at 4.250.
    EXPECT_NE(out.find("  GetSettingPacket                            1          1      2.250  "
                       "    2.250      2.250          0"),
              std::string::npos)
        << out;
    // The host's column comes first, then the board's. The 2 counts the bytes 11 22 and not the
    // one line that holds them.
    EXPECT_NE(out.find("  damaged bytes                                 0            2"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  resync                                        0            1"),
              std::string::npos)
        << out;
    const linetest::ProgramRun filtered =
        runProgram(traceProgram, {"stats", "--direction", "host", dir.file("started.trace")});
    // With the filter only the lines at 1.000 and 2.000 are left, and the time span is taken
    // between these two, not from the start of the trace.
    EXPECT_NE(filtered.output.find("2 lines over 1.000 ms: 2 frames from the host, 0 from the "
                                   "board"),
              std::string::npos)
        << filtered.output;
}

TEST(QvTrace, MergeInterleavesTracesByTheirWallClocks)
{
    linetest::TempDir dir;
    // This trace starts 15 ms before the other, at 07.100 against 07.115, so 15.000 is added to
    // each time of the second one.
    linetest::writeFile(dir.file("head.trace"),
                        "      0.000  start        2025-01-31T14:03:07.100Z  # the head unit\n"
                        "     10.000  note         a\n"
                        "     30.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n");
    linetest::writeFile(
        dir.file("line.trace"),
        "      0.000  start        2025-01-31T14:03:07.115Z  # the monitor\n"
        "      0.000  note         b\n"
        "     20.000  board->host  A0 50 00 82 04 44 02 1A 89  # IpodStateAnswer\n");
    const linetest::ProgramRun run =
        runProgram(traceProgram, {"merge", dir.file("head.trace"), dir.file("line.trace")});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The earlier clock becomes the only start line, and the start lines of both traces are kept
    // as notes. The monitor's frame at 20.000 moves to 35.000, behind the head unit's at 30.000.
    // Each line says which file it is from, without the directory: a note in front of its text, a
    // frame in its comment, where an older comment follows the name.
    const std::vector<std::string> expected = {
        "      0.000  start        2025-01-31T14:03:07.100Z  # qv-trace merge of head.trace, "
        "line.trace",
        "      0.000  note         head.trace: start 2025-01-31T14:03:07.100Z (the head unit)",
        "     10.000  note         head.trace: a",
        "     15.000  note         line.trace: start 2025-01-31T14:03:07.115Z (the monitor)",
        "     15.000  note         line.trace: b",
        "     30.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA  # head.trace",
        "     35.000  board->host  A0 50 00 82 04 44 02 1A 89  # line.trace: IpodStateAnswer",
    };
    EXPECT_EQ(linesOf(run.output), expected);
    EXPECT_TRUE(qvtrace::parseTrace(run.output).errors.empty()) << "a merge is a trace again";

    // A trace without a start line has no wall clock to merge by.
    linetest::writeFile(dir.file("small.trace"), smallTrace);
    const linetest::ProgramRun refused =
        runProgram(traceProgram, {"merge", dir.file("head.trace"), dir.file("small.trace")});
    EXPECT_EQ(refused.exitStatus, 4);
    EXPECT_EQ(refused.errors, "qv-trace: " + dir.file("small.trace") +
                                  ": line 2: no start line before it gives its wall clock: the "
                                  "trace cannot be merged\n");
    EXPECT_EQ(refused.output, "");
}

TEST(QvTrace, ReplayNeverRecordsOverTheTraceItReplays)
{
    linetest::TempDir dir;
    linetest::writeFile(dir.file("car.trace"), smallTrace);
    ASSERT_EQ(symlink(dir.file("car.trace").c_str(), dir.file("link.trace").c_str()), 0);
    // A hard link is a second name of equal standing for the same file, so resolving paths does
    // not reveal it as it does the symbolic link; the files themselves have to be compared.
    ASSERT_EQ(link(dir.file("car.trace").c_str(), dir.file("hard.trace").c_str()), 0);
    const std::string inDir = dir.file("car.trace");
    // Puts "/./" before the file name, which makes a path that differs as text but leads to the
    // same file.
    const std::string sameDirTwice = inDir.substr(0, inDir.rfind('/')) + "/./car.trace";
    for (const std::string& record :
         {dir.file("car.trace"), sameDirTwice, dir.file("link.trace"), dir.file("hard.trace")})
    {
        SCOPED_TRACE(record);
        const linetest::ProgramRun run =
            runProgram(traceProgram, {"replay", "--record", record, dir.file("car.trace")});
        // Refused as a mistake on the command line, with 2, although the trace itself could be
        // read.
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.errors, "qv-trace: --record " + record +
                                  " is the trace being replayed (see qv-trace --help)\n");
        // Opening the file for writing would already have emptied it, so the refusal has to come
        // before that. The content is checked for each of the four names.
        EXPECT_EQ(linetest::readFile(dir.file("car.trace")), smallTrace);
    }
}

TEST(QvTrace, MistakesOnTheCommandLineAreOneLineAndExitTwo)
{
    // The files named x, a and b are not created, so a 2 instead of a 3 shows that the arguments
    // are judged before a trace is opened. Some limits seen here: a group must fit in one byte,
    // which 0x1FF does not, merge needs two traces or more, pcap needs both a trace and -o, and
    // replay does not take "-" for standard input as decode does.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play", "x"},
        {"decode"},
        {"decode", "--xml", "x"},
        {"decode", "a", "b"},
        {"replay", "--speed", "0", "x"},
        {"replay", "--speed"},
        {"replay", "--wait", "soon", "x"},
        {"replay", "--loop", "-1", "x"},
        {"replay", "--session", "0", "x"},
        {"replay", "-"},
        {"replay"},
        {"decode", "--time", "soon", "x"},
        {"decode", "--color", "red", "x"},
        {"decode", "--name"},
        {"decode", "--group", "0x1FF", "x"},
        {"decode", "--direction", "up", "x"},
        {"decode", "--from", "yesterday", "x"},
        {"stats"},
        {"stats", "--json", "x"},
        {"merge", "a"},
        {"merge", "a", "b", "-o"},
        {"pcap", "x"},
        {"pcap", "-o", "y"},
        {"dissector", "x"},
    };
    for (const std::vector<std::string>& args : cases)
    {
        const linetest::ProgramRun run = runProgram(traceProgram, args);
        EXPECT_EQ(run.exitStatus, 2) << run.errors;
        // The whole message, with its pointer to --help, must fit on one line; the usage text
        // itself is not printed for a mistake.
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << run.errors;
        EXPECT_NE(run.errors.find("(see qv-trace --help)"), std::string::npos);
    }
    // Help that was asked for is a success: it goes to standard output, and the exit status is 0.
    const linetest::ProgramRun help = runProgram(traceProgram, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.output.find("usage: qv-trace decode"), std::string::npos);
}

} // namespace
