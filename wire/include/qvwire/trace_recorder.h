#pragma once

// Records a trace of the serial line (wire/TRACE.md) off the hot path of the
// threads that move the bytes: they hand each event to a bounded queue and go
// on at once; the recorder's own writer thread formats the lines and writes
// them. A full queue drops the event and counts it; a disk that is slow or
// full never holds up the line. A trace file is appended to, and set aside
// as a numbered file when it reaches its size limit.

#include "qvwire/frame_decoder.h"
#include "qvwire/trace.h"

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
    /** Called before each batch of lines but the first: a sink whose file is full sets it
        aside and begins a new one. True when the batch begins a new file: the recorder then
        writes a start line that continues the recording first. */
    virtual bool beginNewFile() { return false; }
};

/** How large a trace file grows, and how many full ones are kept beside it. */
struct TraceFileLimits
{
    /** A file that has reached this many bytes is set aside after the lines that filled it. */
    uint64_t fileBytes = 32ull << 20;
    /** Full files kept as FILE.1 (the newest) to FILE.n; an older one is removed. */
    unsigned keptFiles = 7;
};

/** A sink into a file ("-" is standard error), flushed after every batch of lines. The file is
    appended to, so a recording that starts again keeps what the last one wrote. Once it has
    reached its limit, it becomes FILE.1 (FILE.1 becomes FILE.2, and so on up to the kept
    number) before the next batch, and the recording goes on in a new FILE; a file already
    full when it is opened is set aside first. */
class FileTraceSink : public TraceSink
{
public:
    /** Opens path for appending; null, with the reason in error, when it cannot be opened. */
    static std::unique_ptr<FileTraceSink> open(const std::string& path, std::string& error,
                                               TraceFileLimits limits = TraceFileLimits());
    ~FileTraceSink() override;
    bool write(const std::vector<std::string>& lines) override;
    bool beginNewFile() override;

private:
    FileTraceSink(std::FILE* file, bool owned, std::string path, TraceFileLimits limits)
        : stream(file), owned(owned), path(std::move(path)), limits(limits)
    {
    }
    /** Sets the full file aside and opens a new one; false (the old one kept) when it cannot. */
    bool setAside();
    /** Whether the file is a regular one that has reached its limit. */
    bool full() const;

    std::FILE* stream;
    bool owned;
    std::string path;
    TraceFileLimits limits;
    uint64_t fileSize = 0;
    bool regular = false;
    /** After a failed set-aside, the size at which the next try is made. */
    uint64_t nextTryAt = 0;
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

    /** A recorder into sink, whose time starts now: its start line, with the wall clock and
        header as its comment, comes before the lines of the first events. The writer thread
        starts with the first event. */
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
    /** A call of the host into the layer, such as "QV_OperateCommand(19, 1)", made when the
        host had taken framesTaken of the board's frames: the line's comment says so
        ("taken 57"), so that a replay hands the layer as many first. */
    void call(std::string_view text, uint64_t framesTaken);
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
        /** The tick count of a ticks event, the frames taken of a call. */
        uint64_t count;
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
    /** The wall clock at start, in milliseconds since 1970 (UTC). */
    const uint64_t startWallClockMs;
    /** The comment of the start line. */
    const std::string startHeader;
    bool startWritten = false; // writer thread only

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
