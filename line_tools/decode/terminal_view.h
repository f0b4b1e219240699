#pragma once

// Trace lines as a terminal shows them: control characters that came from
// the line or a host's text made visible instead of obeyed, and, on a
// terminal that wants it, colour by kind and direction (off when the output
// is not a terminal, and off wherever NO_COLOR is set).

#include "qv_trace.h"

#include <string>
#include <string_view>

namespace linetools
{

/** When to colour. */
enum class ColourChoice
{
    automatic, ///< on a terminal, unless NO_COLOR is set (to anything but "") or TERM is dumb
    always,
    never,
};

/** Reads "auto", "always" or "never"; false for anything else. */
bool parseColourChoice(const std::string& text, ColourChoice& out);

/** Whether lines written to the descriptor fd are coloured. */
bool useColour(ColourChoice choice, int fd);

/** The text with every control character (C0 but the tab, DEL, and C1 in UTF-8) written as
    \xNN, so that a terminal shows it instead of obeying it. */
std::string terminalSafe(std::string_view text);

/** The written line (formatLine's text, made terminal-safe) in the colours of its kind: the
    host's frames in one, the board's in another, damage in red, problems of a frame in bold
    red. */
std::string colourLine(const qvtrace::TraceLine& line, const std::string& text);

} // namespace linetools
