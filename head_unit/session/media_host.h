#pragma once

// The head unit's media application for the iPod source: the session with the protocol layer,
// the trips of the list and the screen they keep up to date. Its members are defined in
// media_host.cpp (the session, the commands and their outcomes), media_host_keys.cpp (the list's
// commands), media_host_trips.cpp (the list's trips), media_host_path.cpp (the path of a folder
// the list came to on its own), media_host_notifications.cpp (the messages and the
// notifications) and media_host_screen.cpp (the page shown and the state line).

#include "folder_numbering.h"
#include "head_unit_services.h"
#include "host_command.h"
#include "link_monitor.h"
#include "notification_log.h"
#include "now_playing_watch.h"
#include "qv_list_entry.h"
#include "qvhost/host_window.h"
#include "qvhost/protocol_layer_library.h"
#include "screen_model.h"

#include "hxgui.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace headunit
{

/** What became of a user command: its effect has come, is still awaited, or it could not act
    (reason says why, in a line for the user). */
struct CommandOutcome
{
    enum class State
    {
        done,
        awaiting,
        failed,
    };

    State state = State::done;
    std::string reason;
};

/** The head unit's media application for the iPod source: it drives the protocol layer
    through its exports, receives the layer's messages on its window, and keeps the screen
    model up to date by reading what each notification says has changed. All calls belong on
    the message thread.

    The list. The head unit shows pages of the folder cut from its first item on (the pages
    that paging forward gives), of at most one request of the layer's records (21), and
    reaches each of them with the layer's moves, working around the layer's backward wrap.
    The layer is told to let the list follow the playing item only once the user has left it
    alone for 30 seconds (option 76 = 2, and the stamp of code 75 on every user command);
    should the layer move the list on its own while the user browses (as it does when it has
    looked up the playing item's folders), the head unit puts it back where the user was. Once
    the list has been left alone, the head unit shows the playing item's page. A page is shown
    only when it is complete; until then the new folder's title stands over "Loading…", and
    the keys given meanwhile act on the page the user will see: the moves fold into one target
    and nothing opens on a page not shown yet.

    What plays is the board's last word (NowPlayingWatch).

    Every call into the layer that may move the list is framed by two messages the head unit
    posts to its own window; they arrive behind the notifications the call posted, which tells
    the moves the head unit asked for (and those the layer refused: an empty folder) from the
    layer's own. */
class MediaHost : private juce::Timer
{
public:
    /** The message with which the data layer announces a received packet. */
    static constexpr UINT dataMessage = WM_USER + 1;
    /** The message of the layer's notifications. */
    static constexpr UINT notifyMessage = WM_USER + 2;
    /** The head unit's marks before and after a call into the layer; wParam the call's
        serial number. */
    static constexpr UINT callBeginMessage = WM_USER + 3;
    static constexpr UINT callEndMessage = WM_USER + 4;
    /** The device number given to QV_ActiveDevice. */
    static constexpr int deviceId = 1;
    /** The number of the library's top folder. */
    static constexpr uint32_t rootFolder = 1;
    /** Title of the root folder when the iPod has not told its name. */
    static constexpr const char* defaultRootTitle = "iPod";
    /** The most rows of a page: one request of the layer asks for at most 21 records, and the
        rest of a larger page would wait for the layer's polling, 3 s a request. */
    static constexpr int mostRows = 21;
    /** The list follows the playing item once the user has left it alone this long; the
        layer keeps the same rule. */
    static constexpr uint32_t leftAloneMs = 30000;
    /** How often the head unit looks at the time: the link, "Loading…", following. */
    static constexpr int tickMs = 100;
    /** A page that takes longer than this shows "Loading…". */
    static constexpr uint32_t loadingAfterMs = 150;
    /** While a page takes longer than this, the head unit looks this often whether the iPod
        has dropped its library (which the layer does not announce). */
    static constexpr uint32_t resetCheckMs = 500;
    /** A page whose records have not all come in this long is asked for again (the layer's
        own polling asks for a folder's missing records from its lowest on, which may be far
        from the page awaited). */
    static constexpr uint32_t pageAgainMs = 1000;
    /** How often one page is asked for again at most. */
    static constexpr int mostPageAsks = 30;
    /** At start-up, the root is asked for again this often until it shows. */
    static constexpr uint32_t startRetryMs = 5000;
    /** Once the user has left the list alone, a new playing item is shown after this. */
    static constexpr uint32_t followDelayMs = 300;
    /** The most layer moves one list command may take. */
    static constexpr int mostMoves = 8;

    /** A host for the layer's exports, showing rowCount list rows (at most mostRows).
        services must outlive it; log receives the notifications and the layer's debug
        output. */
    MediaHost(const qvhost::LayerEntryPoints& layer, HeadUnitServices& services,
              NotificationLog& log, int rowCount);

    /** Shuts down if still running. */
    ~MediaHost() override;

    MediaHost(const MediaHost&) = delete;
    MediaHost& operator=(const MediaHost&) = delete;

    /** Start-up in the head unit's order: device, host list, application info (opens COM5:,
        whose device the environment names), activation, the source start and the follow
        option. The root list follows once the iPod has described it (isReady). */
    void start();

    /** Leaves the source, deactivates and disconnects the device, and closes the window. Does
        nothing when not running. */
    void shutDown();

    /** True from start() until shutDown(). */
    bool isRunning() const { return phase != Phase::idle && phase != Phase::shutDown; }

    /** True once the root list (or the word that the library is empty) has been shown after
        start-up. */
    bool isReady() const { return phase == Phase::ready; }

    /** Carries out a user command and returns its serial number, for outcome(). List commands
        given while a page is on its way act on the page the user will see; given while the
        list is put back where the user was, they wait their turn. */
    uint64_t perform(CommandId command);

    /** What became of the command of that serial number (of the last few dozen; an older one
        counts as done). */
    CommandOutcome outcome(uint64_t serial) const;

    /** True while the effect of a command is still awaited: the library being read again
        after the iPod has reset it, the list moving, or a new item or play status after a
        play or skip. */
    bool isBusy() const;

    /** What is awaited ("library", "page", "new item", "play status"); empty when nothing. */
    std::string awaitedEffect() const;

    /** Shows rowCount rows (at most mostRows) from now on (the terminal was resized), keeping
        the item under the cursor in view. */
    void setRows(int rowCount);

    /** Rows of the list screen. */
    int rows() const { return rowCount; }

    /** The screen as it stands. */
    ScreenModel screen() const;

    /** Tells the head unit why the board is gone (the simulator ended); shown with the
        state. */
    void noteBoardEnded(const std::string& why);

    /** A remark of the face's on the last line ("? for help"), until the next command. */
    void remark(const std::string& text);

    /** How many notifications with this code have arrived. */
    uint64_t notificationCount(int code) const;

    /** Millisecond counter of the last notification other than the play time, for waiting
        until the screen has settled. */
    uint32_t lastActivityMs() const { return lastActivity; }

    /** Grows with every change of the screen, for redrawing. */
    uint64_t revision() const { return changes + services.revision(); }

private:
    enum class Phase
    {
        idle,
        waitingForList,
        ready,
        shutDown,
    };

    /** A complete page as the layer published it. */
    struct LayerPage
    {
        bool valid = false;
        std::vector<ListRow> rows;
        int position = 0;
        int total = 0;
        int folderCount = 0;
        bool atRoot = true;
        std::string title;
        /** The layer published the same folder as the page before. */
        bool sameFolder = true;
        FolderNumbering numbering;
    };

    /** Where the user is in a folder: the page and the item under the cursor. */
    struct Place
    {
        bool valid = false;
        int start = 0;
        ItemRef first;
        ItemRef cursor;
    };

    /** One folder of the path from the root to the folder shown. */
    struct TrailEntry
    {
        std::string title;
        /** Its number; 0 when not known. */
        uint32_t folder = 0;
        /** Stands for folders the head unit does not know ("…"). */
        bool unknown = false;
        /** Where the user was in it when they opened a sub-folder. */
        Place place;
    };

    /** A move of the layer's list. */
    struct LayerMove
    {
        enum class Kind
        {
            enterFolder,
            parent,
            root,
            playingItem,
            backward,
            forward,
            showFrom,
        };
        Kind kind;
        ItemRef item;
    };

    enum class TripKind
    {
        startUp,
        enter,
        back,
        home,
        page,
        goTo,
        follow,
        restore,
        resize,
        /** Up to the root and back, quietly, for the path of a folder the list came to without
            the user opening it. */
        identify,
    };

    /** A folder above the one a trip identifies: its title, its first page with the cursor on
        the folder below, and that folder's number (0 when its row was not on the page). */
    struct Ancestor
    {
        bool isRoot = false;
        std::string title;
        Place place;
        uint32_t childNumber = 0;
    };

    enum class CursorRule
    {
        highlight,
        firstRow,
        lastRow,
        item,
        /** The row of Trip::cursorRow. */
        row,
    };

    /** The way of the list to a page: a first move, then the page within the folder. */
    struct Trip
    {
        TripKind kind = TripKind::page;
        std::optional<LayerMove> first;
        std::optional<int> goalPlace;
        std::optional<ItemRef> goalItem;
        CursorRule cursor = CursorRule::firstRow;
        ItemRef cursorItem;
        int cursorRow = 0;
        /** The folder's title while its page loads; empty: the layer's. */
        std::string title;
        /** The path shown while the page loads; empty: the path stays. */
        std::vector<std::string> path;
        /** The old page stays on the screen until the new one is in. */
        bool quiet = false;
        /** The user command that started it, given again should the layer move the list on
            its own in between. */
        std::optional<CommandId> command;
        /** The commands whose effect the trip is: the one that started it and those folded
            into it. */
        std::vector<uint64_t> serials;
        /** Keys given while the page is on its way, for a folder whose size is not known
            yet: page turns (forward positive), the last page, cursor steps on the page to be
            shown (down positive), and a Back to give once the page is there. */
        int pageSteps = 0;
        bool toLastPage = false;
        int cursorSteps = 0;
        bool backAfter = false;
        /** For a trip up: how many folders up. */
        int levels = 1;
        /** For an opened folder: its number, and where the user was. */
        uint32_t folder = 0;
        Place leftPlace;
        std::string note;
        int moves = 0;
        /** The move awaiting its page. */
        std::optional<LayerMove> lastMove;
        bool showedGoalItem = false;
        bool changedFolder = false;
        uint32_t startedMs = 0;
        /** When the move awaiting its page was made, and how often it was asked for again. */
        uint32_t issuedMs = 0;
        int asksAgain = 0;
        /** The first item of the goal page, where it is known: a move there asks for the
            goal's records again. */
        std::optional<ItemRef> goalFirst;
        /** For a trip that identifies a folder: the folders above it found so far (its parent
            first), the title of the last folder left, the page to come back to, and whether
            the way back down has begun. */
        std::vector<Ancestor> ancestors;
        std::string childTitle;
        Place returnTo;
        bool backDown = false;
    };

    /** A list command that waits its turn, with its serial number. */
    struct QueuedCommand
    {
        CommandId id;
        uint64_t serial;
    };

    // Messages and notifications.
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onNotification(int code, intptr_t value);
    void onCallEnd(uint32_t serial);
    void onPageShown();
    void onLayerMovedList();
    void onPlayingItem(int file);
    void settleWatchedCommands();
    void timerCallback() override;
    void checkForReset(uint32_t time);

    // The list's trips.
    void startTrip(Trip trip);
    void replaceTrip(Trip next);
    void issue(const LayerMove& move, bool again = false);
    void askForPageAgain(uint32_t time);
    std::optional<LayerMove> moveToSamePage(const LayerMove& move) const;
    void continueTrip();
    void resolveFoldedPages(Trip& trip);
    bool resolveFoldedCursor(Trip& trip);
    void finishTrip();
    void refuseTrip();
    void trailToUnknownFolder();
    void identifyFolder();
    bool continueIdentifying(Trip& trip);
    void finishIdentifying(const Trip& trip);
    void readLibraryAnew();
    void libraryIsEmpty();
    void abortTripForRestore();
    void replayQueued();
    bool moveIsRelative(const LayerMove& move) const;
    Trip tripToShownPlace(TripKind kind) const;
    Trip pageTrip(int goal, CursorRule cursor, CommandId command) const;
    std::vector<std::string> trailTitles(std::size_t depth);
    void dropAwaitedCommands(const std::string& reason);
    void followPlayingItem();

    // User commands.
    bool isListCommand(CommandId command) const;
    void performList(CommandId command, uint64_t serial);
    void performListCommand(CommandId command, uint64_t serial);
    void foldIntoTrip(CommandId command, uint64_t serial);
    void foldBack(uint64_t serial);
    void moveCursor(int step, CommandId command, uint64_t serial);
    void turnPage(CommandId command, uint64_t serial);
    void goToLastPage(uint64_t serial);
    void openUnderCursor(uint64_t serial);
    Trip backTrip(int levels);
    void goBack(uint64_t serial);
    void goHome(uint64_t serial);
    void showPlaying(TripKind kind, uint64_t serial);
    void stampUserAction();
    bool userIsBrowsing() const;
    void fail(uint64_t serial, const std::string& reason);
    void settle(const std::vector<uint64_t>& serials, CommandOutcome::State state,
                const std::string& reason = std::string());
    void record(uint64_t serial, CommandOutcome outcome);

    // The screen.
    LayerPage readLayerPage();
    static int cursorRowOf(const LayerPage& page, CursorRule rule, const ItemRef& cursorItem,
                           int cursorRow);
    void display(const LayerPage& page, CursorRule rule, const ItemRef& cursorItem,
                 int cursorRow = 0);
    void markPlayingRows();
    bool playingItemShown() const;
    Place shownPlace() const;
    void updatePath();
    std::string rootTitle();
    void showLoading(const std::string& title);
    void setNote(const std::string& note);
    void updateStatus();
    int command(int code, int arg = 0);
    std::string folderTitle();
    ListRow toRow(const ListEntry& entry) const;
    /** A host list row as the layer leaves an empty one. */
    static ListEntry emptyRow();

    const qvhost::LayerEntryPoints& layer;
    HeadUnitServices& services;
    NotificationLog& log;
    int rowCount;
    std::vector<ListEntry> rowBuffer;
    std::unique_ptr<qvhost::HostWindow> window;
    ScreenModel model;
    Phase phase = Phase::idle;
    /** The iPod has reset its library, which is being read again. */
    bool readingAnew = false;
    /** The iPod has described its library with nothing in it. */
    bool emptyLibrary = false;
    std::map<int, uint64_t> counts;
    uint32_t lastActivity = 0;
    uint64_t changes = 0;

    LinkMonitor link;
    std::string boardNote;
    NowPlayingWatch watch;

    // Calls into the layer and their marks.
    uint32_t callSerial = 0;
    uint32_t openCall = 0;
    uint32_t lastBegunCall = 0;
    bool callMovedList = false;
    bool lastShownAtRoot = true;

    // The user's commands and what became of them.
    uint64_t commandSerial = 0;
    std::deque<std::pair<uint64_t, CommandOutcome>> outcomes;

    // The list.
    LayerPage layerPage;
    LayerPage shown;
    std::vector<TrailEntry> trail;
    std::optional<Trip> trip;
    /** A trip the layer's own move interrupted, to go on with once the list is back. */
    std::optional<Trip> resumed;
    bool awaitingPage = false;
    uint32_t awaitedCall = 0;
    std::deque<QueuedCommand> queued;
    bool layerMovePending = false;
    uint32_t lastStartTry = 0;
    uint32_t lastResetCheck = 0;

    // The user and the playing item.
    uint32_t lastActionMs = 0;
    bool followedSinceAction = false;
    uint32_t followDueMs = 0;
    bool followDue = false;
};

} // namespace headunit
