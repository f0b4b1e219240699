#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvfuzz
{

/** Reads a fuzz input from the front, one field at a time. Past the end every
    read gives zeros, so that any input, however short, is a complete script;
    atEnd() tells the script to stop. Fields are read in the order a script
    writer (ScriptWriter) wrote them, so seed inputs can be made by hand. */
class ByteReader
{
public:
    /** A reader over size bytes at data, which must outlive the reader. */
    ByteReader(const uint8_t* data, size_t size) : input(data), inputSize(size) {}

    /** True once every byte has been read. */
    bool atEnd() const { return position >= inputSize; }
    /** Number of bytes not yet read. */
    size_t remaining() const { return atEnd() ? 0 : inputSize - position; }

    /** The next byte, 0 past the end. */
    uint8_t byte();
    /** The next two bytes, low byte first. */
    uint16_t word();
    /** The next four bytes, low byte first. */
    uint32_t dword();
    /** The next count bytes (fewer when the input ends first). */
    std::vector<uint8_t> bytes(size_t count);
    /** A count from one byte, then that many bytes. */
    std::vector<uint8_t> block();

private:
    const uint8_t* input;
    size_t inputSize;
    size_t position = 0;
};

/** Writes a fuzz input field by field in the layout ByteReader reads. */
class ScriptWriter
{
public:
    /** Appends one byte. */
    ScriptWriter& byte(uint8_t value);
    /** Appends a 16-bit value, low byte first. */
    ScriptWriter& word(uint16_t value);
    /** Appends a 32-bit value, low byte first. */
    ScriptWriter& dword(uint32_t value);
    /** Appends the bytes as they are. */
    ScriptWriter& bytes(const std::vector<uint8_t>& data);
    /** Appends a count byte and at most 255 of the bytes. */
    ScriptWriter& block(const std::vector<uint8_t>& data);

    /** The input written so far. */
    const std::vector<uint8_t>& data() const { return input; }

private:
    std::vector<uint8_t> input;
};

} // namespace qvfuzz
