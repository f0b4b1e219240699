#pragma once

// The raw set-up of a serial line on a POSIX terminal device: the one termios set-up of every
// program of the tree that opens a line (the data layer's POSIX port, the board simulator, the
// monitor).

#include <termios.h>

namespace qvserial
{

/** How the raw set-up of a line ended. */
enum class RawSetUp
{
    done,         ///< the line is raw at the speed asked for
    notATerminal, ///< the device has no terminal settings (tcgetattr failed; errno says why)
    badSpeed,     ///< the system has no such speed (cfsetispeed or cfsetospeed failed)
    notApplied,   ///< the settings did not take (tcsetattr failed; errno says why)
    otherSpeed,   ///< the settings took, but the line kept another speed
};

/** Makes the terminal fd a raw line at speed in both directions: 8 data bits, no parity, one
    stop bit, no flow control (neither RTS/CTS nor XON/XOFF), the receiver on and the modem
    lines ignored, nothing translated or echoed, a blocking read returning as soon as one byte
    is there. Checks that the speed took. */
RawSetUp makeRaw(int fd, speed_t speed);

} // namespace qvserial
