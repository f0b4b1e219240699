/*
 * Routes debug output into a mutex-guarded state that counts the texts and prints new ones. The
 * hook holds its own reference to that state, so the state lasts as long as the hook, even past
 * this object.
 */
#include "distinct_debug_output.h"

#include "qv_windows_seams.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace qvfuzz
{

struct DistinctDebugOutput::State
{
    mutable std::mutex mutex;
    std::unordered_set<std::string> seen;
    uint64_t total = 0;

    void take(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++total;
        // The size test comes first: once 1000 texts are held, a new one is neither stored nor
        // printed, though total has counted it.
        if (seen.size() >= maxDistinct || !seen.insert(text).second)
            return;
        std::fputs(text.c_str(), stderr);
        if (text.empty() || text.back() != '\n')
            std::fputc('\n', stderr);
    }
};

DistinctDebugOutput::DistinctDebugOutput() : state(std::make_shared<State>())
{
    std::shared_ptr<State> shared = state;
    qvwin::setDebugOutputHook([shared](const std::string& text) { shared->take(text); },
                              qvwin::DebugOutputRoute::hookOnly);
}

DistinctDebugOutput::~DistinctDebugOutput()
{
    qvwin::setDebugOutputHook({});
}

uint64_t DistinctDebugOutput::total() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->total;
}

std::size_t DistinctDebugOutput::distinct() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->seen.size();
}

std::string DistinctDebugOutput::summary() const
{
    // Each count takes the lock by itself, so a text arriving between them may be in one and not
    // the other.
    return "debug output: " + std::to_string(total()) + " texts, " + std::to_string(distinct()) +
           " distinct";
}

} // namespace qvfuzz
