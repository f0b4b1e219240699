// The one-value reports of response group 0x82: each passes one value of the
// packet on to the host as a notification.

#include "device/ipod_device.h"
#include "responses/group_82_answers.h"

namespace qvlayer
{

namespace
{

using qvwire::answers::AnswerId;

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
    AnswerId answer;
    SubCommands takes;
    uint8_t subCommand;
    ValueSource source;
    int32_t code;
};

/** The reports (commands 0x29, 0x47 to 0x4D, 0x60 and 0x67), first matching
    row wins: so 0x49 gives its sub-1 code for sub 1 and the other for any
    other sub. */
constexpr OneValueRow oneValueRows[] = {
    {AnswerId::Cmd41Answer, SubCommands::any, 0, ValueSource::subCommand, QV_NOTIFY_REPORT_82_29},
    {AnswerId::Cmd71Answer, SubCommands::only, 1, ValueSource::dataByte, QV_NOTIFY_REPORT_82_47},
    {AnswerId::Cmd72Answer, SubCommands::any, 0, ValueSource::subCommand, QV_NOTIFY_REPORT_82_48},
    {AnswerId::Cmd73Answer, SubCommands::only, 1, ValueSource::dataByte,
     QV_NOTIFY_REPORT_82_49_SUB1},
    {AnswerId::Cmd73Answer, SubCommands::any, 0, ValueSource::dataByte, QV_NOTIFY_REPORT_82_49},
    {AnswerId::Cmd74Answer, SubCommands::only, 1, ValueSource::none, QV_NOTIFY_REPORT_82_4A},
    {AnswerId::Cmd75Answer, SubCommands::only, 1, ValueSource::none, QV_NOTIFY_REPORT_82_4B_SUB1},
    {AnswerId::Cmd75Answer, SubCommands::only, 2, ValueSource::none, QV_NOTIFY_REPORT_82_4B_SUB2},
    {AnswerId::Cmd77Answer, SubCommands::any, 0, ValueSource::subCommand, QV_NOTIFY_REPORT_82_4D},
    {AnswerId::Cmd96Answer, SubCommands::any, 0, ValueSource::dataByte, QV_NOTIFY_REPORT_82_60},
    {AnswerId::Cmd103Answer, SubCommands::any, 0, ValueSource::word, QV_NOTIFY_REPORT_82_67},
};

const OneValueRow* findRow(AnswerId answer, uint8_t subCommand)
{
    for (const OneValueRow& row : oneValueRows)
        if (row.answer == answer && (row.takes == SubCommands::any || row.subCommand == subCommand))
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

void handleOneValueReport(IpodDevice& device, AnswerId answer, uint8_t subCommand)
{
    const OneValueRow* row = findRow(answer, subCommand);
    int32_t value = 0;
    if (row != nullptr && readValue(device.responsePacket, row->source, subCommand, value))
        device.notifyHost(row->code, value);
}

} // namespace qvlayer
