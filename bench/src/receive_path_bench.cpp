// The receive path per answer: QV_ReceiveDataFromUart fetches the packet from
// the test data layer, checks it and runs the answer's handler, with the
// device showing the largest level.
#include "answer_frames.h"
#include "layer_session.h"
#include "sample_trees.h"
#include "timed_loop.h"

#include "qv_media_protocol_layer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace qvtest;

namespace
{

/** The shown level: 10 sub-folders (2 to 11) before 65,524 files (1 to 65,524). */
constexpr uint32_t levelFolders = 10;
constexpr uint32_t levelFiles = SampleTrees::largestLevel - levelFolders;
/** The file whose record is missing from the level of a page still awaited. */
constexpr uint32_t awaitedFile = 7;
constexpr uint32_t noFile = 0xFFFF;

/** One answer, received with the device in a given state. The frames are
    received in turn, one per iteration. */
struct AnswerCase
{
    const char* name;
    /** The file missing from the level (noFile: none). */
    uint32_t missingFile;
    /** Pages turned forward from the first (folders 2 to 11); 1 shows files 1 to 10. */
    uint32_t pageTurns;
    /** pageRequested is set before each answer: the page is awaited. */
    bool pageAwaited;
    std::vector<AnswerFrames::Frame> (*frames)();
};

std::vector<AnswerFrames::Frame> fileOnPage()
{
    return {AnswerFrames::fileRecord(5, 1, 1, SampleTrees::fileName(5))};
}

std::vector<AnswerFrames::Frame> fileOffPage()
{
    return {AnswerFrames::fileRecord(30000, 1, 1, SampleTrees::fileName(30000))};
}

std::vector<AnswerFrames::Frame> folderOnPage()
{
    return {AnswerFrames::emptyFolderRecord(5, 1, SampleTrees::folderName(5))};
}

std::vector<AnswerFrames::Frame> playTimes()
{
    return {AnswerFrames::playTime(61), AnswerFrames::playTime(62)};
}

std::vector<AnswerFrames::Frame> titles()
{
    return {AnswerFrames::trackText(1, 5, u"Track Five, the Title"),
            AnswerFrames::trackText(1, 6, u"Track Six, the Title")};
}

std::vector<AnswerFrames::Frame> playStates()
{
    return {AnswerFrames::playStatus(3, 0x90), AnswerFrames::playStatus(2, 0)};
}

/** A new playing file in the shown folder, on another page each time. */
std::vector<AnswerFrames::Frame> playingFiles()
{
    return {AnswerFrames::currentItem(30000, 1), AnswerFrames::currentItem(40000, 1)};
}

const AnswerCase answerCases[] = {
    // name                           missing      turns  awaited  frames
    {"Answer/FileRecord/publish", noFile, 1, true, fileOnPage},
    {"Answer/FileRecord/no_publish", awaitedFile, 1, true, fileOffPage},
    {"Answer/FolderRecord/completes_page", noFile, 0, true, folderOnPage},
    {"Answer/FolderRecord/off_page", awaitedFile, 1, true, folderOnPage},
    {"Answer/PlayTime", noFile, 0, false, playTimes},
    {"Answer/TrackText/title", noFile, 0, false, titles},
    {"Answer/PlayStatus", noFile, 0, false, playStates},
    {"FlowAnswer/CurrentItem/moves_list", noFile, 0, false, playingFiles},
};

void runAnswerCase(benchmark::State& state, const AnswerCase& answerCase, bool delivered)
{
    LayerSession& session = LayerSession::instance();
    qvlayer::IpodDevice& device = session.device();
    session.deliverNotifications(delivered);
    session.showLevel(levelFolders, levelFiles, answerCase.missingFile, answerCase.pageTurns);
    // Past the first playing-item report after activation, which moves nothing.
    device.firstStateReport = 0;
    const std::vector<AnswerFrames::Frame> frames = answerCase.frames();
    size_t next = 0;
    int handle = 0;
    int length = 0;
    uint64_t published = 0;
    runTimedLoop(
        state, session,
        [&]
        {
            if (answerCase.pageAwaited)
                device.pageRequested = 1;
            const AnswerFrames::Frame& frame = frames[next];
            next = (next + 1) % frames.size();
            handle = session.queue(frame);
            length = static_cast<int>(frame.size());
        },
        [&]
        {
            QV_ReceiveDataFromUart(handle, length);
            if (answerCase.pageAwaited && device.pageRequested == 0)
                ++published;
        });
    double bytes = 0;
    for (const AnswerFrames::Frame& frame : frames)
        bytes += static_cast<double>(frame.size());
    state.counters["frame_bytes"] = bytes / static_cast<double>(frames.size());
    if (answerCase.pageAwaited)
        state.counters["published"] =
            benchmark::Counter(static_cast<double>(published), benchmark::Counter::kAvgIterations);
}

bool registerReceivePathBenchmarks()
{
    // Each answer twice: with the notifications dropped by the platform (the
    // layer's own time), and delivered to the host window.
    for (bool delivered : {false, true})
        for (const AnswerCase& answerCase : answerCases)
            benchmark::RegisterBenchmark(
                (std::string(delivered ? "Delivered/" : "") + answerCase.name).c_str(),
                runAnswerCase, answerCase, delivered)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerReceivePathBenchmarks();

} // namespace
