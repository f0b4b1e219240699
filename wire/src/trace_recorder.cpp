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
constexpr size_t kBatchEvents = 64;

} // namespace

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
    if (owned_)
        std::fclose(file_);
}

bool FileTraceSink::write(const std::vector<std::string>& lines)
{
    bool good = true;
    for (const std::string& line : lines)
        good = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
               std::fputc('\n', file_) != EOF && good;
    good = std::fflush(file_) == 0 && good;
    // A failed write leaves the stream's error set; the next batch tries afresh.
    std::clearerr(file_);
    return good;
}

TraceRecorder::TraceRecorder(std::unique_ptr<TraceSink> sink, Commenter commenter,
                             const std::string& header, size_t queueEvents)
    : sink_(std::move(sink)), commenter_(std::move(commenter)),
      start_(std::chrono::steady_clock::now()), ring_(std::max<size_t>(queueEvents, 1))
{
    if (!header.empty() && !sink_->write({"# " + header}))
        unwritten_ += 1;
}

TraceRecorder::~TraceRecorder()
{
    pause();
}

void TraceRecorder::pause()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writer_.joinable())
            return;
        stopping_ = true;
    }
    wake_.notify_one();
    // While stopping_ is set no one else touches writer_ (push drops its event).
    writer_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

uint64_t TraceRecorder::nowUs() const
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
}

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

void TraceRecorder::call(std::string_view text)
{
    push(LineKind::call, Direction::hostToBoard, qvwire::Damage::noise, text.data(),
         std::min(text.size(), kMaxTextBytes));
}

void TraceRecorder::note(std::string_view text)
{
    push(LineKind::note, Direction::hostToBoard, qvwire::Damage::noise, text.data(),
         std::min(text.size(), kMaxTextBytes));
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
        std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == ring_.size() || stopping_)
        {
            ++dropped_;
            return;
        }
        Event& event = ring_[(head_ + count_) % ring_.size()];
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
        ++count_;
        ++pushed_;
        if (!writer_.joinable() && !startWriter())
            return;
    }
    wake_.notify_one();
}

bool TraceRecorder::startWriter()
{
    try
    {
        writer_ = std::thread([this] { writeLoop(); });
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
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = pushed_;
    drained_.wait(lock, [&] { return done_ >= target || stopping_; });
}

void TraceRecorder::writeLoop()
{
    TraceComposer composer;
    std::vector<Event> batch;
    batch.reserve(kBatchEvents);
    std::vector<TraceLine> lines;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;)
    {
        wake_.wait(lock, [&] { return count_ > 0 || stopping_; });
        const uint64_t drops = dropped_.load() - droppedSeen_;
        droppedSeen_ += drops;
        if (count_ == 0 && drops == 0)
            break;
        batch.clear();
        while (count_ > 0 && batch.size() < kBatchEvents)
        {
            batch.push_back(ring_[head_]);
            head_ = (head_ + 1) % ring_.size();
            --count_;
        }
        const bool idle = count_ == 0;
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
        done_ += batch.size();
        drained_.notify_all();
    }
    lock.unlock();
    lines.clear();
    composer.flush(lines);
    writeLines(lines);
    drained_.notify_all();
}

void TraceRecorder::compose(const Event& event, TraceComposer& composer,
                            std::vector<TraceLine>& lines)
{
    switch (event.kind)
    {
    case LineKind::frame:
        composer.frame(event.timeUs, event.direction, event.data, event.size, lines);
        if (commenter_)
            lines.back().comment = commenter_(lines.back());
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
    if (!sink_->write(text))
        unwritten_ += text.size();
}

} // namespace qvtrace
