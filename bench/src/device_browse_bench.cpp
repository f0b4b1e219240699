// The browse model inside the device: the flat list of code 84 made into the
// root (sendCmd97AndResetList), publishing a page into the host rows, and the
// browse flows of the page keys, on a small and on the largest level.
#include "allocation_counter.h"
#include "layer_session.h"
#include "sample_trees.h"
#include "timed_loop.h"

#include "browse/browse_flows.h"
#include "qv_media_protocol_layer.h"

#include <benchmark/benchmark.h>

using namespace qvtest;

namespace
{

constexpr uint32_t noFile = 0xFFFF;

/** Code 84 with the board's last flat-list report of size files: the root
    becomes a folder of that many empty slots. Counts the bytes per slot. */
void buildFlatList(benchmark::State& state)
{
    LayerSession& session = LayerSession::instance();
    qvlayer::IpodDevice& device = session.device();
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    device.flatListItem = 1;
    device.flatListCount = static_cast<int32_t>(size);
    AllocationCounter::Totals before;
    AllocationCounter::Totals cost;
    runTimedLoop(
        state, session,
        [&]
        {
            device.listModel.resetTree();
            before = AllocationCounter::now();
        },
        [&]
        {
            QV_OperateCommand(QV_CMD_SHOW_FLAT_LIST, 0);
            cost = AllocationCounter::between(before, AllocationCounter::now());
        });
    if (device.listModel.rootNode()->slotCount() != size)
        state.SkipWithError("the flat list was not made");
    state.counters["slots"] = size;
    state.counters["bytes_per_slot"] = static_cast<double>(cost.bytes) / size;
    state.counters["allocations"] = static_cast<double>(cost.allocations);
}

/** A page operation of the device on a flat level whose records have all
    arrived, from its first page or from its last full page. */
struct DevicePageCase
{
    const char* name;
    bool startAtEnd;
    void (*operation)(qvlayer::IpodDevice& device, bool& forward);
};

void publish(qvlayer::IpodDevice& device, bool&)
{
    qvlayer::publishPage(device);
}

/** The page keys in turn: forward, then backward (QV_CMD_PAGE_FORWARD and QV_CMD_PAGE_BACKWARD). */
void pageKeys(qvlayer::IpodDevice&, bool& forward)
{
    QV_OperateCommand(forward ? QV_CMD_PAGE_FORWARD : QV_CMD_PAGE_BACKWARD, 0);
    forward = !forward;
}

const DevicePageCase devicePageCases[] = {
    {"Page/publishPage/start", false, publish},
    {"Page/publishPage/end", true, publish},
    {"Flow/pageKeys/start", false, pageKeys},
    {"Flow/pageKeys/end", true, pageKeys},
};

void runDevicePageCase(benchmark::State& state, const DevicePageCase& pageCase)
{
    LayerSession& session = LayerSession::instance();
    qvlayer::IpodDevice& device = session.device();
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    session.showLevel(0, size, noFile, 0);
    if (pageCase.startAtEnd)
        SampleTrees::showLastFullPage(device.listModel);
    bool forward = !pageCase.startAtEnd;
    runTimedLoop(
        state, session, [] {}, [&] { pageCase.operation(device, forward); });
}

bool registerDeviceBrowseBenchmarks()
{
    benchmark::RegisterBenchmark("Level/sendCmd97AndResetList", buildFlatList)
        ->Arg(SampleTrees::largestLevel)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const DevicePageCase& pageCase : devicePageCases)
        for (uint32_t size : {SampleTrees::smallLevel, SampleTrees::largestLevel})
            benchmark::RegisterBenchmark(pageCase.name, runDevicePageCase, pageCase)
                ->Arg(size)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerDeviceBrowseBenchmarks();

} // namespace
