// Response group 0x85: the board's answers to the group-5 queries. Some pass
// a value on to the host as a notification; the others write host settings
// on the board's behalf.

#include "device/ipod_device.h"
#include "links/host_services_link.h"
#include "responses/group_82_answers.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

using Effect = void (*)(IpodDevice&, int32_t target);

/** One command of the group: what it does, with the notification code or the
    host setting id it works on. */
struct QueryAnswerRow
{
    uint8_t command;
    Effect effect;
    int32_t target;
};

/** Notifies the word at bytes 7-8. */
void notifyWord(IpodDevice& device, int32_t code)
{
    uint32_t value = 0;
    if (device.responsePacket.readWord(value) == 0)
        device.notifyHost(code, static_cast<intptr_t>(value));
}

/** Notifies 0. */
void notifyZero(IpodDevice& device, int32_t code)
{
    device.notifyHost(code, 0);
}

/** Writes the narrow text of byte-6 bytes from byte 7 as a text setting. */
void writeTextSetting(IpodDevice& device, int32_t settingId)
{
    std::u16string text;
    if (device.responsePacket.readSettingText(text) == 0)
        hostServices().setSettingString(settingId, toHostString(text));
}

/** Writes the sub-command byte as an integer setting. */
void writeSubCommandSetting(IpodDevice& device, int32_t settingId)
{
    uint8_t value = 0;
    if (device.responsePacket.readSubCommandShort(value) == 0)
        hostServices().setSettingInt(settingId, value);
}

constexpr QueryAnswerRow queryAnswerRows[] = {
    {1, notifyWord, QV_NOTIFY_REPORT_85_01},
    {2, notifyZero, QV_NOTIFY_REPORT_85_02},
    {3, notifyZero, QV_NOTIFY_REPORT_85_03},
    {4, writeTextSetting, QV_SETTING_REPORT_85_04},
    {5, writeSubCommandSetting, QV_SETTING_REPORT_85_05},
    {6, writeTextSetting, QV_SETTING_REPORT_85_06},
    {7, writeTextSetting, QV_SETTING_REPORT_85_07},
};

} // namespace

void handleGroup85(IpodDevice& device, uint8_t command, uint8_t)
{
    for (const QueryAnswerRow& row : queryAnswerRows)
    {
        if (row.command == command)
        {
            row.effect(device, row.target);
            return;
        }
    }
}

} // namespace qvlayer
