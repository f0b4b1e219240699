/*
 * Checks how ResponsePacket takes texts, and records that end in a text, out of its 256-byte
 * buffer, and how narrow texts become UTF-16. The packet tests load a buffer, in places change the
 * length byte (byte 4) or the packet length afterwards, and compare what a reader hands back. Wide
 * texts end at a zero unit, the byte count, 62 units or the buffer's end; narrow ones at a zero
 * byte, the count, 64 bytes or the buffer's end. Cases that depend on a code page skip themselves
 * when it is not in effect. One table of record readers drives the minimum-length test.
 */
#include "packet_loading.h"

#include "qvtest/bytes.h"
#include "qvtest/platform_seams.h"
#include "responses/narrow_text.h"
#include "responses/response_packet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

/** Narrow texts are converted with windows-1252 where the platform lets a
    test choose (the Linux stand-in); on Windows the cases that need it run
    when it is the system's code page. */
class TextReaders : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so 1252 is requested anew every time. Ask
    // inEffect() before relying on bytes above 0x7F, because the request may not be granted.
    qvtest::AnsiCodePage windows1252{1252};
};

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> narrow(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

/** count UTF-16 units 'A', 'B', ... (wrapping after 'Z'), none of them zero. */
std::u16string letters(size_t count)
{
    std::u16string text;
    for (size_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(u'A' + i % 26));
    return text;
}

// ---- Wide and narrow extraction -------------------------------------------------

TEST_F(TextReaders, WideTextEndsAtTheFirstZeroUnit)
{
    ResponsePacket packet;
    // Twenty filler bytes put the text at offset 20. The zero unit at bytes 24 and 25 ends it, so
    // 'C' is left out although the count of 8 covers it.
    load(packet, concat(std::vector<uint8_t>(20, 0), qvtest::bytes("41 00 42 00 00 00 43 00")));
    EXPECT_EQ(packet.readWideText(20, 8), u"AB");
}

TEST_F(TextReaders, WideTextTakesOnlyItsByteCount)
{
    ResponsePacket packet;
    // Units are stored low byte first, so 42 01 is U+0142. A count of 3 drops the 01 and leaves
    // 0x0042, which is 'B'.
    load(packet, concat(std::vector<uint8_t>(20, 0), qvtest::bytes("41 00 42 01 43 00")));
    EXPECT_EQ(packet.readWideText(20, 6), u"A\u0142C");
    EXPECT_EQ(packet.readWideText(20, 4), u"A\u0142");
    EXPECT_EQ(packet.readWideText(20, 3), u"AB") << "an odd last byte has a zero high byte";
    EXPECT_EQ(packet.readWideText(20, 0), u"");
}

TEST_F(TextReaders, WideTextIsCutAfter62Units)
{
    ResponsePacket packet;
    load(packet, concat(std::vector<uint8_t>(10, 0), qvtest::utf16le(letters(100))));
    EXPECT_EQ(packet.readWideText(10, 200), letters(62));
    // A huge count must not wrap when added to the offset: 10 + 0xFFFFFFFF is 9 in 32 bits.
    EXPECT_EQ(packet.readWideText(10, 0xFFFFFFFF), letters(62));
}

TEST_F(TextReaders, WideTextStopsAtTheEndOfTheBuffer)
{
    ResponsePacket packet;
    std::vector<uint8_t> bytes(256, 0);
    const std::vector<uint8_t> tail = qvtest::utf16le(u"xyz");
    // The three units fill bytes 250 to 255, so no zero unit follows them and only the buffer's
    // end can stop the read.
    std::copy(tail.begin(), tail.end(), bytes.begin() + 250);
    load(packet, bytes);
    EXPECT_EQ(packet.readWideText(250, 124), u"xyz");
    packet.data()[255] = 0x41; // half a unit at the very end
    EXPECT_EQ(packet.readWideText(255, 124), u"A");
    EXPECT_EQ(packet.readWideText(256, 124), u"");
    // The offset has to be checked by itself: 0xFFFFFFF0 + 124 wraps to 108 in 32 bits, which
    // would pass for an end inside the buffer.
    EXPECT_EQ(packet.readWideText(0xFFFFFFF0, 124), u"");
}

TEST_F(TextReaders, NarrowTextEndsAtAZeroByteOrAfter64Bytes)
{
    ResponsePacket packet;
    std::string seventy;
    for (int i = 0; i < 70; ++i)
        seventy.push_back(static_cast<char>('a' + i % 26));
    load(packet, concat(std::vector<uint8_t>(7, 0), narrow(seventy)));
    EXPECT_EQ(packet.readNarrowText(7, 64), seventy.substr(0, 64));
    EXPECT_EQ(packet.readNarrowText(7, 70), seventy.substr(0, 64));
    EXPECT_EQ(packet.readNarrowText(7, 5), "abcde");
    // Byte 10 is the fourth byte of the text (7 + 3), so three characters remain.
    packet.data()[10] = 0;
    EXPECT_EQ(packet.readNarrowText(7, 64), "abc");
}

TEST_F(TextReaders, NarrowTextStopsAtTheEndOfTheBuffer)
{
    ResponsePacket packet;
    load(packet, std::vector<uint8_t>(256, 'q'));
    EXPECT_EQ(packet.readNarrowText(250, 64), "qqqqqq");
    EXPECT_EQ(packet.readNarrowText(256, 64), "");
    EXPECT_EQ(packet.readNarrowText(0xFFFFFFFF, 64), "");
}

TEST_F(TextReaders, NarrowToWideUsesTheAnsiCodePage)
{
    if (!windows1252.inEffect())
        GTEST_SKIP() << windows1252.skipReason();
    EXPECT_EQ(narrowToWide("Caf\xE9"), u"Caf\u00E9");
    // 0x80 is the euro sign in windows-1252, not U+0080, so merely widening each byte to a unit
    // would fail here.
    EXPECT_EQ(narrowToWide("\x80 5"), u"\u20AC 5");
    EXPECT_EQ(narrowToWide(""), u"");
    // The explicit length of 5 keeps the zero inside the string; the conversion ends there and
    // drops "cd".
    EXPECT_EQ(narrowToWide(std::string("ab\0cd", 5)), u"ab");
}

TEST_F(TextReaders, Windows1252HasNoInvalidByte)
{
    if (!windows1252.inEffect())
        GTEST_SKIP() << windows1252.skipReason();
    // A byte without a character becomes the C1 control of that number.
    EXPECT_EQ(narrowToWide("Track \x81 one"), u"Track \u0081 one");
}

TEST_F(TextReaders, AnInvalidByteMakesTheWholeTextEmpty)
{
    qvtest::AnsiCodePage shiftJis(932);
    if (!shiftJis.inEffect())
        GTEST_SKIP() << shiftJis.skipReason();
    // 0x81 opens a double-byte character; a space cannot complete it.
    EXPECT_EQ(narrowToWide("Track \x81 one"), u"");
}

// ---- Records that end in a text -------------------------------------------------

TEST_F(TextReaders, NumberedTextCountsFromTheLengthByte)
{
    ResponsePacket packet;
    // Word 7-8, byte 9 not read, text from byte 10.
    load(packet, qvtest::response(0x82, 0x25, 1,
                                  concat(qvtest::bytes("34 12 5A"), qvtest::utf16le(u"Title"))));
    uint32_t number = 0;
    std::u16string text;
    ASSERT_EQ(packet.readNumberedText(number, text), 0);
    EXPECT_EQ(number, 0x1234u);
    EXPECT_EQ(text, u"Title");

    // A length byte of 7 takes byte 4 - 4 = 3 bytes: one unit and a half.
    packet.data()[4] = 7;
    ASSERT_EQ(packet.readNumberedText(number, text), 0);
    // The three bytes are 54 00 69. The last unit lacks its high byte, which counts as zero and
    // gives 'i'.
    EXPECT_EQ(text, u"Ti");
}

TEST_F(TextReaders, ALengthByteBelowFourGivesTheLongestText)
{
    ResponsePacket packet;
    load(packet,
         concat(qvtest::bytes("A0 50 00 82 03 25 01 01 00 00"), qvtest::utf16le(letters(80))), 8);
    uint32_t number = 0;
    std::u16string text;
    ASSERT_EQ(packet.readNumberedText(number, text), 0);
    // The length byte is 3, and 3 - 4 falls below zero. That does not give an empty text: the
    // reader goes on to its cap of 62 units, which the 80 letters are enough to reach.
    EXPECT_EQ(text, letters(62));
}

TEST_F(TextReaders, FolderRecordHasSevenWordsAndANameFromByte22)
{
    ResponsePacket packet;
    const std::vector<uint8_t> words =
        qvtest::bytes("05 00 01 00 0C 00 02 00 06 00 64 00 6D 00 77"); // byte 21: 77, not read
    load(packet, qvtest::response(0x82, 0x31, 1, concat(words, qvtest::utf16le(u"Albums"))));
    FolderRecord record;
    ASSERT_EQ(packet.readFolderRecord(record), 0);
    EXPECT_EQ(record.number, 5u);
    EXPECT_EQ(record.parent, 1u);
    EXPECT_EQ(record.childCount, 12u);
    EXPECT_EQ(record.folderCount, 2u);
    EXPECT_EQ(record.firstFolder, 6u);
    EXPECT_EQ(record.firstFile, 100u);
    EXPECT_EQ(record.lastFile, 109u);
    EXPECT_EQ(record.name, u"Albums");

    // byte 4 - 18 bytes: a length byte of 22 leaves two units.
    packet.data()[4] = 22;
    ASSERT_EQ(packet.readFolderRecord(record), 0);
    EXPECT_EQ(record.name, u"Al");
}

TEST_F(TextReaders, FileRecordNameLengthComesFromByte12)
{
    ResponsePacket packet;
    load(packet,
         qvtest::response(0x82, 0x32, 0,
                          concat(qvtest::bytes("09 00 01 00 02 03"), qvtest::utf16le(u"abcdefg"))));
    FileRecord record;
    ASSERT_EQ(packet.readFileRecord(record), 0);
    EXPECT_EQ(record.number, 9u);
    EXPECT_EQ(record.parent, 1u);
    EXPECT_EQ(record.type, 2);
    // Byte 12 counts units, not bytes: its 3 takes "abc" from byte 13, and the other four units
    // stay unread.
    EXPECT_EQ(record.name, u"abc");
}

TEST_F(TextReaders, PairTextsTakeTheirLengthByte)
{
    ResponsePacket packet;
    load(packet,
         qvtest::response(0x82, 0x65, 0,
                          concat(qvtest::bytes("01 01 02 02 02"), qvtest::utf16le(u"xyz"))));
    uint32_t first = 0, second = 0;
    std::u16string text;
    ASSERT_EQ(packet.readWordPairText(first, second, text), 0);
    EXPECT_EQ(first, 0x0101u);
    EXPECT_EQ(second, 0x0202u);
    EXPECT_EQ(text, u"xy");

    // Bytes 7 and 8, byte 9 not read, length byte 10, text from 11.
    load(packet, qvtest::response(0x82, 0x64, 0,
                                  concat(qvtest::bytes("FF 05 99 01"), qvtest::utf16le(u"pq"))));
    ASSERT_EQ(packet.readBytePairText(first, second, text), 0);
    // The reader hands out 0xFF as plain 255; the board answer tests show that the pair is then
    // posted as zeros.
    EXPECT_EQ(first, 255u);
    EXPECT_EQ(second, 5u);
    EXPECT_EQ(text, u"p");
}

TEST_F(TextReaders, InfoAndSettingTextsAreNarrow)
{
    if (!windows1252.inEffect())
        GTEST_SKIP() << windows1252.skipReason();
    ResponsePacket packet;
    load(packet, qvtest::response(0x82, 0x2A, 1, narrow("Caf\xE9 Bar")));
    std::u16string text;
    ASSERT_EQ(packet.readInfoText(text), 0);
    EXPECT_EQ(text, u"Caf\u00E9 Bar");

    // The setting text's byte count is the sub-command byte.
    load(packet, qvtest::response(0x85, 0x04, 5, narrow("HelloWorld")));
    ASSERT_EQ(packet.readSettingText(text), 0);
    EXPECT_EQ(text, u"Hello");
}

TEST_F(TextReaders, AnInvalidNarrowByteGivesAnEmptyTextButNoFailure)
{
    qvtest::AnsiCodePage shiftJis(932);
    if (!shiftJis.inEffect())
        GTEST_SKIP() << shiftJis.skipReason();
    ResponsePacket packet;
    load(packet, qvtest::response(0x82, 0x2A, 1, narrow("Bad \x81 text")));
    // The old content shows that a failed conversion empties the caller's text although the reader
    // returns 0.
    std::u16string text = u"before";
    ASSERT_EQ(packet.readInfoText(text), 0);
    EXPECT_EQ(text, u"");
}

// One row for each record reader, brought to a common shape so that a single test can check them
// all. The numbers a reader returns besides the text are dropped.
struct RecordCase
{
    const char* name;
    // Smallest packet length the reader accepts; one less gives -1. It need not cover the text:
    // readWordPairText accepts 7, though its text starts at byte 12.
    uint32_t minimumLength;
    std::function<int32_t(const ResponsePacket&, std::u16string&)> read;
};

using R = const ResponsePacket&;
using T = std::u16string&;

const std::vector<RecordCase> recordReaders = {
    {"readNumberedText", 8,
     [](R p, T t)
     {
         uint32_t n = 0;
         return p.readNumberedText(n, t);
     }},
    {"readFolderRecord", 21,
     [](R p, T t)
     {
         FolderRecord r;
         const int32_t result = p.readFolderRecord(r);
         // Copied on success only, because the test expects the caller's text to be untouched
         // after a refusal.
         if (result == 0)
             t = r.name;
         return result;
     }},
    {"readFileRecord", 12,
     [](R p, T t)
     {
         FileRecord r;
         const int32_t result = p.readFileRecord(r);
         if (result == 0)
             t = r.name;
         return result;
     }},
    {"readWordPairText", 7,
     [](R p, T t)
     {
         uint32_t a = 0, b = 0;
         return p.readWordPairText(a, b, t);
     }},
    {"readBytePairText", 7,
     [](R p, T t)
     {
         uint32_t a = 0, b = 0;
         return p.readBytePairText(a, b, t);
     }},
    {"readInfoText", 8, [](R p, T t) { return p.readInfoText(t); }},
    {"readSettingText", 8, [](R p, T t) { return p.readSettingText(t); }},
};

class RecordReader : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(RecordReader, RefusesBelowItsMinimumAndReadsFromIt)
{
    const RecordCase& c = GetParam();
    ResponsePacket packet;
    load(packet, std::vector<uint8_t>(256, 0x41)); // 'A' bytes, 0x4141 units
    packet.setLength(c.minimumLength - 1);
    std::u16string text = u"untouched";
    EXPECT_EQ(c.read(packet, text), -1) << c.name;
    EXPECT_EQ(text, u"untouched") << c.name;

    packet.setLength(c.minimumLength);
    EXPECT_EQ(c.read(packet, text), 0) << c.name;
    EXPECT_FALSE(text.empty()) << c.name;
    // 64 is the narrow limit. Wide texts stay shorter: the numbered text gets 0x41 - 4 = 61 bytes
    // here, which makes 31 units with the last one half filled.
    EXPECT_LE(text.size(), 64u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Readers, RecordReader, ::testing::ValuesIn(recordReaders));

TEST_F(TextReaders, LongestLengthBytesStayInsideTheBuffer)
{
    // Every length byte at 255 and no zero anywhere: each text reader takes
    // its longest text and the buffer's end is never passed.
    ResponsePacket packet;
    load(packet, std::vector<uint8_t>(256, 0xFF));
    // 260 is more than the buffer holds, so the packet length cannot be what keeps the reads
    // inside.
    packet.setLength(260);
    uint32_t a = 0, b = 0;
    std::u16string text;
    FileRecord file;
    FolderRecord folder;
    ASSERT_EQ(packet.readNumberedText(a, text), 0);
    // The length byte allows 255 - 4 = 251 bytes, but 62 units from byte 10 already end at byte
    // 133.
    EXPECT_EQ(text.size(), 62u);
    ASSERT_EQ(packet.readFolderRecord(folder), 0);
    EXPECT_EQ(folder.name.size(), 62u);
    ASSERT_EQ(packet.readFileRecord(file), 0);
    EXPECT_EQ(file.name.size(), 62u);
    ASSERT_EQ(packet.readWordPairText(a, b, text), 0);
    EXPECT_EQ(text.size(), 62u);
    ASSERT_EQ(packet.readBytePairText(a, b, text), 0);
    EXPECT_EQ(text, std::u16string(62, u'\uFFFF'));
    // What 0xFF converts to depends on the code page, so only the result is compared here. The
    // next test checks the text under windows-1252.
    EXPECT_EQ(packet.readSettingText(text), 0);
}

TEST_F(TextReaders, TheLongestSettingTextIs64NarrowCharacters)
{
    if (!windows1252.inEffect())
        GTEST_SKIP() << windows1252.skipReason();
    ResponsePacket packet;
    load(packet, std::vector<uint8_t>(256, 0xFF));
    packet.setLength(260);
    std::u16string text;
    ASSERT_EQ(packet.readSettingText(text), 0);
    EXPECT_EQ(text, std::u16string(64, u'\u00FF'));
}

} // namespace
