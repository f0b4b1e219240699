// What qv-monitor adds to the line: a frame written on the head unit's side of the monitor,
// through its relay (with the watch and the trace recorder as the program has them), until
// it has come out whole on the board's side; beside it the same frame over one
// pseudo-terminal without the monitor. The budget holds the difference at 1 ms per frame.

#include "line_relay.h"
#include "line_watch.h"
#include "qvserial/line_endpoint.h"

#include "qvwire/frame.h"
#include "qvwire/trace_recorder.h"

#include <algorithm>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

/** A sink that keeps nothing: the writer thread's work stays, the disk's does not. */
class NoSink : public qvtrace::TraceSink
{
public:
    bool write(const std::vector<std::string>&) override { return true; }
};

/** The far end of a pseudo-terminal, raw. */
int openEnd(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

/** A good frame of size bytes (9: a skip's size; 256: the largest), as the line carries it. */
std::vector<uint8_t> frameOf(size_t size)
{
    std::vector<uint8_t> packet(size - qvwire::checkSize, 0x41);
    std::copy(qvwire::sync.begin(), qvwire::sync.end(), packet.begin());
    packet[qvwire::groupIndex] = 0x82;
    packet[qvwire::lengthIndex] = static_cast<uint8_t>(size - qvwire::syncSize - qvwire::checkSize);
    qvwire::Frame frame;
    qvwire::encodeFrame(packet.data(), packet.size(), frame);
    return std::vector<uint8_t>(frame.bytes.begin(), frame.bytes.begin() + frame.size);
}

/** Writes frame on from and times until it has all come out on to. */
bool timeFrame(benchmark::State& state, int from, int to, const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> buffer(frame.size());
    const Clock::time_point start = Clock::now();
    if (write(from, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
        return false;
    size_t got = 0;
    while (got < frame.size())
    {
        pollfd p{to, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t n = read(to, buffer.data() + got, buffer.size() - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    return true;
}

void directFrame(benchmark::State& state)
{
    qvserial::LineEndpoint line;
    std::string path, error;
    if (!line.openPty(path, error))
        return state.SkipWithError(error.c_str());
    const int end = openEnd(path);
    // The master side is non-blocking; waits are poll's.
    const std::vector<uint8_t> frame = frameOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        if (!timeFrame(state, end, line.fd(), frame))
            return state.SkipWithError("the frame did not come through");
    close(end);
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}

void relayedFrame(benchmark::State& state)
{
    qvserial::LineEndpoint host, board;
    std::string hostPath, boardPath, error;
    if (!host.openPty(hostPath, error) || !board.openPty(boardPath, error))
        return state.SkipWithError(error.c_str());
    const int headUnit = openEnd(hostPath);
    const int decoderBoard = openEnd(boardPath);
    qvtrace::TraceRecorder recorder(std::make_unique<NoSink>(), linetools::describeForTrace);
    linetools::LineWatch watch(recorder);
    linetools::LineRelay relay(
        host, board,
        [&](qvtrace::Direction direction, const uint8_t* bytes, size_t size)
        { watch.saw(direction, bytes, size); },
        [](const std::string&) {});
    volatile std::sig_atomic_t stop = 0;
    std::thread running(
        [&]
        {
            std::string failure;
            relay.run(stop, failure);
        });
    // The relay sees both sides open before the first frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<uint8_t> frame = frameOf(static_cast<size_t>(state.range(0)));
    bool good = true;
    for (auto _ : state)
        if (!(good = timeFrame(state, headUnit, decoderBoard, frame)))
            break;
    stop = 1;
    running.join();
    close(headUnit);
    close(decoderBoard);
    if (!good)
        return state.SkipWithError("the frame did not come through the relay");
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    state.counters["trace_lost"] = static_cast<double>(recorder.lost());
}

bool registerMonitorBenchmarks()
{
    for (const int64_t bytes : {9, 256})
    {
        benchmark::RegisterBenchmark("Monitor/Direct", directFrame)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Monitor/Relayed", relayedFrame)
            ->Arg(bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}

const bool registered = registerMonitorBenchmarks();

} // namespace
