// The host's command codes: one row per code, saying whether the code may run
// while the iPod source is inactive, whether queued skips go to the board
// first, what the code does and whether its result reaches the host.

#include "device/command_dispatcher.h"

#include "device/media_protocol_device.h"
#include "device/timer_ids.h"
#include "links/host_services_link.h"

namespace qvlayer
{

namespace
{

using Device = MediaProtocolDevice;
using Action = int32_t (*)(Device&, int32_t);

/** Whether a code runs while the device is inactive. */
constexpr bool passes = true;
// With deviceActive at 0, operateCommand answers 1 for such a row before anything else happens:
// neither the skip flush nor the action runs.
constexpr bool gated = false;
/** Whether queued skips are sent before the code runs. */
constexpr bool flush = true;
// The two skip codes carry this because their own actions fill the queue; flushing first would
// send each earlier skip by itself instead of letting them gather. The plain queries carry it too,
// so reading a value does not push skips to the board.
constexpr bool noFlush = false;
/** Whether the host gets the action's result (else 0). */
constexpr bool result = true;
// The action still runs in full and only its return value is dropped, so the host cannot tell from
// the 0 whether a send succeeded.
constexpr bool zero = false;

/** Media state of the info record while the iPod source starts. */
constexpr int32_t sourceStartingState = 9;
/** Change mask of the record's media state. */
constexpr int32_t mediaStateChanged = 512;
/** Play retries granted by a play request (code 79). */
constexpr int32_t playRetries = 10;

/** One command code of the table. */
struct CommandRow
{
    // Matched by equality in findRow, so the order of the rows and gaps between codes do not
    // matter. Codes must be unique, since a second row with the same code would never be reached.
    int32_t code;
    // Consulted only while deviceActive is 0; an active device runs the row whatever this says.
    bool whileInactive;
    // Takes effect only once the code has been let through, so a refused code leaves the queued
    // skips where they are.
    bool flushesSkips;
    // A plain function pointer, which is why the lambdas in the table capture nothing: an action
    // gets its state through the Device reference and its input through the one argument.
    Action action;
    // When false, the host gets 0 whatever the action returned.
    bool passesResult;
};

// Turns the host's argument into a flag for actions that take a bool; negative values count as
// true as well, so -1 and 2 both act like 1.
bool nonZero(int32_t arg)
{
    return arg != 0;
}

// Keeps bits 0 to 7, so the result lies in 0..255 for every input: 0x1FF gives 255, 256 gives 0
// and -1 gives 255. The status queries that use it therefore never hand the host a negative
// number.
int32_t lowByte(int32_t arg)
{
    return arg & 0xFF;
}

/** The low 16 bits of an argument: the width of a word field. */
constexpr int32_t wordMask = 0xFFFF;

// Keeps bits 0 to 15, so 0x12345 becomes 0x2345 and -1 becomes 65535; the upper half of the host's
// argument is dropped without an error.
int32_t lowWord(int32_t arg)
{
    return arg & wordMask;
}

// Gives a code a row without an effect. The row matters while the device is inactive: a code with
// this action and passes is answered with 0, whereas a code without a row is answered with 1.
int32_t nothing(Device&, int32_t)
{
    return 0;
}

// Leaves a timer that already runs untouched, so a repeated code 47 neither starts it anew nor
// changes its period.
void startTimerUnlessRunning(Device& d, int timerId, int periodMs)
{
    if (!d.isTimerRunning(timerId))
        d.startTimer(timerId, periodMs);
}

/** Code 47: the host enters the iPod source. The retry and poll timers start,
    the mode-3 request goes out, and the info bar learns of the new source. */
int32_t startSource(Device& d, int32_t arg)
{
    // The row of code 47 is marked passes, so both timers can start while deviceActive is still 0.
    startTimerUnlessRunning(d, timers::playRetry, timers::playRetryPeriodMs);
    startTimerUnlessRunning(d, timers::recordPoll, timers::recordPollPeriodMs);
    d.sendCmd67Sub3WithData(arg);
    hostServices().sendGeneralToInfoBar(QV_INFO_BAR_SOURCE_STARTS, 1);
    // Both fields are filled before sendMediaInfoToInfoBar, which takes no arguments that could
    // carry them. The mask is assigned, not or-ed in, so bits left from an earlier change are
    // replaced and the record holds 512 alone.
    d.infoMedia->mediaState = sourceStartingState;
    d.infoMedia->changeMask = mediaStateChanged;
    d.sendMediaInfoToInfoBar();
    return 0;
}

/** Code 79: asks the board to play, and lets timer 13 repeat the request
    while the iPod does not play. */
int32_t requestPlay(Device& d, int32_t)
{
    // Each code 79 sets the count back to the full 10, whatever was left of an earlier request,
    // and does so before the first request goes out. With 3 retries left, a new code 79 makes it
    // 10 again.
    d.playRetryCountdown = playRetries;
    return d.sendCmd5Sub1();
}

/** Code 75: the host's tick stamp, which the browse answers compare with. */
int32_t storeHostTickStamp(Device& d, int32_t arg)
{
    // The row is gated, so a stamp that arrives while the device is inactive is refused with 1 and
    // the previous one stays in place.
    d.hostTickStamp = arg;
    return 0;
}

/** Code 76: the option byte that the browse answers test. */
int32_t storeOption76(Device& d, int32_t arg)
{
    // Only the low byte survives: an argument of 0x101 is stored as 1, and 256 as 0.
    d.option76 = static_cast<uint8_t>(lowByte(arg));
    return 0;
}

// clang-format off
const CommandRow commandTable[] = {
    {QV_CMD_NOTHING, passes, noFlush, nothing, zero},
    {QV_CMD_PLAY_FILE, gated, flush, [](Device& d, int32_t a) { return d.playListItem(a); }, zero},
    {QV_CMD_PLAY_ROW, gated, flush, [](Device& d, int32_t a) { return d.playListItemInView(a); }, zero},
    {QV_CMD_SEND_CMD2_SUB1, gated, flush, [](Device& d, int32_t) { return d.sendCmd2Sub1(); }, zero},
    {QV_CMD_SEND_CMD2_SUB2, gated, flush, [](Device& d, int32_t) { return d.sendCmd2Sub2(); }, zero},
    {QV_CMD_SEND_CMD1_SUB1_OR_2, gated, flush, [](Device& d, int32_t a) { return d.sendCmd1Sub1Or2(nonZero(a)); }, zero},
    {QV_CMD_SEND_CMD1_SUB3, gated, flush, [](Device& d, int32_t) { return d.sendCmd1Sub3(); }, zero},
    {QV_CMD_SEND_CMD1_SUB4, gated, flush, [](Device& d, int32_t) { return d.sendCmd1Sub4(); }, zero},
    {QV_CMD_SKIP_FORWARD, gated, noFlush, [](Device& d, int32_t) { return d.queueSkipForward(); }, zero},
    {QV_CMD_SKIP_BACKWARD, gated, noFlush, [](Device& d, int32_t) { return d.queueSkipBackward(); }, zero},
    {QV_CMD_SEND_CMD17_VALUE, gated, flush, [](Device& d, int32_t a) { return d.sendCmd17Value(a); }, zero},
    {QV_CMD_SEND_CMD17_SUB2, gated, flush, [](Device& d, int32_t a) { return d.sendCmd17Sub2(a); }, zero},
    {QV_CMD_SEND_CMD18_VALUE, gated, flush, [](Device& d, int32_t a) { return d.sendCmd18Value(a); }, zero},
    {QV_CMD_SEND_CMD21, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd21(); }, zero},
    {QV_CMD_PARENT_FOLDER, gated, noFlush, [](Device& d, int32_t) { return d.browseParentLevel(); }, zero},
    {QV_CMD_PAGE_BACKWARD, gated, noFlush, [](Device& d, int32_t a) { return d.pageListBackward(nonZero(a)); }, zero},
    {QV_CMD_PAGE_FORWARD, gated, noFlush, [](Device& d, int32_t a) { return d.pageListForward(nonZero(a)); }, zero},
    {QV_CMD_ENTER_FOLDER, gated, noFlush, [](Device& d, int32_t a) { return d.enterListFolder(a); }, zero},
    {QV_CMD_SEND_GROUP6_CMD1, passes, noFlush, [](Device& d, int32_t a) { return d.sendGroup6Cmd1(lowByte(a)); }, zero},
    {QV_CMD_STATUS_TICK, passes, noFlush, [](Device& d, int32_t) { return d.statusTick(); }, zero},
    {QV_CMD_POLL_RECORDS, gated, noFlush, [](Device& d, int32_t) { return d.pollTick(); }, zero},
    {QV_CMD_SEND_CMD81_VALUE, passes, flush, [](Device& d, int32_t a) { return d.sendCmd81Value(a); }, zero},
    {QV_CMD_IS_FIRST_PAGE, gated, noFlush, [](Device& d, int32_t) { return d.queryAtListTop(); }, result},
    {QV_CMD_IS_LAST_PAGE, gated, noFlush, [](Device& d, int32_t) { return d.queryAtListBottom(); }, result},
    {QV_CMD_SEND_CMD68, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd68(); }, zero},
    {QV_CMD_IS_PLAYING_FILE_SHOWN, gated, noFlush, [](Device& d, int32_t) { return d.queryCurrentItemInLevel(); }, result},
    {QV_CMD_RESERVED_28, gated, noFlush,
     [](Device& d, int32_t a) { return d.reservedCommand28(nonZero(a)); }, zero},
    {QV_CMD_GET_TRACK_COUNT, gated, noFlush, [](Device& d, int32_t) { return d.trackValueA; }, result},
    {QV_CMD_GET_PLAY_TIME, gated, noFlush, [](Device& d, int32_t) { return d.playTimeSeconds; }, result},
    {QV_CMD_GET_TRACK_NUMBER, gated, noFlush, [](Device& d, int32_t) { return d.trackValueB; }, result},
    {QV_CMD_RESERVED_32, gated, noFlush, [](Device& d, int32_t) { return d.reservedQuery32(); }, result},
    {QV_CMD_GET_PLAY_STATE, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playState}; }, result},
    {QV_CMD_GET_PLAY_STATUS_A, gated, noFlush, [](Device& d, int32_t) { return lowByte(d.playStatusA); }, result},
    {QV_CMD_GET_PLAY_STATUS_B, gated, noFlush, [](Device& d, int32_t) { return lowByte(d.playStatusB); }, result},
    {QV_CMD_GET_PLAY_STATUS_C, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playStatusC}; }, result},
    {QV_CMD_GET_PLAY_STATUS_D, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playStatusD}; }, result},
    {QV_CMD_GET_PLAY_STATUS_E, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playStatusE}; }, result},
    {QV_CMD_GET_STATUS_VALUE_A, gated, noFlush, [](Device& d, int32_t) { return d.statusValueA; }, result},
    {QV_CMD_GET_LIST_POSITION, gated, noFlush, [](Device& d, int32_t) { return d.listPosition; }, result},
    {QV_CMD_GET_LIST_TOTAL, gated, noFlush, [](Device& d, int32_t) { return d.listTotal; }, result},
    {QV_CMD_GET_FOLDER_COUNT, gated, noFlush, [](Device& d, int32_t) { return d.levelFolderCount; }, result},
    {QV_CMD_RESERVED_44, gated, noFlush, [](Device& d, int32_t) { return d.reservedQuery44(); }, result},
    {QV_CMD_SEND_CMD67_SUB2, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd67Sub2(); }, result},
    {QV_CMD_SEND_CMD32_WITH_INFO, passes, noFlush, [](Device& d, int32_t a) { return d.sendCmd32WithInfo(a); }, result},
    {QV_CMD_START_SOURCE, passes, noFlush, startSource, zero},
    {QV_CMD_BROWSE_ROOT_AT_PLAYING, gated, noFlush, [](Device& d, int32_t) { return d.browseRootAtCurrent(); }, zero},
    {QV_CMD_SHOW_PLAYING_ITEM, gated, noFlush, [](Device& d, int32_t) { return d.showCurrentItem(); }, result},
    {QV_CMD_GET_ALL_SETTINGS, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd32(); }, zero},
    {QV_CMD_GET_DEVICE_SETTING, gated, noFlush, [](Device& d, int32_t a) { return d.getDeviceSetting(a); }, result},
    {QV_CMD_SET_CMD19_PARAM, gated, noFlush, [](Device& d, int32_t a) { return d.setCmd19Param(a); }, zero},
    {QV_CMD_SEND_CMD19_SUB2, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd19Sub2(a); }, zero},
    {QV_CMD_SEND_CMD19_SUB3, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd19Sub3(); }, zero},
    {QV_CMD_SEND_CMD22_SUB1, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub(0, a); }, zero},
    {QV_CMD_SEND_CMD22_SUB2, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub(1, a); }, zero},
    {QV_CMD_SEND_CMD22_SUB3, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub(2, a); }, zero},
    {QV_CMD_SEND_CMD41_SUB2_THEN_1, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd41Sub2Then1(); }, zero},
    {QV_CMD_SEND_CMD22_SUB6, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub6(a); }, zero},
    {QV_CMD_SEND_CMD22_SUB7, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub7(nonZero(a)); }, zero},
    {QV_CMD_SEND_CMD96, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd96(nonZero(a)); }, zero},
    {QV_CMD_SEND_GROUP3_CMD4_SUB4, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd4Sub4(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD4_SUB3, gated, noFlush,
     [](Device& d, int32_t a) { return d.sendGroup3Cmd4Sub3(lowWord(a)); }, zero},
    {QV_CMD_RESERVED_65, gated, noFlush,
     [](Device& d, int32_t a) { return d.reservedQuery65(lowByte(a)); }, result},
    {QV_CMD_RESERVED_66, gated, noFlush,
     [](Device& d, int32_t a) { return d.reservedQuery66(lowByte(a)); }, result},
    {QV_CMD_SEND_GROUP3_CMD26_SUB3, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd26Sub3(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD26_SUB4, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd26Sub4(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD27_SUB3, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd27Sub3(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD25_SUB3, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd25Sub3(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD25_SUB4, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd25Sub4(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD7_SUB2, passes, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd7Sub2(); }, zero},
    {QV_CMD_SEND_GROUP3_CMD7_SUB1, passes, noFlush, [](Device& d, int32_t a) { return d.sendGroup3Cmd7Sub1(a); }, zero},
    {QV_CMD_GET_STATUS_FLAG_74, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.statusFlag74}; }, result},
    {QV_CMD_SET_HOST_TICK_STAMP, gated, noFlush, storeHostTickStamp, zero},
    {QV_CMD_SET_OPTION_76, gated, noFlush, storeOption76, zero},
    {QV_CMD_SEND_CMD70_SUB1, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd70Sub1(); }, zero},
    {QV_CMD_SEND_CMD41_SUB3, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd41Sub3(); }, zero},
    {QV_CMD_REQUEST_PLAY, gated, noFlush, requestPlay, zero},
    {QV_CMD_SEND_CMD5_SUB2, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd5Sub2(); }, zero},
    {QV_CMD_SEND_CMD71_SUB1, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd71Sub1(); }, zero},
    {QV_CMD_SEND_GROUP5_QUERY, gated, noFlush, [](Device& d, int32_t a) { return d.sendGroup5Cmd(a); }, zero},
    {QV_CMD_SEND_GROUP6_CMD1_B, passes, noFlush, [](Device& d, int32_t a) { return d.sendGroup6Cmd1B(a); }, zero},
    {QV_CMD_SHOW_FLAT_LIST, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd97AndResetList(); }, zero},
    {QV_CMD_SEND_CMD70_SUB2, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd70Sub2(); }, zero},
    {QV_CMD_SEND_CMD71_SUB2, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd71Sub2(); }, zero},
    {QV_CMD_SEND_CMD38_VALUE, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd38Value(a); }, zero},
};
// clang-format on

/** The row of a code, or null for the codes that do nothing (0, 2, 39, 52,
    every code above 87 and every negative one). */
const CommandRow* findRow(int32_t code)
{
    // A linear search that stops at the first match. The pointer it returns refers to the constant
    // table, so it stays valid for the whole run and the caller does not own it.
    for (const CommandRow& row : commandTable)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

// Looks up the row, applies the activity gate, sends queued skips if the row asks for it, runs the
// action and then filters its result. A return of 1 is ambiguous for rows marked result: it can be
// the refusal or the value of the query itself.
int32_t operateCommand(MediaProtocolDevice& device, int32_t code, int32_t arg)
{
    // The lookup comes before the gate because the row holds the exception that lets a code run
    // while the device is inactive.
    const CommandRow* row = findRow(code);
    // A code without a row has no such exception. Code 2 therefore gives 1 on an inactive device
    // and 0 on an active one. The null test has to stand before row->whileInactive, since the row
    // may be missing here.
    const bool allowed = device.deviceActive != 0 || (row != nullptr && row->whileInactive);
    if (!allowed)
        return 1;
    // Past this point the row is known to exist, which the unguarded accesses below rely on.
    if (row == nullptr)
        return 0;
    // Skips queued earlier are flushed ahead of the action, so that a code such as
    // QV_CMD_PLAY_FILE takes effect after them and not before.
    if (row->flushesSkips)
        device.flushPendingSkip(true);
    // The action runs exactly once for every code that gets here, also when its result is then
    // discarded.
    const int32_t outcome = row->action(device, arg);
    // If playTimeSeconds is 75, QV_CMD_GET_PLAY_TIME returns 75; if the action of
    // QV_CMD_SEND_CMD21 returns 1, the host still gets 0.
    return row->passesResult ? outcome : 0;
}

} // namespace qvlayer
