#pragma once

// Baud rates the serial driver can be set to.

#include <termios.h>

namespace qvdl
{

/** The termios speed for a rate in bits per second; false for a rate without one. */
bool speedForBaud(int baud, speed_t& speed);

} // namespace qvdl
