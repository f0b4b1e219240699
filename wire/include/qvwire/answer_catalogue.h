#pragma once

// The packets that the decoder board sends and the layer knows, one row per
// answer in answer_catalogue.inc: its name, its group, command and
// sub-command bytes, whether the layer takes it before the iPod service is
// active, and the fields of its data. The layer routes every received packet
// by these rows, the board simulator builds its answers from them, and a
// line tool names every answer and its fields by them. Plain data: no
// threads, no I/O, nothing of the device.

#include "qvwire/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvwire
{

namespace answers
{

/** When the layer takes an answer. */
enum class Taken : uint8_t
{
    whileActive, ///< only while the iPod service is active
    always,      ///< also before the service is active
};

/** What one field of an answer holds. The command (byte 5) and sub-command
    (byte 6) are fixed, any or value fields; the data from byte 7 on is made
    of the others, in order. */
enum class FieldKind : uint8_t
{
    none,   ///< no field here
    fixed,  ///< a header byte with a constant value
    any,    ///< a header byte of any value that means nothing here
    value,  ///< a header byte of any value that carries a value
    byte,   ///< one byte
    word,   ///< two bytes, low byte first
    dword,  ///< four bytes, low byte first
    text,   ///< a count byte, then that many UTF-16LE units (up to the end of the data)
    narrow, ///< code-page bytes up to the end of the data or a zero byte
    words,  ///< 16-bit words up to the end of the data
    bytes,  ///< bytes up to the end of the data
    skip,   ///< one byte that nothing reads
};

/** One field: its kind, the constant of a fixed field, and its name. */
struct Field
{
    FieldKind kind = FieldKind::none;
    uint8_t value = 0;
    const char* name = "";
};

/** The most data fields of an answer. */
constexpr size_t maxDataFields = 8;

/** The data fields of an answer, from byte 7 on; unused ones are of kind none. */
using DataFields = std::array<Field, maxDataFields>;

/** One answer: its name, its group byte, its command and sub-command fields,
    when the layer takes it, and its data fields. */
struct AnswerDefinition
{
    const char* name;
    uint8_t group;
    Field command;
    Field subCommand;
    Taken taken;
    DataFields data;
};

// Row helpers: the words of answer_catalogue.inc.
namespace row
{
constexpr Field fixed(uint8_t value)
{
    return {FieldKind::fixed, value, ""};
}
constexpr Field any()
{
    return {FieldKind::any, 0, ""};
}
constexpr Field value(const char* name)
{
    return {FieldKind::value, 0, name};
}
constexpr Field byte(const char* name)
{
    return {FieldKind::byte, 0, name};
}
constexpr Field word(const char* name)
{
    return {FieldKind::word, 0, name};
}
constexpr Field dword(const char* name)
{
    return {FieldKind::dword, 0, name};
}
constexpr Field text(const char* name)
{
    return {FieldKind::text, 0, name};
}
constexpr Field narrow(const char* name)
{
    return {FieldKind::narrow, 0, name};
}
constexpr Field words(const char* name)
{
    return {FieldKind::words, 0, name};
}
constexpr Field bytes(const char* name)
{
    return {FieldKind::bytes, 0, name};
}
constexpr Field skip()
{
    return {FieldKind::skip, 0, ""};
}
constexpr DataFields none()
{
    return {};
}
template <typename... Fields> constexpr DataFields fields(Fields... list)
{
    static_assert(sizeof...(list) <= maxDataFields, "too many data fields");
    return {list...};
}
constexpr Taken whileActive = Taken::whileActive;
constexpr Taken always = Taken::always;

/** The answer table, in the order of AnswerId. */
inline constexpr AnswerDefinition catalogue[] = {
#define QV_ANSWER(name, group, command, subCommand, taken, data)                                   \
    {#name, group, command, subCommand, taken, data},
#include "qvwire/answer_catalogue.inc"
#undef QV_ANSWER
};
} // namespace row

using row::catalogue;

/** Every answer, by its name. */
enum class AnswerId : uint8_t
{
#define QV_ANSWER(name, group, command, subCommand, taken, data) name,
#include "qvwire/answer_catalogue.inc"
#undef QV_ANSWER
};

/** The number of answers. */
inline constexpr size_t answerCount = sizeof(catalogue) / sizeof(catalogue[0]);

/** The row of an answer. */
constexpr const AnswerDefinition& definitionOf(AnswerId id)
{
    return catalogue[static_cast<size_t>(id)];
}

/** The identity of a row of the catalogue. */
AnswerId idOf(const AnswerDefinition& definition);

/** Bytes a data field takes when the row fixes its width (byte, skip: 1; word: 2; dword: 4);
    0 for a field whose width the packet decides (text, narrow, words, bytes) or none. */
constexpr size_t widthOf(FieldKind kind)
{
    switch (kind)
    {
    case FieldKind::byte:
    case FieldKind::skip:
        return 1;
    case FieldKind::word:
        return 2;
    case FieldKind::dword:
        return 4;
    default:
        return 0;
    }
}

/** Where data field index (of the row's data fields, in order) of an answer begins in the
    packet: byte 7 and the widths of the fields before it. Used where a constant is needed, a
    field that does not exist or that lies behind a field of open width fails the build. */
constexpr size_t dataPositionOf(AnswerId id, size_t index)
{
    const DataFields& data = definitionOf(id).data;
    size_t position = dataIndex;
    for (size_t i = 0; i < index; ++i)
    {
        const size_t width = widthOf(data[i].kind);
        if (width == 0)
            throw "the field lies behind one of open width, or the row has no such field";
        position += width;
    }
    if (index >= data.size() || data[index].kind == FieldKind::none)
        throw "the row has no such field";
    return position;
}

/** The kind of data field index of an answer. */
constexpr FieldKind dataKindOf(AnswerId id, size_t index)
{
    return index < maxDataFields ? definitionOf(id).data[index].kind : FieldKind::none;
}

/** Whether the sub-command byte of an answer carries a value (a value field of its row). */
constexpr bool subCommandCarriesValue(AnswerId id)
{
    return definitionOf(id).subCommand.kind == FieldKind::value;
}

/** The first row in the catalogue's order whose group, command and sub-command match, or null.
    Lengths are not looked at: the layer's readers judge them. */
const AnswerDefinition* route(uint8_t group, uint8_t command, uint8_t subCommand);

/** The row that names a packet (from byte 0, the header A0 50 00, with at least its
    sub-command byte), or null. */
const AnswerDefinition* identify(const uint8_t* packet, size_t size);

/** One field of a received answer, as its row reads it. */
struct FieldValue
{
    const char* name = "";
    FieldKind kind = FieldKind::none;
    /** The number of a header value, byte, word or dword field. */
    uint32_t number = 0;
    /** The units of a text field. */
    std::u16string text;
    /** The bytes of a narrow or bytes field. */
    std::vector<uint8_t> bytes;
    /** The values of a words field. */
    std::vector<uint32_t> numbers;
    /** False when the packet ended before the field did (a text cut short, a missing word). */
    bool complete = true;
};

/** The named fields of a packet of that definition: its value fields of the header, then its
    data fields in order; a skip field gives none. size counts the bytes from byte 0 to the
    last data byte (byte 4 plus 3 for a whole packet); a field that begins beyond them is left
    out and makes the result incomplete. */
std::vector<FieldValue> readFields(const AnswerDefinition& definition, const uint8_t* packet,
                                   size_t size, bool& complete);

} // namespace answers

} // namespace qvwire
