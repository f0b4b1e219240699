#pragma once

// The JUCE message loop run by a host that waits for something (the scripted face, a replay).

#include <functional>

namespace qvhost
{

/** Runs the JUCE message loop on the calling thread, which must be the message thread, for
    the sequential scripted face: the layer's messages and timers run while it waits. */
class MessageLoop
{
public:
    /** Runs the loop for about that many milliseconds. */
    static void runFor(int milliseconds);

    /** Runs the loop until condition holds or timeoutMilliseconds have passed; returns
        whether the condition holds in the end. */
    static bool runUntil(const std::function<bool()>& condition, int timeoutMilliseconds);
};

} // namespace qvhost
