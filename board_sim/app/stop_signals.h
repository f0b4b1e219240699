#pragma once

#include <csignal>

namespace boardsim
{

/** Makes SIGINT and SIGTERM set the flag it returns (a program on the line then ends its loop
    cleanly), and ignores SIGPIPE. Call once, from main. */
const volatile std::sig_atomic_t& installStopSignals();

} // namespace boardsim
