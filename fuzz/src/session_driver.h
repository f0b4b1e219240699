#pragma once

#include "byte_reader.h"
#include "session_script.h"

#include "qv_windows.h"

#include <cstdint>
#include <vector>

namespace qvtest
{
class TestDataLayer;
}

namespace qvfuzz
{

/** Runs one session script through the layer's exports against the test data
    layer, on the JUCE message thread, and checks after every step what the
    host and the board may rely on:

    - every packet sent is one well-formed packet (A0 50 00, length byte + 3
      bytes), and no record request asks for more than 21 records (the flat
      list request of code 84, whose count is the list's length, aside);
    - every host row and caption read is ended within its 256 characters, and
      QV_GetListData never writes more rows than the host list holds;
    - the page window's slots are in order, its page size is the host list's,
      and the shown level is consistent.

    Script layout: the host list's rows, its report flag and a start-up byte
    (activate or not), then steps: an opcode (SessionOp) and its arguments. */
class SessionDriver
{
public:
    /** A driver for the test data layer, which must outlive it. Makes the
        host window; call on the message thread. */
    explicit SessionDriver(qvtest::TestDataLayer& dataLayer);
    ~SessionDriver();

    SessionDriver(const SessionDriver&) = delete;
    SessionDriver& operator=(const SessionDriver&) = delete;

    /** Runs a whole script: start-up, the steps, disconnect, and the delivery
        of every message posted meanwhile. */
    void run(ByteReader& in);

private:
    void startUp(ByteReader& in);
    void step(SessionOp op, ByteReader& in);
    void finish();

    void receive(ByteReader& in);
    void receiveRaw(ByteReader& in);
    /** Runs one command and returns its code. */
    int32_t operate(ByteReader& in);
    void setListInfo(ByteReader& in);
    void timerTick(ByteReader& in);
    void readList();
    void readCaption(ByteReader& in);
    void otherExport(ByteReader& in);
    void hostCallback(ByteReader& in);
    void deliver(const std::vector<uint8_t>& packet, int32_t length);

    /** Checks the packets sent since the last look and forgets them. */
    void checkSent(bool flatListRequest);
    /** Checks the device's page window and host list. */
    void checkDevice() const;
    /** Delivers every message posted so far. */
    void drainMessages();

    static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    qvtest::TestDataLayer& dataLayer;
    HWND window = nullptr;
    bool sentinelSeen = false;
    /** The tick count the layer reads (GetTickCount), moved by the script. */
    static uint32_t ticks;
};

} // namespace qvfuzz
