// A chain of folders described record by record through the receive path, as
// the board sends it: the root, then every folder inside the one before, down
// to a last folder with one file. Every record looks up its own folder and its
// parent in a tree that grows by one folder per record, so this is where a
// lookup that grows with the tree shows.
#include "answer_frames.h"
#include "layer_session.h"
#include "sample_library.h"
#include "timed_loop.h"

#include "qv_media_protocol_layer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr uint32_t noNumber = 0xFFFF;
constexpr uint32_t onlyFile = 1;

/** The answers that describe a chain down to folder deepest (the root is
    folder 1): one folder record per folder, parent first, then the file. */
std::vector<AnswerFrames::Frame> chainAnswers(uint32_t deepest)
{
    std::vector<AnswerFrames::Frame> frames;
    frames.reserve(deepest + 1);
    frames.push_back(AnswerFrames::folderRecord(1, 0, 1, 1, 2, noNumber, noNumber, u""));
    for (uint32_t n = 2; n < deepest; ++n)
        frames.push_back(AnswerFrames::folderRecord(n, n - 1, 1, 1, n + 1, noNumber, noNumber,
                                                    SampleLibrary::folderName(n)));
    frames.push_back(AnswerFrames::folderRecord(deepest, deepest - 1, 1, 0, 0, onlyFile, onlyFile,
                                                SampleLibrary::folderName(deepest)));
    frames.push_back(AnswerFrames::fileRecord(onlyFile, deepest, 1, SampleLibrary::fileName(1)));
    return frames;
}

/** The whole chain received, from a tree that has only its root: the time of
    all the QV_ReceiveDataFromUart calls together. */
void describeChain(benchmark::State& state)
{
    const uint32_t deepest = static_cast<uint32_t>(state.range(0));
    LayerSession& session = LayerSession::instance();
    qvlayer::IpodDevice& device = session.device();
    session.deliverNotifications(false);
    const std::vector<AnswerFrames::Frame> frames = chainAnswers(deepest);
    std::vector<int> handles(frames.size());
    bool described = true;
    uint64_t iterations = 0;
    const LayerSession::DataLayerCalls before = session.dataLayerCalls();
    for (auto _ : state)
    {
        ++iterations;
        device.listModel.resetTree();
        device.pageRequested = 0;
        for (size_t i = 0; i < frames.size(); ++i)
            handles[i] = session.queue(frames[i]);
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < frames.size(); ++i)
            QV_ReceiveDataFromUart(handles[i], static_cast<int>(frames[i].size()));
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const qvlayer::BrowseTree& tree = *device.listModel.browseTree();
        described = described && tree.findNode(tree.root(), onlyFile, 0) != nullptr;
        session.drainMessages();
        session.forgetRecords();
    }
    const LayerSession::DataLayerCalls after = session.dataLayerCalls();
    device.listModel.resetTree();
    state.counters["folders"] = deepest;
    if (iterations > 0)
    {
        state.counters["sends"] = static_cast<double>(after.sends - before.sends) / iterations;
        state.counters["fetches"] =
            static_cast<double>(after.fetches - before.fetches) / iterations;
    }
    if (!described)
        state.SkipWithError("the chain was not described down to its file");
}

/** The folder record of the shown level once more (the board repeats
    records that the polling asks for again), with the level the last of the
    deepest chain: whatever guards the shown level must not walk the chain. */
void folderRecordDeepLevelShown(benchmark::State& state, bool delivered)
{
    const uint32_t deepest = SampleLibrary::largestLevel;
    LayerSession& session = LayerSession::instance();
    qvlayer::IpodDevice& device = session.device();
    session.deliverNotifications(delivered);
    device.listModel.resetTree();
    device.pageRequested = 0;
    for (const AnswerFrames::Frame& frame : chainAnswers(deepest))
        QV_ReceiveDataFromUart(session.queue(frame), static_cast<int>(frame.size()));
    QV_OperateCommand(QV_CMD_ENTER_FOLDER, static_cast<int>(deepest));
    session.drainMessages();
    session.forgetRecords();
    uint32_t shown = 0;
    if (device.listModel.currentLevelNumber(shown) != 0 || shown != deepest)
    {
        state.SkipWithError("the deepest folder is not shown");
        return;
    }
    const AnswerFrames::Frame frame = AnswerFrames::folderRecord(
        deepest, deepest - 1, 1, 0, 0, onlyFile, onlyFile, SampleLibrary::folderName(deepest));
    int handle = 0;
    runTimedLoop(
        state, session, [&] { handle = session.queue(frame); },
        [&] { QV_ReceiveDataFromUart(handle, static_cast<int>(frame.size())); });
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    device.listModel.resetTree();
}

bool registerChainBenchmarks()
{
    // A quarter of the deepest chain and the deepest chain the numbering
    // allows (folders 1 to 65,534), for the growth between them.
    for (uint32_t deepest : {SampleLibrary::largestLevel / 4 + 1, SampleLibrary::largestLevel})
        benchmark::RegisterBenchmark("Chain/describe", describeChain)
            ->Arg(deepest)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (bool delivered : {false, true})
        benchmark::RegisterBenchmark(
            (std::string(delivered ? "Delivered/" : "") + "Answer/FolderRecord/deep_level_shown")
                .c_str(),
            folderRecordDeepLevelShown, delivered)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerChainBenchmarks();

} // namespace
