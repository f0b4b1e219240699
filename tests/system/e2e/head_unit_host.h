#pragma once

// The test's head unit: a host window on the real message loop that drives the
// loaded protocol layer through its exports, as the media application does. The
// window, the message loop and the exports are the host kit's, as the head unit's are
// (qvhost::HostWindow, qvhost::MessageLoop, qvhost::ProtocolLayerLibrary).

#include "data_layer_probe.h"
#include "qvhost/host_window.h"
#include "qvhost/protocol_layer_library.h"

#include "qv_list_entry.h"
#include "qvtest/recording_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e
{

/** One host list row as the host reads it. */
struct HostRow
{
    uint32_t number = 0xFFFF; ///< folder or file number
    std::u16string name;      ///< the row's text
    bool isFolder = false;    ///< folder (true) or file
    bool isPlaying = false;   ///< the row of the playing file
    bool highlighted = false; ///< the row to show highlighted
    uint32_t itemType = 0;    ///< 1 folder, 2 audio, 4 video, 3 other
    uint32_t position = 0;    ///< 1-based place in the folder
};

/** The host: records the info bar and the host settings, owns the window the
    layer posts to, hands every announced packet to QV_ReceiveDataFromUart
    from the window's procedure, and offers waits on the notifications. Make
    and use it on the message thread. */
class HeadUnitHost
{
public:
    /** The message by which the data layer announces a packet. */
    static constexpr UINT dataMessage = 0x8401;
    /** The message by which the layer notifies the host. */
    static constexpr UINT notifyMessage = 0x8402;
    /** The device number given to QV_ActiveDevice. */
    static constexpr int deviceId = 1;

    /** A host for the loaded layer's exports with a list of rowCount rows. */
    HeadUnitHost(const qvhost::LayerEntryPoints& layer, int rowCount);

    /** Deactivates and disconnects a device still connected (so that the
        layer can be unloaded), then closes the window. */
    ~HeadUnitHost();

    HeadUnitHost(const HeadUnitHost&) = delete;
    HeadUnitHost& operator=(const HeadUnitHost&) = delete;

    /** The host's start-up: device type 0, the list, the application info
        (which opens COM5:), activation, and the source start (QV_CMD_START_SOURCE). */
    void startUp();

    /** The host leaves the source (QV_IfInDiscSrc(0)) and deactivates the
        device (QV_ActiveDevice(id, 0)). */
    void deactivate();

    /** QV_DisconnectDevice: the link is closed and the device destroyed;
        returns its result. */
    int disconnect();

    /** QV_OperateCommand(code, arg). */
    int command(int code, int arg = 0) const;

    /** The exports of the layer. */
    const qvhost::LayerEntryPoints& layer() const { return exports; }

    /** The host window: the data layer's and, unless the host names another
        with QV_SetViewHandAndRECT, the notifications' window. */
    HWND windowHandle() const { return window->handle(); }

    /** The host list as QV_GetListData gives it (count rows). */
    std::vector<HostRow> rows() const;

    /** QV_GetListData's result (the list direction) of the last rows() call. */
    int lastListDirection() const { return listDirection; }

    /** A caption text; number (when given) receives the caption's number. */
    std::u16string caption(int captionId, int* number = nullptr) const;

    /** The number of notifications delivered so far: a mark for the waits. */
    size_t mark() const;

    /** The (code, value) of every notification delivered since the mark. */
    std::vector<std::pair<int, intptr_t>> notificationsSince(size_t since) const;

    /** Runs the message loop until a notification with code is delivered
        after the mark (and accepted by the value check, when given), or the
        time is up; returns the index of that notification or -1. */
    long waitForNotification(int code, size_t since, int timeoutMilliseconds,
                             std::function<bool(intptr_t)> valueCheck = nullptr) const;

    /** Runs the message loop until condition holds or the time is up. */
    bool waitUntil(std::function<bool()> condition, int timeoutMilliseconds) const;

    /** The number of packets handed to QV_ReceiveDataFromUart so far. */
    long packetsReceived() const { return received; }

    /** What the host services recorded (info bar, settings). */
    qvtest::RecordingHostBackend& services() { return *backend; }

    /** A look at the data layer the layer loaded (from startUp() on). */
    const DataLayerProbe& dataLayer() const { return probe; }

private:
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam);

    const qvhost::LayerEntryPoints& exports;
    const int rowCount;
    std::unique_ptr<qvtest::RecordingHostBackend> backend;
    /** The (code, value) of every notification delivered, in order. */
    std::vector<std::pair<int, intptr_t>> notified;
    std::unique_ptr<qvhost::HostWindow> window;
    DataLayerProbe probe;
    long received = 0;
    bool connected = false;
    mutable int listDirection = 0;
};

/** Text of a UTF-16 string as UTF-8, for failure messages. */
std::string utf8(const std::u16string& text);

} // namespace e2e
