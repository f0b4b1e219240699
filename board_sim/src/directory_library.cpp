#include "boardsim/directory_library.h"

#include "boardsim/text_codec.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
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

const ExtensionRow kExtensions[] = {
    {".mp3", MediaType::Mp3Audio},  {".mp2", MediaType::Mp3Audio}, {".m4a", MediaType::AacAudio},
    {".aac", MediaType::AacAudio},  {".m4b", MediaType::AacAudio}, {".m4p", MediaType::AacAudio},
    {".wav", MediaType::PcmAudio},  {".aif", MediaType::PcmAudio}, {".aiff", MediaType::PcmAudio},
    {".flac", MediaType::PcmAudio}, {".mp4", MediaType::Video},    {".m4v", MediaType::Video},
    {".mov", MediaType::Video},
};

/** A playing time from 2:30 to 5:29 derived from the name, so that it is stable. */
uint32_t durationFor(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return 150 + hash % 180;
}

void readFolder(const fs::path& dir, int depth, LibraryEntry& out)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return a.path().filename().string() < b.path().filename().string(); });

    for (const fs::directory_entry& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        const bool isLink = entry.is_symlink(ec);
        if (entry.is_directory(ec))
        {
            if (isLink || depth >= DirectoryLibrary::kMaxDepth)
                continue;
            LibraryEntry sub;
            sub.name = TextCodec::fromUtf8(name);
            sub.isFolder = true;
            readFolder(entry.path(), depth + 1, sub);
            out.children.push_back(std::move(sub));
        }
        else if (entry.is_regular_file(ec))
        {
            LibraryEntry file;
            const std::string stem = entry.path().stem().string();
            file.name = TextCodec::fromUtf8(stem.empty() ? name : stem);
            file.type = DirectoryLibrary::typeForExtension(entry.path().extension().string());
            file.durationSeconds = durationFor(name);
            out.children.push_back(std::move(file));
        }
    }
}

} // namespace

MediaType DirectoryLibrary::typeForExtension(const std::string& extension)
{
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const ExtensionRow& row : kExtensions)
        if (lower == row.extension)
            return row.type;
    return MediaType::Other;
}

bool DirectoryLibrary::load(const std::string& path, LibraryEntry& root, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(path, ec))
    {
        error = "not a directory: " + path;
        return false;
    }
    root = LibraryEntry{};
    root.isFolder = true;
    readFolder(path, 0, root);
    return true;
}

} // namespace boardsim
