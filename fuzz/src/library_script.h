#pragma once

#include "byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvfuzz
{

/** The steps of a library script, by opcode (the script byte modulo count).
    A script starts with the library folder's own name (a block) and the way
    its path is written (a byte: plain, "/", "/." or "//" after it). Every
    name is a block of bytes ('/' and NUL read as '_') and an ending byte. */
enum class LibraryOp : uint8_t
{
    folder,     ///< a name: a folder, and the steps after it go into it
    up,         ///< back to the folder above (none above the library)
    file,       ///< a name and a 16-bit size: a file of that many bytes (at most maxFileSize)
    folderLink, ///< a name and a byte: a symbolic link to ".", ".." or the library folder
    fileLink, ///< a name and a byte: a link to the last file made here, to nothing, or to a device
    fifo,     ///< a name: a named pipe
    count
};

/** The endings a name byte picks from (the byte modulo their number): the
    media extensions in lower case, then in upper case, then a note and none. */
extern const char* const libraryEndings[];
/** Number of entries in libraryEndings. */
extern const std::size_t libraryEndingCount;

/** Bounds of a script: what it makes beyond them is left out. */
constexpr std::size_t maxLibraryEntries = 256;
constexpr std::size_t maxLibraryDepth = 40;
constexpr std::size_t maxFileSize = 4096;

/** One entry that a script made on disk. */
struct DiskEntry
{
    enum class Kind
    {
        folder,
        file,
        linkToFolder,
        linkToFile,
        linkToOther, ///< a link to nothing, or to a device
        fifo,
    };
    Kind kind = Kind::folder;
    /** The name on disk, bytes as they are. */
    std::string name;
    /** For a folder: what was made in it, in the order it was made. */
    std::vector<DiskEntry> children;
};

/** The library a script made: its folder, the path to hand the reader, and
    its entries. */
struct DiskLibrary
{
    std::string folderPath;
    std::string givenPath;
    std::string folderName;
    DiskEntry root;
};

/** Makes the script's library below base (an empty folder of its own) and
    describes what was made; what the file system refuses (a name that is
    there already, too long a path) is left out of the description. */
DiskLibrary makeDiskLibrary(ByteReader& in, const std::string& base);

/** Writes a name so that makeDiskLibrary reads it back with that ending
    (an index into libraryEndings). */
void writeLibraryName(ScriptWriter& out, const std::string& name, uint8_t ending);

} // namespace qvfuzz
