// What the platform and the test data layer cost the layer per call, to tell
// the layer's own time from theirs: a message posted to the host window (and
// delivered before the next, as the host's loop keeps up), a packet fetched
// from the test data layer through the layer's link, and the test data
// layer's own send and fetch (its entry points called directly), which every
// figure of the command and receive paths includes.
#include "budget_reporter.h"
#include "layer_session.h"
#include "timed_loop.h"

#include "qvtest/entry_point.h"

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

/** The test data layer's entry point, looked up once in the library the layer
    has loaded; the library stays loaded for as long as this lives. */
template <typename Function> class DataLayerEntry
{
public:
    explicit DataLayerEntry(const char* name)
        : module(LoadLibraryW(TEXT("QV_Media_DataLayer.dll"))),
          function(module != nullptr ? entryPoint<Function>(module, name) : nullptr)
    {
    }
    ~DataLayerEntry()
    {
        if (module != nullptr)
            FreeLibrary(module);
    }
    DataLayerEntry(const DataLayerEntry&) = delete;
    DataLayerEntry& operator=(const DataLayerEntry&) = delete;

    /** The entry point, or null when the library or the entry is missing. */
    Function get() const { return function; }

private:
    HMODULE module;
    Function function;
};

/** One normal send of a 12-byte command packet to the test data layer. */
void dataLayerSend(benchmark::State& state)
{
    LayerSession& session = LayerSession::instance();
    const DataLayerEntry<SendFunction> send("DATALAYER_SendCommandToMPEG");
    if (send.get() == nullptr)
    {
        state.SkipWithError("the test data layer has no DATALAYER_SendCommandToMPEG");
        return;
    }
    std::array<uint8_t, 12> packet{0xA0, 0x50, 0x00, 0x01, 0x07, 0x21, 0x01};
    int result = 0;
    runTimedLoop(
        state, session, [] {},
        [&] { result |= send.get()(packet.data(), static_cast<int>(packet.size())); });
    if (result != 0)
        state.SkipWithError("the send failed");
}

/** One fetch of a queued 37-byte packet from the test data layer. */
void dataLayerFetch(benchmark::State& state)
{
    LayerSession& session = LayerSession::instance();
    const DataLayerEntry<GetCommandDataFunction> fetch("DATALAYER_GetCommandData");
    if (fetch.get() == nullptr)
    {
        state.SkipWithError("the test data layer has no DATALAYER_GetCommandData");
        return;
    }
    const std::vector<uint8_t> frame(37, 0);
    std::array<uint8_t, 256> buffer{};
    int handle = 0;
    int result = 0;
    runTimedLoop(
        state, session, [&] { handle = session.queue(frame); },
        [&]
        {
            int length = 0;
            result |= fetch.get()(handle, buffer.data(), &length);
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
    benchmark::RegisterBenchmark(BudgetReporter::dataLayerSend, dataLayerSend)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BudgetReporter::dataLayerFetch, dataLayerFetch)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerPlatformBenchmarks();

} // namespace
