#include "head_unit_host.h"

#include "qv_media_codes.h"
#include "qv_windows_seams.h"
#include "qvhost/message_loop.h"

namespace e2e
{

namespace
{
/** QV_SetListInfo's second argument: the layer reports to the info bar. */
constexpr int reportToInfoBar = 1;
/** A caption buffer holds 256 wide characters. */
constexpr size_t captionLength = QV_CAPTION_BUFFER_LENGTH;
/** A row's name holds 256 wide characters. */
constexpr size_t nameLength = sizeof(ListEntry::name) / sizeof(ListEntry::name[0]);

/** The text of a zero-terminated buffer of at most length units. */
std::u16string boundedText(const WCHAR* text, size_t length)
{
    // Stops at the first zero or at length, so a buffer filled to its last unit needs no
    // terminator.
    std::u16string out;
    for (size_t i = 0; i < length && text[i] != 0; ++i)
        out.push_back(static_cast<char16_t>(text[i]));
    return out;
}
} // namespace

HeadUnitHost::HeadUnitHost(const qvhost::LayerEntryPoints& layer, int rowCount)
    : exports(layer), rowCount(rowCount), backend(std::make_unique<qvtest::RecordingHostBackend>()),
      window(std::make_unique<qvhost::HostWindow>([this](UINT message, WPARAM wParam, LPARAM lParam)
                                                  { onMessage(message, wParam, lParam); }))
{
}

HeadUnitHost::~HeadUnitHost()
{
    if (connected)
    {
        deactivate();
        disconnect();
    }
    // Closed while the other members still exist, because the window's callback writes to notified
    // and received.
    window.reset();
}

void HeadUnitHost::startUp()
{
    // Set before the calls below, so that the destructor shuts the device down even if one of them
    // throws.
    connected = true;
    exports.setDeviceType(0);
    exports.setListInfo(rowCount, reportToInfoBar);
    exports.setApplicationInfor(window->handle(), dataMessage, notifyMessage, 0);
    exports.activeDevice(deviceId, 1);
    command(QV_CMD_START_SOURCE, 0);
}

void HeadUnitHost::deactivate()
{
    exports.ifInDiscSrc(0);
    exports.activeDevice(deviceId, 0);
}

int HeadUnitHost::disconnect()
{
    // deactivate alone leaves this flag set; clearing it here keeps the destructor from
    // disconnecting a second time.
    connected = false;
    return exports.disconnectDevice();
}

int HeadUnitHost::command(int code, int arg) const
{
    return exports.operateCommand(code, arg);
}

std::vector<HostRow> HeadUnitHost::rows() const
{
    std::vector<ListEntry> entries(static_cast<size_t>(rowCount), ListEntry{});
    // Stays -1 if the layer writes no count, which gives no rows; the loop also stops at rowCount,
    // the size of the array.
    int count = -1;
    listDirection = exports.getListData(&count, entries.data());
    std::vector<HostRow> out;
    for (int i = 0; i < count && i < rowCount; ++i)
    {
        const ListEntry& entry = entries[static_cast<size_t>(i)];
        HostRow row;
        row.number = entry.number;
        row.name = boundedText(entry.name, nameLength);
        row.isFolder = entry.isFolder != 0;
        row.isPlaying = entry.isPlaying != 0;
        row.highlighted = entry.highlighted != 0;
        row.itemType = entry.itemType;
        row.position = entry.position;
        out.push_back(row);
    }
    return out;
}

std::u16string HeadUnitHost::caption(int captionId, int* number) const
{
    WCHAR text[captionLength] = {};
    // The export takes the address of a pointer, but the result is read from text, which is empty
    // if nothing was written there.
    WCHAR* buffer = text;
    exports.getCaption(captionId, &buffer, number);
    return boundedText(text, captionLength);
}

size_t HeadUnitHost::mark() const
{
    return notified.size();
}

std::vector<std::pair<int, intptr_t>> HeadUnitHost::notificationsSince(size_t since) const
{
    if (since >= notified.size())
        return {};
    return std::vector<std::pair<int, intptr_t>>(notified.begin() + static_cast<long>(since),
                                                 notified.end());
}

long HeadUnitHost::waitForNotification(int code, size_t since, int timeoutMilliseconds,
                                       std::function<bool(intptr_t)> valueCheck) const
{
    long found = -1;
    waitUntil(
        [&]
        {
            // Each check rescans from since, so a match logged between the mark and this wait also
            // counts. The index found is absolute: with since 4 and the match two entries later,
            // it is 6.
            for (size_t i = since; i < notified.size(); ++i)
                if (notified[i].first == code && (!valueCheck || valueCheck(notified[i].second)))
                {
                    found = static_cast<long>(i);
                    return true;
                }
            return false;
        },
        timeoutMilliseconds);
    return found;
}

bool HeadUnitHost::waitUntil(std::function<bool()> condition, int timeoutMilliseconds) const
{
    return qvhost::MessageLoop::runUntil(condition, timeoutMilliseconds);
}

void HeadUnitHost::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == notifyMessage)
        notified.emplace_back(static_cast<int>(wParam), static_cast<intptr_t>(lParam));
    if (message != dataMessage)
        return;
    // Counted before the call, so the total already includes the packet that the layer is working
    // on.
    ++received;
    exports.receiveDataFromUart(static_cast<int>(wParam), static_cast<int>(lParam));
}

std::string utf8(const std::u16string& text)
{
    // Only a pointer is passed, without a length, so the text should hold no zero unit;
    // boundedText never lets one in.
    return qvwin::toUtf8(reinterpret_cast<LPCWSTR>(text.c_str()));
}

} // namespace e2e
