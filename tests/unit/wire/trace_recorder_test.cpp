// The recorder: a start line with the wall clock, then lines in the order of the events from
// any thread, a queue that drops and counts rather than waits when the writer falls behind,
// and a full disk that costs lines but never the caller's time; and its file, appended to and
// set aside as a numbered file when it is full, so that no restart loses what came before.

#include "qvwire/trace.h"
#include "qvwire/trace_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using qvtrace::Direction;

/** A sink that keeps the lines; it can be held shut, and made to fail. */
class MemorySink : public qvtrace::TraceSink
{
public:
    // The part of the sink that the test keeps. The recorder owns the sink itself and destroys it,
    // so the lines live here, where they can still be read after the recorder is gone. The mutex
    // guards the other members while a recorder is alive.
    struct Shared
    {
        std::mutex mutex;
        // Whoever clears shut must also notify this, or a write that is already waiting sleeps on.
        std::condition_variable opened;
        bool shut = false;
        bool failing = false;
        std::vector<std::string> lines;
    };

    explicit MemorySink(std::shared_ptr<Shared> shared) : shared(std::move(shared)) {}

    // Blocks while the sink is shut, which is how a test plays a slow disk. The wait gives up the
    // mutex, so the test can still lock it to open the sink. A batch is kept whole or, when false
    // is returned, not at all.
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

// Joins the lines into one text and parses it as a trace file would be, so every test that calls
// this also checks that the recorder's output is readable. The first error is looked up only when
// the expectation fails, so an empty error list is never indexed.
std::vector<qvtrace::TraceLine> readBack(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const qvtrace::ParsedTrace trace = qvtrace::parseTrace(text);
    EXPECT_TRUE(trace.errors.empty()) << trace.errors[0].describe();
    return trace.lines;
}

// Milliseconds since the system clock's epoch, the same measure as the count of a start line. It
// may be set back while a test runs, unlike a steady clock, but the start line has to be compared
// with the real time of day.
uint64_t wallClockMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

TEST(TraceRecorder, WritesAStartLineThenEveryEventInOrderWithComments)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    const uint64_t before = wallClockMs();
    {
        // The recorder lives in a block of its own because its end writes what still waits in the
        // queue. The lines are complete after that, and can be read without the mutex.
        qvtrace::TraceRecorder recorder(
            std::make_unique<MemorySink>(shared),
            [](const qvtrace::TraceLine& line)
            { return "frame of " + std::to_string(line.bytes.size()); },
            "a test trace");
        const uint8_t frame[] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01, 0x5C, 0x11};
        recorder.ticks(1234);
        recorder.call("QV_SetDeviceType(0)", 57);
        recorder.frame(Direction::hostToBoard, frame, sizeof frame);
        // Six events give eight lines: the start line comes first, and the damage is followed by a
        // resync line before the next frame from the board.
        recorder.damage(Direction::boardToHost, frame, 3, qvwire::Damage::noise);
        recorder.frame(Direction::boardToHost, frame, sizeof frame);
        recorder.note("done");
    }
    const uint64_t after = wallClockMs();
    const std::vector<qvtrace::TraceLine> lines = readBack(shared->lines);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].kind, qvtrace::LineKind::start);
    EXPECT_EQ(lines[0].timeUs, 0u);
    EXPECT_EQ(lines[0].comment, "a test trace");
    EXPECT_FALSE(lines[0].continued);
    // Both bounds are inclusive, because the clock is cut to whole milliseconds and all three
    // readings may fall within the same one.
    EXPECT_GE(lines[0].count, before) << "the wall clock when the recorder was made";
    EXPECT_LE(lines[0].count, after);
    EXPECT_EQ(lines[1].kind, qvtrace::LineKind::ticks);
    EXPECT_EQ(lines[1].count, 1234u);
    EXPECT_EQ(lines[2].text, "QV_SetDeviceType(0)");
    EXPECT_EQ(lines[2].comment, "taken 57") << "the board's frames the host had taken";
    // framesTakenIn reads back the number that call() put into the comment, so the wording "taken
    // 57" is a format that both sides must keep.
    EXPECT_EQ(qvtrace::framesTakenIn(lines[2].comment), std::optional<uint64_t>(57));
    EXPECT_EQ(lines[3].comment, "frame of 9");
    EXPECT_EQ(lines[4].kind, qvtrace::LineKind::damaged);
    EXPECT_EQ(lines[5].kind, qvtrace::LineKind::resync);
    EXPECT_EQ(lines[6].direction, Direction::boardToHost);
    EXPECT_EQ(lines[7].text, "done");
}

TEST(TraceRecorder, EventsFromManyThreadsKeepTheirTimeOrder)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    constexpr int threadCount = 4;
    constexpr int each = 500;
    {
        // The queue has room for all 4 * 500 = 2000 notes, so nothing may be dropped even if the
        // writer does not run until the threads have ended.
        qvtrace::TraceRecorder recorder(std::make_unique<MemorySink>(shared), {}, "",
                                        threadCount * each);
        std::vector<std::thread> threads;
        // Each thread gets its own copy of t, since the loop goes on changing the variable. The
        // recorder is taken by reference, so the threads must be joined before the block ends.
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back(
                [&recorder, t]
                {
                    for (int i = 0; i < each; ++i)
                        recorder.note("thread " + std::to_string(t));
                });
        for (std::thread& thread : threads)
            thread.join();
        recorder.drain();
        EXPECT_EQ(recorder.lost(), 0u);
    }
    // 2001 lines. The order is checked within readBack, where a time that goes back would be a
    // parse error.
    EXPECT_EQ(readBack(shared->lines).size(), static_cast<size_t>(threadCount * each) + 1)
        << "the start line and every note, and parseTrace found no time going back";
}

TEST(TraceRecorder, AWriterThatFallsBehindCostsEventsNotTheCallersTime)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    // Shut before the recorder exists, so that even the first batch, with the start line, cannot
    // get through.
    shared->shut = true;
    constexpr size_t queueEvents = 16;
    constexpr int eventsPerThread = 1000;
    auto recorder = std::make_unique<qvtrace::TraceRecorder>(
        std::make_unique<MemorySink>(shared), qvtrace::TraceRecorder::Commenter(), "", queueEvents);
    // The writer is stuck in the sink; every push must still return at once.
    const uint8_t frame[] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01, 0x5C, 0x11};
    for (int i = 0; i < eventsPerThread; ++i)
        recorder->frame(Direction::hostToBoard, frame, sizeof frame);
    const uint64_t lostWhileShut = recorder->lost();
    // The writer holds at most one batch and the queue is full.
    EXPECT_GE(lostWhileShut, static_cast<uint64_t>(eventsPerThread) - queueEvents - 64);
    {
        // The flag changes under the mutex, so the writer cannot miss it between its check and its
        // sleep. The lock is released before the notification, and the woken writer can take it at
        // once.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->shut = false;
    }
    shared->opened.notify_all();
    // Destroying the recorder writes the rest of the queue. The sink must be open by now, or this
    // line would wait forever for the writer.
    recorder.reset();

    const std::vector<qvtrace::TraceLine> lines = readBack(shared->lines);
    uint64_t frames = 0, reportedLost = 0;
    for (const qvtrace::TraceLine& line : lines)
    {
        frames += line.kind == qvtrace::LineKind::frame ? 1 : 0;
        // Lost events are reported in the trace itself, and one lost line may stand for many: its
        // count is added, not the line. If 80 frames were written, the counts must add up to 920.
        reportedLost += line.kind == qvtrace::LineKind::lost ? line.count : 0;
    }
    EXPECT_EQ(frames + reportedLost, static_cast<uint64_t>(eventsPerThread))
        << "every event is either written or counted in a lost line";
    // Nothing was recorded after the sink opened, so the number in the trace must equal the one
    // read while it was shut.
    EXPECT_EQ(reportedLost, lostWhileShut);
}

TEST(TraceRecorder, PauseWritesWhatWaitsAndTheNextEventStartsTheWriterAgain)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    qvtrace::TraceRecorder recorder(std::make_unique<MemorySink>(shared));
    // Pausing before there is an event must do no harm: the notes that follow have to wake the
    // writer as well.
    recorder.pause();
    for (int i = 0; i < 50; ++i)
        recorder.note("before");
    recorder.pause();
    {
        // The lock ends with this block. Held any longer, it would keep the writer out of the
        // sink, and the drain further down would never return.
        std::lock_guard<std::mutex> lock(shared->mutex);
        EXPECT_EQ(shared->lines.size(), 51u)
            << "the start line and everything else is written when pause returns";
    }
    recorder.note("after");
    recorder.drain();
    // Declared after the recorder and therefore released before it is destroyed, which leaves the
    // sink free for whatever the recorder still does at its end.
    std::lock_guard<std::mutex> lock(shared->mutex);
    ASSERT_EQ(shared->lines.size(), 52u) << "no second start line after a pause";
    EXPECT_NE(shared->lines.back().find("after"), std::string::npos);
    EXPECT_EQ(recorder.lost(), 0u);
}

TEST(TraceRecorder, AFullDiskCountsTheLinesItCouldNotWrite)
{
    std::string error;
    // On Linux /dev/full can be opened like any file, but each write to it fails as if no space
    // were left. The failure thus comes while recording and not at open.
    std::unique_ptr<qvtrace::FileTraceSink> sink = qvtrace::FileTraceSink::open("/dev/full", error);
    ASSERT_NE(sink, nullptr) << error;
    qvtrace::TraceRecorder recorder(std::move(sink));
    const uint8_t frame[] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01, 0x5C, 0x11};
    // Draining after each frame makes the writer meet the failure again and again, instead of once
    // for a single large batch.
    for (int i = 0; i < 100; ++i)
    {
        recorder.frame(Direction::hostToBoard, frame, sizeof frame);
        recorder.drain();
    }
    EXPECT_EQ(recorder.lost(), 101u) << "the start line and every frame";
    // The writer goes on: a later event is still taken and counted.
    recorder.note("still here");
    recorder.drain();
    EXPECT_EQ(recorder.lost(), 102u);
}

TEST(TraceRecorder, AFileThatCannotBeOpenedSaysWhy)
{
    std::string error;
    // The directory does not exist, so the file cannot be created. open then returns null and puts
    // the reason, with the path, into error.
    EXPECT_EQ(qvtrace::FileTraceSink::open("/nonexistent-dir/trace.txt", error), nullptr);
    EXPECT_NE(error.find("cannot write /nonexistent-dir/trace.txt"), std::string::npos) << error;
}

TEST(TraceRecorder, LongTextsAreCutAndDamageOfAnyLengthIsKept)
{
    auto shared = std::make_shared<MemorySink::Shared>();
    {
        qvtrace::TraceRecorder recorder(std::make_unique<MemorySink>(shared));
        recorder.note(std::string(1000, 'x'));
        const std::vector<uint8_t> noise(700, 0x11);
        // The damage is spread over several lines, while a long note is cut. Five lines in all:
        // the start line, the note and three that share the 700 bytes, with none dropped.
        recorder.damage(Direction::boardToHost, noise.data(), noise.size(), qvwire::Damage::noise);
    }
    const std::vector<qvtrace::TraceLine> lines = readBack(shared->lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].text.size(), qvtrace::TraceRecorder::maxTextBytes);
    EXPECT_EQ(lines[2].bytes.size() + lines[3].bytes.size() + lines[4].bytes.size(), 700u);
}

// ---- The trace file ----------------------------------------------------------------------

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty text, so a missing file shows up in the tests
    // as too few lines.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

/** A file of its own for one test, and its numbered files, removed at the end. */
struct TraceFile
{
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files. The name exists only while a test is running, so a TraceFile must be made inside one.
    TraceFile() : path("/tmp/qv-trace-file-" + std::to_string(::getpid()) + "-" + name()) {}
    ~TraceFile()
    {
        std::remove(path.c_str());
        // Tries the numbers 1 to 9, more than the 3 that the tests here let the recorder keep.
        // Removing a file that is not there only returns an error, which is ignored.
        for (int n = 1; n < 10; ++n)
            std::remove(numbered(n).c_str());
    }
    static std::string name()
    {
        return testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    std::string numbered(int n) const { return path + "." + std::to_string(n); }
    const std::string path;
};

/** One recording of notes into the file, as a program that starts, records and ends. */
void record(const std::string& path, const std::string& header, int notes,
            qvtrace::TraceFileLimits limits = qvtrace::TraceFileLimits())
{
    std::string error;
    std::unique_ptr<qvtrace::FileTraceSink> sink =
        qvtrace::FileTraceSink::open(path, error, limits);
    // A failed assertion leaves only this function. The calling test goes on and then fails on the
    // lines it does not find.
    ASSERT_NE(sink, nullptr) << error;
    qvtrace::TraceRecorder recorder(std::move(sink), {}, header);
    for (int i = 0; i < notes; ++i)
    {
        recorder.note(header + " note " + std::to_string(i));
        // One batch a note, so that a small limit is met between them.
        recorder.drain();
    }
}

std::vector<qvtrace::TraceLine> linesOf(const std::string& path)
{
    const qvtrace::ParsedTrace trace = qvtrace::parseTrace(readFile(path));
    EXPECT_TRUE(trace.errors.empty()) << path << ": " << trace.errors[0].describe();
    return trace.lines;
}

TEST(TraceFile, ARecordingThatStartsAgainKeepsTheOneBeforeAsASessionOfItsOwn)
{
    TraceFile file;
    record(file.path, "first", 3);
    record(file.path, "second", 2);
    const std::vector<qvtrace::TraceLine> lines = linesOf(file.path);
    // Four lines of the first session, its start and three notes, then three of the second.
    // Opening the file again must append, or only the last three would be left.
    ASSERT_EQ(lines.size(), 7u) << readFile(file.path);
    EXPECT_EQ(lines[0].kind, qvtrace::LineKind::start);
    EXPECT_EQ(lines[0].comment, "first");
    EXPECT_EQ(lines[3].text, "first note 2");
    EXPECT_EQ(lines[4].kind, qvtrace::LineKind::start);
    EXPECT_EQ(lines[4].comment, "second");
    EXPECT_FALSE(lines[4].continued) << "a new session, whose time starts again";
    EXPECT_EQ(lines[6].text, "second note 1");
}

TEST(TraceFile, AFullFileIsSetAsideAndTheRecordingGoesOnInANewOne)
{
    TraceFile file;
    // A note is some 40 bytes, a start line that continues a recording some 130: a new file
    // every two notes or so.
    const qvtrace::TraceFileLimits limits{200, 3};
    record(file.path, "long", 20, limits);
    EXPECT_TRUE(exists(file.numbered(1)));
    EXPECT_TRUE(exists(file.numbered(3)));
    EXPECT_FALSE(exists(file.numbered(4))) << "no more files than the limits keep";
    // Read from the oldest kept to the newest, the files are one recording without a gap.
    std::vector<qvtrace::TraceLine> kept;
    // The highest number is the oldest file, as each file moves up by one when a new one is set
    // aside.
    for (const std::string& path :
         {file.numbered(3), file.numbered(2), file.numbered(1), file.path})
    {
        const std::vector<qvtrace::TraceLine> lines = linesOf(path);
        ASSERT_FALSE(lines.empty()) << path;
        EXPECT_EQ(lines[0].kind, qvtrace::LineKind::start) << path;
        // This holds for the oldest file kept as well, because the file in which the session began
        // has been deleted by then.
        EXPECT_TRUE(lines[0].continued) << path << " goes on from the file before it";
        EXPECT_GE(lines[0].count, 1u);
        // Leaves out each file's start line, so that kept holds the notes alone and the joins
        // between the files vanish.
        kept.insert(kept.end(), lines.begin() + 1, lines.end());
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().text, "long note 19") << "the newest lines are in the file itself";
    const std::string firstKept = kept.front().text;
    // The number after the last space tells where the kept part begins. If the first note kept is
    // "long note 12", there must be 20 - 12 = 8 notes, and the loop below checks that each follows
    // the one before.
    const int from = std::stoi(firstKept.substr(firstKept.rfind(' ') + 1));
    ASSERT_EQ(kept.size(), static_cast<size_t>(20 - from));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].text, "long note " + std::to_string(from + static_cast<int>(i)));
}

TEST(TraceFile, ARecordingIntoAFullFileBeginsANewOneAndKeepsTheFullOne)
{
    TraceFile file;
    const qvtrace::TraceFileLimits limits{200, 3};
    {
        // Writes one valid trace line that is by itself longer than the 200-byte limit. The block
        // closes the stream, so the text is on file before record opens it.
        std::ofstream full(file.path);
        full << "      0.000  note         " << std::string(300, 'x') << "\n";
    }
    record(file.path, "after", 1, limits);
    const std::vector<qvtrace::TraceLine> set = linesOf(file.numbered(1));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].text.size(), 300u);
    const std::vector<qvtrace::TraceLine> lines = linesOf(file.path);
    // Only the new session's start line and its one note. The old line must not be here, since it
    // was set aside before anything new was written.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, qvtrace::LineKind::start);
    EXPECT_FALSE(lines[0].continued) << "a new session needs no continuation";
}

} // namespace
