#pragma once

// qv-trace stats: what a trace holds in figures. The frames per packet and
// answer; for each kind of request, how long its answer took (median, p99,
// worst) and how many were never answered; the damaged bytes and the
// resynchronisations on each side; and the records the head unit asked for
// more than once, as it does when an answer is lost.

#include "trace_input.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace linetools
{

class TraceStats
{
public:
    /** Takes one line that was read (the caller filters). */
    void take(const TraceInput::Item& item);

    /** Writes the figures, under a heading that names the trace. */
    void write(std::ostream& out, const std::string& name) const;

    /** The request-to-answer times of one kind of request. */
    struct Requests
    {
        /** How often the request went out. */
        uint64_t asked = 0;
        /** Asked again with the same bytes before an answer came. */
        uint64_t askedAgain = 0;
        /** Microseconds from each answered request to its answer. */
        std::vector<uint64_t> answerUs;
    };

    /** The figures of one direction. */
    struct Side
    {
        /** Frames seen, good or not. */
        uint64_t frames = 0;
        /** Damaged lines, and the bytes they hold. */
        uint64_t damagedLines = 0;
        uint64_t damagedBytes = 0;
        /** Times the receiver found a good frame again after damage. */
        uint64_t resyncs = 0;
        /** Frames that are not good: a bad check value, an unknown group or packet. */
        uint64_t badFrames = 0;
        /** Frames per packet or answer name. */
        std::map<std::string, uint64_t> byName;
    };

    /** The figures so far of each side: the host's first, then the board's. */
    const std::array<Side, 2>& sides() const { return sideFigures; }
    /** The figures so far of each kind of request that has an answer, by its name. */
    const std::map<std::string, Requests>& requests() const { return requestFigures; }
    /** Records asked for more than once: (kind "folder" or "file", number) and the count. */
    std::vector<std::pair<std::pair<std::string, uint32_t>, uint64_t>> repeatedRecords() const;

private:
    struct Pending
    {
        std::string name;
        uint64_t timeUs;
        std::vector<uint8_t> bytes;
        /** For a request of records: the kind and the range asked for. */
        std::string recordKind;
        uint32_t first = 0;
        uint32_t count = 0;
    };

    void startSession(size_t session);
    void hostFrame(const qvtrace::TraceLine& line);
    void boardFrame(const qvtrace::TraceLine& line);

    std::array<Side, 2> sideFigures;
    std::map<std::string, Requests> requestFigures;
    /** The requests not yet answered, by the group and command of their answers. */
    std::map<std::pair<uint8_t, uint8_t>, std::deque<Pending>> pending;
    /** Times asked, by (session, record kind, number). */
    std::map<std::tuple<size_t, std::string, uint32_t>, uint64_t> recordsAsked;
    uint64_t lost = 0;
    uint64_t lines = 0;
    uint64_t calls = 0;
    uint64_t notes = 0;
    size_t sessions = 0;
    size_t currentSession = 0;
    bool anyLine = false;
    uint64_t sessionFirstUs = 0;
    uint64_t sessionLastUs = 0;
    uint64_t durationUs = 0;
};

} // namespace linetools
