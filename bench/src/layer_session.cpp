/*
 * Sets up the protocol layer once with a host window and a test data layer, and shares that
 * session among the benchmarks. They queue frames, pass the handles to the layer, and call
 * drainMessages() to have posted notifications handled outside the timed part.
 */
#include "layer_session.h"

#include "exports/device_selection.h"
#include "qv_media_protocol_layer.h"
#include "sample_library.h"

namespace
{

constexpr UINT dataMessage = 0x0400 + 1;
constexpr UINT notifyMessage = 0x0400 + 2;
/** Posted behind everything else to learn that the queue has been worked off. */
constexpr UINT drainMessage = 0x0400 + 3;
constexpr int hostRows = 10;

LayerSession* session = nullptr;

} // namespace

LayerSession& LayerSession::instance()
{
    if (session == nullptr)
        session = new LayerSession();
    return *session;
}

// The window comes first because the layer is given its handle. Draining and forgetting come last,
// so setup leaves no messages or records behind.
LayerSession::LayerSession()
{
    window = QvCreateMessageWindow(hostWindowProcedure, this);
    QV_SetDeviceType(0);
    QV_SetListInfo(hostRows, 1);
    QV_SetApplicationInfor(window, dataMessage, notifyMessage, 0);
    QV_ActiveDevice(1, 1);
    QV_IfInDiscSrc(1);
    QV_SendToInforbar(1);
    drainMessages();
    forgetRecords();
}

LayerSession::~LayerSession()
{
    QV_DisconnectDevice();
    DestroyWindow(window);
    session = nullptr;
}

qvlayer::IpodDevice& LayerSession::device()
{
    return *qvlayer::ipodInstance;
}

int LayerSession::queue(const std::vector<uint8_t>& frame)
{
    return dataLayer.queueReceived(frame);
}

void LayerSession::drainMessages()
{
    // Cleared before posting, or the mark of an earlier drain would end the loop at once.
    drainMarkSeen = false;
    PostMessageW(window, drainMessage, 0, 0);
    while (!drainMarkSeen)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

void LayerSession::deliverNotifications(bool deliver)
{
    QV_SetViewHandAndRECT(deliver ? window : nullptr, 0, 0, 0, 0);
}

void LayerSession::forgetRecords()
{
    // The totals are saved before the reset, so dataLayerCalls() keeps growing and callers can
    // subtract two readings.
    forgottenCalls = dataLayerCalls();
    dataLayer.reset();
}

LayerSession::DataLayerCalls LayerSession::dataLayerCalls() const
{
    DataLayerCalls calls = forgottenCalls;
    calls.sends += dataLayer.sentCount();
    calls.fetches += dataLayer.fetchCount();
    return calls;
}

void LayerSession::showLevel(uint32_t folderCount, uint32_t fileCount, uint32_t missing,
                             uint32_t pageTurns)
{
    qvlayer::IpodDevice& ipod = device();
    ipod.listModel.resetTree();
    SampleLibrary::makeMixedLevel(ipod.listModel, folderCount, fileCount, missing);
    for (uint32_t i = 0; i < pageTurns; ++i)
        ipod.listModel.turnPage(true);
    // Cleared after the page turns, so nothing they set remains.
    ipod.pageRequested = 0;
    ipod.currentItemId = qvlayer::browse::noNumber;
    drainMessages();
}

uint64_t LayerSession::deliveredMessages() const
{
    return delivered;
}

LRESULT LayerSession::hostWindowProcedure(HWND target, UINT message, WPARAM, LPARAM)
{
    auto* self = static_cast<LayerSession*>(QvGetWindowUserData(target));
    if (self == nullptr)
        return 0;
    // The drain mark is counted too, so each drainMessages() adds one.
    ++self->delivered;
    if (message == drainMessage)
        self->drainMarkSeen = true;
    return 0;
}
