#pragma once

// A library read from a folder on disk, for board-sim --library.

#include "boardsim/library_entry.h"

#include <string>

namespace boardsim
{

/** A library read from a directory on disk: its folders and its audio and video files, sorted
    by name without regard to case as an iPod sorts them; hidden entries (names starting with a
    dot), symbolic links to folders and files of other kinds (notes, pictures) left out. A
    file's type byte comes from its extension; its display name is the file name without the
    extension. The library takes the directory's name. */
class DirectoryLibrary
{
public:
    /** Deepest folder level that is read; deeper folders are left out. */
    static constexpr int maxDepth = 32;

    /** Reads the directory. On failure returns false and describes the problem in error. */
    static bool load(const std::string& path, LibraryEntry& root, std::string& error);

    /** The media type for a file extension such as ".mp3" (case does not matter); Other for
        a file that is neither audio nor video. */
    static MediaType typeForExtension(const std::string& extension);

    /** The library's name for a directory path: the directory's own name ("Music" for
        "/home/zoe/Music/"); empty when it has none. */
    static std::string libraryName(const std::string& path);

    /** True when a sorts before b: without regard to case, then by the text itself. */
    static bool sortsBefore(const std::string& a, const std::string& b);
};

} // namespace boardsim
