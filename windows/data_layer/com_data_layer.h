#pragma once

// The state behind the exported entry points on Windows: one per process.

#include "com_link.h"
#include "frame_store.h"
#include "link_statistics.h"
#include "qv_data_layer.h"
#include "qv_windows.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qvdl
{

/** The data layer of the process over a Win32 COM port: at most one open
    link, the store of received frames and the window that learns of them.
    The wire format, queues, store and results are those of the Linux data
    layer (data_layer/WIRE.md). Every member may be called from any thread. */
class ComDataLayer
{
public:
    /** The one instance; made on first use, torn down when the library unloads. */
    static ComDataLayer& instance();

    /** DATALAYER_Connect. */
    int connect(const WCHAR* port, int baud);
    /** DATALAYER_Disconnect. */
    int disconnect();
    /** DATALAYER_SendCommandToMPEG (quick false) and DATALAYER_QuickSendCommand (quick true). */
    int send(const uint8_t* packet, int length, bool quick);
    /** DATALAYER_SetWindowMessage. */
    int setWindowMessage(HWND window, UINT message);
    /** DATALAYER_GetCommandData. */
    int getCommandData(int handle, uint8_t* buffer, int* length);
    /** DATALAYER_ServiceActive. */
    int serviceActive(int active);
    /** DATALAYER_SetBaud. */
    int setBaud(int baud);
    /** DATALAYER_GetStatistics. */
    int statistics(QvDataLayerStatistics* out);

private:
    ComDataLayer();
    ~ComDataLayer();
    ComDataLayer(const ComDataLayer&) = delete;
    ComDataLayer& operator=(const ComDataLayer&) = delete;

    void closeLinkLocked();
    void deliver(const uint8_t* frame, size_t size);
    int refuseSend(int result);

    std::mutex linkMutex_; // guards link_; held through connect and disconnect
    std::unique_ptr<ComLink> link_;
    std::atomic<bool> connected_{false};
    FrameStore store_;
    LinkStatistics statistics_;
    std::mutex windowMutex_;
    HWND window_ = nullptr;
    UINT message_ = 0;
    std::atomic<int> serviceActive_{0};
};

} // namespace qvdl
