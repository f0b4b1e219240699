#pragma once

// The test data layer: a stand-in for QV_Media_DataLayer.dll that records what
// the protocol layer asks of it and hands it packets queued by the test.

#include "qv_windows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvtest
{

class DataLayerRecorder;

/** One variant of the test data layer ("full", or "no_<entry point>" lacking
    that one entry point): has its directory searched first (searchDllsFirstIn),
    so that LoadLibraryW("QV_Media_DataLayer.dll") loads that variant, and
    reads and scripts the variant's record. Construction resets the record.

    This object holds no handle of the library: the library is loaded and
    unloaded by whoever loads it, as the real data layer is, and what it was
    told (the window to announce packets to) goes with it when it is unloaded.
    The record belongs to the test program and is shared by every object of
    the same variant; it counts the library's loads and unloads. On Windows a
    process holds one module of that name, whichever directory asks for it: a
    test that needs another variant than its fixture's selects only that one. */
class TestDataLayer
{
public:
    /** A packet as handed to the normal send (quick false) or the quick send. */
    struct SentPacket
    {
        std::vector<uint8_t> bytes;
        bool quick = false;
    };

    /** Result of DATALAYER_GetCommandData for an unknown or already used handle. */
    static const int unknownHandleCode;

    /** Selects the variant; throws std::runtime_error when it cannot be loaded. */
    explicit TestDataLayer(const std::string& variant = "full");

    /** Leaves the record and the library as they are. */
    ~TestDataLayer();

    TestDataLayer(const TestDataLayer&) = delete;
    TestDataLayer& operator=(const TestDataLayer&) = delete;

    /** Forgets every record, queued packet and scripted result. */
    void reset();

    /** Queues a packet for DATALAYER_GetCommandData; returns its handle (1, 2, ...
        after a reset). The handle serves one fetch, which copies at most 256
        bytes and writes the number copied. */
    int queueReceived(const std::vector<uint8_t>& bytes);

    /** When on, queueReceived also posts the message registered with
        DATALAYER_SetWindowMessage to its window (wParam handle, lParam length),
        as the real data layer announces an arrived packet. Off by default.
        Nothing is posted after the library that was told the window has been
        unloaded. */
    void setAnnounceReceived(bool on);

    /** Every packet sent so far, in order. */
    std::vector<SentPacket> sent() const;

    /** The number of packets sent so far (sent().size() without the copies). */
    std::size_t sentCount() const;

    /** Forgets the packets sent so far. */
    void clearSent();

    /** The next count calls of DATALAYER_Connect return code instead of 0. */
    void failConnects(int count, int code = 7);

    /** Every later send returns result (0 until set). */
    void setSendResult(int result);

    /** The (port, baud) of every DATALAYER_Connect call. */
    std::vector<std::pair<std::u16string, int>> connectCalls() const;

    /** The number of DATALAYER_Disconnect calls. */
    int disconnectCalls() const;

    /** The argument of every DATALAYER_ServiceActive call. */
    std::vector<int> serviceActiveCalls() const;

    /** The (window, message) of every DATALAYER_SetWindowMessage call. */
    std::vector<std::pair<HWND, UINT>> windowMessageCalls() const;

    /** The argument of every DATALAYER_SetBaud call. */
    std::vector<int> baudCalls() const;

    /** The handle of every DATALAYER_GetCommandData call. */
    std::vector<int> getCommandDataCalls() const;

    /** The number of DATALAYER_GetCommandData calls. */
    std::size_t fetchCount() const;

    /** The names of the entry points called, in calling order. */
    std::vector<std::string> calls() const;

    /** How often the library was mapped into the process and unmapped from it
        since the reset. */
    std::pair<int, int> loadsAndUnloads() const;

    /** The directory of a variant's library. */
    static std::string directory(const std::string& variant);

private:
    DataLayerRecorder* recorder = nullptr;
};

} // namespace qvtest
