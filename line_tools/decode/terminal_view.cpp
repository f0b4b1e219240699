#include "terminal_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace linetools
{
namespace
{

const char* const reset = "\033[0m";

const char* colourOf(const qvtrace::TraceLine& line)
{
    switch (line.kind)
    {
    case qvtrace::LineKind::frame:
        return line.direction == qvtrace::Direction::hostToBoard ? "\033[36m" : "\033[32m";
    case qvtrace::LineKind::damaged:
        return "\033[31m";
    case qvtrace::LineKind::resync:
        return "\033[33m";
    case qvtrace::LineKind::call:
        return "\033[35m";
    case qvtrace::LineKind::lost:
        return "\033[1;31m";
    case qvtrace::LineKind::start:
        return "\033[1m";
    case qvtrace::LineKind::note:
    case qvtrace::LineKind::ticks:
        return "\033[2m";
    }
    return "";
}

} // namespace

bool parseColourChoice(const std::string& text, ColourChoice& out)
{
    if (text == "auto")
        out = ColourChoice::automatic;
    else if (text == "always")
        out = ColourChoice::always;
    else if (text == "never")
        out = ColourChoice::never;
    else
        return false;
    return true;
}

bool useColour(ColourChoice choice, int fd)
{
    if (choice != ColourChoice::automatic)
        return choice == ColourChoice::always;
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return ::isatty(fd) == 1 && (noColour == nullptr || *noColour == '\0') &&
           !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

std::string terminalSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // C1 controls are U+0080 to U+009F: C2 80 to C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F || c1)
        {
            char escaped[16];
            if (c1)
                std::snprintf(escaped, sizeof escaped, "\\xC2\\x%02X",
                              static_cast<unsigned char>(text[++i]));
            else
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
        else
            out += text[i];
    }
    return out;
}

std::string colourLine(const qvtrace::TraceLine& line, const std::string& text)
{
    // A note's text runs to the end of its line: it has no comment to set apart.
    const size_t comment =
        line.kind == qvtrace::LineKind::note ? std::string::npos : text.find("  # ");
    std::string out = colourOf(line) + text.substr(0, comment) + reset;
    if (comment == std::string::npos)
        return out;
    const std::string rest = text.substr(comment);
    // What is wrong with a frame follows its description after a " ! " (or opens the comment).
    size_t problems = std::string::npos;
    if (line.kind == qvtrace::LineKind::frame)
        problems = rest.rfind("  # ! ", 0) == 0 ? 4 : rest.rfind(" ! ");
    if (problems != std::string::npos && rest[problems] == ' ')
        ++problems;
    if (problems == std::string::npos)
        return out + rest;
    return out + rest.substr(0, problems) + "\033[1;31m" + rest.substr(problems) + reset;
}

} // namespace linetools
