#include "qv_windows_seams.h"
#include "qvtest/platform_seams.h"

#include <mutex>

namespace qvtest
{

struct SleepRecorder::State
{
    mutable std::mutex mutex;
    std::vector<DWORD> sleeps;
};

SleepRecorder::SleepRecorder() : state(std::make_shared<State>())
{
    // The hook shares the state, so a Sleep still running on another thread
    // after this object is gone touches nothing freed.
    std::shared_ptr<State> shared = state;
    qvwin::setSleepHook(
        [shared](DWORD milliseconds)
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->sleeps.push_back(milliseconds);
        });
}

SleepRecorder::~SleepRecorder()
{
    qvwin::setSleepHook({});
}

std::vector<DWORD> SleepRecorder::sleeps() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->sleeps;
}

} // namespace qvtest
