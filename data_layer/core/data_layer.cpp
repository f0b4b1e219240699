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
constexpr size_t kStoreFrames = 64;

/** Frames that may wait for the writer. */
constexpr LinkLimits kLinkLimits = {512, 64};

/** How long a disconnect lets queued frames go out before it stops the writer. */
constexpr std::chrono::milliseconds kDrainTime(200);

/** A port name for the trace: its wide characters, the non-ASCII ones as '?'. */
std::string narrowName(const WCHAR* port)
{
    std::string out;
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

DataLayer::DataLayer() : store_(kStoreFrames)
{
    openTrace();
}

void DataLayer::openTrace()
{
    const char* path = std::getenv(kTraceVariable);
    if (path == nullptr || *path == '\0')
        return;
    std::string error;
    std::unique_ptr<qvtrace::FileTraceSink> sink = qvtrace::FileTraceSink::open(path, error);
    if (!sink)
    {
        const std::string message = "QV_Media_DataLayer: no trace: " + error + "\n";
        const std::basic_string<WCHAR> wide(message.begin(), message.end());
        OutputDebugStringW(wide.c_str());
        return;
    }
    recorder_ = std::make_unique<qvtrace::TraceRecorder>(
        std::move(sink), qvtrace::TraceRecorder::Commenter(),
        "QV_Media_DataLayer's trace of the serial line (wire/TRACE.md)");
    // The host's tick count at the start lets a replay restate the host's tick stamps.
    recorder_->ticks(GetTickCount());
}

DataLayer::~DataLayer()
{
    std::lock_guard<std::mutex> lock(linkMutex_);
    closeLinkLocked();
}

int DataLayer::connect(const WCHAR* port, int baud)
{
    std::lock_guard<std::mutex> lock(linkMutex_);
    closeLinkLocked();
    statistics_.reset();
    PortName name;
    if (!parsePortName(port, name))
        return QV_DL_ERROR_BAD_ARGUMENT;
    auto link = std::make_unique<SerialLink>(
        makeSerialPort(), [this](const uint8_t* frame, size_t size) { deliver(frame, size); },
        statistics_, kLinkLimits, recorder_.get());
    const int result = link->open(name, baud);
    if (recorder_)
        recorder_->note("connect " + narrowName(port) + " at " + std::to_string(baud) + " baud: " +
                        (result == QV_DL_OK ? "open" : "failed, " + std::to_string(result)));
    if (result != QV_DL_OK)
        return result;
    link_ = std::move(link);
    connected_.store(true);
    return QV_DL_OK;
}

int DataLayer::disconnect()
{
    std::lock_guard<std::mutex> lock(linkMutex_);
    closeLinkLocked();
    return QV_DL_OK;
}

void DataLayer::closeLinkLocked()
{
    if (link_)
        link_->close(kDrainTime);
    if (link_ && recorder_)
        recorder_->note("disconnect");
    // The recorder's writer stops with the link and starts again with the next event, so that
    // no thread is left to wait for when the library is unloaded.
    if (recorder_)
        recorder_->pause();
    link_.reset();
    connected_.store(false);
    // Handles already posted to the host now fetch nothing.
    store_.clear();
}

int DataLayer::send(const uint8_t* packet, int length, bool quick)
{
    qvwire::Frame frame;
    if (packet == nullptr || length <= 0 ||
        !qvwire::encodeFrame(packet, static_cast<size_t>(length), frame))
        return refuseSend(QV_DL_ERROR_MALFORMED_PACKET);
    std::lock_guard<std::mutex> lock(linkMutex_);
    if (!link_)
        return refuseSend(QV_DL_ERROR_NOT_CONNECTED);
    const int result = link_->send(frame, quick);
    return result == QV_DL_OK ? result : refuseSend(result);
}

int DataLayer::refuseSend(int result)
{
    ++statistics_.sendsRefused;
    return result;
}

int DataLayer::setWindowMessage(HWND window, UINT message)
{
    std::lock_guard<std::mutex> lock(windowMutex_);
    window_ = window;
    message_ = message;
    return QV_DL_OK;
}

void DataLayer::deliver(const uint8_t* frame, size_t size)
{
    HWND window;
    UINT message;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        window = window_;
        message = message_;
    }
    if (window == nullptr)
    {
        ++statistics_.framesUnannounced;
        return;
    }
    bool evicted = false;
    const int handle = store_.add(frame, size, evicted);
    if (evicted)
        ++statistics_.storeOverflows;
    if (handle == 0)
        return;
    if (!PostMessageW(window, message, static_cast<WPARAM>(handle), static_cast<LPARAM>(size)))
    {
        store_.release(handle);
        ++statistics_.framesUnannounced;
    }
}

int DataLayer::getCommandData(int handle, uint8_t* buffer, int* length)
{
    if (buffer == nullptr || length == nullptr)
        return QV_DL_ERROR_BAD_ARGUMENT;
    size_t size = 0;
    if (!store_.take(handle, buffer, size))
    {
        ++statistics_.fetchesRefused;
        return QV_DL_ERROR_UNKNOWN_HANDLE;
    }
    *length = static_cast<int>(size);
    ++statistics_.framesFetched;
    return QV_DL_OK;
}

int DataLayer::serviceActive(int active)
{
    serviceActive_.store(active != 0 ? 1 : 0);
    return QV_DL_OK;
}

int DataLayer::setBaud(int baud)
{
    std::lock_guard<std::mutex> lock(linkMutex_);
    if (!isStandardBaud(baud))
        return QV_DL_ERROR_BAD_BAUD;
    if (!link_)
        return QV_DL_ERROR_NOT_CONNECTED;
    return link_->setBaud(baud);
}

int DataLayer::statistics(QvDataLayerStatistics* out)
{
    if (out == nullptr)
        return QV_DL_ERROR_BAD_ARGUMENT;
    *out = QvDataLayerStatistics{};
    statistics_.snapshot(*out);
    out->storedFrames = static_cast<uint32_t>(store_.count());
    out->connected = connected_.load() ? 1 : 0;
    out->serviceActive = serviceActive_.load();
    out->tracing = recorder_ ? 1 : 0;
    out->traceEventsLost = recorder_ ? recorder_->lost() : 0;
    return QV_DL_OK;
}

int DataLayer::traceCall(const char* call)
{
    if (call == nullptr)
        return QV_DL_ERROR_BAD_ARGUMENT;
    if (recorder_)
        recorder_->call(call);
    return QV_DL_OK;
}

} // namespace qvdl
