#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qvfuzz
{

/** Takes the platform's debug output over for a fuzz run: a text is written
    to standard error the first time it comes, exactly as it is (a line break
    added when it has none), and only counted after that. The layer repeats
    its few messages at every call that finds no data layer; a long run's log
    keeps one line for each. */
class DistinctDebugOutput
{
public:
    /** The most distinct texts remembered; beyond them texts are only counted. */
    static constexpr std::size_t maxDistinct = 1000;

    /** Installs the hook in place of the debug output. */
    DistinctDebugOutput();
    /** Gives the debug output back. */
    ~DistinctDebugOutput();
    DistinctDebugOutput(const DistinctDebugOutput&) = delete;
    DistinctDebugOutput& operator=(const DistinctDebugOutput&) = delete;

    /** Texts written through the debug output so far. */
    uint64_t total() const;
    /** Different texts among them (counted up to maxDistinct). */
    std::size_t distinct() const;

    /** One line for the end of a run: "debug output: <total> texts, <distinct> distinct". */
    std::string summary() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace qvfuzz
