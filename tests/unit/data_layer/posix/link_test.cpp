// The data layer over a real pseudo-terminal, the test playing the board.

#include "arrival_window.h"
#include "pty_board.h"
#include "qv_data_layer.h"
#include "qvtest/bytes.h"
#include "qvwire/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using dltest::ArrivalWindow;
using dltest::PtyBoard;
using dltest::waitUntil;
using qvtest::bytes;
using qvtest::hex;

// An id from the range that Windows leaves to applications. The tests check that announcements
// carry this same id.
constexpr UINT dataMessage = WM_USER + 7;
constexpr std::chrono::seconds bound(10);

QvDataLayerStatistics statistics()
{
    QvDataLayerStatistics out{};
    EXPECT_EQ(DATALAYER_GetStatistics(&out), QV_DL_OK);
    return out;
}

/** Number of entries in a /proc/self directory (threads or descriptors). */
size_t countEntries(const char* directory)
{
    // Stays 0 when the directory cannot be opened. The entries "." and ".." are left out by their
    // leading dot.
    size_t count = 0;
    if (DIR* dir = ::opendir(directory))
    {
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(dir);
    }
    return count;
}

size_t threadCount()
{
    return countEntries("/proc/self/task");
}

/** The thread count once it has come down to at most expected: a joined
    thread can still be listed for a moment while the kernel finishes it. */
size_t threadCountSettledTo(size_t expected)
{
    // When the time runs out the last count is returned as it is, so the caller's comparison fails
    // with the real number.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t count = threadCount();
    while (count > expected && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = threadCount();
    }
    return count;
}

size_t descriptorCount()
{
    // The descriptor that opendir holds while listing is itself in the list, so the result is one
    // too high. As that is so at each call, results can be compared with one another but not read
    // as exact counts.
    return countEntries("/proc/self/fd");
}

// Takes the packet by value, so the library gets a buffer of its own and the caller's packet stays
// as it was for later comparison.
int sendPacket(Bytes packet, bool quick)
{
    const int length = static_cast<int>(packet.size());
    return quick ? DATALAYER_QuickSendCommand(packet.data(), length)
                 : DATALAYER_SendCommandToMPEG(packet.data(), length);
}

/** A board frame with the check value appended. */
Bytes boardFrame(uint8_t group, uint8_t command, uint8_t sub, const Bytes& data = {})
{
    // The length byte counts what follows it, check value included: command, sub, data and two
    // check bytes. With no data it is 4 and the whole frame is 4 + 5 = 9 bytes; with 247 bytes of
    // data it is 251 and the frame has the full 256.
    Bytes packet = {0xA0, 0x50, 0x00, group, static_cast<uint8_t>(4 + data.size()), command, sub};
    packet.insert(packet.end(), data.begin(), data.end());
    qvwire::Frame frame;
    EXPECT_TRUE(qvwire::encodeFrame(packet.data(), packet.size(), frame));
    return Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.size);
}

/** A host packet of the largest size, numbered by its first two parameter bytes. */
Bytes largestHostPacket(uint16_t number)
{
    // The length byte 251 gives a frame of 251 + 5 = 256 bytes. The number is stored low byte
    // first at indexes 7 and 8, so 0x0201 becomes 01 02.
    Bytes packet = {0xA0,
                    0x50,
                    0x00,
                    0x01,
                    251,
                    0x30,
                    0x01,
                    static_cast<uint8_t>(number & 0xFF),
                    static_cast<uint8_t>(number >> 8)};
    // Filled up to 254 bytes, which leaves the last two of the 256 to the check value.
    packet.resize(254, 0x5A);
    return packet;
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/** What one DATALAYER_GetCommandData call did to a guarded buffer. */
struct Fetch
{
    // A refused call must leave both the buffer and the length alone, and a successful one must
    // not write past 256 bytes. Each is recorded as a flag so that the caller can report it under
    // its own trace.
    int result;
    Bytes frame;
    int length;
    bool guardIntact;
    bool untouchedOnRefusal;
};

Fetch fetch(int handle)
{
    // Room for the largest frame of 256 bytes, followed by 32 guard bytes that must keep their
    // fill value.
    std::array<uint8_t, 256 + 32> buffer;
    buffer.fill(0xCC);
    // No frame can have this length, so finding it unchanged shows that the call did not write to
    // it.
    int length = -7;
    const int result = DATALAYER_GetCommandData(handle, buffer.data(), &length);
    Fetch out{result, {}, length, true, true};
    out.guardIntact =
        std::all_of(buffer.begin() + 256, buffer.end(), [](uint8_t b) { return b == 0xCC; });
    // The length comes from the call under test, so its range is checked before it is used to copy
    // from the buffer.
    if (result == QV_DL_OK && length >= 0 && length <= 256)
        out.frame.assign(buffer.begin(), buffer.begin() + length);
    if (result != QV_DL_OK)
        out.untouchedOnRefusal = length == -7 && std::all_of(buffer.begin(), buffer.end(),
                                                             [](uint8_t b) { return b == 0xCC; });
    return out;
}

/** Reads host frames on the board side until count have come. */
std::vector<Bytes> boardReadsFrames(PtyBoard& board, size_t count, qvwire::DecoderCounts& counts)
{
    // The result can hold more than count frames, since one chunk may complete several, and fewer
    // when the time runs out, so callers check its size. The decoder lives only for this call:
    // bytes of an unfinished frame at the end of the last chunk are gone afterwards.
    std::vector<Bytes> frames;
    qvwire::FrameDecoder decoder;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (frames.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        const Bytes chunk = board.receive(4096, std::chrono::milliseconds(50));
        decoder.feed(chunk.data(), chunk.size(),
                     [&frames](const uint8_t* frame, size_t size)
                     { frames.emplace_back(frame, frame + size); });
    }
    counts = decoder.counts();
    return frames;
}

// The library is driven through plain functions without a link handle, so its connection and its
// window are shared by all tests of the process. The fixture gives each test a new board and
// window, and takes the library back to unconnected and windowless at the end.
class DataLayerLink : public testing::Test
{
protected:
    void SetUp() override
    {
        pty = std::make_unique<PtyBoard>();
        window = std::make_unique<ArrivalWindow>();
        DATALAYER_SetWindowMessage(window->handle(), dataMessage);
    }

    void TearDown() override
    {
        // Disconnects first, while the window and the terminal still exist; the members are
        // destroyed only after TearDown has returned.
        DATALAYER_Disconnect();
        DATALAYER_SetWindowMessage(nullptr, 0);
    }

    static void connect(const PtyBoard& board, int baud = 115200)
    {
        // A failed ASSERT leaves only this function. The test that called it goes on, with the
        // failure recorded.
        ASSERT_EQ(DATALAYER_Connect(board.portName().c_str(), baud), QV_DL_OK);
    }

    /** One connect and disconnect, so that whatever the process sets up once on
        the first thread start (a sanitizer's helper thread, say) is in place
        before threads and descriptors are counted. */
    void settle()
    {
        connect(*pty);
        DATALAYER_Disconnect();
        // Joined threads can stay listed for a moment; wait until the count
        // has held still for a while before it is taken as the baseline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // The baseline is taken once the count has stood still for 100 ms. If that does not happen
        // within three seconds, the wait ends anyway and the test goes on with what it finds.
        size_t last = threadCount();
        auto stableSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline &&
               std::chrono::steady_clock::now() - stableSince < std::chrono::milliseconds(100))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const size_t now = threadCount();
            if (now != last)
            {
                // A change restarts the quiet period, so several threads ending one after another
                // are all waited for.
                last = now;
                stableSince = std::chrono::steady_clock::now();
            }
        }
    }

    /** Waits for the announcements from index first on, fetches each and checks
        that it matches its announcement and cannot be fetched twice. */
    std::vector<Bytes> fetchAnnounced(size_t first, size_t count)
    {
        std::vector<Bytes> frames;
        EXPECT_TRUE(window->pumpUntilArrivals(first + count, bound));
        // Runs to the end of the arrivals and not just over count of them, so a surplus
        // announcement yields a surplus frame and the caller's comparison fails. With too few
        // arrivals the result is shorter.
        for (size_t i = first; i < window->arrivals().size(); ++i)
        {
            const dltest::Arrival arrival = window->arrivals()[i];
            EXPECT_EQ(arrival.message, dataMessage);
            const Fetch got = fetch(arrival.handle);
            EXPECT_EQ(got.result, QV_DL_OK);
            EXPECT_TRUE(got.guardIntact);
            EXPECT_EQ(got.length, arrival.length);
            EXPECT_EQ(static_cast<int>(got.frame.size()), arrival.length);
            frames.push_back(got.frame);
            // The first fetch takes the frame out of the store, so the same handle must now be
            // unknown. It follows that fetchAnnounced can be used only once for a range of
            // arrivals.
            const Fetch again = fetch(arrival.handle);
            EXPECT_EQ(again.result, QV_DL_ERROR_UNKNOWN_HANDLE);
            EXPECT_TRUE(again.untouchedOnRefusal);
        }
        return frames;
    }

    std::unique_ptr<PtyBoard> pty;
    std::unique_ptr<ArrivalWindow> window;
};

// --- Connecting ----------------------------------------------------------------

TEST_F(DataLayerLink, RefusedConnectsReturnTheirCodeAndLeaveNothingOpen)
{
    struct Case
    {
        const char* name;
        std::u16string port;
        // A string object cannot stand for a null pointer, so that case has a flag of its own.
        bool nullPort;
        int baud;
        int result;
    };
    // The names fail at different stages: the empty one and the COM numbers 0 and 257 as
    // arguments, the missing device when it is opened, and /dev/null because it opens but is no
    // terminal. The two bad rates use a good port, so that only the rate can be at fault.
    const Case cases[] = {
        {"null port", u"", true, 115200, QV_DL_ERROR_BAD_ARGUMENT},
        {"empty port", u"", false, 115200, QV_DL_ERROR_BAD_ARGUMENT},
        {"COM0:", u"COM0:", false, 115200, QV_DL_ERROR_BAD_ARGUMENT},
        {"COM257:", u"COM257:", false, 115200, QV_DL_ERROR_BAD_ARGUMENT},
        {"missing device", u"/nonexistent/serial", false, 115200, QV_DL_ERROR_OPEN_FAILED},
        {"not a terminal", u"/dev/null", false, 115200, QV_DL_ERROR_NOT_A_TERMINAL},
        {"odd rate", pty->portName(), false, 12345, QV_DL_ERROR_BAD_BAUD},
        {"zero rate", pty->portName(), false, 0, QV_DL_ERROR_BAD_BAUD},
    };
    settle();
    // Taken after settle() and with the board already open, so the baseline includes the board's
    // own descriptors and any difference comes from the data layer.
    const size_t descriptors = descriptorCount();
    const size_t threads = threadCount();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A refused connect also ends the link that was open before it.
        connect(*pty);
        EXPECT_EQ(DATALAYER_Connect(c.nullPort ? nullptr : c.port.c_str(), c.baud), c.result);
        EXPECT_EQ(statistics().connected, 0);
        EXPECT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_ERROR_NOT_CONNECTED);
        // Descriptors are compared at once, while threads get time to settle: a joined thread may
        // stay listed for a moment, a closed descriptor does not.
        EXPECT_EQ(descriptorCount(), descriptors);
        EXPECT_LE(threadCountSettledTo(threads), threads);
    }
}

TEST_F(DataLayerLink, ComPortNamesResolveThroughQvSerialCom)
{
    // Points port number 7 at the board's terminal. The spellings below, in lower case, without
    // the colon or with a leading zero, must all lead to it.
    ASSERT_EQ(::setenv("QV_SERIAL_COM7", pty->devicePath().c_str(), 1), 0);
    for (const char16_t* port : {u"COM7:", u"com7:", u"COM7", u"COM07:"})
    {
        SCOPED_TRACE(std::string(port, port + std::char_traits<char16_t>::length(port)));
        // There is no disconnect between the rounds, so from the second on the connect also
        // replaces the link of the round before.
        ASSERT_EQ(DATALAYER_Connect(port, 115200), QV_DL_OK);
        ASSERT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_OK);
        EXPECT_EQ(hex(pty->receive(9, bound)), "A0 50 00 01 04 01 03 E6 2D");
    }
    ::unsetenv("QV_SERIAL_COM7");
}

TEST_F(DataLayerLink, TheLineIsRawEightNoneOneAtTheGivenRate)
{
    connect(*pty, 57600);
    termios line{};
    // Terminal settings belong to the terminal and not to the descriptor that set them, so what
    // the data layer configured can be read through the board's descriptor.
    ASSERT_EQ(::tcgetattr(pty->terminalFd(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(line.c_cflag & CREAD, 0u);
    EXPECT_NE(line.c_cflag & CLOCAL, 0u);
    // With these on, the terminal would act on the bytes instead of passing them. The default
    // interrupt character is 03, which is also the last packet byte of A0 50 00 01 04 01 03, and
    // line mode would hold back input until a newline came.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    // Output processing could turn a 0A inside a frame into 0D 0A and so break both its length and
    // its check value.
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    // Software flow control would take 11 and 13 out of the received data, and the CR and NL
    // conversions would change 0D and 0A, all of which are ordinary values in a frame.
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT), 0u);

    EXPECT_EQ(DATALAYER_SetBaud(9600), QV_DL_OK);
    ASSERT_EQ(::tcgetattr(pty->terminalFd(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B9600));
    // A change of rate must leave the rest alone: the line is still raw afterwards.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);

    EXPECT_EQ(DATALAYER_SetBaud(12345), QV_DL_ERROR_BAD_BAUD);
    ASSERT_EQ(::tcgetattr(pty->terminalFd(), &line), 0);
    // A refused rate leaves the one set before in force.
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B9600));

    DATALAYER_Disconnect();
    EXPECT_EQ(DATALAYER_SetBaud(9600), QV_DL_ERROR_NOT_CONNECTED);
}

TEST_F(DataLayerLink, ASecondConnectReplacesTheFirst)
{
    PtyBoard other;
    settle();
    const size_t threads = threadCount();
    connect(*pty);
    connect(other);
    EXPECT_EQ(threadCountSettledTo(threads + 2),
              threads + 2); // one reader and one writer, not two of each
    // With two boards at hand, the frame must show up on the second and nothing on the first,
    // which proves that sends follow the newer connect.
    ASSERT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_OK);
    EXPECT_EQ(hex(other.receive(9, bound)), "A0 50 00 01 04 01 03 E6 2D");
    EXPECT_TRUE(pty->receive(1, std::chrono::milliseconds(100)).empty());

    // The first board sends before the second one does. If its terminal were still being read,
    // this frame could be announced too, and either the comparison or the count of arrivals below
    // would fail.
    pty->send(boardFrame(0x82, 0x01, 0x01));
    const Bytes fromOther = boardFrame(0x83, 0x02, 0x02);
    other.send(fromOther);
    EXPECT_EQ(fetchAnnounced(0, 1), std::vector<Bytes>{fromOther});
    // Gives a late announcement time to be delivered before the count is checked, as
    // fetchAnnounced returns once it has what it waited for.
    ArrivalWindow::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(window->arrivals().size(), 1u);
}

// --- Sending -------------------------------------------------------------------

TEST_F(DataLayerLink, HostPacketsGoOutByteExactWithTheirCheckValue)
{
    struct Case
    {
        const char* packet;
        bool quick;
        const char* frame;
    };
    // The last packet is the shortest kind: its length byte 2 covers the check value alone, so the
    // frame has 7 bytes. Quick and normal sends are mixed, as both must produce the same framing.
    const Case cases[] = {
        {"A0 50 00 01 06 03 06 03 00", true, "A0 50 00 01 06 03 06 03 00 1A FA"},
        {"A0 50 00 01 04 01 03", false, "A0 50 00 01 04 01 03 E6 2D"},
        {"A0 50 00 03 05 10 02 07", false, "A0 50 00 03 05 10 02 07 7D 16"},
        {"A0 50 00 01 02", true, "A0 50 00 01 02 7C 0E"},
    };
    connect(*pty);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.packet);
        ASSERT_EQ(sendPacket(bytes(c.packet), c.quick), QV_DL_OK);
        EXPECT_EQ(hex(pty->receive(bytes(c.frame).size(), bound)), c.frame);
    }
    Bytes largest = largestHostPacket(0x0201);
    largest[3] = 0x01;
    ASSERT_EQ(sendPacket(largest, false), QV_DL_OK);
    // The 254 bytes of the packet plus the check value come to 256. The packet part is compared
    // byte by byte, and the check value is left to isValidFrame.
    const Bytes onLine = pty->receive(256, bound);
    ASSERT_EQ(onLine.size(), 256u);
    EXPECT_TRUE(std::equal(largest.begin(), largest.end(), onLine.begin()));
    EXPECT_TRUE(qvwire::isValidFrame(onLine.data(), onLine.size()));
    // The writer counts a frame once its write has returned, which may be after the board has
    // read it.
    EXPECT_TRUE(waitUntil([] { return statistics().framesSent == 5; }, bound));
    // The first and the last case of the table were sent as quick; the largest packet went as a
    // normal one.
    EXPECT_EQ(statistics().quickFramesSent, 2u);
}

TEST_F(DataLayerLink, MalformedPacketsAreRefusedAndNeverReachTheLine)
{
    struct Case
    {
        const char* name;
        Bytes packet;
        int length;
        bool nullPacket;
    };
    // A packet is 3 bytes longer than its length byte says, as the check value is counted there
    // but not yet present. Here 252 + 3 = 255 matches the bytes given, so the packet is consistent
    // in itself and is refused only because its frame would have 257 bytes.
    Bytes tooLong = largestHostPacket(1);
    tooLong[4] = 252;
    tooLong.push_back(0);
    // The length argument must agree with the length byte: for 04 it must be 7, so 6 and 8 are
    // both refused. A length byte of 1 is too small to cover even the two check bytes.
    const Case cases[] = {
        {"null packet", {}, 7, true},
        {"length 0", bytes("A0 50 00 01 04 01 03"), 0, false},
        {"negative length", bytes("A0 50 00 01 04 01 03"), -1, false},
        {"one byte short", bytes("A0 50 00 01 04 01 03"), 6, false},
        {"one byte over", bytes("A0 50 00 01 04 01 03 00"), 8, false},
        {"wrong sync", bytes("A0 51 00 01 04 01 03"), 7, false},
        {"length byte 1", bytes("A0 50 00 01 01 01"), 6, false},
        {"length byte 252", tooLong, 255, false},
        {"300 bytes", Bytes(300, 0xA0), 300, false},
    };
    connect(*pty);
    uint64_t refused = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both entry points must apply the same checks, so each case counts twice in sendsRefused.
        for (bool quick : {false, true})
        {
            Bytes packet = c.packet;
            uint8_t* data = c.nullPacket ? nullptr : packet.data();
            const int result = quick ? DATALAYER_QuickSendCommand(data, c.length)
                                     : DATALAYER_SendCommandToMPEG(data, c.length);
            EXPECT_EQ(result, QV_DL_ERROR_MALFORMED_PACKET);
            ++refused;
        }
    }
    ASSERT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_OK);
    // The good packet is sent after all the refused ones. Being the first thing the board reads,
    // it shows that none of them left a byte on the line.
    EXPECT_EQ(hex(pty->receive(9, bound)), "A0 50 00 01 04 01 03 E6 2D");
    EXPECT_TRUE(pty->receive(1, std::chrono::milliseconds(50)).empty());
    EXPECT_EQ(statistics().sendsRefused, refused);

    DATALAYER_Disconnect();
    // The packet is well formed, so the refusal can only come from the missing connection.
    EXPECT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_ERROR_NOT_CONNECTED);
    EXPECT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), true), QV_DL_ERROR_NOT_CONNECTED);
}

TEST_F(DataLayerLink, QuickAndNormalFramesGoOutInTheOrderTheyWereSent)
{
    connect(*pty);
    // The board does not read yet: the line's buffer fills and frames of both kinds queue up,
    // a quick one after every 40 normal ones.
    constexpr uint16_t normal = 400;
    std::vector<Bytes> sent;
    // Sends 400 normal frames and 10 quick ones. Were quick frames to overtake the queued normal
    // ones, the list the board reads would differ from sent.
    for (uint16_t n = 0; n < normal; ++n)
    {
        sent.push_back(largestHostPacket(n));
        ASSERT_EQ(sendPacket(sent.back(), false), QV_DL_OK) << n;
        if (n % 40 == 39)
        {
            sent.push_back(bytes("A0 50 00 01 06 03 06 03 00"));
            // Numbers the quick packets from 0, at n = 39, to 9, at n = 399, so that two of them
            // changing places would be noticed as well.
            sent.back()[7] = static_cast<uint8_t>(n / 40);
            ASSERT_EQ(sendPacket(sent.back(), true), QV_DL_OK) << n;
        }
    }

    qvwire::DecoderCounts counts;
    const std::vector<Bytes> frames = boardReadsFrames(*pty, sent.size(), counts);
    ASSERT_EQ(frames.size(), sent.size());
    // The decoder must have had nothing to skip or refuse, so no frame was cut or mixed with
    // another on its way.
    EXPECT_EQ(counts.badLength + counts.badCheck + counts.skippedBytes, 0u);
    // The list holds packets without a check value, so the last two bytes of each received frame
    // are left out of the comparison.
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(hex(Bytes(frames[i].begin(), frames[i].end() - 2)), hex(sent[i])) << i;
    EXPECT_TRUE(waitUntil([&] { return statistics().framesSent == sent.size(); }, bound));
    EXPECT_EQ(statistics().quickFramesSent, normal / 40u);
}

TEST_F(DataLayerLink, APlayThenAStopReachTheBoardInThatOrderEveryTime)
{
    // The layer's play (a normal send) and stop (a quick send) one right after the other, on an
    // idle line, with the writer thread asleep in its queue: the board sees play, then stop.
    connect(*pty);
    const std::string play = "A0 50 00 01 04 01 01";
    const std::string stop = "A0 50 00 01 04 01 03";
    // Both as the board reads them, check values included.
    std::string inThatOrder;
    for (const std::string& packet : {play, stop})
    {
        const Bytes raw = bytes(packet);
        qvwire::Frame frame;
        ASSERT_TRUE(qvwire::encodeFrame(raw.data(), raw.size(), frame));
        // Joined with a space, as hex() puts between bytes, so the result can be compared with the
        // 18 bytes read in one go.
        inThatOrder += (inThatOrder.empty() ? "" : " ") +
                       hex(Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.size));
    }
    // Whether two sends change places would depend on how the threads happen to run, so a single
    // round proves little.
    constexpr int rounds = 500;
    int inOrder = 0;
    for (int round = 0; round < rounds; ++round)
    {
        ASSERT_EQ(sendPacket(bytes(play), false), QV_DL_OK);
        ASSERT_EQ(sendPacket(bytes(stop), true), QV_DL_OK);
        // Takes both frames off the line before the next round starts, so nothing of one round is
        // left to be read in the next.
        const std::string onLine = hex(pty->receive(18, bound));
        ASSERT_EQ(onLine.size(), inThatOrder.size()) << "round " << round << ": " << onLine;
        // Rounds are counted and not asserted one by one, so a failure shows how often the order
        // was wrong.
        inOrder += onLine == inThatOrder ? 1 : 0;
    }
    EXPECT_EQ(inOrder, rounds);
}

TEST_F(DataLayerLink, AFullSendQueueRefusesFramesAndEveryTakenFrameGoesOut)
{
    connect(*pty);
    size_t taken = 0;
    int result = QV_DL_OK;
    // The board reads nothing, so the line fills first and then the queue. The loop ends at the
    // first refusal, and 2000 is only a limit in case none comes.
    for (uint16_t n = 0; n < 2000 && result == QV_DL_OK; ++n)
    {
        result = sendPacket(largestHostPacket(n), false);
        taken += result == QV_DL_OK ? 1 : 0;
    }
    EXPECT_EQ(result, QV_DL_ERROR_QUEUE_FULL);
    // Quick frames have places of their own, so one is still accepted while the queue for normal
    // frames is full.
    EXPECT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), true), QV_DL_OK);
    qvwire::DecoderCounts counts;
    const std::vector<Bytes> frames = boardReadsFrames(*pty, taken + 1, counts);
    EXPECT_EQ(frames.size(), taken + 1);
    // Nothing may follow the accepted frames: the refused packet must not have reached the line
    // even in part.
    EXPECT_TRUE(pty->receive(1, std::chrono::milliseconds(50)).empty());
}

TEST_F(DataLayerLink, DisconnectLetsQueuedFramesGoOutFirst)
{
    connect(*pty);
    Bytes expected;
    for (uint8_t n = 1; n <= 5; ++n)
    {
        // The last byte numbers the packets, so both a lost frame and a changed order show in the
        // comparison. Five frames of 10 bytes each are expected.
        const Bytes packet = {0xA0, 0x50, 0x00, 0x01, 0x05, 0x11, 0x02, n};
        ASSERT_EQ(sendPacket(packet, false), QV_DL_OK);
        qvwire::Frame frame;
        qvwire::encodeFrame(packet.data(), packet.size(), frame);
        expected.insert(expected.end(), frame.bytes.begin(), frame.bytes.begin() + frame.size);
    }
    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    // The board reads only after the disconnect has returned, so these bytes had already been
    // written to the line by then.
    EXPECT_EQ(hex(pty->receive(expected.size(), bound)), hex(expected));
    EXPECT_EQ(statistics().framesNotSent, 0u);
}

// --- Receiving -----------------------------------------------------------------

struct BoardCase
{
    const char* name;
    std::vector<Bytes> pieces; // each written on its own, the next after the first is read
    std::vector<Bytes> frames; // handed to the host, in order
    uint64_t badLength;
    uint64_t badCheck;
    // Bytes skipped while looking for a frame. This includes a refused frame's bytes except the
    // one it began with.
    uint64_t noise;
};

// Splits the data so that the reader gets a frame in the smallest pieces there are and has to put
// it together over many reads.
std::vector<Bytes> bytesOneByOne(const Bytes& data)
{
    std::vector<Bytes> pieces;
    for (uint8_t byte : data)
        pieces.push_back({byte});
    return pieces;
}

std::vector<BoardCase> boardCases()
{
    const Bytes a = bytes("A0 50 00 83 04 10 02 D5 3D");
    const Bytes b = bytes("A0 50 00 82 06 05 01 34 12 A2 EC");
    const Bytes c = bytes("A0 50 00 8F 04 01 01 C6 72");
    Bytes aBadCheck = a;
    aBadCheck[8] ^= 0x01;
    // 247 bytes of data give the length byte 251 and a frame of 256 bytes, the largest there is.
    Bytes largest = boardFrame(0x82, 0x30, 0x01, Bytes(247, 0x11));
    // The noise follows from the bytes. The garbage cases hold 3 + 4 = 7, where the lone 50 starts
    // nothing as no A0 comes before it. A bad check value costs 9 - 1 = 8. The length bytes FC and
    // FF would mean 252 + 5 = 257 and 255 + 5 = 260 bytes, above the 256 allowed, so the frame is
    // refused at its header and 4 of its 5 bytes are noise.
    return {
        {"one frame byte by byte", bytesOneByOne(b), {b}, 0, 0, 0},
        {"two frames in one write", {concat({a, b})}, {a, b}, 0, 0, 0},
        {"garbage between frames",
         {concat({bytes("11 22 33"), a, bytes("FF 00 50 44"), c})},
         {a, c},
         0,
         0,
         7},
        {"garbage in pieces",
         {bytes("11 22"), concat({bytes("33"), a, bytes("FF")}), bytes("00 50 44"), c},
         {a, c},
         0,
         0,
         7},
        {"a bad check value", {concat({a, aBadCheck, c})}, {a, c}, 0, 1, 8},
        {"a length byte that claims 257 bytes",
         {concat({bytes("A0 50 00 82 FC"), b})},
         {b},
         1,
         0,
         4},
        {"a length byte that claims 260 bytes", {bytes("A0 50 00 82 FF"), c}, {c}, 1, 0, 4},
        {"the largest frame", {largest, a}, {largest, a}, 0, 0, 0},
    };
}

TEST_F(DataLayerLink, BoardFramesReachTheHostOnceAndBadOnesAreDroppedAndCounted)
{
    for (const BoardCase& c : boardCases())
    {
        SCOPED_TRACE(c.name);
        connect(*pty); // counts start again
        // The window keeps its arrivals over all cases, so each case notes where its own begin.
        const size_t first = window->arrivals().size();
        for (const Bytes& piece : c.pieces)
            ASSERT_TRUE(pty->sendAndWaitUntilRead(piece, bound));
        // All four counts are awaited together, since a frame can be counted before the noise that
        // follows it has been read.
        const auto allSeen = [&c]
        {
            const QvDataLayerStatistics s = statistics();
            return s.framesReceived == c.frames.size() && s.droppedBadLength == c.badLength &&
                   s.droppedBadCheck == c.badCheck && s.noiseBytes == c.noise;
        };
        EXPECT_TRUE(waitUntil(allSeen, bound));
        // After the wait the counts are checked again one at a time, so a failure names the count
        // that is off and not just that the wait ran out.
        const QvDataLayerStatistics seen = statistics();
        EXPECT_EQ(seen.framesReceived, c.frames.size());
        EXPECT_EQ(seen.droppedBadLength, c.badLength);
        EXPECT_EQ(seen.droppedBadCheck, c.badCheck);
        EXPECT_EQ(seen.noiseBytes, c.noise);

        // Compared as hex text, which makes a difference readable in the failure message.
        std::vector<std::string> got;
        for (const Bytes& frame : fetchAnnounced(first, c.frames.size()))
            got.push_back(hex(frame));
        std::vector<std::string> expected;
        for (const Bytes& frame : c.frames)
            expected.push_back(hex(frame));
        EXPECT_EQ(got, expected);
        // Leaves a little time for an announcement too many, which would otherwise come unnoticed
        // after the check.
        ArrivalWindow::pumpFor(std::chrono::milliseconds(30));
        EXPECT_EQ(window->arrivals().size(), first + c.frames.size());
        // Only successful fetches count here. The second try that fetchAnnounced makes on each
        // handle is refused and does not add to the number.
        EXPECT_EQ(statistics().framesFetched, c.frames.size());
        EXPECT_EQ(statistics().storedFrames, 0u);
    }
}

TEST_F(DataLayerLink, UnknownAndFetchedHandlesAndBadArgumentsAreRefused)
{
    connect(*pty);
    const Bytes a = boardFrame(0x83, 0x10, 0x02);
    pty->send(a);
    ASSERT_TRUE(window->pumpUntilArrivals(1, bound));
    const int handle = window->arrivals()[0].handle;
    // Zero, negative values, both ends of the int range and a number far beyond the one handle
    // given out must all be turned down without touching the caller's buffer.
    for (int unknown : {0, -1, INT_MIN, INT_MAX, handle + 1000})
    {
        const Fetch got = fetch(unknown);
        EXPECT_EQ(got.result, QV_DL_ERROR_UNKNOWN_HANDLE) << unknown;
        EXPECT_TRUE(got.untouchedOnRefusal) << unknown;
    }
    int length = 0;
    uint8_t buffer[256];
    EXPECT_EQ(DATALAYER_GetCommandData(handle, nullptr, &length), QV_DL_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(DATALAYER_GetCommandData(handle, buffer, nullptr), QV_DL_ERROR_BAD_ARGUMENT);
    // The calls with a null pointer must not have used up the frame: it can still be fetched once,
    // and only the fetch after that finds the handle unknown.
    EXPECT_EQ(fetch(handle).frame, a); // still there after the refusals
    EXPECT_EQ(fetch(handle).result, QV_DL_ERROR_UNKNOWN_HANDLE);
    // Five unknown handles and the repeated fetch make six. The two calls with a null pointer are
    // not part of this count.
    EXPECT_EQ(statistics().fetchesRefused, 6u);
    EXPECT_EQ(DATALAYER_GetStatistics(nullptr), QV_DL_ERROR_BAD_ARGUMENT);
}

TEST_F(DataLayerLink, AHostThatFallsBehindLosesTheOldestFramesOnly)
{
    connect(*pty);
    constexpr uint8_t sentCount = 72; // the store holds 64
    std::vector<Bytes> sent;
    // The sub byte numbers the frames, so each can be told from the others when it is fetched.
    for (uint8_t n = 0; n < sentCount; ++n)
        sent.push_back(boardFrame(0x82, 0x10, n));
    pty->send(concat(sent));
    // The host does not run its message loop, so it fetches nothing meanwhile.
    EXPECT_TRUE(waitUntil([] { return statistics().framesReceived == sentCount; }, bound));
    const QvDataLayerStatistics full = statistics();
    // 72 - 64 = 8 frames had to give way to newer ones.
    EXPECT_EQ(full.storeOverflows, sentCount - 64u);
    EXPECT_EQ(full.storedFrames, 64u);

    // The message loop runs only now. All 72 announcements arrive, those of the dropped frames
    // included, so a host must expect that an announced handle may no longer be known.
    ASSERT_TRUE(window->pumpUntilArrivals(sentCount, bound));
    for (uint8_t n = 0; n < sentCount; ++n)
    {
        const dltest::Arrival arrival = window->arrivals()[n];
        const Fetch got = fetch(arrival.handle);
        EXPECT_TRUE(got.guardIntact);
        // Arrivals come in the order of sending, so numbers 0 to 7 are the ones dropped and 8 to
        // 71 must be there unchanged.
        if (n < sentCount - 64)
        {
            EXPECT_EQ(got.result, QV_DL_ERROR_UNKNOWN_HANDLE) << int(n);
        }
        else
        {
            EXPECT_EQ(got.result, QV_DL_OK) << int(n);
            EXPECT_EQ(got.frame, sent[n]) << int(n);
        }
    }
    EXPECT_EQ(statistics().storedFrames, 0u);
}

TEST_F(DataLayerLink, FramesWithNoWindowToTellAreCountedAndNotKept)
{
    connect(*pty);
    // The window is taken away while the link stays open, so frames are still received and counted
    // but there is nobody to announce them to.
    DATALAYER_SetWindowMessage(nullptr, 0);
    pty->send(concat({boardFrame(0x82, 1, 1), boardFrame(0x82, 1, 2)}));
    EXPECT_TRUE(waitUntil([] { return statistics().framesReceived == 2; }, bound));
    EXPECT_EQ(statistics().framesUnannounced, 2u);

    HWND gone = nullptr;
    {
        // The inner block ends the window's life, which leaves gone as a handle to a window that
        // no longer exists.
        ArrivalWindow closed;
        gone = closed.handle();
    }
    DATALAYER_SetWindowMessage(gone, dataMessage);
    pty->send(boardFrame(0x82, 1, 3));
    EXPECT_TRUE(waitUntil([] { return statistics().framesReceived == 3; }, bound));
    // An announcement that cannot be delivered is treated like one without a window: the frame is
    // counted and not stored, as no host could ever learn its handle.
    EXPECT_EQ(statistics().framesUnannounced, 3u);
    EXPECT_EQ(statistics().storedFrames, 0u);
}

TEST_F(DataLayerLink, TheServiceFlagIsReportedAndTrafficFlowsEitherWay)
{
    connect(*pty);
    size_t arrived = 0;
    // The 5 shows that any value other than 0 counts as active and is reported as 1.
    for (int active : {0, 1, 0, 5})
    {
        SCOPED_TRACE(active);
        EXPECT_EQ(DATALAYER_ServiceActive(active), QV_DL_OK);
        EXPECT_EQ(statistics().serviceActive, active != 0 ? 1 : 0);
        // The flag also picks the kind of send, so normal frames are tried with the service
        // inactive and quick ones with it active.
        ASSERT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), active != 0), QV_DL_OK);
        EXPECT_EQ(hex(pty->receive(9, bound)), "A0 50 00 01 04 01 03 E6 2D");
        const Bytes frame = boardFrame(0x82, 0x05, static_cast<uint8_t>(active));
        pty->send(frame);
        // The window keeps the arrivals of earlier rounds, so arrived is the index at which this
        // round's announcement is expected.
        EXPECT_EQ(fetchAnnounced(arrived, 1), std::vector<Bytes>{frame});
        ++arrived;
    }
    // Puts the flag back to 0 for the tests that run after this one in the same process.
    DATALAYER_ServiceActive(0);
}

// --- Disconnecting -------------------------------------------------------------

TEST_F(DataLayerLink, DisconnectWhileTheBoardSendsThenReconnectLeavesNothingBehind)
{
    settle();
    const size_t threads = threadCount();
    const size_t descriptors = descriptorCount();
    std::atomic<bool> sending{true};
    // Writes frames without a pause, so that the disconnect falls into the middle of incoming
    // traffic. When a write fails, it waits a millisecond and tries again.
    std::thread boardSender(
        [this, &sending]
        {
            const Bytes frame = boardFrame(0x82, 0x21, 0x01, Bytes(40, 0x33));
            while (sending.load())
            {
                const ssize_t written = ::write(pty->masterFd(), frame.data(), frame.size());
                if (written < 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    connect(*pty);
    // Twenty announcements show that frames are really streaming in before the link is cut.
    ASSERT_TRUE(window->pumpUntilArrivals(20, bound));
    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    // One thread above the baseline is the sender started here. The link's reader and writer must
    // both be gone, even though data still comes in.
    EXPECT_EQ(threadCountSettledTo(threads + 1), threads + 1); // the board's sender only
    EXPECT_EQ(descriptorCount(), descriptors);
    const QvDataLayerStatistics closed = statistics();
    EXPECT_EQ(closed.connected, 0);
    EXPECT_EQ(closed.storedFrames, 0u);
    // None of these frames was fetched before the disconnect, which empties the store. Handles
    // announced earlier must therefore be refused, not lead to old data.
    for (const dltest::Arrival& arrival : window->arrivals())
        EXPECT_EQ(fetch(arrival.handle).result, QV_DL_ERROR_UNKNOWN_HANDLE);
    // The sender has to stop before the next connect, so that the frame looked for below is not
    // lost among a stream of new ones.
    sending.store(false);
    boardSender.join();

    // A fresh window, so that announcements still queued from before do not count.
    ArrivalWindow fresh;
    DATALAYER_SetWindowMessage(fresh.handle(), dataMessage);
    connect(*pty);
    const Bytes after = boardFrame(0x8F, 0x01, 0x01);
    pty->send(after);
    // Bytes the board wrote earlier may still lie in the line and arrive as frames first, so the
    // new frame is searched for among all arrivals. Handles fetched in an earlier round give an
    // empty frame, which cannot match.
    const auto arrivedAfter = [&]
    {
        for (const dltest::Arrival& arrival : fresh.arrivals())
        {
            if (fetch(arrival.handle).frame == after)
                return true;
        }
        return false;
    };
    bool found = false;
    // At most 200 rounds of 10 ms, so about two seconds.
    for (int round = 0; round < 200 && !found; ++round)
    {
        ArrivalWindow::pumpFor(std::chrono::milliseconds(10));
        found = arrivedAfter();
    }
    EXPECT_TRUE(found);

    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    // A second disconnect, with nothing left to end, reports success as well.
    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    EXPECT_LE(threadCountSettledTo(threads), threads);
    EXPECT_EQ(descriptorCount(), descriptors);
}

TEST_F(DataLayerLink, DisconnectEndsAWriteThatWaitsForABoardThatReadsNothing)
{
    settle();
    const size_t threads = threadCount();
    const size_t descriptors = descriptorCount();
    connect(*pty);
    // The board reads nothing: the line's buffer fills, the writer waits for room
    // in the middle of a frame, and the rest queue behind it.
    constexpr uint16_t offered = 300;
    uint64_t taken = 0;
    for (uint16_t n = 0; n < offered; ++n)
        taken += sendPacket(largestHostPacket(n), false) == QV_DL_OK ? 1 : 0;
    // All 300 must be accepted, as the sums below set the sent and unsent frames against this
    // number.
    ASSERT_EQ(taken, offered);
    uint64_t sent = 0;
    // The writer counts as stuck when the number of sent frames stands still for 200 ms and is
    // above zero, so that a writer which has not started yet is not mistaken for one that waits.
    const auto writerStuck = [&sent]
    {
        const uint64_t before = statistics().framesSent;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sent = statistics().framesSent;
        return sent == before && sent > 0;
    };
    ASSERT_TRUE(waitUntil(writerStuck, bound));
    ASSERT_LT(sent, taken) << "the line took everything: nothing waits";

    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    const QvDataLayerStatistics closed = statistics();
    EXPECT_EQ(closed.connected, 0);
    // Equal to the count from before the disconnect: the board read nothing, so no further frame
    // could be completed while the link was closing.
    EXPECT_EQ(closed.framesSent, sent);
    // The frame whose write was cut short counts as not sent, together with those still queued.
    EXPECT_EQ(closed.framesSent + closed.framesNotSent, taken) << "every frame is accounted for";
    EXPECT_LE(threadCountSettledTo(threads), threads);
    EXPECT_EQ(descriptorCount(), descriptors);

    // What reached the line are the frames counted as sent, whole and in order;
    // the one cut off by the disconnect is left as bytes the board skips.
    qvwire::DecoderCounts counts;
    const std::vector<Bytes> frames = boardReadsFrames(*pty, static_cast<size_t>(sent), counts);
    ASSERT_EQ(frames.size(), sent);
    // Puts the number that largestHostPacket stored back together, low byte at 7 and high byte at
    // 8, and expects 0, 1, 2 and so on without a gap.
    for (uint16_t n = 0; n < frames.size(); ++n)
        ASSERT_EQ(frames[n][7] | (frames[n][8] << 8), n);
    // Reads away the rest of the interrupted frame until the line has been quiet for 100 ms.
    // Otherwise the nine bytes checked after the next connect would begin with that remainder.
    while (!pty->receive(4096, std::chrono::milliseconds(100)).empty())
    {
    }

    // The line works again after the next connect.
    connect(*pty);
    ASSERT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_OK);
    EXPECT_EQ(hex(pty->receive(9, bound)), "A0 50 00 01 04 01 03 E6 2D");
}

TEST_F(DataLayerLink, DisconnectWithoutConnectIsHarmless)
{
    const size_t descriptors = descriptorCount();
    // With nothing connected there is nothing to end, and the call still returns success each
    // time.
    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    EXPECT_EQ(statistics().connected, 0);
    EXPECT_EQ(descriptorCount(), descriptors);
}

TEST_F(DataLayerLink, ABoardThatHangsUpFailsTheLinkAndTheTerminalIsLetGoAtOnce)
{
    settle();
    const size_t threads = threadCount();
    const size_t descriptors = descriptorCount();
    connect(*pty);
    // Shows that the open link does hold descriptors, without which the later check that they were
    // released would prove nothing.
    EXPECT_GT(descriptorCount(), descriptors);
    pty->hangUp();
    EXPECT_TRUE(waitUntil([] { return statistics().linkFailed == 1; }, bound));
    EXPECT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_ERROR_LINK_FAILED);
    EXPECT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), true), QV_DL_ERROR_LINK_FAILED);
    EXPECT_EQ(DATALAYER_SetBaud(9600), QV_DL_ERROR_LINK_FAILED);
    // The terminal and the link's stop pipe are closed without waiting for the host; the board
    // hung up for good here (its terminal is gone), so the link stays down, still wanted.
    EXPECT_TRUE(waitUntil([&] { return descriptorCount() == descriptors - 1; }, bound))
        << "the board's own master was closed; the data layer holds nothing more";
    const QvDataLayerStatistics down = statistics();
    // A failed link still counts as connected until the host disconnects; that the line is down is
    // told by linkFailed alone.
    EXPECT_EQ(down.connected, 1);
    EXPECT_EQ(down.lineFailures, 1u);
    // The terminal has no successor under its name, so no attempt to open it again can succeed.
    EXPECT_EQ(down.reopens, 0u);
    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    EXPECT_EQ(statistics().connected, 0);
    EXPECT_LE(threadCountSettledTo(threads), threads);
}

TEST_F(DataLayerLink, ATerminalThatComesBackUnderItsNameCarriesTheLinkOnByItself)
{
    // The port is a device path that names one terminal and later another, as a USB adapter
    // that is pulled and plugged in again comes back under its name.
    dltest::PortPath port;
    // The connect below uses this path and not the terminal's own name, so the path can later be
    // pointed at another terminal without the host being involved.
    port.pointAt(*pty);
    settle();
    const size_t threads = threadCount();
    ASSERT_EQ(DATALAYER_Connect(port.portName().c_str(), 115200), QV_DL_OK);
    const Bytes before = boardFrame(0x82, 0x26, 0x01, Bytes(5, 0x01));
    pty->send(before);
    EXPECT_EQ(fetchAnnounced(0, 1), std::vector<Bytes>{before});

    pty->hangUp();
    ASSERT_TRUE(waitUntil([] { return statistics().linkFailed == 1; }, bound));
    // A second or two later, a new terminal under the same name: no call from the host.
    ArrivalWindow::pumpFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(statistics().linkFailed, 1) << "nothing to open under the name yet";
    PtyBoard replugged;
    // From here on an attempt can succeed. The waiting below makes no call that would connect, so
    // the recovery is the work of the link itself.
    port.pointAt(replugged);
    ASSERT_TRUE(waitUntil([] { return statistics().linkFailed == 0; }, bound));
    const QvDataLayerStatistics back = statistics();
    EXPECT_EQ(back.connected, 1);
    EXPECT_EQ(back.lineFailures, 1u);
    EXPECT_EQ(back.reopens, 1u);

    // Frames flow both ways again, to the same window.
    ASSERT_EQ(sendPacket(bytes("A0 50 00 01 04 01 03"), false), QV_DL_OK);
    EXPECT_EQ(hex(replugged.receive(9, bound)), "A0 50 00 01 04 01 03 E6 2D");
    // Differs from the frame sent before the loss in its data, so an old frame delivered again
    // would not pass for this one.
    const Bytes after = boardFrame(0x82, 0x26, 0x01, Bytes(5, 0x02));
    replugged.send(after);
    // The index 1 follows the one arrival from before the loss: the window was not set again, so
    // announcements continue in the same list.
    EXPECT_EQ(fetchAnnounced(1, 1), std::vector<Bytes>{after});
    // The line is raw again at the rate of the connect.
    termios line{};
    ASSERT_EQ(::tcgetattr(replugged.terminalFd(), &line), 0);
    // The new terminal has settings of its own, so the link must apply the rate and the raw mode
    // each time it opens the port and not only on the host's connect.
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B115200));
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);

    EXPECT_EQ(DATALAYER_Disconnect(), QV_DL_OK);
    EXPECT_LE(threadCountSettledTo(threads), threads);
}

// --- Loading -------------------------------------------------------------------

TEST(DataLayerLibrary, TheLayerFindsEveryEntryPointByName)
{
    const char* previous = std::getenv("QV_DLL_PATH");
    // Copied into a string, because the text getenv points to may be changed or replaced by the
    // setenv that follows.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("QV_DLL_PATH", QV_TEST_LIBRARY_DIR, 1);
    HMODULE module = LoadLibraryW(u"QV_Media_DataLayer.dll");
    ASSERT_NE(module, nullptr);
    // Pairs each exported name with the address this program is linked to. Equal addresses show
    // that the lookup by name ends in the very functions the other tests call.
    const std::pair<const char*, const void*> entries[] = {
        {"DATALAYER_Connect", reinterpret_cast<const void*>(&DATALAYER_Connect)},
        {"DATALAYER_Disconnect", reinterpret_cast<const void*>(&DATALAYER_Disconnect)},
        {"DATALAYER_SendCommandToMPEG",
         reinterpret_cast<const void*>(&DATALAYER_SendCommandToMPEG)},
        {"DATALAYER_QuickSendCommand", reinterpret_cast<const void*>(&DATALAYER_QuickSendCommand)},
        {"DATALAYER_SetWindowMessage", reinterpret_cast<const void*>(&DATALAYER_SetWindowMessage)},
        {"DATALAYER_GetCommandData", reinterpret_cast<const void*>(&DATALAYER_GetCommandData)},
        {"DATALAYER_ServiceActive", reinterpret_cast<const void*>(&DATALAYER_ServiceActive)},
        {"DATALAYER_SetBaud", reinterpret_cast<const void*>(&DATALAYER_SetBaud)},
        {"DATALAYER_GetStatistics", reinterpret_cast<const void*>(&DATALAYER_GetStatistics)},
    };
    for (const auto& [name, address] : entries)
        EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(module, name)), address) << name;
    // A name that is not an entry point must give null.
    EXPECT_EQ(GetProcAddress(module, "crc16"), nullptr);
    FreeLibrary(module);
    // A variable that was not set before is removed and not set to an empty text, since the two
    // are different states.
    if (previous != nullptr)
        ::setenv("QV_DLL_PATH", saved.c_str(), 1);
    else
        ::unsetenv("QV_DLL_PATH");
}

} // namespace
