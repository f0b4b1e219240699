#pragma once

// IpodDevice, the layer's one device object: the iPod behind the decoder board.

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

    /** The tick of a timer whose period has passed: the base timer handling, then the iPod's
        own (ids 12, 1, 2). */
    void timerTick(int timerId) override;

    /** The iPod reset of construction and activation. */
    void resetIpodState();
    /** Ends mode 3 when it is on. */
    void exitMode3();

    // State of the iPod: the packets, the browse model, the modes, and the reports kept for
    // the host. Each field names the answer or command that writes it.
    ResponsePacket responsePacket; ///< the last received packet
    CommandPacket commandPacket;   ///< the outgoing packet buffer
    ListPageWindow listModel;      ///< the browse tree and the page window over it
    int32_t listCapacity = 0;      ///< rows per list page, from setListCapacity
    uint8_t ipodServiceActive = 0; ///< 1 between activeDevice(id, 1) and activeDevice(id, 0)
    uint8_t pageRequested = 0;     ///< 1 while records of the shown page are outstanding
    uint8_t rowRetryEnabled = 1;   ///< 1 allows timer 12 to ask again for pendingRowId
    /** The folder that holds the playing file: word "folder" of CurrentItemAnswer (0x82/24),
        or the last folder of a folder path (0x82/31 sub 2, 0x82/34); noNumber until known. */
    int32_t itemIdA = browse::noNumber;
    int32_t currentItemId = browse::noNumber;   ///< the playing file; noNumber until known
    int32_t pendingRowId = browse::noNumber;    ///< the folder timer 12 asks for again
    int32_t focusItemNumber = browse::noNumber; ///< the row to highlight in the host list
    uint8_t focusItemIsFolder = 0;              ///< the kind of that row: 1 folder, 0 file
    /** 1 after a folder path the board sent unasked (UnaskedFolderPathAnswer, 0x82/31 sub 2):
        the next FileRecordAnswer brings the playing file into view and clears it. */
    uint8_t browseByteB = 0;
    uint8_t firstStateReport = 1; ///< 1 until the first iPod state (or playing item) report
    int32_t mode3Value = 0;       ///< argument of sendCmd67Sub3WithData, resent by statusTick
    uint8_t ipodState = 0;        ///< the iPod state: sub-command of IpodStateAnswer (0x82/44)
    int32_t pendingSkip = 0;      ///< net queued skips: + forward, - backward
    std::array<uint8_t, 255> mode3Data{}; ///< data of report 0x82/50, sent back in mode 3
    int32_t mode3DataLength = 0;          ///< the valid bytes of mode3Data
    int32_t modeState = 0;      ///< 0 idle, 1 after activation, 2 set by an answer, 3 in mode 3
    int32_t modeCountdown = 60; ///< ticks of timer 13 left in the current mode
    std::deque<uint32_t> pendingQueue;        ///< folders of a folder path still to be asked for
    std::array<uint8_t, 24> deviceSettings{}; ///< cached device settings 1 to 24
    int32_t flatListItem = 0;                 ///< item number of the flat-list report (0x82/62)
    int32_t flatListCount = 0;                ///< item count of the flat-list report (0x82/62)
    /** The word pair of report 0x82/63 (Cmd99Answer), (0, 0) when either word is noNumber; its
        address is the value of QV_NOTIFY_PAIR_82_63. */
    std::array<int32_t, 2> dataPair53{};
    /** The word pair of report 0x82/66 (Cmd102Answer), (0, 0) when either word is noNumber; its
        address is the value of QV_NOTIFY_PAIR_82_66. */
    std::array<int32_t, 2> dataPair56{};
    /** The word pair of report 0x82/65 (Cmd101Answer, whose text goes to caption 12), (0, 0)
        when either word is noNumber; its address is the value of QV_NOTIFY_PAIR_82_65. */
    std::array<int32_t, 2> dataPair54{};
    /** The byte pair of report 0x82/64 (Cmd100Answer, whose text goes to caption 13), (0, 0)
        when either byte is 255; its address is the value of QV_NOTIFY_PAIR_82_64. */
    std::array<int32_t, 2> dataPair55{};
    /** Bytes 7 and 8 of report 0x83/19 (Group3Cmd25Answer); its address is the value of
        QV_NOTIFY_PAIR_83_19. */
    std::array<int32_t, 2> dataPair57{};
    std::array<SlotEntry, 20> slotTable{}; ///< the slot reports 0x82/68, by slot number
    /** The title waiting for timer 2 to put it into infoMedia's text 1: from TrackTextAnswer
        sub 1 (0x82/25) or PlayingTitleAnswer (0x82/27), never "Unknown". */
    juce::String pendingInfoText1;
    /** The artist waiting for timer 2 to put it into infoMedia's text 2: TrackTextAnswer sub 2
        (0x82/25). */
    juce::String pendingInfoText2;
    /** The album waiting for timer 2 to put it into infoMedia's text 3: TrackTextAnswer sub 3
        (0x82/25). */
    juce::String pendingInfoText3;
};

/** The single IpodDevice, or null. */
extern IpodDevice* ipodInstance;

} // namespace qvlayer
