#pragma once

// Running a test body on a thread with a small stack, so that a walk that recursed once per
// level of a deep tree overflows it at once instead of passing on the main thread's large one.

#include <cstddef>
#include <functional>

namespace qvtest
{

/** The stack a small-stack thread gets: 512 KiB, far less than a recursion per folder of a
    65,534-deep chain needs. */
constexpr size_t smallStackBytes = 512 * 1024;

/** Runs body on a new thread with a stack of smallStackBytes and waits for it to end. A
    failure to make the thread fails the test. */
void runOnSmallStack(const std::function<void()>& body);

} // namespace qvtest
