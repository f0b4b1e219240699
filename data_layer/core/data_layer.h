#pragma once

// The state behind the exported entry points: one per process.

#include "frame_store.h"
#include "link_statistics.h"
#include "qv_data_layer.h"
#include "qv_windows.h"
#include "qvwire/trace_recorder.h"
#include "serial_link.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qvdl
{

/** The data layer of the process: at most one open link, the store of
    received frames and the window that learns of them. The same on every
    system; only the port below the link is the system's own (serial_port.h).
    Every member may be called from any thread; the entry points forward here. */
class DataLayer
{
public:
    /** The one instance; made on first use, torn down when the library unloads. */
    static DataLayer& instance();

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
    /** DATALAYER_TraceCall. */
    int traceCall(const char* call);

    /** The environment variable that names the trace file. */
    static constexpr const char* traceVariable = "QV_DATALAYER_TRACE";

private:
    DataLayer();
    ~DataLayer();
    DataLayer(const DataLayer&) = delete;
    DataLayer& operator=(const DataLayer&) = delete;

    void openTrace();
    void closeLinkLocked();
    void deliver(const uint8_t* frame, size_t size);
    int refuseSend(int result);

    std::mutex linkMutex; // guards serialLink; held through connect and disconnect
    std::unique_ptr<SerialLink> serialLink;
    std::atomic<bool> connected{false};
    FrameStore store;
    LinkStatistics linkStatistics;
    std::mutex windowMutex;
    HWND targetWindow = nullptr;
    UINT windowMessage = 0;
    std::atomic<int> serviceIsActive{0};
    // Made before any link and kept until the library unloads: the links refer to it.
    std::unique_ptr<qvtrace::TraceRecorder> recorder;
    // The board's frames the host has taken since the library was loaded, over every link
    // (the statistics start again with each connect, the trace does not): each call line of
    // the trace says how many, so that a replay hands the layer as many before the call.
    std::atomic<uint64_t> framesTaken{0};
};

} // namespace qvdl
