/*
 * Replaces the program's global operator new and delete with versions on malloc and free that can
 * refuse requests. A RefusedAllocations sets a switch and a size limit for its thread; each new
 * passes through allocate, which checks both, counts a refusal and throws. The count keeps
 * growing, so each object subtracts the value it found at its start.
 */
#include "refused_allocations.h"

#include <cstdlib>
#include <new>

namespace
{

/** Whether this thread's requests are refused now, from which size on, and
    how many have been refused so far. */
thread_local bool refusing = false;
thread_local std::size_t refusedFrom = 0;
thread_local std::size_t refusedCount = 0;

void* allocate(std::size_t size)
{
    if (refusing && size >= refusedFrom)
    {
        ++refusedCount;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
    // one byte.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void* allocateOrNull(std::size_t size) noexcept
{
    try
    {
        // Going through allocate means that refused nothrow requests are counted as well.
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace

namespace qvtest
{

RefusedAllocations::RefusedAllocations(std::size_t minimumBytes) : refusedBefore(refusedCount)
{
    refusedFrom = minimumBytes;
    refusing = true;
}

RefusedAllocations::~RefusedAllocations()
{
    // Clears the switch outright, so objects on one thread must not overlap: the end of one stops
    // the refusing for both.
    refusing = false;
}

std::size_t RefusedAllocations::refused() const
{
    return refusedCount - refusedBefore;
}

} // namespace qvtest

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
