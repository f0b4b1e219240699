// The parts of qv-trace on their own: the figures of stats (which answer belongs to which
// request, the nearest-rank percentiles, the records asked again), the capture that pcap
// writes, read back by a reader of the pcapng blocks written apart from the writer, and the
// patterns of the name filter.

#include "line_filter.h"
#include "pcapng_writer.h"
#include "qvwire/frame.h"
#include "qvwire/trace.h"
#include "replay_plan.h"
#include "trace_input.h"
#include "trace_pcap.h"
#include "trace_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/** The hex of a whole frame for the packet given in hex (its check value appended). */
std::string frameHex(const std::string& packetHex)
{
    // Packet bytes only: encodeFrame adds the check value, so A0 50 00 03 04 05 02 goes in as
    // seven bytes and the returned hex is longer.
    std::vector<uint8_t> packet;
    std::istringstream in(packetHex);
    // Reads into an unsigned because extracting into a uint8_t would take one character, not a
    // number. The loop ends at the end of the text or at the first token that is not hex.
    for (unsigned byte = 0; in >> std::hex >> byte;)
        packet.push_back(static_cast<uint8_t>(byte));
    qvwire::Frame frame;
    EXPECT_TRUE(qvwire::encodeFrame(packet.data(), packet.size(), frame)) << packetHex;
    return qvtrace::formatHex(frame.bytes.data(), frame.size);
}

/** The trace text in a file, read through TraceInput as the commands read it. */
class TraceText
{
public:
    // The file name holds only the process id, so two TraceText objects alive at once in one
    // process would share a file. Each test keeps to one.
    explicit TraceText(const std::string& text)
        : path("/tmp/qv-trace-tool-test-" + std::to_string(::getpid()) + ".trace")
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::string error;
        input = linetools::TraceInput::open(path, error);
        EXPECT_NE(input, nullptr) << error;
    }
    ~TraceText() { std::remove(path.c_str()); }

    // Takes items from input until next() gives false, which uses the input up. Call it once per
    // TraceText and keep the result, as the tests do.
    linetools::TraceStats stats()
    {
        linetools::TraceStats figures;
        linetools::TraceInput::Item item;
        while (input->next(item))
            figures.take(item);
        return figures;
    }

    // Declared before input, so it is initialised first. The constructor body needs it to write
    // the file and then to open it.
    const std::string path;
    std::unique_ptr<linetools::TraceInput> input;
};

// Three decimals of a millisecond keep the time to the microsecond: 5 becomes "5.000", which the
// figures hold as 5000.
std::string line(double ms, const char* direction, const std::string& hex)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", ms);
    return std::string(time) + "  " + direction + "  " + hex + "\n";
}

const char* const host = "host->board";
const char* const board = "board->host";

// The folder number goes low byte first: folder 20 with count 1 ends in 14 00 01. The length byte
// 07 counts the seven bytes from the 01 before it to the count, itself included. A count of 2 from
// folder 1 asks for folders 1 and 2.
std::string folderRequest(uint16_t first, uint8_t count)
{
    char text[64];
    std::snprintf(text, sizeof text, "A0 50 00 01 07 31 01 %02X %02X %02X", first & 0xFF,
                  first >> 8, count);
    return frameHex(text);
}

// Carries the folder number at the same place and in the same byte order as folderRequest, which
// is what lets a record be matched to its request. The length 13 (hex) is the 19 bytes from 82 to
// the last 00.
std::string folderRecord(uint16_t folder)
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "A0 50 00 82 13 31 01 %02X %02X 01 00 00 00 00 00 FF FF FF FF FF FF 00",
                  folder & 0xFF, folder >> 8);
    return frameHex(text);
}

TEST(TraceStats, AnAnswerWithARecordBelongsToTheRequestThatAskedForIt)
{
    // Two requests in flight; the records of the first come first, then the second's.
    TraceText trace(line(0, host, folderRequest(1, 2)) + line(1, host, folderRequest(3, 1)) +
                    line(5, board, folderRecord(1)) + line(6, board, folderRecord(2)) +
                    line(8, board, folderRecord(3)));
    const linetools::TraceStats stats = trace.stats();
    const auto& requests = stats.requests();
    // Asserted before at(), which would throw on a missing name and hide the plain failure.
    ASSERT_EQ(requests.count("FolderRecordsRequestPacket"), 1u);
    const auto& figures = requests.at("FolderRecordsRequestPacket");
    EXPECT_EQ(figures.asked, 2u);
    // Folder 1 at 5 ms answers the request of 0 ms: 5000. Folder 3 at 8 ms answers the request of
    // 1 ms: 7000. Folder 2 at 6 ms adds no time, since its request already has its first answer.
    // Matching by the latest request instead would give 4000 for the first.
    EXPECT_EQ(figures.answerUs, (std::vector<uint64_t>{5000, 7000}))
        << "the first request's first record, then the second's";
    // Index 0 of sides() is the host's traffic and index 1 the board's. All three records are
    // counted here, though only two of them gave an answer time.
    EXPECT_EQ(stats.sides()[0].byName.at("FolderRecordsRequestPacket"), 2u);
    EXPECT_EQ(stats.sides()[1].byName.at("FolderRecordAnswer"), 3u);
}

TEST(TraceStats, ARequestAskedAgainBeforeItsAnswerIsCountedAndTimedFromTheRepeat)
{
    const std::string getSetting = frameHex("A0 50 00 03 04 05 02");
    const std::string settingAnswer = frameHex("A0 50 00 83 05 05 02 00");
    // The setting is asked at 0 and 3000 ms and answered at 3002; folder 20 is asked at 3010 and
    // 6010 ms and answered at 6011. Both repeats come before any answer.
    TraceText trace(line(0, host, getSetting) + line(3000, host, getSetting) +
                    line(3002, board, settingAnswer) + line(3010, host, folderRequest(20, 1)) +
                    line(6010, host, folderRequest(20, 1)) + line(6011, board, folderRecord(20)));
    const linetools::TraceStats stats = trace.stats();
    const auto& setting = stats.requests().at("GetSettingPacket");
    EXPECT_EQ(setting.asked, 2u);
    EXPECT_EQ(setting.askedAgain, 1u);
    // 3002 - 3000 ms is 2000 microseconds. Timed from the first request it would be 3002000, and
    // the wait before the repeat would swamp the answer time.
    EXPECT_EQ(setting.answerUs, (std::vector<uint64_t>{2000}));
    const auto repeated = stats.repeatedRecords();
    // One entry only: the repeated GetSettingPacket asks for no record, so it shows in askedAgain
    // but not here.
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].first, (std::pair<std::string, uint32_t>{"folder", 20}));
    // The number is how often the record was asked for in all, not how many repeats followed the
    // first request.
    EXPECT_EQ(repeated[0].second, 2u);
}

TEST(TraceStats, ANewSessionAnswersNothingOfTheOneBefore)
{
    const std::string getSetting = frameHex("A0 50 00 03 04 05 02");
    const std::string settingAnswer = frameHex("A0 50 00 83 05 05 02 00");
    // Times start again at zero in each session. Without the break at the start line, the answer
    // at 2 ms would pass for a reply to the request at 1 ms, and folder 20 would look asked for
    // twice.
    TraceText trace("0.000 start 2025-01-31T14:03:07.123Z\n" + line(1, host, getSetting) +
                    "0.000 start 2025-01-31T15:00:00.000Z\n" + line(2, board, settingAnswer) +
                    line(3, host, folderRequest(20, 1)) + "0.000 start 2025-01-31T16:00:00.000Z\n" +
                    line(4, host, folderRequest(20, 1)));
    const linetools::TraceStats stats = trace.stats();
    // at() throws if the name is missing, so this also shows that a request left unanswered stays
    // in the figures.
    EXPECT_TRUE(stats.requests().at("GetSettingPacket").answerUs.empty());
    EXPECT_TRUE(stats.repeatedRecords().empty()) << "each session asks for folder 20 once";
}

TEST(TraceStats, TimesAreGivenAsMedianP99AndWorstByNearestRank)
{
    const std::string getSetting = frameHex("A0 50 00 03 04 05 02");
    const std::string settingAnswer = frameHex("A0 50 00 83 05 05 02 00");
    std::string text;
    double at = 0;
    // Slowest answer first, so the percentiles come out right only if the times are sorted: in
    // this order the 50th would be 51 ms. Requests are 200 ms apart and the longest answer takes
    // 100 ms, so none is asked again.
    for (int answerMs = 100; answerMs >= 1; --answerMs)
    {
        text += line(at, host, getSetting) + line(at + answerMs, board, settingAnswer);
        at += 200;
    }
    TraceText trace(text);
    std::ostringstream out;
    trace.stats().write(out, "t");
    // Nearest rank picks a measured value: of 1 to 100 ms the 50th is 50.000 and the 99th is
    // 99.000, where interpolation would give a median of 50.5. The last column, 0, is the requests
    // asked again. The spacing is part of the match, so a changed column width fails here.
    EXPECT_NE(out.str().find("  GetSettingPacket                          100        100     "
                             "50.000     99.000    100.000          0"),
              std::string::npos)
        << out.str();
}

// ---- The capture -------------------------------------------------------------------------

/** The blocks of a pcapng file, read with nothing of the writer's. */
struct Block
{
    uint32_t type = 0;
    // What lies between the leading type and length and the closing length, padding included.
    std::vector<uint8_t> body;
};

// Lowest byte first. The casts come before the shifts because a byte of 80 hex or more shifted by
// 24 as an int would run into the sign bit. The caller keeps at + 4 within b.
uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

std::vector<Block> blocksOf(const std::string& file)
{
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    std::vector<Block> blocks;
    // Twelve bytes are the least a block can take: type, length and the length again. A shorter
    // rest ends the loop.
    for (size_t at = 0; at + 12 <= bytes.size();)
    {
        const uint32_t length = u32(bytes, at + 4);
        EXPECT_EQ(length % 4, 0u);
        EXPECT_LE(at + length, bytes.size());
        EXPECT_EQ(u32(bytes, at + length - 4), length) << "the length at both ends";
        // The length counts the whole block, so the body starts 8 bytes in and stops 4 before the
        // end: a length of 28 gives a body of 16.
        blocks.push_back({u32(bytes, at), std::vector<uint8_t>(bytes.begin() + at + 8,
                                                               bytes.begin() + at + length - 4)});
        at += length;
    }
    return blocks;
}

/** The options from offset on: code and value. */
std::vector<std::pair<uint16_t, std::string>> optionsOf(const std::vector<uint8_t>& body, size_t at)
{
    std::vector<std::pair<uint16_t, std::string>> out;
    while (at + 4 <= body.size())
    {
        const uint16_t code = u16(body, at);
        const uint16_t length = u16(body, at + 2);
        // Code 0 marks the end of the options. A body without options ends the loop by its size
        // instead.
        if (code == 0)
            break;
        out.push_back({code, std::string(body.begin() + at + 4, body.begin() + at + 4 + length)});
        // The stored length leaves out the padding, but the next option starts on a multiple of
        // four: a value of 1 byte moves on by 4 + 4, one of 5 bytes by 4 + 8.
        at += 4 + (length + 3u) / 4 * 4;
    }
    return out;
}

TEST(TracePcap, OnePacketAFrameWithItsWallClockDirectionAndTheOtherLinesAsComments)
{
    // Both frames already end in their check bytes, so the packet data can be compared with this
    // text as it stands.
    const std::string skip = "A0 50 00 01 06 03 06 03 00 1A FA";
    const std::string state = "A0 50 00 82 04 44 02 1A 89";
    TraceText trace("0.000  start  2025-01-31T14:03:07.123Z  # a test\n"
                    "1.500  host->board  " +
                    skip +
                    "\n"
                    "2.000  board->host  damaged 11 22  # noise\n"
                    "2.250  board->host  " +
                    state +
                    "\n"
                    "3.000  note  the end\n");
    std::ostringstream out, errors;
    const linetools::PcapResult result = linetools::traceToPcapng(*trace.input, out, errors);
    EXPECT_EQ(result.packets, 2u);
    EXPECT_EQ(errors.str(), "");
    const std::vector<Block> blocks = blocksOf(out.str());
    // The section header, the interface description and two packets. The damaged line makes no
    // packet; it must turn up as a comment.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].type, 0x0A0D0D0Au);
    EXPECT_EQ(u32(blocks[0].body, 0), 0x1A2B3C4Du) << "little-endian";
    EXPECT_EQ(blocks[1].type, 1u);
    EXPECT_EQ(u16(blocks[1].body, 0), 147u) << "the link type USER0";
    bool microseconds = false;
    // The interface's options follow 8 bytes of fixed fields. Option 9 is the time resolution, and
    // the value 6 means units of 10^-6 second, on which the packet times below rest.
    for (const auto& [code, value] : optionsOf(blocks[1].body, 8))
        microseconds = microseconds || (code == 9 && value == std::string(1, '\x06'));
    EXPECT_TRUE(microseconds);

    // 2025-01-31T14:03:07.123Z in microseconds since 1970, so the frame at 1.500 ms is due at
    // start + 1500.
    const uint64_t start = 1738332187123000ull;
    // A line that is no frame goes with the next frame, and those after the last frame go with
    // that last one, as the note does. The comments are the lines formatted anew, hence the wider
    // columns than in the trace text above.
    const struct
    {
        uint64_t timeUs;
        std::string hex;
        uint32_t flags;
        std::vector<std::string> comments;
    } expected[] = {
        {start + 1500, skip, 2, {"0.000  start        2025-01-31T14:03:07.123Z  # a test"}},
        {start + 2250,
         state,
         1,
         {"2.000  board->host  damaged 11 22  # noise", "3.000  note         the end"}},
    };
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const Block& packet = blocks[2 + i];
        EXPECT_EQ(packet.type, 6u);
        // The time is stored as two 32-bit halves, the high one first, though each half is
        // little-endian in itself.
        const uint64_t time =
            static_cast<uint64_t>(u32(packet.body, 4)) << 32 | u32(packet.body, 8);
        EXPECT_EQ(time, expected[i].timeUs);
        const uint32_t size = u32(packet.body, 12);
        // Captured and original length agree: nothing of the frame was cut off.
        EXPECT_EQ(u32(packet.body, 16), size);
        EXPECT_EQ(qvtrace::formatHex(packet.body.data() + 20, size), expected[i].hex);
        std::vector<std::string> comments;
        uint32_t flags = 0;
        // The options start after the data padded to a multiple of four. The frames of 11 and 9
        // bytes both take 12, so both option lists start at 32.
        for (const auto& [code, value] : optionsOf(packet.body, 20 + (size + 3) / 4 * 4))
        {
            // Code 1 is a comment and may come several times in one packet, so the values are
            // gathered in order.
            if (code == 1)
                comments.push_back(value);
            if (code == 2)
                flags = u32(std::vector<uint8_t>(value.begin(), value.end()), 0);
        }
        EXPECT_EQ(flags, expected[i].flags) << "2: outbound from the head unit, 1: inbound";
        EXPECT_EQ(comments, expected[i].comments);
    }
}

// ---- Patterns ----------------------------------------------------------------------------

struct Pattern
{
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(LineFilter, NamePatternsMatchWholeNames)
{
    // The false cases guard the edges: text left over after the pattern, an ending that differs,
    // and a ? that must stand for exactly one character, so Cmd67 fails. In a*b*c the last star
    // must be able to run past the second b to reach the c.
    const Pattern cases[] = {
        {"IpodStateAnswer", "IpodStateAnswer", true},
        {"IpodState", "IpodStateAnswer", false},
        {"*Answer", "IpodStateAnswer", true},
        {"*Record*", "FolderRecordAnswer", true},
        {"Folder*Answer", "FolderRecordsRequestPacket", false},
        {"Cmd?Sub1Packet", "Cmd1Sub1Packet", true},
        {"Cmd?Sub1Packet", "Cmd67Sub1Packet", false},
        {"*", "", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
    };
    for (const Pattern& c : cases)
        EXPECT_EQ(linetools::matchesPattern(c.pattern, c.name), c.matches)
            << c.pattern << " " << c.name;
}

TEST(ReplayPlan, ACallWaitsForTheBoardsFramesTheHostHadTakenAndNoMore)
{
    // Three of the board's frames before each call; a host that had taken only two of them
    // when it called takes the third after the call, and the replay must hand it so.
    struct Case
    {
        const char* comment;
        size_t framesBefore;
    };
    const Case cases[] = {
        {"", 3},        // a recorder that did not say: every frame before it
        {"taken 2", 2}, // the host was one frame behind the line
        {"taken 3", 3},
        {"taken 9", 3}, // a count beyond the session's frames (another load's): all of them
        {"taken x", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.comment);
        // A new planner for each case, since the frames it has taken count towards the next call.
        linetools::ReplayPlanner planner(8);
        std::deque<linetools::ReplayEvent> events;
        for (uint16_t folder = 1; folder <= 3; ++folder)
        {
            const qvtrace::ParsedTrace frame =
                qvtrace::parseTrace(line(folder, board, folderRecord(folder)));
            ASSERT_EQ(frame.lines.size(), 1u);
            EXPECT_EQ(planner.take(frame.lines[0], folder, folder, events), std::nullopt);
        }
        qvtrace::TraceLine call =
            qvtrace::TraceLine::textLine(4000, qvtrace::LineKind::call, "QV_OperateCommand(19, 1)");
        // The host's count travels in the comment of the call line; the planner has no other word
        // of it here.
        call.comment = c.comment;
        EXPECT_EQ(planner.take(call, 4, 4, events), std::nullopt);
        // Asserted, since back() on an empty deque is undefined.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, linetools::ReplayEvent::Kind::call);
        EXPECT_EQ(events.back().boardFramesBefore, c.framesBefore);
    }
}

} // namespace
