#pragma once

// The board's stored state that is not content: its 24 device settings and the answers to the
// group-5 queries.

#include <array>
#include <cstdint>
#include <string>

namespace boardsim
{

/** What a group-5 query answers with. */
enum class Group5Kind : uint8_t
{
    word,    ///< a 16-bit value behind the sub-command byte
    empty,   ///< nothing but the header
    subByte, ///< a value in the sub-command byte
    text,    ///< a narrow text whose length is the sub-command byte
    name,    ///< the iPod's name, as text; the board's configuration holds it
};

/** The answer to one group-5 query. */
struct Group5Entry
{
    uint8_t command;  ///< query number
    Group5Kind kind;  ///< answer layout
    uint16_t value;   ///< for Word and SubByte
    const char* text; ///< for Text: windows-1252 bytes
};

/** The board's stored state that is not content: the 24 one-byte device settings and the
    answers to the group-5 queries (the iPod's name, its software version and model, and the
    values the head unit keeps in its own settings). */
class DeviceSettings
{
public:
    /** Number of device settings; they are numbered 1 to count. */
    static constexpr int count = 24;

    /** Settings with their power-on values. */
    DeviceSettings();

    /** True when number names a stored setting (1 to 24). */
    static bool exists(uint32_t number) { return number >= 1 && number <= count; }
    /** The value of setting number (1 to 24); 0 for any other number. */
    uint8_t get(uint32_t number) const;
    /** Stores a value; false (and nothing stored) when the setting does not exist. */
    bool set(uint32_t number, uint8_t value);
    /** All settings, setting 1 first. */
    const std::array<uint8_t, count>& all() const { return values; }

    /** The answer to group-5 query command, or nullptr when the board does not know it. */
    static const Group5Entry* group5(uint8_t command);

private:
    std::array<uint8_t, count> values;
};

} // namespace boardsim
