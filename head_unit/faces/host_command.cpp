/*
 * Answers every question about the user's commands from one constant table: which script word
 * names a command, whether it takes a count, and how the help shows its key. parseScript splits a
 * text into lines and hands each to parseLine, which trims it, looks the word up with findWord and
 * checks the count with toCount. The help builders walk the same table, so a new command needs one
 * row here. Nothing is kept between calls.
 */
#include "host_command.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace headunit
{

namespace
{

// The order of the rows is the order of the help, of scriptWords and of row(index). An empty word
// keeps a command out of scripts, an empty key keeps it out of the key help. Each CommandId needs
// a row, since info() searches by id.
const CommandInfo commands[] = {
    {CommandId::cursorUp, "up", "Up, k", "move the cursor up (across the page's top edge)", "up",
     true},
    {CommandId::cursorDown, "down", "Down, j",
     "move the cursor down (across the page's bottom edge)", "down", true},
    {CommandId::open, "enter", "Enter, Right", "open the folder or play the file under the cursor",
     "open/play", false},
    {CommandId::parent, "back", "Backspace, Left, Esc", "go to the parent folder", "back", false},
    {CommandId::pageUp, "pageup", "PgUp", "previous page (the last from the first)", "page up",
     true},
    {CommandId::pageDown, "pagedown", "PgDn", "next page (the first from the last)", "page down",
     true},
    {CommandId::lastPage, "end", "End", "the last page", "last page", false},
    {CommandId::next, "next", "n", "skip to the next track", "next", true},
    {CommandId::previous, "prev", "p", "skip to the previous track", "previous", true},
    {CommandId::playPause, "play", "Space", "play or pause", "play/pause", false},
    {CommandId::showPlaying, "goto", "g", "show the playing item", "playing", false},
    {CommandId::home, "home", "Home, h", "go to the top of the library", "top", false},
    {CommandId::help, "", "?", "show the keys (any key goes back)", "help", false},
    {CommandId::log, "", "l", "show the log (q goes back; arrows and pages scroll)", "log", false},
    {CommandId::quit, "quit", "q, Ctrl-C", "leave the source, deactivate, disconnect and quit",
     "quit", false},
    {CommandId::show, "show", "", "print the screen as it is", "", false},
    {CommandId::wait, "wait", "", "let N seconds pass, then print the screen", "", true},
};

/** A count from 1 to maxCount. */
bool toCount(const std::string& text, int& count)
{
    // Two characters at most, so std::stoi below can neither throw nor overflow. "05" passes as 5,
    // while "005" is refused for its length.
    if (text.empty() || text.size() > 2)
        return false;
    // The cast matters where char is signed: std::isdigit is undefined for negative values other
    // than EOF.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    count = std::stoi(text);
    // After the checks above the value is between 0 and 99, so with maxCount at 99 only "0" and
    // "00" fail here.
    return count >= 1 && count <= HostCommand::maxCount;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Without this return a text of blanks only would call substr with npos, which throws.
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

const CommandInfo* HostCommand::findWord(const std::string& word)
{
    // An empty word would otherwise match the first terminal-only row, whose word is empty too.
    if (word.empty())
        return nullptr;
    for (const CommandInfo& row : commands)
        if (word == row.word)
            return &row;
    return nullptr;
}

const CommandInfo& HostCommand::info(CommandId id)
{
    for (const CommandInfo& row : commands)
        if (row.id == id)
            return row;
    // Reached only for a value without a row; the last row stands in so that the reference is
    // valid.
    return commands[size() - 1];
}

HostCommand::LineKind HostCommand::parseLine(const std::string& line, ScriptStep& step,
                                             std::string& error)
{
    // The comment is cut before trimming, so "next 3  # skip" becomes "next 3". Without a '#',
    // find gives npos and substr keeps the whole line.
    const std::string text = trimmed(line.substr(0, line.find('#')));
    if (text.empty())
        return LineKind::blank;

    std::istringstream words(text);
    std::string word;
    std::string countText;
    std::string extra;
    // A word that is not there leaves its string empty, which is how the checks below tell "next"
    // from "next 3".
    words >> word >> countText >> extra;

    const CommandInfo* command = findWord(word);
    if (command == nullptr)
    {
        error = "unknown command \"" + word + "\"";
        return LineKind::error;
    }
    int count = 1;
    if (!countText.empty())
    {
        // Checked before the number itself, so "enter x" is told that "enter" takes no count, not
        // that x is a bad one.
        if (!command->takesCount)
        {
            error = "\"" + word + "\" takes no count";
            return LineKind::error;
        }
        if (!toCount(countText, count))
        {
            error = "the count of \"" + word + "\" must be a number from 1 to " +
                    std::to_string(maxCount);
            return LineKind::error;
        }
    }
    if (!extra.empty())
    {
        error = "unexpected \"" + extra + "\" after \"" + word + " " + countText + "\"";
        return LineKind::error;
    }
    // The step is written only once the whole line has passed; for a blank or bad line it stays as
    // the caller gave it.
    step.id = command->id;
    step.count = count;
    step.text = text;
    return LineKind::step;
}

bool HostCommand::parseScript(const std::string& text, std::vector<ScriptStep>& steps,
                              std::string& error)
{
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the text. After an error, steps still holds the steps before the bad line.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        ScriptStep step;
        std::string lineError;
        switch (parseLine(line, step, lineError))
        {
        case LineKind::blank:
            break;
        case LineKind::step:
            steps.push_back(step);
            break;
        case LineKind::error:
            error = "line " + std::to_string(number) + ": " + lineError;
            return false;
        }
    }
    return true;
}

std::vector<std::string> HostCommand::keyHelp()
{
    std::size_t width = 0;
    for (const CommandInfo& row : commands)
        width = std::max(width, std::string(row.key).size());
    std::vector<std::string> lines;
    for (const CommandInfo& row : commands)
    {
        const std::string key = row.key;
        // Pads every key to the longest one plus two blanks: with "Backspace, Left, Esc" (20
        // characters) the help starts at column 22, and "n" gets 21 blanks. As width is the
        // maximum, the subtraction cannot wrap.
        if (!key.empty())
            lines.push_back(key + std::string(width + 2 - key.size(), ' ') + row.help);
    }
    return lines;
}

std::vector<std::string> HostCommand::briefKeyHelp()
{
    std::vector<std::string> pairs;
    for (const CommandInfo& row : commands)
        if (*row.key != '\0')
            pairs.push_back(std::string(row.key) + " " + row.brief);
    return pairs;
}

std::string HostCommand::scriptWords()
{
    std::string words;
    for (const CommandInfo& row : commands)
    {
        if (*row.word == '\0')
            continue;
        words += (words.empty() ? "" : ", ") + std::string(row.word) + (row.takesCount ? " N" : "");
    }
    return words;
}

std::size_t HostCommand::size()
{
    return sizeof(commands) / sizeof(commands[0]);
}

const CommandInfo& HostCommand::row(std::size_t index)
{
    // The index is not checked; it must be below size().
    return commands[index];
}

} // namespace headunit
