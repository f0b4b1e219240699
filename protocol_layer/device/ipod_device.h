#pragma once

#include "browse/list_page_window.h"
#include "device/media_protocol_device.h"
#include "device/slot_entry.h"
#include "protocol/command_packet.h"
#include "responses/response_packet.h"

#include <array>
#include <cstdint>
#include <deque>

namespace qvlayer
{

/** The iPod behind the decoder board: the one device object of the layer.

    Its operations are spread over one file per subsystem: device/ (life
    cycle, activation, timers, the dispatcher), protocol/ops_*.cpp (the
    one-packet operations and list polling), browse/flows_*.cpp (the browse
    operations) and responses/ (the answer handlers). */
class IpodDevice : public MediaProtocolDevice
{
public:
    IpodDevice();
    ~IpodDevice() override;

    void onSetupDataChanged(int settingId, int value) override;
    int32_t openSerial(LPCWSTR port, int32_t baud) override;
    int32_t closeSerial() override;
    int32_t activeDevice(int32_t deviceId, int32_t active) override;
    int32_t playListItem(int32_t index) override;
    int32_t playListItemInView(int32_t row) override;
    int32_t sendCmd2Sub1() override;
    int32_t sendCmd2Sub2() override;
    int32_t sendCmd1Sub1Or2(bool second) override;
    int32_t sendCmd1Sub3() override;
    int32_t sendCmd1Sub4() override;
    int32_t sendCmd36() override;
    int32_t queueSkipForward() override;
    int32_t queueSkipBackward() override;
    int32_t sendCmd17Value(int32_t v) override;
    int32_t sendCmd17Sub2(int32_t v) override;
    int32_t sendCmd18Value(int32_t v) override;
    int32_t sendCmd21() override;
    int32_t browseParentLevel() override;
    int32_t pageListBackward(bool flag) override;
    int32_t pageListForward(bool flag) override;
    int32_t enterListFolder(int32_t folderNumber) override;
    int32_t sendXYToMpeg(int32_t x, int32_t y, int32_t flag) override;
    int32_t setUpdateStartId(int32_t id, int32_t isFolder) override;
    int32_t sendGroup6Cmd1(int32_t v) override;
    int32_t statusTick() override;
    int32_t pollTick() override;
    int32_t countdownTick() override;
    int32_t receiveDataFromUart(int32_t* handle, int32_t* length) override;
    int32_t sendCmd81Value(int32_t v) override;
    int32_t queryAtListTop() override;
    int32_t queryAtListBottom() override;
    int32_t sendCmd68() override;
    int32_t queryCurrentItemInLevel() override;
    int32_t sendCmd32WithInfo(int32_t v) override;
    int32_t sendCmd67Sub2() override;
    int32_t sendCmd69Sub1() override;
    int32_t sendCmd67Sub3WithData(int32_t v) override;
    int32_t browseRootAtCurrent() override;
    int32_t showCurrentItem() override;
    int32_t sendGroup3Cmd32() override;
    int32_t getDeviceSetting(int32_t index) override;
    int32_t setDeviceSetting(int32_t index, int32_t value) override;
    int32_t sendCmd19Sub2(int32_t v) override;
    int32_t sendCmd22Sub(int32_t which, int32_t v) override;
    int32_t sendCmd41Sub2Then1() override;
    int32_t sendCmd22Sub6(int32_t v) override;
    int32_t sendCmd22Sub7(bool v) override;
    int32_t sendCmd96(bool first) override;
    int32_t sendGroup3Cmd4Sub4() override;
    int32_t sendGroup3Cmd4Sub3(int32_t v) override;
    int32_t sendGroup3Cmd26Sub3() override;
    int32_t sendGroup3Cmd27Sub3() override;
    int32_t sendGroup3Cmd25Sub3() override;
    int32_t sendGroup3Cmd25Sub4() override;
    int32_t sendCmd19Sub3() override;
    int32_t sendGroup3Cmd7Sub1(int32_t v) override;
    int32_t sendGroup3Cmd7Sub2() override;
    int32_t sendCmd70Sub1() override;
    int32_t sendCmd70Sub2() override;
    int32_t sendGroup6Cmd9() override;
    int32_t sendCmd41Sub3() override;
    int32_t sendCmd5Sub1() override;
    int32_t sendCmd5Sub2() override;
    int32_t sendGroup3Cmd26Sub4() override;
    int32_t sendCmd71Sub1() override;
    int32_t sendCmd71Sub2() override;
    int32_t sendCmd38Value(int32_t v) override;
    int32_t sendGroup5Cmd(int32_t command) override;
    int32_t setListCapacity(int32_t count) override;
    int32_t sendGroup6Cmd1B(int32_t v) override;
    int32_t setKeyNothing() override;
    int32_t sendCmd97AndResetList() override;
    int32_t dacMute(int32_t v) override;
    int32_t flushPendingSkip(bool send) override;
    /** Packet 1/67/1 with v. */
    virtual int32_t sendCmd67Sub1Value(int32_t v);
    /** Packet 6/2/1. */
    virtual int32_t sendGroup6Cmd2();

    /** Base timer handling, then the iPod's own (ids 12, 1, 2). */
    void timerCallback(int timerId) override;

    /** The iPod reset of construction and activation. */
    void resetIpodState();
    /** Ends mode 3 when it is on. */
    void exitMode3();

    // State (see the device description for the meaning of each field).
    ResponsePacket responsePacket;
    CommandPacket commandPacket;
    ListPageWindow listModel;
    int32_t listCapacity = 0;
    uint8_t ipodServiceActive = 0;
    uint8_t pageRequested = 0;
    uint8_t rowRetryEnabled = 1;
    int32_t itemIdA = none;
    int32_t currentItemId = none;
    int32_t pendingRowId = none;
    int32_t focusItemNumber = none;
    uint8_t focusItemIsFolder = 0;
    uint8_t browseByteB = 0;
    uint8_t firstStateReport = 1;
    int32_t mode3Value = 0;
    uint8_t ipodState = 0;
    int32_t pendingSkip = 0;
    std::array<uint8_t, 255> mode3Data{};
    int32_t mode3DataLength = 0;
    int32_t modeState = 0;
    int32_t modeCountdown = 60;
    std::deque<uint32_t> pendingQueue;
    std::array<uint8_t, 24> deviceSettings{};
    int32_t flatListItem = 0;
    int32_t flatListCount = 0;
    std::array<int32_t, 2> dataPair53{};
    std::array<int32_t, 2> dataPair56{};
    std::array<int32_t, 2> dataPair54{};
    std::array<int32_t, 2> dataPair55{};
    std::array<int32_t, 2> dataPair57{};
    std::array<SlotEntry, 20> slotTable{};
    juce::String pendingInfoText1;
    juce::String pendingInfoText2;
    juce::String pendingInfoText3;
};

/** The single IpodDevice, or null. */
extern IpodDevice* ipodInstance;

} // namespace qvlayer
