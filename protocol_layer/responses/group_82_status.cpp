// The status answers of response group 0x82: play status, track numbers,
// play time, the mode and state reports, and the data bytes of mode 3.

#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "links/host_services_link.h"
#include "responses/group_82_answers.h"

namespace qvlayer
{

namespace
{

/** The highest play state that reaches the info bar. */
constexpr uint8_t lastReportedPlayState = 8;
/** Play state 3 carries its media state in the top bits of the fifth status byte. */
constexpr uint8_t playStateWithDetail = 3;

/** Notification values of the state report 0x42, by its data byte 0 to 8. */
constexpr int32_t stateReportValues[] = {0, 20, 8, 9, 10, 11, 12, 13, 14};

/** The state bytes of 0x42 that are taken before the iPod service is active. */
bool isEarlyStateByte(uint8_t d)
{
    return d == 0 || d == 6 || d == 7;
}

/** The media state for play state 3 with detail byte e (not 0): 8 when its two
    top bits are 1 and 0, else 7. */
int32_t detailedMediaState(uint8_t e)
{
    return (e & 0xC0) == 0x80 ? 8 : 7;
}

void postServiceMessage()
{
    hostServices().postMessage(QV_SERVICE_MESSAGE, 0, 0, nullptr);
}

} // namespace

void sendMediaChange(IpodDevice& device, int32_t mask)
{
    device.infoMedia->changeMask = mask;
    device.sendMediaInfoToInfoBar();
}

void handlePlayStatusAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint8_t state = 0, a = 0, b = 0, c = 0, e = 0;
    if (device.responsePacket.readPlayStatus(state, a, b, c, e) != 0)
        return;
    device.playStatusA = a;
    device.playStatusB = b;
    device.playStatusC = c;
    device.playState = state;
    device.playStatusE = e;
    device.notifyHost(QV_NOTIFY_PLAY_STATUS, 0);
    if (state > lastReportedPlayState)
        return;
    if (state == 1)
        device.playRetryCountdown = 0;
    if (state != playStateWithDetail)
        device.infoMedia->mediaState = state;
    else if (e != 0)
        device.infoMedia->mediaState = detailedMediaState(e);
    sendMediaChange(device, mediaChange::playState);
}

void handlePlayStatusValueAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint8_t value = 0;
    if (device.responsePacket.readDataByte(value) == 0)
        device.notifyHost(QV_NOTIFY_PLAY_STATUS_VALUE, value);
}

void handleTrackNumberAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t b = 0, a = 0;
    if (device.responsePacket.readWordPair(b, a) != 0)
        return;
    device.trackValueB = static_cast<int32_t>(b);
    device.trackValueA = static_cast<int32_t>(a);
    device.notifyHost(QV_NOTIFY_TRACK_NUMBERS, 0);
    device.infoMedia->trackValueA = device.trackValueA;
    device.infoMedia->trackValueB = device.trackValueB;
    sendMediaChange(device, mediaChange::trackValueA | mediaChange::trackValueB);
}

void handlePlayTimeAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t seconds = 0, value = 0;
    if (device.responsePacket.readPlayTime(seconds, value) != 0)
        return;
    device.playTimeSeconds = static_cast<int32_t>(seconds);
    device.statusValueA = static_cast<int32_t>(value);
    device.notifyHost(QV_NOTIFY_PLAY_TIME, 0);
    device.sendPlayTimeToInfoBar(device.playTimeSeconds);
}

void handleModeReport(IpodDevice& device, uint8_t, uint8_t subCommand)
{
    ResponsePacket& packet = device.responsePacket;
    switch (subCommand)
    {
    case 1:
    {
        device.exitMode3();
        uint32_t mode = 0;
        if (packet.readModeCode(mode) == 0)
            device.notifyHost(QV_NOTIFY_MODE_CODE, static_cast<intptr_t>(mode));
        break;
    }
    case 2:
    case 3:
    case 4:
    {
        uint32_t flag = 0;
        if (packet.readFlag(flag) == 0)
            device.notifyHost(subCommand == 4 ? QV_NOTIFY_MODE_FLAG_4 : QV_NOTIFY_MODE_FLAG,
                              static_cast<intptr_t>(flag));
        break;
    }
    case 5:
    {
        device.exitMode3();
        uint8_t b = 0;
        if (packet.readByte(b) != 0)
            break;
        device.notifyHost(QV_NOTIFY_MODE_CODE, b + 48);
        if (b == 8)
            postServiceMessage();
        break;
    }
    default:
        break;
    }
}

void handleStateReport(IpodDevice& device, uint8_t, uint8_t)
{
    uint8_t d = 0;
    if (device.responsePacket.readDataByte(d) != 0)
        return;
    if (device.ipodServiceActive == 0 && !isEarlyStateByte(d))
        return;
    if (d < std::size(stateReportValues))
        device.notifyHost(QV_NOTIFY_DEVICE_STATE, stateReportValues[d]);
}

void handleTreeResetAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    device.listModel.resetTree();
    // The board has dropped its tree: every level, the root's description
    // included, must be described anew. While the source is active the
    // root's record is asked for again, as after activation: the next
    // poll arms the timer-12 request for folder 1. Without it the page
    // being loaded waits for a level that is gone, no one asks for the
    // root again, and browsing stops for good after the board's reset.
    if (device.ipodServiceActive != 0)
        device.rowRetryEnabled = 1;
}

void handleModeCodeReport(IpodDevice& device, uint8_t, uint8_t)
{
    device.exitMode3();
    uint32_t mode = 0;
    if (device.responsePacket.readModeCode(mode) != 0)
        return;
    device.notifyHost(QV_NOTIFY_MODE_CODE, static_cast<intptr_t>(mode) + 16);
    device.infoMedia->modeCode = static_cast<int32_t>(mode);
    sendMediaChange(device, mediaChange::modeCode);
}

void handleIpodStateAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    device.ipodState = 0;
    if (device.responsePacket.readSubCommand(device.ipodState) != 0)
        return;
    const uint8_t s = device.ipodState;
    if (s == 0)
    {
        device.notifyHost(QV_NOTIFY_DEVICE_STATE, 3);
        return;
    }
    if (device.modeState == 1 || device.modeState == 2)
    {
        device.modeCountdown = 60;
        device.modeState = 0;
    }
    if ((s == 1 || s == 2) && device.firstStateReport != 0)
    {
        device.firstStateReport = 0;
        device.notifyHost(QV_NOTIFY_IPOD_READY, 0);
        if (s == 1)
        {
            device.rowRetryEnabled = 0;
            if (device.isTimerRunning(timers::rowRetry))
                device.stopTimer(timers::rowRetry);
        }
    }
    if (s == 4)
    {
        device.infoMedia->videoTitle = playVideoTitle;
        sendMediaChange(device, mediaChange::videoTitle);
    }
    device.notifyHost(QV_NOTIFY_DEVICE_STATE, s + 3);
}

void handleStateValueReport(IpodDevice& device, uint8_t, uint8_t)
{
    uint8_t v = 0;
    if (device.responsePacket.readSubCommand(v) != 0)
        return;
    if (v == 0x40)
    {
        device.exitMode3();
        device.infoMedia->mediaState = 10;
        sendMediaChange(device, mediaChange::extraState);
    }
    device.notifyHost(QV_NOTIFY_STATE_VALUE, v);
    if (v == 11)
        postServiceMessage();
}

void handleMode3DataAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t count = 0;
    if (device.responsePacket.readRawData(device.mode3Data, count) == 0)
        device.mode3DataLength = static_cast<int32_t>(count);
}

} // namespace qvlayer
