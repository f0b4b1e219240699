#pragma once

// The board simulator's loop on its line: the model fed the line's bytes, its clock tied to real
// time, its frames written back, and the control line's commands answered.

#include "board_control.h"
#include "qvserial/line_endpoint.h"

#include "boardsim/board_model.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <vector>

namespace boardsim
{

/** Runs the board on a line: one poll loop that feeds the line's bytes to the model, ties the
    model's simulated clock to real time and writes the model's frames to the line. */
class BoardLoop
{
public:
    /** A loop for model on port; neither is owned. With control, it also reads control commands
        on standard input and answers each on standard output. */
    BoardLoop(boardsim::BoardModel& model, qvserial::LineEndpoint& port, bool exitOnClose,
              BoardControl* control = nullptr);

    /** Runs until stop is set or, with exit-on-close, the head unit closes the line.
        Returns the program's exit code. */
    int run(const volatile std::sig_atomic_t& stop);

private:
    /** Milliseconds since the loop began. */
    uint64_t elapsedMs() const;
    /** How long poll may sleep before the model has something to do. */
    int pollTimeoutMs() const;
    /** Moves the model's due frames into the output, or drops them when no one listens. */
    void collectFrames();
    /** Reads what the line has; false when the other side has gone. */
    bool readLine();
    /** Writes what the line takes. */
    void writeLine();
    /** The head unit's side is not open (a pseudo-terminal without a reader). */
    void lineClosed();
    /** Reads the control commands that have come and answers each whole line. */
    void readControl();

    boardsim::BoardModel& model;
    qvserial::LineEndpoint& port;
    bool exitOnClose;
    bool connected = false;
    std::chrono::steady_clock::time_point start;
    std::vector<uint8_t> output;
    BoardControl* control;
    std::string controlInput;
    bool controlOpen = true;
};

} // namespace boardsim
