#pragma once

// The texts of the line and their conversions: the UTF-16LE of the board's records and track
// texts, the windows-1252 of its narrow texts, and the UTF-8 of the world outside (files,
// terminals, traces).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvwire
{

/** Conversions between the texts of the content (UTF-16) and the outside world (UTF-8). */
class TextCodec
{
public:
    /** UTF-16 of a UTF-8 text; malformed sequences become U+FFFD. */
    static std::u16string fromUtf8(std::string_view text);

    /** UTF-8 of a UTF-16 text; unpaired surrogates become U+FFFD. */
    static std::string toUtf8(std::u16string_view text);

    /** The text cut to at most maxUnits code units, never between the two halves of a
        surrogate pair. */
    static std::u16string cutToUnits(const std::u16string& text, std::size_t maxUnits);

    /** The text in windows-1252, the narrow code page of the board's setting texts; a
        character the code page lacks becomes '?'. */
    static std::string toWindows1252(std::u16string_view text);

    /** The text of windows-1252 bytes; the five bytes the code page leaves unassigned become
        the C1 controls of the same number, as Windows converts them. */
    static std::u16string fromWindows1252(std::string_view bytes);

    /** Appends the text as UTF-16LE bytes, without terminator. */
    static void appendUtf16Le(std::vector<uint8_t>& out, const std::u16string& text);
};

} // namespace qvwire
