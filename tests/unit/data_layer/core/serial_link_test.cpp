// The link's reader and writer loops over a scripted port: the same core on
// every system, with the far end played in memory.

#include "link_statistics.h"
#include "port_name.h"
#include "qv_data_layer.h"
#include "qvwire/frame.h"
#include "scripted_port.h"
#include "serial_link.h"

#include "qvtest/bytes.h"
#include "qvtest/notification_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using qvtest::bytes;
using qvtest::hex;

// Upper limit for events that are expected to happen. The waits using it return as soon as their
// condition holds, so its length costs time only when a test fails.
constexpr std::chrono::seconds bound(20);

// Encodes a packet given as hex text, adding the two check bytes: the seven bytes of A0 50 00 01
// 04 01 03 become a frame of nine. A packet that cannot be encoded is recorded as a failure, but a
// frame is still returned and the test goes on.
qvwire::Frame frameOf(const char* packet)
{
    const Bytes raw = bytes(packet);
    qvwire::Frame frame;
    EXPECT_TRUE(qvwire::encodeFrame(raw.data(), raw.size(), frame));
    return frame;
}

Bytes bytesOf(const qvwire::Frame& frame)
{
    // Only the first size bytes of the frame's buffer belong to the frame, so the copy stops there
    // and not at the end of the buffer.
    return Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.size);
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/** Waits (running the message loop) until condition holds or the bound has passed. */
bool eventually(std::function<bool()> condition)
{
    return qvtest::pumpUntil(std::move(condition), static_cast<int>(bound.count() * 1000));
}

// Runs a SerialLink over a ScriptedLine. The line is shared with the port the link owns, so a test
// can still script and inspect the far end after handing the port over. The statistics outlive a
// single link: a test that opens several links on one fixture sees their counts add up unless it
// resets them.
class SerialLinkTest : public testing::Test
{
protected:
    /** Opens the link over a fresh scripted line. */
    int open(qvdl::LinkLimits limits = {8, 4})
    {
        // Builds a new link over whatever line points to now. A test that wants a second link
        // first replaces line, then calls open() again, which also destroys the link before it.
        link = std::make_unique<qvdl::SerialLink>(
            std::make_unique<dltest::ScriptedPort>(line),
            [this](const uint8_t* frame, size_t size)
            {
                // The handler can run on a thread of the link while the test thread reads the
                // list, so both go through the mutex. The bytes are copied out of the frame
                // pointer here.
                std::lock_guard<std::mutex> lock(mutex);
                received.emplace_back(frame, frame + size);
            },
            statistics, limits);
        qvdl::PortName port;
        port.comNumber = 5;
        return link->open(port, 115200);
    }

    std::vector<Bytes> framesReceived()
    {
        // Returns a copy made under the lock, so the caller can compare it while more frames come
        // in.
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    QvDataLayerStatistics counts() const
    {
        QvDataLayerStatistics out{};
        statistics.snapshot(out);
        return out;
    }

    void TearDown() override
    {
        // The handler uses mutex and received, which are declared after link and so destroyed
        // before it; closing here ends the link while they still exist. The pointer is null in a
        // test that never called open().
        if (link)
            link->close(std::chrono::milliseconds(0));
    }

    std::shared_ptr<dltest::ScriptedLine> line = std::make_shared<dltest::ScriptedLine>();
    qvdl::LinkStatistics statistics;
    std::unique_ptr<qvdl::SerialLink> link;
    std::mutex mutex;
    std::vector<Bytes> received;
};

TEST_F(SerialLinkTest, FramesGoOutWholeAndInOrderWhateverTheDriverTakesAtATime)
{
    // Frame a is 11 bytes with its check value and b is 9. At 3 bytes a write, a needs at least
    // four writes, so the writer must carry on from where the last write stopped before it starts
    // b.
    line->limitWritesTo(3);
    ASSERT_EQ(open(), QV_DL_OK);
    const qvwire::Frame a = frameOf("A0 50 00 01 06 03 06 03 00");
    const qvwire::Frame b = frameOf("A0 50 00 01 04 01 03");
    ASSERT_EQ(link->send(a, false), QV_DL_OK);
    ASSERT_EQ(link->send(b, false), QV_DL_OK);
    const Bytes expected = concat({bytesOf(a), bytesOf(b)});
    ASSERT_TRUE(line->waitForWritten(expected.size(), bound));
    EXPECT_EQ(hex(line->written()), hex(expected));
    // The count is waited for, since the bytes can be visible on the line before the writer has
    // counted their frame.
    EXPECT_TRUE(eventually([&] { return counts().framesSent == 2; }));
    EXPECT_EQ(counts().quickFramesSent, 0u);
}

TEST_F(SerialLinkTest, FramesLeaveInTheOrderTheyWereSentQuickOrNormal)
{
    // Held before the link opens, so that even the first frame stops in the driver and the order
    // of the others is settled in the queue.
    line->holdWrites(true);
    ASSERT_EQ(open(), QV_DL_OK);
    const qvwire::Frame first = frameOf("A0 50 00 01 04 01 01");
    const qvwire::Frame second = frameOf("A0 50 00 01 04 01 02");
    const qvwire::Frame quick = frameOf("A0 50 00 01 06 03 06 03 00");
    const qvwire::Frame third = frameOf("A0 50 00 01 04 01 03");
    ASSERT_EQ(link->send(first, false), QV_DL_OK);
    // The writer holds the first frame (waiting in the driver) while the rest queue behind it.
    ASSERT_TRUE(line->waitForWritesBegun(1, bound));
    ASSERT_EQ(link->send(second, false), QV_DL_OK);
    // The quick frame is sent between two normal ones. Were quick frames to overtake, it would
    // come out before second, and the comparison of the whole byte stream would fail.
    ASSERT_EQ(link->send(quick, true), QV_DL_OK);
    ASSERT_EQ(link->send(third, false), QV_DL_OK);
    line->holdWrites(false);
    const Bytes expected =
        concat({bytesOf(first), bytesOf(second), bytesOf(quick), bytesOf(third)});
    ASSERT_TRUE(line->waitForWritten(expected.size(), bound));
    EXPECT_EQ(hex(line->written()), hex(expected));
    EXPECT_TRUE(eventually([&] { return counts().framesSent == 4; }));
    EXPECT_EQ(counts().quickFramesSent, 1u);
}

TEST_F(SerialLinkTest, ReceivedBytesInAnyPiecesReachTheHandlerAsGoodFramesOnly)
{
    ASSERT_EQ(open(), QV_DL_OK);
    const Bytes a = bytes("A0 50 00 83 04 10 02 D5 3D");
    const Bytes b = bytes("A0 50 00 82 06 05 01 34 12 A2 EC");
    Bytes damaged = a;
    // Flips the lowest bit of the last check byte, 3D to 3C, so the frame keeps a good header and
    // length and fails on its check value alone.
    damaged.back() ^= 0x01;
    const Bytes stream = concat({bytes("11 22"), a, damaged, b});
    // The stream has 2 + 9 + 9 + 11 = 31 bytes and is delivered as seven pieces of 4 and one of 3.
    // The pieces do not line up with the frames: the first holds the two garbage bytes and only
    // the start of a.
    for (size_t at = 0; at < stream.size(); at += 4)
        line->deliver(
            Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                  stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + 4))));
    ASSERT_TRUE(eventually([&] { return framesReceived().size() == 2; }));
    EXPECT_EQ(framesReceived(), (std::vector<Bytes>{a, b}));
    EXPECT_TRUE(eventually([&] { return counts().droppedBadCheck == 1; }));
    EXPECT_EQ(counts().framesReceived, 2u);
    // The two garbage bytes, and eight of the damaged frame's nine: the byte on which a refused
    // frame began is not counted as noise, the rest of it is skipped as such.
    EXPECT_EQ(counts().noiseBytes, 2u + 8u);
}

TEST_F(SerialLinkTest, APortThatFailsFailsTheLinkAndItsWaitingFramesAndIsClosedAtOnce)
{
    // With writes held, neither frame can leave before the device goes, so the count of two unsent
    // frames below does not depend on how far the writer has got.
    line->holdWrites(true);
    ASSERT_EQ(open(), QV_DL_OK);
    ASSERT_EQ(link->send(frameOf("A0 50 00 01 04 01 01"), false), QV_DL_OK);
    ASSERT_EQ(link->send(frameOf("A0 50 00 01 04 01 02"), false), QV_DL_OK);
    line->hangUp();
    EXPECT_TRUE(eventually([&] { return counts().linkFailed == 1; }));
    // Once the link has failed, normal sends, quick sends and rate changes are all refused with
    // the same code, which differs from the one given after a close.
    EXPECT_EQ(link->send(frameOf("A0 50 00 01 04 01 03"), false), QV_DL_ERROR_LINK_FAILED);
    EXPECT_EQ(link->send(frameOf("A0 50 00 01 04 01 03"), true), QV_DL_ERROR_LINK_FAILED);
    EXPECT_EQ(link->setBaud(9600), QV_DL_ERROR_LINK_FAILED);
    // The frame in the driver and the one waiting behind it never went out.
    EXPECT_TRUE(eventually([&] { return counts().framesNotSent == 2; }));
    EXPECT_EQ(counts().framesSent, 0u);
    // One loss of the line is counted once, although it ends both reading and writing and costs
    // two frames.
    EXPECT_EQ(counts().lineFailures, 1u);
    // The device is let go without waiting for the host to disconnect.
    EXPECT_TRUE(eventually([&] { return !line->isOpen(); }));
    link->close(std::chrono::milliseconds(200));
    EXPECT_FALSE(line->isOpen());
    // A line that hung up cannot be opened until comeBack() is called, so whatever attempts were
    // made, none succeeded.
    EXPECT_EQ(counts().reopens, 0u);
}

TEST_F(SerialLinkTest, AWriteThatFailsOrTakesNothingFailsTheLinkAndTheFramesBehindIt)
{
    using Fault = dltest::ScriptedLine::WriteFault;
    for (Fault fault : {Fault::fail, Fault::takeNothing})
    {
        SCOPED_TRACE(fault == Fault::fail ? "the write fails" : "the write takes nothing");
        // The rounds share one statistics object; without the reset the second round would start
        // with the failure and the three unsent frames of the first.
        statistics.reset();
        line = std::make_shared<dltest::ScriptedLine>();
        line->holdWrites(true);
        ASSERT_EQ(open(), QV_DL_OK);
        ASSERT_EQ(link->send(frameOf("A0 50 00 01 04 01 01"), false), QV_DL_OK);
        // Makes sure the first frame is already in the driver, so the fault hits a write under way
        // with one normal and one quick frame queued behind it.
        ASSERT_TRUE(line->waitForWritesBegun(1, bound));
        ASSERT_EQ(link->send(frameOf("A0 50 00 01 04 01 02"), false), QV_DL_OK);
        ASSERT_EQ(link->send(frameOf("A0 50 00 01 04 01 03"), true), QV_DL_OK);
        // The device is gone: its writes fail, and it cannot be opened again.
        line->faultWrites(fault);
        // Without this the link could open the scripted line again, since it is not hung up, and
        // linkFailed would return to 0. Both faults are set before the writes are released, so
        // that the held write meets them.
        line->failOpens(QV_DL_ERROR_OPEN_FAILED);
        line->holdWrites(false);
        // The reads go on as before: only the writer can tell that the line is gone.
        EXPECT_TRUE(eventually([&] { return counts().linkFailed == 1; }));
        EXPECT_EQ(link->send(frameOf("A0 50 00 01 04 01 04"), false), QV_DL_ERROR_LINK_FAILED);
        // The frame in the driver and the two waiting behind it never went out.
        EXPECT_TRUE(eventually([&] { return counts().framesNotSent == 3; }));
        EXPECT_EQ(counts().framesSent, 0u);
        EXPECT_TRUE(line->written().empty());
        // Just one wait ends by cancel, the reader's. The writer's ended through the fault itself.
        EXPECT_TRUE(eventually([&] { return line->cancelledWaits() == 1; }))
            << "the reader is stopped too";
        link->close(std::chrono::milliseconds(200));
        EXPECT_FALSE(line->isOpen());
    }
}

TEST_F(SerialLinkTest, CloseLetsWaitingFramesOutThenCancelsWhatTheDriverStillHolds)
{
    ASSERT_EQ(open(), QV_DL_OK);
    const qvwire::Frame frame = frameOf("A0 50 00 01 04 01 01");
    ASSERT_EQ(link->send(frame, false), QV_DL_OK);
    ASSERT_EQ(link->send(frame, true), QV_DL_OK);
    // The drain time is only an upper limit here: the line takes bytes freely, so both frames go
    // out and the close need not cancel the writer.
    link->close(std::chrono::milliseconds(2000));
    EXPECT_EQ(line->written().size(), 2 * frame.size) << "both went out before the close";
    EXPECT_EQ(counts().framesSent, 2u);
    EXPECT_FALSE(line->isOpen());

    // A driver that never takes the frame: close waits its drain time, then
    // cancels the write and the reader's wait.
    line = std::make_shared<dltest::ScriptedLine>();
    line->holdWrites(true);
    ASSERT_EQ(open(), QV_DL_OK);
    ASSERT_EQ(link->send(frame, false), QV_DL_OK);
    ASSERT_TRUE(line->waitForWritesBegun(1, bound));
    ASSERT_EQ(link->send(frame, false), QV_DL_OK);
    const auto start = std::chrono::steady_clock::now();
    link->close(std::chrono::milliseconds(100));
    // Checks the lower limit only: close must give the stuck frame its full drain time before it
    // cancels.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(line->written().empty());
    // The statistics are not reset between the two halves, but the first half left no frame
    // unsent, so both belong here: one stuck in the driver, one queued.
    EXPECT_EQ(counts().framesNotSent, 2u);
    EXPECT_EQ(line->cancelledWaits(), 2) << "the writer's and the reader's";
    // After a close the link answers as not connected, and not as failed.
    EXPECT_EQ(link->send(frame, false), QV_DL_ERROR_NOT_CONNECTED);
}

TEST_F(SerialLinkTest, ALostPortIsOpenedAgainEverySecondAndTheLinkGoesOnWhenItComesBack)
{
    ASSERT_EQ(open(), QV_DL_OK);
    line->hangUp();
    ASSERT_TRUE(eventually([&] { return counts().linkFailed == 1 && !line->isOpen(); }));
    // Two attempts after the first open, each a second or more after the one before.
    ASSERT_TRUE(eventually([&] { return line->openAttempts().size() >= 3; }));
    // The first entry is the open() of the test itself. The second is the first attempt after the
    // loss, whose distance from that open depends on when the device went, so the gaps are checked
    // from the third entry on.
    const std::vector<std::chrono::steady_clock::time_point> attempts = line->openAttempts();
    for (size_t i = 2; i < attempts.size(); ++i)
        EXPECT_GE(attempts[i] - attempts[i - 1], qvdl::SerialLink::reopenWait) << "attempt " << i;
    EXPECT_EQ(link->send(frameOf("A0 50 00 01 04 01 01"), false), QV_DL_ERROR_LINK_FAILED);

    // The adapter is back under its name: the link opens it and goes on by itself.
    line->comeBack();
    ASSERT_TRUE(eventually([&] { return counts().linkFailed == 0; }));
    EXPECT_TRUE(line->isOpen());
    EXPECT_EQ(counts().lineFailures, 1u);
    EXPECT_EQ(counts().reopens, 1u);
    const qvwire::Frame frame = frameOf("A0 50 00 01 04 01 03");
    ASSERT_EQ(link->send(frame, false), QV_DL_OK);
    ASSERT_TRUE(line->waitForWritten(frame.size, bound));
    // The line holds this frame alone, so the send refused while the link was down was not kept
    // and played later.
    EXPECT_EQ(hex(line->written()), hex(bytesOf(frame)));
    const Bytes answer = bytes("A0 50 00 83 04 10 02 D5 3D");
    line->deliver(answer);
    ASSERT_TRUE(eventually([&] { return framesReceived().size() == 1; }));
    EXPECT_EQ(framesReceived().front(), answer);
    EXPECT_EQ(link->setBaud(9600), QV_DL_OK);

    // It goes again, and comes back again.
    line->hangUp();
    // The failure has to be seen before the device returns. Otherwise the next wait, for
    // linkFailed to be 0, could be met by the state from before the loss.
    ASSERT_TRUE(eventually([&] { return counts().linkFailed == 1 && !line->isOpen(); }));
    line->comeBack();
    ASSERT_TRUE(eventually([&] { return counts().linkFailed == 0; }));
    EXPECT_EQ(counts().lineFailures, 2u);
    EXPECT_EQ(counts().reopens, 2u);
}

TEST_F(SerialLinkTest, CloseEndsTheAttemptsToOpenALostPort)
{
    ASSERT_EQ(open(), QV_DL_OK);
    line->hangUp();
    // Two entries mean the open of the test and one attempt after the loss, so the close falls
    // while the link is still trying.
    ASSERT_TRUE(eventually([&] { return line->openAttempts().size() >= 2; }));
    link->close(std::chrono::milliseconds(200));
    const size_t attempts = line->openAttempts().size();
    // The device is made available again, so that a surviving attempt would succeed and show up
    // both in the count and in isOpen().
    line->comeBack();
    std::this_thread::sleep_for(qvdl::SerialLink::reopenWait + std::chrono::milliseconds(500));
    EXPECT_EQ(line->openAttempts().size(), attempts);
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(link->send(frameOf("A0 50 00 01 04 01 01"), false), QV_DL_ERROR_NOT_CONNECTED);
}

TEST_F(SerialLinkTest, AFailedOpenReturnsThePortsCodeAndStartsNothing)
{
    line->failOpens(QV_DL_ERROR_OPEN_FAILED);
    EXPECT_EQ(open(), QV_DL_ERROR_OPEN_FAILED);
    EXPECT_EQ(link->send(frameOf("A0 50 00 01 04 01 01"), false), QV_DL_ERROR_NOT_CONNECTED);
    link->close(std::chrono::milliseconds(100));
    // No wait was there to be cancelled, as a failed open starts neither reading nor writing.
    EXPECT_EQ(line->cancelledWaits(), 0);
}

TEST_F(SerialLinkTest, TheQueuesRefuseFramesBeyondTheirLimits)
{
    line->holdWrites(true);
    // Two places for normal frames and one for quick frames, counted apart.
    ASSERT_EQ(open({2, 1}), QV_DL_OK);
    const qvwire::Frame frame = frameOf("A0 50 00 01 04 01 01");
    ASSERT_EQ(link->send(frame, false), QV_DL_OK);
    // The first frame must have left the queue for the driver. While still queued it would take
    // one of the two normal places, and the third send would be refused too early.
    ASSERT_TRUE(line->waitForWritesBegun(1, bound));
    // With the first in the driver, two normal frames and one quick may wait.
    EXPECT_EQ(link->send(frame, false), QV_DL_OK);
    EXPECT_EQ(link->send(frame, false), QV_DL_OK);
    EXPECT_EQ(link->send(frame, false), QV_DL_ERROR_QUEUE_FULL);
    EXPECT_EQ(link->send(frame, true), QV_DL_OK);
    EXPECT_EQ(link->send(frame, true), QV_DL_ERROR_QUEUE_FULL);
    line->holdWrites(false);
    // The four accepted frames go out: the one in the driver, two normal and one quick. That makes
    // 4 times 9 bytes.
    EXPECT_TRUE(line->waitForWritten(4 * frame.size, bound));
}

} // namespace
