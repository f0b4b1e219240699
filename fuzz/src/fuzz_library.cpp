// Fuzz target: the simulator's --library reader (DirectoryLibrary::load) over
// a directory tree made from the input in a folder of its own: names of any
// bytes and lengths, with and without media extensions in either case, hidden
// names, folders nested past the deepest level read, files of any size,
// symbolic links to folders (cycles among them), to files and to nothing,
// named pipes, and the library's path written four ways. The library read must
// be the one worked out apart from the reader (library_check.h), and the board
// must number it and answer for every folder and file with well-formed frames.

#include "byte_reader.h"
#include "fuzz_check.h"
#include "library_check.h"
#include "library_script.h"

#include "boardsim/directory_library.h"
#include "qvwire/text_codec.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

/** The folder each input's library is made in, emptied before every input:
    in memory where the system has a tmpfs at /dev/shm, else in the temporary
    folder. Removed at the end of the run. */
std::string base;

void removeBase()
{
    std::error_code ec;
    fs::remove_all(base, ec);
}

std::string makeBase()
{
    std::error_code ec;
    const fs::path parent = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                ? fs::path("/dev/shm")
                                : fs::temp_directory_path();
    std::string pattern = (parent / "qvfuzz-library-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        qvfuzz::fail("the library folder cannot be made");
    return pattern;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    base = makeBase();
    std::atexit(&removeBase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code ec;
    fs::remove_all(base, ec);
    if (!fs::create_directory(base, ec))
        qvfuzz::fail("the library folder cannot be made again");

    qvfuzz::ByteReader in(data, size);
    const qvfuzz::DiskLibrary disk = qvfuzz::makeDiskLibrary(in, base);

    boardsim::LibraryEntry loaded;
    std::string error;
    qvfuzz::require(boardsim::DirectoryLibrary::load(disk.givenPath, loaded, error),
                    "a library folder is read");
    qvfuzz::require(boardsim::DirectoryLibrary::libraryName(disk.givenPath) == disk.folderName,
                    "the library is named after its folder, however its path is written");
    qvfuzz::checkLoadedLibrary(loaded, qvfuzz::expectedLibrary(disk));
    qvfuzz::checkNumberedLibrary(loaded);
    // The board takes the library's name as the iPod's, in its narrow code page.
    qvfuzz::require(qvwire::TextCodec::toWindows1252(loaded.name).size() <= loaded.name.size(),
                    "the iPod's name has a byte for each unit at most");
    return 0;
}
