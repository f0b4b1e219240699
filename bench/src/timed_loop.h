#pragma once

#include "layer_session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

/** The iterations of a benchmark of the whole layer. Each iteration runs
    prepare (untimed), then call (timed), then works off the message queue as
    the host's message loop would between two packets (untimed), so that
    every notification costs what it costs with a loop that keeps up. Every
    few thousand iterations the test data layer's records are dropped
    (untimed). Sets the counters "notifications": messages the host window
    got per iteration, and "sends" and "fetches": the test data layer's sends
    and fetches per iteration, whose cost the time includes. */
template <typename Prepare, typename Call>
void runTimedLoop(benchmark::State& state, LayerSession& session, Prepare prepare, Call call)
{
    using Clock = std::chrono::steady_clock;
    constexpr uint64_t iterationsBetweenForgetting = 4096;
    uint64_t iterations = 0;
    uint64_t notifications = 0;
    const LayerSession::DataLayerCalls before = session.dataLayerCalls();
    for (auto _ : state)
    {
        prepare();
        const Clock::time_point start = Clock::now();
        call();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const uint64_t before = session.deliveredMessages();
        session.drainMessages();
        notifications += session.deliveredMessages() - before - 1;
        if (++iterations % iterationsBetweenForgetting == 0)
            session.forgetRecords();
    }
    if (iterations == 0)
        return;
    const LayerSession::DataLayerCalls after = session.dataLayerCalls();
    const auto perIteration = [&](uint64_t count)
    { return static_cast<double>(count) / static_cast<double>(iterations); };
    state.counters["notifications"] = perIteration(notifications);
    state.counters["sends"] = perIteration(after.sends - before.sends);
    state.counters["fetches"] = perIteration(after.fetches - before.fetches);
}
