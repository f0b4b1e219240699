#pragma once

#include "head_unit_services.h"
#include "host_command.h"
#include "host_window.h"
#include "notification_log.h"
#include "protocol_layer_library.h"
#include "qv_list_entry.h"
#include "screen_model.h"

#include "hxgui.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace headunit
{

/** The head unit's media application for the iPod source: it drives the protocol layer
    through its exports, receives the layer's messages on its window, and keeps the screen
    model up to date by reading what each notification says has changed. All calls belong on
    the message thread. */
class MediaHost : private juce::Timer
{
public:
    /** The notifications that announce a command's effect; any one of them will do. Empty:
        nothing to wait for (the effect, if any, is already on the screen). */
    using Announcements = std::vector<int>;

    /** How long the head unit waits for the page of a folder it opened before asking again. */
    static constexpr int kPageRetryMilliseconds = 5000;

    /** The message with which the data layer announces a received packet. */
    static constexpr UINT kDataMessage = WM_USER + 1;
    /** The message of the layer's notifications. */
    static constexpr UINT kNotifyMessage = WM_USER + 2;
    /** The device number given to QV_ActiveDevice. */
    static constexpr int kDeviceId = 1;
    /** Title of the root folder when the iPod has not told its name. */
    static constexpr const char* kDefaultRootTitle = "iPod";

    /** Notification codes the head unit waits for or acts on. */
    enum Code : int
    {
        kTrackNumbers = 5,
        kPlayTime = 14,
        kFolderShown = 23,
        kPageShown = 26,
        kPlayStatus = 33,
        kIpodReady = 38,
        kPlayingItem = 94,
    };

    /** A host for the layer's exports, showing rowCount list rows. services must outlive it;
        log receives the notifications and the layer's debug output. */
    MediaHost(const LayerEntryPoints& layer, HeadUnitServices& services, NotificationLog& log,
              int rowCount);

    /** Shuts down if still running. */
    ~MediaHost() override;

    MediaHost(const MediaHost&) = delete;
    MediaHost& operator=(const MediaHost&) = delete;

    /** Start-up in the head unit's order: device, host list, application info (opens COM5:,
        whose device the environment names), activation, then the source start. The root list
        follows once the iPod has described it (isReady). */
    void start();

    /** Leaves the source, deactivates and disconnects the device, and closes the window. Does
        nothing when not running. */
    void shutDown();

    /** True from start() until shutDown(). */
    bool isRunning() const { return phase != Phase::Idle && phase != Phase::ShutDown; }

    /** True once the root list has been shown after start-up. */
    bool isReady() const { return phase == Phase::Ready; }

    /** Carries out a user command. Returns the notifications that will announce its effect. */
    Announcements perform(CommandId command);

    /** Rows of the list screen. */
    int rows() const { return rowCount; }

    /** The screen as it stands. */
    ScreenModel screen() const;

    /** How many notifications with this code have arrived. */
    uint64_t notificationCount(int code) const;

    /** How many notifications with any of these codes have arrived. */
    uint64_t notificationCount(const Announcements& codes) const;

    /** Millisecond counter of the last notification other than the play time, for waiting
        until the screen has settled. */
    uint32_t lastActivityMs() const { return lastActivity; }

    /** Grows with every change of the screen, for redrawing. */
    uint64_t revision() const { return changes + services.revision(); }

private:
    enum class Phase
    {
        Idle,
        WaitingForList,
        ShowingRoot,
        Ready,
        ShutDown,
    };

    void onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onNotification(int code, intptr_t value);
    void advanceStartUp(int code);
    void enterFolder(int number);
    void forgetPendingFolder();
    void timerCallback() override;
    void refresh(unsigned parts);
    void refreshList();
    void refreshTexts();
    void refreshStatus();
    void placeCursorOnHighlight();
    int command(int code, int arg = 0);
    std::string caption(int captionId);
    ListRow toRow(const ListEntry& entry) const;

    const LayerEntryPoints& layer;
    HeadUnitServices& services;
    NotificationLog& log;
    int rowCount;
    std::vector<ListEntry> rowBuffer;
    std::unique_ptr<HostWindow> window;
    ScreenModel model;
    Phase phase = Phase::Idle;
    std::map<int, uint64_t> counts;
    uint32_t lastActivity = 0;
    uint64_t changes = 0;
    /** The folder opened whose page has not come yet; 0: none. */
    int pendingFolder = 0;
};

} // namespace headunit
