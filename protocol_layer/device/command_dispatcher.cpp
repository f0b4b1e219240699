// The host's command codes: one row per code, saying whether the code may run
// while the iPod source is inactive, whether queued skips go to the board
// first, what the code does and whether its result reaches the host.

#include "device/command_dispatcher.h"

#include "device/media_protocol_device.h"
#include "device/timer_ids.h"
#include "links/host_services_link.h"

namespace
{

using Device = MediaProtocolDevice;
using Action = int32_t (*)(Device&, int32_t);

/** Whether a code runs while the device is inactive. */
constexpr bool passes = true;
constexpr bool gated = false;
/** Whether queued skips are sent before the code runs. */
constexpr bool flush = true;
constexpr bool noFlush = false;
/** Whether the host gets the action's result (else 0). */
constexpr bool result = true;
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
    int32_t code;
    bool whileInactive;
    bool flushesSkips;
    Action action;
    bool passesResult;
};

bool nonZero(int32_t arg)
{
    return arg != 0;
}

int32_t lowByte(int32_t arg)
{
    return arg & 0xFF;
}

int32_t lowWord(int32_t arg)
{
    return arg & 0xFFFF;
}

int32_t nothing(Device&, int32_t)
{
    return 0;
}

void startTimerUnlessRunning(Device& d, int timerId, int periodMs)
{
    if (!d.isTimerRunning(timerId))
        d.startTimer(timerId, periodMs);
}

/** Code 47: the host enters the iPod source. The retry and poll timers start,
    the mode-3 request goes out, and the info bar learns of the new source. */
int32_t startSource(Device& d, int32_t arg)
{
    startTimerUnlessRunning(d, timers::playRetry, timers::playRetryPeriodMs);
    startTimerUnlessRunning(d, timers::recordPoll, timers::recordPollPeriodMs);
    d.sendCmd67Sub3WithData(arg);
    hostServices().sendGeneralToInfoBar(1, 1);
    d.infoMedia->mediaState = sourceStartingState;
    d.infoMedia->changeMask = mediaStateChanged;
    d.sendMediaInfoToInfoBar();
    return 0;
}

/** Code 79: asks the board to play, and lets timer 13 repeat the request
    while the iPod does not play. */
int32_t requestPlay(Device& d, int32_t)
{
    d.playRetryCountdown = playRetries;
    return d.sendCmd5Sub1();
}

/** Code 75: the host's tick stamp, which the browse answers compare with. */
int32_t storeHostTickStamp(Device& d, int32_t arg)
{
    d.hostTickStamp = arg;
    return 0;
}

/** Code 76: the option byte that the browse answers test. */
int32_t storeOption76(Device& d, int32_t arg)
{
    d.option76 = static_cast<uint8_t>(lowByte(arg));
    return 0;
}

// clang-format off
const CommandRow commandTable[] = {
    {1, passes, noFlush, nothing, zero},
    {3, gated, flush, [](Device& d, int32_t a) { return d.playListItem(a); }, zero},
    {4, gated, flush, [](Device& d, int32_t a) { return d.playListItemInView(a); }, zero},
    {5, gated, flush, [](Device& d, int32_t) { return d.sendCmd2Sub1(); }, zero},
    {6, gated, flush, [](Device& d, int32_t) { return d.sendCmd2Sub2(); }, zero},
    {7, gated, flush, [](Device& d, int32_t a) { return d.sendCmd1Sub1Or2(nonZero(a)); }, zero},
    {8, gated, flush, [](Device& d, int32_t) { return d.sendCmd1Sub3(); }, zero},
    {9, gated, flush, [](Device& d, int32_t) { return d.sendCmd1Sub4(); }, zero},
    {10, gated, noFlush, [](Device& d, int32_t) { return d.queueSkipForward(); }, zero},
    {11, gated, noFlush, [](Device& d, int32_t) { return d.queueSkipBackward(); }, zero},
    {12, gated, flush, [](Device& d, int32_t a) { return d.sendCmd17Value(a); }, zero},
    {13, gated, flush, [](Device& d, int32_t a) { return d.sendCmd17Sub2(a); }, zero},
    {14, gated, flush, [](Device& d, int32_t a) { return d.sendCmd18Value(a); }, zero},
    {15, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd21(); }, zero},
    {16, gated, noFlush, [](Device& d, int32_t) { return d.browseParentLevel(); }, zero},
    {17, gated, noFlush, [](Device& d, int32_t a) { return d.pageListBackward(nonZero(a)); }, zero},
    {18, gated, noFlush, [](Device& d, int32_t a) { return d.pageListForward(nonZero(a)); }, zero},
    {19, gated, noFlush, [](Device& d, int32_t a) { return d.enterListFolder(a); }, zero},
    {20, passes, noFlush, [](Device& d, int32_t a) { return d.sendGroup6Cmd1(lowByte(a)); }, zero},
    {21, passes, noFlush, [](Device& d, int32_t) { return d.statusTick(); }, zero},
    {22, gated, noFlush, [](Device& d, int32_t) { return d.pollTick(); }, zero},
    {23, passes, flush, [](Device& d, int32_t a) { return d.sendCmd81Value(a); }, zero},
    {24, gated, noFlush, [](Device& d, int32_t) { return d.queryAtListTop(); }, result},
    {25, gated, noFlush, [](Device& d, int32_t) { return d.queryAtListBottom(); }, result},
    {26, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd68(); }, zero},
    {27, gated, noFlush, [](Device& d, int32_t) { return d.queryCurrentItemInLevel(); }, result},
    {28, gated, noFlush,
     [](Device& d, int32_t a) { return d.reservedCommand28(nonZero(a)); }, zero},
    {29, gated, noFlush, [](Device& d, int32_t) { return d.trackValueA; }, result},
    {30, gated, noFlush, [](Device& d, int32_t) { return d.playTimeSeconds; }, result},
    {31, gated, noFlush, [](Device& d, int32_t) { return d.trackValueB; }, result},
    {32, gated, noFlush, [](Device& d, int32_t) { return d.reservedQuery32(); }, result},
    {33, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playState}; }, result},
    {34, gated, noFlush, [](Device& d, int32_t) { return lowByte(d.playStatusA); }, result},
    {35, gated, noFlush, [](Device& d, int32_t) { return lowByte(d.playStatusB); }, result},
    {36, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playStatusC}; }, result},
    {37, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playStatusD}; }, result},
    {38, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.playStatusE}; }, result},
    {40, gated, noFlush, [](Device& d, int32_t) { return d.statusValueA; }, result},
    {41, gated, noFlush, [](Device& d, int32_t) { return d.listPosition; }, result},
    {42, gated, noFlush, [](Device& d, int32_t) { return d.listTotal; }, result},
    {43, gated, noFlush, [](Device& d, int32_t) { return d.levelFolderCount; }, result},
    {44, gated, noFlush, [](Device& d, int32_t) { return d.reservedQuery44(); }, result},
    {45, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd67Sub2(); }, result},
    {46, passes, noFlush, [](Device& d, int32_t a) { return d.sendCmd32WithInfo(a); }, result},
    {47, passes, noFlush, startSource, zero},
    {48, gated, noFlush, [](Device& d, int32_t) { return d.browseRootAtCurrent(); }, zero},
    {49, gated, noFlush, [](Device& d, int32_t) { return d.showCurrentItem(); }, result},
    {50, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd32(); }, zero},
    {51, gated, noFlush, [](Device& d, int32_t a) { return d.getDeviceSetting(a); }, result},
    {53, gated, noFlush, [](Device& d, int32_t a) { return d.setCmd19Param(a); }, zero},
    {54, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd19Sub2(a); }, zero},
    {55, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd19Sub3(); }, zero},
    {56, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub(0, a); }, zero},
    {57, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub(1, a); }, zero},
    {58, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub(2, a); }, zero},
    {59, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd41Sub2Then1(); }, zero},
    {60, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub6(a); }, zero},
    {61, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd22Sub7(nonZero(a)); }, zero},
    {62, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd96(nonZero(a)); }, zero},
    {63, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd4Sub4(); }, zero},
    {64, gated, noFlush,
     [](Device& d, int32_t a) { return d.sendGroup3Cmd4Sub3(lowWord(a)); }, zero},
    {65, gated, noFlush,
     [](Device& d, int32_t a) { return d.reservedQuery65(lowByte(a)); }, result},
    {66, gated, noFlush,
     [](Device& d, int32_t a) { return d.reservedQuery66(lowByte(a)); }, result},
    {67, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd26Sub3(); }, zero},
    {68, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd26Sub4(); }, zero},
    {69, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd27Sub3(); }, zero},
    {70, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd25Sub3(); }, zero},
    {71, gated, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd25Sub4(); }, zero},
    {72, passes, noFlush, [](Device& d, int32_t) { return d.sendGroup3Cmd7Sub2(); }, zero},
    {73, passes, noFlush, [](Device& d, int32_t a) { return d.sendGroup3Cmd7Sub1(a); }, zero},
    {74, gated, noFlush, [](Device& d, int32_t) { return int32_t{d.statusFlag74}; }, result},
    {75, gated, noFlush, storeHostTickStamp, zero},
    {76, gated, noFlush, storeOption76, zero},
    {77, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd70Sub1(); }, zero},
    {78, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd41Sub3(); }, zero},
    {79, gated, noFlush, requestPlay, zero},
    {80, gated, noFlush, [](Device& d, int32_t) { return d.sendCmd5Sub2(); }, zero},
    {81, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd71Sub1(); }, zero},
    {82, gated, noFlush, [](Device& d, int32_t a) { return d.sendGroup5Cmd(a); }, zero},
    {83, passes, noFlush, [](Device& d, int32_t a) { return d.sendGroup6Cmd1B(a); }, zero},
    {84, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd97AndResetList(); }, zero},
    {85, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd70Sub2(); }, zero},
    {86, passes, noFlush, [](Device& d, int32_t) { return d.sendCmd71Sub2(); }, zero},
    {87, gated, noFlush, [](Device& d, int32_t a) { return d.sendCmd38Value(a); }, zero},
};
// clang-format on

/** The row of a code, or null for the codes that do nothing (0, 2, 39, 52,
    every code above 87 and every negative one). */
const CommandRow* findRow(int32_t code)
{
    for (const CommandRow& row : commandTable)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

int32_t operateCommand(MediaProtocolDevice& device, int32_t code, int32_t arg)
{
    const CommandRow* row = findRow(code);
    const bool allowed = device.deviceActive != 0 || (row != nullptr && row->whileInactive);
    if (!allowed)
        return 1;
    if (row == nullptr)
        return 0;
    if (row->flushesSkips)
        device.flushPendingSkip(true);
    const int32_t outcome = row->action(device, arg);
    return row->passesResult ? outcome : 0;
}
