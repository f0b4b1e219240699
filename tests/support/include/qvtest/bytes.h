#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest
{

/** Bytes from a hex list such as "A0 50 00 01 06" (spaces optional). */
std::vector<uint8_t> bytes(const std::string& hex);

/** The bytes as an upper-case hex list with single spaces. */
std::string hex(const std::vector<uint8_t>& data);

/** A board answer as the layer receives it: A0 50 00, group, length byte
    (4 + data size), command, sub-command, data, two check bytes (zero). */
std::vector<uint8_t> response(uint8_t group, uint8_t command, uint8_t sub,
                              const std::vector<uint8_t>& data = {});

/** A 16-bit value as two bytes, low byte first. */
std::vector<uint8_t> le16(uint32_t value);

/** UTF-16LE bytes of a text, without a terminator. */
std::vector<uint8_t> utf16le(const std::u16string& text);

} // namespace qvtest
