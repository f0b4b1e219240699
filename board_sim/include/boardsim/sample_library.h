#pragma once

// The simulator's built-in sample library, the same every time.

#include "boardsim/library_entry.h"

namespace boardsim
{

/** The built-in library: several hundred tracks in artist and album folders, names in many
    scripts (accents, Greek, Cyrillic, CJK, Hangul, characters outside the basic plane), a few
    loose tracks, videos, an empty folder and names too long for one record. The same every time. */
class SampleLibrary
{
public:
    /** The root entry of the sample library. */
    static LibraryEntry build();
};

} // namespace boardsim
