/*
 * Measures and cuts UTF-8 text by terminal columns. Each public function on a string walks it with
 * decode, which yields a code point and its byte length, and columnsOf turns the code point into
 * 0, 1 or 2 columns. Cuts therefore fall only where a decoded character starts or ends.
 */
#include "display_width.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace headunit
{

namespace
{

struct Range
{
    char32_t first;
    char32_t last;
};

/** Characters that take no column of their own (combining marks, joiners, variation
    selectors). */
const Range zeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

/** Characters that take two columns (East Asian wide and full-width forms, emoji). */
const Range doubleWidth[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

template <std::size_t N> bool inRanges(const Range (&ranges)[N], char32_t c)
{
    for (const Range& range : ranges)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

/** Decodes the character at text[i]; sets length to its bytes. A byte that does not begin a
    well-formed sequence counts as one character U+FFFD of one byte. */
char32_t decode(const std::string& text, std::size_t i, std::size_t& length)
{
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would pass the
    // ASCII test.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    if (lead < 0x80)
    {
        length = 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        c = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        c = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        c = lead & 0x07;
    }
    else
    {
        length = 1;
        return 0xFFFD;
    }
    // i + extra is the index of the last byte needed. A three-byte lead at index 0 of a two-byte
    // text gives 2 >= 2, so it counts as cut short.
    if (i + extra >= text.size())
    {
        length = 1;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k <= extra; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
        {
            length = 1;
            return 0xFFFD;
        }
        // Each following byte adds six bits: E2 80 A6 starts as 0x2, becomes 0x80, then 0x2026.
        c = (c << 6) | (next & 0x3F);
    }
    length = extra + 1;
    return c;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

int DisplayWidth::columnsOf(char32_t c)
{
    // Control characters count as 0 here but become a one-column '?' in printable, so text must go
    // through printable before it is measured or cut.
    if (isControl(c) || inRanges(zeroWidth, c))
        return 0;
    return inRanges(doubleWidth, c) ? 2 : 1;
}

int DisplayWidth::columns(const std::string& text)
{
    int total = 0;
    // decode sets length to at least 1, even for a malformed byte, so the walk always moves on.
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        total += columnsOf(decode(text, i, length));
    return total;
}

std::string DisplayWidth::fit(const std::string& text, int columns)
{
    int used = 0;
    std::size_t end = 0;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
    {
        const int width = columnsOf(decode(text, i, length));
        // A character of width 0 still passes when the columns are full, so combining marks stay
        // with the letter they follow.
        if (used + width > columns)
            break;
        used += width;
        end = i + length;
    }
    return text.substr(0, end);
}

std::string DisplayWidth::ellipsize(const std::string& text, int columns)
{
    if (columns <= 0)
        return std::string();
    // The class name is needed because the parameter columns hides the function.
    if (DisplayWidth::columns(text) <= columns)
        return text;
    // One column is kept for the ellipsis. Three wide characters cut to 4 columns leave 3 for
    // text: one character fits, and the result takes 3 columns.
    return fit(text, columns - 1) + ellipsis;
}

std::string DisplayWidth::ellipsizeFront(const std::string& text, int columns)
{
    if (columns <= 0)
        return std::string();
    if (DisplayWidth::columns(text) <= columns)
        return text;
    // The characters' starts and widths, then the longest end that fits beside the ellipsis.
    std::vector<std::pair<std::size_t, int>> characters;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        characters.emplace_back(i, columnsOf(decode(text, i, length)));
    // Walks back from the end with one column kept for the ellipsis. With three wide characters
    // and 4 columns, the last takes 2 of 3 and the one before would make 4, so only the last
    // stays.
    int used = 0;
    std::size_t first = characters.size();
    while (first > 0 && used + characters[first - 1].second <= columns - 1)
        used += characters[--first].second;
    // A combining mark cannot begin the text: it would sit on the ellipsis.
    while (first < characters.size() && characters[first].second == 0)
        ++first;
    // When no character is left to keep, start is the text's size and the result is the ellipsis
    // alone.
    const std::size_t start = first < characters.size() ? characters[first].first : text.size();
    return ellipsis + text.substr(start);
}

std::string DisplayWidth::printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
    {
        const char32_t c = decode(text, i, length);
        // Tested on the decoded character, so a C1 control written as two bytes becomes a single
        // '?'.
        if (isControl(c))
            out += '?';
        else
            out.append(text, i, length);
    }
    return out;
}

} // namespace headunit
