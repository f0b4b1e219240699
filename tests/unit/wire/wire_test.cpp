// The frame: check value, encoding, validation, and framing of a received stream.

#include "qvtest/bytes.h"
#include "qvwire/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using qvtest::bytes;
using qvtest::hex;

// Joins the parts without anything between them, as bytes follow each other on the wire.
Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/** The largest frame: L = 251, group 0x82, command 0x30, sub 1, parameters 0 .. 246. */
Bytes largestFrame()
{
    // The length counts from the group byte up to the check value: group, length, command and sub
    // are 4, and 247 parameters make 251. With the three sync bytes in front and two check bytes
    // behind, the frame has 256.
    Bytes frame = bytes("A0 50 00 82 FB 30 01");
    for (int i = 0; i < 247; ++i)
        frame.push_back(static_cast<uint8_t>(i));
    // The check value 0xC490, low byte first, is written out rather than computed, so that the
    // encoder is measured against a fixed result.
    frame.push_back(0x90);
    frame.push_back(0xC4);
    return frame;
}

TEST(WireCheckValue, IsCrc16CcittFalse)
{
    // This text and its result 0x29B1 are the customary test of this CRC variant.
    const std::string text = "123456789";
    EXPECT_EQ(qvwire::crc16(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0x29B1);
    // Without data the start value 0xFFFF comes back unchanged, and a null pointer is accepted as
    // long as the size is 0.
    EXPECT_EQ(qvwire::crc16(nullptr, 0), 0xFFFF);
}

struct EncodeCase
{
    const char* packet;
    const char* frame; // empty: refused
};

TEST(WireEncoder, AppendsTheCheckLowByteFirstOrRefusesMalformedPackets)
{
    // A packet has L + 3 bytes: with L = 6 the first one has 9. L = 2 is the smallest, a group and
    // a length byte with no command. The refused entries break one rule at a time where they can,
    // so that each rule is tried by itself.
    const EncodeCase cases[] = {
        {"A0 50 00 01 06 03 06 03 00", "A0 50 00 01 06 03 06 03 00 1A FA"},
        {"A0 50 00 01 04 01 03", "A0 50 00 01 04 01 03 E6 2D"},
        {"A0 50 00 03 05 10 02 07", "A0 50 00 03 05 10 02 07 7D 16"},
        {"A0 50 00 01 02", "A0 50 00 01 02 7C 0E"},
        {"A0 50 00 82 05 01 02 07", "A0 50 00 82 05 01 02 07 AF EA"},
        {"A0 50 00 01 04 01", ""},       // one byte short of L + 3
        {"A0 50 00 01 04 01 03 00", ""}, // one byte beyond L + 3
        {"A0 50 01 01 04 01 03", ""},    // wrong sync
        {"A1 50 00 01 04 01 03", ""},    // wrong sync
        {"A0 50 00 01 01 01", ""},       // L below 2
        {"A0 50 00 01", ""},             // no length byte
        {"", ""},
    };
    for (const EncodeCase& c : cases)
    {
        SCOPED_TRACE(c.packet);
        const Bytes packet = bytes(c.packet);
        qvwire::Frame frame;
        const bool encoded = qvwire::encodeFrame(packet.data(), packet.size(), frame);
        // An assertion that stops, because after a wrong refusal the frame would hold nothing
        // worth comparing.
        ASSERT_EQ(encoded, std::string(c.frame).size() > 0);
        if (encoded)
        {
            EXPECT_EQ(hex(Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.size)),
                      hex(bytes(c.frame)));
            // Ties the two functions together: what the encoder makes, the validation must accept.
            EXPECT_TRUE(qvwire::isValidFrame(frame.bytes.data(), frame.size));
        }
    }
}

TEST(WireEncoder, TakesTheLargestPacketAndRefusesOneByteMore)
{
    const Bytes largest = largestFrame();
    qvwire::Frame frame;
    // The two check bytes are left off, and the encoder has to produce the same 90 C4 again.
    ASSERT_TRUE(qvwire::encodeFrame(largest.data(), largest.size() - 2, frame));
    EXPECT_EQ(Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.size), largest);

    Bytes tooLong = Bytes(largest.begin(), largest.end() - 2);
    // With L = 252 the packet needs 255 bytes, and the added zero makes it exactly that. Length
    // byte and size agree, so the refusal can come just from the frame being 257 bytes, one above
    // the largest.
    tooLong[4] = 252;
    tooLong.push_back(0);
    EXPECT_FALSE(qvwire::encodeFrame(tooLong.data(), tooLong.size(), frame));
    EXPECT_FALSE(qvwire::encodeFrame(nullptr, 7, frame));
}

TEST(WireFrame, ValidationChecksSyncLengthAndCheckValue)
{
    // L = 4 makes 4 + 3 + 2 = 9 bytes. Each check below spoils one thing in a copy, or passes a
    // size that is one too small.
    const Bytes good = bytes("A0 50 00 83 04 10 02 D5 3D");
    EXPECT_TRUE(qvwire::isValidFrame(good.data(), good.size()));
    Bytes badCheck = good;
    badCheck.back() ^= 0x01;
    EXPECT_FALSE(qvwire::isValidFrame(badCheck.data(), badCheck.size()));
    EXPECT_FALSE(qvwire::isValidFrame(good.data(), good.size() - 1));
    Bytes badSync = good;
    badSync[2] = 0x01;
    EXPECT_FALSE(qvwire::isValidFrame(badSync.data(), badSync.size()));
}

/** The packet's bytes with the check value that its length byte calls for behind them. */
Bytes withCheck(Bytes packet)
{
    // The check value covers as many bytes as the length byte says, starting at the group byte.
    // The packet must therefore reach past its length byte and hold all those bytes, or the read
    // would run over its end.
    const uint16_t check =
        qvwire::crc16(packet.data() + qvwire::groupIndex, packet[qvwire::lengthIndex]);
    packet.push_back(static_cast<uint8_t>(check & 0xFF));
    packet.push_back(static_cast<uint8_t>(check >> 8));
    return packet;
}

TEST(WireFrame, RefusesBuffersThatEndBeforeTheLengthByteOrFramesLongerThanTheLargest)
{
    // The packets are filled up to the size their length byte claims and get a right check value.
    // Nothing is wrong with them but their length, so a validation that forgot the upper limit
    // would accept them.
    Bytes claims257 = bytes("A0 50 00 82 FC 30 01");
    claims257.resize(qvwire::packetSizeFor(0xFC), 0x11);
    Bytes claims260 = bytes("A0 50 00 82 FF 30 01");
    claims260.resize(qvwire::packetSizeFor(0xFF), 0x22);
    // Each buffer is exactly as long as its bytes, so that a read past it shows.
    const std::pair<const char*, Bytes> cases[] = {
        {"the sync only", bytes("A0 50 00")},
        {"the sync and the group", bytes("A0 50 00 83")},
        {"a length byte of 252 with its 257 bytes and their check", withCheck(claims257)},
        {"a length byte of 255 with its 260 bytes and their check", withCheck(claims260)},
    };
    for (const auto& [what, frame] : cases)
    {
        SCOPED_TRACE(what);
        // A vector may own more memory than it uses, which could hide a read past the end. An
        // array of the exact size lets a memory checker notice it.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[frame.size()]);
        std::copy(frame.begin(), frame.end(), exact.get());
        EXPECT_FALSE(qvwire::isValidFrame(exact.get(), frame.size()));
    }
    EXPECT_FALSE(qvwire::isValidFrame(nullptr, 9));
    const Bytes largest = largestFrame();
    EXPECT_TRUE(qvwire::isValidFrame(largest.data(), largest.size())) << "L = 251 is the largest";
}

// One received stream, the good frames it must yield in order, and what the decoder must have
// counted by its end.
struct StreamCase
{
    const char* name;
    Bytes stream;
    std::vector<Bytes> frames;
    qvwire::DecoderCounts counts;
};

std::vector<StreamCase> streamCases()
{
    const Bytes a = bytes("A0 50 00 83 04 10 02 D5 3D");
    const Bytes b = bytes("A0 50 00 82 06 05 01 34 12 A2 EC");
    const Bytes c = bytes("A0 50 00 8F 04 01 01 C6 72");
    Bytes aBadCheck = a;
    aBadCheck[8] ^= 0x01;
    const Bytes largest = largestFrame();
    // The counts are frames, bad lengths, bad checks and skipped bytes. A bad start counts once
    // for its cause, and the bytes dropped after it count as skipped: a frame of 9 bytes with a
    // bad check gives 1 and 8. Dropping goes on just to the next sync. In the stream of 14 bytes
    // with a sync inside, 1 + 4 are dropped and the last 9 are a good frame.
    return {
        {"one frame", a, {a}, {1, 0, 0, 0}},
        {"three frames back to back", concat({a, b, c}), {a, b, c}, {3, 0, 0, 0}},
        {"noise before, between and after",
         concat({bytes("11 22 50 00"), a, bytes("FF 00 33"), b, bytes("44")}),
         {a, b},
         {2, 0, 0, 8}},
        {"a stray A0 before the sync", concat({bytes("A0"), a}), {a}, {1, 0, 0, 1}},
        {"A0 50 then noise", concat({bytes("A0 50 01"), a}), {a}, {1, 0, 0, 3}},
        {"a bad check between good frames", concat({a, aBadCheck, c}), {a, c}, {2, 0, 1, 8}},
        {"length 0xFC claims 257 bytes", concat({bytes("A0 50 00 82 FC"), b}), {b}, {1, 1, 0, 4}},
        {"length 0xFF", concat({bytes("A0 50 00 82 FF 01"), b}), {b}, {1, 1, 0, 5}},
        {"length 1", concat({bytes("A0 50 00 82 01"), c}), {c}, {1, 1, 0, 4}},
        {"length 0", concat({bytes("A0 50 00 82 00"), c}), {c}, {1, 1, 0, 4}},
        {"a truncated frame hides the start of the next",
         concat({bytes("A0 50 00 83 06 10"), a}),
         {a},
         {1, 0, 1, 5}},
        {"the largest frame", concat({largest, a}), {largest, a}, {2, 0, 0, 0}},
        {"a sync inside a bad frame's body is found again",
         concat({bytes("A0 50 00 83 09 A0 50 00 8F 04 01 01 C6 72")}),
         {c},
         {1, 0, 1, 4}},
        {"noise only", bytes("01 02 03 04 05"), {}, {0, 0, 0, 5}},
    };
}

/** Feeds the stream in pieces of the given sizes (the last piece takes the rest). */
std::vector<Bytes> decodeInPieces(const Bytes& stream, const std::vector<size_t>& pieces,
                                  qvwire::FrameDecoder& decoder)
{
    std::vector<Bytes> frames;
    // The sink gets a pointer and a size, so it copies the bytes to keep them beyond the call.
    const auto sink = [&frames](const uint8_t* frame, size_t size)
    { frames.emplace_back(frame, frame + size); };
    size_t at = 0;
    for (size_t piece : pieces)
    {
        // Limits the piece to what is left, so a list of sizes longer than the stream cannot read
        // past its end.
        const size_t size = std::min(piece, stream.size() - at);
        decoder.feed(stream.data() + at, size, sink);
        at += size;
    }
    // With no pieces given, this feeds the whole stream at once. When the pieces already cover it,
    // as in the run byte by byte, it feeds 0 bytes, which must change nothing.
    decoder.feed(stream.data() + at, stream.size() - at, sink);
    return frames;
}

// Compares each counter by itself, so that a failure names the one that is off and the others are
// still reported.
void expectCounts(const qvwire::DecoderCounts& actual, const qvwire::DecoderCounts& expected)
{
    EXPECT_EQ(actual.frames, expected.frames);
    EXPECT_EQ(actual.badLength, expected.badLength);
    EXPECT_EQ(actual.badCheck, expected.badCheck);
    EXPECT_EQ(actual.skippedBytes, expected.skippedBytes);
}

TEST(WireDecoder, HandsOverGoodFramesAndCountsDropsWhateverThePieces)
{
    for (const StreamCase& c : streamCases())
    {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("whole");
            // Each run gets a new decoder, since counts and held bytes would otherwise carry over
            // from the run before.
            qvwire::FrameDecoder decoder;
            EXPECT_EQ(decodeInPieces(c.stream, {}, decoder), c.frames);
            expectCounts(decoder.counts(), c.counts);
        }
        {
            SCOPED_TRACE("byte by byte");
            qvwire::FrameDecoder decoder;
            EXPECT_EQ(decodeInPieces(c.stream, std::vector<size_t>(c.stream.size(), 1), decoder),
                      c.frames);
            expectCounts(decoder.counts(), c.counts);
        }
        // Tries each place where the stream can be cut in two, 8 for a frame of 9 bytes, so a cut
        // inside the sync, the length or the check value is covered.
        for (size_t split = 1; split < c.stream.size(); ++split)
        {
            SCOPED_TRACE("split at " + std::to_string(split));
            qvwire::FrameDecoder decoder;
            EXPECT_EQ(decodeInPieces(c.stream, {split}, decoder), c.frames);
            expectCounts(decoder.counts(), c.counts);
        }
    }
}

TEST(WireDecoder, HoldsAPartialFrameUntilTheRestArrives)
{
    const Bytes a = bytes("A0 50 00 83 04 10 02 D5 3D");
    qvwire::FrameDecoder decoder;
    int delivered = 0;
    const auto sink = [&delivered](const uint8_t*, size_t) { ++delivered; };
    // Six of the nine bytes: the length is already known, but the frame is not complete and must
    // not be handed over.
    decoder.feed(a.data(), 6, sink);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(decoder.pendingSize(), 6u);
    // Drops the six held bytes, so the full frame that follows starts afresh instead of being
    // appended to them.
    decoder.discardPending();
    decoder.feed(a.data(), a.size(), sink);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(decoder.pendingSize(), 0u);
    decoder.clearCounts();
    EXPECT_EQ(decoder.counts().frames, 0u);
}

TEST(WireDecoder, NeverHoldsMoreThanTheLargestFrame)
{
    // A long run of sync headers with a length that needs the full 256 bytes.
    Bytes stream;
    for (int i = 0; i < 200; ++i)
    {
        // The decoder cannot judge such a header until 256 bytes are there, and those are just
        // more headers, so each full buffer ends in a bad check.
        const Bytes header = bytes("A0 50 00 82 FB");
        stream.insert(stream.end(), header.begin(), header.end());
    }
    qvwire::FrameDecoder decoder;
    size_t largestHeld = 0;
    for (uint8_t byte : stream)
    {
        // One byte at a time, so the size held is measured after each of the 1000 bytes. No sink
        // is needed, as no frame is expected.
        decoder.feed(&byte, 1, nullptr);
        largestHeld = std::max(largestHeld, decoder.pendingSize());
    }
    EXPECT_LE(largestHeld, qvwire::maxFrameSize);
    EXPECT_EQ(decoder.counts().frames, 0u);
    // Shows that the buffer really filled up and was judged; without it, a decoder that held next
    // to nothing would pass as well.
    EXPECT_GT(decoder.counts().badCheck, 0u);
}

} // namespace
