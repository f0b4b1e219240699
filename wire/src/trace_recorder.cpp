/*
 * Records trace events from the calling threads and writes them as text on a thread of its own.
 * Callers copy each event into a fixed ring under the mutex and never wait for the output; when
 * the ring is full or a pause is under way, the event is dropped and counted. The writer takes
 * events out in batches, has a TraceComposer turn them into lines and passes the formatted text to
 * the sink with the mutex released. The first event starts the thread, pause() ends it, and a
 * later event starts it again.
 */
#include "qv_trace_recorder.h"

#include "qv_trace_composer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace qvtrace
{
namespace
{

/** The most events the writer takes out of the queue at once. */
constexpr size_t batchEvents = 64;

} // namespace

// The path "-" selects stderr, which is not owned and so stays open when the sink is destroyed.
// Another path is opened for writing, which empties an existing file; on failure the result is
// null and error says why.
std::unique_ptr<FileTraceSink> FileTraceSink::open(const std::string& path, std::string& error)
{
    if (path == "-")
        return std::unique_ptr<FileTraceSink>(new FileTraceSink(stderr, false));
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FileTraceSink>(new FileTraceSink(file, true));
}

FileTraceSink::~FileTraceSink()
{
    if (owned)
        std::fclose(stream);
}

bool FileTraceSink::write(const std::vector<std::string>& lines)
{
    bool good = true;
    // good stands last in the condition so that the remaining lines are still tried after one has
    // failed.
    for (const std::string& line : lines)
        good = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
               std::fputc('\n', stream) != EOF && good;
    good = std::fflush(stream) == 0 && good;
    // A failed write leaves the stream's error set; the next batch tries afresh.
    std::clearerr(stream);
    return good;
}

// Time zero of the trace is set here. The ring gets at least one slot, because push() and
// writeLoop() take positions modulo its size.
TraceRecorder::TraceRecorder(std::unique_ptr<TraceSink> sink, Commenter commenter,
                             const std::string& header, size_t queueEvents)
    : lineSink(std::move(sink)), commenter(std::move(commenter)),
      start(std::chrono::steady_clock::now()), ring(std::max<size_t>(queueEvents, 1))
{
    // Written directly, as no writer thread exists yet. The leading '#' makes the reader skip the
    // header.
    if (!header.empty() && !lineSink->write({"# " + header}))
        unwritten += 1;
}

TraceRecorder::~TraceRecorder()
{
    pause();
}

// Ends the writer after it has emptied the queue; without a running writer it does nothing.
// Joining leaves writer not joinable, which is how push() knows to start a new one.
void TraceRecorder::pause()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!writer.joinable())
            return;
        stopping = true;
    }
    // The mutex must be free by now, since the writer needs it to see stopping and to finish.
    wake.notify_one();
    // While stopping is set no one else touches writer (push drops its event).
    writer.join();
    std::lock_guard<std::mutex> lock(mutex);
    stopping = false;
}

uint64_t TraceRecorder::nowUs() const
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
}

void TraceRecorder::frame(Direction direction, const uint8_t* data, size_t size)
{
    // The noise value only fills the parameter; compose() reads why for damaged events alone.
    push(LineKind::frame, direction, qvwire::Damage::noise, data, size);
}

void TraceRecorder::damage(Direction direction, const uint8_t* data, size_t size,
                           qvwire::Damage why)
{
    // A long stretch of noise comes in pieces that each fit an event.
    while (size > 0)
    {
        const size_t piece = std::min(size, sizeof(Event::data));
        push(LineKind::damaged, direction, why, data, piece);
        data += piece;
        size -= piece;
    }
}

void TraceRecorder::call(std::string_view text)
{
    push(LineKind::call, Direction::hostToBoard, qvwire::Damage::noise, text.data(),
         std::min(text.size(), maxTextBytes));
}

void TraceRecorder::note(std::string_view text)
{
    push(LineKind::note, Direction::hostToBoard, qvwire::Damage::noise, text.data(),
         std::min(text.size(), maxTextBytes));
}

// The count travels in the event's data bytes, from which compose() copies it back.
void TraceRecorder::ticks(uint64_t count)
{
    push(LineKind::ticks, Direction::hostToBoard, qvwire::Damage::noise, nullptr, 0, count);
}

void TraceRecorder::push(LineKind kind, Direction direction, qvwire::Damage why, const void* data,
                         size_t size, uint64_t count)
{
    size = std::min(size, sizeof(Event::data));
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The newest event is the one given up, so those already queued keep their place and the
        // caller does not block.
        if (queued == ring.size() || stopping)
        {
            ++dropped;
            return;
        }
        // The first free slot behind the queued ones: with 8 slots, head 6 and 3 queued it is (6 +
        // 3) % 8 = 1.
        Event& event = ring[(head + queued) % ring.size()];
        // Stamped under the lock, so that the queue's order is the order in time.
        event.timeUs = nowUs();
        event.kind = kind;
        event.direction = direction;
        event.why = why;
        event.size = static_cast<uint16_t>(size);
        if (size > 0)
            std::memcpy(event.data, data, size);
        if (kind == LineKind::ticks)
            std::memcpy(event.data, &count, sizeof count);
        ++queued;
        ++pushed;
        // Decided under the lock, so two callers cannot both start a writer. The new thread waits
        // for the mutex until this call releases it.
        if (!writer.joinable() && !startWriter())
            return;
    }
    wake.notify_one();
}

bool TraceRecorder::startWriter()
{
    try
    {
        writer = std::thread([this] { writeLoop(); });
        return true;
    }
    catch (const std::system_error&)
    {
        // No thread to write with: the event stays queued for the next try, and a full queue
        // counts what follows.
        return false;
    }
}

void TraceRecorder::drain()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Fixed once, so events pushed during the wait do not prolong it.
    const uint64_t target = pushed;
    drained.wait(lock, [&] { return done >= target || stopping; });
}

void TraceRecorder::writeLoop()
{
    TraceComposer composer;
    std::vector<Event> batch;
    batch.reserve(batchEvents);
    std::vector<TraceLine> lines;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [&] { return queued > 0 || stopping; });
        // droppedSeen outlives the thread, so events dropped during a pause are reported by the
        // next writer.
        const uint64_t drops = dropped.load() - droppedSeen;
        droppedSeen += drops;
        // Reached with an empty queue only when stopping; drops not yet reported get one more
        // round before the loop ends.
        if (queued == 0 && drops == 0)
            break;
        batch.clear();
        while (queued > 0 && batch.size() < batchEvents)
        {
            // Copied out, because push() may refill the slot as soon as the mutex is released.
            batch.push_back(ring[head]);
            head = (head + 1) % ring.size();
            --queued;
        }
        // An open damaged run is closed only when the queue has run empty; otherwise the next
        // batch may continue it.
        const bool idle = queued == 0;
        // Composing and writing happen without the mutex, so slow output does not hold up the
        // callers of push().
        lock.unlock();

        lines.clear();
        if (drops > 0)
            composer.line(TraceLine::countLine(batch.empty() ? nowUs() : batch.front().timeUs,
                                               LineKind::lost, drops,
                                               "events dropped: the trace writer fell behind"),
                          lines);
        for (const Event& event : batch)
            compose(event, composer, lines);
        if (idle)
            composer.flush(lines);
        writeLines(lines);

        lock.lock();
        // Counted after the batch has gone to the sink, so that drain() does not return while it
        // is still being written.
        done += batch.size();
        drained.notify_all();
    }
    lock.unlock();
    lines.clear();
    composer.flush(lines);
    writeLines(lines);
    drained.notify_all();
}

void TraceRecorder::compose(const Event& event, TraceComposer& composer,
                            std::vector<TraceLine>& lines)
{
    switch (event.kind)
    {
    case LineKind::frame:
        composer.frame(event.timeUs, event.direction, event.data, event.size, lines);
        // composer.frame() adds the frame line last, behind a damaged or resync line, so back() is
        // the line to comment on.
        if (commenter)
            lines.back().comment = commenter(lines.back());
        break;
    case LineKind::damaged:
        composer.damage(event.timeUs, event.direction, event.data, event.size, event.why, lines);
        break;
    case LineKind::call:
    case LineKind::note:
        composer.line(
            TraceLine::textLine(event.timeUs, event.kind,
                                std::string(reinterpret_cast<const char*>(event.data), event.size)),
            lines);
        break;
    case LineKind::ticks:
    {
        uint64_t count = 0;
        std::memcpy(&count, event.data, sizeof count);
        composer.line(
            TraceLine::countLine(event.timeUs, LineKind::ticks, count, "the host's tick count"),
            lines);
        break;
    }
    // Not queued as events: the composer makes resync lines and writeLoop() makes lost lines.
    case LineKind::resync:
    case LineKind::lost:
        break;
    }
}

void TraceRecorder::writeLines(std::vector<TraceLine>& lines)
{
    if (lines.empty())
        return;
    std::vector<std::string> text;
    text.reserve(lines.size());
    for (const TraceLine& line : lines)
        text.push_back(formatLine(line));
    // A failure counts every line of the batch as unwritten, even if some got through.
    if (!lineSink->write(text))
        unwritten += text.size();
}

} // namespace qvtrace
