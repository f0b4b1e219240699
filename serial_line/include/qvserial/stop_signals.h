#pragma once

// The stop signals of a program on the line: SIGINT and SIGTERM end its loop cleanly.

#include <csignal>

namespace qvserial
{

/** Makes SIGINT and SIGTERM set the flag it returns (a program on the line then ends its loop
    cleanly), and ignores SIGPIPE. Call once, from main. */
const volatile std::sig_atomic_t& installStopSignals();

} // namespace qvserial
