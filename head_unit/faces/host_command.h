#pragma once

// The head unit's user commands: their keys, their script words and their help, and the reading
// of a script.

#include <cstddef>
#include <string>
#include <vector>

namespace headunit
{

/** The head unit's user commands; the terminal keys and the script words map to these. */
enum class CommandId
{
    cursorUp,
    cursorDown,
    open,
    parent,
    pageUp,
    pageDown,
    lastPage,
    next,
    previous,
    playPause,
    showPlaying,
    home,
    help,
    log,
    quit,
    show,
    wait,
};

/** One command: its script word, its key in the terminal face and a line of help. */
struct CommandInfo
{
    CommandId id;
    /** The word in a script (empty: terminal only). */
    const char* word;
    /** The key in the terminal face, as the help shows it (empty: script only). */
    const char* key;
    /** What it does. */
    const char* help;
    /** What it does in a word or two, for a small screen. */
    const char* brief;
    /** Whether a script may give it a count: how many times ("next 3"), or for wait the
        seconds. */
    bool takesCount;
};

/** One line of a script: a command and how many times to give it (for wait: seconds). */
struct ScriptStep
{
    CommandId id = CommandId::show;
    int count = 1;
    /** The line as written, without comment and surrounding blanks. */
    std::string text;
};

/** The table of commands, and the reading of script lines. */
class HostCommand
{
public:
    /** What parseLine found. */
    enum class LineKind
    {
        step,
        blank,
        error,
    };

    /** The highest count a script line may give. */
    static constexpr int maxCount = 99;

    /** The row of a script word, or null. */
    static const CommandInfo* findWord(const std::string& word);

    /** The row of a command. */
    static const CommandInfo& info(CommandId id);

    /** Reads "word [count]"; text after '#' is a comment. A blank or comment-only line is
        Blank; an unknown word, a bad count or extra words are an Error with a message. */
    static LineKind parseLine(const std::string& line, ScriptStep& step, std::string& error);

    /** Reads a whole script: its steps, or false with the first bad line's number and
        message in error ("line 3: unknown command \"jump\""). */
    static bool parseScript(const std::string& text, std::vector<ScriptStep>& steps,
                            std::string& error);

    /** The keys of the terminal face, one "key  what it does" line each. */
    static std::vector<std::string> keyHelp();

    /** The keys of the terminal face as short "key what" pairs, for a small screen. */
    static std::vector<std::string> briefKeyHelp();

    /** The script words, with "N" after those that take a count, separated by ", ". */
    static std::string scriptWords();

    /** The number of commands. */
    static std::size_t size();

    /** Command by index (0 .. size() - 1), in the order the help lists them. */
    static const CommandInfo& row(std::size_t index);
};

} // namespace headunit
