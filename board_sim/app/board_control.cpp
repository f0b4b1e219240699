/*
 * Parses one control line at a time and acts on the board model: handle splits off the first word,
 * then passes the rest to faults, asks state for a report or resets the tree itself. The answer is
 * returned without a line end, which the caller adds. Nothing is kept between calls; faults and
 * player live in the model, so an answer gives them as they stand at that moment.
 */
#include "board_control.h"

#include "qvwire/text_codec.h"

#include <sstream>

namespace boardsim
{

namespace
{

/** A whole number from 0 to most, or false. */
bool readNumber(const std::string& text, uint32_t most, uint32_t& out)
{
    // Nine digits at most keep value within 999,999,999, so the sum below cannot overflow 32 bits.
    // Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9)
        return false;
    uint32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > most)
        return false;
    out = value;
    return true;
}

/** The longest delay a control line may set, as --delay allows. */
constexpr uint32_t mostDelayMs = 600000;

} // namespace

std::string BoardControl::handle(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words, rest);
    if (command == "faults")
        return faults(rest);
    // Only spaces may follow: "reset now" falls through to the error.
    if (command == "reset" && rest.find_first_not_of(' ') == std::string::npos)
    {
        model.resetTree();
        return "ok reset";
    }
    if (command == "state" && rest.find_first_not_of(' ') == std::string::npos)
        return state();
    return "error unknown command \"" + line + "\" (faults, reset, state)";
}

std::string BoardControl::faults(const std::string& arguments)
{
    // Edits a copy, so a bad word after good ones leaves the model's faults untouched. Without
    // words, the current faults are set again and reported; a name given twice takes its last
    // value.
    FaultConfig now = model.currentFaults();
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
    {
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        // "drop" without "=" gets an empty value, which readNumber refuses.
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        uint32_t* field = name == "drop"      ? &now.dropPercent
                          : name == "corrupt" ? &now.corruptPercent
                          : name == "delay"   ? &now.delayMs
                                              : nullptr;
        if (field == nullptr || !readNumber(value, name == "delay" ? mostDelayMs : 100, *field))
            return "error faults takes drop=PERCENT, corrupt=PERCENT and delay=MS, not \"" + word +
                   "\"";
    }
    model.setFaults(now.dropPercent, now.corruptPercent, now.delayMs);
    return "ok faults drop=" + std::to_string(now.dropPercent) +
           " corrupt=" + std::to_string(now.corruptPercent) +
           " delay=" + std::to_string(now.delayMs);
}

std::string BoardControl::state() const
{
    const PlayState& player = model.player();
    std::string line = "state\tfile=" + std::to_string(player.file()) +
                       "\tplay=" + std::to_string(static_cast<int>(player.state())) +
                       "\tseconds=" + std::to_string(player.playedSeconds());
    const FileInfo* file = model.tree().file(player.file());
    // Without a playing file the remaining fields still appear, zero or empty, so a reader finds
    // the same keys.
    if (file == nullptr)
        return line + "\tlength=0\ttrack=0/0\ttitle=\tartist=\talbum=";
    uint16_t track = 0;
    uint16_t count = 0;
    model.trackPlace(*file, track, count);
    std::u16string artist;
    std::u16string album;
    model.artistAndAlbum(*file, artist, album);
    return line + "\tlength=" + std::to_string(file->durationSeconds) +
           "\ttrack=" + std::to_string(track) + "/" + std::to_string(count) +
           "\ttitle=" + escaped(file->name) + "\tartist=" + escaped(artist) +
           "\talbum=" + escaped(album);
}

std::string BoardControl::escaped(const std::u16string& text)
{
    std::string out;
    // Escaping byte by byte works because UTF-8 gives multi-byte characters only bytes from 0x80
    // up, so none matches a tab, line end or backslash.
    for (char c : qvwire::TextCodec::toUtf8(text))
        switch (c)
        {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
            break;
        }
    return out;
}

} // namespace boardsim
