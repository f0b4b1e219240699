// What the platform and the test data layer cost the layer per call, to tell
// the layer's own time from theirs: a message posted to the host window (and
// delivered before the next, as the host's loop keeps up), and a packet
// fetched from the test data layer through the layer's link.
#include "layer_session.h"
#include "timed_loop.h"

#include "links/data_layer_link.h"
#include "qv_windows.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{

constexpr UINT benchMessage = 0x0400 + 9;

void postNotification(benchmark::State& state)
{
    LayerSession& session = LayerSession::instance();
    const HWND window = session.hostWindow();
    runTimedLoop(
        state, session, [] {}, [&] { PostMessageW(window, benchMessage, 14, 0); });
}

void fetchPacket(benchmark::State& state)
{
    LayerSession& session = LayerSession::instance();
    const std::vector<uint8_t> frame(37, 0);
    std::array<uint8_t, 256> buffer{};
    int handle = 0;
    int32_t result = 0;
    runTimedLoop(
        state, session, [&] { handle = session.queue(frame); },
        [&]
        {
            int32_t length = static_cast<int32_t>(frame.size());
            result |= qvlayer::dataLayer::getCommandData(handle, buffer.data(), &length);
        });
    if (result != 0)
        state.SkipWithError("the fetch failed");
}

bool registerPlatformBenchmarks()
{
    benchmark::RegisterBenchmark("Platform/PostMessageW", postNotification)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Platform/getCommandData", fetchPacket)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerPlatformBenchmarks();

} // namespace
