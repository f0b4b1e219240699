// The one-value reports of response group 0x82: each passes one value of the
// packet on to the host as a notification.

#include "device/ipod_device.h"
#include "responses/group_82_answers.h"

namespace qvlayer
{

namespace
{

/** Which sub-commands a row takes. */
enum class SubCommands
{
    any,  ///< every sub-command
    only, ///< only the row's sub-command
};

/** Where the notified value comes from. */
enum class ValueSource
{
    subCommand, ///< the sub-command byte itself
    dataByte,   ///< byte 7 (readByte)
    word,       ///< the word at bytes 7-8, with noNumber reported as 0 (readWord)
    none,       ///< no value: 0
};

struct OneValueRow
{
    uint8_t command;
    SubCommands takes;
    uint8_t subCommand;
    ValueSource source;
    int32_t code;
};

/** The reports, first matching row wins: so 0x49 gives its sub-1 code for
    sub 1 and the other for any other sub. */
constexpr OneValueRow oneValueRows[] = {
    {0x29, SubCommands::any, 0, ValueSource::subCommand, QV_NOTIFY_REPORT_82_29},
    {0x47, SubCommands::only, 1, ValueSource::dataByte, QV_NOTIFY_REPORT_82_47},
    {0x48, SubCommands::any, 0, ValueSource::subCommand, QV_NOTIFY_REPORT_82_48},
    {0x49, SubCommands::only, 1, ValueSource::dataByte, QV_NOTIFY_REPORT_82_49_SUB1},
    {0x49, SubCommands::any, 0, ValueSource::dataByte, QV_NOTIFY_REPORT_82_49},
    {0x4A, SubCommands::only, 1, ValueSource::none, QV_NOTIFY_REPORT_82_4A},
    {0x4B, SubCommands::only, 1, ValueSource::none, QV_NOTIFY_REPORT_82_4B_SUB1},
    {0x4B, SubCommands::only, 2, ValueSource::none, QV_NOTIFY_REPORT_82_4B_SUB2},
    {0x4D, SubCommands::any, 0, ValueSource::subCommand, QV_NOTIFY_REPORT_82_4D},
    {0x60, SubCommands::any, 0, ValueSource::dataByte, QV_NOTIFY_REPORT_82_60},
    {0x67, SubCommands::any, 0, ValueSource::word, QV_NOTIFY_REPORT_82_67},
};

const OneValueRow* findRow(uint8_t command, uint8_t subCommand)
{
    for (const OneValueRow& row : oneValueRows)
        if (row.command == command &&
            (row.takes == SubCommands::any || row.subCommand == subCommand))
            return &row;
    return nullptr;
}

/** Reads the row's value; false when its reader fails. */
bool readValue(const ResponsePacket& packet, ValueSource source, uint8_t subCommand, int32_t& value)
{
    switch (source)
    {
    case ValueSource::subCommand:
        value = subCommand;
        return true;
    case ValueSource::dataByte:
    {
        uint8_t b = 0;
        if (packet.readByte(b) != 0)
            return false;
        value = b;
        return true;
    }
    case ValueSource::word:
    {
        uint32_t w = 0;
        if (packet.readWord(w) != 0)
            return false;
        value = w == browse::noNumber ? 0 : static_cast<int32_t>(w);
        return true;
    }
    case ValueSource::none:
        value = 0;
        return true;
    }
    return false;
}

} // namespace

void handleOneValueReport(IpodDevice& device, uint8_t command, uint8_t subCommand)
{
    const OneValueRow* row = findRow(command, subCommand);
    int32_t value = 0;
    if (row != nullptr && readValue(device.responsePacket, row->source, subCommand, value))
        device.notifyHost(row->code, value);
}

} // namespace qvlayer
