#include "boardsim/play_state.h"

namespace boardsim
{

void PlayState::select(uint16_t file, uint64_t nowMs)
{
    file_ = file;
    playedSeconds_ = 0;
    nextTickMs_ = nowMs + kTickMs;
}

void PlayState::play(uint64_t nowMs)
{
    if (state_ != PlayerState::Playing)
        nextTickMs_ = nowMs + kTickMs;
    state_ = PlayerState::Playing;
}

void PlayState::pause()
{
    state_ = PlayerState::Paused;
}

void PlayState::stop()
{
    state_ = PlayerState::Stopped;
    playedSeconds_ = 0;
}

void PlayState::toggle(uint64_t nowMs)
{
    if (isPlaying())
        pause();
    else
        play(nowMs);
}

void PlayState::tick()
{
    ++playedSeconds_;
    nextTickMs_ += kTickMs;
}

} // namespace boardsim
