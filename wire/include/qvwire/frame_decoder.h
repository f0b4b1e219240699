#pragma once

// Incremental framing of a received byte stream (see qvwire/frame.h for the frame).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qvwire
{

/** What a FrameDecoder has seen since it was made or its counts were cleared. */
struct DecoderCounts
{
    /** Complete frames with a good check value, handed to the sink. */
    uint64_t frames = 0;
    /** Sync headers followed by a length byte outside 2 .. 251. */
    uint64_t badLength = 0;
    /** Frames of a valid length whose check value did not match. */
    uint64_t badCheck = 0;
    /** Bytes passed over while looking for a sync header (line noise). */
    uint64_t skippedBytes = 0;
};

/** Why received bytes were not part of a good frame. */
enum class Damage : uint8_t
{
    noise,      ///< bytes passed over while looking for a sync header
    badLength,  ///< the first byte of a sync followed by a length byte outside 2 .. 251
    badCheck,   ///< the first byte of a frame of a valid length with a wrong check value
    unfinished, ///< the bytes of a frame that was started but never finished
};

/** Turns a byte stream, delivered in pieces of any size, into whole frames.
    After line noise it resynchronises on the next A0 50 00. A sync followed by
    an invalid length, or a frame with a bad check, costs only its first byte:
    scanning resumes right behind it, so a good frame hidden inside the rejected
    bytes is still found. Nothing longer than 256 bytes is ever kept. */
class FrameDecoder
{
public:
    /** Receives each good frame; the bytes are valid only during the call, and
        the sink must not feed the same decoder. */
    using FrameSink = std::function<void(const uint8_t* frame, size_t size)>;

    /** Receives the bytes that are dropped, in stream order, with the reason; valid only
        during the call. A false start costs its first byte, so a damaged frame comes as a
        run of one-byte calls and noise. */
    using DamageSink = std::function<void(const uint8_t* bytes, size_t size, Damage why)>;

    /** Takes the next size bytes of the stream; calls sink for each frame completed. */
    void feed(const uint8_t* data, size_t size, const FrameSink& sink);

    /** Reports every dropped byte to sink from now on (an empty sink reports nothing). */
    void setDamageSink(DamageSink sink) { damageSink = std::move(sink); }

    /** Forgets a partly received frame, reporting its bytes as unfinished; the counts stay. */
    void discardPending();

    /** Sets all counts back to zero. */
    void clearCounts() { seenCounts = DecoderCounts{}; }

    /** What has been received and dropped so far. */
    const DecoderCounts& counts() const { return seenCounts; }

    /** Number of bytes held while waiting for the rest of a frame. */
    size_t pendingSize() const { return pendingLength; }

private:
    void process(const FrameSink& sink);
    void skipToSyncCandidate();
    void dropFront(size_t count);
    void reportDamage(size_t count, Damage why) const;

    std::array<uint8_t, 256> pending{};
    size_t pendingLength = 0;
    DecoderCounts seenCounts;
    DamageSink damageSink;
};

} // namespace qvwire
