#pragma once

// The simulated iPod's player: the selected file, whether it plays, how far it has played.

#include <cstdint>

namespace boardsim
{

/** The play state byte of the play status. */
enum class PlayerState : uint8_t
{
    stopped = 0,
    playing = 1,
    paused = 2,
};

/** The iPod's player: which file is selected, whether it plays, and how far it has played.
    While playing it falls due for a report every second of simulated time. */
class PlayState
{
public:
    /** Interval between two play time reports. */
    static constexpr uint64_t tickMs = 1000;

    /** Selects a file from its start, keeping the state (a playing player goes on playing). */
    void select(uint16_t file, uint64_t nowMs);
    /** Starts or resumes playing. */
    void play(uint64_t nowMs);
    /** Pauses; the played time stays. */
    void pause();
    /** Stops; the played time goes back to 0. */
    void stop();
    /** Plays when paused or stopped, pauses when playing. */
    void toggle(uint64_t nowMs);

    /** The selected file; 0xFFFF before any. */
    uint16_t file() const { return selectedFile; }
    /** The current state. */
    PlayerState state() const { return playerState; }
    /** Whole seconds played of the selected file. */
    uint32_t playedSeconds() const { return secondsPlayed; }
    /** True when the state is Playing. */
    bool isPlaying() const { return playerState == PlayerState::playing; }
    /** Time of the next second boundary while playing. */
    uint64_t nextTickMs() const { return tickDueMs; }
    /** Counts one second played and schedules the next one. */
    void tick();

private:
    uint16_t selectedFile = 0xFFFF;
    PlayerState playerState = PlayerState::paused;
    uint32_t secondsPlayed = 0;
    uint64_t tickDueMs = 0;
};

} // namespace boardsim
