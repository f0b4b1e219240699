/*
 * Tracks the selected file, the player state and the seconds played. The caller supplies the clock
 * and is expected to call tick() when tickDueMs is reached.
 */
#include "boardsim/play_state.h"

namespace boardsim
{

void PlayState::select(uint16_t file, uint64_t nowMs)
{
    selectedFile = file;
    secondsPlayed = 0;
    tickDueMs = nowMs + tickMs;
}

void PlayState::play(uint64_t nowMs)
{
    // Playing again while already playing must not push back the tick that is due.
    if (playerState != PlayerState::playing)
        tickDueMs = nowMs + tickMs;
    playerState = PlayerState::playing;
}

void PlayState::pause()
{
    playerState = PlayerState::paused;
}

void PlayState::stop()
{
    playerState = PlayerState::stopped;
    secondsPlayed = 0;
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
    ++secondsPlayed;
    // Counts on from the due time, not from the current time, so late calls do not add up to
    // drift.
    tickDueMs += tickMs;
}

} // namespace boardsim
