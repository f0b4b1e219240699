/*
 * Joins the host's calls to a single serial link. Outgoing packets are encoded as frames and
 * queued on the link under linkMutex. Incoming frames reach deliver() on the link's reader thread,
 * which stores a copy and posts its handle and size to the host's window; the host then trades the
 * handle for the bytes in getCommandData(). The window has to be set before frames arrive, since a
 * frame without one is counted and dropped. linkMutex covers the link and windowMutex the window,
 * and no method here takes both.
 */
#include "data_layer.h"

#include "port_name.h"
#include "serial_port.h"
#include "standard_bauds.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace qvdl
{

namespace
{

/** Received frames that may wait for the host. */
constexpr size_t storeFrames = 64;

/** Frames that may wait for the writer. */
constexpr LinkLimits linkLimits = {512, 64};

/** How long a disconnect lets queued frames go out before it stops the writer. */
constexpr std::chrono::milliseconds drainTime(200);

/** A port name for the trace: its wide characters, the non-ASCII ones as '?'. */
std::string narrowName(const WCHAR* port)
{
    std::string out;
    // Null gives an empty string, and the 64-character cap bounds what a long name adds to a trace
    // note.
    for (; port != nullptr && *port != 0 && out.size() < 64; ++port)
        out += *port < 0x80 ? static_cast<char>(*port) : '?';
    return out;
}

} // namespace

DataLayer& DataLayer::instance()
{
    static DataLayer layer;
    return layer;
}

DataLayer::DataLayer() : store(storeFrames)
{
    openTrace();
}

void DataLayer::openTrace()
{
    const char* path = std::getenv(traceVariable);
    if (path == nullptr || *path == '\0')
        return;
    std::string error;
    std::unique_ptr<qvtrace::FileTraceSink> sink = qvtrace::FileTraceSink::open(path, error);
    if (!sink)
    {
        const std::string message = "QV_Media_DataLayer: no trace: " + error + "\n";
        const std::basic_string<WCHAR> wide(message.begin(), message.end());
        OutputDebugStringW(wide.c_str());
        // A trace that cannot be opened does not stop the layer: recorder stays null, and its
        // users test for that.
        return;
    }
    recorder = std::make_unique<qvtrace::TraceRecorder>(
        std::move(sink), qvtrace::TraceRecorder::Commenter(),
        "QV_Media_DataLayer's trace of the serial line (wire/TRACE.md)");
    // The host's tick count at the start lets a replay restate the host's tick stamps.
    recorder->ticks(GetTickCount());
}

DataLayer::~DataLayer()
{
    // Members are destroyed in reverse order of declaration, so recorder, linkStatistics and store
    // would go before serialLink, whose threads use them. Closing the link here stops those
    // threads first.
    std::lock_guard<std::mutex> lock(linkMutex);
    closeLinkLocked();
}

int DataLayer::connect(const WCHAR* port, int baud)
{
    std::lock_guard<std::mutex> lock(linkMutex);
    // The old link goes even if the new name turns out to be bad, so a failed connect leaves the
    // layer disconnected. The counters are reset afterwards because closing may still add to
    // framesNotSent.
    closeLinkLocked();
    linkStatistics.reset();
    PortName name;
    if (!parsePortName(port, name))
        return QV_DL_ERROR_BAD_ARGUMENT;
    auto link = std::make_unique<SerialLink>(
        makeSerialPort(), [this](const uint8_t* frame, size_t size) { deliver(frame, size); },
        linkStatistics, linkLimits, recorder.get());
    const int result = link->open(name, baud);
    if (recorder)
        recorder->note("connect " + narrowName(port) + " at " + std::to_string(baud) + " baud: " +
                       (result == QV_DL_OK ? "open" : "failed, " + std::to_string(result)));
    if (result != QV_DL_OK)
        return result;
    serialLink = std::move(link);
    connected.store(true);
    return QV_DL_OK;
}

int DataLayer::disconnect()
{
    std::lock_guard<std::mutex> lock(linkMutex);
    closeLinkLocked();
    return QV_DL_OK;
}

void DataLayer::closeLinkLocked()
{
    // The drain runs with linkMutex held, so a concurrent send() waits until the link has been
    // closed.
    if (serialLink)
        serialLink->close(drainTime);
    if (serialLink && recorder)
        recorder->note("disconnect");
    // The recorder's writer stops with the link and starts again with the next event, so that
    // no thread is left to wait for when the library is unloaded.
    if (recorder)
        recorder->pause();
    // close() has joined the reader by now, so no deliver() can add a frame after the store is
    // cleared.
    serialLink.reset();
    connected.store(false);
    // Handles already posted to the host now fetch nothing.
    store.clear();
}

int DataLayer::send(const uint8_t* packet, int length, bool quick)
{
    // Encoding touches no link state and stays outside the lock; a malformed packet is reported as
    // such even with no link open.
    qvwire::Frame frame;
    if (packet == nullptr || length <= 0 ||
        !qvwire::encodeFrame(packet, static_cast<size_t>(length), frame))
        return refuseSend(QV_DL_ERROR_MALFORMED_PACKET);
    std::lock_guard<std::mutex> lock(linkMutex);
    if (!serialLink)
        return refuseSend(QV_DL_ERROR_NOT_CONNECTED);
    const int result = serialLink->send(frame, quick);
    return result == QV_DL_OK ? result : refuseSend(result);
}

int DataLayer::refuseSend(int result)
{
    ++linkStatistics.sendsRefused;
    return result;
}

int DataLayer::setWindowMessage(HWND window, UINT message)
{
    std::lock_guard<std::mutex> lock(windowMutex);
    targetWindow = window;
    windowMessage = message;
    return QV_DL_OK;
}

// Must not take linkMutex: closeLinkLocked() holds it while it joins the reader thread that runs
// this, and the two would deadlock.
void DataLayer::deliver(const uint8_t* frame, size_t size)
{
    HWND window;
    UINT message;
    {
        std::lock_guard<std::mutex> lock(windowMutex);
        window = targetWindow;
        message = windowMessage;
    }
    if (window == nullptr)
    {
        ++linkStatistics.framesUnannounced;
        return;
    }
    bool evicted = false;
    // Stored before it is posted, so the handle can be fetched as soon as the window sees it. With
    // 64 frames waiting, a 65th evicts the oldest, whose handle then fetches nothing.
    const int handle = store.add(frame, size, evicted);
    if (evicted)
        ++linkStatistics.storeOverflows;
    if (handle == 0)
        return;
    if (!PostMessageW(window, message, static_cast<WPARAM>(handle), static_cast<LPARAM>(size)))
    {
        // No message will name this handle, so the frame would only take up room.
        store.release(handle);
        ++linkStatistics.framesUnannounced;
    }
}

int DataLayer::getCommandData(int handle, uint8_t* buffer, int* length)
{
    if (buffer == nullptr || length == nullptr)
        return QV_DL_ERROR_BAD_ARGUMENT;
    size_t size = 0;
    // Copying and releasing are one step, so a second fetch of the same handle is refused. length
    // is only written, never read as a capacity: the buffer needs room for 256 bytes.
    if (!store.take(handle, buffer, size))
    {
        ++linkStatistics.fetchesRefused;
        return QV_DL_ERROR_UNKNOWN_HANDLE;
    }
    *length = static_cast<int>(size);
    ++linkStatistics.framesFetched;
    ++framesTaken;
    return QV_DL_OK;
}

int DataLayer::serviceActive(int active)
{
    serviceIsActive.store(active != 0 ? 1 : 0);
    return QV_DL_OK;
}

int DataLayer::setBaud(int baud)
{
    std::lock_guard<std::mutex> lock(linkMutex);
    if (!isStandardBaud(baud))
        return QV_DL_ERROR_BAD_BAUD;
    if (!serialLink)
        return QV_DL_ERROR_NOT_CONNECTED;
    return serialLink->setBaud(baud);
}

int DataLayer::statistics(QvDataLayerStatistics* out)
{
    if (out == nullptr)
        return QV_DL_ERROR_BAD_ARGUMENT;
    *out = QvDataLayerStatistics{};
    // Read without linkMutex, so a slow connect or a draining disconnect does not hold this call
    // up.
    linkStatistics.snapshot(*out);
    out->storedFrames = static_cast<uint32_t>(store.count());
    out->connected = connected.load() ? 1 : 0;
    out->serviceActive = serviceIsActive.load();
    out->tracing = recorder ? 1 : 0;
    out->traceEventsLost = recorder ? recorder->lost() : 0;
    return QV_DL_OK;
}

int DataLayer::traceCall(const char* call)
{
    if (call == nullptr)
        return QV_DL_ERROR_BAD_ARGUMENT;
    if (recorder)
        recorder->call(call, framesTaken.load());
    return QV_DL_OK;
}

} // namespace qvdl
