/*
 * Plays a byte script against the QV exports as a host program would and checks the layer after
 * every call. A run resets the clock and the data layer, brings up a device, takes one operation
 * byte per step until the input or the step limit ends, then disconnects and empties the message
 * queue. Each step finishes by checking the packets sent during it and the device's own state. The
 * device is reached through process-wide pointers that outlive a script, so start-up has to cope
 * with both a first and a later run.
 */
#include "session_driver.h"

#include "browse_invariants.h"
#include "fuzz_check.h"

#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "exports/device_selection.h"
#include "hxcom/disc_api.h"
#include "hxgui.h"
#include "qv_media_protocol_layer.h"
#include "qv_windows_seams.h"
#include "qvtest/test_data_layer.h"
#include "qvwire/frame.h"

#include <algorithm>
#include <climits>

namespace qvfuzz
{
namespace
{

// Must differ from sentinelMessage: the host window answers these two with 0 and nothing else,
// while the sentinel ends a drain.
constexpr UINT dataMessage = 0x0400 + 1;
constexpr UINT notifyMessage = 0x0400 + 2;
/** Posted to the host window behind everything else, to know the queue is empty. */
constexpr UINT sentinelMessage = 0x0400 + 99;
/** Steps per script. */
constexpr int maxSteps = 512;
/** Most dispatches while draining; far above what one script posts. */
constexpr int maxDispatches = 200000;
/** Characters of a host row name and of a caption buffer. */
constexpr size_t textCharacters = 256;
/** What the script's host writes into its buffers before a read. */
constexpr WCHAR untouched = 0xA5A5;

/** A host list size from the script: 0 to 40 rows, or one of the sizes at the
    edges (none, negative, just above what can be made). Sizes that take
    gigabytes are left to the stress tests. */
int32_t scriptRows(ByteReader& in)
{
    // Bytes 0xF0 to 0xFF pick from these eight, so each is reached by two byte values: 0xF3 and
    // 0xFB both give 8073247. Below that the byte is taken modulo 41, so 0xEF (239) gives 34 rows.
    static constexpr int32_t edges[] = {-1, INT_MIN, INT_MAX, 8073247, 1000, 0, 1, 2};
    const uint8_t b = in.byte();
    if (b < 0xF0)
        return b % 41;
    return edges[(b - 0xF0) % (sizeof(edges) / sizeof(edges[0]))];
}

/** A timer id from the script: the device's timers and one it does not have. */
int scriptTimer(ByteReader& in)
{
    static constexpr int ids[] = {qvlayer::timers::skipDebounce,
                                  qvlayer::timers::textPush,
                                  qvlayer::timers::rowRetry,
                                  qvlayer::timers::playRetry,
                                  qvlayer::timers::countdown,
                                  qvlayer::timers::recordPoll,
                                  99};
    return ids[in.byte() % (sizeof(ids) / sizeof(ids[0]))];
}

/** True for FolderRecordsRequestPacket (1/31/01) and FileRecordsRequestPacket (1/32/01). The
    packets' bytes here and in checkSent are written apart from the catalogues and the frame on
    purpose: they check what the layer sends. */
bool isRecordRequest(const std::vector<uint8_t>& p)
{
    // The size test comes first because p[9], the byte checkSent limits, exists only from ten
    // bytes up.
    return p.size() >= 10 && p[3] == 0x01 && (p[5] == 0x31 || p[5] == 0x32) && p[6] == 0x01;
}

/** A host row as the host leaves it before a read. */
ListEntry untouchedRow()
{
    ListEntry row;
    // Fills the whole object, any padding included, since sameBytes compares raw memory and not
    // field by field.
    std::fill(reinterpret_cast<uint8_t*>(&row), reinterpret_cast<uint8_t*>(&row + 1), 0xA5);
    return row;
}

bool sameBytes(const ListEntry& a, const ListEntry& b)
{
    return std::equal(reinterpret_cast<const uint8_t*>(&a),
                      reinterpret_cast<const uint8_t*>(&a + 1),
                      reinterpret_cast<const uint8_t*>(&b));
}

} // namespace

// Static because the tick source is a lambda without captures. It is therefore one clock for all
// drivers, and run sets it back to 0.
uint32_t SessionDriver::ticks = 0;

// Installs process-wide hooks for sleeping and for the tick count, which the destructor clears
// again. Two drivers alive at once would share them, and the first one destroyed would take them
// from the other.
SessionDriver::SessionDriver(qvtest::TestDataLayer& layer) : dataLayer(layer)
{
    // The window carries this driver as its user data, which is how the static windowProcedure
    // finds the object to flag.
    window = QvCreateMessageWindow(&SessionDriver::windowProcedure, this);
    require(window != nullptr, "no host window");
    // The layer's waits would only slow the run down; its clock is the script's.
    qvwin::setSleepHook([](DWORD) {});
    qvwin::setTickCountSource([] { return static_cast<DWORD>(ticks); });
}

SessionDriver::~SessionDriver()
{
    qvwin::setTickCountSource({});
    qvwin::setSleepHook({});
    DestroyWindow(window);
}

LRESULT SessionDriver::windowProcedure(HWND window, UINT message, WPARAM, LPARAM)
{
    auto* driver = static_cast<SessionDriver*>(QvGetWindowUserData(window));
    if (driver != nullptr && message == sentinelMessage)
        driver->sentinelSeen = true;
    return 0;
}

// One script from start to end. The same bytes give the same operations because each helper reads
// its input in a fixed order; changing that order changes the meaning of stored inputs.
void SessionDriver::run(ByteReader& in)
{
    ticks = 0;
    dataLayer.reset();
    startUp(in);
    for (int i = 0; i < maxSteps && !in.atEnd(); ++i)
    {
        const auto op = static_cast<SessionOp>(in.byte() % static_cast<uint8_t>(SessionOp::count));
        step(op, in);
    }
    finish();
}

void SessionDriver::startUp(ByteReader& in)
{
    // All start-up bytes are read before the branches below, so a script decodes alike whether or
    // not the process has already been started up.
    const int32_t rows = scriptRows(in);
    const int32_t flag = in.byte() & 1;
    const uint8_t activation = in.byte();
    QV_SetDeviceType(0);
    QV_SetListInfo(rows, flag);
    if (qvlayer::applicationInfoSet == 0)
    {
        QV_SetApplicationInfor(window, dataMessage, notifyMessage, 0);
    }
    else if (qvlayer::currentDevice != nullptr)
    {
        // The once-per-process start-up has run: a new device gets the same
        // link and registrations by hand.
        QV_OpenSerial(u"COM5:");
        qvlayer::currentDevice->hostWindow = window;
        qvlayer::currentDevice->dataMessageId = dataMessage;
        qvlayer::currentDevice->notifyMessageId = notifyMessage;
        DiscApi::getInstance()->setDiscSetupDataCallBack(qvlayer::currentDevice);
        // Comes last, once the port is opened and the window, message ids and callback are set on
        // the new device.
        qvlayer::currentDevice->runInitialQueries();
    }
    // One activation value in four leaves the device inactive, so the steps also run against a
    // device the host has not activated.
    if (activation % 4 != 0)
        QV_ActiveDevice(1, 1);
    checkSent(false);
    checkDevice();
}

void SessionDriver::step(SessionOp op, ByteReader& in)
{
    // Keeps -1 for operations that carry no command code; only operate replaces it, for the flat
    // list test after the switch.
    int32_t code = -1;
    switch (op)
    {
    case SessionOp::receive:
        receive(in);
        break;
    case SessionOp::receiveRaw:
        receiveRaw(in);
        break;
    case SessionOp::operate:
        code = operate(in);
        break;
    case SessionOp::setUpdateStart:
    {
        // Read into a local first: C++ does not fix the order in which call arguments are
        // evaluated, so two reads inside one call could swap.
        const int32_t id = scriptArgument(in);
        QV_SetUpdateStartID(id, scriptArgument(in));
        break;
    }
    case SessionOp::setListInfo:
        setListInfo(in);
        break;
    case SessionOp::timerTick:
        timerTick(in);
        break;
    case SessionOp::readList:
        readList();
        break;
    case SessionOp::readCaption:
        readCaption(in);
        break;
    case SessionOp::activate:
    {
        const int32_t id = scriptArgument(in);
        QV_ActiveDevice(id, scriptArgument(in));
        break;
    }
    case SessionOp::otherExport:
        otherExport(in);
        break;
    case SessionOp::hostCallback:
        hostCallback(in);
        break;
    case SessionOp::sendResult:
        dataLayer.setSendResult(scriptArgument(in));
        break;
    case SessionOp::advanceClock:
        // Unsigned arithmetic, so a negative argument moves the clock back: -1 adds 4294967196,
        // which wraps to 100 ticks earlier.
        ticks += static_cast<uint32_t>(scriptArgument(in)) * 100u;
        break;
    case SessionOp::drainMessages:
        drainMessages();
        break;
    // Not reached from run, which takes the byte modulo count.
    case SessionOp::count:
        break;
    }
    checkSent(code == QV_CMD_SHOW_FLAT_LIST);
    checkDevice();
}

void SessionDriver::finish()
{
    QV_DisconnectDevice();
    checkSent(false);
    // Delivers what the script left in the queue now, so that it does not turn up during the next
    // script.
    drainMessages();
}

// The length is passed apart from the packet and may disagree with its real size, in either
// direction.
void SessionDriver::deliver(const std::vector<uint8_t>& packet, int32_t length)
{
    const int handle = dataLayer.queueReceived(packet);
    QV_ReceiveDataFromUart(handle, length);
}

void SessionDriver::receive(ByteReader& in)
{
    const uint8_t choice = in.byte() % answerGroupCount;
    // The last choice stands for no table entry but takes the group from the next script byte, so
    // any group can occur. The others use answerGroups, which keeps many packets in groups the
    // table lists.
    const uint8_t group = choice + 1 == answerGroupCount ? in.byte() : answerGroups[choice];
    const uint8_t command = in.byte();
    const uint8_t sub = in.byte();
    const uint8_t lengthMode = in.byte();
    const std::vector<uint8_t> data = in.block();
    std::vector<uint8_t> packet(qvwire::sync.begin(), qvwire::sync.end());
    packet.insert(packet.end(),
                  {group, static_cast<uint8_t>(qvwire::bareLength + data.size()), command, sub});
    packet.insert(packet.end(), data.begin(), data.end());
    packet.push_back(0x00); // the check value, which the layer does not read
    packet.push_back(0x00);
    int32_t length = static_cast<int32_t>(packet.size());
    switch (lengthMode % 4)
    {
    case 1: // the length argument a little off
        // The byte is read as signed, so 0xFF shortens the length by one and the shift stays
        // within -128 to 127.
        length += static_cast<int8_t>(in.byte());
        break;
    case 2: // a length byte of the script's choice
        packet[qvwire::lengthIndex] = in.byte();
        // The length argument follows the new length byte, but the packet keeps its bytes, so the
        // two agree with each other and not necessarily with what was queued.
        length = static_cast<int32_t>(qvwire::frameSizeFor(packet[qvwire::lengthIndex]));
        break;
    case 3: // any length argument
        length = scriptArgument(in);
        break;
    default:
        break;
    }
    deliver(packet, length);
}

// Queues script bytes without adding a header, length byte or check value. An odd byte after the
// first block joins a second one to it.
void SessionDriver::receiveRaw(ByteReader& in)
{
    const int32_t length = scriptArgument(in);
    std::vector<uint8_t> packet = in.block();
    if ((in.byte() & 1) != 0)
    {
        const std::vector<uint8_t> more = in.block();
        packet.insert(packet.end(), more.begin(), more.end());
    }
    deliver(packet, length);
}

int32_t SessionDriver::operate(ByteReader& in)
{
    const uint8_t b = in.byte();
    // Bytes below 100 are the command code themselves, which makes small codes cheap to reach;
    // larger bytes are dropped and the code comes from a full argument.
    const int32_t code = b < 100 ? b : scriptArgument(in);
    QV_OperateCommand(code, scriptArgument(in));
    return code;
}

void SessionDriver::setListInfo(ByteReader& in)
{
    const int32_t rows = scriptRows(in);
    QV_SetListInfo(rows, in.byte() & 1);
}

// Calls the device's tick directly, so a timer can fire at any point of the script, whether or not
// it was started.
void SessionDriver::timerTick(ByteReader& in)
{
    const int id = scriptTimer(in);
    if (qvlayer::ipodInstance != nullptr)
        qvlayer::ipodInstance->timerTick(id);
}

void SessionDriver::readList()
{
    // The host's array holds as many rows as it asked the list to have.
    const int32_t listCount =
        qvlayer::currentDevice != nullptr ? qvlayer::currentDevice->listCount : 0;
    const bool listMade =
        qvlayer::currentDevice != nullptr && qvlayer::currentDevice->hasHostList();
    // Stays 0 without a host list or with a negative count, and the export then gets a null row
    // pointer.
    const size_t size = listMade ? static_cast<size_t>(std::max(listCount, 0)) : 0;
    std::vector<ListEntry> rows(size, untouchedRow());
    // A negative start value shows whether the export wrote the count: left at -7, it fails the
    // range check below.
    int32_t count = -7;
    QV_GetListData(&count, rows.empty() ? nullptr : rows.data());
    if (!listMade)
        return;
    require(count >= 0 && static_cast<size_t>(count) <= size, "more rows than the host list");
    const ListEntry pristine = untouchedRow();
    for (size_t i = 0; i < size; ++i)
    {
        if (i < static_cast<size_t>(count))
        {
            checkRowName(rows[i]);
            require(rows[i].number != 0xFFFF, "an empty row counted");
        }
        else
        {
            // Rows from count on must still hold the 0xA5 fill. With 10 rows and a count of 4,
            // rows 4 to 9 are compared.
            require(sameBytes(rows[i], pristine), "a row written beyond the count");
        }
    }
}

void SessionDriver::readCaption(ByteReader& in)
{
    // The remainder keeps the sign, so ids run from -17 to 17: byte 0xFF gives -1 and 0x80 (-128)
    // gives -2.
    const int32_t id = static_cast<int8_t>(in.byte()) % 18;
    std::vector<WCHAR> buffer(textCharacters, untouched);
    WCHAR* out = buffer.data();
    int number = 0x5A5A;
    QV_GetCaption(id, &out, (in.byte() & 1) != 0 ? &number : nullptr);
    if (qvlayer::currentDevice == nullptr)
        return;
    // The buffer starts as 0xA5A5 throughout, so zeros in the last two places mean the export
    // wrote them.
    require(buffer[textCharacters - 2] == 0 && buffer[textCharacters - 1] == 0,
            "a caption not ended within 254 characters");
    // Only ids 0 to 3 may store a number. When the script passed a null pointer, the value is
    // unchanged and this holds by itself.
    if (id < 0 || id > 3)
        require(number == 0x5A5A, "a number written for a caption without one");
}

void SessionDriver::otherExport(ByteReader& in)
{
    const uint8_t which = in.byte() % 17;
    // Both arguments are read for every export, even one that takes none, so each choice uses up
    // the script in the same way.
    const int32_t a = scriptArgument(in);
    const int32_t b = scriptArgument(in);
    switch (which)
    {
    case 0:
        QV_IfInDiscSrc(a);
        break;
    case 1:
        QV_SendToInforbar(a);
        break;
    case 2:
        QV_Send_X_Y_To_Mpeg(a, b, a ^ b);
        break;
    case 3:
        QV_DacMute(a);
        break;
    case 4:
        QV_SetKey_Nothing();
        break;
    case 5:
        QV_iPodIdentify();
        break;
    case 6:
        QV_ScanOrClearDeviceData(a, b);
        break;
    case 7:
        QV_ShowOrHideVideo(a, b);
        break;
    case 8:
        QV_SetOSDHModule(a);
        break;
    case 9:
        QV_ChangeBaud(a);
        break;
    case 10:
        QV_ConnectDevice();
        break;
    case 11:
        QV_CloseSerial();
        break;
    case 12:
        QV_OpenSerial(u"COM5:");
        break;
    case 13:
        QV_SetViewHandAndRECT(window, a, b, a, b);
        break;
    case 14:
        QV_SetDeviceType(a & 1);
        break;
    case 15:
        QV_DisconnectDevice();
        break;
    default:
        QV_SetApplicationInfor(window, dataMessage, notifyMessage, a);
        break;
    }
}

void SessionDriver::hostCallback(ByteReader& in)
{
    const uint8_t which = in.byte() % 3;
    const int32_t a = scriptArgument(in);
    const int32_t b = scriptArgument(in);
    DiscSetupDataCallBack* callback = DiscApi::getInstance()->getDiscSetupDataCallBack();
    // Checked after the arguments are read, so a missing callback does not shift the steps that
    // follow.
    if (callback == nullptr)
        return;
    if (which == 0)
        callback->onSetupDataChanged(a, b);
    else if (which == 1)
        callback->onSetupCommand(a, b);
    else
        callback->onSetupRefresh();
}

// Checks the packets recorded since the last call, then clears them so that each step answers for
// its own. flatListRequest lifts the record limit for command 0x32 only; 0x31 requests stay bound
// by it.
void SessionDriver::checkSent(bool flatListRequest)
{
    for (const qvtest::TestDataLayer::SentPacket& sent : dataLayer.sent())
    {
        const std::vector<uint8_t>& p = sent.bytes;
        require(p.size() >= 7 && p.size() <= 255, "a packet of impossible size");
        require(p[0] == 0xA0 && p[1] == 0x50 && p[2] == 0x00, "a packet without its header");
        // The length byte counts everything after the three header bytes, so the smallest packet,
        // 7 bytes, carries 4. Sent packets have no check value here, unlike a full frame, which is
        // two bytes longer.
        require(p.size() == static_cast<size_t>(p[4]) + 3, "a packet whose length byte lies");
        if (isRecordRequest(p) && !(flatListRequest && p[5] == 0x32))
            require(p[9] <= maxRecordsPerRequest, "a record request over 21 records");
    }
    dataLayer.clearSent();
}

void SessionDriver::checkDevice() const
{
    qvlayer::IpodDevice* device = qvlayer::ipodInstance;
    if (device == nullptr)
        return;
    checkPageSlots(device->listModel);
    checkCurrentLevel(device->listModel);
    // Paging in the list model and rows per page on the device are kept in two places and have to
    // change together.
    require(device->listModel.getPageSize() == static_cast<uint32_t>(device->listCapacity),
            "the page size differs from the rows per page");
    if (device->hasHostList())
        require(device->listItems.size() == static_cast<size_t>(device->listCount),
                "the host list differs from its row count");
}

// Posted messages arrive in order, so once the sentinel is seen everything queued before it has
// been handled. Messages posted during the drain land behind it and may still be waiting
// afterwards.
void SessionDriver::drainMessages()
{
    sentinelSeen = false;
    PostMessageW(window, sentinelMessage, 0, 0);
    // The limit turns a queue that does not reach the sentinel into a failed check instead of an
    // endless loop.
    for (int i = 0; i < maxDispatches && !sentinelSeen; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    require(sentinelSeen, "posted messages were never delivered");
}

} // namespace qvfuzz
