#pragma once

// The termios speed of each standard baud rate.

#include <termios.h>

namespace qvdl
{

/** The termios speed for a standard rate in bits per second; false for any other rate. */
bool speedForBaud(int baud, speed_t& speed);

} // namespace qvdl
