/*
 * Copies trace events into a bounded ring and leaves a background thread to turn them into text
 * lines for a sink. The event methods end in push, which drops and counts an event when the ring
 * is full or a pause is under way, so a caller does not wait for the file. push also starts the
 * writer when none is running, so recording can go on after pause. writeLoop takes batches under
 * the mutex, then composes and writes them with it released. The file sink sets a full file aside
 * between batches.
 */
#include "qvwire/trace_recorder.h"

#include "qvwire/trace_composer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace qvtrace
{
namespace
{

/** The most events the writer takes out of the queue at once. */
constexpr size_t batchEvents = 64;

uint64_t wallClockNowMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

/** The size of an open file, and whether it is a regular one (not a device or a pipe). */
uint64_t sizeOf(std::FILE* stream, bool& regular)
{
    struct stat status = {};
    // A failed fstat counts as not regular, and full() then never reports the file as full.
    regular = ::fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
    return regular ? static_cast<uint64_t>(status.st_size) : 0;
}

} // namespace

std::unique_ptr<FileTraceSink> FileTraceSink::open(const std::string& path, std::string& error,
                                                   TraceFileLimits limits)
{
    // The path "-" means standard error, which is marked as not owned: it is neither closed nor
    // set aside.
    if (path == "-")
        return std::unique_ptr<FileTraceSink>(new FileTraceSink(stderr, false, path, limits));
    // Appends, so a recording already in the file is kept.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<FileTraceSink> sink(new FileTraceSink(file, true, path, limits));
    sink->fileSize = sizeOf(file, sink->regular);
    // A new recording into a full file begins a new one, with its own start line.
    if (sink->full())
        sink->setAside();
    return sink;
}

FileTraceSink::~FileTraceSink()
{
    if (owned && stream != nullptr)
        std::fclose(stream);
}

bool FileTraceSink::write(const std::vector<std::string>& lines)
{
    // The stream is null after setAside could open no file; batches then fail here.
    if (stream == nullptr)
        return false;
    bool good = true;
    for (const std::string& line : lines)
    {
        // good stands last so that a failed line does not keep the following ones from being
        // tried.
        good = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
               std::fputc('\n', stream) != EOF && good;
        fileSize += line.size() + 1;
    }
    good = std::fflush(stream) == 0 && good;
    // A failed write leaves the stream's error set; the next batch tries afresh.
    std::clearerr(stream);
    return good;
}

bool FileTraceSink::beginNewFile()
{
    return full() && setAside();
}

bool FileTraceSink::full() const
{
    // The limit applies only to regular files the sink opened itself, and 0 switches it off.
    // nextTryAt holds back another try after one that failed.
    return owned && stream != nullptr && regular && limits.fileBytes > 0 &&
           fileSize >= limits.fileBytes && fileSize >= nextTryAt;
}

bool FileTraceSink::setAside()
{
    const auto numbered = [this](unsigned n) { return path + "." + std::to_string(n); };
    // Closed first: a file that is open cannot be renamed everywhere (Windows).
    std::fclose(stream);
    // With three kept files, path.3 is removed, path.2 becomes path.3 and path.1 becomes path.2,
    // which frees path.1 for the full file. Going from the highest number down keeps each rename
    // from landing on a file not yet moved.
    if (limits.keptFiles > 0)
        std::remove(numbered(limits.keptFiles).c_str());
    for (unsigned n = limits.keptFiles; n > 1; --n)
        std::rename(numbered(n - 1).c_str(), numbered(n).c_str());
    // With no files to keep, the full one is deleted instead of renamed.
    const bool moved = limits.keptFiles == 0 ? std::remove(path.c_str()) == 0
                                             : std::rename(path.c_str(), numbered(1).c_str()) == 0;
    // The new file; or, when the full one could not be moved, the full one again: nothing is
    // lost, and the next try comes a limit later.
    stream = std::fopen(path.c_str(), "a");
    // If no new file can be opened, writing goes on in the one just renamed, so the stream is not
    // lost.
    if (stream == nullptr && moved && limits.keptFiles > 0)
        stream = std::fopen(numbered(1).c_str(), "a");
    if (stream == nullptr)
        return false;
    const uint64_t size = sizeOf(stream, regular);
    const bool began = moved && size == 0;
    // After a failed try with a limit of 1000 and a size of 1005, the next comes at 2005, not with
    // each batch.
    nextTryAt = began ? 0 : size + limits.fileBytes;
    fileSize = size;
    return began;
}

// The steady clock's start is the trace's time 0, and the wall clock read beside it dates that
// moment. The ring gets at least one place, since push and writeLoop take remainders by its size.
TraceRecorder::TraceRecorder(std::unique_ptr<TraceSink> sink, Commenter commenter,
                             const std::string& header, size_t queueEvents)
    : lineSink(std::move(sink)), commenter(std::move(commenter)),
      start(std::chrono::steady_clock::now()), startWallClockMs(wallClockNowMs()),
      startHeader(header), ring(std::max<size_t>(queueEvents, 1))
{
}

TraceRecorder::~TraceRecorder()
{
    pause();
}

// Returns once the writer has written what was queued and ended. The mutex must be free during the
// join, because the writer needs it to finish. Clearing stopping afterwards lets the next push
// start a new writer.
void TraceRecorder::pause()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!writer.joinable())
            return;
        stopping = true;
    }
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

// Damage::noise only fills the field here; compose reads why for damaged events alone.
void TraceRecorder::frame(Direction direction, const uint8_t* data, size_t size)
{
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

// Text beyond maxTextBytes is cut. framesTaken travels in the event's count, from which compose
// makes the comment.
void TraceRecorder::call(std::string_view text, uint64_t framesTaken)
{
    push(LineKind::call, Direction::hostToBoard, qvwire::Damage::noise, text.data(),
         std::min(text.size(), maxTextBytes), framesTaken);
}

void TraceRecorder::note(std::string_view text)
{
    push(LineKind::note, Direction::hostToBoard, qvwire::Damage::noise, text.data(),
         std::min(text.size(), maxTextBytes));
}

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
        // Drops the new event instead of waiting or overwriting an old one, so the caller is not
        // held up by a slow sink. writeLoop reports the number later in a lost line.
        if (queued == ring.size() || stopping)
        {
            ++dropped;
            return;
        }
        // The first free place comes after the queued ones and wraps: with 8 places, head 6 and 3
        // queued, it is (6 + 3) % 8 = 1.
        Event& event = ring[(head + queued) % ring.size()];
        // Stamped under the lock, so that the queue's order is the order in time.
        event.timeUs = nowUs();
        event.kind = kind;
        event.direction = direction;
        event.why = why;
        event.size = static_cast<uint16_t>(size);
        if (size > 0)
            std::memcpy(event.data, data, size);
        event.count = count;
        ++queued;
        ++pushed;
        // A new writer first waits for the mutex held here, so it sees the event complete.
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
    // Fixed at the call, so events pushed during the wait do not prolong it. Dropped events are
    // not in pushed and are not waited for.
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
        // Only the drops since the last round: with 12 in total and 5 already reported, the lost
        // line says 7. droppedSeen outlasts a writer, so a later one does not report them again.
        const uint64_t drops = dropped.load() - droppedSeen;
        droppedSeen += drops;
        // The wait ends with an empty queue only while stopping. The loop therefore leaves after
        // the queued events and the last drops have been written.
        if (queued == 0 && drops == 0)
            break;
        batch.clear();
        while (queued > 0 && batch.size() < batchEvents)
        {
            batch.push_back(ring[head]);
            head = (head + 1) % ring.size();
            --queued;
        }
        const bool idle = queued == 0;
        // Composing and writing run unlocked, on copies of the events, so push can fill the ring
        // meanwhile.
        lock.unlock();

        lines.clear();
        // The lost line goes before the batch and takes the time of its first event, so it is not
        // later than the line after it.
        if (drops > 0)
            composer.line(TraceLine::countLine(batch.empty() ? nowUs() : batch.front().timeUs,
                                               LineKind::lost, drops,
                                               "events dropped: the trace writer fell behind"),
                          lines);
        for (const Event& event : batch)
            compose(event, composer, lines);
        // With nothing more queued, lines the composer may be holding back are put out now instead
        // of waiting for the next event.
        if (idle)
            composer.flush(lines);
        writeLines(lines);

        lock.lock();
        // Counted only after writeLines, so drain does not return while its events are still being
        // written.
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
        if (commenter)
            lines.back().comment = commenter(lines.back());
        break;
    case LineKind::damaged:
        composer.damage(event.timeUs, event.direction, event.data, event.size, event.why, lines);
        break;
    case LineKind::call:
    case LineKind::note:
    {
        TraceLine line =
            TraceLine::textLine(event.timeUs, event.kind,
                                std::string(reinterpret_cast<const char*>(event.data), event.size));
        if (event.kind == LineKind::call)
            line.comment = qvtrace::takenComment(event.count);
        composer.line(std::move(line), lines);
        break;
    }
    case LineKind::ticks:
        composer.line(TraceLine::countLine(event.timeUs, LineKind::ticks, event.count,
                                           "the host's tick count"),
                      lines);
        break;
    // No method here queues these kinds; lost and start lines are made by writeLoop and
    // writeLines.
    case LineKind::resync:
    case LineKind::lost:
    case LineKind::start:
        break;
    }
}

void TraceRecorder::writeLines(std::vector<TraceLine>& lines)
{
    if (lines.empty())
        return;
    std::vector<std::string> text;
    text.reserve(lines.size() + 1);
    // The writer's first lines follow the start line, and so do the first lines of a new file
    // of the recording, with the wall clock of their first line.
    if (!startWritten)
        text.push_back(formatLine(TraceLine::startLine(0, startWallClockMs, false, startHeader)));
    else if (lineSink->beginNewFile())
        text.push_back(formatLine(TraceLine::startLine(
            lines.front().timeUs, startWallClockMs + lines.front().timeUs / 1000, true,
            "the recording goes on from the file set aside before this one")));
    for (const TraceLine& line : lines)
        text.push_back(formatLine(line));
    startWritten = true;
    // A failed batch is counted whole, its start line included, as the sink does not say which
    // lines got through.
    if (!lineSink->write(text))
        unwritten += text.size();
}

} // namespace qvtrace
