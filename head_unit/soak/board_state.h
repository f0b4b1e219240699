#pragma once

// What the simulator's iPod plays, as its control line reports it, and the comparison of the head
// unit's screen with it: the playing file and its mark, the play state, the time and the track's
// place, and the title, artist and album as the layer hands them on.

#include "screen_model.h"

#include <cstdint>
#include <string>

namespace headunit
{

/** The player of the simulated board, read from its "state" line. */
struct BoardState
{
    int file = -1;
    /** 0 stopped, 1 playing, 2 paused. */
    int play = 0;
    int seconds = 0;
    int length = 0;
    int track = 0;
    int trackCount = 0;
    std::string title;
    std::string artist;
    std::string album;

    /** Reads a "state" line of the simulator's control line; false when it is not one. */
    static bool parse(const std::string& line, BoardState& out);

    /** The text the screen shows for a text of the board: as much as the layer hands on, with
        "…" where it cut it. */
    static std::string shownText(const std::string& boardText);

    /** True when the screen shows what the board plays: its file and mark, its play state and
        time, and nothing else that differs from the board's (a text, the track's length or
        place whose only answer was lost may be missing, since nothing asks for it again);
        otherwise false with what differs in why ("the playing file: 12 on the board, 11 on the
        screen"). The screen's time may be behind by up to two seconds (the reports come once a
        second). With unnamedAllowed, a
        screen that says it waits for the number of a new track (every numbered answer of it
        was lost) agrees when it shows nothing of another track: no mark and no texts. */
    bool agrees(const ScreenModel& screen, std::string& why, bool unnamedAllowed = false) const;
};

} // namespace headunit
