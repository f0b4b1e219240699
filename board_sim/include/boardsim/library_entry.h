#pragma once

// A library before the iPod numbers it: a plain tree of folders and files in display order, each
// file with its media type.

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim
{

/** Type byte of a file record: what kind of media the file holds. */
enum class MediaType : uint8_t
{
    other = 0,    ///< not a playable media file
    mp3Audio = 1, ///< MPEG audio
    aacAudio = 2, ///< AAC / Apple audio
    pcmAudio = 3, ///< uncompressed or lossless audio
    video = 4,    ///< a video
};

/** One folder or file of a library before it is numbered: a plain tree in display order. */
struct LibraryEntry
{
    /** Display name. */
    std::u16string name;
    /** True for a folder, false for a file. */
    bool isFolder = false;
    /** For a file: its media type. */
    MediaType type = MediaType::other;
    /** For a file: its playing time in seconds. */
    uint32_t durationSeconds = 0;
    /** For a folder: its folders and files, in the order they are listed. */
    std::vector<LibraryEntry> children;
};

} // namespace boardsim
