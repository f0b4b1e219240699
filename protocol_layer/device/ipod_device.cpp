/*
 * Runs the life cycle of the iPod source on top of MediaProtocolDevice: opening and closing the
 * serial link, switching the source on and off, and taking in packets. Activation resets the iPod
 * state, the list tree and the pending queue before the first packets go out; deactivation sends
 * its packet before the service is switched off. Incoming data passes through one shared
 * responsePacket, and takeAnswer sees it only after the length, validity and header checks.
 */
#include "device/ipod_device.h"

#include "device/timer_ids.h"
#include "device/wait_times.h"
#include "links/data_layer_link.h"
#include "protocol/command_packets.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

IpodDevice* ipodInstance = nullptr;

IpodDevice::IpodDevice() : commandPacket(dataLayer::sender())
{
    responsePacket.setLength(0);
    // resetIpodState does not touch this field or listDirection, so they get their start values
    // here.
    lastLevelNumber = 0;
    listDirection = 0;
    ipodServiceActive = 0;
    resetIpodState();
}

IpodDevice::~IpodDevice()
{
    if (ipodServiceActive != 0)
        onCloseSerial();
    dataLayer::disconnect();
    // Another device may have been registered since; its pointer must survive this destructor.
    if (ipodInstance == this)
        ipodInstance = nullptr;
    pendingInfoText3 = juce::String();
    pendingInfoText2 = juce::String();
    pendingInfoText1 = juce::String();
    pendingQueue.clear();
    pendingQueue.shrink_to_fit();
    listModel.destroyTree();
}

void IpodDevice::resetIpodState()
{
    itemIdA = browse::noNumber;
    currentItemId = browse::noNumber;
    pendingRowId = browse::noNumber;
    focusItemNumber = browse::noNumber;
    pageRequested = 0;
    rowRetryEnabled = 1;
    focusItemIsFolder = 0;
    browseByteB = 0;
    firstStateReport = 1;
    ipodState = 0;
    pendingSkip = 0;
    mode3DataLength = 0;
    modeState = 0;
    modeCountdown = 60;
    mode3Value = 0;
    pendingInfoText1.clear();
    pendingInfoText2.clear();
    pendingInfoText3.clear();
    mode3Data.fill(0);
}

void IpodDevice::exitMode3()
{
    if (modeState == 3)
    {
        modeState = 0;
        modeCountdown = 60;
    }
}

void IpodDevice::onSetupDataChanged(int settingId, int value)
{
    MediaProtocolDevice::onSetupDataChanged(settingId, value);
}

int32_t IpodDevice::openSerial(LPCWSTR port, int32_t baud)
{
    return dataLayer::connect(port, baud);
}

int32_t IpodDevice::closeSerial()
{
    if (ipodServiceActive != 0)
        onCloseSerial();
    dataLayer::disconnect();
    return 0;
}

int32_t IpodDevice::activeDevice(int32_t id, int32_t active)
{
    ipodServiceActive = static_cast<uint8_t>(active);
    if (active != 0)
    {
        MediaProtocolDevice::activeDevice(id, 1);
        dataLayer::serviceActive(1);
        resetIpodState();
        listModel.resetTree();
        pendingQueue.clear();
        // Id 255 stops after the resets: modeState stays 0 and neither packet below is sent.
        if (id == 255)
            return 0;
        if (modeState != 3)
        {
            modeState = 1;
            modeCountdown = 60;
        }
        packets::Cmd67Sub1Packet(commandPacket, static_cast<uint32_t>(id));
        packets::Cmd66Packet(commandPacket);
        return 0;
    }
    rowRetryEnabled = 0;
    if (isTimerRunning(timers::rowRetry))
        stopTimer(timers::rowRetry);
    packets::Cmd1Sub3Packet(commandPacket);
    MediaProtocolDevice::activeDevice(id, 0);
    dataLayer::serviceActive(0);
    // Blocks the calling thread for the whole wait, so the host's call returns only afterwards.
    Sleep(waits::deactivationMs);
    return 0;
}

int32_t IpodDevice::setListCapacity(int32_t count)
{
    listCapacity = count;
    listModel.setPageSize(static_cast<uint32_t>(count));
    return 0;
}

int32_t IpodDevice::receiveDataFromUart(int32_t* handle, int32_t* length)
{
    const int32_t packetHandle = *handle;
    int32_t packetLength = *length;
    responsePacket.setLength(static_cast<uint32_t>(packetLength));
    // getCommandData receives the address of a copy, so whatever it writes there does not reach
    // the caller's length.
    int32_t lengthCopy = packetLength;
    if (dataLayer::getCommandData(packetHandle, responsePacket.data(), &lengthCopy) != 0)
        return 0;
    if (!responsePacket.isValid())
        return 0;
    uint8_t group = 0;
    uint8_t command = 0;
    uint8_t subCommand = 0;
    // A header that cannot be read drops the packet; the caller gets 0 in that case too, as on
    // every path here.
    if (responsePacket.readHeader(group, command, subCommand) == 0)
        return 0;
    takeAnswer(*this, group, command, subCommand);
    return 0;
}

} // namespace qvlayer
