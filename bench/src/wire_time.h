#pragma once

#include "qvwire/frame.h"

#include <cstddef>

namespace qvtest
{

/** The time the serial link to the decoder board takes to carry a frame:
    115,200 baud, and 10 bits on the line per byte (start bit, eight data
    bits, stop bit). */
class WireTime
{
public:
    /** The link's rate in bits per second. */
    static constexpr double baudRate = 115200.0;
    /** Bits on the line per byte of a frame. */
    static constexpr double bitsPerByte = 10.0;
    /** Check bytes that the data layer adds to a command packet on the line. */
    static constexpr std::size_t checkBytes = qvwire::checkSize;

    /** Seconds the link takes for a frame of that many bytes. */
    static double seconds(double frameBytes) { return frameBytes * bitsPerByte / baudRate; }
};

} // namespace qvtest
