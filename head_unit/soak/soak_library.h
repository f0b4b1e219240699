#pragma once

// The library the soak serves through the simulator's --library: written into a folder of
// empty files, with the shapes a long drive should meet (a folder of 2,000 files, artists with
// albums, names in several scripts and too long for the layer, an empty folder).

#include <string>

namespace headunit
{

/** Writes the soak's library. */
class SoakLibrary
{
public:
    /** The files of the large folder. */
    static constexpr int largeFolderFiles = 2000;

    /** Writes the library into the folder dir (made when missing); false with the reason in
        error when it cannot be written. */
    static bool write(const std::string& dir, std::string& error);
};

} // namespace headunit
