#pragma once

// The board's end of the line in a replay: a pseudo-terminal whose other side
// the real data layer opens as COM5:. What the replay plays is written to it;
// what the layer sends is framed by a reader thread of its own and kept, with
// the time it came, until the replay takes it.

#include "qvserial/line_endpoint.h"
#include "qvwire/frame_decoder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace linetools
{

class ReplayLine
{
public:
    /** A frame the layer sent, and when it came. */
    struct Arrival
    {
        std::vector<uint8_t> frame;
        std::chrono::steady_clock::time_point at;
    };

    ReplayLine() = default;
    ~ReplayLine();
    ReplayLine(const ReplayLine&) = delete;
    ReplayLine& operator=(const ReplayLine&) = delete;

    /** Opens the pseudo-terminal and starts the reader; path receives the side the data layer
        opens. */
    bool open(std::string& path, std::string& error);

    /** Writes the bytes to the layer's side; false when the line would not take them in a
        second. */
    bool play(const std::vector<uint8_t>& bytes);

    /** The frames that came since the last call, in order. */
    std::vector<Arrival> take();

private:
    void readLoop();

    qvserial::LineEndpoint port;
    qvwire::FrameDecoder decoder; // reader thread only
    std::mutex mutex;
    std::deque<Arrival> arrivals;
    std::atomic<bool> stop{false};
    std::thread reader;
};

} // namespace linetools
