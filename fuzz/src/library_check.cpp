/*
 * Builds the library a directory read should give from the description of what was made on disk,
 * then holds the reader's result and the board's numbering against it. expectedLibrary recurses
 * through the DiskEntry tree, and checkLoadedLibrary walks its result and the loaded library side
 * by side. checkNumberedLibrary needs no expected tree: it replays the numbering breadth first
 * over the library it is given and encodes the board's answers for each folder and file it meets.
 * Nothing is returned on a mismatch, since require aborts at the first one.
 */
#include "library_check.h"

#include "fuzz_check.h"

#include "boardsim/board_answers.h"
#include "boardsim/content_tree.h"
#include "boardsim/directory_library.h"
#include "boardsim/wire_frame.h"
#include "qvwire/answer_catalogue.h"
#include "qvwire/frame.h"
#include "qvwire/text_codec.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

namespace qvfuzz
{
namespace
{

using boardsim::LibraryEntry;
using boardsim::MediaType;

/** The media types by extension, in lower case. */
const std::pair<const char*, MediaType> mediaTypes[] = {
    {"mp3", MediaType::mp3Audio},  {"mp2", MediaType::mp3Audio}, {"m4a", MediaType::aacAudio},
    {"aac", MediaType::aacAudio},  {"m4b", MediaType::aacAudio}, {"m4p", MediaType::aacAudio},
    {"wav", MediaType::pcmAudio},  {"aif", MediaType::pcmAudio}, {"aiff", MediaType::pcmAudio},
    {"flac", MediaType::pcmAudio}, {"mp4", MediaType::video},    {"m4v", MediaType::video},
    {"mov", MediaType::video},
};

/** The type for a file name, by what follows its last dot (a dot at the front
    starts no extension). */
MediaType typeOfName(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return MediaType::other;
    // For "Live.Set.MP3" this is "MP3", lowered below to "mp3". A name ending in a dot gives an
    // empty extension, which matches no row and so counts as other.
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [known, type] : mediaTypes)
        if (extension == known)
            return type;
    return MediaType::other;
}

/** The name without its extension. */
std::string stemOfName(const std::string& name)
{
    // The dot rule must stay the same as in typeOfName, or a file could get its type from one
    // split and its name from another. "Live.Set.mp3" gives "Live.Set".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Recurses one level per folder, with depth 0 for the library itself. Children are gathered in the
// order they were made and sorted only once the folder is complete.
LibraryEntry expectedFolder(const DiskEntry& folder, int depth)
{
    LibraryEntry out;
    out.isFolder = true;
    out.name = qvwire::TextCodec::fromUtf8(folder.name);
    // Each entry keeps its raw disk name beside it as the sort key, because the entry's own name
    // has lost its extension: "a.mp3" and "a.m4a" would both be "a".
    std::vector<std::pair<std::string, LibraryEntry>> listed;
    for (const DiskEntry& child : folder.children)
    {
        if (child.name.empty() || child.name[0] == '.')
            continue;
        if (child.kind == DiskEntry::Kind::folder)
        {
            // A folder at maxDepth is still listed with its files; only the folders inside it are
            // dropped.
            if (depth < boardsim::DirectoryLibrary::maxDepth)
                listed.emplace_back(child.name, expectedFolder(child, depth + 1));
        }
        else if (child.kind == DiskEntry::Kind::file || child.kind == DiskEntry::Kind::linkToFile)
        {
            // A link to a file takes its type and name from the link's own name, not from its
            // target. The remaining kinds match neither branch and add nothing.
            LibraryEntry file;
            file.type = typeOfName(child.name);
            file.name = qvwire::TextCodec::fromUtf8(stemOfName(child.name));
            if (file.type != MediaType::other)
                listed.emplace_back(child.name, std::move(file));
        }
    }
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b)
              { return boardsim::DirectoryLibrary::sortsBefore(a.first, b.first); });
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        // Tests the reader's comparison itself: irreflexive here, then strictly one way between
        // neighbours. Two different names that compared equal would fail, as their order would
        // then be undefined.
        require(!boardsim::DirectoryLibrary::sortsBefore(listed[i].first, listed[i].first),
                "no name sorts before itself");
        require(
            i == 0 ||
                (boardsim::DirectoryLibrary::sortsBefore(listed[i - 1].first, listed[i].first) &&
                 !boardsim::DirectoryLibrary::sortsBefore(listed[i].first, listed[i - 1].first)),
            "the names of a folder sort in one order");
        // Only the entry is moved out; the name stays because the next round compares against it.
        out.children.push_back(std::move(listed[i].second));
    }
    return out;
}

/** The name a record carries, read by its row of the answer catalogue. */
std::u16string recordName(const boardsim::BoardAnswer& answer)
{
    const qvwire::answers::AnswerDefinition* row =
        qvwire::answers::identify(answer.packet.data(), answer.packet.size());
    require(row != nullptr, "a record is an answer of the catalogue");
    bool complete = false;
    for (const qvwire::answers::FieldValue& field :
         qvwire::answers::readFields(*row, answer.packet.data(), answer.packet.size(), complete))
        if (std::strcmp(field.name, "name") == 0)
        {
            require(complete, "a record holds its whole name");
            return field.text;
        }
    require(false, "a record holds its name");
    // Not reached, as the failed require aborts, but require is not marked noreturn.
    return {};
}

/** The frame of an answer: one well-formed frame of at most 256 bytes. */
void checkFrame(const boardsim::BoardAnswer& answer)
{
    const std::vector<uint8_t> frame = boardsim::encodeFrame(answer.packet);
    require(boardsim::isValidFrame(frame), "an answer makes a valid frame");
    require(frame.size() <= qvwire::maxFrameSize &&
                frame.size() == qvwire::frameSizeFor(answer.packet[qvwire::lengthIndex]),
            "an answer's frame is as long as its length byte says");
}

/** The name as a record carries it: cut to the units it holds, never inside a pair. */
void checkCutName(const std::u16string& carried, const std::u16string& name, std::size_t most)
{
    require(carried == qvwire::TextCodec::cutToUnits(name, most) && carried.size() <= most,
            "a record carries the name cut to what it holds");
    // 0xD800 to 0xDBFF are the first halves of surrogate pairs. A pair straddling the limit must
    // be dropped whole, leaving the name one unit shorter than the limit.
    require(carried.empty() || carried.back() < 0xD800 || carried.back() > 0xDBFF,
            "a record's name does not end inside a surrogate pair");
}

void checkFolderAnswers(const boardsim::ContentTree& tree, const boardsim::FolderInfo& folder,
                        std::size_t depth)
{
    using boardsim::BoardAnswers;
    for (bool queued : {false, true})
    {
        const boardsim::BoardAnswer answer = BoardAnswers::folderRecord(folder, queued);
        checkFrame(answer);
        checkCutName(recordName(answer), folder.name, BoardAnswers::maxFolderNameUnits);
    }
    // The path includes both ends, so a folder at depth 2 has three numbers: 1, its parent and
    // itself.
    const std::vector<uint16_t> path = tree.pathTo(folder.number);
    require(path.size() == depth + 1 && path.back() == folder.number && path.front() == 1,
            "a folder's path leads from the library to it");
    checkFrame(BoardAnswers::folderPath(folder.number, path, false));
}

void checkFileAnswer(const boardsim::FileInfo& file)
{
    const boardsim::BoardAnswer answer = boardsim::BoardAnswers::fileRecord(file, file.parent);
    checkFrame(answer);
    checkCutName(recordName(answer), file.name, boardsim::BoardAnswers::maxFileNameUnits);
}

} // namespace

LibraryEntry expectedLibrary(const DiskLibrary& disk)
{
    return expectedFolder(disk.root, 0);
}

void checkLoadedLibrary(const LibraryEntry& loaded, const LibraryEntry& expected)
{
    require(loaded.name == expected.name, "an entry has the name on disk");
    require(loaded.isFolder == expected.isFolder, "a folder is read as a folder, a file as a file");
    // Must come before the loop below, which indexes both child lists with one counter.
    require(loaded.children.size() == expected.children.size(),
            "a folder holds every entry the reader should list, and no other");
    // The expected playing times are left at 0, so a file's time is tested by range alone: 150 to
    // 329 seconds.
    if (loaded.isFolder)
        require(loaded.durationSeconds == 0, "a folder has no playing time");
    else
        require(loaded.type == expected.type && loaded.durationSeconds >= 150 &&
                    loaded.durationSeconds < 330,
                "a file has the type of its extension and a playing time of 2:30 to 5:29");
    for (std::size_t i = 0; i < loaded.children.size(); ++i)
        checkLoadedLibrary(loaded.children[i], expected.children[i]);
}

void checkNumberedLibrary(const LibraryEntry& library)
{
    const boardsim::ContentTree tree(library);
    struct Queued
    {
        // Points into the library passed in, which outlives the queue.
        const LibraryEntry* entry;
        uint16_t number;
        std::size_t depth;
    };
    std::deque<Queued> queue{{&library, 1, 0}};
    // Folder 1 is the library, already queued, so sub-folders start at 2. Files have a numbering
    // of their own from 1.
    uint32_t nextFolder = 2;
    uint32_t nextFile = 1;
    while (!queue.empty())
    {
        // Copied, because pop_front destroys the queued element.
        const Queued at = queue.front();
        queue.pop_front();
        const boardsim::FolderInfo* folder = tree.folder(at.number);
        require(folder != nullptr && folder->name == at.entry->name,
                "folders are numbered breadth first");
        checkFolderAnswers(tree, *folder, at.depth);
        // Where this folder's runs of numbers begin; the counts and first numbers are checked
        // against these after both passes.
        const uint32_t firstFolder = nextFolder;
        const uint32_t firstFile = nextFile;
        for (const LibraryEntry& child : at.entry->children)
            if (child.isFolder)
            {
                const boardsim::FolderInfo* sub = tree.folder(nextFolder);
                require(sub != nullptr && sub->parent == at.number,
                        "a folder's sub-folders follow one another");
                // If the library holds folders A and B, they become 2 and 3, and A's first
                // sub-folder becomes 4. The sub-folder's name is checked when it leaves the queue.
                queue.push_back({&child, static_cast<uint16_t>(nextFolder++), at.depth + 1});
            }
        // A second pass, since folders and files may be mixed in name order while each kind is
        // numbered in its own run.
        for (const LibraryEntry& child : at.entry->children)
            if (!child.isFolder)
            {
                const boardsim::FileInfo* file = tree.file(nextFile++);
                require(file != nullptr && file->parent == at.number && file->name == child.name &&
                            file->type == child.type &&
                            file->durationSeconds == child.durationSeconds,
                        "a folder's files follow one another");
                checkFileAnswer(*file);
            }
        require(folder->folderCount == nextFolder - firstFolder &&
                    folder->fileCount == nextFile - firstFile,
                "a folder counts its sub-folders and files");
        // An empty run must give noNumber; the counter's value at that point would belong to a
        // later folder's entry or to none.
        require(folder->firstFolder ==
                        (folder->folderCount == 0 ? boardsim::noNumber : firstFolder) &&
                    folder->firstFile == (folder->fileCount == 0 ? boardsim::noNumber : firstFile),
                "a folder names its first sub-folder and first file");
    }
    // Both counters stand one past the last number used, so the totals also catch entries in the
    // tree that the walk never met.
    require(tree.folderTotal() == nextFolder - 1 && tree.fileTotal() == nextFile - 1,
            "every folder and file is numbered once");
}

} // namespace qvfuzz
