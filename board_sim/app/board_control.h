#pragma once

// The simulator's control line: commands on its standard input that switch its faults, reset its
// tree and report what its iPod plays, one answer line each on its standard output. A long run
// against the head unit (its soak) drives the board with them and compares the head unit's
// screen with the board's state.

#include "boardsim/board_model.h"

#include <string>

namespace boardsim
{

/** Carries out the control line's commands on a board model:

    - "faults drop=P corrupt=P delay=MS": the faults from now on (any of the three; the others
      stay), answered "ok faults drop=P corrupt=P delay=MS";
    - "reset": a tree reset now, answered "ok reset";
    - "state": "state" and the player's fields, tab-separated: file=N play=S (0 stopped,
      1 playing, 2 paused) seconds=N length=N track=N/N, then title=, artist= and album=
      with the texts the board sends for the file (UTF-8, a tab, a line end and a backslash
      written \t, \n and \\).

    Anything else is answered "error " and why. */
class BoardControl
{
public:
    /** Commands for model, which must outlive it. */
    explicit BoardControl(BoardModel& model) : model(model) {}

    /** The answer to one command line (without its line end). */
    std::string handle(const std::string& line);

    /** A text as the state line writes it. */
    static std::string escaped(const std::u16string& text);

private:
    std::string faults(const std::string& arguments);
    std::string state() const;

    BoardModel& model;
};

} // namespace boardsim
