// Response group 0x8C: a second form of the play time, two word reports, and
// one report that is taken also before the iPod service is active (its row of
// the answer catalogue says so).

#include "device/ipod_device.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

using qvwire::answers::AnswerId;

using Effect = void (*)(IpodDevice&, int32_t code);

/** One answer of the group: what it does and the notification it posts. */
struct Group8CRow
{
    AnswerId answer;
    Effect effect;
    int32_t code;
};

/** Play time from the word at 7-8 and the status value from the word at 9-10. */
void reportPlayTime(IpodDevice& device, int32_t code)
{
    uint32_t seconds = 0, value = 0;
    if (device.responsePacket.readWordPair(seconds, value) != 0)
        return;
    device.playTimeSeconds = static_cast<int32_t>(seconds);
    device.statusValueA = static_cast<int32_t>(value);
    device.notifyHost(code, 0);
    device.sendPlayTimeToInfoBar(device.playTimeSeconds);
}

/** Notifies the word at bytes 7-8 of a packet that holds both words. */
void notifyFirstWord(IpodDevice& device, int32_t code)
{
    uint32_t value = 0;
    if (device.responsePacket.readFirstWord(value) == 0)
        device.notifyHost(code, static_cast<intptr_t>(value));
}

void notifyZero(IpodDevice& device, int32_t code)
{
    device.notifyHost(code, 0);
}

constexpr Group8CRow group8CRows[] = {
    {AnswerId::Group8CPlayTimeAnswer, reportPlayTime, QV_NOTIFY_PLAY_TIME},
    {AnswerId::Group8CCmd2Answer, notifyFirstWord, QV_NOTIFY_REPORT_8C_02},
    {AnswerId::Group8CCmd3Answer, notifyFirstWord, QV_NOTIFY_REPORT_8C_03},
    {AnswerId::Group8CCmd81Answer, notifyZero, QV_NOTIFY_REPORT_8C_51},
};

} // namespace

void handleGroup8CAnswer(IpodDevice& device, AnswerId answer, uint8_t)
{
    for (const Group8CRow& row : group8CRows)
    {
        if (row.answer != answer)
            continue;
        row.effect(device, row.code);
        return;
    }
}

} // namespace qvlayer
