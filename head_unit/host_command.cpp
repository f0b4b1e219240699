/*
 * Holds the table that ties each user command to its script word, key and help, and reads script
 * lines against it. parseLine strips the comment and the outer blanks, looks the word up with
 * findWord and checks the count; step is written only when the whole line is good. The lookups
 * return rows of the static table, so callers need not free or copy them.
 */
#include "host_command.h"

#include <cctype>
#include <sstream>

namespace headunit
{

namespace
{

// The order matters twice: row hands the commands out in it, and info falls back on the last row.
// Lookups go by word or id, so it need not match the enum.
const CommandInfo kCommands[] = {
    {CommandId::CursorUp, "up", "Up", "move the cursor up", true},
    {CommandId::CursorDown, "down", "Down", "move the cursor down", true},
    {CommandId::Open, "enter", "Enter", "open the folder or play the file under the cursor", false},
    {CommandId::Parent, "back", "Backspace", "go to the parent folder", false},
    {CommandId::PageUp, "pageup", "PgUp", "previous page", true},
    {CommandId::PageDown, "pagedown", "PgDn", "next page", true},
    {CommandId::Next, "next", "n", "skip to the next track", true},
    {CommandId::Previous, "prev", "p", "skip to the previous track", true},
    {CommandId::PlayPause, "play", "Space", "play or pause", false},
    {CommandId::ShowPlaying, "goto", "g", "show the playing item", false},
    {CommandId::Quit, "quit", "q", "deactivate, disconnect and quit", false},
    {CommandId::Show, "show", "", "print the screen as it is", false},
};

// With two digits at most the value cannot pass 99: "07" gives 7, "0" and "100" fail. count may be
// overwritten even when the result is false.
bool toCount(const std::string& text, int& count)
{
    if (text.empty() || text.size() > 2)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    count = std::stoi(text);
    return count >= 1 && count <= HostCommand::kMaxCount;
}

std::string trimmed(const std::string& text)
{
    // The set includes the carriage return, so a script with Windows line ends reads the same.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

const CommandInfo* HostCommand::findWord(const std::string& word)
{
    for (const CommandInfo& row : kCommands)
        if (word == row.word)
            return &row;
    return nullptr;
}

const CommandInfo& HostCommand::info(CommandId id)
{
    for (const CommandInfo& row : kCommands)
        if (row.id == id)
            return row;
    return kCommands[size() - 1];
}

HostCommand::LineKind HostCommand::parseLine(const std::string& line, ScriptStep& step,
                                             std::string& error)
{
    // Without a '#', find gives npos and substr keeps the whole line.
    const std::string text = trimmed(line.substr(0, line.find('#')));
    if (text.empty())
        return LineKind::Blank;

    std::istringstream words(text);
    std::string word;
    std::string countText;
    std::string extra;
    // Missing words stay empty, which is how the checks below tell "next" from "next 3". Words
    // after the third are not read, as the third is already an error.
    words >> word >> countText >> extra;

    const CommandInfo* command = findWord(word);
    if (command == nullptr)
    {
        error = "unknown command \"" + word + "\"";
        return LineKind::Error;
    }
    int count = 1;
    if (!countText.empty())
    {
        if (!command->repeatable)
        {
            error = "\"" + word + "\" takes no count";
            return LineKind::Error;
        }
        if (!toCount(countText, count))
        {
            error = "the count of \"" + word + "\" must be a number from 1 to " +
                    std::to_string(kMaxCount);
            return LineKind::Error;
        }
    }
    if (!extra.empty())
    {
        error = "unexpected \"" + extra + "\" after \"" + word + " " + countText + "\"";
        return LineKind::Error;
    }
    step.id = command->id;
    step.count = count;
    step.text = text;
    return LineKind::Step;
}

std::size_t HostCommand::size()
{
    return sizeof(kCommands) / sizeof(kCommands[0]);
}

const CommandInfo& HostCommand::row(std::size_t index)
{
    return kCommands[index];
}

} // namespace headunit
