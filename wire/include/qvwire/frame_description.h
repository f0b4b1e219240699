#pragma once

// What a frame on the serial line is: its packet or answer by name with its
// fields, from the packet catalogue (host to board) and the answer catalogue
// (board to host), and what is wrong with it. The one describer of frames: the
// trace tool, the monitor, the board simulator's trace and the end-to-end
// tests use it.

#include "qvwire/trace.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvwire
{

/** One named field of a frame. */
struct DescribedField
{
    /** How the value is given. */
    enum class Type
    {
        number, ///< a whole number
        text,   ///< a text (UTF-8)
        list,   ///< whole numbers
    };

    std::string name;
    Type type = Type::number;
    uint32_t number = 0;
    std::string text;
    std::vector<uint32_t> list;
};

/** A frame described. */
struct FrameDescription
{
    /** The packet's or answer's name; "UnknownPacket" or "UnknownAnswer" when none has its
        bytes, empty when the frame is too damaged to name. */
    std::string name;
    /** Other packets with the same bytes, which the line cannot tell apart (the quick-send
        twins of two setting packets). */
    std::vector<std::string> alsoNames;
    /** Its fields, in the order of the bytes. */
    std::vector<DescribedField> fields;
    /** What is wrong with the frame, in words ("bad check value: ..."); empty for a good one. */
    std::vector<std::string> problems;

    /** "Name field=value ... (or Other) ! problem; problem": the comment of the frame's trace
        line. */
    std::string comment() const;
};

/** The groups of the host's packets and of the board's answers. */
bool isHostGroup(uint8_t group);
bool isBoardGroup(uint8_t group);

/** Describes the bytes of a frame (sync to check value) that crossed the line in direction:
    it checks the sync, the length byte against the frame's size, the check value and the
    group, then names the packet or answer and reads its fields. Any bytes are safe. */
FrameDescription describeFrame(qvtrace::Direction direction, const uint8_t* frame, size_t size);

/** A text in single quotes for a comment, with quotes, backslashes and control characters
    escaped. */
std::string quoteText(const std::string& utf8);

} // namespace qvwire
