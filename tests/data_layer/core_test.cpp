// The data layer's inner parts: port names, baud rates, the frame store and the send queue.

#include "baud_rate.h"
#include "frame_store.h"
#include "port_path.h"
#include "qv_data_layer.h"
#include "send_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Environment = std::map<std::string, std::string>;

// One port name with the environment it is looked up in. The path counts for resolved names; the
// others leave it empty.
struct PortCase
{
    const char* name;
    Environment environment;
    bool resolved;
    const char* path;
};

// A COM number from 1 to 256 maps to the ttyS number one below it, unless a variable with that
// number names another path. COM05 looks up the same variable as COM5, and an empty variable
// counts as unset. Names that are not exactly COM, digits and an optional colon pass through
// unchanged, while numbers outside the range and the empty name are refused.
TEST(PortPath, MapsComPortsThroughTheEnvironmentOrToTtyS)
{
    const PortCase cases[] = {
        {"COM5:", {}, true, "/dev/ttyS4"},
        {"COM1:", {}, true, "/dev/ttyS0"},
        {"com12", {}, true, "/dev/ttyS11"},
        {"COM256:", {}, true, "/dev/ttyS255"},
        {"COM5:", {{"QV_SERIAL_COM5", "/dev/pts/7"}}, true, "/dev/pts/7"},
        {"COM05:", {{"QV_SERIAL_COM5", "/dev/pts/7"}}, true, "/dev/pts/7"},
        {"COM5:", {{"QV_SERIAL_COM5", ""}}, true, "/dev/ttyS4"},
        {"COM5:", {{"QV_SERIAL_COM6", "/dev/pts/7"}}, true, "/dev/ttyS4"},
        {"/dev/ttyUSB0", {{"QV_SERIAL_COM1", "/x"}}, true, "/dev/ttyUSB0"},
        {"COMX:", {}, true, "COMX:"},
        {"COM:", {}, true, "COM:"},
        {"COM5:x", {}, true, "COM5:x"},
        {"COM0:", {}, false, ""},
        {"COM257:", {}, false, ""},
        {"COM99999999999:", {}, false, ""},
        {"", {}, false, ""},
    };
    for (const PortCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lookup returns pointers into this map's strings, so the map has to outlive the call
        // to resolveDevicePath.
        const Environment environment = c.environment;
        const qvdl::EnvironmentLookup lookup = [&environment](const std::string& name)
        {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        };
        // A start value that no row expects shows up a call that reports success without writing
        // the path.
        std::string path = "unchanged";
        ASSERT_EQ(qvdl::resolveDevicePath(c.name, lookup, path), c.resolved);
        if (c.resolved)
        {
            EXPECT_EQ(path, c.path);
        }
    }
}

// Near misses such as 115201 must be refused, not rounded to a known rate.
TEST(BaudRate, KnowsTheCommonRatesOnly)
{
    const std::pair<int, speed_t> known[] = {{1200, B1200},    {9600, B9600},     {19200, B19200},
                                             {57600, B57600},  {115200, B115200}, {230400, B230400},
                                             {921600, B921600}};
    for (const auto& [baud, expected] : known)
    {
        // B0 is not among the expected speeds, so a call that returns true without storing a speed
        // fails below.
        speed_t speed = B0;
        EXPECT_TRUE(qvdl::speedForBaud(baud, speed)) << baud;
        EXPECT_EQ(speed, expected) << baud;
    }
    for (int baud : {0, -9600, 12345, 115201})
    {
        speed_t speed = B0;
        EXPECT_FALSE(qvdl::speedForBaud(baud, speed)) << baud;
    }
}

// Filling the frame with its id lets a test tell from the contents which frame came back.
std::vector<uint8_t> frameBytes(uint8_t id, size_t size)
{
    std::vector<uint8_t> frame(size, id);
    return frame;
}

TEST(FrameStore, HandsEachFrameOutOnceUnderItsHandle)
{
    qvdl::FrameStore store(4);
    // Starts as true so that the first add has to write false itself.
    bool evicted = true;
    const auto first = frameBytes(1, 9);
    const auto second = frameBytes(2, 256);
    const int a = store.add(first.data(), first.size(), evicted);
    EXPECT_FALSE(evicted);
    const int b = store.add(second.data(), second.size(), evicted);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(store.count(), 2u);

    std::array<uint8_t, 256> buffer{};
    size_t size = 0;
    // The second frame is taken first: the handle decides, not the order of arrival. Its 256 bytes
    // also fill the buffer completely.
    ASSERT_TRUE(store.take(b, buffer.data(), size));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), second);
    EXPECT_FALSE(store.take(b, buffer.data(), size));
    ASSERT_TRUE(store.take(a, buffer.data(), size));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), first);
    // Both handles are positive, so a + b + 100 is above either and cannot be one of them.
    for (int unknown : {0, -1, a + b + 100})
        EXPECT_FALSE(store.take(unknown, buffer.data(), size)) << unknown;
    EXPECT_EQ(store.count(), 0u);
}

// With room for three, frames 0, 1 and 2 fill the store; adding 3 releases 0 and adding 4 releases
// 1. That makes two evictions, with the handles of 2, 3 and 4 still good.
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
    // 0 is the refusal value, which is why valid handles are tested to be above 0 elsewhere.
    EXPECT_EQ(store.add(tooLong.data(), tooLong.size(), evicted), 0);
    const auto frame = frameBytes(2, 9);
    const int handle = store.add(frame.data(), frame.size(), evicted);
    EXPECT_TRUE(store.release(handle));
    EXPECT_FALSE(store.release(handle));
    // The store is empty after the release, so this gives clear a frame to remove.
    store.add(frame.data(), frame.size(), evicted);
    store.clear();
    EXPECT_EQ(store.count(), 0u);
}

// Makes a one-byte frame whose tag identifies it when it leaves the queue.
qvwire::Frame tagged(uint8_t tag)
{
    qvwire::Frame frame;
    frame.bytes[0] = tag;
    frame.size = 1;
    return frame;
}

TEST(SendQueue, QuickFramesLeaveFirstAndEachKindKeepsItsOrder)
{
    qvdl::SendQueue queue(8, 8);
    // The ordinary frames go in first, so the quick ones can come out ahead through priority
    // alone.
    for (uint8_t tag : {1, 2, 3})
        ASSERT_EQ(queue.push(tagged(tag), false), QV_DL_OK);
    for (uint8_t tag : {11, 12})
        ASSERT_EQ(queue.push(tagged(tag), true), QV_DL_OK);
    std::vector<std::pair<uint8_t, bool>> order;
    qvwire::Frame frame;
    bool quick = false;
    // Five calls match the five frames; another next on the open, empty queue would wait.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(queue.next(frame, quick));
        order.emplace_back(frame.bytes[0], quick);
        queue.finished();
    }
    const std::vector<std::pair<uint8_t, bool>> expected = {
        {11, true}, {12, true}, {1, false}, {2, false}, {3, false}};
    EXPECT_EQ(order, expected);
}

// The capacities are two ordinary frames and one quick frame, counted apart: frame 4 is still
// accepted after frame 3 was refused. Closing discards the 2 + 1 waiting frames and returns their
// number, and a later push gets the not-connected error, not the full one.
TEST(SendQueue, RefusesFramesBeyondEachCapacityAndAfterClosing)
{
    qvdl::SendQueue queue(2, 1);
    EXPECT_EQ(queue.push(tagged(1), false), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(2), false), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(3), false), QV_DL_ERROR_QUEUE_FULL);
    EXPECT_EQ(queue.push(tagged(4), true), QV_DL_OK);
    EXPECT_EQ(queue.push(tagged(5), true), QV_DL_ERROR_QUEUE_FULL);
    EXPECT_EQ(queue.close(), 3u);
    EXPECT_EQ(queue.push(tagged(6), false), QV_DL_ERROR_NOT_CONNECTED);
    EXPECT_EQ(queue.queued(), 0u);
}

TEST(SendQueue, ClosingWakesAWaitingWriter)
{
    qvdl::SendQueue queue(2, 2);
    // Starts as true, so false can come only from next. It is read after the join, which keeps the
    // two threads from touching it at once.
    bool gotFrame = true;
    std::thread writer(
        [&]
        {
            qvwire::Frame frame;
            bool quick = false;
            gotFrame = queue.next(frame, quick);
        });
    // The writer may reach next before or after this call; both orders must end with false.
    queue.close();
    writer.join();
    EXPECT_FALSE(gotFrame);
}

TEST(SendQueue, IsIdleOnlyWhenTheWriterHasFinishedEverything)
{
    qvdl::SendQueue queue(2, 2);
    // A timeout of zero asks for the present state without waiting.
    EXPECT_TRUE(queue.waitUntilIdle(std::chrono::milliseconds(0)));
    ASSERT_EQ(queue.push(tagged(1), false), QV_DL_OK);
    EXPECT_FALSE(queue.waitUntilIdle(std::chrono::milliseconds(0)));
    qvwire::Frame frame;
    bool quick = false;
    ASSERT_TRUE(queue.next(frame, quick));
    // The queue is empty by now, but the frame taken from it is still being written, so it does
    // not count as idle until finished is called.
    EXPECT_FALSE(queue.waitUntilIdle(std::chrono::milliseconds(0)));
    std::thread writer([&] { queue.finished(); });
    // Ten seconds is an upper limit; the wait ends as soon as the other thread reports the frame
    // finished.
    EXPECT_TRUE(queue.waitUntilIdle(std::chrono::seconds(10)));
    writer.join();
}

} // namespace
