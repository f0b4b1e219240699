// Response group 0x83: the board's answers to the device-setting requests.
// Settings 3 to 8 pass their value on to the host; 0x19 hands over a pair by
// address and 0x20 fills the settings cache with all 24 settings.

#include "device/ipod_device.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

using Effect = void (*)(IpodDevice&, int32_t code);

/** One setting whose value reaches the host: its number, how it is read, and the
    notification it posts. */
struct SettingReportRow
{
    uint8_t setting;
    Effect effect;
    int32_t code;
};

/** Notifies byte 7 (readByte). */
void notifyByte(IpodDevice& device, int32_t code)
{
    uint8_t value = 0;
    if (device.responsePacket.readByte(value) == 0)
        device.notifyHost(code, value);
}

/** Notifies byte 7 of a packet that holds at least one data byte (readDataByteWide). */
void notifyDataByte(IpodDevice& device, int32_t code)
{
    uint32_t value = 0;
    if (device.responsePacket.readDataByteWide(value) == 0)
        device.notifyHost(code, static_cast<intptr_t>(value));
}

constexpr SettingReportRow settingReportRows[] = {
    {3, notifyByte, QV_NOTIFY_SETTING_3}, {4, notifyDataByte, QV_NOTIFY_SETTING_4},
    {5, notifyByte, QV_NOTIFY_SETTING_5}, {6, notifyByte, QV_NOTIFY_SETTING_6},
    {7, notifyByte, QV_NOTIFY_SETTING_7}, {8, notifyByte, QV_NOTIFY_SETTING_8},
};

} // namespace

void handleSettingPairAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t first = 0, second = 0;
    if (device.responsePacket.readBytePair(first, second) != 0)
        return;
    device.dataPair57 = {{static_cast<int32_t>(first), static_cast<int32_t>(second)}};
    device.notifyHost(QV_NOTIFY_PAIR_83_19, reinterpret_cast<intptr_t>(device.dataPair57.data()));
}

void handleAllSettingsAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    if (device.responsePacket.readSettingsBlock(device.deviceSettings) == 0)
        device.notifyHost(QV_NOTIFY_SETTINGS_RECEIVED, 0);
}

void handleSettingAnswer(IpodDevice& device, uint8_t setting, uint8_t)
{
    for (const SettingReportRow& row : settingReportRows)
    {
        if (row.setting == setting)
        {
            row.effect(device, row.code);
            return;
        }
    }
}

} // namespace qvlayer
