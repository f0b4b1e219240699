#pragma once

// The slot table's entry that the host reads by address.

#include <cstdint>

namespace qvlayer
{

/** One 10-byte slot report handed to the host by address (notification 93). */
struct SlotEntry
{
    uint8_t slot;     ///< slot number
    uint8_t unused1;  ///< not written
    uint16_t word;    ///< the 16-bit value of the report, machine byte order
    uint8_t bytes[5]; ///< the five bytes that follow it
    uint8_t unused9;  ///< not written
};
static_assert(sizeof(SlotEntry) == 10, "a slot entry is 10 bytes");

} // namespace qvlayer
