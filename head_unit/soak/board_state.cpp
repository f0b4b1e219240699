/*
 * Turns the simulator's tab-separated "state" line into a BoardState and compares it with what the
 * screen shows. parse fills the fields, and agrees walks through the screen's values in a fixed
 * order, stopping at the first difference and describing it in why. For the texts it goes through
 * shownText, which shortens a board text the way the layer would before the two are compared.
 * Nothing is kept between calls, so the board's state is as old as the line it was parsed from.
 */
#include "board_state.h"

#include "layer_texts.h"

#include "qvwire/text_codec.h"

#include <cstdlib>
#include <sstream>

namespace headunit
{

namespace
{

/** The layer's text for an empty one. */
constexpr const char* unknownText = "Unknown";

/** A text of the state line with its escapes undone. */
std::string unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A backslash at the very end has nothing to escape and is kept as a plain character; this
        // test also keeps ++i below inside the text.
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // An escaped character other than t and n stands for itself, so two backslashes give one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

std::string differs(const std::string& what, const std::string& board, const std::string& screen)
{
    return what + ": \"" + board + "\" on the board, \"" + screen + "\" on the screen";
}

std::string differs(const std::string& what, int board, int screen)
{
    return what + ": " + std::to_string(board) + " on the board, " + std::to_string(screen) +
           " on the screen";
}

} // namespace

bool BoardState::parse(const std::string& line, BoardState& out)
{
    std::istringstream fields(line);
    std::string field;
    if (!std::getline(fields, field, '\t') || field != "state")
        return false;
    // Clears what an earlier line left in out, so a field missing from this line has its default.
    // A line that is not a "state" line leaves out untouched.
    out = BoardState{};
    while (std::getline(fields, field, '\t'))
    {
        const std::size_t equals = field.find('=');
        // One field without "=" fails the whole line, though the fields before it are already in
        // out. A name not listed below is skipped without failing.
        if (equals == std::string::npos)
            return false;
        const std::string name = field.substr(0, equals);
        const std::string value = field.substr(equals + 1);
        if (name == "file")
            out.file = std::atoi(value.c_str());
        else if (name == "play")
            out.play = std::atoi(value.c_str());
        else if (name == "seconds")
            out.seconds = std::atoi(value.c_str());
        else if (name == "length")
            out.length = std::atoi(value.c_str());
        else if (name == "track")
        {
            // atoi stops at the slash: "3/12" gives track 3 and trackCount 12, while "3" alone
            // gives trackCount 0.
            out.track = std::atoi(value.c_str());
            const std::size_t slash = value.find('/');
            out.trackCount = slash == std::string::npos ? 0 : std::atoi(value.c_str() + slash + 1);
        }
        else if (name == "title")
            out.title = unescaped(value);
        else if (name == "artist")
            out.artist = unescaped(value);
        else if (name == "album")
            out.album = unescaped(value);
    }
    return true;
}

std::string BoardState::shownText(const std::string& boardText)
{
    // The limit counts UTF-16 units, not bytes, so the text is converted before it is measured and
    // cut. A text of exactly layerTextUnits goes through markedWhereCut too; shorter ones come
    // back as they are.
    const std::u16string units = qvwire::TextCodec::fromUtf8(boardText);
    if (units.size() < layerTextUnits)
        return boardText;
    return markedWhereCut(qvwire::TextCodec::toUtf8(units.substr(0, layerTextUnits)),
                          layerTextUnits);
}

// Leaves why as it was when it returns true, so a caller that tries repeatedly may still hold the
// reason of an earlier try.
bool BoardState::agrees(const ScreenModel& screen, std::string& why, bool unnamedAllowed) const
{
    const NowPlaying& playing = screen.playing;
    const bool unnamed = playing.textsAwaited;
    if (unnamed && !unnamedAllowed)
    {
        why = "the screen waits for the number of the track playing";
        return false;
    }
    if (unnamed && (!playing.title.empty() || !playing.artist.empty() || !playing.album.empty()))
    {
        why = "texts of another track while the screen waits for the number of the track playing";
        return false;
    }
    if (!unnamed && playing.playingItem != file)
    {
        why = differs("the playing file", file, playing.playingItem);
        return false;
    }
    if (playing.playState != play)
    {
        why = differs("the play state", play, playing.playState);
        return false;
    }
    const int behind = seconds - playing.playTimeSeconds;
    // While playing, a board at 65 s agrees with a screen at 63 to 65 s; a screen at 62 s or at 66
    // s does not. Stopped or paused, the two must be equal.
    if (behind < 0 || behind > (play == 1 ? 2 : 0))
    {
        why = differs("the seconds played", seconds, playing.playTimeSeconds);
        return false;
    }
    // What the screen leaves out, it leaves out: the track's length, its place and a text
    // whose only answer was lost. What it shows must be the board's.
    if (playing.totalSeconds != 0 && playing.totalSeconds != length)
    {
        why = differs("the track's length", length, playing.totalSeconds);
        return false;
    }
    // A trackCount of 0 on the screen means that no place is shown, and the track number is then
    // not compared either.
    if (playing.trackCount != 0 &&
        (playing.trackNumber != track || playing.trackCount != trackCount))
    {
        why =
            differs("the track's place", std::to_string(track) + "/" + std::to_string(trackCount),
                    std::to_string(playing.trackNumber) + "/" + std::to_string(playing.trackCount));
        return false;
    }
    const struct
    {
        const char* what;
        const std::string& board;
        const std::string& shown;
    } texts[] = {{"the title", title, playing.title},
                 {"the artist", artist, playing.artist},
                 {"the album", album, playing.album}};
    for (const auto& text : texts)
    {
        // The screen's texts were already found empty above, so there is nothing to compare.
        if (unnamed)
            break;
        const std::string expected = shownText(text.board);
        const bool emptyAsLayerSaysIt = text.board.empty() && text.shown == unknownText;
        if (!text.shown.empty() && text.shown != expected && !emptyAsLayerSaysIt)
        {
            why = differs(text.what, expected, text.shown);
            return false;
        }
    }
    // The playing mark: on the playing file's row where the page shows it, on no other.
    for (const ListRow& row : screen.list.rows)
    {
        // The number is compared on rows that are not folders. While the screen is unnamed this is
        // false for every row, so a mark on any row is a difference.
        const bool isTheFile = !unnamed && !row.isFolder && static_cast<int>(row.number) == file;
        if (row.isPlaying != isTheFile)
        {
            why = "the playing mark on " + row.name + (row.isPlaying ? "" : " is missing");
            return false;
        }
    }
    return true;
}

} // namespace headunit
