#pragma once

// The JUCE classes that the host's GUI library exposes: strings, timers,
// reference counting and the message loop.
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
