/*
 * Turns single script bytes into 32-bit arguments and back. Bytes below 0xE0 are their own value,
 * 0xE0 announces a full word in the next four bytes, and the 31 bytes from 0xE1 to 0xFF each pick
 * one entry of the edge table, so reader and writer depend on the same table order.
 */
#include "session_script.h"

#include <array>
#include <climits>

namespace qvfuzz
{
namespace
{
/** Script bytes at and above this one stand for a full word or an edge value. */
constexpr uint8_t firstSpecial = 0xE0;
constexpr std::array<int32_t, 31> edgeArguments = {
    -1,     INT_MIN, INT_MAX, 0xFFFF,  0xFFFE,  0xFFFD,   0x10000,    0x7FFF,
    0x8000, 255,     256,     -2,      65534,   21,       22,         1000,
    30000,  30001,   -30001,  8073246, 8073247, 100000,   0x12345678, 0x7FFFFFFE,
    0xFF00, 0x1FF,   -255,    -256,    -65535,  0xFFFF00, 1 << 24};
} // namespace

int32_t scriptArgument(ByteReader& in)
{
    const uint8_t b = in.byte();
    if (b < firstSpecial)
        return b;
    if (b == firstSpecial)
        return static_cast<int32_t>(in.dword());
    // Byte 0xE1 gives index 0 (-1) and 0xFF gives index 30 (1 << 24).
    return edgeArguments[(b - firstSpecial - 1) % edgeArguments.size()];
}

void writeArgument(ScriptWriter& out, int32_t value)
{
    if (value >= 0 && value < firstSpecial)
    {
        out.byte(static_cast<uint8_t>(value));
        return;
    }
    // The first match wins: 65534 equals 0xFFFE at index 4, so it becomes byte 0xE5.
    for (size_t i = 0; i < edgeArguments.size(); ++i)
    {
        if (edgeArguments[i] == value)
        {
            out.byte(static_cast<uint8_t>(firstSpecial + 1 + i));
            return;
        }
    }
    out.byte(firstSpecial).dword(static_cast<uint32_t>(value));
}

} // namespace qvfuzz
