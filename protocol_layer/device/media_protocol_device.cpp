/*
 * Holds the shared state of a media device and passes it to the host through captions, list rows,
 * window messages and the info bar. Most operations are virtual defaults without effect; a derived
 * device overrides them, and the setup callbacks, the initial queries and the timer ticks reach
 * the overrides through virtual calls. Timer ticks act on the global timerDevice, which the
 * constructor sets. Values are stored before the host is notified, because the posted messages
 * mostly carry just a code and the host reads the data afterwards. setListInfo has to make the
 * host rows before getListData can return any.
 */
#include "device/media_protocol_device.h"

#include "device/timer_ids.h"
#include "links/host_services_link.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace qvlayer
{

// Set by each constructor, so the device made last receives the base timer handling. Null means
// that ticks are dropped.
MediaProtocolDevice* timerDevice = nullptr;

namespace
{

/** The fixed text of the version caption. */
const char16_t* const versionCaption = u"03.01.06";
/** The largest row count whose rows fit in 32 bits of memory. */
constexpr int64_t maxHostRows = 0xFFFFFFFFll / static_cast<int64_t>(sizeof(ListEntry));

/** The host setup-data ids that map to device settings. */
struct SetupMapping
{
    int hostSettingId;
    int32_t deviceSetting;
};
// A host id without an entry here ends up as device setting 0 in onSetupDataChanged.
constexpr SetupMapping setupMappings[] = {
    {QV_SETUP_DEVICE_SETTING_1, 1}, {QV_SETUP_DEVICE_SETTING_2, 2}, {QV_SETUP_DEVICE_SETTING_3, 3},
    {QV_SETUP_DEVICE_SETTING_4, 4}, {QV_SETUP_DEVICE_SETTING_5, 5}, {QV_SETUP_DEVICE_SETTING_6, 6},
    {QV_SETUP_DEVICE_SETTING_7, 7},
};

/** The captions that the state reset empties; the information text 2 and
    the texts of reports 0x82/64 and 0x82/65 stay. */
constexpr size_t resetCaptions[] = {
    QV_CAPTION_PLAYING_TITLE, QV_CAPTION_ARTIST,       QV_CAPTION_ALBUM,
    QV_CAPTION_TRACK_TEXT_7,  QV_CAPTION_FOLDER_TITLE, QV_CAPTION_TRACK_TITLE,
    QV_CAPTION_UNUSED_6,      QV_CAPTION_INFO_TEXT_3,  QV_CAPTION_INFO_TEXT_1,
};

/** Whether storeCaption keeps a text for id: every caption the device holds
    but the always-empty 6 and the fixed version (11 is kept, though no answer
    stores it). */
bool isStoredCaption(int32_t id)
{
    return id >= QV_CAPTION_PLAYING_TITLE && id <= QV_CAPTION_TEXT_82_64 &&
           id != QV_CAPTION_UNUSED_6 && id != QV_CAPTION_VERSION;
}

/** Whether a caption id also carries a number. */
bool hasCaptionNumber(int32_t id)
{
    // captionNumbers has four elements, and both getCaption and storeCaption index it on the
    // strength of this test, so a wider range needs a larger array.
    return id >= QV_CAPTION_PLAYING_TITLE && id <= QV_CAPTION_TRACK_TEXT_7;
}

// The number field decides whether a row counts as empty: getListData stops at the first row whose
// number is noNumber. The memset has to come first, or it would wipe the three markers.
void presetRow(ListEntry& row)
{
    std::memset(&row, 0, sizeof(row));
    row.number = browse::noNumber;
    row.itemType = browse::noNumber;
    row.position = browse::noNumber;
}

} // namespace

MediaProtocolDevice::MediaProtocolDevice()
{
    resetState();
    timerDevice = this;
    inDiscSource = 1;
    infoBarEnabled = 1;
    infoMedia = InfoMedia::obtain();
}

// Both global registrations are withdrawn only if they still point to this device, so destroying
// an older device does not disconnect a newer one that has taken its place.
MediaProtocolDevice::~MediaProtocolDevice()
{
    // The juce::MultiTimer part (DeviceTimers) stops every timer as it is destroyed.
    if (timerDevice == this)
        timerDevice = nullptr;
    if (DiscApi::getInstance()->getDiscSetupDataCallBack() == this)
        DiscApi::getInstance()->setDiscSetupDataCallBack(nullptr);
}

// The search does not stop unmapped ids: they are still passed on, as setting 0, and it is up to
// the setDeviceSetting override what to do with that.
void MediaProtocolDevice::onSetupDataChanged(int settingId, int value)
{
    int32_t setting = 0;
    for (const SetupMapping& mapping : setupMappings)
        if (mapping.hostSettingId == settingId)
            setting = mapping.deviceSetting;
    setDeviceSetting(setting, value);
}

void MediaProtocolDevice::onSetupCommand(int, int)
{
    sendCmd70Sub1();
}

void MediaProtocolDevice::onSetupRefresh()
{
    runInitialQueries();
}

void MediaProtocolDevice::runInitialQueries()
{
    sendCmd41Sub2Then1();
    // Called for the request that an override sends; the returned cached value is dropped. The
    // list differs from setupMappings: 8 is asked for though no host id maps to it, while 1 and 2
    // are mapped but not asked for here.
    for (int32_t setting : {6, 7, 5, 3, 4, 8})
        getDeviceSetting(setting);
    sendGroup5Cmd(4);
    sendGroup5Cmd(5);
}

// Clears what describes playback and the shown list. The host's window and message ids, the
// info-bar and source gates, infoMedia and the caption numbers keep their values, so activating a
// device does not undo the host's setup.
void MediaProtocolDevice::resetState()
{
    playTimeSeconds = 0;
    statusValueA = 0;
    trackValueB = 0;
    trackValueA = 0;
    playState = 0;
    playStatusA = 0;
    playStatusB = 0;
    playStatusC = 0;
    playStatusD = 0;
    playStatusE = 0;
    listPosition = 0;
    listTotal = 0;
    levelFolderCount = 0;
    deviceId = 0;
    cmd19Param = 0;
    playRetryCountdown = 0;
    statusFlag74 = 0;
    hostTickStamp = 0;
    // Unlike its neighbours this does not reset to 0: 1 is the setting in which the list follows
    // the playing file regardless of hostTickStamp.
    option76 = 1;
    for (size_t id : resetCaptions)
        captions[id].clear();
    // Marks the countdown as idle but does not stop timer 14; a tick that still arrives finds no
    // positive count to lower.
    timer14Countdown = -1;
    // Empties the rows without removing them, so the host list keeps the size that setListInfo
    // gave it.
    clearHostList();
}

// The operation table's defaults, one line each: an operation this class does
// not implement does nothing and returns 0 (or -1 where the table says so).
// clang-format off
int32_t MediaProtocolDevice::openSerial(LPCWSTR, int32_t) { return 0; }
int32_t MediaProtocolDevice::reservedSlot6() { return 0; }
int32_t MediaProtocolDevice::closeSerial() { return 0; }
int32_t MediaProtocolDevice::activeDevice(int32_t id, int32_t active)
{
    // The reset clears deviceId among the play fields; the device number is
    // stored after it so that the field keeps the number it was given.
    resetState();
    // Only the low byte is kept: an id of 0x102 is stored as 2.
    deviceId = static_cast<uint8_t>(id & 0xFF);
    deviceActive = static_cast<uint8_t>(active);
    return 0;
}
int32_t MediaProtocolDevice::onCloseSerial() { return 0; }
int32_t MediaProtocolDevice::identifyDevice() { return 0; }
int32_t MediaProtocolDevice::playListItem(int32_t) { return 0; }
int32_t MediaProtocolDevice::playListItemInView(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd2Sub1() { return 0; }
int32_t MediaProtocolDevice::sendCmd2Sub2() { return 0; }
int32_t MediaProtocolDevice::sendCmd1Sub1Or2(bool) { return 0; }
int32_t MediaProtocolDevice::sendCmd1Sub3() { return 0; }
int32_t MediaProtocolDevice::sendCmd1Sub4() { return 0; }
int32_t MediaProtocolDevice::sendCmd36() { return 0; }
int32_t MediaProtocolDevice::queueSkipForward() { return 0; }
int32_t MediaProtocolDevice::queueSkipBackward() { return 0; }
int32_t MediaProtocolDevice::sendCmd17Value(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd17Sub2(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd18Value(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd21() { return 0; }
int32_t MediaProtocolDevice::browseParentLevel() { return 0; }
int32_t MediaProtocolDevice::pageListBackward(bool) { return 0; }
int32_t MediaProtocolDevice::pageListForward(bool) { return 0; }
int32_t MediaProtocolDevice::enterListFolder(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendXYToMpeg(int32_t, int32_t, int32_t) { return 0; }
int32_t MediaProtocolDevice::setUpdateStartId(int32_t, int32_t) { return 0; }
int32_t MediaProtocolDevice::sendGroup6Cmd1(int32_t) { return 0; }
int32_t MediaProtocolDevice::statusTick() { return 0; }
int32_t MediaProtocolDevice::pollTick() { return 0; }
int32_t MediaProtocolDevice::countdownTick() { return 0; }
int32_t MediaProtocolDevice::receiveDataFromUart(int32_t*, int32_t*) { return 0; }
int32_t MediaProtocolDevice::sendCmd81Value(int32_t) { return 0; }
int32_t MediaProtocolDevice::queryAtListTop() { return 0; }
int32_t MediaProtocolDevice::queryAtListBottom() { return 0; }
int32_t MediaProtocolDevice::sendCmd68() { return 0; }
int32_t MediaProtocolDevice::queryCurrentItemInLevel() { return 0; }
int32_t MediaProtocolDevice::reservedCommand28(bool) { return 0; }
int32_t MediaProtocolDevice::sendCmd32WithInfo(int32_t) { return 0; }
int32_t MediaProtocolDevice::reservedQuery44() { return 0; }
int32_t MediaProtocolDevice::sendCmd67Sub2() { return 0; }
int32_t MediaProtocolDevice::sendCmd69Sub1() { return 0; }
int32_t MediaProtocolDevice::sendCmd67Sub3WithData(int32_t) { return 0; }
int32_t MediaProtocolDevice::reservedQuery32() { return -1; }
int32_t MediaProtocolDevice::browseRootAtCurrent() { return 0; }
int32_t MediaProtocolDevice::showCurrentItem() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd32() { return 0; }
int32_t MediaProtocolDevice::getDeviceSetting(int32_t) { return -1; }
int32_t MediaProtocolDevice::setDeviceSetting(int32_t, int32_t) { return 0; }
int32_t MediaProtocolDevice::setCmd19Param(int32_t v)
{
    cmd19Param = v;
    return 0;
}
int32_t MediaProtocolDevice::sendCmd19Sub2(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd22Sub(int32_t, int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd41Sub2Then1() { return 0; }
int32_t MediaProtocolDevice::sendCmd22Sub6(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendCmd22Sub7(bool) { return 0; }
int32_t MediaProtocolDevice::sendCmd96(bool) { return 0; }
int32_t MediaProtocolDevice::reservedQuery65(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd4Sub4() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd4Sub3(int32_t) { return 0; }
int32_t MediaProtocolDevice::reservedQuery66(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd26Sub3() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd27Sub3() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd25Sub3() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd25Sub4() { return 0; }
int32_t MediaProtocolDevice::sendCmd19Sub3() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd7Sub1(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd7Sub2() { return 0; }
int32_t MediaProtocolDevice::sendCmd70Sub1() { return 0; }
int32_t MediaProtocolDevice::sendCmd70Sub2() { return 0; }
int32_t MediaProtocolDevice::sendGroup6Cmd9() { return 0; }
int32_t MediaProtocolDevice::sendCmd41Sub3() { return 0; }
int32_t MediaProtocolDevice::sendCmd5Sub1() { return 0; }
int32_t MediaProtocolDevice::sendCmd5Sub2() { return 0; }
int32_t MediaProtocolDevice::sendGroup3Cmd26Sub4() { return 0; }
int32_t MediaProtocolDevice::sendCmd71Sub1() { return 0; }
int32_t MediaProtocolDevice::sendCmd71Sub2() { return 0; }
int32_t MediaProtocolDevice::sendCmd38Value(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendGroup5Cmd(int32_t) { return 0; }
int32_t MediaProtocolDevice::scanOrClearDeviceData(int32_t, int32_t) { return 0; }
int32_t MediaProtocolDevice::showOrHideVideo(int32_t, int32_t) { return 0; }
int32_t MediaProtocolDevice::setOsdhModule(int32_t) { return 0; }
int32_t MediaProtocolDevice::setListCapacity(int32_t) { return 0; }
int32_t MediaProtocolDevice::sendGroup6Cmd1B(int32_t) { return 0; }
int32_t MediaProtocolDevice::setKeyNothing() { return 0; }
int32_t MediaProtocolDevice::sendCmd97AndResetList() { return 0; }
int32_t MediaProtocolDevice::dacMute(int32_t) { return 0; }
int32_t MediaProtocolDevice::flushPendingSkip(bool) { return 0; }
// clang-format on

void MediaProtocolDevice::timerTick(int timerId)
{
    // Works on the registered device rather than on this object. The calls below are virtual, so a
    // derived device gets its own statusTick, pollTick and countdownTick.
    MediaProtocolDevice* device = timerDevice;
    if (device == nullptr)
        return;
    switch (timerId)
    {
    case timers::playRetry:
    {
        const int32_t countdown = device->playRetryCountdown;
        if (countdown != 0 && (device->playState == 0 || device->playState == 2))
        {
            // The even test comes first, so multiples of 6 take the first command: 6 and 4 send
            // sendCmd5Sub1, 9 and 3 send sendCmd1Sub1Or2, and 7 sends nothing.
            if (countdown % 2 == 0)
                device->sendCmd5Sub1();
            else if (countdown % 3 == 0)
                device->sendCmd1Sub1Or2(false);
        }
        else if (countdown > 0)
        {
            // Reached when the play state is neither 0 nor 2: the count then drops by one per tick
            // and rests at 0.
            device->playRetryCountdown = countdown - 1;
        }
        // Outside the retry logic on purpose of the shared timer: the mode countdown needs every
        // tick of timer 13, whether or not a retry is pending.
        device->statusTick();
        break;
    }
    case timers::recordPoll:
        device->pollTick();
        break;
    case timers::countdown:
        device->countdownTick();
        break;
    default:
        break;
    }
}

void MediaProtocolDevice::notifyHost(int32_t code, intptr_t value)
{
    if (code == QV_NOTIFY_PLAY_RETRY_TIMER)
    {
        // The running test keeps a repeated request from starting the period anew, which would
        // push the next tick back each time. Asking to stop an idle timer has no effect.
        if (value != 0 && !isTimerRunning(timers::playRetry))
            startTimer(timers::playRetry, timers::playRetryPeriodMs);
        else if (value == 0 && isTimerRunning(timers::playRetry))
            stopTimer(timers::playRetry);
        return;
    }
    // PostMessageW returns before the window has handled the message, so value must still make
    // sense later; a pointer to a local variable would not.
    PostMessageW(hostWindow, notifyMessageId, static_cast<WPARAM>(code),
                 static_cast<LPARAM>(value));
}

void MediaProtocolDevice::reportListPosition(int32_t position, int32_t total)
{
    // Both fields are written before the post because the message carries neither of them; the
    // host has to query them when it arrives.
    listPosition = position;
    listTotal = total;
    PostMessageW(hostWindow, notifyMessageId, QV_NOTIFY_LIST_POSITION, 0);
}

void MediaProtocolDevice::sendPlayTimeToInfoBar(int32_t seconds)
{
    if (reportToInfoBar == 0)
        return;
    const uint32_t total = static_cast<uint32_t>(seconds);
    // One byte each, from the top: play state, hours, minutes, seconds. Play state 1 at 3725
    // seconds is 1 h 2 min 5 s and packs to 0x01010205. The layout relies on the hours staying
    // below 256, as a larger number would carry into the state byte.
    const uint32_t packed = (static_cast<uint32_t>(playState) << 24) + ((total / 3600) << 16) +
                            (((total % 3600) / 60) << 8) + (total % 60);
    hostServices().sendGeneralToInfoBar(QV_INFO_BAR_PLAY_TIME, static_cast<int>(packed));
}

void MediaProtocolDevice::sendMediaInfoToInfoBar()
{
    // The gates have separate writers: setInfoBarEnabled, setListInfo through its report flag, and
    // setInDiscSource. The play time above depends on the report flag alone.
    if (infoBarEnabled != 0 && reportToInfoBar != 0 && inDiscSource != 0)
        hostServices().sendToInfoBar(infoMedia);
}

int32_t MediaProtocolDevice::setInDiscSource(int32_t inSource)
{
    inDiscSource = static_cast<uint8_t>(inSource);
    // Only these two timers stop; timer 14 and those a derived class adds run on. Coming back to
    // the source restarts neither here, so whoever needs them must start them again.
    if (inSource == 0)
    {
        if (isTimerRunning(timers::playRetry))
            stopTimer(timers::playRetry);
        if (isTimerRunning(timers::recordPoll))
            stopTimer(timers::recordPoll);
    }
    return 0;
}

int32_t MediaProtocolDevice::setInfoBarEnabled(int32_t enabled)
{
    infoBarEnabled = static_cast<uint8_t>(enabled);
    return 0;
}

void MediaProtocolDevice::setListInfo(int32_t count, int32_t reportFlag)
{
    // Flag and count are stored even if the list cannot be made, so listCount alone does not prove
    // that rows exist; hasHostList does.
    reportToInfoBar = static_cast<uint8_t>(reportFlag & 0xFF);
    listCount = count;
    // A count that cannot be made into an array (negative, rows that would
    // not fit in 32 bits of memory, or rows and page slots the memory cannot
    // hold) leaves the device without a host list and the page window without
    // slots.
    if (count >= 0 && static_cast<int64_t>(count) <= maxHostRows)
    {
        try
        {
            // Built in a local vector, so that an allocation failure here or in setListCapacity
            // leaves the members alone until the fallback below replaces them together.
            std::vector<ListEntry> rows(static_cast<size_t>(count));
            for (ListEntry& row : rows)
                presetRow(row);
            // Called before the rows are taken over: if sizing the page window throws,
            // hostListMade has not been set for a list without matching page slots.
            setListCapacity(count);
            listItems = std::move(rows);
            hostListMade = true;
            return;
        }
        catch (const std::bad_alloc&)
        {
        }
        catch (const std::length_error&)
        {
        }
    }
    // Assigning a new vector gives the old rows' memory back, whereas clear() would keep the
    // capacity.
    listItems = std::vector<ListEntry>();
    hostListMade = false;
    setListCapacity(0);
}

// With rows null it only counts, so a caller can ask for the size first. Otherwise the array must
// have room for every filled row, up to listCount. Without a host list it returns before writing
// count, so the caller has to initialise that variable.
int32_t MediaProtocolDevice::getListData(int32_t* count, ListEntry* rows) const
{
    if (!hostListMade)
        return 0;
    int32_t copied = 0;
    // The smaller of the two sizes bounds the loop, and a negative listCount is taken as 0 before
    // the cast, which would otherwise turn it into a huge number.
    const size_t rowCount = std::min(listItems.size(), static_cast<size_t>(std::max(listCount, 0)));
    for (size_t i = 0; i < rowCount; ++i)
    {
        const ListEntry& row = listItems[i];
        // The first empty row ends the list, so rows must be filled from the front without gaps:
        // with rows 0 to 2 filled and row 3 empty, the count is 3 whatever follows.
        if (row.number == browse::noNumber)
            break;
        if (rows != nullptr)
        {
            ListEntry& out = rows[i];
            out.number = row.number;
            out.isFolder = row.isFolder;
            out.isPlaying = row.isPlaying;
            out.position = row.position;
            out.highlighted = row.highlighted;
            out.itemType = row.itemType;
            // Zeroed before the copy of 254 units, so that any units beyond them hold zeros and
            // not what the caller's array contained.
            std::fill(std::begin(out.name), std::end(out.name), WCHAR(0));
            std::copy(row.name, row.name + 254, out.name);
        }
        ++copied;
    }
    if (count != nullptr)
        *count = copied;
    return listDirection;
}

// The position and itemType of a row stay as they were; number alone makes it empty for
// getListData.
void MediaProtocolDevice::clearHostList()
{
    for (ListEntry& row : listItems)
    {
        row.number = browse::noNumber;
        row.isFolder = 0;
        row.isPlaying = 0;
        row.highlighted = 0;
        std::memset(row.name, 0, sizeof row.name);
    }
}

std::u16string MediaProtocolDevice::getCaption(int32_t id, int32_t* number) const
{
    // The two special ids are answered ahead of the range check because their texts do not come
    // from captions. On these paths number is left unwritten, as it is for ids above 3 or out of
    // range.
    if (id == QV_CAPTION_VERSION)
        return versionCaption;
    if (id == QV_CAPTION_HOST_SETTING_774)
    {
        const juce::String setting = SettingHelper::getSettingString(QV_SETTING_CAPTION_14);
        // The UTF-16 pointer belongs to the local juce string, so the characters are copied into
        // the result before that string is destroyed.
        return std::u16string(reinterpret_cast<const char16_t*>(setting.toUTF16().getAddress()));
    }
    if (id < 0 || id >= captionSlots)
        return std::u16string();
    if (hasCaptionNumber(id) && number != nullptr)
        *number = captionNumbers[static_cast<size_t>(id)];
    return captions[static_cast<size_t>(id)];
}

// The text is in place before the post, so a host that reacts with getCaption finds the new one.
// An id that is not stored changes nothing, but its code is still notified.
void MediaProtocolDevice::storeCaption(int32_t code, const std::u16string& text, int32_t id,
                                       int32_t number)
{
    if (isStoredCaption(id))
    {
        captions[static_cast<size_t>(id)] = text;
        if (hasCaptionNumber(id))
            captionNumbers[static_cast<size_t>(id)] = number;
    }
    notifyHost(code, 0);
}

} // namespace qvlayer
