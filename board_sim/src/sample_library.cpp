/*
 * Builds a fixed media tree in memory, with names in many scripts, characters outside the basic
 * plane and over-long titles. The build runs top down from the tables through artist() and album()
 * to track() and folder(), and adds the special folders and loose tracks at the end. One running
 * seed passes by reference through the build and gives each track its type and duration. Nothing
 * is random, so each build returns the same tree.
 */
#include "boardsim/sample_library.h"

#include <cstddef>
#include <string>

namespace boardsim
{
namespace
{

/** How one artist folder is laid out. */
struct ArtistRow
{
    const char16_t* name;
    int albums;  ///< album sub-folders
    int singles; ///< tracks directly in the artist folder
};

// A row's position enters the arithmetic that picks album titles, track counts and track titles,
// so a row inserted in the middle changes the content of the artists below it.
const ArtistRow artists[] = {
    {u"Zoë Ångström", 3, 0},       {u"Les Garçons Déçus", 2, 0}, {u"Mötley Façade", 4, 0},
    {u"Björn & the Fjörds", 3, 0}, {u"東京エコー", 2, 0},        {u"林中鸟乐队", 3, 0},
    {u"서울 나이트", 2, 0},        {u"Ærøskøbing Brass", 4, 0},  {u"Señor Niño", 3, 0},
    {u"Çağrı Öztürk", 2, 0},       {u"Ελληνική Λύρα", 3, 0},     {u"Белые Ночи", 2, 0},
    {u"𝄞 Clef Ensemble", 3, 0},    {u"🎸 Six Strings", 2, 0},     {u"𠀋𠂉 Dynasty", 3, 0},
    {u"The Quiet Ones", 2, 3},     {u"Nordlys", 0, 9},           {u"Café Noir", 3, 0},
    {u"Jürgen Straße", 2, 0},      {u"Amélie et Moi", 4, 0},
};

const char16_t* const albumTitles[] = {
    u"Première",    u"Nocturnes",     u"Sommernächte",  u"夜明け",
    u"Rêves d'été", u"Ünder the Ice", u"Café Sessions", u"Live à Montréal",
    u"Σκιές",       u"첫 번째 앨범",  u"Live 𝄢 Bass",   u"Greatest Hits",
    u"Тишина",      u"Ça continue",   u"北の空",        u"Smörgåsbord",
};

const char16_t* const trackTitles[] = {
    u"Intro",     u"Déjà vu",     u"Über alles",   u"Mañana",     u"さくら",
    u"春の雨",    u"Naïve",       u"Crème brûlée", u"Smørrebrød", u"Ça va",
    u"Fiancée",   u"Jalapeño",    u"Zürich",       u"Ελπίδα",     u"Любовь",
    u"사랑",      u"Coöperation", u"Rosé",         u"🎵 Melody",   u"𝄞 Theme",
    u"Año nuevo", u"Żółw",        u"Ölfeld",       u"月光",       u"Outro",
};

const char16_t* const videoTitles[] = {
    u"Making of « Rêves »", u"Live at the Olympia", u"東京エコー — 武道館",
    u"Tour Diary 🎥",        u"Interview (Björn)",
};

/** A long name, beyond what one record can carry, to exercise the cut. */
const char16_t longTitle[] =
    u"A Remarkably Long Track Title That Goes On And On — Déjà Vu, Mañana, Über Alles, 夜明けの歌, "
    u"𝄞 and Many More Words Than Any Record Can Carry In One Single Answer Frame";
const char16_t longFolder[] =
    u"Compilations — A Folder Whose Name Is Far Too Long For One Folder Record Of The Decoder "
    u"Board: Ελληνικά, Русский, 한국어, 中文, 𝄞𝄢";

// Only the last two digits survive: 7 gives "07" and 123 gives "23". n must not be negative.
std::u16string twoDigits(int n)
{
    return std::u16string{static_cast<char16_t>(u'0' + n / 10 % 10),
                          static_cast<char16_t>(u'0' + n % 10)};
}

/** Audio types cycle so that every audio type byte appears. */
MediaType audioType(int seed)
{
    // The remainder keeps the value between 1 and 3: seeds 1, 2 and 3 give 2, 3 and 1.
    return static_cast<MediaType>(1 + seed % 3);
}

/** A plausible playing time from 2:00 to 6:59. */
uint32_t durationFor(int seed)
{
    // Seed 1 gives 7919 % 300 = 119, so 239 seconds; seed 2 gives 358. The product is an int and
    // fits for seeds up to 271181.
    return 120 + static_cast<uint32_t>((seed * 7919) % 300);
}

LibraryEntry track(std::u16string name, int seed)
{
    LibraryEntry e;
    e.name = std::move(name);
    e.type = audioType(seed);
    e.durationSeconds = durationFor(seed);
    return e;
}

LibraryEntry folder(std::u16string name)
{
    LibraryEntry e;
    e.name = std::move(name);
    e.isFolder = true;
    return e;
}

// Artist 2, album 3 takes title (2 * 3 + 3) % 16 = 9 and gets 7 + (10 + 9) % 8 = 10 tracks. The
// count lies between 7 and 14, below the 25 track titles, so no title repeats within an album.
LibraryEntry album(int artist, int index, int& seed)
{
    constexpr int albumNames = sizeof(albumTitles) / sizeof(albumTitles[0]);
    constexpr int titles = sizeof(trackTitles) / sizeof(trackTitles[0]);
    LibraryEntry a = folder(albumTitles[(artist * 3 + index) % albumNames]);
    const int tracks = 7 + (artist * 5 + index * 3) % 8;
    for (int t = 1; t <= tracks; ++t)
    {
        const int title = (artist * 7 + index * 5 + t) % titles;
        a.children.push_back(track(twoDigits(t) + u" " + trackTitles[title], seed++));
    }
    return a;
}

LibraryEntry artist(int index, int& seed)
{
    constexpr int titles = sizeof(trackTitles) / sizeof(trackTitles[0]);
    const ArtistRow& row = artists[index];
    LibraryEntry a = folder(row.name);
    for (int i = 0; i < row.albums; ++i)
        a.children.push_back(album(index, i, seed));
    // The step of 3 shares no factor with the 25 titles, so an artist's singles differ until all
    // 25 are used.
    for (int s = 1; s <= row.singles; ++s)
        a.children.push_back(
            track(std::u16string(u"Single ") + trackTitles[(index + s * 3) % titles], seed++));
    return a;
}

} // namespace

LibraryEntry SampleLibrary::build()
{
    int seed = 1;
    LibraryEntry root = folder(u"");
    for (std::size_t i = 0; i < sizeof(artists) / sizeof(artists[0]); ++i)
        root.children.push_back(artist(static_cast<int>(i), seed));

    LibraryEntry videos = folder(u"Videos");
    for (const char16_t* name : videoTitles)
    {
        // track() sets an audio type first, which the next line replaces; the seed still moves on.
        LibraryEntry v = track(name, seed++);
        v.type = MediaType::video;
        videos.children.push_back(std::move(v));
    }
    root.children.push_back(std::move(videos));

    root.children.push_back(folder(u"Podcasts"));

    LibraryEntry compilation = folder(longFolder);
    for (int t = 1; t <= 4; ++t)
        compilation.children.push_back(track(u"Compilation Track " + twoDigits(t), seed++));
    root.children.push_back(std::move(compilation));

    root.children.push_back(track(u"Welcome — Bienvenue — ようこそ", seed++));
    root.children.push_back(track(longTitle, seed++));
    return root;
}

} // namespace boardsim
