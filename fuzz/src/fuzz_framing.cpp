// Fuzz target: the data layer's framing of raw serial bytes.
//
// Input: one byte that chooses how the stream is cut into reads, then the
// stream itself. The stream is framed four times (all at once, byte by byte,
// in reads of one to 300 bytes, and by the slow reference framer); all four
// must give the same frames, the same counts and the same bytes left over.
// Every frame is checked on its own, the decoder never holds a whole frame's
// worth of bytes between reads, and the frames go through a small frame store
// that must give each back unchanged.

#include "frame_store.h"
#include "qvwire/frame.h"
#include "qvwire/frame_decoder.h"
#include "reference_framer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

using Frames = std::vector<std::vector<uint8_t>>;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "framing invariant broken: %s\n", what);
    std::abort();
}

void require(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

/** A small generator of read sizes (xorshift), so one seed byte gives a whole cut. */
class ReadSizes
{
public:
    explicit ReadSizes(uint8_t seed) : state(0x9E3779B9u ^ (seed * 0x01000193u)) {}
    size_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return 1 + state % 300;
    }

private:
    uint32_t state;
};

/** Frames the stream through one decoder in reads whose sizes readSize gives. */
template <typename ReadSize>
qvfuzz::FramingResult decodeInReads(const uint8_t* stream, size_t size, ReadSize readSize)
{
    qvwire::FrameDecoder decoder;
    qvfuzz::FramingResult result;
    const qvwire::FrameDecoder::FrameSink sink = [&result](const uint8_t* frame, size_t frameSize)
    {
        require(frameSize <= qvwire::maxFrameSize, "a frame longer than 256 bytes");
        require(qvwire::isValidFrame(frame, frameSize), "a frame that is not valid");
        result.frames.emplace_back(frame, frame + frameSize);
    };
    size_t offset = 0;
    while (offset < size)
    {
        const size_t piece = std::min(readSize(), size - offset);
        decoder.feed(stream + offset, piece, sink);
        offset += piece;
        require(decoder.pendingSize() < qvwire::maxFrameSize, "a whole frame left waiting");
    }
    result.counts = decoder.counts();
    result.pendingSize = decoder.pendingSize();
    return result;
}

bool sameCounts(const qvwire::DecoderCounts& a, const qvwire::DecoderCounts& b)
{
    return a.frames == b.frames && a.badLength == b.badLength && a.badCheck == b.badCheck &&
           a.skippedBytes == b.skippedBytes;
}

void requireSame(const qvfuzz::FramingResult& got, const qvfuzz::FramingResult& expected,
                 const char* how)
{
    if (got.frames != expected.frames)
        fail(how);
    if (!sameCounts(got.counts, expected.counts))
        fail(how);
    if (got.pendingSize != expected.pendingSize)
        fail(how);
}

/** Each frame re-encoded from its packet is the frame again. */
void checkReencoding(const Frames& frames)
{
    for (const std::vector<uint8_t>& frame : frames)
    {
        qvwire::Frame encoded;
        const size_t packetSize = frame.size() - qvwire::checkSize;
        require(qvwire::isWellFormedPacket(frame.data(), packetSize), "packet not well formed");
        require(qvwire::encodeFrame(frame.data(), packetSize, encoded), "packet not encodable");
        require(encoded.size == frame.size(), "re-encoded size differs");
        require(std::equal(frame.begin(), frame.end(), encoded.bytes.begin()),
                "re-encoded bytes differ");
    }
}

/** The frames pass through a store of three places, taken now and then; what
    comes out is what went in, the oldest frames giving way when it is full. */
void checkFrameStore(const Frames& frames)
{
    qvdl::FrameStore store(3);
    std::vector<std::pair<int, size_t>> held; // handle, index into frames
    for (size_t i = 0; i < frames.size(); ++i)
    {
        bool evicted = false;
        const int handle = store.add(frames[i].data(), frames[i].size(), evicted);
        require(handle > 0, "the store refused a frame");
        if (evicted)
            held.erase(held.begin());
        held.emplace_back(handle, i);
        require(store.count() == held.size() && store.count() <= 3, "store count");
        if (frames[i][qvwire::groupIndex] % 3 == 0)
        {
            uint8_t buffer[qvwire::maxFrameSize] = {};
            size_t size = 0;
            const auto [oldHandle, index] = held.front();
            require(store.take(oldHandle, buffer, size), "a held frame could not be taken");
            require(size == frames[index].size() &&
                        std::equal(buffer, buffer + size, frames[index].begin()),
                    "the store changed a frame");
            require(!store.take(oldHandle, buffer, size), "a frame taken twice");
            held.erase(held.begin());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t seed = data[0];
    const uint8_t* stream = data + 1;
    const size_t streamSize = size - 1;

    const qvfuzz::FramingResult expected = qvfuzz::referenceFraming(stream, streamSize);
    requireSame(decodeInReads(stream, streamSize, [] { return SIZE_MAX; }), expected,
                "framing all at once differs from the reference");
    requireSame(decodeInReads(stream, streamSize, [] { return size_t{1}; }), expected,
                "framing byte by byte differs from the reference");
    ReadSizes sizes(seed);
    requireSame(decodeInReads(stream, streamSize, [&sizes] { return sizes.next(); }), expected,
                "framing in reads differs from the reference");
    checkReencoding(expected.frames);
    checkFrameStore(expected.frames);
    return 0;
}
