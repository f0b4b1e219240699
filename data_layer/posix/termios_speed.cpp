/*
 * Finds the termios constant for a bit rate by searching a table generated from the shared rate
 * list.
 */
#include "termios_speed.h"

#include "standard_bauds.h"

namespace qvdl
{

namespace
{

struct BaudRow
{
    int baud;
    speed_t speed;
};

// Pastes the rate onto B, so 9600 gives {9600, B9600}.
#define QV_TERMIOS_ROW(rate) {rate, B##rate},
const BaudRow baudRates[] = {QV_STANDARD_BAUDS(QV_TERMIOS_ROW)};
#undef QV_TERMIOS_ROW

} // namespace

bool speedForBaud(int baud, speed_t& speed)
{
    for (const BaudRow& row : baudRates)
    {
        if (row.baud == baud)
        {
            speed = row.speed;
            return true;
        }
    }
    return false;
}

} // namespace qvdl
