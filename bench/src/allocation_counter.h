#pragma once

#include <cstdint>

namespace qvtest
{

/** What the program has taken from the allocator through operator new: the
    benchmark program replaces the global operator new so that the memory an
    operation costs can be read off as the difference of two snapshots. */
class AllocationCounter
{
public:
    /** Totals since the program started. */
    struct Totals
    {
        /** Bytes asked for, summed over every allocation. */
        uint64_t bytes = 0;
        /** Number of allocations. */
        uint64_t allocations = 0;
    };

    /** The totals now (every thread counts, but the benchmarks allocate on
        the message thread only). */
    static Totals now();

    /** The totals from before to after. */
    static Totals between(const Totals& before, const Totals& after);
};

} // namespace qvtest
