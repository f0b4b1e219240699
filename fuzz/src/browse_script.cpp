/*
 * Turns script bytes into the numbers and names of browse steps and writes them back in the same
 * encoding. A number is one byte below 0xF0, a word after 0xF0, or one byte from 0xF1 up that
 * picks an edge number by its place in the table. Reordering the table therefore changes what
 * existing scripts mean.
 */
#include "browse_script.h"

#include <array>

namespace qvfuzz
{
namespace
{
/** Script bytes at and above this one stand for a word or an edge number. */
constexpr uint8_t firstSpecial = 0xF0;
/** The edges of the 16-bit numbering, and past it. */
constexpr std::array<uint32_t, 15> edgeNumbers = {0,          0xFFFF, 0xFFFE, 0xFFFD, 0x10000,
                                                  0xFFFFFFFF, 0x7FFF, 0x8000, 0xFFEB, 0xFFEA,
                                                  255,        256,    65534,  21,     22};
} // namespace

uint32_t scriptNumber(ByteReader& in)
{
    const uint8_t b = in.byte();
    if (b < firstSpecial)
        return b;
    if (b == firstSpecial)
        return in.word();
    // 0xF1 gives entry 0 and 0xFF entry 14, so the 15 bytes left cover the table exactly.
    return edgeNumbers[(b - firstSpecial - 1) % edgeNumbers.size()];
}

std::u16string scriptName(ByteReader& in)
{
    const uint8_t repeat = static_cast<uint8_t>(1 + in.byte() % 8);
    const std::vector<uint8_t> units = in.block();
    std::u16string once;
    for (size_t i = 0; i + 1 < units.size(); i += 2)
        once.push_back(static_cast<char16_t>(units[i] | (units[i + 1] << 8)));
    std::u16string name;
    for (uint8_t i = 0; i < repeat; ++i)
        name += once;
    return name;
}

void writeNumber(ScriptWriter& out, uint32_t number)
{
    if (number < firstSpecial)
    {
        out.byte(static_cast<uint8_t>(number));
        return;
    }
    // The table goes first: 0x10000 and 0xFFFFFFFF do not fit the word below, and 255 becomes the
    // single byte 0xFB.
    for (size_t i = 0; i < edgeNumbers.size(); ++i)
    {
        if (edgeNumbers[i] == number)
        {
            out.byte(static_cast<uint8_t>(firstSpecial + 1 + i));
            return;
        }
    }
    out.byte(firstSpecial).word(static_cast<uint16_t>(number));
}

void writeName(ScriptWriter& out, const std::u16string& name)
{
    std::vector<uint8_t> units;
    for (char16_t unit : name)
    {
        units.push_back(static_cast<uint8_t>(unit & 0xFF));
        units.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // Repeat byte 0 reads back as one copy.
    out.byte(0).block(units);
}

} // namespace qvfuzz
