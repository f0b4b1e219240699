// The library's content is JUCE's juce_core and juce_events module sources,
// which CMake adds to this target; this file only anchors the target.
#include "hxgui.h"
