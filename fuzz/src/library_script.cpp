/*
 * Turns fuzz input into a real directory tree and, alongside it, a DiskEntry tree recording what
 * was made. Bytes are read as a library name, a way of writing its path, and then a series of
 * steps that make entries or move up a level. A stack of places tells where the next entry goes,
 * and making a folder enters it. An entry is recorded only after the system call that makes it
 * succeeds, so refused names leave no record.
 */
#include "library_script.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvfuzz
{

// A name's ending is chosen by its index here, modulo the count. Reordering or resizing the table
// changes which names existing inputs produce.
const char* const libraryEndings[] = {
    ".mp3", ".mp2", ".m4a", ".aac", ".m4b", ".m4p",  ".wav", ".aif", ".aiff", ".flac",
    ".mp4", ".m4v", ".mov", ".MP3", ".M4A", ".Flac", ".MOV", ".txt", ".jpg",  "",
};
const std::size_t libraryEndingCount = sizeof(libraryEndings) / sizeof(libraryEndings[0]);

namespace
{

std::string scriptName(ByteReader& in)
{
    const std::vector<uint8_t> bytes = in.block();
    std::string name(bytes.begin(), bytes.end());
    // A slash would split the path and a zero byte would end it early in the system calls, so both
    // become underscores to keep the record and the disk in agreement.
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    return name + libraryEndings[in.byte() % libraryEndingCount];
}

/** The folder a step makes its entry in. */
struct Place
{
    std::string path;
    // Points into the parent entry's list of children. That list cannot grow while this place is
    // on the stack, because entries are added to the top place only, so the pointer holds until
    // the place is popped.
    DiskEntry* entry;
    // Stays empty until a file is made in this folder. It holds a bare name, which a link in the
    // same folder resolves relative to itself.
    std::string lastFile;
};

class LibraryMaker
{
public:
    LibraryMaker(ByteReader& in, DiskLibrary& library) : in(in), library(library)
    {
        places.push_back({library.folderPath, &library.root, {}});
    }

    void run()
    {
        // Failed steps do not count towards the limit, but each step takes at least its own byte,
        // so the loop still ends with the input.
        while (!in.atEnd() && made < maxLibraryEntries)
            step(static_cast<LibraryOp>(in.byte() % static_cast<uint8_t>(LibraryOp::count)));
    }

private:
    void step(LibraryOp op)
    {
        switch (op)
        {
        case LibraryOp::folder:
            return makeFolder(scriptName(in));
        case LibraryOp::up:
            // The library's own place is never popped, so places.back() is valid in every step.
            if (places.size() > 1)
                places.pop_back();
            return;
        case LibraryOp::file:
        {
            // The name is read in a statement of its own because C++ does not fix the order in
            // which arguments are evaluated, and the order of reads decides what an input means.
            const std::string name = scriptName(in);
            return makeFile(name, in.word() % (maxFileSize + 1));
        }
        case LibraryOp::folderLink:
        {
            const std::string name = scriptName(in);
            // The targets are the folder itself, its parent and the library, so a reader that
            // followed these links could go round in circles.
            const char* const targets[] = {".", "..", library.folderPath.c_str()};
            return makeLink(name, targets[in.byte() % 3], DiskEntry::Kind::linkToFolder);
        }
        case LibraryOp::fileLink:
        {
            const std::string name = scriptName(in);
            const uint8_t target = in.byte() % 3;
            // Without an earlier file in this folder, choice 0 falls through to the dangling
            // target, as choice 1 does. Choice 2 leads to a device, which is not a regular file
            // either.
            if (target == 0 && !places.back().lastFile.empty())
                return makeLink(name, places.back().lastFile, DiskEntry::Kind::linkToFile);
            return makeLink(name, target == 2 ? "/dev/null" : "nothing-here",
                            DiskEntry::Kind::linkToOther);
        }
        case LibraryOp::fifo:
        {
            const std::string name = scriptName(in);
            if (mkfifo(pathOf(name).c_str(), 0600) == 0)
                add(name, DiskEntry::Kind::fifo);
            return;
        }
        case LibraryOp::count:
            return;
        }
    }

    std::string pathOf(const std::string& name) const { return places.back().path + "/" + name; }

    // The returned reference holds only until the next entry is added to the same folder, since
    // the vector may then move its elements.
    DiskEntry& add(const std::string& name, DiskEntry::Kind kind)
    {
        ++made;
        DiskEntry entry;
        entry.kind = kind;
        entry.name = name;
        places.back().entry->children.push_back(std::move(entry));
        return places.back().entry->children.back();
    }

    void makeFolder(const std::string& name)
    {
        // The stack includes the library, so folders can nest maxLibraryDepth levels below it.
        // When a folder is refused, the current place stays and later steps go on there.
        if (places.size() > maxLibraryDepth || mkdir(pathOf(name).c_str(), 0700) != 0)
            return;
        // The entry is added before the push, while the parent is still the top place; pathOf also
        // needs the parent on top and is evaluated before the new place goes in.
        DiskEntry& folder = add(name, DiskEntry::Kind::folder);
        places.push_back({pathOf(name), &folder, {}});
    }

    void makeFile(const std::string& name, std::size_t size)
    {
        // O_EXCL refuses a name already taken, even by a link, so a file is neither recorded twice
        // nor written through a link to its target.
        const int fd = open(pathOf(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return;
        const std::string content(size, 'x');
        const bool written = write(fd, content.data(), size) == static_cast<ssize_t>(size);
        close(fd);
        if (!written)
            return;
        add(name, DiskEntry::Kind::file);
        places.back().lastFile = name;
    }

    void makeLink(const std::string& name, const std::string& target, DiskEntry::Kind kind)
    {
        // The call does not look at the target, so links to nothing are made just as well. It
        // fails if the name is taken.
        if (symlink(target.c_str(), pathOf(name).c_str()) == 0)
            add(name, kind);
    }

    ByteReader& in;
    DiskLibrary& library;
    std::vector<Place> places;
    std::size_t made = 0;
};

} // namespace

DiskLibrary makeDiskLibrary(ByteReader& in, const std::string& base)
{
    DiskLibrary library;
    library.folderName = scriptName(in);
    const char* const suffixes[] = {"", "/", "/.", "//"};
    const char* suffix = suffixes[in.byte() % 4];
    // An empty name also ends up as "library", because its path is the base folder, which exists
    // already. The same goes for a name too long for the file system.
    if (library.folderName == "." || library.folderName == ".." ||
        mkdir((base + "/" + library.folderName).c_str(), 0700) != 0)
        library.folderName = "library";
    library.folderPath = base + "/" + library.folderName;
    // This makes the folder in the fallback case; otherwise it exists already and the call changes
    // nothing.
    mkdir(library.folderPath.c_str(), 0700);
    library.givenPath = library.folderPath + suffix;
    library.root.kind = DiskEntry::Kind::folder;
    library.root.name = library.folderName;
    // The maker keeps a pointer to library.root, so it must finish before library is returned.
    LibraryMaker(in, library).run();
    return library;
}

// The inverse of scriptName: a block with the name's bytes, then the ending as an index into
// libraryEndings.
void writeLibraryName(ScriptWriter& out, const std::string& name, uint8_t ending)
{
    out.block(std::vector<uint8_t>(name.begin(), name.end()));
    out.byte(ending);
}

} // namespace qvfuzz
