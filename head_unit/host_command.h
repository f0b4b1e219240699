#pragma once

#include <cstddef>
#include <string>

namespace headunit
{

/** The head unit's user commands; the terminal keys and the script words map to these. */
enum class CommandId
{
    CursorUp,
    CursorDown,
    Open,
    Parent,
    PageUp,
    PageDown,
    Next,
    Previous,
    PlayPause,
    ShowPlaying,
    Quit,
    Show,
};

/** One command: its script word, its key in the terminal face and a line of help. */
struct CommandInfo
{
    CommandId id;
    /** The word in a script. */
    const char* word;
    /** The key in the terminal face, as the help shows it (empty: script only). */
    const char* key;
    /** What it does. */
    const char* help;
    /** Whether a script may repeat it with a count ("next 3"). */
    bool repeatable;
};

/** One line of a script: a command and how many times to give it. */
struct ScriptStep
{
    CommandId id = CommandId::Show;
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
        Step,
        Blank,
        Error,
    };

    /** The highest count a script line may give. */
    static constexpr int kMaxCount = 99;

    /** The row of a script word, or null. */
    static const CommandInfo* findWord(const std::string& word);

    /** The row of a command. */
    static const CommandInfo& info(CommandId id);

    /** Reads "word [count]"; text after '#' is a comment. A blank or comment-only line is
        Blank; an unknown word, a bad count or extra words are an Error with a message. */
    static LineKind parseLine(const std::string& line, ScriptStep& step, std::string& error);

    /** The number of commands. */
    static std::size_t size();

    /** Command by index (0 .. size() - 1), in the order the help lists them. */
    static const CommandInfo& row(std::size_t index);
};

} // namespace headunit
