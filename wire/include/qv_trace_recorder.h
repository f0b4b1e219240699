#pragma once

// Records a trace of the serial line (wire/TRACE.md) off the hot path of the
// threads that move the bytes: they hand each event to a bounded queue and go
// on at once; the recorder's own writer thread formats the lines and writes
// them. A full queue drops the event and counts it; a disk that is slow or
// full never holds up the line.

#include "qv_frame_decoder.h"
#include "qv_trace.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qvtrace
{

class TraceComposer;

/** Where the recorder's lines go. Called on the recorder's writer thread only. */
class TraceSink
{
public:
    virtual ~TraceSink() = default;
    /** Writes the lines (each without its line end); false when they could not all be written. */
    virtual bool write(const std::vector<std::string>& lines) = 0;
};

/** A sink into a file ("-" is standard error), flushed after every batch of lines. */
class FileTraceSink : public TraceSink
{
public:
    /** Opens path for writing (a file there is replaced); null, with the reason in error, when
        it cannot be opened. */
    static std::unique_ptr<FileTraceSink> open(const std::string& path, std::string& error);
    ~FileTraceSink() override;
    bool write(const std::vector<std::string>& lines) override;

private:
    FileTraceSink(std::FILE* file, bool owned) : stream(file), owned(owned) {}
    std::FILE* stream;
    bool owned;
};

/** The recorder: every member may be called from any thread. */
class TraceRecorder
{
public:
    /** Fills the comment of a frame line, on the writer thread; may be empty. */
    using Commenter = std::function<std::string(const TraceLine& frame)>;

    /** How many events may wait for the writer. */
    static constexpr size_t defaultQueueEvents = 4096;
    /** The longest text of a call or note event; a longer one is cut. */
    static constexpr size_t maxTextBytes = 256;

    /** A recorder into sink, whose time starts now. header, when not empty, is written first
        as a comment line. The writer thread starts with the first event. */
    TraceRecorder(std::unique_ptr<TraceSink> sink, Commenter commenter = Commenter(),
                  const std::string& header = std::string(),
                  size_t queueEvents = defaultQueueEvents);
    /** Writes what waits and stops the writer (pause). */
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    /** A good frame (at most 256 bytes are kept). */
    void frame(Direction direction, const uint8_t* data, size_t size);
    /** Bytes a receiver dropped. */
    void damage(Direction direction, const uint8_t* data, size_t size, qvwire::Damage why);
    /** A call of the host into the layer, such as "QV_OperateCommand(19, 1)". */
    void call(std::string_view text);
    /** A remark. */
    void note(std::string_view text);
    /** The host's tick count now. */
    void ticks(uint64_t count);

    /** Waits until every event handed over so far has been written (or has failed). */
    void drain();

    /** Writes what waits and stops the writer thread; the next event starts it again. A
        library calls it when its link closes, so that no thread of the recorder's outlives
        the link (a DLL must not wait for a thread while it is being unloaded). Events handed
        over while it stops the writer are dropped and counted. */
    void pause();

    /** Events dropped because the queue was full, and lines that could not be written. */
    uint64_t lost() const { return dropped.load() + unwritten.load(); }

    /** Microseconds since the recorder started. */
    uint64_t nowUs() const;

private:
    struct Event
    {
        uint64_t timeUs;
        LineKind kind;
        Direction direction;
        qvwire::Damage why;
        uint16_t size;
        uint8_t data[256];
    };

    void push(LineKind kind, Direction direction, qvwire::Damage why, const void* data, size_t size,
              uint64_t count = 0);
    bool startWriter();
    void writeLoop();
    void compose(const Event& event, TraceComposer& composer, std::vector<TraceLine>& lines);
    void writeLines(std::vector<TraceLine>& lines);

    std::unique_ptr<TraceSink> lineSink;
    Commenter commenter;
    const std::chrono::steady_clock::time_point start;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::vector<Event> ring;
    size_t head = 0;          // next event to write
    size_t queued = 0;        // events waiting
    uint64_t pushed = 0;      // events taken, ever
    uint64_t done = 0;        // events written or failed, ever
    uint64_t droppedSeen = 0; // drops already reported in a lost line
    bool stopping = false;
    std::atomic<uint64_t> dropped{0};
    std::atomic<uint64_t> unwritten{0};

    std::thread writer;
};

} // namespace qvtrace
