// The data layer's trace of the line (QV_DATALAYER_TRACE): both directions, the damaged bytes
// and the resync, the connects and the host's calls, in time order; and a trace that cannot
// be written, or a full disk, never holds up the link. The trace is opened when the library
// first serves a call, so each test sets the variable first (ctest runs each in a process of
// its own).

#include "arrival_window.h"
#include "pty_board.h"
#include "qv_data_layer.h"
#include "qvtest/bytes.h"
#include "qvwire/frame.h"
#include "qvwire/trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using dltest::ArrivalWindow;
using dltest::PtyBoard;
using dltest::waitUntil;
using qvtest::bytes;

// Numbers from WM_USER up are free for an application's own windows, so this one cannot be
// mistaken for a system message.
constexpr UINT dataMessage = WM_USER + 7;
// The longest that one wait may last, not a delay: waitUntil ends as soon as its condition holds.
// The line that failed is tried again every second, so ten seconds leave room for several tries.
constexpr std::chrono::seconds bound(10);

// A fresh snapshot at each call, so the waits can poll it. The structure starts zeroed: if the
// call fails, the test is marked failed and the caller still gets defined numbers.
QvDataLayerStatistics statistics()
{
    QvDataLayerStatistics out{};
    EXPECT_EQ(DATALAYER_GetStatistics(&out), QV_DL_OK);
    return out;
}

// What the packet looks like on the line. The encoder adds two bytes at the end, so the 9 bytes
// "A0 50 00 01 06 03 06 03 00" become 11, ending in 1A FA, and a 7-byte packet becomes 9. The
// lengths given to receive() count these two.
Bytes framed(const Bytes& packet)
{
    qvwire::Frame frame;
    EXPECT_TRUE(qvwire::encodeFrame(packet.data(), packet.size(), frame));
    // The frame's buffer can be longer than its contents; only the first frame.size bytes belong
    // on the line.
    return Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.size);
}

// A file that does not exist yet reads as an empty string, so a wait can poll for the trace before
// it has been created.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/** The trace at path, read once the data layer has written its disconnect, with no line it
    cannot read. */
void readAfterDisconnect(const std::string& path, qvtrace::ParsedTrace& trace)
{
    // An ASSERT returns from this helper only, not from the test that called it. Callers therefore
    // wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with an empty trace and index into
    // it.
    ASSERT_TRUE(
        waitUntil([&] { return readFile(path).find("disconnect") != std::string::npos; }, bound))
        << readFile(path);
    trace = qvtrace::parseTrace(readFile(path));
    ASSERT_TRUE(trace.errors.empty()) << trace.errors[0].describe();
}

/** Points the trace at path and makes the library open it; false when the library was
    already serving calls in this process (the test then cannot run here). */
bool traceTo(const std::string& path)
{
    // The variable must be set before statistics(), which may be the library's first call in this
    // process and so the one that opens the trace.
    setenv("QV_DATALAYER_TRACE", path.c_str(), 1);
    // A path under /nonexistent can never report tracing, so it counts as set whatever the library
    // says; the test that uses it makes its own check for earlier calls.
    return statistics().tracing == 1 || path.find("/nonexistent") != std::string::npos;
}

class DataLayerTrace : public testing::Test
{
protected:
    // Runs also when an ASSERT has ended the test early, so the port is not left connected, nor
    // the trace file left behind.
    void TearDown() override
    {
        DATALAYER_Disconnect();
        DATALAYER_SetWindowMessage(nullptr, 0);
        unlink(path.c_str());
    }

    // The process number keeps tests that ctest runs side by side from writing to the same file.
    std::string path = "/tmp/qv-data-layer-trace-" + std::to_string(getpid()) + ".trace";
};

TEST_F(DataLayerTrace, RecordsBothDirectionsTheDamageTheConnectsAndTheHostsCalls)
{
    if (!traceTo(path))
        GTEST_SKIP() << "the library served calls before this test: run it on its own";
    PtyBoard board;
    ArrivalWindow window;
    EXPECT_EQ(DATALAYER_TraceCall("QV_SetDeviceType(0)"), QV_DL_OK);
    // A refused call must leave no line: the list expected below holds a single "call", the one
    // for QV_SetDeviceType(0).
    EXPECT_EQ(DATALAYER_TraceCall(nullptr), QV_DL_ERROR_BAD_ARGUMENT);
    DATALAYER_SetWindowMessage(window.handle(), dataMessage);
    ASSERT_EQ(DATALAYER_Connect(board.portName().c_str(), 115200), QV_DL_OK);

    Bytes packet = bytes("A0 50 00 01 06 03 06 03 00");
    ASSERT_EQ(DATALAYER_QuickSendCommand(packet.data(), static_cast<int>(packet.size())), QV_DL_OK);
    EXPECT_EQ(board.receive(11, bound), framed(packet));
    const Bytes answer = framed(bytes("A0 50 00 82 04 44 02"));
    // Three bytes that start no frame go directly before a good answer, in one write. The layer
    // has to drop 11 22 33, find the frame behind them and still announce it.
    Bytes line = bytes("11 22 33");
    line.insert(line.end(), answer.begin(), answer.end());
    board.send(line);
    ASSERT_TRUE(window.pumpUntilArrivals(1, bound));
    DATALAYER_Disconnect();

    qvtrace::ParsedTrace trace;
    ASSERT_NO_FATAL_FAILURE(readAfterDisconnect(path, trace));
    // Frames and damaged stretches keep their direction and bytes; the other kinds are cut down to
    // their name, because their texts hold what varies from run to run, such as the terminal's
    // path. The texts that matter are checked by index afterwards.
    std::vector<std::string> kinds;
    for (const qvtrace::TraceLine& traced : trace.lines)
        kinds.push_back(
            std::string(qvtrace::kindName(traced.kind)) +
            (traced.kind == qvtrace::LineKind::frame || traced.kind == qvtrace::LineKind::damaged
                 ? std::string(" ") + qvtrace::directionName(traced.direction) + " " +
                       qvtrace::formatHex(traced.bytes.data(), traced.bytes.size())
                 : std::string()));
    const std::vector<std::string> expected = {
        "start",
        "ticks",
        "call",
        "note",
        "frame host->board A0 50 00 01 06 03 06 03 00 1A FA",
        "damaged board->host 11 22 33",
        "resync",
        "frame board->host " + qvtrace::formatHex(answer.data(), answer.size()),
        "note",
    };
    EXPECT_EQ(kinds, expected) << readFile(path);
    EXPECT_EQ(trace.lines[2].text, "QV_SetDeviceType(0)");
    EXPECT_NE(trace.lines[3].text.find("connect " + board.devicePath() + " at 115200 baud: open"),
              std::string::npos)
        << trace.lines[3].text;
    EXPECT_EQ(trace.lines[5].comment, "noise");
    EXPECT_EQ(statistics().traceEventsLost, 0u);
}

TEST_F(DataLayerTrace, NotesALineThatGoesAndComesBack)
{
    if (!traceTo(path))
        GTEST_SKIP() << "the library served calls before this test: run it on its own";
    dltest::PortPath port;
    PtyBoard first;
    port.pointAt(first);
    ASSERT_EQ(DATALAYER_Connect(port.portName().c_str(), 115200), QV_DL_OK);
    first.hangUp();
    // The failure has to be noticed before the path names a second terminal; the trace is expected
    // to tell of the failure first and the reopening after it.
    ASSERT_TRUE(waitUntil([] { return statistics().linkFailed == 1; }, bound));
    PtyBoard second;
    port.pointAt(second);
    // No second DATALAYER_Connect is made: the layer gets to the new terminal by itself, through
    // the same path.
    ASSERT_TRUE(waitUntil([] { return statistics().reopens == 1; }, bound));
    Bytes packet = bytes("A0 50 00 01 04 27 01");
    ASSERT_EQ(DATALAYER_SendCommandToMPEG(packet.data(), static_cast<int>(packet.size())),
              QV_DL_OK);
    EXPECT_EQ(second.receive(9, bound), framed(packet));
    DATALAYER_Disconnect();

    qvtrace::ParsedTrace trace;
    ASSERT_NO_FATAL_FAILURE(readAfterDisconnect(path, trace));
    // Only notes and frames are kept, which leaves five in order: connect, failure, reopening, the
    // one frame sent, disconnect.
    std::vector<std::string> lines;
    for (const qvtrace::TraceLine& traced : trace.lines)
        if (traced.kind == qvtrace::LineKind::note || traced.kind == qvtrace::LineKind::frame)
            lines.push_back(traced.kind == qvtrace::LineKind::note ? traced.text : "frame");
    ASSERT_EQ(lines.size(), 5u) << readFile(path);
    EXPECT_NE(lines[0].find("connect"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("the line failed"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("opened again every second"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("the port opened again"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "frame");
    EXPECT_EQ(lines[4], "disconnect");
}

TEST_F(DataLayerTrace, AFullDiskCostsTheTraceButNeverTheLink)
{
    // /dev/full can be opened like a file, but every write to it fails for want of space. Tracing
    // is thus reported as on while nothing can be stored.
    if (!traceTo("/dev/full"))
        GTEST_SKIP() << "the library served calls before this test: run it on its own";
    PtyBoard board;
    ArrivalWindow window;
    DATALAYER_SetWindowMessage(window.handle(), dataMessage);
    ASSERT_EQ(DATALAYER_Connect(board.portName().c_str(), 115200), QV_DL_OK);
    constexpr int frames = 20;
    Bytes packet = bytes("A0 50 00 01 04 27 01");
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(DATALAYER_SendCommandToMPEG(packet.data(), static_cast<int>(packet.size())),
                  QV_DL_OK);
    // Twenty frames of 9 bytes are 180 bytes, all of which must reach the board although none
    // could be traced.
    EXPECT_EQ(board.receive(frames * 9, bound).size(), static_cast<size_t>(frames * 9));
    const Bytes answer = framed(bytes("A0 50 00 82 04 44 02"));
    for (int i = 0; i < frames; ++i)
        board.send(answer);
    EXPECT_TRUE(window.pumpUntilArrivals(frames, bound));
    // Twenty frames sent and twenty received make at least 40 lost events. More are allowed, since
    // connecting is traced as well, and the wait allows for losses that are counted after the
    // frames have passed.
    EXPECT_TRUE(waitUntil([] { return statistics().traceEventsLost >= 2 * frames; }, bound))
        << statistics().traceEventsLost;
    const QvDataLayerStatistics counts = statistics();
    EXPECT_EQ(counts.tracing, 1);
    EXPECT_EQ(counts.framesSent, static_cast<uint64_t>(frames));
    EXPECT_EQ(counts.framesReceived, static_cast<uint64_t>(frames));
    EXPECT_EQ(counts.linkFailed, 0);
}

TEST_F(DataLayerTrace, ATraceThatCannotBeOpenedLeavesTheLinkAsItIs)
{
    // The answer of traceTo says nothing for this path, so frames already sent serve as the sign
    // that an earlier test used the library in this process.
    traceTo("/nonexistent-dir/line.trace");
    if (statistics().framesSent != 0)
        GTEST_SKIP() << "the library served calls before this test: run it on its own";
    EXPECT_EQ(statistics().tracing, 0);
    PtyBoard board;
    ASSERT_EQ(DATALAYER_Connect(board.portName().c_str(), 115200), QV_DL_OK);
    Bytes packet = bytes("A0 50 00 01 04 27 01");
    ASSERT_EQ(DATALAYER_SendCommandToMPEG(packet.data(), static_cast<int>(packet.size())),
              QV_DL_OK);
    EXPECT_EQ(board.receive(9, bound), framed(packet));
    EXPECT_EQ(DATALAYER_TraceCall("QV_ConnectDevice()"), QV_DL_OK) << "a call without a trace";
}

} // namespace
