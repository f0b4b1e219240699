// The global operator new of the benchmark program counts what it hands out.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace qvtest
{

namespace
{

// Both counters are constant-initialized, so allocations made by static constructors before main
// are counted correctly.
std::atomic<uint64_t> bytesAllocated{0};
std::atomic<uint64_t> allocationCount{0};

void count(std::size_t size)
{
    // Relaxed order is enough for plain tallies that guard no other data. The two additions are
    // separate steps, so a snapshot taken while another thread allocates may hold one without the
    // other.
    bytesAllocated.fetch_add(size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size)
{
    count(size);
    // malloc may return null for zero bytes, which would look like a failure here, while operator
    // new must return a distinct pointer. One byte is requested instead, though the count keeps
    // the 0 that was asked for.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    count(size);
    void* memory = nullptr;
    const std::size_t bytes = size == 0 ? 1 : size;
    // Reports failure by its return value. The alignment has to be a power of two and a multiple
    // of the size of a pointer.
    if (posix_memalign(&memory, static_cast<std::size_t>(alignment), bytes) != 0)
        throw std::bad_alloc();
    return memory;
}

} // namespace

AllocationCounter::Totals AllocationCounter::now()
{
    Totals totals;
    totals.bytes = bytesAllocated.load(std::memory_order_relaxed);
    totals.allocations = allocationCount.load(std::memory_order_relaxed);
    return totals;
}

AllocationCounter::Totals AllocationCounter::between(const Totals& before, const Totals& after)
{
    Totals difference;
    // The subtraction is unsigned, so before must be the earlier snapshot; swapped arguments would
    // wrap to huge numbers.
    difference.bytes = after.bytes - before.bytes;
    difference.allocations = after.allocations - before.allocations;
    return difference;
}

} // namespace qvtest

// ---- the replaced global allocation functions ----------------------------------

using qvtest::allocate;
using qvtest::allocateAligned;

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
    // The exception has to stop here: leaving a noexcept function would end the program.
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

// Memory from malloc and from posix_memalign is both released with free, so all the delete forms
// below do the same and ignore size and alignment. Null is allowed. The totals are left alone, so
// they measure what was requested, not what is still in use.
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

// Called by a nothrow new expression when the constructor throws after the memory was obtained.
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
