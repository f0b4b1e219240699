#pragma once

// Terminal columns of UTF-8 text, for cutting lines to a width without splitting a character.

#include <string>

namespace headunit
{

/** Terminal columns of UTF-8 text: wide East Asian characters and emoji take two columns,
    combining marks none. Used to cut lines to the width of the terminal without splitting a
    character. */
class DisplayWidth
{
public:
    /** The mark of a cut text. */
    static constexpr const char* ellipsis = "\u2026";

    /** The columns that text takes. */
    static int columns(const std::string& text);

    /** The longest start of text that fits in the given columns, never ending inside a
        character. */
    static std::string fit(const std::string& text, int columns);

    /** The text cut to the given columns, ending in "…" when something was cut. */
    static std::string ellipsize(const std::string& text, int columns);

    /** The text cut to the given columns from its start, beginning with "…" when something
        was cut, so that its end stays. */
    static std::string ellipsizeFront(const std::string& text, int columns);

    /** The text with control characters (C0, DEL, C1) replaced by '?', so that a name cannot
        move the cursor or end a line. */
    static std::string printable(const std::string& text);

    /** The columns of one code point: 0, 1 or 2. */
    static int columnsOf(char32_t codePoint);
};

} // namespace headunit
