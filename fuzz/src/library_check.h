#pragma once

#include "library_script.h"

#include "boardsim/library_entry.h"

namespace qvfuzz
{

/** What the simulator's directory reader should make of a library on disk,
    worked out apart from it: hidden names, links to folders, pipes, links to
    nothing and files that are neither audio nor video left out; folders below
    the deepest level left out; a file named by its name without the
    extension, its type from the extension in any case; each folder's entries
    in the reader's name order. Playing times are left at 0. */
boardsim::LibraryEntry expectedLibrary(const DiskLibrary& disk);

/** Aborts unless the reader's library is the expected one, entry by entry,
    with every playing time in the reader's range (2:30 to 5:29). */
void checkLoadedLibrary(const boardsim::LibraryEntry& loaded,
                        const boardsim::LibraryEntry& expected);

/** Numbers the library as the board does and aborts unless every folder and
    file has its place in the numbering, and unless every record and folder
    path the board would answer with is one well-formed frame carrying the
    name cut to what a record holds. */
void checkNumberedLibrary(const boardsim::LibraryEntry& library);

} // namespace qvfuzz
