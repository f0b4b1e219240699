#include "boardsim/device_settings.h"

namespace boardsim
{
namespace
{

/** Power-on values of settings 1 to 24. */
constexpr std::array<uint8_t, DeviceSettings::count> defaults = {
    1, 0, 2, 1, 0, 3, 0, 1, 0, 0, 5, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0,
};

// What the simulated iPod reports: a revision number, two bare acknowledgements, its name (from
// the board's configuration), a presence flag, its software version and its model. The texts use
// windows-1252 letters.
const Group5Entry group5Table[] = {
    {1, Group5Kind::word, 0x0102, nullptr},
    {2, Group5Kind::empty, 0, nullptr},
    {3, Group5Kind::empty, 0, nullptr},
    {4, Group5Kind::name, 0, nullptr},
    {5, Group5Kind::subByte, 1, nullptr},
    {6, Group5Kind::text, 0, "1.3.1 (B\xEAta)"},
    {7, Group5Kind::text, 0, "iPod classic 160 Go"},
};

} // namespace

DeviceSettings::DeviceSettings() : values(defaults) {}

uint8_t DeviceSettings::get(uint32_t number) const
{
    return exists(number) ? values[number - 1] : 0;
}

bool DeviceSettings::set(uint32_t number, uint8_t value)
{
    if (!exists(number))
        return false;
    values[number - 1] = value;
    return true;
}

const Group5Entry* DeviceSettings::group5(uint8_t command)
{
    for (const Group5Entry& entry : group5Table)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

} // namespace boardsim
