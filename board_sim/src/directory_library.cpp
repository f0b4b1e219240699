/*
 * Builds a library tree from a folder on disk. load checks the folder, names the root and has
 * readFolder descend through it, sorting each level and keeping the files whose extension stands
 * for audio or video. The files themselves are not opened: the type comes from the extension and
 * the playing time from the name.
 */
#include "boardsim/directory_library.h"

#include "qvwire/text_codec.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cwctype>
#include <filesystem>
#include <locale.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace boardsim
{
namespace
{

struct ExtensionRow
{
    const char* extension;
    MediaType type;
};

const ExtensionRow extensions[] = {
    {".mp3", MediaType::mp3Audio},  {".mp2", MediaType::mp3Audio}, {".m4a", MediaType::aacAudio},
    {".aac", MediaType::aacAudio},  {".m4b", MediaType::aacAudio}, {".m4p", MediaType::aacAudio},
    {".wav", MediaType::pcmAudio},  {".aif", MediaType::pcmAudio}, {".aiff", MediaType::pcmAudio},
    {".flac", MediaType::pcmAudio}, {".mp4", MediaType::video},    {".m4v", MediaType::video},
    {".mov", MediaType::video},
};

/** A playing time from 2:30 to 5:29 derived from the name, so that it is stable. */
uint32_t durationFor(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    // A hash of 1000 leaves 100, which gives 250 seconds. The hash wraps at 32 bits, as unsigned
    // arithmetic does.
    return 150 + hash % 180;
}

/** The text with its letters in lower case, for sorting: every script's letters where the
    C.UTF-8 locale is there, else the ASCII letters. */
std::u16string folded(const std::string& text)
{
    // Created on the first call and kept for the whole run, since sorting calls this for each
    // comparison.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::u16string units = qvwire::TextCodec::fromUtf8(text);
    for (char16_t& unit : units)
    {
        // Half of a surrogate pair is not a letter by itself and stays as it is.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        // Without the locale a unit outside ASCII is passed as 0, gives 0 and so stays unchanged
        // below.
        const wint_t lower = utf8 != static_cast<locale_t>(0)
                                 ? towlower_l(static_cast<wint_t>(unit), utf8)
                                 : static_cast<wint_t>(std::tolower(unit < 0x80 ? unit : 0));
        if (lower != 0 && lower <= 0xFFFF && !(lower >= 0xD800 && lower <= 0xDFFF))
            unit = static_cast<char16_t>(lower);
    }
    return units;
}

void readFolder(const fs::path& dir, int depth, LibraryEntry& out)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // The error code replaces exceptions: a folder that cannot be read ends the loop, and the
    // entries found so far are used.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // The directory iterator promises no order, so sorting is what keeps the order of children the
    // same from run to run.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              {
                  return DirectoryLibrary::sortsBefore(a.path().filename().string(),
                                                       b.path().filename().string());
              });

    for (const fs::directory_entry& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // is_directory follows links, so the link has to be asked about separately. Linked folders
        // are skipped, as they could lead back into the tree; linked files are accepted.
        const bool isLink = entry.is_symlink(ec);
        if (entry.is_directory(ec))
        {
            // The root is read at depth 0. A maxDepth of 2 would allow two levels of folders below
            // it.
            if (isLink || depth >= DirectoryLibrary::maxDepth)
                continue;
            LibraryEntry sub;
            sub.name = qvwire::TextCodec::fromUtf8(name);
            sub.isFolder = true;
            readFolder(entry.path(), depth + 1, sub);
            // A folder is kept even if nothing playable was found in it.
            out.children.push_back(std::move(sub));
        }
        else if (entry.is_regular_file(ec))
        {
            const MediaType type =
                DirectoryLibrary::typeForExtension(entry.path().extension().string());
            if (type == MediaType::other)
                continue; // an iPod plays audio and video only
            LibraryEntry file;
            const std::string stem = entry.path().stem().string();
            file.name = qvwire::TextCodec::fromUtf8(stem.empty() ? name : stem);
            file.type = type;
            file.durationSeconds = durationFor(name);
            out.children.push_back(std::move(file));
        }
    }
}

} // namespace

MediaType DirectoryLibrary::typeForExtension(const std::string& extension)
{
    std::string lower = extension;
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const ExtensionRow& row : extensions)
        if (lower == row.extension)
            return row.type;
    return MediaType::other;
}

std::string DirectoryLibrary::libraryName(const std::string& path)
{
    std::error_code ec;
    // Resolving the path first lets "." yield the name of the current folder.
    fs::path absolute = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        absolute = fs::path(path).lexically_normal();
    // A trailing slash leaves no last part: "music/" is cut back to "music". For "/" the name
    // stays empty.
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    return absolute.filename().string();
}

bool DirectoryLibrary::sortsBefore(const std::string& a, const std::string& b)
{
    const std::u16string foldedA = folded(a);
    const std::u16string foldedB = folded(b);
    if (foldedA != foldedB)
        return foldedA < foldedB;
    // "Abba" and "abba" are equal once folded, so the bytes decide and "Abba" comes first.
    // Different names thus have a fixed order.
    return a < b;
}

bool DirectoryLibrary::load(const std::string& path, LibraryEntry& root, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(path, ec))
    {
        error = "not a directory: " + path;
        return false;
    }
    // readFolder appends, so children from an earlier load must go first. On failure above, root
    // is left untouched.
    root = LibraryEntry{};
    root.isFolder = true;
    root.name = qvwire::TextCodec::fromUtf8(libraryName(path));
    readFolder(path, 0, root);
    return true;
}

} // namespace boardsim
