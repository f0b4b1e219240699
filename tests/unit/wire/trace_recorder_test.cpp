// The recorder: lines in the order of the events from any thread, a queue that drops and
// counts rather than waits when the writer falls behind, and a full disk that costs lines
// but never the caller's time.

#include "qv_trace.h"
#include "qv_trace_recorder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using qvtrace::Direction;

/** A sink that keeps the lines; it can be held shut, and made to fail. */
class MemorySink : public qvtrace::TraceSink
{
public:
    // The recorder owns its sink and destroys it, so the state that a test wants to look at lives
    // here, held by both sides. The mutex guards the other members while the writer may be
    // running.
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable opened;
        // While this is true, write() blocks. To let the writer go on, clear it under the mutex
        // and then notify opened.
        bool shut = false;
        bool failing = false;
        std::vector<std::string> lines;
    };

    explicit MemorySink(std::shared_ptr<Shared> shared) : shared(std::move(shared)) {}

    // Runs on the recorder's writer. Waiting releases the mutex, so a test can take it to reopen
    // the sink. A batch is kept whole or refused whole: the failure return comes before any line
    // is added.
    bool write(const std::vector<std::string>& lines) override
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->opened.wait(lock, [&] { return !shared->shut; });
        if (shared->failing)
            return false;
        shared->lines.insert(shared->lines.end(), lines.begin(), lines.end());
        return true;
    }

private:
    std::shared_ptr<Shared> shared;
};

// Joins the lines into one text, as parseTrace expects, and makes a parse error a test failure.
// Tests that use it so also check that the written trace is well formed.
std::vector<qvtrace::TraceLine> readBack(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const qvtrace::ParsedTrace trace = qvtrace::parseTrace(text);
    // The message is evaluated only when the expectation fails, and then there is at least one
    // error to index.
    EXPECT_TRUE(trace.errors.empty()) << trace.errors[0].describe();
    return trace.lines;
}

TEST(TraceRecorder, WritesEveryEventInOrderWithAHeaderAndComments)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    {
        // The enclosing block ends the recorder's life before the lines are read. Its destructor
        // writes what is still queued and ends the writer, so the checks need neither drain() nor
        // the lock.
        qvtrace::TraceRecorder recorder(
            std::make_unique<MemorySink>(shared),
            [](const qvtrace::TraceLine& line)
            { return "frame of " + std::to_string(line.bytes.size()); },
            "a test trace");
        const uint8_t frame[] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01, 0x5C, 0x11};
        recorder.ticks(1234);
        recorder.call("QV_SetDeviceType(0)");
        recorder.frame(Direction::hostToBoard, frame, sizeof frame);
        recorder.damage(Direction::boardToHost, frame, 3, qvwire::Damage::noise);
        recorder.frame(Direction::boardToHost, frame, sizeof frame);
        recorder.note("done");
    }
    ASSERT_FALSE(shared->lines.empty());
    EXPECT_EQ(shared->lines[0], "# a test trace");
    const std::vector<qvtrace::TraceLine> lines = readBack(shared->lines);
    // Six events give seven lines, because the good frame after the damage is preceded by a resync
    // line. The header is a comment and is not among the parsed lines.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].kind, qvtrace::LineKind::ticks);
    EXPECT_EQ(lines[0].count, 1234u);
    EXPECT_EQ(lines[1].text, "QV_SetDeviceType(0)");
    EXPECT_EQ(lines[2].comment, "frame of 9");
    EXPECT_EQ(lines[3].kind, qvtrace::LineKind::damaged);
    EXPECT_EQ(lines[4].kind, qvtrace::LineKind::resync);
    EXPECT_EQ(lines[5].direction, Direction::boardToHost);
    EXPECT_EQ(lines[6].text, "done");
}

TEST(TraceRecorder, EventsFromManyThreadsKeepTheirTimeOrder)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    constexpr int threadCount = 4;
    constexpr int each = 500;
    {
        // The queue has room for all 4 * 500 = 2000 events, so none is dropped even if the writer
        // gets no turn while the threads run.
        qvtrace::TraceRecorder recorder(std::make_unique<MemorySink>(shared), {}, "",
                                        threadCount * each);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back(
                [&recorder, t]
                {
                    for (int i = 0; i < each; ++i)
                        recorder.note("thread " + std::to_string(t));
                });
        for (std::thread& thread : threads)
            thread.join();
        // Waits until the queued events have been dealt with, so that lost() is final when it is
        // read.
        recorder.drain();
        EXPECT_EQ(recorder.lost(), 0u);
    }
    EXPECT_EQ(readBack(shared->lines).size(), static_cast<size_t>(threadCount * each))
        << "and parseTrace found no time going back";
}

TEST(TraceRecorder, AWriterThatFallsBehindCostsEventsNotTheCallersTime)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    // Set before the recorder exists, so no other thread can be looking at it and no lock is
    // needed.
    shared->shut = true;
    constexpr size_t queueEvents = 16;
    constexpr int eventsPerThread = 1000;
    auto recorder = std::make_unique<qvtrace::TraceRecorder>(
        std::make_unique<MemorySink>(shared), qvtrace::TraceRecorder::Commenter(), "", queueEvents);
    // The writer is stuck in the sink; every push must still return at once.
    const uint8_t frame[] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01, 0x5C, 0x11};
    for (int i = 0; i < eventsPerThread; ++i)
        recorder->frame(Direction::hostToBoard, frame, sizeof frame);
    // Of 1000 frames at most 16 wait in the queue and 64 are allowed for the batch in the writer's
    // hands, so at least 920 must be lost.
    const uint64_t lostWhileShut = recorder->lost();
    // The writer holds at most one batch and the queue is full.
    EXPECT_GE(lostWhileShut, static_cast<uint64_t>(eventsPerThread) - queueEvents - 64);
    {
        // Changed under the mutex so that the writer cannot test the flag, miss the notification
        // and then wait for good.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->shut = false;
    }
    shared->opened.notify_all();
    // Must follow the reopening: the destructor waits for the writer, which would otherwise still
    // be stuck in the sink. It also writes the remaining frames and the lost line.
    recorder.reset();

    const std::vector<qvtrace::TraceLine> lines = readBack(shared->lines);
    uint64_t frames = 0, reportedLost = 0;
    for (const qvtrace::TraceLine& line : lines)
    {
        frames += line.kind == qvtrace::LineKind::frame ? 1 : 0;
        // One lost line can stand for many events, so its count is added, not the line itself.
        reportedLost += line.kind == qvtrace::LineKind::lost ? line.count : 0;
    }
    EXPECT_EQ(frames + reportedLost, static_cast<uint64_t>(eventsPerThread))
        << "every event is either written or counted in a lost line";
    // Once the sink is open nothing more is dropped, so the trace reports the same number that
    // lost() gave.
    EXPECT_EQ(reportedLost, lostWhileShut);
}

TEST(TraceRecorder, PauseWritesWhatWaitsAndTheNextEventStartsTheWriterAgain)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    // No header is passed, so the sink's line count equals the number of events.
    qvtrace::TraceRecorder recorder(std::make_unique<MemorySink>(shared));
    // Pausing with nothing queued must not block, and the first note after it has to wake the
    // writer.
    recorder.pause();
    for (int i = 0; i < 50; ++i)
        recorder.note("before");
    recorder.pause();
    {
        // The lock must be given up before drain() below, because the writer needs the same mutex
        // to deliver "after".
        std::lock_guard<std::mutex> lock(shared->mutex);
        EXPECT_EQ(shared->lines.size(), 50u) << "everything is written when pause returns";
    }
    recorder.note("after");
    recorder.drain();
    // Declared after the recorder, so it is released first and the recorder's destructor does not
    // run with the mutex held.
    std::lock_guard<std::mutex> lock(shared->mutex);
    ASSERT_EQ(shared->lines.size(), 51u);
    EXPECT_NE(shared->lines.back().find("after"), std::string::npos);
    EXPECT_EQ(recorder.lost(), 0u);
}

TEST(TraceRecorder, AFullDiskCountsTheLinesItCouldNotWrite)
{
    std::string error;
    // On Linux this device opens normally but refuses each write as if the disk were full, so the
    // failure comes at the write and not here.
    std::unique_ptr<qvtrace::FileTraceSink> sink = qvtrace::FileTraceSink::open("/dev/full", error);
    ASSERT_NE(sink, nullptr) << error;
    qvtrace::TraceRecorder recorder(std::move(sink));
    const uint8_t frame[] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01, 0x5C, 0x11};
    for (int i = 0; i < 100; ++i)
    {
        recorder.frame(Direction::hostToBoard, frame, sizeof frame);
        // Draining after each frame makes each one fail in the sink by itself. The queue stays
        // short, so the 100 counted are failed writes and not events dropped for lack of room.
        recorder.drain();
    }
    EXPECT_EQ(recorder.lost(), 100u);
    // The writer goes on: a later event is still taken and counted.
    recorder.note("still here");
    recorder.drain();
    EXPECT_EQ(recorder.lost(), 101u);
}

TEST(TraceRecorder, AFileThatCannotBeOpenedSaysWhy)
{
    std::string error;
    EXPECT_EQ(qvtrace::FileTraceSink::open("/nonexistent-dir/trace.txt", error), nullptr);
    // The reason comes back through the string argument and names the path, while the null result
    // alone marks the failure.
    EXPECT_NE(error.find("cannot write /nonexistent-dir/trace.txt"), std::string::npos) << error;
}

TEST(TraceRecorder, LongTextsAreCutAndDamageOfAnyLengthIsKept)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    {
        qvtrace::TraceRecorder recorder(std::make_unique<MemorySink>(shared));
        // Longer than maxTextBytes, so the recorder keeps the beginning and cuts the rest; the
        // event itself is not lost.
        recorder.note(std::string(1000, 'x'));
        const std::vector<uint8_t> noise(700, 0x11);
        recorder.damage(Direction::boardToHost, noise.data(), noise.size(), qvwire::Damage::noise);
    }
    const std::vector<qvtrace::TraceLine> lines = readBack(shared->lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text.size(), qvtrace::TraceRecorder::maxTextBytes);
    // The 700 bytes of noise are spread over three lines after the note. The sum shows that
    // splitting them dropped none.
    EXPECT_EQ(lines[1].bytes.size() + lines[2].bytes.size() + lines[3].bytes.size(), 700u);
}

} // namespace
