/*
 * Fills a folder with empty files that only look like a music library: the names and the folder
 * tree matter, not the content. write() makes the root, walks the artist table for albums and
 * loose tracks, then adds the numbered large folder, a folder left empty and one file beside the
 * folders. Each file goes through touch(), and the first that cannot be opened ends the run, with
 * its path in error and the files written so far left in place.
 */
#include "soak_library.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace headunit
{

namespace
{

namespace fs = std::filesystem;

/** An artist folder: its albums, each with that many tracks, and loose tracks of its own. */
struct Artist
{
    const char* name;
    std::vector<const char*> albums;
    int tracksPerAlbum;
    int looseTracks;
};

// The rows differ in shape: the third has loose tracks and no albums, the fourth 22 albums of 3
// tracks, so 66 files. Together they give 142 files.
const Artist artists[] = {
    {"Ærøskøbing Brass", {"Ünder the Ice", "Hafen"}, 9, 0},
    {"東京エコー", {"夜明け", "Neon"}, 14, 2},
    {"Ελληνική Λύρα", {}, 0, 23},
    {"Señor Niño",
     {"Uno",        "Dos",     "Tres",      "Cuatro",    "Cinco",      "Seis",
      "Siete",      "Ocho",    "Nueve",     "Diez",      "Once",       "Doce",
      "Trece",      "Catorce", "Quince",    "Dieciséis", "Diecisiete", "Dieciocho",
      "Diecinueve", "Veinte",  "Veintiuno", "Veintidós"},
     3,
     0},
    {"A Band Whose Name Goes On Well Past What The Layer Reads Of A Name — Déjà Vu",
     {"Long"},
     4,
     1},
};

/** A track's file name: its place, a name and the extension of an audio file. */
std::string track(int place, const std::string& name)
{
    // Two digits keep name order equal to track order up to 99: place 3 of "Hafen" gives "03 Hafen
    // 3.mp3".
    char number[8];
    std::snprintf(number, sizeof(number), "%02d", place);
    return std::string(number) + " " + name + ".mp3";
}

bool touch(const fs::path& file, std::string& error)
{
    // Opening for output creates the file or empties an existing one, so a second run over the
    // same folder works.
    std::ofstream out(file);
    if (!out)
    {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

bool SoakLibrary::write(const std::string& dir, std::string& error)
{
    const fs::path root = fs::u8path(dir);
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec)
    {
        error = "cannot make " + dir + ": " + ec.message();
        return false;
    }
    for (const Artist& artist : artists)
    {
        const fs::path folder = root / fs::u8path(artist.name);
        fs::create_directories(folder, ec);
        for (const char* album : artist.albums)
        {
            fs::create_directories(folder / fs::u8path(album), ec);
            for (int i = 1; i <= artist.tracksPerAlbum; ++i)
                if (!touch(folder / fs::u8path(album) /
                               fs::u8path(track(i, std::string(album) + " " + std::to_string(i))),
                           error))
                    return false;
        }
        for (int i = 1; i <= artist.looseTracks; ++i)
            if (!touch(folder / fs::u8path(track(i, "Loose " + std::to_string(i))), error))
                return false;
    }
    const fs::path large = root / "Large Folder";
    fs::create_directories(large, ec);
    for (int i = 1; i <= largeFolderFiles; ++i)
    {
        // Four digits, so that sorting by name gives the numeric order up to the last file, "Track
        // 2000.m4a".
        char name[32];
        std::snprintf(name, sizeof(name), "Track %04d.m4a", i);
        if (!touch(large / name, error))
            return false;
    }
    fs::create_directories(root / "Podcasts", ec);
    if (!touch(root / fs::u8path("Welcome — Bienvenue — ようこそ.mp3"), error))
        return false;
    if (ec)
    {
        error = "cannot make the folders in " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace headunit
