/*
 * Gathers figures over a trace, one line at a time, and prints them as a report. take() counts
 * each line and passes frames on by direction: a request from the host is queued under the group
 * and command its answer would have, and a frame from the board looks in that queue for the
 * request it answers. The lines must come in trace order, since this pairing rests on which
 * requests are still waiting. write() only reads what was gathered.
 */
#include "trace_stats.h"

#include "frame_description.h"
#include "qv_wire.h"
#include "responses/answer_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace linetools
{
namespace
{

using qvtrace::Direction;

// The index used for sideFigures and for the report's headings: 0 is the host, 1 the board.
size_t sideOf(Direction direction)
{
    return direction == Direction::hostToBoard ? 0 : 1;
}

/** The group in which the board answers a group of the host's requests. */
std::optional<uint8_t> answerGroupOf(uint8_t requestGroup)
{
    struct Pair
    {
        uint8_t request;
        uint8_t answer;
    };
    // A table and not a sum, because the pairs follow no single rule: 0x03 goes to 0x83, but 0x01
    // goes to 0x82. Requests of a group that is not listed are counted as frames but never timed.
    static const Pair pairs[] = {{0x01, 0x82}, {0x03, 0x83}, {0x05, 0x85}, {0x06, 0x86}};
    for (const Pair& pair : pairs)
        if (pair.request == requestGroup)
            return pair.answer;
    return std::nullopt;
}

/** Whether the layer knows an answer of that group with that command byte. */
bool hasAnswer(uint8_t group, uint8_t command)
{
    // A definition whose command byte is not fixed matches any command of its group.
    for (const qvlayer::answers::AnswerDefinition& definition : qvlayer::answers::catalogue)
        if (definition.group == group &&
            (definition.command.kind != qvlayer::answers::FieldKind::fixed ||
             definition.command.value == command))
            return true;
    return false;
}

/** The requests that ask for records: which records, and the fields that give them. */
struct RecordRequest
{
    const char* packet;
    const char* kind;
    const char* firstField;
    const char* countField;
};

// The names must equal those that describeFrame gives to packets and fields; a name that differs
// would match nothing, without any error. The queued request gives its first record in the field
// "folder".
const RecordRequest recordRequests[] = {
    {"FolderRecordsRequestPacket", "folder", "first", "count"},
    {"QueuedFolderRequestPacket", "folder", "folder", "count"},
    {"FileRecordsRequestPacket", "file", "first", "count"},
};

// The value of the named field, or nothing when the field is absent or is not a number.
std::optional<uint32_t> numberField(const FrameDescription& description, const char* name)
{
    for (const DescribedField& field : description.fields)
        if (field.name == name && field.type == DescribedField::Type::number)
            return field.number;
    return std::nullopt;
}

/** Nearest rank: the smallest value that at least the fraction of all values do not exceed. */
uint64_t percentile(const std::vector<uint64_t>& sorted, double fraction)
{
    // Adding just under one rounds a fraction up but leaves a whole number alone. For the median
    // of 5 values, 2.5 becomes 3.499999 and so rank 3; for 4 values, 2 becomes 2.999999 and stays
    // rank 2. The list must be sorted and not empty, since rank 0 would index before its start.
    size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), sorted.size());
    return sorted[rank - 1];
}

// Microseconds as milliseconds with three decimals: 1234 gives "1.234".
std::string ms(uint64_t us)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(us) / 1000.0);
    return text;
}

// Prints a label aligned left and its cells aligned right. A longer label pushes the cells along,
// and snprintf cuts it where the buffer ends, after 61 characters.
void row(std::ostream& out, const std::string& label, const std::vector<std::string>& cells,
         int labelWidth = 34, int cellWidth = 11)
{
    char text[64];
    std::snprintf(text, sizeof text, "  %-*s", labelWidth, label.c_str());
    std::string line = text;
    for (const std::string& cell : cells)
    {
        std::snprintf(text, sizeof text, "%*s", cellWidth, cell.c_str());
        line += text;
    }
    out << line << '\n';
}

} // namespace

// Does nothing while the session stays the same. The very first line also counts as a change,
// since no line has been seen yet, whatever its session number.
void TraceStats::startSession(size_t session)
{
    if (anyLine && session == currentSession)
        return;
    if (anyLine)
        durationUs += sessionLastUs - sessionFirstUs;
    currentSession = session;
    ++sessions;
    anyLine = false;
    // What the layer asked in an earlier session is not answered in this one.
    pending.clear();
}

void TraceStats::take(const TraceInput::Item& item)
{
    // Skipped and unreadable lines enter no figure, not even the count of lines.
    if (item.result != qvtrace::TraceReader::Result::line)
        return;
    const qvtrace::TraceLine& line = item.line;
    startSession(item.session);
    if (!anyLine)
        sessionFirstUs = line.timeUs;
    anyLine = true;
    sessionLastUs = std::max(sessionLastUs, line.timeUs);
    ++lines;
    Side& side = sideFigures[sideOf(line.direction)];
    switch (line.kind)
    {
    case qvtrace::LineKind::frame:
        if (line.direction == Direction::hostToBoard)
            hostFrame(line);
        else
            boardFrame(line);
        break;
    case qvtrace::LineKind::damaged:
        ++side.damagedLines;
        side.damagedBytes += line.bytes.size();
        break;
    case qvtrace::LineKind::resync:
        ++side.resyncs;
        break;
    case qvtrace::LineKind::lost:
        lost += line.count;
        break;
    case qvtrace::LineKind::call:
        ++calls;
        break;
    case qvtrace::LineKind::note:
        ++notes;
        break;
    // These add only to the count of lines.
    case qvtrace::LineKind::ticks:
    case qvtrace::LineKind::start:
        break;
    }
}

// Counts a frame from the host and, if the layer knows an answer to it, queues it to wait for that
// answer.
void TraceStats::hostFrame(const qvtrace::TraceLine& line)
{
    Side& side = sideFigures[0];
    ++side.frames;
    const FrameDescription description =
        describeFrame(line.direction, line.bytes.data(), line.bytes.size());
    ++side.byName[description.name.empty() ? "(no name: damaged)" : description.name];
    // A frame with problems is counted and named, but its bytes are not relied on to pair a
    // request with an answer.
    if (!description.problems.empty())
    {
        ++side.badFrames;
        return;
    }
    Pending request{description.name, line.timeUs, line.bytes, "", 0, 0};
    for (const RecordRequest& records : recordRequests)
        if (description.name == records.packet)
        {
            const std::optional<uint32_t> first = numberField(description, records.firstField);
            const std::optional<uint32_t> count = numberField(description, records.countField);
            // Without both numbers the request keeps an empty record kind, and boardFrame() then
            // lets any answer with its group and command match it.
            if (!first || !count)
                break;
            request.recordKind = records.kind;
            request.first = *first;
            request.count = *count;
            // Each record of the range is counted by itself: first 10 and count 3 count records
            // 10, 11 and 12. The session is part of the key, so asking again in a later session is
            // no repeat.
            for (uint32_t i = 0; i < *count; ++i)
                ++recordsAsked[{currentSession, records.kind, *first + i}];
        }
    const std::optional<uint8_t> answerGroup = answerGroupOf(line.bytes[qvwire::groupIndex]);
    const uint8_t command = line.bytes[5];
    // This comes after the counting of records, so records asked for by a request without a known
    // answer are still counted.
    if (!answerGroup || !hasAnswer(*answerGroup, command))
        return;
    Requests& figures = requestFigures[description.name];
    ++figures.asked;
    std::deque<Pending>& waiting = pending[{*answerGroup, command}];
    // A request with the same bytes as one still waiting is a repeat and takes its place. Sent
    // twice and answered once, it shows as asked 2, answered 1 and again 1, with the time counted
    // from the second sending.
    const auto same = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const Pending& p) { return p.bytes == line.bytes; });
    if (same != waiting.end())
    {
        ++requestFigures[same->name].askedAgain;
        waiting.erase(same);
    }
    // New requests go to the back, so the front of the queue is the one that has waited longest.
    waiting.push_back(std::move(request));
}

// Counts a frame from the board and, if a request is waiting for it, records how long the answer
// took.
void TraceStats::boardFrame(const qvtrace::TraceLine& line)
{
    Side& side = sideFigures[1];
    ++side.frames;
    const FrameDescription description =
        describeFrame(line.direction, line.bytes.data(), line.bytes.size());
    ++side.byName[description.name.empty() ? "(no name: damaged)" : description.name];
    if (!description.problems.empty())
    {
        ++side.badFrames;
        return;
    }
    // The same key of group and command under which hostFrame() queued the request. A frame that
    // nobody waits for, such as one the board sends unasked, ends here.
    const auto found = pending.find({line.bytes[3], line.bytes[5]});
    if (found == pending.end() || found->second.empty())
        return;
    std::deque<Pending>& waiting = found->second;
    // An answer that carries a record answers the request that asked for that record.
    auto answered = waiting.begin();
    // An answer without a record number takes the oldest request. If a frame has both fields, the
    // search for "file" runs last and decides.
    for (const char* kind : {"folder", "file"})
        if (const std::optional<uint32_t> number = numberField(description, kind))
            answered = std::find_if(waiting.begin(), waiting.end(),
                                    [&](const Pending& p)
                                    {
                                        // The lower bound is tested first because the numbers are
                                        // unsigned. For first 10 and count 3, record 12 is 2 past
                                        // the first and fits, while record 13 is 3 past it and
                                        // does not.
                                        return p.recordKind.empty() ||
                                               (p.recordKind == kind && *number >= p.first &&
                                                *number - p.first < p.count);
                                    });
    if (answered == waiting.end())
        return;
    requestFigures[answered->name].answerUs.push_back(line.timeUs - answered->timeUs);
    // One answer settles the whole request, so a request for several records is timed to the first
    // of them to arrive.
    waiting.erase(answered);
}

std::vector<std::pair<std::pair<std::string, uint32_t>, uint64_t>>
TraceStats::repeatedRecords() const
{
    // Drops the session from the key and keeps the highest count of any one session: a record
    // asked for 3 times in one and twice in another is listed with 3, not 5.
    std::map<std::pair<std::string, uint32_t>, uint64_t> most;
    for (const auto& [key, times] : recordsAsked)
        if (times > 1)
        {
            uint64_t& kept = most[{std::get<1>(key), std::get<2>(key)}];
            kept = std::max(kept, times);
        }
    std::vector<std::pair<std::pair<std::string, uint32_t>, uint64_t>> out(most.begin(),
                                                                           most.end());
    // The map gave the records in order of kind and number, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

void TraceStats::write(std::ostream& out, const std::string& name) const
{
    // startSession() adds a session to durationUs only when the next one begins, so the session
    // still open is added here.
    const uint64_t duration = durationUs + (anyLine ? sessionLastUs - sessionFirstUs : 0);
    out << name << ": " << sessions << (sessions == 1 ? " session, " : " sessions, ") << lines
        << " lines over " << ms(duration) << " ms: " << sideFigures[0].frames
        << " frames from the host, " << sideFigures[1].frames << " from the board, " << calls
        << " calls, " << notes << " notes\n";

    const char* const headings[] = {"Packets (host->board)", "Answers (board->host)"};
    for (size_t s = 0; s < 2; ++s)
    {
        out << '\n' << headings[s] << '\n';
        // Copied out of the map to be sorted by count; names with equal counts stay in
        // alphabetical order.
        std::vector<std::pair<std::string, uint64_t>> counts(sideFigures[s].byName.begin(),
                                                             sideFigures[s].byName.end());
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        if (counts.empty())
            out << "  none\n";
        for (const auto& [frameName, count] : counts)
            row(out, frameName, {std::to_string(count)});
    }

    out << "\nRequest to answer, ms\n";
    row(out, "", {"asked", "answered", "median", "p99", "worst", "again"});
    if (requestFigures.empty())
        out << "  no requests\n";
    for (const auto& [request, figures] : requestFigures)
    {
        // A sorted copy, because this method is const and the times were stored in the order the
        // answers came.
        std::vector<uint64_t> sorted = figures.answerUs;
        std::sort(sorted.begin(), sorted.end());
        // Guards percentile() and back(), which need at least one value; a request never answered
        // shows dashes.
        const bool any = !sorted.empty();
        row(out, request,
            {std::to_string(figures.asked), std::to_string(sorted.size()),
             any ? ms(percentile(sorted, 0.5)) : "-", any ? ms(percentile(sorted, 0.99)) : "-",
             any ? ms(sorted.back()) : "-", std::to_string(figures.askedAgain)});
    }

    out << "\nDamage\n";
    row(out, "", {"host->board", "board->host"}, 34, 13);
    // Takes a pointer to a member of Side, so one helper prints the same figure for both
    // directions.
    const auto sideRow = [&](const char* label, uint64_t Side::*figure)
    {
        row(out, label,
            {std::to_string(sideFigures[0].*figure), std::to_string(sideFigures[1].*figure)}, 34,
            13);
    };
    sideRow("damaged lines", &Side::damagedLines);
    sideRow("damaged bytes", &Side::damagedBytes);
    sideRow("resync", &Side::resyncs);
    sideRow("frames with problems", &Side::badFrames);
    out << "  events the recorder lost: " << lost << '\n';

    const auto repeated = repeatedRecords();
    out << "\nRecords asked for more than once: " << repeated.size() << '\n';
    // Limits only the list, not the total above it: of 23 records, 20 are shown, followed by "and
    // 3 more".
    constexpr size_t shown = 20;
    for (size_t i = 0; i < repeated.size() && i < shown; ++i)
        out << "  " << repeated[i].first.first << ' ' << repeated[i].first.second << ": "
            << repeated[i].second << " times\n";
    if (repeated.size() > shown)
        out << "  and " << repeated.size() - shown << " more\n";
}

} // namespace linetools
