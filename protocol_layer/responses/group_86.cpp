// Response group 0x86: one-value reports whose value is the sub-command byte.

#include "device/ipod_device.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

/** One command of the group and the notifications it posts, in order (0: none). */
struct SubCommandReportRow
{
    uint8_t command;
    int32_t codes[2];
};

constexpr SubCommandReportRow subCommandReportRows[] = {
    {1, {QV_NOTIFY_REPORT_86_01, 0}},
    {2, {QV_NOTIFY_REPORT_86_02, QV_NOTIFY_REPORT_86_09}},
    {9, {QV_NOTIFY_REPORT_86_09, 0}},
};

} // namespace

void handleGroup86(IpodDevice& device, uint8_t command, uint8_t)
{
    for (const SubCommandReportRow& row : subCommandReportRows)
    {
        if (row.command != command)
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
