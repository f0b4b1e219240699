#pragma once

#include <cstdint>

namespace boardsim
{

/** The play state byte of the play status. */
enum class PlayerState : uint8_t
{
    Stopped = 0,
    Playing = 1,
    Paused = 2,
};

/** The iPod's player: which file is selected, whether it plays, and how far it has played.
    While playing it falls due for a report every second of simulated time. */
class PlayState
{
public:
    /** Interval between two play time reports. */
    static constexpr uint64_t kTickMs = 1000;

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
    uint16_t file() const { return file_; }
    /** The current state. */
    PlayerState state() const { return state_; }
    /** Whole seconds played of the selected file. */
    uint32_t playedSeconds() const { return playedSeconds_; }
    /** True when the state is Playing. */
    bool isPlaying() const { return state_ == PlayerState::Playing; }
    /** Time of the next second boundary while playing. */
    uint64_t nextTickMs() const { return nextTickMs_; }
    /** Counts one second played and schedules the next one. */
    void tick();

private:
    uint16_t file_ = 0xFFFF;
    PlayerState state_ = PlayerState::Paused;
    uint32_t playedSeconds_ = 0;
    uint64_t nextTickMs_ = 0;
};

} // namespace boardsim
