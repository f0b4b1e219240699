/*
 * Turns SIGINT and SIGTERM into a flag that callers read through the returned reference.
 */
#include "qvserial/stop_signals.h"

namespace qvserial
{

namespace
{

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

} // namespace

const volatile std::sig_atomic_t& installStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Otherwise writing to a closed pipe would end the process instead of failing with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return stopRequested;
}

} // namespace qvserial
