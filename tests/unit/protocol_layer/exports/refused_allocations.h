#pragma once

// Allocations that fail on demand, for the tests of what the exports do when
// memory cannot be had. The program that links refused_allocations.cpp gets
// its global operator new and delete from there; they pass every request to
// malloc and free unless a RefusedAllocations is alive on the calling thread.

#include <cstddef>

namespace qvtest
{

/** While alive, every operator new on this thread for at least minimumBytes
    bytes (every one, by default) throws std::bad_alloc, as it does when the
    memory is exhausted. Other threads allocate as usual. */
class RefusedAllocations
{
public:
    explicit RefusedAllocations(std::size_t minimumBytes = 0);
    ~RefusedAllocations();

    RefusedAllocations(const RefusedAllocations&) = delete;
    RefusedAllocations& operator=(const RefusedAllocations&) = delete;

    /** The allocations refused on this thread since construction. */
    std::size_t refused() const;

private:
    std::size_t refusedBefore;
};

} // namespace qvtest
