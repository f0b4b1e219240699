#pragma once

// The baud rates the data layer accepts: the standard ones from 50 to 4000000.

// One row per rate, for tables that need one entry per rate (the termios speeds
// of posix/): QV_STANDARD_BAUDS(ROW) expands ROW(rate) for each in order.
#define QV_STANDARD_BAUDS(ROW)                                                                     \
    ROW(50)                                                                                        \
    ROW(75)                                                                                        \
    ROW(110)                                                                                       \
    ROW(134)                                                                                       \
    ROW(150)                                                                                       \
    ROW(200)                                                                                       \
    ROW(300)                                                                                       \
    ROW(600)                                                                                       \
    ROW(1200)                                                                                      \
    ROW(1800)                                                                                      \
    ROW(2400)                                                                                      \
    ROW(4800)                                                                                      \
    ROW(9600)                                                                                      \
    ROW(19200)                                                                                     \
    ROW(38400)                                                                                     \
    ROW(57600)                                                                                     \
    ROW(115200)                                                                                    \
    ROW(230400)                                                                                    \
    ROW(460800)                                                                                    \
    ROW(500000)                                                                                    \
    ROW(576000)                                                                                    \
    ROW(921600)                                                                                    \
    ROW(1000000)                                                                                   \
    ROW(1152000)                                                                                   \
    ROW(1500000)                                                                                   \
    ROW(2000000)                                                                                   \
    ROW(2500000)                                                                                   \
    ROW(3000000)                                                                                   \
    ROW(3500000)                                                                                   \
    ROW(4000000)

namespace qvdl
{

/** True for one of the standard rates. */
bool isStandardBaud(int baud);

} // namespace qvdl
