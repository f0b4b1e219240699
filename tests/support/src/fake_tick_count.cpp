/*
 * Replaces the tick count source with a number the test sets, until the object is destroyed. The
 * source owns a share of the atomic value, so a late reader on another thread finds it alive.
 */
#include "qv_windows_seams.h"
#include "qvtest/platform_seams.h"

#include <atomic>

namespace qvtest
{

struct FakeTickCount::State
{
    std::atomic<DWORD> now{0};
};

FakeTickCount::FakeTickCount(DWORD start) : state(std::make_shared<State>())
{
    state->now.store(start);
    std::shared_ptr<State> shared = state;
    qvwin::setTickCountSource([shared] { return shared->now.load(); });
}

FakeTickCount::~FakeTickCount()
{
    qvwin::setTickCountSource({});
}

void FakeTickCount::set(DWORD milliseconds)
{
    state->now.store(milliseconds);
}

void FakeTickCount::advance(DWORD milliseconds)
{
    // Advancing 0xFFFFFFFF by 2 gives 1.
    state->now.fetch_add(milliseconds); // unsigned: wraps at 2^32
}

DWORD FakeTickCount::value() const
{
    return state->now.load();
}

} // namespace qvtest
