#pragma once

// MediaProtocolDevice, the base of the device: the state every source shares, the virtual
// operations with their defaults, the host notifications and the timers.

#include "browse/browse_numbers.h"
#include "device/device_timers.h"
#include "hxcom/disc_setup_data_callback.h"
#include "hxcom/info_media.h"
#include "hxgui.h"
#include "qv_list_entry.h"
#include "qv_media_codes.h"
#include "qv_windows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvlayer
{

/** A general media-protocol device: the state every source shares, the table
    of virtual operations with defaults that do nothing (or return 0 or -1),
    the host notifications and the base timer handling. Its juce::MultiTimer
    is DeviceTimers', which keeps each timer's time.

    The fields are public: the command dispatcher, the response handlers and
    the exports read and write them, all on the host's message thread. */
class MediaProtocolDevice : public DiscSetupDataCallBack, public DeviceTimers
{
public:
    /** Number of caption ids that the device holds a text for (all up to
        QV_CAPTION_TEXT_82_64; 6, 10 and 11 are never set). */
    static constexpr int captionSlots = QV_CAPTION_TEXT_82_64 + 1;

    MediaProtocolDevice();
    ~MediaProtocolDevice() override;

    // Host callbacks (DiscSetupDataCallBack).
    /** Maps a host setup-data id to a device setting and sets it. */
    void onSetupDataChanged(int settingId, int value) override;
    /** A host setup command: asks the board with sendCmd70Sub1. */
    void onSetupCommand(int a, int b) override;
    /** The host asks for the setup data again: runInitialQueries. */
    void onSetupRefresh() override;

    // The operation table, in its fixed order.
    /** Opens the link to the board. */
    virtual int32_t openSerial(LPCWSTR port, int32_t baud);
    /** Reserved. */
    virtual int32_t reservedSlot6();
    /** Closes the link to the board. */
    virtual int32_t closeSerial();
    /** Switches the source on (active nonzero) or off. */
    virtual int32_t activeDevice(int32_t deviceId, int32_t active);
    /** Called before the link closes while the service is active. */
    virtual int32_t onCloseSerial();
    /** Identification; does nothing. */
    virtual int32_t identifyDevice();
    /** Plays file number index of the current level. */
    virtual int32_t playListItem(int32_t index);
    /** Plays the file in row (1-based among the level's files). */
    virtual int32_t playListItemInView(int32_t row);
    virtual int32_t sendCmd2Sub1();
    virtual int32_t sendCmd2Sub2();
    virtual int32_t sendCmd1Sub1Or2(bool second);
    virtual int32_t sendCmd1Sub3();
    virtual int32_t sendCmd1Sub4();
    virtual int32_t sendCmd36();
    /** Queues one forward skip and restarts the debounce timer. */
    virtual int32_t queueSkipForward();
    /** Queues one backward skip and restarts the debounce timer. */
    virtual int32_t queueSkipBackward();
    virtual int32_t sendCmd17Value(int32_t v);
    virtual int32_t sendCmd17Sub2(int32_t v);
    virtual int32_t sendCmd18Value(int32_t v);
    virtual int32_t sendCmd21();
    /** Shows the parent of the current level. */
    virtual int32_t browseParentLevel();
    /** Shows the previous page. */
    virtual int32_t pageListBackward(bool flag);
    /** Shows the next page. */
    virtual int32_t pageListForward(bool flag);
    /** Makes the folder the current level. */
    virtual int32_t enterListFolder(int32_t folderNumber);
    virtual int32_t sendXYToMpeg(int32_t x, int32_t y, int32_t flag);
    /** Shows a page starting at the item. */
    virtual int32_t setUpdateStartId(int32_t id, int32_t isFolder);
    virtual int32_t sendGroup6Cmd1(int32_t v);
    /** One tick of the mode countdown. */
    virtual int32_t statusTick();
    /** Asks again for missing list records. */
    virtual int32_t pollTick();
    /** One tick of the timer-14 countdown. */
    virtual int32_t countdownTick();
    /** Fetches, checks and dispatches one received packet. */
    virtual int32_t receiveDataFromUart(int32_t* handle, int32_t* length);
    virtual int32_t sendCmd81Value(int32_t v);
    /** 1 at the first page, 2 otherwise, 0 without level. */
    virtual int32_t queryAtListTop();
    /** 1 at the last page, 2 otherwise, 0 without level. */
    virtual int32_t queryAtListBottom();
    virtual int32_t sendCmd68();
    /** 1 when the current level holds the playing item, else -1. */
    virtual int32_t queryCurrentItemInLevel();
    virtual int32_t reservedCommand28(bool flag);
    virtual int32_t sendCmd32WithInfo(int32_t v);
    virtual int32_t reservedQuery44();
    virtual int32_t sendCmd67Sub2();
    virtual int32_t sendCmd69Sub1();
    /** Enters mode 3 and sends its request with the stored data. */
    virtual int32_t sendCmd67Sub3WithData(int32_t v);
    virtual int32_t reservedQuery32();
    /** Shows the root positioned at the playing item. */
    virtual int32_t browseRootAtCurrent();
    /** Brings the playing item into view. */
    virtual int32_t showCurrentItem();
    virtual int32_t sendGroup3Cmd32();
    /** The cached device setting, and a request for it. */
    virtual int32_t getDeviceSetting(int32_t index);
    /** Caches and sends a device setting. */
    virtual int32_t setDeviceSetting(int32_t index, int32_t value);
    virtual int32_t setCmd19Param(int32_t v);
    virtual int32_t sendCmd19Sub2(int32_t v);
    virtual int32_t sendCmd22Sub(int32_t which, int32_t v);
    virtual int32_t sendCmd41Sub2Then1();
    virtual int32_t sendCmd22Sub6(int32_t v);
    virtual int32_t sendCmd22Sub7(bool v);
    virtual int32_t sendCmd96(bool first);
    virtual int32_t reservedQuery65(int32_t v);
    virtual int32_t sendGroup3Cmd4Sub4();
    virtual int32_t sendGroup3Cmd4Sub3(int32_t v);
    virtual int32_t reservedQuery66(int32_t v);
    virtual int32_t sendGroup3Cmd26Sub3();
    virtual int32_t sendGroup3Cmd27Sub3();
    virtual int32_t sendGroup3Cmd25Sub3();
    virtual int32_t sendGroup3Cmd25Sub4();
    virtual int32_t sendCmd19Sub3();
    virtual int32_t sendGroup3Cmd7Sub1(int32_t v);
    virtual int32_t sendGroup3Cmd7Sub2();
    virtual int32_t sendCmd70Sub1();
    virtual int32_t sendCmd70Sub2();
    virtual int32_t sendGroup6Cmd9();
    virtual int32_t sendCmd41Sub3();
    virtual int32_t sendCmd5Sub1();
    virtual int32_t sendCmd5Sub2();
    virtual int32_t sendGroup3Cmd26Sub4();
    virtual int32_t sendCmd71Sub1();
    virtual int32_t sendCmd71Sub2();
    virtual int32_t sendCmd38Value(int32_t v);
    virtual int32_t sendGroup5Cmd(int32_t command);
    virtual int32_t scanOrClearDeviceData(int32_t a, int32_t b);
    virtual int32_t showOrHideVideo(int32_t a, int32_t b);
    virtual int32_t setOsdhModule(int32_t module);
    /** Stores the rows per page and sizes the page window. */
    virtual int32_t setListCapacity(int32_t count);
    virtual int32_t sendGroup6Cmd1B(int32_t v);
    /** Ends mode 3. */
    virtual int32_t setKeyNothing();
    /** Makes the reported flat list the root and asks for its records. */
    virtual int32_t sendCmd97AndResetList();
    virtual int32_t dacMute(int32_t v);
    /** Sends the queued skips as one packet. */
    virtual int32_t flushPendingSkip(bool send);

    /** The tick of a timer whose period has passed: the base timer handling on timerDevice
        (ids 13, 15, 14). */
    void timerTick(int timerId) override;

    // Shared operations.
    /** The state reset of construction and activation. */
    void resetState();
    /** The initial queries of start-up and of a host refresh. */
    void runInitialQueries();

    // Notifications and info bar.
    /** Posts a notification to the host window; code 36 switches timer 13 instead. */
    void notifyHost(int32_t code, intptr_t value);
    /** Sets listPosition and listTotal and posts code 44. */
    void reportListPosition(int32_t position, int32_t total);
    /** Sends the packed play time to the info bar while reporting is on. */
    void sendPlayTimeToInfoBar(int32_t seconds);
    /** Sends infoMedia to the info bar when all three gates are open. */
    void sendMediaInfoToInfoBar();
    /** The host's source changed; 0 stops timers 13 and 15. */
    int32_t setInDiscSource(int32_t inSource);
    /** The host wants (or not) info-bar updates. */
    int32_t setInfoBarEnabled(int32_t enabled);

    // Host list and captions.
    /** Makes the host list of count rows and sizes the pages (QV_SetListInfo).
        A count whose rows cannot be made (negative, too large, or more than
        the memory holds) leaves no host list and pages of no slots. */
    void setListInfo(int32_t count, int32_t reportFlag);
    /** Copies the host rows into the caller's array; 0 without host list,
        else listDirection. */
    int32_t getListData(int32_t* count, ListEntry* rows) const;
    /** Empties every host row. */
    void clearHostList();
    /** The text of a caption id, and its number for ids 0 to 3. */
    std::u16string getCaption(int32_t id, int32_t* number) const;
    /** Stores a caption text (and number for ids 0 to 3), then notifies code. */
    void storeCaption(int32_t code, const std::u16string& text, int32_t id, int32_t number);
    /** True when QV_SetListInfo made a host list. */
    bool hasHostList() const { return hostListMade; }

    // State. What the board and the host last said, kept for the queries of the dispatcher and
    // the host; each field names the answer or command that writes it. Reports are kept as the
    // board sends them: the layer does not scale or interpret a value it only hands on.
    int32_t timer14Countdown = -1; ///< ticks left before timer 14 ends; -1: not counting
    InfoMedia::Ptr infoMedia;      ///< the media record sent to the host's info bar
    HWND hostWindow = nullptr;     ///< the window that receives the device's notifications
    int32_t appInfoExtra = 0;      ///< fourth argument of QV_SetApplicationInfor; kept only
    UINT dataMessageId = 0;        ///< the message by which the data layer announces a packet
    UINT notifyMessageId = 0;      ///< the message id of the device's notifications
    uint8_t deviceActive = 0;      ///< 1 while the source is active; 0 gates most commands
    uint8_t reportToInfoBar = 1;   ///< 1: play time and media information go to the info bar
    int32_t playTimeSeconds = 0;   ///< play position in seconds (PlayTimeAnswer, 0x8C/01)
    /** The number the play-time report carries beside the play time: bytes 7-10 of
        PlayTimeAnswer (0x82/61, the catalogue's "length"), word 9-10 of 0x8C/01. Kept in the
        board's unit; QV_CMD_GET_STATUS_VALUE_A reads it. */
    int32_t statusValueA = 0;
    /** The playing track's number: word 7-8 of TrackNumberAnswer (0x82/28), copied into
        infoMedia; QV_CMD_GET_TRACK_NUMBER reads it. */
    int32_t trackValueB = 0;
    /** The number of tracks: word 9-10 of TrackNumberAnswer (0x82/28), copied into infoMedia;
        QV_CMD_GET_TRACK_COUNT reads it. */
    int32_t trackValueA = 0;
    /** Play state (0 to 8 known; more is kept but not sent to the info bar): byte 7 of
        PlayStatusAnswer (0x82/26 sub 1); QV_CMD_GET_PLAY_STATE reads it. */
    uint8_t playState = 0;
    int32_t playStatusA = 0; ///< byte 8 of PlayStatusAnswer; QV_CMD_GET_PLAY_STATUS_A (low byte)
    int32_t playStatusB = 0; ///< byte 9 of PlayStatusAnswer; QV_CMD_GET_PLAY_STATUS_B (low byte)
    uint8_t playStatusC = 0; ///< byte 10 of PlayStatusAnswer; QV_CMD_GET_PLAY_STATUS_C
    uint8_t playStatusD = 0; ///< no answer carries it (stays 0); QV_CMD_GET_PLAY_STATUS_D
    /** Byte 11 of PlayStatusAnswer; QV_CMD_GET_PLAY_STATUS_E. In play state 3 it gives the
        info bar's media state: 8 for 0x80 to 0xBF, 7 for any other non-zero value. */
    uint8_t playStatusE = 0;
    int32_t listPosition = 0;       ///< 1-based place of the shown page's first row; 0: no rows
    int32_t listTotal = 0;          ///< number of children of the shown folder
    int32_t levelFolderCount = 0;   ///< number of sub-folders of the shown folder
    uint8_t deviceId = 0;           ///< low byte of the device id given to activeDevice
    int32_t cmd19Param = 0;         ///< first parameter of sendCmd19Sub2 (QV_CMD_SET_CMD19_PARAM)
    int32_t listCount = 0;          ///< rows of the host list, from QV_SetListInfo
    int32_t playRetryCountdown = 0; ///< retries left of the timer-13 logic
    /** The flag byte (byte 9, kept as sent) of report 0x8F/01 or 0x8F/03;
        QV_CMD_GET_STATUS_FLAG_74 reads it. */
    uint8_t statusFlag74 = 0;
    /** A tick count in ms (GetTickCount) the host gives with QV_CMD_SET_HOST_TICK_STAMP: when
        the user last moved the list. */
    int32_t hostTickStamp = 0;
    /** How the list follows the playing file, set by QV_CMD_SET_OPTION_76: 2 follows only when
        hostTickStamp is positive and more than 30 s old; any other value (1 after the reset)
        always follows. */
    uint8_t option76 = 1;
    /** Caption texts by id; ids 6, 10 and 11 stay empty. */
    std::array<std::u16string, captionSlots> captions;
    /** Numbers stored with captions 0 to 3. */
    std::array<int32_t, 4> captionNumbers{
        {browse::noNumber, browse::noNumber, browse::noNumber, browse::noNumber}};
    /** The host list rows (listCount of them while hasHostList()). */
    std::vector<ListEntry> listItems;
    /** Where the last published page went: 0 the same folder, 1 a lower folder number, 2 a
        higher one; QV_GetListData returns it. */
    int32_t listDirection = 0;
    int32_t lastLevelNumber = 0;                   ///< folder number of the level last published
    std::array<int32_t, 4> viewRect{{0, 0, 0, 0}}; ///< left, top, right, bottom; kept only
    uint8_t inDiscSource = 1;   ///< 1 while the host's current source is this one
    uint8_t infoBarEnabled = 1; ///< 1 while the host wants info-bar updates

private:
    bool hostListMade = false;
};

/** The device on which the base timer handling acts. */
extern MediaProtocolDevice* timerDevice;

} // namespace qvlayer
