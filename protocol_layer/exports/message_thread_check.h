#pragma once

// The check that tells, on the debug output, when the layer is called away from the JUCE message
// thread.

namespace qvlayer
{

/** Tells, on the platform's debug output, when the layer is called away from
    the JUCE message thread: without a juce::MessageManager, or on another
    thread than the one it runs on. The device's timers (the skip debounce,
    the text push, the polling) and the host window's messages run on that
    thread, so without it start-up goes no further than its first
    notifications and nothing else says why. Each of the two lines is written
    once per process; nothing else changes. */
void tellWhenOffTheMessageThread();

} // namespace qvlayer
