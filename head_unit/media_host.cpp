/*
 * Drives the protocol layer for the head unit and keeps the screen model up to date. perform turns
 * a user command into an operate code and returns the notifications that announce its effect.
 * Messages to the window reach onMessage, which passes them to the layer as data or on to
 * onNotification. There the notification is counted and logged, the affected parts of the model
 * are read afresh, and the start-up moves on from the first page to the root folder and then to
 * ready. A timer enters a folder again when its page does not come.
 */
#include "media_host.h"

#include "notification_table.h"

#include "hxgui.h"
#include "qv_windows_seams.h"

#include <algorithm>
#include <cstring>

namespace headunit
{

namespace
{

/** Command and query codes of QV_OperateCommand that the head unit uses. */
enum OperateCode : int
{
    kPlayFile = 3,
    kPlayPause = 9,
    kSkipForward = 10,
    kSkipBackward = 11,
    kParentFolder = 16,
    kPageBackward = 17,
    kPageForward = 18,
    kEnterFolder = 19,
    kPollList = 22,
    kQueryTrackCount = 29,
    kQueryPlayTime = 30,
    kQueryTrackNumber = 31,
    kQueryPlayState = 33,
    kQueryListPosition = 41,
    kQueryListTotal = 42,
    kQueryFolderCount = 43,
    kStartSource = 47,
    kShowPlaying = 49,
};

/** Caption ids of QV_GetCaption that the head unit shows. */
enum CaptionId : int
{
    kCaptionPlayingTitle = 0,
    kCaptionArtist = 1,
    kCaptionAlbum = 2,
    kCaptionFolderTitle = 4,
    kCaptionTrackTitle = 5,
};

constexpr uint32_t kNoNumber = 0xFFFF;
constexpr int kRootFolder = 1;
/** A caption buffer holds 256 wide characters. */
constexpr std::size_t kCaptionLength = 256;
/** A row name holds 256 wide characters. */
constexpr std::size_t kNameLength = sizeof(ListEntry::name) / sizeof(ListEntry::name[0]);

/** The text of a UTF-16 buffer of at most length units, stopping at its first zero. */
std::string utf8FromBuffer(const WCHAR* text, std::size_t length)
{
    // Copies at most length units first, as a full buffer may have no closing zero for toUtf8 to
    // stop at.
    std::u16string bounded;
    for (std::size_t i = 0; i < length && text[i] != 0; ++i)
        bounded.push_back(text[i]);
    return qvwin::toUtf8(bounded.c_str());
}

// Clears the name and the flags but sets the numbers to 0xFFFF, the value for none, so a row the
// layer does not fill in cannot pass for item 0.
ListEntry emptyEntry()
{
    ListEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.number = kNoNumber;
    entry.itemType = kNoNumber;
    entry.position = kNoNumber;
    return entry;
}

} // namespace

// The parameter rowCount hides the member. The buffer is sized from the member, which is at least
// 1, so a count of 0 or -3 gives one row and not a huge size; this relies on rowCount being
// declared before rowBuffer.
MediaHost::MediaHost(const LayerEntryPoints& layer, HeadUnitServices& services,
                     NotificationLog& log, int rowCount)
    : layer(layer), services(services), log(log), rowCount(std::max(1, rowCount)),
      rowBuffer(static_cast<std::size_t>(this->rowCount), emptyEntry())
{
    model.status = "not connected";
    model.list.title = kDefaultRootTitle;
}

MediaHost::~MediaHost()
{
    shutDown();
}

void MediaHost::start()
{
    // A host starts only once: after shutDown the phase is ShutDown, not Idle, so another start
    // does nothing.
    if (phase != Phase::Idle)
        return;
    setHostServiceBackend(&services);
    // Cuts off trailing line ends. For a text of nothing but line ends the search gives npos,
    // whose + 1 wraps to 0, and the note is empty. The hook holds this, so shutDown has to clear
    // it before the host goes.
    qvwin::setDebugOutputHook([this](const std::string& text)
                              { log.addNote(text.substr(0, text.find_last_not_of('\n') + 1)); });
    window = std::make_unique<HostWindow>([this](UINT message, WPARAM wParam, LPARAM lParam)
                                          { onMessage(message, wParam, lParam); });

    layer.setDeviceType(0);
    layer.setListInfo(rowCount, 1);
    // Hands the window's handle to the layer, so the window must exist by now.
    layer.setApplicationInfor(window->handle(), kDataMessage, kNotifyMessage, 0);
    layer.activeDevice(kDeviceId, 1);
    // Set before the source is started, so that a notification arriving during that command
    // already finds the start-up under way.
    phase = Phase::WaitingForList;
    command(kStartSource);
    model.status = "connecting to the iPod";
    ++changes;
}

void MediaHost::shutDown()
{
    if (!isRunning())
        return;
    forgetPendingFolder();
    // The layer is left while the window, the debug hook and the service backend still stand,
    // since its calls may use them; only then are they taken down.
    layer.ifInDiscSrc(0);
    layer.activeDevice(kDeviceId, 0);
    layer.disconnectDevice();
    window.reset();
    qvwin::setDebugOutputHook(nullptr);
    setHostServiceBackend(nullptr);
    phase = Phase::ShutDown;
    model.status = "shut down: source left, device deactivated and disconnected";
    ++changes;
}

MediaHost::Announcements MediaHost::perform(CommandId id)
{
    if (!isRunning())
        return {};
    ListScreen& list = model.list;
    const int rows = static_cast<int>(list.rows.size());
    // Only the folder just opened is asked for again; any other move of the list replaces it.
    if (id != CommandId::CursorUp && id != CommandId::CursorDown && id != CommandId::Show)
        forgetPendingFolder();
    // A new item is announced by its item report, its play status and its track numbers; any
    // will do, as the board sends each once.
    const Announcements newItem{kPlayStatus, kPlayingItem, kTrackNumbers};
    switch (id)
    {
    case CommandId::CursorUp:
        list.cursor = std::max(0, list.cursor - 1);
        ++changes;
        return {};
    case CommandId::CursorDown:
        list.cursor = std::max(0, std::min(rows - 1, list.cursor + 1));
        ++changes;
        return {};
    case CommandId::Open:
    {
        // The cursor stands at 0 in an empty list too, so the range has to be checked before a row
        // is read.
        if (list.cursor < 0 || list.cursor >= rows)
            return {};
        const ListRow& row = list.rows[static_cast<std::size_t>(list.cursor)];
        const int number = static_cast<int>(row.number);
        if (row.isFolder)
        {
            enterFolder(number);
            return {kPageShown};
        }
        command(kPlayFile, number);
        return newItem;
    }
    case CommandId::Parent:
        if (list.atRoot)
            return {};
        command(kParentFolder);
        return {kPageShown};
    case CommandId::PageUp:
    case CommandId::PageDown:
        command(id == CommandId::PageUp ? kPageBackward : kPageForward, 1);
        // A folder of fewer items than a page less one does not page.
        if (list.total >= rowCount - 1)
            return {kPageShown};
        // With 8 rows this is a total of 6 or less: the command has been sent, but a caller must
        // not wait for a page.
        return {};
    case CommandId::Next:
        command(kSkipForward);
        return newItem;
    case CommandId::Previous:
        command(kSkipBackward);
        return newItem;
    case CommandId::PlayPause:
        command(kPlayPause);
        return {kPlayStatus};
    case CommandId::ShowPlaying:
        if (command(kShowPlaying) == 1)
            return {kPageShown};
        return {};
    case CommandId::Quit:
        shutDown();
        return {};
    case CommandId::Show:
        return {};
    }
    return {};
}

uint64_t MediaHost::notificationCount(const Announcements& codes) const
{
    // The sum grows as soon as one of the codes arrives, so comparing it before and after a
    // command shows whether the effect has been announced.
    uint64_t total = 0;
    for (int code : codes)
        total += notificationCount(code);
    return total;
}

ScreenModel MediaHost::screen() const
{
    ScreenModel out = model;
    out.infoBar = services.infoBar();
    // The layer tells the media type only to the info bar.
    out.playing.mediaType = out.infoBar.mediaType;
    return out;
}

uint64_t MediaHost::notificationCount(int code) const
{
    const auto it = counts.find(code);
    return it == counts.end() ? 0 : it->second;
}

void MediaHost::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isRunning())
        return;
    if (message == kDataMessage)
        layer.receiveDataFromUart(static_cast<int>(wParam), static_cast<int>(lParam));
    else if (message == kNotifyMessage)
        onNotification(static_cast<int>(wParam), static_cast<intptr_t>(lParam));
}

void MediaHost::onNotification(int code, intptr_t value)
{
    ++counts[code];
    log.addNotification(code, value);
    // Play time reports do not count as activity, so the running clock of a track does not by
    // itself renew lastActivity.
    if (code != kPlayTime)
        lastActivity = juce::Time::getMillisecondCounter();

    // Set before the refresh, as refreshList picks the title by atRoot.
    if (code == kFolderShown)
        model.list.atRoot = value == 1;
    if (code == kPlayingItem)
        model.playing.playingItem = static_cast<int>(value);
    refresh(NotificationTable::find(code).refresh);
    if (code == kPageShown)
    {
        placeCursorOnHighlight();
        forgetPendingFolder();
    }
    ++changes;
    // Comes after forgetPendingFolder: on the first page this enters the root folder, and the
    // pending number and the timer set by that must not be wiped again.
    advanceStartUp(code);
}

void MediaHost::advanceStartUp(int code)
{
    if (code == kIpodReady && phase == Phase::WaitingForList)
    {
        // Ask for the library's description now rather than at the first poll.
        command(kPollList);
        return;
    }
    // The check for a running timer keeps further folder reports from putting off the end of the
    // wait.
    if (code == kFolderShown && phase == Phase::WaitingForList && !isTimerRunning())
    {
        // A folder is described; should its page not come, the root is asked for.
        startTimer(kPageRetryMilliseconds);
        return;
    }
    if (code != kPageShown)
        return;
    if (phase == Phase::WaitingForList)
    {
        // The first page shows wherever the iPod is playing; the head unit starts at the top
        // of the library.
        phase = Phase::ShowingRoot;
        model.status = "showing the library";
        enterFolder(kRootFolder);
    }
    else if (phase == Phase::ShowingRoot)
    {
        phase = Phase::Ready;
        model.status = "ready";
    }
}

// The number is kept until a page comes or another command replaces it; 0 stands for none.
// Starting a running timer again gives the new request the full wait.
void MediaHost::enterFolder(int number)
{
    command(kEnterFolder, number);
    pendingFolder = number;
    startTimer(kPageRetryMilliseconds);
}

void MediaHost::forgetPendingFolder()
{
    pendingFolder = 0;
    stopTimer();
}

void MediaHost::timerCallback()
{
    // The page has not come: a record went missing on the line, and the layer does not ask
    // again for a page it could not show at all. Entering the folder again asks for what is
    // still missing.
    if (phase == Phase::WaitingForList)
    {
        // Takes the same step as advanceStartUp does on the first page, so the start-up goes on
        // even when that page is lost.
        phase = Phase::ShowingRoot;
        model.status = "showing the library";
        enterFolder(kRootFolder);
    }
    else if (pendingFolder != 0)
    {
        log.addNote("no page yet: entering the folder again");
        // Starts the timer anew, so the attempts go on until a page comes or the pending folder is
        // forgotten.
        enterFolder(pendingFolder);
    }
    else
    {
        stopTimer();
    }
}

void MediaHost::refresh(unsigned parts)
{
    if ((parts & kRefreshList) != 0)
        refreshList();
    if ((parts & kRefreshTexts) != 0)
        refreshTexts();
    if ((parts & kRefreshStatus) != 0)
        refreshStatus();
}

void MediaHost::refreshList()
{
    ListScreen& list = model.list;
    std::fill(rowBuffer.begin(), rowBuffer.end(), emptyEntry());
    int count = 0;
    // A negative result leaves the rows, the cursor and the title as they were.
    if (layer.getListData(&count, rowBuffer.data()) < 0)
        return;
    count = std::max(0, std::min(count, rowCount));
    list.rows.clear();
    for (int i = 0; i < count; ++i)
        list.rows.push_back(toRow(rowBuffer[static_cast<std::size_t>(i)]));
    // A cursor at 7 moves to 2 on a page of 3 rows; on an empty page count - 1 is -1 and the outer
    // max gives 0.
    list.cursor = std::max(0, std::min(list.cursor, count - 1));

    if (list.atRoot)
    {
        const std::string name = services.deviceName();
        list.title = name.empty() ? kDefaultRootTitle : name;
    }
    else
    {
        list.title = caption(kCaptionFolderTitle);
    }
    list.position = command(kQueryListPosition);
    list.total = command(kQueryListTotal);
    list.folderCount = command(kQueryFolderCount);
}

void MediaHost::refreshTexts()
{
    NowPlaying& playing = model.playing;
    playing.title = caption(kCaptionTrackTitle);
    // The track title is preferred. "Unknown" counts as no title, but it stays when the playing
    // title is empty too.
    if (playing.title.empty() || playing.title == "Unknown")
    {
        const std::string title = caption(kCaptionPlayingTitle);
        if (!title.empty())
            playing.title = title;
    }
    playing.artist = caption(kCaptionArtist);
    playing.album = caption(kCaptionAlbum);
}

void MediaHost::refreshStatus()
{
    NowPlaying& playing = model.playing;
    playing.playState = command(kQueryPlayState);
    playing.playTimeSeconds = command(kQueryPlayTime);
    playing.trackNumber = command(kQueryTrackNumber);
    playing.trackCount = command(kQueryTrackCount);
}

void MediaHost::placeCursorOnHighlight()
{
    ListScreen& list = model.list;
    const auto highlighted = std::find_if(list.rows.begin(), list.rows.end(),
                                          [](const ListRow& row) { return row.highlighted; });
    list.cursor =
        highlighted == list.rows.end() ? 0 : static_cast<int>(highlighted - list.rows.begin());
}

int MediaHost::command(int code, int arg)
{
    return layer.operateCommand(code, arg);
}

std::string MediaHost::caption(int captionId)
{
    // Filled with zeros, so a caption the layer does not write comes out as an empty text.
    WCHAR text[kCaptionLength] = {};
    WCHAR* buffer = text;
    int number = 0;
    layer.getCaption(captionId, &buffer, &number);
    return utf8FromBuffer(text, kCaptionLength);
}

ListRow MediaHost::toRow(const ListEntry& entry) const
{
    ListRow row;
    row.number = entry.number;
    row.name = utf8FromBuffer(entry.name, kNameLength);
    row.isFolder = entry.isFolder != 0;
    row.isPlaying = entry.isPlaying != 0;
    row.highlighted = entry.highlighted != 0;
    row.position = entry.position;
    row.itemType = entry.itemType;
    return row;
}

} // namespace headunit
