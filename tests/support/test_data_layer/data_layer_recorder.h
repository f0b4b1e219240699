#pragma once

// The record of the test data layer: every call the protocol layer makes, the
// packets it sent, the packets a test queued for it to fetch, and the scripted
// results. The class is header-only on purpose: qvtest::TestDataLayer owns one
// record per variant in the test program, and the data-layer library finds
// that same record through the environment (TESTDL_Recorder), running these
// member functions on it directly. The library looks the record up once, when
// it is mapped, and a test that made the record later hands it over
// (TESTDL_TakeRecord). All members lock, so a test thread and the message
// thread may both use it.
//
// What the protocol layer told the library itself (the window that received
// packets are announced to) belongs to the loaded library, as in the real data
// layer: it is forgotten when the library is unloaded, and the record counts
// the loads and unloads, so that a test sees a library that was unloaded
// behind its back.

#include "qv_windows.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qvtest
{

/** The environment variable through which a test hands its record to a
    variant of the library is this prefix and the variant's name; its value is
    the id of the process that holds the record and the record's address, in
    decimal ("<process id>:<address>"). */
constexpr const char* recordVariablePrefix = "QVTEST_DATALAYER_RECORD_";

/** The id of this process. */
inline unsigned long currentProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

/** The value of the record's variable for an address in this process. */
inline std::string recordVariableValue(uintptr_t address)
{
    return std::to_string(currentProcessId()) + ":" + std::to_string(address);
}

/** The address in a value of the record's variable, or 0 when there is none or
    it was written by another process: a process that a test starts inherits
    the variable, but the address means nothing there. */
inline uintptr_t recordAddressIn(const char* value)
{
    char* end = nullptr;
    const unsigned long long process = std::strtoull(value, &end, 10);
    if (end == value || *end != ':' || process != currentProcessId())
        return 0;
    return static_cast<uintptr_t>(std::strtoull(end + 1, nullptr, 10));
}

class DataLayerRecorder
{
public:
    /** A packet handed to one of the two send entry points. */
    struct Packet
    {
        std::vector<uint8_t> bytes;
        bool quick = false;
    };

    /** The most bytes DATALAYER_GetCommandData copies into the caller's buffer. */
    static constexpr int receiveBufferSize = 256;

    /** GetCommandData's result for an unknown or already fetched handle. */
    static constexpr int unknownHandleCode = 1;

    /** GetCommandData's result for a null buffer or length pointer. */
    static constexpr int invalidArgumentCode = 3;

    /** Forgets every record, every queued packet and every scripted result. */
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        s = State();
    }

    // ---- the entry points ----------------------------------------------------

    /** DATALAYER_Connect: records the port and rate; fails while failures are scripted. */
    int connect(const WCHAR* port, int baud)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(EntryPoint::connect);
        s.connects.emplace_back(utf16Units(port), baud);
        if (s.failingConnects > 0)
        {
            --s.failingConnects;
            return s.connectFailureCode;
        }
        return 0;
    }

    /** DATALAYER_Disconnect. */
    int disconnect()
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(EntryPoint::disconnect);
        ++s.disconnects;
        return 0;
    }

    /** DATALAYER_SendCommandToMPEG (quick false) and DATALAYER_QuickSendCommand. */
    int send(const uint8_t* packet, int length, bool quick)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(quick ? EntryPoint::quickSend : EntryPoint::send);
        Packet sent;
        sent.quick = quick;
        if (packet != nullptr && length > 0)
            sent.bytes.assign(packet, packet + length);
        s.sent.push_back(std::move(sent));
        return s.sendResult;
    }

    /** DATALAYER_SetWindowMessage: remembers where received packets are
        announced, for as long as the library stays loaded. */
    int setWindowMessage(HWND window, UINT message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(EntryPoint::setWindowMessage);
        s.windowMessages.emplace_back(window, message);
        s.announceWindow = window;
        s.announceMessage = message;
        return 0;
    }

    /** DATALAYER_GetCommandData: copies a queued packet once, at most 256 bytes. */
    int getCommandData(int handle, uint8_t* buffer, int* length)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(EntryPoint::getCommandData);
        s.fetches.push_back(handle);
        if (buffer == nullptr || length == nullptr)
            return invalidArgumentCode;
        auto it = s.received.find(handle);
        if (it == s.received.end())
            return unknownHandleCode;
        const int copied = std::min<int>(static_cast<int>(it->second.size()), receiveBufferSize);
        std::copy(it->second.begin(), it->second.begin() + copied, buffer);
        *length = copied;
        s.received.erase(it);
        return 0;
    }

    /** DATALAYER_ServiceActive. */
    int serviceActive(int active)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(EntryPoint::serviceActive);
        s.serviceActive.push_back(active);
        return 0;
    }

    /** DATALAYER_SetBaud. */
    int setBaud(int baud)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(EntryPoint::setBaud);
        s.bauds.push_back(baud);
        return 0;
    }

    // ---- the library's lifetime ---------------------------------------------------

    /** The library was mapped into the process. */
    void moduleLoaded()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++s.loads;
    }

    /** The library was unmapped: what the protocol layer told it is gone. */
    void moduleUnloaded()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++s.unloads;
        s.announceWindow = nullptr;
        s.announceMessage = 0;
    }

    // ---- the test's controls ---------------------------------------------------

    /** Queues a packet for GetCommandData and returns its handle. When
        announcing is on and the loaded library has a window registered, posts
        the registered message to it with the handle and the length, as the
        real data layer does. */
    int queueReceived(const std::vector<uint8_t>& bytes)
    {
        HWND window = nullptr;
        UINT message = 0;
        int handle = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            handle = s.nextHandle++;
            s.received[handle] = bytes;
            if (s.announce)
            {
                window = s.announceWindow;
                message = s.announceMessage;
            }
        }
        if (window != nullptr)
            PostMessageW(window, message, static_cast<WPARAM>(handle),
                         static_cast<LPARAM>(bytes.size()));
        return handle;
    }

    /** Whether queueReceived also posts the data message. */
    void setAnnounceReceived(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        s.announce = on;
    }

    /** The next count connects fail with the code. */
    void failConnects(int count, int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        s.failingConnects = std::max(count, 0);
        s.connectFailureCode = code;
    }

    /** What every send returns from now on. */
    void setSendResult(int result)
    {
        std::lock_guard<std::mutex> lock(mutex);
        s.sendResult = result;
    }

    /** The packets sent, in order. */
    std::vector<Packet> sent() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.sent;
    }

    /** The number of packets sent, without copying them. */
    std::size_t sentCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.sent.size();
    }

    /** Forgets the packets sent so far. */
    void clearSent()
    {
        std::lock_guard<std::mutex> lock(mutex);
        s.sent.clear();
    }

    /** The (port, baud) of every connect. */
    std::vector<std::pair<std::u16string, int>> connects() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.connects;
    }

    /** The number of disconnects. */
    int disconnects() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.disconnects;
    }

    /** The argument of every ServiceActive call. */
    std::vector<int> serviceActiveCalls() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.serviceActive;
    }

    /** The (window, message) of every SetWindowMessage call. */
    std::vector<std::pair<HWND, UINT>> windowMessages() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.windowMessages;
    }

    /** The argument of every SetBaud call. */
    std::vector<int> bauds() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.bauds;
    }

    /** The handle of every GetCommandData call. */
    std::vector<int> fetches() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.fetches;
    }

    /** The number of GetCommandData calls. */
    std::size_t fetchCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return s.fetches.size();
    }

    /** The names of all entry points called, in order. */
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> names;
        names.reserve(s.calls.size());
        for (const EntryPoint entry : s.calls)
            names.emplace_back(entryPointName(entry));
        return names;
    }

    /** How often the library was loaded and unloaded. */
    std::pair<int, int> loadsAndUnloads() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return {s.loads, s.unloads};
    }

private:
    /** An entry point, as the record of calls keeps it: a name costs an
        allocation per call, and the library's own copy of a name goes with
        the library when it is unloaded. */
    enum class EntryPoint : uint8_t
    {
        connect,
        disconnect,
        send,
        quickSend,
        setWindowMessage,
        getCommandData,
        serviceActive,
        setBaud
    };

    /** The entry point's exported name. */
    static const char* entryPointName(EntryPoint entry)
    {
        switch (entry)
        {
        case EntryPoint::connect:
            return "DATALAYER_Connect";
        case EntryPoint::disconnect:
            return "DATALAYER_Disconnect";
        case EntryPoint::send:
            return "DATALAYER_SendCommandToMPEG";
        case EntryPoint::quickSend:
            return "DATALAYER_QuickSendCommand";
        case EntryPoint::setWindowMessage:
            return "DATALAYER_SetWindowMessage";
        case EntryPoint::getCommandData:
            return "DATALAYER_GetCommandData";
        case EntryPoint::serviceActive:
            return "DATALAYER_ServiceActive";
        case EntryPoint::setBaud:
            return "DATALAYER_SetBaud";
        }
        return "";
    }

    /** The UTF-16 units of a wide text (WCHAR is not char16_t everywhere). */
    static std::u16string utf16Units(const WCHAR* text)
    {
        std::u16string units;
        for (const WCHAR* unit = text; unit != nullptr && *unit != 0; ++unit)
            units.push_back(static_cast<char16_t>(*unit));
        return units;
    }

    struct State
    {
        std::vector<EntryPoint> calls;
        std::vector<std::pair<std::u16string, int>> connects;
        int disconnects = 0;
        std::vector<Packet> sent;
        std::vector<std::pair<HWND, UINT>> windowMessages;
        std::vector<int> fetches;
        std::vector<int> serviceActive;
        std::vector<int> bauds;
        std::map<int, std::vector<uint8_t>> received;
        int nextHandle = 1;
        int failingConnects = 0;
        int connectFailureCode = 0;
        int sendResult = 0;
        bool announce = false;
        HWND announceWindow = nullptr;
        UINT announceMessage = 0;
        int loads = 0;
        int unloads = 0;
    };

    void log(EntryPoint entry) { s.calls.push_back(entry); }

    mutable std::mutex mutex;
    State s;
};

} // namespace qvtest

/** The record the library writes to: the test's record for its variant, or
    the library's own when no test made one. */
extern "C" __attribute__((visibility("default"))) qvtest::DataLayerRecorder* TESTDL_Recorder();

/** Hands the library a test's record for its variant, for a library that was
    mapped before the test made the record: from then on the library writes
    to that record. A record for another variant is ignored. */
extern "C" __attribute__((visibility("default"))) void
TESTDL_TakeRecord(const char* variant, qvtest::DataLayerRecorder* record);
