#pragma once

// What this process holds of the system: its resident memory, the heap it has in use and its
// open descriptors, for the soak's check that they stay flat.

#include <cstdint>
#include <string>

namespace headunit
{

/** One look at the process's use of memory and descriptors. */
struct ProcessUse
{
    /** Resident memory, kB (VmRSS). */
    int64_t residentKb = 0;
    /** Bytes of the heap in use (the allocator's count). */
    int64_t heapBytes = 0;
    /** Open descriptors. */
    int descriptors = 0;

    /** This process now. */
    static ProcessUse now();

    /** "rss 23456 kB, heap 1234 kB, 17 descriptors". */
    std::string text() const;
};

} // namespace headunit
