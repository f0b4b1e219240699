#pragma once

#include "boardsim/library_entry.h"

#include <string>

namespace boardsim
{

/** A library read from a directory on disk: its folders and files, sorted by name, hidden
    entries (names starting with a dot) and symbolic links to folders left out. A file's type
    byte comes from its extension; its display name is the file name without the extension. */
class DirectoryLibrary
{
public:
    /** Deepest folder level that is read; deeper folders are left out. */
    static constexpr int kMaxDepth = 32;

    /** Reads the directory. On failure returns false and describes the problem in error. */
    static bool load(const std::string& path, LibraryEntry& root, std::string& error);

    /** The media type for a file extension such as ".mp3" (case does not matter). */
    static MediaType typeForExtension(const std::string& extension);
};

} // namespace boardsim
