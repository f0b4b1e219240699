// Response group 0x86: one-value reports whose value is the sub-command byte.

#include "device/ipod_device.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

using qvwire::answers::AnswerId;

/** One answer of the group and the notifications it posts, in order (0: none). */
struct SubCommandReportRow
{
    AnswerId answer;
    int32_t codes[2];
};

constexpr SubCommandReportRow subCommandReportRows[] = {
    {AnswerId::Group6Cmd1Answer, {QV_NOTIFY_REPORT_86_01, 0}},
    {AnswerId::Group6Cmd2Answer, {QV_NOTIFY_REPORT_86_02, QV_NOTIFY_REPORT_86_09}},
    {AnswerId::Group6Cmd9Answer, {QV_NOTIFY_REPORT_86_09, 0}},
};

} // namespace

void handleGroup6Answer(IpodDevice& device, AnswerId answer, uint8_t)
{
    for (const SubCommandReportRow& row : subCommandReportRows)
    {
        if (row.answer != answer)
            continue;
        for (int32_t code : row.codes)
        {
            uint8_t value = 0;
            if (code != 0 && device.responsePacket.readSubCommandShort(value) == 0)
                device.notifyHost(code, value);
        }
        return;
    }
}

} // namespace qvlayer
