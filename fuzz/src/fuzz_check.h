#pragma once

#include <cstdio>
#include <cstdlib>

namespace qvfuzz
{

/** Reports a broken invariant and aborts, which libFuzzer records as a finding. */
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

/** Aborts with the message unless the condition holds. */
inline void require(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

} // namespace qvfuzz
