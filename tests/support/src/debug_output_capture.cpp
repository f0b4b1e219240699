/*
 * Collects debug output texts through a process-wide hook for as long as the object lives. The
 * hook and the object share one State, and its mutex guards the lines against output from other
 * threads.
 */
#include "qv_windows_seams.h"
#include "qvtest/platform_seams.h"

#include <mutex>

namespace qvtest
{

struct DebugOutputCapture::State
{
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

DebugOutputCapture::DebugOutputCapture() : state(std::make_shared<State>())
{
    // The hook captures its own shared_ptr, not this, so a call still running during destruction
    // keeps the mutex and lines alive.
    std::shared_ptr<State> shared = state;
    qvwin::setDebugOutputHook(
        [shared](const std::string& text)
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->lines.push_back(text);
        });
}

DebugOutputCapture::~DebugOutputCapture()
{
    qvwin::setDebugOutputHook({});
}

std::vector<std::string> DebugOutputCapture::lines() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->lines;
}

void DebugOutputCapture::clear()
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->lines.clear();
}

} // namespace qvtest
