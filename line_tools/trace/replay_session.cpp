#include "replay_session.h"

#include "qvhost/data_layer_trace.h"
#include "qvhost/host_window.h"
#include "qvhost/layer_calls.h"
#include "qvhost/message_loop.h"
#include "qvhost/protocol_layer_library.h"
#include "replay_line.h"
#include "replay_script.h"
#include "trace_annotation.h"
#include "trace_input.h"

#include "hxgui.h"
#include "qv_media_codes.h"
#include "qvwire/packet_catalogue.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

namespace linetools
{
namespace
{

using Clock = std::chrono::steady_clock;
using qvhost::CallArgument;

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
    Replayer(SessionScript& script, const TraceSurvey& survey, const ReplayOptions& options,
             std::ostream& out)
        : script(script), survey(survey), options(options), out(out)
    {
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
        library = qvhost::ProtocolLayerLibrary::load(error);
        if (library == nullptr)
        {
            errors << "qv-trace: " << error << "\n";
            return ReplayResult::notStarted;
        }
        layer = library->entryPoints();
        if (!options.record.empty())
        {
            recording = qvhost::DataLayerTrace::open(error);
            if (recording)
                layer = qvhost::traceCalls(library->entryPoints(), recording->sink());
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
        qvhost::HostWindow window([this](UINT message, WPARAM wParam, LPARAM lParam)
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
        announced.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        handFrames();
    }

    /** Hands the layer the frames the data layer has announced, as many as the next call of
        the trace allows: the host had taken that many of the board's frames when it made the
        call in the trace, and took the others after it. */
    void handFrames()
    {
        while (!announced.empty() && delivered < framesBeforeNextCall())
        {
            const AnnouncedFrame frame = announced.front();
            announced.pop_front();
            layer.receiveDataFromUart(frame.handle, frame.length);
            ++delivered;
        }
    }

    /** The board's frames the host had taken before its next call, or no bound when no call
        lies within the read-ahead. */
    size_t framesBeforeNextCall()
    {
        if (!nextCall || *nextCall < next)
            nextCall = script.callFrom(next);
        if (!nextCall)
            return SIZE_MAX;
        return script.event(*nextCall)->boardFramesBefore;
    }

    std::chrono::microseconds scaled(uint64_t gapUs) const
    {
        return std::chrono::microseconds(
            static_cast<int64_t>(static_cast<double>(gapUs) / options.speed));
    }

    void loop()
    {
        Clock::time_point previousDone = start;
        const ReplayEvent* first = script.event(0);
        uint64_t previousTimeUs = first == nullptr ? 0 : first->timeUs;
        Clock::time_point reached = start;
        std::optional<Clock::time_point> graceFrom;
        while (!divergence && !stopped)
        {
            handFrames();
            takeArrivals();
            if (divergence)
                return;
            const Clock::time_point now = Clock::now();
            const ReplayEvent* event = script.event(next);
            if (event == nullptr)
            {
                if (!graceFrom)
                    graceFrom = now;
                if (now - *graceFrom >= grace)
                    return;
                qvhost::MessageLoop::runFor(sliceMs);
                continue;
            }
            const Clock::time_point due =
                previousDone + scaled(event->timeUs - std::min(event->timeUs, previousTimeUs));
            const Clock::time_point deadline =
                std::max(due, reached) + std::chrono::milliseconds(options.waitMs);
            bool done = false;
            Clock::time_point doneAt = now;
            if (event->kind == ReplayEvent::Kind::expectFrame)
            {
                const auto arrival = arrivedAt.find(event->hostFramesBefore);
                if (arrival != arrivedAt.end())
                {
                    done = true;
                    doneAt = std::max(arrival->second, previousDone);
                    arrivedAt.erase(arrivedAt.begin(), std::next(arrival));
                }
                else if (now > deadline)
                    diverge(next, "the layer sent nothing within " +
                                      std::to_string(options.waitMs) + " ms of this frame's time");
            }
            else if (now >= due)
            {
                if (event->kind == ReplayEvent::Kind::call && delivered < event->boardFramesBefore)
                {
                    if (now > deadline)
                        diverge(next, "the data layer did not hand the board's frames before "
                                      "this call to the host");
                }
                else if (options.step && stepping && event->kind != ReplayEvent::Kind::ticks &&
                         !step(*event))
                    stopped = true;
                else
                {
                    perform(*event);
                    done = true;
                    // A pause at a step holds the trace's pace: it goes on from now.
                    if (options.step)
                        doneAt = Clock::now();
                }
            }
            if (done)
            {
                previousDone = doneAt;
                previousTimeUs = event->timeUs;
                ++next;
                // The event before stays: a divergence after the last one is shown there.
                script.release(next - 1, matched, static_cast<size_t>(options.contextLines));
                reached = Clock::now();
                continue;
            }
            qvhost::MessageLoop::runFor(sliceMs);
        }
    }

    /** Shows the event and waits for a line on standard input: empty plays it, "c" plays on
        without stopping, "q" stops; the end of the input plays on. False to stop. */
    bool step(const ReplayEvent& event)
    {
        const std::string where = event.lineNumber == 0
                                      ? "the made-up start-up"
                                      : "line " + std::to_string(event.lineNumber);
        const std::string what = event.kind == ReplayEvent::Kind::call
                                     ? "call " + event.callText
                                     : qvtrace::formatLine(annotate(qvtrace::TraceLine::frameLine(
                                           event.timeUs, qvtrace::Direction::boardToHost,
                                           event.bytes.data(), event.bytes.size())));
        out << "qv-trace: next, " << where << ": " << what
            << "\nqv-trace: Enter plays it, c plays on without stopping, q stops: " << std::flush;
        std::string answer;
        if (!std::getline(std::cin, answer))
        {
            out << "\nqv-trace: standard input ended: the replay plays on without stopping\n";
            stepping = false;
            return true;
        }
        if (answer == "q")
        {
            out << "qv-trace: stopped at " << where << "\n";
            return false;
        }
        if (answer == "c")
            stepping = false;
        return true;
    }

    void takeArrivals()
    {
        for (ReplayLine::Arrival& arrival : line.take())
        {
            if (divergence)
                return;
            if (matched == script.session.hostFrames)
            {
                diverge(currentEvent(), "the layer sent a frame more than the trace holds");
                divergence->sent = std::move(arrival.frame);
                return;
            }
            const std::optional<size_t> frame = expectedFrameFor(arrival.frame);
            if (!frame)
            {
                diverge(script.hostFrameEvent(matched).value_or(currentEvent()),
                        "the layer sent another frame");
                divergence->sent = std::move(arrival.frame);
                return;
            }
            arrivedAt[*frame] = arrival.at;
            // A frame that came before the replay reached it waits there for it.
            while (arrivedAt.count(matched) != 0)
                ++matched;
        }
    }

    /** The event the replay is at, or after the last one, the last. */
    size_t currentEvent() { return script.event(next) != nullptr || next == 0 ? next : next - 1; }

    /** The bytes of the layer's frame number k of the session, when they are within reach. */
    const std::vector<uint8_t>* expectedBytes(size_t k)
    {
        const std::optional<size_t> index = script.hostFrameEvent(k);
        const ReplayEvent* event = index ? script.event(*index) : nullptr;
        return event == nullptr ? nullptr : &event->bytes;
    }

    /** The layer's frame in the trace that a frame it sent is: the first one not yet sent. The
        data layer writes frames in the order the layer hands them over, quick or not. */
    std::optional<size_t> expectedFrameFor(const std::vector<uint8_t>& frame)
    {
        const std::vector<uint8_t>* first = expectedBytes(matched);
        if (first != nullptr && *first == frame)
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

    void makeCall(qvhost::LayerCall call)
    {
        std::vector<qvhost::CallArgument>& arguments = call.arguments;
        const auto numberAt = [&](size_t i)
        {
            return i < arguments.size() && arguments[i].kind == qvhost::CallArgument::Kind::number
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
        if (!qvhost::makeCall(layer, call, host, error))
            diverge(next, "the call cannot be made: " + error);
        ++callsMade;
    }

    void diverge(size_t eventIndex, const std::string& what)
    {
        if (!divergence)
            divergence = Divergence{eventIndex, what, std::nullopt};
    }

    /** A kept line, annotated, with its number in front. */
    static std::string traceLine(const KeptLine& kept, bool marked)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%s%6zu ", marked ? ">" : " ", kept.lineNumber);
        return number + qvtrace::formatLine(annotate(kept.line));
    }

    std::string cutNote() const
    {
        return survey.cut && survey.cut->lineNumber > script.session.firstLine &&
                       &script.session == &survey.sessions.back()
                   ? " up to where the trace is cut short"
                   : "";
    }

    ReplayResult report()
    {
        const size_t hostFrames = script.session.hostFrames;
        if (stopped)
        {
            out << "qv-trace: the layer sent " << matched << " of the trace's " << hostFrames
                << " frames as the trace has them before the replay stopped\n";
            return ReplayResult::stopped;
        }
        if (!divergence)
        {
            out << "qv-trace: the layer sent the trace's " << hostFrames << " frames: no divergence"
                << cutNote() << " (" << script.session.boardFrames << " frames from the board, "
                << callsMade << " calls)\n";
            return ReplayResult::matched;
        }
        const ReplayEvent* event = script.event(divergence->eventIndex);
        const std::string where = event == nullptr || event->lineNumber == 0
                                      ? std::string("the made-up start-up")
                                      : "line " + std::to_string(event->lineNumber);
        out << "qv-trace: divergence at " << where << " (the layer's frame " << (matched + 1)
            << " of " << hostFrames << "): " << divergence->what << "\n";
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
        if (event != nullptr)
        {
            const size_t index = script.lineIndexOf(*event);
            const std::vector<KeptLine> lines =
                script.around(index, static_cast<size_t>(std::max(options.contextLines, 0)));
            if (!lines.empty())
                out << "  the trace around it:\n";
            for (const KeptLine& kept : lines)
                out << "  "
                    << traceLine(kept,
                                 event->lineNumber != 0 && kept.lineNumber == event->lineNumber)
                    << "\n";
        }
        return ReplayResult::diverged;
    }

    SessionScript& script;
    const TraceSurvey& survey;
    const ReplayOptions& options;
    std::ostream& out;

    ReplayLine line;
    std::string linePath;
    std::unique_ptr<qvhost::ProtocolLayerLibrary> library;
    std::unique_ptr<qvhost::DataLayerTrace> recording;
    qvhost::LayerEntryPoints layer;
    qvhost::CallHost host;

    /** When each of the layer's frames from matched on came, by its number in the session. */
    std::map<size_t, Clock::time_point> arrivedAt;
    size_t matched = 0; // the frames sent up to the first that has not come
    /** A frame the data layer announced: its handle and length. */
    struct AnnouncedFrame
    {
        int handle;
        int length;
    };
    /** Announced frames the layer has not been handed yet, and the number handed. */
    std::deque<AnnouncedFrame> announced;
    size_t delivered = 0;
    size_t next = 0;
    /** The next call of the trace, where the read-ahead found one. */
    std::optional<size_t> nextCall;
    size_t callsMade = 0;
    UINT dataMessage = 0;
    bool haveTicks = false;
    uint32_t recordedTicks = 0;
    uint32_t replayTicks = 0;
    bool stepping = true;
    bool stopped = false;
    Clock::time_point start;
    std::optional<Divergence> divergence;
};

} // namespace

ReplayResult replaySession(const std::string& path, const TraceSurvey& survey, size_t session,
                           const ReplayOptions& options, std::ostream& out, std::ostream& errors)
{
    SessionScript script(path, survey, session, options.rows);
    if (!script.opened())
    {
        errors << "qv-trace: cannot read " << path << " again\n";
        return ReplayResult::notStarted;
    }
    Replayer replayer(script, survey, options, out);
    return replayer.run(errors);
}

} // namespace linetools
