/*
 * Builds and prints the byte packets that tests compare or feed in. Hex text becomes bytes and
 * bytes become spaced upper-case hex, so the output of hex can be read back by bytes. The other
 * functions lay out a response packet and little-endian values.
 */
#include "qvtest/bytes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qvtest
{

std::vector<uint8_t> bytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    std::string digits;
    // Anything that is not a hex digit is dropped, so "A0 50" and "A0,50" both give A0 50. The 0
    // of a "0x" prefix still counts as a digit: "0x10" leaves "010" and throws.
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    if (digits.size() % 2 != 0)
        throw std::invalid_argument("odd number of hex digits: " + hex);
    for (size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string hex(const std::vector<uint8_t>& data)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i > 0)
            out += ' ';
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

std::vector<uint8_t> response(uint8_t group, uint8_t command, uint8_t sub,
                              const std::vector<uint8_t>& data)
{
    // Header, data and the two zero check bytes, in one buffer of the final size.
    std::vector<uint8_t> out(7 + data.size() + 2, 0);
    out[0] = 0xA0;
    out[1] = 0x50;
    out[3] = group;
    // Three data bytes give 7 here, in a packet of 12 bytes.
    out[4] = static_cast<uint8_t>(4 + data.size());
    out[5] = command;
    out[6] = sub;
    std::copy(data.begin(), data.end(), out.begin() + 7);
    return out;
}

std::vector<uint8_t> le16(uint32_t value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
}

std::vector<uint8_t> utf16le(const std::u16string& text)
{
    std::vector<uint8_t> out;
    for (char16_t c : text)
    {
        // Low byte first: U+0041 becomes 41 00.
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

} // namespace qvtest
