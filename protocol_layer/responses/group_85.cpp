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

using qvwire::answers::AnswerId;

using Effect = void (*)(IpodDevice&, int32_t target);

/** One answer of the group: what it does, with the notification code or the
    host setting id it works on. */
struct QueryAnswerRow
{
    AnswerId answer;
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
    {AnswerId::Group5Query1Answer, notifyWord, QV_NOTIFY_REPORT_85_01},
    {AnswerId::Group5Query2Answer, notifyZero, QV_NOTIFY_REPORT_85_02},
    {AnswerId::Group5Query3Answer, notifyZero, QV_NOTIFY_REPORT_85_03},
    {AnswerId::Group5Query4Answer, writeTextSetting, QV_SETTING_REPORT_85_04},
    {AnswerId::Group5Query5Answer, writeSubCommandSetting, QV_SETTING_REPORT_85_05},
    {AnswerId::Group5Query6Answer, writeTextSetting, QV_SETTING_REPORT_85_06},
    {AnswerId::Group5Query7Answer, writeTextSetting, QV_SETTING_REPORT_85_07},
};

} // namespace

void handleGroup5QueryAnswer(IpodDevice& device, AnswerId answer, uint8_t)
{
    for (const QueryAnswerRow& row : queryAnswerRows)
    {
        if (row.answer == answer)
        {
            row.effect(device, row.target);
            return;
        }
    }
}

} // namespace qvlayer
