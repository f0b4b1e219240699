// The iPod's timers: the skip queue (timer 1), the pending-text push (timer
// 2), the folder-record re-request (timer 12), and the mode countdown that
// timer 13 drives.

#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "protocol/command_packets.h"

namespace qvlayer
{

// The queue is one signed count, so presses in opposite directions cancel: two forward and one
// backward leave 1. No packet is sent here; that is left to flushPendingSkip once the debounce
// timer fires.
int32_t IpodDevice::queueSkipForward()
{
    pendingSkip += 1;
    startTimer(timers::skipDebounce, timers::skipDebouncePeriodMs);
    return 0;
}

int32_t IpodDevice::queueSkipBackward()
{
    pendingSkip -= 1;
    startTimer(timers::skipDebounce, timers::skipDebouncePeriodMs);
    return 0;
}

// A running debounce timer is the sign that there is something to flush. Presses kept by a call
// with send false therefore wait until another press starts the timer again.
int32_t IpodDevice::flushPendingSkip(bool send)
{
    if (!isTimerRunning(timers::skipDebounce))
        return 0;
    stopTimer(timers::skipDebounce);
    int32_t result = 0;
    // A single step has its own packet without a count; larger ones carry the magnitude, so -3
    // becomes a backward packet with 3. Presses that cancelled out to 0 send nothing.
    if (send && pendingSkip != 0)
    {
        if (pendingSkip == 1)
            result = packets::SkipForwardOnePacket(commandPacket);
        else if (pendingSkip == -1)
            result = packets::SkipBackwardOnePacket(commandPacket);
        else if (pendingSkip > 1)
            result =
                packets::SkipForwardManyPacket(commandPacket, static_cast<uint32_t>(pendingSkip));
        else
            result =
                packets::SkipBackwardManyPacket(commandPacket, static_cast<uint32_t>(-pendingSkip));
    }
    // Without the send the timer is only stopped: the presses stay queued.
    if (send)
        pendingSkip = 0;
    return result;
}

int32_t IpodDevice::statusTick()
{
    if (modeState == 0)
        return 0;
    modeCountdown -= 1;
    // Tested after the decrement and before the mode ends, so a run from 60 sends at 54, 48 and on
    // down to 0, ten packets in all.
    if (modeState == 3 && modeCountdown % 6 == 0)
        packets::Cmd67Sub3Packet(commandPacket, static_cast<uint32_t>(mode3Value) & 0xFF);
    if (modeCountdown == 0)
    {
        modeState = 0;
        modeCountdown = 60;
    }
    return 0;
}

int32_t IpodDevice::setKeyNothing()
{
    exitMode3();
    return 0;
}

int32_t IpodDevice::countdownTick()
{
    // The idle value -1 fails this test. A count of 3 stops the timer and notifies on the third
    // tick.
    if (timer14Countdown > 0)
    {
        timer14Countdown -= 1;
        if (timer14Countdown == 0)
        {
            stopTimer(timers::countdown);
            timer14Countdown = -1;
            notifyHost(QV_NOTIFY_COUNTDOWN, 0);
        }
    }
    return 0;
}

void IpodDevice::timerTick(int timerId)
{
    MediaProtocolDevice::timerTick(timerId);
    switch (timerId)
    {
    case timers::rowRetry:
        if (ipodInstance != nullptr && ipodInstance->pendingRowId != browse::noNumber &&
            ipodInstance->rowRetryEnabled != 0)
            packets::QueuedFolderRequestPacket(
                ipodInstance->commandPacket, static_cast<uint32_t>(ipodInstance->pendingRowId), 1);
        break;
    case timers::skipDebounce:
        flushPendingSkip(true);
        break;
    case timers::textPush:
        // Stopping the timer first makes each start of it yield one push.
        stopTimer(timers::textPush);
        infoMedia->text1 = pendingInfoText1;
        infoMedia->text2 = pendingInfoText2;
        infoMedia->text3 = pendingInfoText3;
        infoMedia->changeMask = 1;
        sendMediaInfoToInfoBar();
        // Compared only after the send: when the record holds another track number than the
        // device, the texts and their pending copies are emptied, so they do not carry over into a
        // later push.
        if (infoMedia->trackValueB != trackValueB)
        {
            infoMedia->text1.clear();
            infoMedia->text2.clear();
            infoMedia->text3.clear();
            pendingInfoText1.clear();
            pendingInfoText2.clear();
            pendingInfoText3.clear();
        }
        break;
    default:
        break;
    }
}

} // namespace qvlayer
