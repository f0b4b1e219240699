#include "replay_session.h"

#include "data_layer_trace.h"
#include "host_window.h"
#include "layer_calls.h"
#include "message_loop.h"
#include "protocol_layer_library.h"
#include "replay_line.h"
#include "trace_annotation.h"

#include "hxgui.h"
#include "qv_media_codes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace linetools
{
namespace
{

using Clock = std::chrono::steady_clock;
using headunit::CallArgument;

/** How long the replay waits after the last event for frames the trace does not hold. */
constexpr std::chrono::milliseconds grace(1000);
/** The longest slice of the message loop between two looks at the schedule. */
constexpr int sliceMs = 1;

/** Where and how the layer parted from the trace. */
struct Divergence
{
    /** The event at which it happened (an expected frame), or the last one. */
    size_t eventIndex = 0;
    std::string what;
    /** The frame the layer sent instead, if any. */
    std::optional<std::vector<uint8_t>> sent;
};

/** COM port number n of a port name such as "COM5:", or 0. */
int comNumber(const std::string& port)
{
    if (port.size() < 4 || std::toupper(static_cast<unsigned char>(port[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(port[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(port[2])) != 'M')
        return 0;
    int number = 0;
    for (size_t i = 3; i < port.size() && std::isdigit(static_cast<unsigned char>(port[i])); ++i)
        number = std::min(number * 10 + (port[i] - '0'), 1000);
    return number;
}

class Replayer
{
public:
    Replayer(const qvtrace::ParsedTrace& trace, const ReplayPlan& plan,
             const ReplayOptions& options, std::ostream& out)
        : trace(trace), plan(plan), options(options), out(out)
    {
        for (size_t i = 0; i < plan.events.size(); ++i)
            if (plan.events[i].kind == ReplayEvent::Kind::expectFrame)
                expected.push_back(i);
        arrivedAt.resize(expected.size());
        arrived.resize(expected.size(), false);
    }

    ReplayResult run(std::ostream& errors)
    {
        std::string error;
        if (!line.open(linePath, error))
        {
            errors << "qv-trace: cannot open a pseudo-terminal for the layer's line: " << error
                   << "\n";
            return ReplayResult::notStarted;
        }
        setenv("QV_SERIAL_COM5", linePath.c_str(), 1);
        // The replay's data layer records only where --record says: a trace named in the
        // environment (the one being replayed, perhaps) is left alone.
        if (options.record.empty())
            unsetenv("QV_DATALAYER_TRACE");
        else
            setenv("QV_DATALAYER_TRACE", options.record.c_str(), 1);

        juce::ScopedJuceInitialiser_GUI juce;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        library = headunit::ProtocolLayerLibrary::load(error);
        if (library == nullptr)
        {
            errors << "qv-trace: " << error << "\n";
            return ReplayResult::notStarted;
        }
        layer = library->entryPoints();
        if (!options.record.empty())
        {
            recording = headunit::DataLayerTrace::open(error);
            if (recording)
                layer = headunit::traceCalls(library->entryPoints(), recording->sink());
            else
                errors << "qv-trace: " << error << "\n";
        }
        const ReplayResult result = runWithWindow();
        // A replay that stopped early leaves the device and the link open: close them.
        library->entryPoints().disconnectDevice();
        return result;
    }

private:
    ReplayResult runWithWindow()
    {
        headunit::HostWindow window([this](UINT message, WPARAM wParam, LPARAM lParam)
                                    { onMessage(message, wParam, lParam); });
        host.window = window.handle();
        start = Clock::now();
        loop();
        return report();
    }

    void onMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (dataMessage == 0 || message != dataMessage)
            return;
        layer.receiveDataFromUart(static_cast<int>(wParam), static_cast<int>(lParam));
        ++delivered;
    }

    std::chrono::microseconds scaled(uint64_t gapUs) const
    {
        return std::chrono::microseconds(
            static_cast<int64_t>(static_cast<double>(gapUs) / options.speed));
    }

    void loop()
    {
        Clock::time_point previousDone = start;
        uint64_t previousTimeUs = plan.events.empty() ? 0 : plan.events.front().timeUs;
        Clock::time_point reached = start;
        std::optional<Clock::time_point> graceFrom;
        while (!divergence)
        {
            takeArrivals();
            if (divergence)
                return;
            const Clock::time_point now = Clock::now();
            if (next == plan.events.size())
            {
                if (!graceFrom)
                    graceFrom = now;
                if (now - *graceFrom >= grace)
                    return;
                headunit::MessageLoop::runFor(sliceMs);
                continue;
            }
            const ReplayEvent& event = plan.events[next];
            const Clock::time_point due =
                previousDone + scaled(event.timeUs - std::min(event.timeUs, previousTimeUs));
            const Clock::time_point deadline =
                std::max(due, reached) + std::chrono::milliseconds(options.waitMs);
            bool done = false;
            Clock::time_point doneAt = now;
            if (event.kind == ReplayEvent::Kind::expectFrame)
            {
                if (arrived[event.hostFramesBefore])
                {
                    done = true;
                    doneAt = std::max(arrivedAt[event.hostFramesBefore], previousDone);
                }
                else if (now > deadline)
                    diverge(next, "the layer sent nothing within " +
                                      std::to_string(options.waitMs) + " ms of this frame's time");
            }
            else if (now >= due)
            {
                if (event.kind == ReplayEvent::Kind::call && delivered < event.boardFramesBefore)
                {
                    if (now > deadline)
                        diverge(next, "the data layer did not hand the board's frames before "
                                      "this call to the host");
                }
                else
                {
                    perform(event);
                    done = true;
                }
            }
            if (done)
            {
                previousDone = doneAt;
                previousTimeUs = event.timeUs;
                ++next;
                reached = Clock::now();
                continue;
            }
            headunit::MessageLoop::runFor(sliceMs);
        }
    }

    void takeArrivals()
    {
        for (ReplayLine::Arrival& arrival : line.take())
        {
            if (divergence)
                return;
            if (matched == expected.size())
            {
                diverge(plan.events.empty() ? 0 : plan.events.size() - 1,
                        "the layer sent a frame more than the trace holds");
                divergence->sent = std::move(arrival.frame);
                return;
            }
            const std::optional<size_t> frame = expectedFrameFor(arrival.frame);
            if (!frame)
            {
                diverge(expected[matched], "the layer sent another frame");
                divergence->sent = std::move(arrival.frame);
                return;
            }
            arrived[*frame] = true;
            arrivedAt[*frame] = arrival.at;
            while (matched < expected.size() && arrived[matched])
                ++matched;
        }
    }

    /** The layer's frame in the trace that a frame it sent is: the first one not yet sent. The
        data layer writes frames in the order the layer hands them over, quick or not. */
    std::optional<size_t> expectedFrameFor(const std::vector<uint8_t>& frame) const
    {
        if (plan.events[expected[matched]].bytes == frame)
            return matched;
        return std::nullopt;
    }

    void perform(const ReplayEvent& event)
    {
        switch (event.kind)
        {
        case ReplayEvent::Kind::playBytes:
            if (!line.play(event.bytes))
                diverge(next, "the layer's line did not take the board's bytes");
            break;
        case ReplayEvent::Kind::call:
            makeCall(event.call);
            break;
        case ReplayEvent::Kind::ticks:
            recordedTicks = static_cast<uint32_t>(event.ticks);
            replayTicks = GetTickCount();
            haveTicks = true;
            break;
        case ReplayEvent::Kind::expectFrame:
            break;
        }
    }

    void makeCall(headunit::LayerCall call)
    {
        std::vector<CallArgument>& arguments = call.arguments;
        const auto numberAt = [&](size_t i)
        {
            return i < arguments.size() && arguments[i].kind == CallArgument::Kind::number
                       ? std::optional<int64_t>(arguments[i].number)
                       : std::nullopt;
        };
        if (call.name == "QV_SetApplicationInfor" && numberAt(1))
            dataMessage = static_cast<UINT>(*numberAt(1));
        if (call.name == "QV_OpenSerial" && !arguments.empty())
            if (const int number = comNumber(arguments[0].text); number > 0)
                setenv(("QV_SERIAL_COM" + std::to_string(number)).c_str(), linePath.c_str(), 1);
        // A host tick stamp is the host's GetTickCount: restated on this clock.
        if (call.name == "QV_OperateCommand" && numberAt(0) == QV_CMD_SET_HOST_TICK_STAMP &&
            numberAt(1) && haveTicks)
        {
            const int32_t sinceStart =
                static_cast<int32_t>(static_cast<uint32_t>(*numberAt(1)) - recordedTicks);
            arguments[1].number = static_cast<int32_t>(
                replayTicks +
                static_cast<uint32_t>(static_cast<int32_t>(sinceStart / options.speed)));
        }
        std::string error;
        if (!headunit::makeCall(layer, call, host, error))
            diverge(next, "the call cannot be made: " + error);
        ++callsMade;
    }

    void diverge(size_t eventIndex, const std::string& what)
    {
        if (!divergence)
            divergence = Divergence{eventIndex, what, std::nullopt};
    }

    /** A trace line by its index, annotated, with its number in front. */
    std::string traceLine(size_t index, bool marked) const
    {
        char number[32];
        std::snprintf(number, sizeof number, "%s%6zu ", marked ? ">" : " ",
                      trace.lineNumbers[index]);
        return number + qvtrace::formatLine(annotate(trace.lines[index]));
    }

    ReplayResult report()
    {
        if (!divergence)
        {
            out << "qv-trace: the layer sent the trace's " << expected.size()
                << " frames: no divergence (" << plan.boardFrames << " frames from the board, "
                << callsMade << " calls)\n";
            return ReplayResult::matched;
        }
        const ReplayEvent& event = plan.events[divergence->eventIndex];
        const size_t index = event.lineNumber == 0 ? 0 : event.lineIndex;
        const std::string where = event.lineNumber == 0
                                      ? std::string("the made-up start-up")
                                      : "line " + std::to_string(event.lineNumber);
        out << "qv-trace: divergence at " << where << " (the layer's frame " << (matched + 1)
            << " of " << expected.size() << "): " << divergence->what << "\n";
        if (divergence->sent)
        {
            const qvtrace::TraceLine sent = qvtrace::TraceLine::frameLine(
                static_cast<uint64_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start)
                        .count()),
                qvtrace::Direction::hostToBoard, divergence->sent->data(),
                divergence->sent->size());
            out << "  the layer sent:\n        " << qvtrace::formatLine(annotate(sent)) << "\n";
        }
        if (!trace.lines.empty())
        {
            out << "  the trace around it:\n";
            const size_t context = static_cast<size_t>(std::max(options.contextLines, 0));
            const size_t first = index > context ? index - context : 0;
            const size_t last = std::min(trace.lines.size() - 1, index + context);
            for (size_t i = first; i <= last; ++i)
                out << "  " << traceLine(i, i == index) << "\n";
        }
        return ReplayResult::diverged;
    }

    const qvtrace::ParsedTrace& trace;
    const ReplayPlan& plan;
    const ReplayOptions& options;
    std::ostream& out;

    ReplayLine line;
    std::string linePath;
    std::unique_ptr<headunit::ProtocolLayerLibrary> library;
    std::unique_ptr<headunit::DataLayerTrace> recording;
    headunit::LayerEntryPoints layer;
    headunit::CallHost host;

    std::vector<size_t> expected; // the event index of each frame the layer is to send
    std::vector<Clock::time_point> arrivedAt;
    std::vector<bool> arrived;
    size_t matched = 0; // the frames sent up to the first that has not come
    size_t delivered = 0;
    size_t next = 0;
    size_t callsMade = 0;
    UINT dataMessage = 0;
    bool haveTicks = false;
    uint32_t recordedTicks = 0;
    uint32_t replayTicks = 0;
    Clock::time_point start;
    std::optional<Divergence> divergence;
};

} // namespace

ReplayResult replay(const qvtrace::ParsedTrace& trace, const ReplayPlan& plan,
                    const ReplayOptions& options, std::ostream& out, std::ostream& errors)
{
    Replayer replayer(trace, plan, options, out);
    return replayer.run(errors);
}

} // namespace linetools
