// The trace format: every kind of line written and read back, the errors of garbled lines,
// and the composer that turns a receiver's frames and dropped bytes into lines.

#include "qvtest/bytes.h"
#include "qvwire/frame.h"
#include "qvwire/frame_decoder.h"
#include "qvwire/trace.h"
#include "qvwire/trace_composer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{

using qvtest::bytes;
using qvtrace::Direction;
using qvtrace::LineKind;
using qvtrace::TraceLine;

// The hex string may be in upper or lower case, as the cases below use both. Nothing checks that
// the bytes form a complete frame, so a test may pass one without its check value.
TraceLine frame(uint64_t timeUs, Direction direction, const std::string& hex,
                const std::string& comment = "")
{
    // This vector is gone when the function returns, while the tests read the line's bytes
    // afterwards, so they rely on the line holding bytes of its own.
    const std::vector<uint8_t> data = bytes(hex);
    return TraceLine::frameLine(timeUs, direction, data.data(), data.size(), comment);
}

// Pairs a line with its exact text. The text serves twice: as the expected output of formatLine
// and as the input of parseTrace, so one entry pins both directions of the format.
struct WrittenLine
{
    TraceLine line;
    const char* text;
};

TEST(TraceFormat, WritesEveryKindOfLineInItsColumns)
{
    // The length byte 09 calls for a longer frame than these five bytes, which is fine on a
    // damaged line: its bytes are written down as they came, not judged.
    const std::vector<uint8_t> noise = bytes("A0 50 00 82 09");
    // Times are given in microseconds and written in milliseconds, right-aligned in 11 characters:
    // 1234567 becomes "   1234.567" and 5 becomes "      0.005". Hex given in lower case is
    // written in upper case. The note "link opened # 1" must come back whole, so in a note the #
    // belongs to the text and starts no comment. The count 4294967295 is the largest 32-bit value
    // and must survive without a sign or a wrap.
    const WrittenLine cases[] = {
        {frame(1234567, Direction::hostToBoard, "A0 50 00 01 06 03 06 03 00 1A FA",
               "SkipForwardManyPacket skips=3"),
         "   1234.567  host->board  A0 50 00 01 06 03 06 03 00 1A FA  # SkipForwardManyPacket "
         "skips=3"},
        {frame(5, Direction::boardToHost, "a0 50 00 86 04 01 07 00 00"),
         "      0.005  board->host  A0 50 00 86 04 01 07 00 00"},
        {TraceLine::damagedLine(20000, Direction::boardToHost, noise.data(), noise.size(),
                                "bad check value"),
         "     20.000  board->host  damaged A0 50 00 82 09  # bad check value"},
        {TraceLine::resyncLine(20001, Direction::boardToHost, "in step again"),
         "     20.001  board->host  resync  # in step again"},
        {TraceLine::textLine(30000, LineKind::call, "QV_OperateCommand(19, 1)"),
         "     30.000  call         QV_OperateCommand(19, 1)"},
        {TraceLine::textLine(30000, LineKind::note, "link opened # 1"),
         "     30.000  note         link opened # 1"},
        {TraceLine::countLine(40000, LineKind::lost, 12, "dropped"),
         "     40.000  lost         12  # dropped"},
        {TraceLine::countLine(0, LineKind::ticks, 4294967295u),
         "      0.000  ticks        4294967295"},
    };
    for (const WrittenLine& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qvtrace::formatLine(c.line), c.text);
        const qvtrace::ParsedTrace read = qvtrace::parseTrace(c.text);
        // Stopping here matters because the checks below index into read.lines. The message after
        // << is evaluated just when the assertion fails, so errors[0] exists whenever it is read.
        ASSERT_TRUE(read.errors.empty()) << read.errors[0].describe();
        ASSERT_EQ(read.lines.size(), 1u);
        // The comparison goes field by field, so a failure names the field that was lost between
        // writing and reading.
        const TraceLine& back = read.lines[0];
        EXPECT_EQ(back.timeUs, c.line.timeUs);
        EXPECT_EQ(back.kind, c.line.kind);
        EXPECT_EQ(back.bytes, c.line.bytes);
        EXPECT_EQ(back.text, c.line.text);
        EXPECT_EQ(back.count, c.line.count);
        EXPECT_EQ(back.comment, c.line.comment);
        // Call, note, lost and ticks lines have no direction in their text, so reading them back
        // gives nothing to compare it with.
        if (back.kind == LineKind::frame || back.kind == LineKind::damaged)
        {
            EXPECT_EQ(back.direction, c.line.direction);
        }
    }
}

// A trace holds one record a line. If the newline were written out, "two" would stand on a line of
// its own and be read as a record with a garbled time.
TEST(TraceFormat, AMultiLineCommentIsCutToItsFirstLine)
{
    // The frame has no check value behind its seven bytes; the formatter writes it as it is.
    const TraceLine line = frame(0, Direction::hostToBoard, "A0 50 00 01 04 01 01", "one\ntwo");
    EXPECT_EQ(qvtrace::formatLine(line), "      0.000  host->board  A0 50 00 01 04 01 01  # one");
}

TEST(TraceFormat, ACallLinesCommentGivesTheFramesTheHostHadTaken)
{
    TraceLine line = TraceLine::textLine(1000, LineKind::call, "QV_OperateCommand(19, 1)");
    // The comment is set after the line is built because textLine is given just a time, a kind and
    // a text here. takenComment(57) yields "taken 57", which framesTakenIn turns back into 57.
    line.comment = qvtrace::takenComment(57);
    const std::string text = qvtrace::formatLine(line);
    EXPECT_EQ(text, "      1.000  call         QV_OperateCommand(19, 1)  # taken 57");
    // On a call line, unlike on a note, the # does split off a comment: the text must end at the
    // closing bracket, without the blanks that stand before the #.
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(text + "\n");
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_EQ(read.lines[0].text, "QV_OperateCommand(19, 1)");
    EXPECT_EQ(qvtrace::framesTakenIn(read.lines[0].comment), std::optional<uint64_t>(57));

    // An empty optional means that the comment names no count, which is different from a count of
    // 0.
    struct Case
    {
        const char* comment;
        std::optional<uint64_t> taken;
    };
    // The number has to fill the rest of the comment, so "taken 5 frames" gives nothing. The
    // largest 64-bit value has 20 digits and is accepted; the entry with 21 digits would overflow
    // and must be refused rather than wrapped. Ordinary comments, and the empty one, are simply
    // not counts.
    const Case cases[] = {
        {"taken 0", 0},
        {"taken 18446744073709551615", UINT64_MAX},
        {"taken", std::nullopt},
        {"taken ", std::nullopt},
        {"taken -1", std::nullopt},
        {"taken 5 frames", std::nullopt},
        {"taken 123456789012345678901", std::nullopt},
        {"the host's tick count", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qvtrace::framesTakenIn(c.comment), c.taken) << c.comment;
}

// Decimals count by their place, not as a whole number: in 12.25 the digits 25 stand for 250
// microseconds, so the time is 12250 and not 12025.
TEST(TraceFormat, ReadsTimesWithFewerDecimalsOrNone)
{
    // The third line ends in CR LF and the last one has no line end at all; both must be read like
    // the others.
    const qvtrace::ParsedTrace read =
        qvtrace::parseTrace("12 note a\n12.25 note b\n12.5 note c\r\n13.125 note d");
    ASSERT_TRUE(read.errors.empty());
    ASSERT_EQ(read.lines.size(), 4u);
    EXPECT_EQ(read.lines[0].timeUs, 12000u);
    EXPECT_EQ(read.lines[1].timeUs, 12250u);
    EXPECT_EQ(read.lines[2].timeUs, 12500u);
    // Checks that the CR before the LF is not left hanging on the text.
    EXPECT_EQ(read.lines[2].text, "c");
    EXPECT_EQ(read.lines[3].timeUs, 13125u);
    // The CR LF counts as one line end, otherwise the last line would be number 5.
    EXPECT_EQ(read.lineNumbers, (std::vector<size_t>{1, 2, 3, 4}));
}

TEST(TraceFormat, SkipsBlankAndCommentLinesButCountsThem)
{
    const qvtrace::ParsedTrace read =
        qvtrace::parseTrace("# a trace\n\n   \n1.000  host->board  A0 50 00 01 04 01 01\n");
    ASSERT_TRUE(read.errors.empty());
    ASSERT_EQ(read.lines.size(), 1u);
    // Numbers refer to the text as an editor shows it, so that an error message leads to the right
    // place even behind skipped lines.
    EXPECT_EQ(read.lineNumbers[0], 4u);
}

// The message is a part of the expected error text, not the whole of it, so entries can leave out
// the general explanation that follows the distinctive words.
struct GarbledLine
{
    const char* text;
    const char* message;
};

TEST(TraceFormat, GarbledLinesAreErrorsWithTheirLineNumber)
{
    // The entries follow a line from left to right: first the time, then the direction or kind,
    // then what that kind must carry. Bytes need two digits and blanks between them, so "5" and
    // "A050" both fail. A comment does not stand in for missing bytes, and a frame, damaged, call
    // or start line must not be empty behind its kind.
    const GarbledLine cases[] = {
        {"12a  host->board  A0", "the time '12a' is not a number of milliseconds"},
        {"1.2345  note x", "the time '1.2345'"},
        {"1.  note x", "the time '1.'"},
        {"-5  note x", "the time '-5'"},
        {"99999999999999999999999  note x", "is later than the latest a trace may hold"},
        // Beyond 2^64 microseconds, which once wrapped to a time near 0.
        {"18446744073709551.616  note x", "is later than the latest a trace may hold"},
        {"1000000000000.001  note x", "is later than the latest a trace may hold"},
        {"host->board A0 50", "the time 'host->board'"},
        {"1.000", "the line ends after its time"},
        {"1.000  hots->board  A0 50 00", "'hots->board' is neither a direction"},
        {"1.000  host->board  A0 5", "'5' is not a byte in hex"},
        {"1.000  host->board  A0 50 0G", "'0G' is not a byte in hex"},
        {"1.000  host->board  A050", "'A050' is not a byte in hex"},
        {"1.000  host->board", "a frame line without bytes"},
        {"1.000  board->host  # only a comment", "a frame line without bytes"},
        {"1.000  board->host  damaged", "a damaged line without bytes"},
        {"1.000  board->host  resync A0", "a resync line carries no bytes"},
        {"1.000  call", "a call line without a call"},
        {"1.000  lost  many", "a lost line needs one whole number, not 'many'"},
        {"1.000  ticks  -1", "a ticks line needs one whole number"},
        {"1.000  ticks  99999999999999999999", "a ticks line needs one whole number"},
        {"1.000  start", "a start line needs the wall clock in UTC"},
        {"1.000  start  2025-01-31 14:03:07", "a start line needs the wall clock in UTC"},
        {"1.000  start  2025-01-31T14:03:07.123Z again", "the word continued"},
    };
    for (const GarbledLine& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The bad line is set between two good ones at 0.500 and 2.000. The entries that have a
        // readable time use 1.000, which fits between them, so no second error about the order of
        // times can arise.
        const std::string text =
            std::string("0.500  note first\n") + c.text + "\n2.000  note last\n";
        const qvtrace::ParsedTrace read = qvtrace::parseTrace(text);
        // Exactly one error: a garbled line must not also upset the lines behind it.
        ASSERT_EQ(read.errors.size(), 1u);
        EXPECT_EQ(read.errors[0].lineNumber, 2u);
        EXPECT_NE(read.errors[0].message.find(c.message), std::string::npos)
            << read.errors[0].message;
        // rfind with start position 0 can match just at the beginning, so this checks that the
        // description starts with the line number.
        EXPECT_EQ(read.errors[0].describe().rfind("line 2: ", 0), 0u);
        // The lines around the bad one are still read.
        ASSERT_EQ(read.lines.size(), 2u);
        // The second good record keeps its number 3, so the refused line was counted although it
        // gave no record.
        EXPECT_EQ(read.lineNumbers[1], 3u);
    }
}

// Equal times are allowed, a smaller one is not: 4.999 after 5.000 is refused, and the last note
// at 5.000 is accepted. Two of the three lines remain.
TEST(TraceFormat, ATimeThatGoesBackIsAnError)
{
    const qvtrace::ParsedTrace read =
        qvtrace::parseTrace("5.000 note a\n4.999 note b\n5.000 note c");
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].describe(), "line 2: the time goes back, from 5.000 to 4.999 ms");
    EXPECT_EQ(read.lines.size(), 2u);
}

TEST(TraceFormat, OneBadTimeCostsOneLineNotTheRestOfTheTrace)
{
    // A time far ahead, then the trace goes on at its own pace.
    std::string text = "1.000 note a\n999999.000 note spike\n";
    // These notes run from 2.000 to 99.000, all far behind the spike. If the reader went on
    // comparing them with 999999.000, each would be an error.
    for (int i = 2; i < 100; ++i)
        text += std::to_string(i) + ".000 note b\n";
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(text);
    ASSERT_EQ(read.errors.size(), 1u) << "one error, not one a line";
    EXPECT_EQ(read.errors[0].lineNumber, 3u);
    // The text has 100 lines: the first note, the spike and 98 from the loop. One is refused,
    // which leaves 99, and the spike itself is among those kept.
    EXPECT_EQ(read.lines.size(), 99u);
    EXPECT_EQ(read.lines.back().timeUs, 99000u);
}

// Gives the numbers of records and errors that the joined text must yield; together they account
// for each of its lines.
struct JoinedTraces
{
    const char* what;
    const char* text;
    size_t lines;
    size_t errors;
};

TEST(TraceFormat, RecordingsJoinedOneAfterTheOtherAreReadAsSessions)
{
    // A plain start line opens a session, so its time may fall back to 0.000: six lines, no error.
    // Without one, the step from 9.000 to 1.000 costs a line, and 2.000 is good again. A start
    // line marked as continued belongs to the session before it, so 4.000 after 5.000 is refused
    // and 6.000 is accepted.
    const JoinedTraces cases[] = {
        {"two recordings, each with its start line",
         "0.000 start 2025-01-31T14:03:07.123Z  # one\n5.000 note a\n9.000 note b\n"
         "0.000 start 2025-01-31T15:00:00.000Z  # two\n1.000 note c\n2.000 note d\n",
         6, 0},
        {"two without start lines: one error where the time goes back",
         "5.000 note a\n9.000 note b\n1.000 note c\n2.000 note d\n", 3, 1},
        {"a file that goes on from another may not go back",
         "0.000 start 2025-01-31T14:03:07.123Z\n5.000 note a\n"
         "4.000 start 2025-01-31T14:03:07.127Z continued\n6.000 note b\n",
         3, 1},
    };
    for (const JoinedTraces& c : cases)
    {
        SCOPED_TRACE(c.what);
        const qvtrace::ParsedTrace read = qvtrace::parseTrace(c.text);
        EXPECT_EQ(read.lines.size(), c.lines);
        EXPECT_EQ(read.errors.size(), c.errors);
    }
}

TEST(TraceFormat, TheStartLineGivesTheWallClockOfItsSessionsLines)
{
    // Each start line ties a trace time to a wall clock, and later times are counted from there:
    // 2.250 is 250 microseconds after 2.000, so .123 becomes .123250. The continued line sets the
    // tie anew without opening a session. Counted from the first one, 3000.000 would be
    // 14:03:10.121, but its own clock says 10.200 and that is what holds.
    const std::string text = "  # a comment first\n"
                             "1.500 note before any start line\n"
                             "2.000 start 2025-01-31T14:03:07.123Z  # the data layer\n"
                             "2.250 note a\n"
                             "3000.000 start 2025-01-31T14:03:10.200Z continued\n"
                             "3001.000 note b\n"
                             "0.000 start 2025-02-01T00:00:00.000Z\n"
                             "0.001 note c\n";
    // One reader must see the lines in order, because the session number and the wall clock depend
    // on the start lines that it has already read.
    qvtrace::TraceReader reader;
    qvtrace::TraceLine line;
    qvtrace::LineError error;
    std::vector<std::string> seen;
    qvtrace::LineSplitter splitter;
    const qvtrace::LineSplitter::LineSink take =
        [&](std::string_view text, qvtrace::LineSplitter::End)
    {
        // The comment at the top gives no record and is passed over here, so seven entries come
        // from eight lines.
        if (reader.read(text, line, error) != qvtrace::TraceReader::Result::line)
            return;
        // Asked for directly after the read: a later start line would change the answer for the
        // same time. Before any start line there is no wall clock, shown as "-" in session 0.
        const std::optional<uint64_t> wall = reader.wallClockUs(line.timeUs);
        seen.push_back(std::to_string(reader.session()) + " " +
                       (wall ? qvtrace::formatWallClock(*wall, 6) : std::string("-")));
    };
    splitter.feed(text.data(), text.size(), take);
    // finish comes after the last piece, to hand over text that has no line end behind it.
    splitter.finish(take);
    const std::vector<std::string> expected = {
        "0 -",
        "1 2025-01-31T14:03:07.123000Z",
        "1 2025-01-31T14:03:07.123250Z",
        "1 2025-01-31T14:03:10.200000Z",
        "1 2025-01-31T14:03:10.201000Z",
        "2 2025-02-01T00:00:00.000000Z",
        "2 2025-02-01T00:00:00.000001Z",
    };
    EXPECT_EQ(seen, expected);
}

TEST(TraceFormat, StartLinesAreWrittenAndReadBack)
{
    // The second argument is in milliseconds since 1970, while the first is in microseconds like
    // other trace times. The flag after them decides whether the word "continued" is written.
    const TraceLine first = TraceLine::startLine(0, 1738332187123ull, false, "the data layer");
    EXPECT_EQ(qvtrace::formatLine(first),
              "      0.000  start        2025-01-31T14:03:07.123Z  # the data layer");
    // The two clocks agree: 61234500 microseconds are 61234.5 ms, and 1738332248357 is 61234 ms
    // after the first start line. The half millisecond shows in the trace time but has no place in
    // the wall clock.
    const TraceLine goesOn = TraceLine::startLine(61234500, 1738332248357ull, true);
    EXPECT_EQ(qvtrace::formatLine(goesOn),
              "  61234.500  start        2025-01-31T14:04:08.357Z continued");
    for (const TraceLine& line : {first, goesOn})
    {
        const qvtrace::ParsedTrace read = qvtrace::parseTrace(qvtrace::formatLine(line));
        ASSERT_TRUE(read.errors.empty()) << read.errors[0].describe();
        ASSERT_EQ(read.lines.size(), 1u);
        EXPECT_EQ(read.lines[0].kind, LineKind::start);
        EXPECT_EQ(read.lines[0].count, line.count);
        EXPECT_EQ(read.lines[0].continued, line.continued);
        EXPECT_EQ(read.lines[0].comment, line.comment);
    }
}

// Here the time is in microseconds since 1970, and an empty optional stands for a text that must
// be refused.
struct WallClock
{
    const char* text;
    std::optional<uint64_t> us;
};

TEST(TraceFormat, WallClocksAreUtcInIsoForm)
{
    // A fraction counts by its place, so .5 is 500000 microseconds, and up to six digits are
    // allowed; seven are refused. 2000 is a leap year although 1900 was not, and 2025 has no 29
    // February. A date in 1900 lies before the start of the unsigned count. Hour 24, a missing Z,
    // a dot without digits and a month of one digit are refused as well.
    const WallClock cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"1970-01-01T00:00:00.000001Z", 1},
        {"2000-02-29T23:59:59.5Z", 951868799500000ull},
        {"2025-01-31T14:03:07.123Z", 1738332187123000ull},
        {"9999-12-31T23:59:59.999Z", 253402300799999000ull},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"1900-02-28T00:00:00Z", std::nullopt},
        {"2025-01-31T24:00:00Z", std::nullopt},
        {"2025-01-31T14:03:07", std::nullopt},
        {"2025-01-31T14:03:07.1234567Z", std::nullopt},
        {"2025-01-31T14:03:07.Z", std::nullopt},
        {"2025-1-31T14:03:07Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const WallClock& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qvtrace::parseWallClock(c.text), c.us);
        if (c.us)
        {
            // Six digits are needed for this round trip: with three, the entry of 1 microsecond
            // would come back as 0.
            EXPECT_EQ(qvtrace::parseWallClock(qvtrace::formatWallClock(*c.us, 6)), c.us);
        }
    }
    // With 0 digits the dot goes too, which matters because a dot directly before the Z is not
    // accepted when read.
    EXPECT_EQ(qvtrace::formatWallClock(1738332187123456ull, 0), "2025-01-31T14:03:07Z");
    EXPECT_EQ(qvtrace::formatWallClock(1738332187123456ull, 3), "2025-01-31T14:03:07.123Z");
}

// ---- Lines -------------------------------------------------------------------------------

struct LineEnds
{
    const char* what;
    const char* text;
};

// The splitter keeps state between calls, so the lines must not depend on where a piece ends. Each
// text is read whole first, then again in small pieces.
TEST(TraceLines, EveryLineEndEndsALineInPiecesOfAnySize)
{
    // The first text lacks a line end after its last line, and the mixed one has empty lines
    // between its notes. All four must give the same three records.
    const LineEnds cases[] = {
        {"LF", "1.000 note a\n2.000 note b\n3.000 note c"},
        {"CR LF", "1.000 note a\r\n2.000 note b\r\n3.000 note c\r\n"},
        {"CR only", "1.000 note a\r2.000 note b\r3.000 note c\r"},
        {"mixed, with blank lines", "1.000 note a\r\n\r\n2.000 note b\n\r3.000 note c\n"},
    };
    for (const LineEnds& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text = c.text;
        const qvtrace::ParsedTrace whole = qvtrace::parseTrace(text);
        ASSERT_TRUE(whole.errors.empty()) << whole.errors[0].describe();
        ASSERT_EQ(whole.lines.size(), 3u);
        EXPECT_EQ(whole.lines[2].text, "c");
        // The same lines from pieces of one, two, ... characters (a CR LF split between two).
        for (size_t piece = 1; piece <= 4; ++piece)
        {
            std::vector<std::string> lines;
            qvtrace::LineSplitter splitter;
            // The sink is handed a view, which owns no characters, so the text is copied into a
            // string that outlives the call.
            const qvtrace::LineSplitter::LineSink take =
                [&](std::string_view line, qvtrace::LineSplitter::End)
            { lines.emplace_back(line); };
            // The last piece may be short: the LF text has 38 characters, so with pieces of 4 the
            // last starts at 36 and min cuts it to 2.
            for (size_t at = 0; at < text.size(); at += piece)
                splitter.feed(text.data() + at, std::min(piece, text.size() - at), take);
            // Without this call the last note of the LF text would be missing, because no line end
            // ever releases it.
            splitter.finish(take);
            // Empty lines are left out of the comparison: what is pinned is the text and the order
            // of the notes, not how many blank lines the splitter reports.
            std::vector<std::string> nonBlank;
            for (const std::string& line : lines)
                if (!line.empty())
                    nonBlank.push_back(line);
            EXPECT_EQ(nonBlank,
                      (std::vector<std::string>{"1.000 note a", "2.000 note b", "3.000 note c"}))
                << "pieces of " << piece;
        }
    }
}

TEST(TraceLines, ALastLineWithoutItsLineEndIsMarkedAndATooLongOneIsCut)
{
    // The number counts from 1, so 0 is free to mean that the last line was properly ended.
    EXPECT_EQ(qvtrace::parseTrace("1.000 note a\n2.000 note b").unendedLine, 2u);
    EXPECT_EQ(qvtrace::parseTrace("1.000 note a\n2.000 note b\n").unendedLine, 0u);

    std::string text = "1.000 note a\n2.000 note ";
    // With the 11 characters of "2.000 note " in front, the line has 11 characters more than the
    // limit.
    text.append(qvtrace::LineSplitter::maxLineLength, 'x');
    text += "\n3.000 note c\n";
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(text);
    // A single error shows that the tail of the long line is not taken for a line of its own,
    // which would start with x and fail for its time.
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].describe(), "line 2: the line is longer than 65536 characters");
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lineNumbers[1], 3u) << "the rest of the long line is passed over";
}

TEST(TraceFormat, ALineOfTooManyBytesIsRefused)
{
    std::string text = "1.000  board->host ";
    // The <= makes it one byte too many: 4097 with a limit of 4096. At three characters a byte the
    // line has about 12300 characters, well under the limit on line length, so it is the number of
    // bytes that is refused.
    for (size_t i = 0; i <= qvtrace::maxLineBytes; ++i)
        text += " 00";
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(text);
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_NE(read.errors[0].message.find("more than 4096 bytes"), std::string::npos);
}

TEST(TraceFormat, ATraceCutInsideItsLastByteNamesThatLine)
{
    const std::string whole = "1.000  host->board  A0 50 00 01 04 01 01 5C 11\n"
                              "2.000  board->host  A0 50 00 82 04 44 02 C6 5B\n";
    // Takes away the line end and the B of 5B, as if writing had stopped in the middle of a byte.
    // The lone 5 is what gives the cut away.
    const std::string cut = whole.substr(0, whole.size() - 2);
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(cut);
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].describe(),
              "line 2: '5' is not a byte in hex (two digits, such as A0)");
}

// ---- The composer ------------------------------------------------------------------------

std::vector<uint8_t> goodFrame()
{
    qvwire::Frame frame;
    // The length byte 04 calls for a packet of 4 + 3 = 7 bytes, which these are; the encoder adds
    // two bytes of check value, so the frame has 9.
    const std::vector<uint8_t> packet = bytes("A0 50 00 82 04 44 02");
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and so
    // do not compile in a function that returns one.
    EXPECT_TRUE(qvwire::encodeFrame(packet.data(), packet.size(), frame));
    // The frame's buffer can be larger than the frame, so the copy stops at its size.
    return std::vector<uint8_t>(frame.bytes.begin(), frame.bytes.begin() + frame.size);
}

/** The lines of a receiver that decodes stream, as the data layer records them. */
std::vector<TraceLine> composeReceived(const std::vector<uint8_t>& stream)
{
    qvtrace::TraceComposer composer;
    std::vector<TraceLine> lines;
    qvwire::FrameDecoder decoder;
    // The sink is set before any byte is fed, so that damage at the very start is reported too.
    // Damage is stamped 7 and frames 9, in keeping with the order of times in a trace.
    decoder.setDamageSink([&](const uint8_t* data, size_t size, qvwire::Damage why)
                          { composer.damage(7, Direction::boardToHost, data, size, why, lines); });
    decoder.feed(stream.data(), stream.size(),
                 [&](const uint8_t* data, size_t size)
                 { composer.frame(9, Direction::boardToHost, data, size, lines); });
    // The order matters: discardPending reports an unfinished frame as damage, and flush then
    // writes out the run that the composer still holds. The other way round, that damage would
    // stay in the composer and be missing from the lines.
    decoder.discardPending();
    composer.flush(lines);
    return lines;
}

TEST(TraceComposer, DamageBeforeAGoodFrameIsOneLineAndAResync)
{
    const std::vector<uint8_t> good = goodFrame();
    std::vector<uint8_t> damagedFrame = good;
    // Flips all bits of the last byte, which belongs to the check value. Sync and length stay
    // right, so the frame fails for its check and nothing else.
    damagedFrame.back() ^= 0xFF;
    std::vector<uint8_t> stream = bytes("11 22");
    stream.insert(stream.end(), damagedFrame.begin(), damagedFrame.end());
    stream.insert(stream.end(), good.begin(), good.end());

    const std::vector<TraceLine> lines = composeReceived(stream);
    // Damage from two causes forms one run and so one line. The good frame closes that run, then
    // comes the resync, then the frame itself.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind, LineKind::damaged);
    std::vector<uint8_t> expected = bytes("11 22");
    expected.insert(expected.end(), damagedFrame.begin(), damagedFrame.end());
    EXPECT_EQ(lines[0].bytes, expected) << "every byte that is not the good frame";
    // Both causes are named, each once, in the order in which they occurred.
    EXPECT_EQ(lines[0].comment, "noise, bad check value");
    EXPECT_EQ(lines[1].kind, LineKind::resync);
    // The two noise bytes and the nine of the damaged frame make 11.
    EXPECT_EQ(lines[1].comment, "in step again after 11 damaged bytes");
    EXPECT_EQ(lines[2].kind, LineKind::frame);
    EXPECT_EQ(lines[2].bytes, good);
}

TEST(TraceComposer, AnUnfinishedFrameIsDamageOfItsOwn)
{
    std::vector<uint8_t> stream = goodFrame();
    // The length byte 09 calls for 9 + 5 = 14 bytes in all, and six arrive, so the decoder waits
    // until it is told to discard them.
    const std::vector<uint8_t> start = bytes("A0 50 00 82 09 24");
    stream.insert(stream.end(), start.begin(), start.end());
    const std::vector<TraceLine> lines = composeReceived(stream);
    // No good frame follows the damage, so there is no resync line; the first line is the good
    // frame.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].kind, LineKind::damaged);
    EXPECT_EQ(lines[1].bytes, start);
    EXPECT_EQ(lines[1].comment, "unfinished frame");
}

TEST(TraceComposer, AnotherEventOrDirectionClosesTheRunAndLongRunsAreSplit)
{
    qvtrace::TraceComposer composer;
    std::vector<TraceLine> lines;
    const std::vector<uint8_t> noise(300, 0x55);
    // Of the 300 bytes, 256 fill a line that is handed over at once. The other 44 wait in the
    // composer for more damage or for something that closes the run.
    composer.damage(1, Direction::hostToBoard, noise.data(), noise.size(), qvwire::Damage::noise,
                    lines);
    ASSERT_EQ(lines.size(), 1u) << "the first 256 bytes fill a line";
    EXPECT_EQ(lines[0].bytes.size(), qvtrace::TraceComposer::maxDamagedBytes);
    composer.damage(2, Direction::boardToHost, noise.data(), 1, qvwire::Damage::noise, lines);
    ASSERT_EQ(lines.size(), 2u) << "the other direction closes the host's run";
    EXPECT_EQ(lines[1].bytes.size(), 44u);
    EXPECT_EQ(lines[1].direction, Direction::hostToBoard);
    // The call closes the board's run of one byte. That run is written first and keeps its own
    // time 2, so it stands before the call at 3.
    composer.line(TraceLine::textLine(3, LineKind::call, "QV_ConnectDevice()"), lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].direction, Direction::boardToHost);
    EXPECT_EQ(lines[2].timeUs, 2u);
    EXPECT_EQ(lines[3].kind, LineKind::call);
    // The host's next frame follows its own damage: a resync first.
    const std::vector<uint8_t> good = goodFrame();
    // Damage is remembered for each direction: neither the board's byte nor the call in between
    // cancels the resync that the host's frame owes.
    composer.frame(4, Direction::hostToBoard, good.data(), good.size(), lines);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].kind, LineKind::resync);
    // The sum runs over the split lines, 256 + 44, and leaves out the board's byte.
    EXPECT_EQ(lines[4].comment, "in step again after 300 damaged bytes");
    // Times must not go back in the composed lines, since the trace reader refuses a line that is
    // earlier than the one before it.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1].timeUs, lines[i].timeUs);
}

} // namespace
