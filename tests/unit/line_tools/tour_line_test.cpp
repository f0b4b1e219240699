// The demo tour on the line tools: through qv-monitor placed between the head unit and the
// simulator; recorded by the data layer and replayed into the layer, as recorded and with one
// answer of the board changed; and with the recorder writing to a full disk.

#include "child_process.h"

#include "frame_description.h"
#include "protocol/packet_catalogue.h"
#include "qv_trace.h"
#include "qv_wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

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
    qvtrace::ParsedTrace trace = qvtrace::parseTrace(linetest::readFile(path));
    EXPECT_TRUE(trace.errors.empty()) << path << ": " << trace.errors[0].describe();
    return trace;
}

/** The head unit's tour; every command must have had its effect. */
void expectTourPassed(const linetest::ProgramRun& run)
{
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("Waited in vain"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("==== quit"), std::string::npos) << run.output;
}

/** The tour with the simulator of its own, the data layer recording to trace. */
linetest::ProgramRun recordTour(const std::string& trace)
{
    return linetest::runProgram(bin + "/head-unit", {"--script", tourScript, "--record", trace});
}

TEST(TourOnTheLine, PassesThroughTheMonitorAndBothTracesHoldTheSameFrames)
{
    linetest::TempDir dir;
    linetest::Background board(bin + "/board-sim", {"--pty", "--trace", dir.file("board.trace")});
    const std::string boardLine = board.lineStartingWith("PTY ");
    ASSERT_FALSE(boardLine.empty()) << board.errors();
    linetest::Background monitor(bin + "/qv-monitor",
                                 {"--host", "pty", "--board", boardLine.substr(4), "--trace",
                                  dir.file("monitor.trace"), "--quiet"});
    const std::string hostLine = monitor.lineStartingWith("PTY host ");
    ASSERT_FALSE(hostLine.empty()) << monitor.errors();

    expectTourPassed(
        linetest::runProgram(bin + "/head-unit", {"--script", tourScript, "--port",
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
    linetest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    const qvtrace::ParsedTrace trace = readTrace(dir.file("tour.trace"));
    size_t calls = 0;
    for (const qvtrace::TraceLine& line : trace.lines)
        calls += line.kind == qvtrace::LineKind::call ? 1 : 0;
    EXPECT_GT(calls, 20u) << "the head unit's calls are in the trace";

    const linetest::ProgramRun decoded =
        linetest::runProgram(bin + "/qv-trace", {"decode", dir.file("tour.trace")});
    EXPECT_EQ(decoded.exitStatus, 0) << decoded.errors;
    const qvtrace::ParsedTrace named = qvtrace::parseTrace(decoded.output);
    for (const qvtrace::TraceLine& line : named.lines)
        if (line.kind == qvtrace::LineKind::frame)
        {
            EXPECT_EQ(line.comment.rfind("Unknown", 0), std::string::npos) << line.comment;
            EXPECT_EQ(line.comment.find('!'), std::string::npos) << line.comment;
        }

    const linetest::ProgramRun replay = linetest::runProgram(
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
    linetest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    qvtrace::ParsedTrace trace = readTrace(dir.file("tour.trace"));
    const size_t changed = changeTheRootRecord(trace);
    // The first request for the root's folders follows from its folder count.
    size_t expected = 0;
    for (size_t i = changed; i < trace.lines.size() && expected == 0; ++i)
        if (trace.lines[i].kind == qvtrace::LineKind::frame &&
            linetools::describeFrame(trace.lines[i].direction, trace.lines[i].bytes.data(),
                                     trace.lines[i].bytes.size())
                    .name == "FolderRecordsRequestPacket")
            expected = i;
    ASSERT_NE(expected, 0u);
    std::string text;
    for (const qvtrace::TraceLine& line : trace.lines)
        text += qvtrace::formatLine(line) + "\n";
    linetest::writeFile(dir.file("changed.trace"), text);

    const linetest::ProgramRun replay =
        linetest::runProgram(bin + "/qv-trace", {"replay", dir.file("changed.trace")});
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
    linetest::TempDir dir;
    expectTourPassed(recordTour(dir.file("tour.trace")));
    const qvtrace::ParsedTrace recorded = readTrace(dir.file("tour.trace"));

    for (bool oneQuick : {true, false})
    {
        SCOPED_TRACE(oneQuick ? "a quick frame and a normal one" : "two normal frames");
        qvtrace::ParsedTrace swapped = recorded;
        ASSERT_TRUE(swapNeighbours(swapped, oneQuick)) << textOf(recorded);
        const std::string file = dir.file(oneQuick ? "quick.trace" : "normal.trace");
        linetest::writeFile(file, textOf(swapped));
        const linetest::ProgramRun diverged =
            linetest::runProgram(bin + "/qv-trace", {"replay", file});
        EXPECT_EQ(diverged.exitStatus, 1) << diverged.output << diverged.errors;
        EXPECT_NE(diverged.output.find("the layer sent another frame"), std::string::npos)
            << diverged.output;
    }
}

TEST(TourOnTheLine, TheRecorderOnAFullDiskKeepsTheLinkRunning)
{
    expectTourPassed(recordTour("/dev/full"));
}

} // namespace
