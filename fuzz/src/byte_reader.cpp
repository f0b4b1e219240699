/*
 * Reads and writes script fields, building the wider ones from byte(): a word is two bytes and a
 * dword two words, low part first on both sides. The input carries no field tags, so reads must
 * follow the order of the writes. The reader's position never passes the end of the input.
 */
#include "byte_reader.h"

#include <algorithm>

namespace qvfuzz
{

uint8_t ByteReader::byte()
{
    if (atEnd())
        return 0;
    return input[position++];
}

uint16_t ByteReader::word()
{
    // Two statements fix the order of the reads; within one expression the high byte could be
    // taken first.
    const uint16_t low = byte();
    const uint16_t high = byte();
    return static_cast<uint16_t>(low | (high << 8));
}

uint32_t ByteReader::dword()
{
    const uint32_t low = word();
    const uint32_t high = word();
    return low | (high << 16);
}

std::vector<uint8_t> ByteReader::bytes(size_t count)
{
    const size_t taken = std::min(count, remaining());
    std::vector<uint8_t> out(input + position, input + position + taken);
    position += taken;
    return out;
}

std::vector<uint8_t> ByteReader::block()
{
    // A count of 200 with 5 bytes left gives those 5.
    return bytes(byte());
}

ScriptWriter& ScriptWriter::byte(uint8_t value)
{
    input.push_back(value);
    return *this;
}

ScriptWriter& ScriptWriter::word(uint16_t value)
{
    byte(static_cast<uint8_t>(value & 0xFF));
    return byte(static_cast<uint8_t>(value >> 8));
}

ScriptWriter& ScriptWriter::dword(uint32_t value)
{
    word(static_cast<uint16_t>(value & 0xFFFF));
    return word(static_cast<uint16_t>(value >> 16));
}

ScriptWriter& ScriptWriter::bytes(const std::vector<uint8_t>& data)
{
    input.insert(input.end(), data.begin(), data.end());
    return *this;
}

ScriptWriter& ScriptWriter::block(const std::vector<uint8_t>& data)
{
    const size_t count = std::min<size_t>(data.size(), 255);
    byte(static_cast<uint8_t>(count));
    input.insert(input.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count));
    return *this;
}

} // namespace qvfuzz
