#pragma once

#include "qvtest/test_data_layer.h"

#include "device/ipod_device.h"
#include "hxgui.h"

#include <cstdint>
#include <vector>

/** The layer as the host runs it, over the test data layer: the one device,
    opened, registered and active, with a host window that takes its
    notifications, the info-bar gates open and a host list of one page of
    rows. The host services are the platform's own, which do nothing with
    what they are given.

    The layer's start-up runs once per process, so there is one session; it is
    made on first use and ends with JUCE's shut-down, while the message loop
    still exists. Use it on the message thread. */
class LayerSession : private juce::DeletedAtShutdown
{
public:
    /** The session, started on first use. */
    static LayerSession& instance();

    LayerSession(const LayerSession&) = delete;
    LayerSession& operator=(const LayerSession&) = delete;

    /** The device the exports act on. */
    qvlayer::IpodDevice& device();

    /** Queues a packet as the data layer would have received it; returns the
        handle for QV_ReceiveDataFromUart. */
    int queue(const std::vector<uint8_t>& frame);

    /** Runs the message loop until every message posted so far has reached
        the host window. */
    void drainMessages();

    /** Forgets what the test data layer recorded, so that long runs stay
        within bounded memory. Queued packets are dropped as well. */
    void forgetRecords();

    /** What the layer asked of the test data layer since the session began. */
    struct DataLayerCalls
    {
        uint64_t sends = 0;   ///< packets handed to either send entry point
        uint64_t fetches = 0; ///< DATALAYER_GetCommandData calls
    };

    /** The sends and fetches so far, those of forgotten records included. */
    DataLayerCalls dataLayerCalls() const;

    /** Makes the device's shown level the root, as SampleLibrary::makeMixedLevel
        builds it, turned forward pageTurns times from its first page; no page
        is awaited (pageRequested 0) and no file is playing. */
    void showLevel(uint32_t folderCount, uint32_t fileCount, uint32_t missing, uint32_t pageTurns);

    /** Points the device's notifications at the host window (true) or at no
        window (false), where the platform drops them at once: the layer does
        the same work, but the message posts cost next to nothing. */
    void deliverNotifications(bool deliver);

    /** The host window, which receives the notifications. */
    HWND hostWindow() const { return window; }

    /** The number of messages the host window has received. */
    uint64_t deliveredMessages() const;

private:
    LayerSession();
    ~LayerSession() override;

    static LRESULT hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    qvtest::TestDataLayer dataLayer;
    DataLayerCalls forgottenCalls;
    HWND window = nullptr;
    uint64_t delivered = 0;
    bool drainMarkSeen = false;
};
