#pragma once

// The monitor's relay: bytes from the head unit's line go out on the board's
// line at once and unchanged, and the other way round. Only once a read's
// bytes are passed on does the observer see them, so that watching the line
// never holds it up.

#include "qvserial/line_endpoint.h"
#include "qvwire/trace.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace linetools
{

class LineRelay
{
public:
    /** Sees the bytes that crossed, after they were passed on (on the relay's thread). */
    using Observer = std::function<void(qvtrace::Direction, const uint8_t* bytes, size_t size)>;
    /** Hears what happens to a line: its other side went away or came back. */
    using Remark = std::function<void(const std::string& text)>;

    /** The most bytes held for a line that does not take them; more are dropped. */
    static constexpr size_t mostHeldBytes = 1 << 20;

    /** A relay between the head unit's line and the board's; neither is owned. */
    LineRelay(qvserial::LineEndpoint& host, qvserial::LineEndpoint& board, Observer observer,
              Remark remark);

    /** Runs until stop is set (0), or until a serial device fails (1, why in error). A
        pseudo-terminal whose other side is closed waits for it to be opened again; what would
        go out on it meanwhile is dropped. */
    int run(const volatile std::sig_atomic_t& stop, std::string& error);

    /** Bytes dropped because their line was closed or would not take them. */
    uint64_t droppedBytes() const { return dropped; }

private:
    struct Side
    {
        qvserial::LineEndpoint* port;
        const char* name;
        qvtrace::Direction from; ///< the direction of the bytes read from this side
        std::vector<uint8_t> output;
        /** A pseudo-terminal is open once its other side is; a device always. */
        bool open = true;
    };

    bool readFrom(Side& from, Side& to, std::string& error);
    bool writeTo(Side& side, std::string& error);
    void closed(Side& side);

    Side host;
    Side board;
    Observer observer;
    Remark remark;
    uint64_t dropped = 0;
};

} // namespace linetools
