// The command path: a packet built in the device's buffer and handed to the
// test data layer, and QV_OperateCommand of playback codes.
#include "layer_session.h"
#include "timed_loop.h"
#include "wire_time.h"

#include "protocol/command_packets.h"
#include "qv_media_protocol_layer.h"

#include <benchmark/benchmark.h>

using namespace qvtest;

namespace
{

/** One command, sent once per iteration. */
struct CommandCase
{
    const char* name;
    int32_t (*send)(qvlayer::IpodDevice& device);
};

int32_t fileRecordsRequest(qvlayer::IpodDevice& device)
{
    return qvlayer::packets::FileRecordsRequestPacket(device.commandPacket, 30000, 21);
}

int32_t playFile(qvlayer::IpodDevice& device)
{
    return qvlayer::packets::PlayFilePacket(device.commandPacket, 42);
}

/** QV_CMD_SEND_CMD1_SUB1_OR_2 with 1: the play key. */
int32_t playKey(qvlayer::IpodDevice&)
{
    return QV_OperateCommand(QV_CMD_SEND_CMD1_SUB1_OR_2, 1);
}

/** QV_CMD_SEND_CMD1_SUB3: the next-track key's packet without queuing (1/01/03, quick). */
int32_t nextKey(qvlayer::IpodDevice&)
{
    return QV_OperateCommand(QV_CMD_SEND_CMD1_SUB3, 0);
}

const CommandCase commandCases[] = {
    {"Command/packet/FileRecordsRequestPacket", fileRecordsRequest},
    {"Command/packet/PlayFilePacket", playFile},
    {"Command/OperateCommand/7", playKey},
    {"Command/OperateCommand/8", nextKey},
};

void runCommandCase(benchmark::State& state, const CommandCase& commandCase)
{
    LayerSession& session = LayerSession::instance();
    qvlayer::IpodDevice& device = session.device();
    int32_t result = 0;
    runTimedLoop(
        state, session, [] {}, [&] { result |= commandCase.send(device); });
    if (result != 0)
        state.SkipWithError("the send failed");
    state.counters["frame_bytes"] =
        static_cast<double>(device.commandPacket.sendLength() + WireTime::checkBytes);
}

bool registerCommandPathBenchmarks()
{
    for (const CommandCase& commandCase : commandCases)
        benchmark::RegisterBenchmark(commandCase.name, runCommandCase, commandCase)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerCommandPathBenchmarks();

} // namespace
