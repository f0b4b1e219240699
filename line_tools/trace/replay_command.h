#pragma once

// qv-trace replay: the board's side of a trace played into the real layer, session by session,
// looped or stepped, and what the layer sends compared with the host's side.

#include <string>
#include <vector>

namespace linetools
{

/** Runs qv-trace replay with its arguments (behind the word replay); the program's exit
    status. A trace of several sessions, or a loop, is played by this program again, a
    process a session. */
int replayCommand(const std::vector<std::string>& args);

} // namespace linetools
