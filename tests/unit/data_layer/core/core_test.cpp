// The data layer's core parts: port names, baud rates, the frame store and the send queue.

#include "frame_store.h"
#include "port_name.h"
#include "qv_data_layer.h"
#include "send_queue.h"
#include "standard_bauds.h"

#include "qvtest/wide_text.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

/** A host's port name in the host's own wide characters. */
std::basic_string<WCHAR> hostText(const std::u16string& text)
{
    // Copies unit by unit, which is enough for the ASCII names used here whatever the width of
    // WCHAR.
    return std::basic_string<WCHAR>(text.begin(), text.end());
}

// A parsed name with comNumber 0 is a device path; any other number is the COM port's own.
struct PortNameCase
{
    std::u16string name;
    bool parsed;
    int comNumber;
};

TEST(PortName, ReadsComPortsByNumberAndAnyOtherNameAsADevicePath)
{
    // A COM port is "COM" in any case, digits and at most one colon. Anything else that is not
    // empty, such as "COM5::", is a device path. Only a well-formed COM name with a number outside
    // 1 to 256 is refused, even one too large for a 32-bit int, which must not wrap into the
    // range.
    const PortNameCase cases[] = {
        {u"COM5:", true, 5},
        {u"COM1:", true, 1},
        {u"com12", true, 12},
        {u"cOm7:", true, 7},
        {u"COM256:", true, 256},
        {u"COM05:", true, 5},
        {u"/dev/ttyUSB0", true, 0},
        {u"\\\\.\\COM3", true, 0},
        {u"COMX:", true, 0},
        {u"COM:", true, 0},
        {u"COM", true, 0},
        {u"COM5:x", true, 0},
        {u"COM5::", true, 0},
        {u"COM0:", false, 0},
        {u"COM257:", false, 0},
        {u"COM99999999999:", false, 0},
        {u"", false, 0},
    };
    for (const PortNameCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        const std::basic_string<WCHAR> name = hostText(c.name);
        qvdl::PortName port;
        ASSERT_EQ(qvdl::parsePortName(name.c_str(), port), c.parsed);
        if (c.parsed)
        {
            EXPECT_EQ(port.comNumber, c.comNumber);
            // The text stays as given: "COM05:" keeps its zero although the number is 5.
            EXPECT_EQ(qvtest::utf16(port.text.c_str()), c.name);
        }
    }
    qvdl::PortName port;
    EXPECT_FALSE(qvdl::parsePortName(nullptr, port));
}

TEST(StandardBauds, AreTheCommonRatesFrom50To4000000Only)
{
    for (int baud : {50, 75, 110, 1200, 9600, 19200, 57600, 115200, 230400, 921600, 4000000})
        EXPECT_TRUE(qvdl::isStandardBaud(baud)) << baud;
    // Includes values just beside a listed rate, 115201 and 4000001, so a nearest match or a mere
    // range check would fail.
    for (int baud : {0, -9600, 12345, 115201, 4000001, 256000})
        EXPECT_FALSE(qvdl::isStandardBaud(baud)) << baud;
}

// The whole frame is filled with its id, so the content shows which frame came back.
std::vector<uint8_t> frameBytes(uint8_t id, size_t size)
{
    std::vector<uint8_t> frame(size, id);
    return frame;
}

TEST(FrameStore, HandsEachFrameOutOnceUnderItsHandle)
{
    qvdl::FrameStore store(4);
    // Starts as true, so the check after the first add proves that add() writes it.
    bool evicted = true;
    const auto first = frameBytes(1, 9);
    const auto second = frameBytes(2, 256);
    const int a = store.add(first.data(), first.size(), evicted);
    EXPECT_FALSE(evicted);
    const int b = store.add(second.data(), second.size(), evicted);
    // Handles are above 0 because add() returns 0 for a frame it refuses.
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(store.count(), 2u);

    // take() is given no capacity, so the buffer must hold the longest frame the store accepts,
    // 256 bytes.
    std::array<uint8_t, 256> buffer{};
    size_t size = 0;
    // The second frame is taken first: the handle decides, not the order of adding.
    ASSERT_TRUE(store.take(b, buffer.data(), size));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), second);
    EXPECT_FALSE(store.take(b, buffer.data(), size));
    ASSERT_TRUE(store.take(a, buffer.data(), size));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), first);
    // Both handles are positive, so a + b + 100 lies above either and was never given out.
    for (int unknown : {0, -1, a + b + 100})
        EXPECT_FALSE(store.take(unknown, buffer.data(), size)) << unknown;
    EXPECT_EQ(store.count(), 0u);
}

TEST(FrameStore, WhenFullReleasesTheOldestFrame)
{
    qvdl::FrameStore store(3);
    std::vector<int> handles;
    int evictions = 0;
    for (uint8_t id = 0; id < 5; ++id)
    {
        const auto frame = frameBytes(id, 7);
        bool evicted = false;
        handles.push_back(store.add(frame.data(), frame.size(), evicted));
        evictions += evicted ? 1 : 0;
    }
    // Three fit, so the fourth add pushes out frame 0 and the fifth frame 1. The handles of the
    // other three stay good.
    EXPECT_EQ(evictions, 2);
    EXPECT_EQ(store.count(), 3u);
    std::array<uint8_t, 256> buffer{};
    size_t size = 0;
    EXPECT_FALSE(store.take(handles[0], buffer.data(), size));
    EXPECT_FALSE(store.take(handles[1], buffer.data(), size));
    for (uint8_t id = 2; id < 5; ++id)
    {
        ASSERT_TRUE(store.take(handles[id], buffer.data(), size));
        EXPECT_EQ(buffer[0], id);
    }
}

TEST(FrameStore, RefusesFramesLongerThan256AndReleasesOnRequest)
{
    qvdl::FrameStore store(2);
    bool evicted = false;
    const auto tooLong = frameBytes(1, 257);
    EXPECT_EQ(store.add(tooLong.data(), tooLong.size(), evicted), 0);
    const auto frame = frameBytes(2, 9);
    const int handle = store.add(frame.data(), frame.size(), evicted);
    EXPECT_TRUE(store.release(handle));
    EXPECT_FALSE(store.release(handle));
    // The store is empty after the release, so clear() needs a new frame to have something to
    // remove.
    store.add(frame.data(), frame.size(), evicted);
    store.clear();
    EXPECT_EQ(store.count(), 0u);
}

// One byte is enough, as these tests tell frames apart by bytes[0] alone.
qvwire::Frame tagged(uint8_t tag)
{
    qvwire::Frame frame;
    frame.bytes[0] = tag;
    frame.size = 1;
    return frame;
}

TEST(SendQueue, FramesLeaveInTheOrderTheyCameQuickAndNormalAlike)
{
    qvdl::SendQueue queue(8, 8);
    // Tags from 11 up are the quick frames. They are mixed in between the normal ones, so a queue
    // that let them overtake would give another order.
    const std::vector<std::pair<uint8_t, bool>> pushed = {
        {1, false}, {11, true}, {2, false}, {3, false}, {12, true}, {13, true}, {4, false}};
    for (const auto& [tag, quick] : pushed)
        ASSERT_EQ(queue.push(tagged(tag), quick), QV_DL_OK);
    std::vector<std::pair<uint8_t, bool>> order;
    qvwire::Frame frame;
    bool quick = false;
    for (size_t i = 0; i < pushed.size(); ++i)
    {
        ASSERT_TRUE(queue.next(frame, quick));
        order.emplace_back(frame.bytes[0], quick);
        // The writer reports each frame as finished before it asks for the next.
        queue.finished();
    }
    EXPECT_EQ(order, pushed);
}

TEST(SendQueue, RefusesFramesBeyondEachCapacityAndAfterClosing)
{
    // Room for two normal frames and one quick one.
    qvdl::SendQueue queue(2, 1);
    EXPECT_EQ(queue.push(tagged(1), false), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(2), false), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(3), false), QV_DL_ERROR_QUEUE_FULL);
    // The quick frames have room of their own beside the normal ones.
    EXPECT_EQ(queue.push(tagged(4), true), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(5), true), QV_DL_ERROR_QUEUE_FULL);
    // A frame that leaves makes room for one more of its kind only.
    qvwire::Frame frame;
    // Starts as true, so the check below shows that next() sets it for a normal frame.
    bool quick = true;
    ASSERT_TRUE(queue.next(frame, quick));
    EXPECT_FALSE(quick);
    queue.finished();
    EXPECT_EQ(queue.push(tagged(6), true), QV_DL_ERROR_QUEUE_FULL);
    EXPECT_EQ(queue.push(tagged(7), false), QV_DL_OK);
    // close() returns how many frames it drops. Frame 1 has left, and 3, 5 and 6 were refused,
    // which leaves 2, 4 and 7.
    EXPECT_EQ(queue.close(), 3u);
    EXPECT_EQ(queue.push(tagged(8), false), QV_DL_ERROR_NOT_CONNECTED);
    EXPECT_EQ(queue.queued(), 0u);

    // Opened again, it starts empty with its full room.
    queue.reopen();
    EXPECT_EQ(queue.push(tagged(9), true), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(10), false), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(11), false), QV_DL_OK);
    EXPECT_EQ(queue.queued(), 3u);
    // Frame 9 comes first, so nothing from before the closing is left.
    ASSERT_TRUE(queue.next(frame, quick));
    EXPECT_EQ(frame.bytes[0], 9);
}

TEST(SendQueue, ClosingWakesAWaitingWriter)
{
    qvdl::SendQueue queue(2, 2);
    // Starts as true, so only a next() that returns false can satisfy the check.
    bool gotFrame = true;
    std::thread writer(
        [&]
        {
            qvwire::Frame frame;
            bool quick = false;
            gotFrame = queue.next(frame, quick);
        });
    // This may run before or after the writer begins to wait; next() must return false either way.
    // If it did not, join() would hang.
    queue.close();
    writer.join();
    EXPECT_FALSE(gotFrame);
}

TEST(SendQueue, IsIdleOnlyWhenTheWriterHasFinishedEverything)
{
    qvdl::SendQueue queue(2, 2);
    // A bound of 0 asks for the state without waiting.
    EXPECT_TRUE(queue.waitUntilIdle(std::chrono::milliseconds(0)));
    ASSERT_EQ(queue.push(tagged(1), false), QV_DL_OK);
    EXPECT_FALSE(queue.waitUntilIdle(std::chrono::milliseconds(0)));
    qvwire::Frame frame;
    bool quick = false;
    ASSERT_TRUE(queue.next(frame, quick));
    // The queue is empty now, but the frame is still with the writer, so it counts as busy until
    // finished().
    EXPECT_FALSE(queue.waitUntilIdle(std::chrono::milliseconds(0)));
    std::thread writer([&] { queue.finished(); });
    // The ten seconds are only a bound; the call returns once the other thread has finished the
    // frame.
    EXPECT_TRUE(queue.waitUntilIdle(std::chrono::seconds(10)));
    writer.join();
}

} // namespace
