// The demo tour on the line tools: through qv-monitor placed between the head unit and the
// simulator; recorded by the data layer and replayed into the layer, as recorded, with one
// answer of the board changed, cut short, twice into one file, in a loop and step by step;
// opened in Wireshark; counted by stats with the simulator's faults; and with the recorder
// writing to a full disk.

#include "qvtest/child_process.h"
#include "wireshark_fields.h"

#include "qvwire/frame.h"
#include "qvwire/frame_description.h"
#include "qvwire/packet_catalogue.h"
#include "qvwire/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace qvwire;

const std::string bin = LINE_TOOLS_BIN;
const std::string tourScript = TOUR_SCRIPT;

using Frames = std::vector<std::vector<uint8_t>>;

/** The frames of a trace in one direction, in order. */
Frames framesOf(const qvtrace::ParsedTrace& trace, qvtrace::Direction direction)
{
    Frames frames;
    for (const qvtrace::TraceLine& line : trace.lines)
        if (line.kind == qvtrace::LineKind::frame && line.direction == direction)
            frames.push_back(line.bytes);
    return frames;
}

qvtrace::ParsedTrace readTrace(const std::string& path)
{
    qvtrace::ParsedTrace trace = qvtrace::parseTrace(qvtest::readFile(path));
    EXPECT_TRUE(trace.errors.empty()) << path << ": " << trace.errors[0].describe();
    return trace;
}

/** The head unit's tour; every command must have had its effect. */
void expectTourPassed(const qvtest::ProgramRun& run)
{
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("Waited in vain"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("==== quit"), std::string::npos) << run.output;
}

/** The tour with the simulator of its own, the data layer recording to trace. */
qvtest::ProgramRun recordTour(const std::string& trace)
{
    return qvtest::runProgram(bin + "/head-unit", {"--script", tourScript, "--record", trace});
}

TEST(TourOnTheLine, PassesThroughTheMonitorAndBothTracesHoldTheSameFrames)
{
    qvtest::TempDir dir;
    qvtest::Background board(bin + "/board-sim", {"--pty", "--trace", dir.file("board.trace")});
    const std::string boardLine = board.lineStartingWith("PTY ");
    ASSERT_FALSE(boardLine.empty()) << board.errors();
    qvtest::Background monitor(bin + "/qv-monitor",
                               {"--host", "pty", "--board", boardLine.substr(4), "--trace",
                                dir.file("monitor.trace"), "--quiet"});
    const std::string hostLine = monitor.lineStartingWith("PTY host ");
    ASSERT_FALSE(hostLine.empty()) << monitor.errors();

    expectTourPassed(
        qvtest::runProgram(bin + "/head-unit", {"--script", tourScript, "--port",
                                                hostLine.substr(hostLine.rfind(' ') + 1)}));
    EXPECT_EQ(monitor.stop(), 0) << monitor.errors();
    EXPECT_EQ(board.stop(), 0) << board.errors();

    const qvtrace::ParsedTrace seen = readTrace(dir.file("monitor.trace"));
    const qvtrace::ParsedTrace sent = readTrace(dir.file("board.trace"));
    for (qvtrace::Direction direction :
         {qvtrace::Direction::hostToBoard, qvtrace::Direction::boardToHost})
    {
        SCOPED_TRACE(qvtrace::directionName(direction));
        const Frames monitored = framesOf(seen, direction);
        EXPECT_GT(monitored.size(), 30u);
        EXPECT_EQ(monitored, framesOf(sent, direction));
    }
    for (const qvtrace::TraceLine& line : seen.lines)
    {
        EXPECT_NE(line.kind, qvtrace::LineKind::damaged) << qvtrace::formatLine(line);
        EXPECT_NE(line.kind, qvtrace::LineKind::lost) << qvtrace::formatLine(line);
        if (line.kind == qvtrace::LineKind::frame)
        {
            EXPECT_EQ(line.comment.find('!'), std::string::npos) << qvtrace::formatLine(line);
        }
    }
}

TEST(TourOnTheLine, ATourRecordedByTheDataLayerIsDecodedAndReplaysWithoutDivergence)
{
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    const qvtrace::ParsedTrace trace = readTrace(dir.file("tour.trace"));
    size_t calls = 0;
    for (const qvtrace::TraceLine& line : trace.lines)
        calls += line.kind == qvtrace::LineKind::call ? 1 : 0;
    EXPECT_GT(calls, 20u) << "the head unit's calls are in the trace";

    const qvtest::ProgramRun decoded =
        qvtest::runProgram(bin + "/qv-trace", {"decode", dir.file("tour.trace")});
    EXPECT_EQ(decoded.exitStatus, 0) << decoded.errors;
    const qvtrace::ParsedTrace named = qvtrace::parseTrace(decoded.output);
    for (const qvtrace::TraceLine& line : named.lines)
        if (line.kind == qvtrace::LineKind::frame)
        {
            EXPECT_EQ(line.comment.rfind("Unknown", 0), std::string::npos) << line.comment;
            EXPECT_EQ(line.comment.find('!'), std::string::npos) << line.comment;
        }

    const qvtest::ProgramRun replay = qvtest::runProgram(
        bin + "/qv-trace", {"replay", dir.file("tour.trace"), "--record", dir.file("again.trace")});
    EXPECT_EQ(replay.exitStatus, 0) << replay.output << replay.errors;
    EXPECT_NE(replay.output.find("no divergence"), std::string::npos) << replay.output;
    // The replay's own recording holds the same frames of the layer's. A quick frame may have
    // left in another place among them (the replay takes that), so they are compared sorted.
    Frames again = framesOf(readTrace(dir.file("again.trace")), qvtrace::Direction::hostToBoard);
    Frames recorded = framesOf(trace, qvtrace::Direction::hostToBoard);
    std::sort(again.begin(), again.end());
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(again, recorded);
}

/** Changes the folder count of the first record of the root (a QueuedFolderRecordAnswer) and
    mends its check value; the index of the changed line. */
size_t changeTheRootRecord(qvtrace::ParsedTrace& trace)
{
    for (size_t i = 0; i < trace.lines.size(); ++i)
    {
        std::vector<uint8_t>& bytes = trace.lines[i].bytes;
        if (trace.lines[i].kind != qvtrace::LineKind::frame || bytes.size() < 20 ||
            bytes[3] != 0x82 || bytes[5] != 0x31 || bytes[6] != 0x03 || bytes[7] != 1)
            continue;
        bytes[13] = static_cast<uint8_t>(bytes[13] - 1);
        const uint16_t check = qvwire::crc16(bytes.data() + 3, bytes.size() - 5);
        bytes[bytes.size() - 2] = static_cast<uint8_t>(check & 0xFF);
        bytes[bytes.size() - 1] = static_cast<uint8_t>(check >> 8);
        return i;
    }
    ADD_FAILURE() << "the trace holds no record of the root";
    return 0;
}

TEST(TourOnTheLine, OneChangedBoardAnswerDivergesAtTheFrameItChanges)
{
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    qvtrace::ParsedTrace trace = readTrace(dir.file("tour.trace"));
    const size_t changed = changeTheRootRecord(trace);
    // The first request for the root's folders follows from its folder count.
    size_t expected = 0;
    for (size_t i = changed; i < trace.lines.size() && expected == 0; ++i)
        if (trace.lines[i].kind == qvtrace::LineKind::frame &&
            qvwire::describeFrame(trace.lines[i].direction, trace.lines[i].bytes.data(),
                                  trace.lines[i].bytes.size())
                    .name == "FolderRecordsRequestPacket")
            expected = i;
    ASSERT_NE(expected, 0u);
    std::string text;
    for (const qvtrace::TraceLine& line : trace.lines)
        text += qvtrace::formatLine(line) + "\n";
    qvtest::writeFile(dir.file("changed.trace"), text);

    const qvtest::ProgramRun replay =
        qvtest::runProgram(bin + "/qv-trace", {"replay", dir.file("changed.trace")});
    EXPECT_EQ(replay.exitStatus, 1) << replay.output << replay.errors;
    // formatLine wrote one line per parsed line, so the line numbers are the indices plus one.
    EXPECT_NE(
        replay.output.find("qv-trace: divergence at line " + std::to_string(expected + 1) + " "),
        std::string::npos)
        << replay.output;
    EXPECT_NE(replay.output.find("the layer sent another frame"), std::string::npos);
    EXPECT_NE(replay.output.find("  the layer sent:\n"), std::string::npos);
    char marked[32];
    std::snprintf(marked, sizeof marked, ">%6zu ", expected + 1);
    EXPECT_NE(replay.output.find(marked), std::string::npos)
        << "the line is marked among the lines around it:\n"
        << replay.output;
}

/** Whether the layer sends the frame with the data layer's quick send. */
bool sentQuick(const std::vector<uint8_t>& frame)
{
    const packets::PacketDefinition* packet = packets::identify(frame.data(), frame.size());
    return packet != nullptr && packet->send == packets::SendVariant::quick;
}

/** Swaps the bytes of the first two frames of the layer that follow each other in the trace
    (calls between them, but nothing from the board) and that are sent quick and normal as
    asked; false when the trace has no such pair. */
bool swapNeighbours(qvtrace::ParsedTrace& trace, bool oneQuick)
{
    // The layer's frame before this one, with nothing from the board since (none: the size).
    const size_t none = trace.lines.size();
    size_t previous = none;
    for (size_t i = 0; i < trace.lines.size(); ++i)
    {
        const qvtrace::TraceLine& line = trace.lines[i];
        if (line.kind != qvtrace::LineKind::frame)
            continue;
        if (line.direction == qvtrace::Direction::boardToHost)
        {
            previous = none;
            continue;
        }
        if (previous != none)
        {
            std::vector<uint8_t>& first = trace.lines[previous].bytes;
            const bool quickPair = sentQuick(first) != sentQuick(line.bytes);
            const bool normalPair = !sentQuick(first) && !sentQuick(line.bytes);
            if (first != line.bytes && (oneQuick ? quickPair : normalPair))
            {
                std::swap(first, trace.lines[i].bytes);
                return true;
            }
        }
        previous = i;
    }
    return false;
}

std::string textOf(const qvtrace::ParsedTrace& trace)
{
    std::string text;
    for (const qvtrace::TraceLine& line : trace.lines)
        text += qvtrace::formatLine(line) + "\n";
    return text;
}

// The data layer writes frames in the order the layer hands them over, quick and normal
// alike: a replay holds the layer to the trace's order, and two of its frames swapped diverge,
// whether one of them is sent quick or neither is.
TEST(TourOnTheLine, TwoFramesOfTheLayerSwappedDivergeWhetherOneIsQuickOrNeither)
{
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    const qvtrace::ParsedTrace recorded = readTrace(dir.file("tour.trace"));

    for (bool oneQuick : {true, false})
    {
        SCOPED_TRACE(oneQuick ? "a quick frame and a normal one" : "two normal frames");
        qvtrace::ParsedTrace swapped = recorded;
        ASSERT_TRUE(swapNeighbours(swapped, oneQuick)) << textOf(recorded);
        const std::string file = dir.file(oneQuick ? "quick.trace" : "normal.trace");
        qvtest::writeFile(file, textOf(swapped));
        const qvtest::ProgramRun diverged = qvtest::runProgram(bin + "/qv-trace", {"replay", file});
        EXPECT_EQ(diverged.exitStatus, 1) << diverged.output << diverged.errors;
        EXPECT_NE(diverged.output.find("the layer sent another frame"), std::string::npos)
            << diverged.output;
    }
}

TEST(TourOnTheLine, TheRecorderOnAFullDiskKeepsTheLinkRunning)
{
    expectTourPassed(recordTour("/dev/full"));
}

TEST(TourOnTheLine, ARecordingThatCannotBeWrittenStopsTheHeadUnitWithALine)
{
    const qvtest::ProgramRun run = recordTour("/nonexistent/x");
    EXPECT_EQ(run.exitStatus, 3) << run.output;
    EXPECT_EQ(run.errors,
              "head-unit: --record: cannot write /nonexistent/x: No such file or directory\n");
    EXPECT_EQ(run.output.find("==== quit"), std::string::npos) << "no tour without its trace";
}

TEST(TourOnTheLine, TheToursTraceOpensInWiresharkWithTheNamesAndFieldsDecodeGives)
{
    if (!linetest::haveTshark())
        GTEST_SKIP() << "tshark is not installed here (./qv setup installs it)";
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    linetest::expectWiresharkAgreesWithDecode(dir.file("tour.trace"), dir.file(""));
}

TEST(TourOnTheLine, ATraceCutShortIsReplayedUpToTheCutAndSaysSo)
{
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    // As a recorder killed while it wrote: the last frame from the board is cut inside a byte.
    const std::string whole = qvtest::readFile(dir.file("tour.trace"));
    const size_t last = whole.rfind("board->host  A0 50 00 ");
    ASSERT_NE(last, std::string::npos);
    const std::string cut = whole.substr(0, last + std::string("board->host  A0 50 00 8").size());
    qvtest::writeFile(dir.file("cut.trace"), cut);
    const size_t cutLine = static_cast<size_t>(std::count(cut.begin(), cut.end(), '\n')) + 1;

    const qvtest::ProgramRun replay =
        qvtest::runProgram(bin + "/qv-trace", {"replay", dir.file("cut.trace")});
    EXPECT_EQ(replay.exitStatus, 0) << replay.output << replay.errors;
    EXPECT_NE(replay.output.find("no divergence up to where the trace is cut short"),
              std::string::npos)
        << replay.output;
    EXPECT_NE(replay.errors.find(dir.file("cut.trace") + ": line " + std::to_string(cutLine) +
                                 ": '8' is not a byte in hex (two digits, such as A0): the "
                                 "trace is cut short there, and is played up to the line before"),
              std::string::npos)
        << replay.errors;
}

TEST(TourOnTheLine, TwoRunsRecordedIntoOneFileAreBothKeptAndReplayedSessionBySession)
{
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("car.trace")));
    expectTourPassed(recordTour(dir.file("car.trace")));
    const qvtrace::ParsedTrace trace = readTrace(dir.file("car.trace"));
    size_t starts = 0;
    for (const qvtrace::TraceLine& line : trace.lines)
        starts += line.kind == qvtrace::LineKind::start ? 1 : 0;
    EXPECT_EQ(starts, 2u) << "the second run kept the first one's trace";

    const qvtest::ProgramRun replay =
        qvtest::runProgram(bin + "/qv-trace", {"replay", dir.file("car.trace")});
    EXPECT_EQ(replay.exitStatus, 0) << replay.output << replay.errors;
    EXPECT_NE(replay.output.find("qv-trace: session 1 of 2, lines 1 to "), std::string::npos)
        << replay.output;
    EXPECT_NE(replay.output.find("qv-trace: session 2 of 2, lines "), std::string::npos);
    EXPECT_NE(replay.output.find("qv-trace: 2 of 2 session replays without divergence"),
              std::string::npos)
        << replay.output;

    const qvtest::ProgramRun second =
        qvtest::runProgram(bin + "/qv-trace", {"replay", "--session", "2", dir.file("car.trace")});
    EXPECT_EQ(second.exitStatus, 0) << second.output << second.errors;
    EXPECT_NE(second.output.find("no divergence"), std::string::npos) << second.output;
}

TEST(TourOnTheLine, AReplayLoopsAndStepsOnRequest)
{
    qvtest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    const qvtest::ProgramRun loop = qvtest::runProgram(
        bin + "/qv-trace", {"replay", "--loop", "2", "--speed", "2", dir.file("tour.trace")});
    EXPECT_EQ(loop.exitStatus, 0) << loop.output << loop.errors;
    EXPECT_NE(loop.output.find("qv-trace: pass 1 of 2, session 1 of 1"), std::string::npos)
        << loop.output;
    EXPECT_NE(loop.output.find("qv-trace: pass 2 of 2, session 1 of 1"), std::string::npos);
    EXPECT_NE(loop.output.find("qv-trace: 2 of 2 session replays without divergence"),
              std::string::npos);

    // Three steps, then on without stopping.
    qvtest::writeFile(dir.file("keys"), "\n\n\nc\n");
    const qvtest::ProgramRun step =
        qvtest::runProgram(bin + "/qv-trace", {"replay", "--step", dir.file("tour.trace")},
                           std::chrono::seconds(240), dir.file("keys"));
    EXPECT_EQ(step.exitStatus, 0) << step.output << step.errors;
    size_t prompts = 0;
    for (size_t at = step.output.find("Enter plays it"); at != std::string::npos;
         at = step.output.find("Enter plays it", at + 1))
        ++prompts;
    EXPECT_EQ(prompts, 4u) << step.output;
    EXPECT_NE(step.output.find("qv-trace: next, line "), std::string::npos);
    EXPECT_NE(step.output.find("call QV_SetDeviceType(0)"), std::string::npos) << step.output;
    EXPECT_NE(step.output.find("no divergence"), std::string::npos) << step.output;

    // q stops at once.
    qvtest::writeFile(dir.file("quit"), "q\n");
    const qvtest::ProgramRun quit =
        qvtest::runProgram(bin + "/qv-trace", {"replay", "--step", dir.file("tour.trace")},
                           std::chrono::seconds(240), dir.file("quit"));
    EXPECT_EQ(quit.exitStatus, 0) << quit.output << quit.errors;
    EXPECT_NE(quit.output.find("qv-trace: stopped at line "), std::string::npos) << quit.output;
    EXPECT_NE(quit.output.find("before the replay stopped"), std::string::npos) << quit.output;
}

TEST(TourOnTheLine, StatsOfAFaultedSessionCountTheDamageAndTheRecordsAskedAgain)
{
    qvtest::TempDir dir;
    // The simulator drops and garbles some of its answers: the layer asks again.
    const qvtest::ProgramRun tour = qvtest::runProgram(
        bin + "/head-unit", {"--script", tourScript, "--drop", "10", "--corrupt", "10", "--seed",
                             "7", "--record", dir.file("faulted.trace")});
    ASSERT_EQ(tour.exitStatus, 0) << tour.output << tour.errors;
    const qvtest::ProgramRun stats =
        qvtest::runProgram(bin + "/qv-trace", {"stats", dir.file("faulted.trace")});
    EXPECT_EQ(stats.exitStatus, 0) << stats.errors;
    const auto figure = [&](const std::string& label)
    {
        const size_t at = stats.output.find("  " + label + " ");
        EXPECT_NE(at, std::string::npos) << label << "\n" << stats.output;
        std::istringstream row(stats.output.substr(at + label.size() + 2));
        uint64_t host = 0, board = 0;
        row >> host >> board;
        return std::make_pair(host, board);
    };
    EXPECT_GT(figure("damaged lines").second, 0u) << stats.output;
    EXPECT_GT(figure("damaged bytes").second, 0u);
    // A good frame after damage is a resync; a stretch of damage may take several lines (other
    // lines between them), and the last may have no good frame after it.
    EXPECT_GT(figure("resync").second, 0u);
    EXPECT_LE(figure("resync").second, figure("damaged lines").second);
    const size_t repeated = stats.output.find("Records asked for more than once: ");
    ASSERT_NE(repeated, std::string::npos);
    EXPECT_GT(std::stoi(stats.output.substr(repeated + 34)), 0) << stats.output;
    EXPECT_NE(stats.output.find("Request to answer, ms"), std::string::npos);
}

} // namespace
