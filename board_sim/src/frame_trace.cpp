/*
 * Writes the traffic in both directions as text lines to an optional stream. Each event becomes
 * trace lines, passes through the shared composer and is printed by write(). The composer can hold
 * lines back, so endOfInput() has to be called at the end to bring out the rest. With no stream
 * set, nothing is written.
 */
#include "boardsim/frame_trace.h"

namespace boardsim
{
namespace
{

// Callers count in milliseconds, while trace lines carry microseconds.
uint64_t microseconds(uint64_t timeMs)
{
    return timeMs * 1000;
}

} // namespace

void FrameTrace::hostFrame(uint64_t timeMs, const std::vector<uint8_t>& frame)
{
    if (out == nullptr)
        return;
    std::vector<qvtrace::TraceLine> lines;
    composer.frame(microseconds(timeMs), qvtrace::Direction::hostToBoard, frame.data(),
                   frame.size(), lines);
    // The comment goes on the last line added, so this relies on the composer having added at
    // least one for the frame.
    lines.back().comment = commentOf(lines.back());
    write(lines);
}

void FrameTrace::hostDamage(uint64_t timeMs, const uint8_t* bytes, std::size_t size,
                            qvwire::Damage why)
{
    if (out == nullptr)
        return;
    std::vector<qvtrace::TraceLine> lines;
    composer.damage(microseconds(timeMs), qvtrace::Direction::hostToBoard, bytes, size, why, lines);
    write(lines);
}

void FrameTrace::endOfInput()
{
    std::vector<qvtrace::TraceLine> lines;
    composer.flush(lines);
    write(lines);
}

// A dropped frame is traced as a note with its bytes in hex, not as a board-to-host frame line. A
// corrupted one stays a frame line, with the bytes as passed in and the damaged position, counted
// from 0, added to its comment.
void FrameTrace::boardFrame(uint64_t timeMs, const std::vector<uint8_t>& frame,
                            const FrameFate& fate)
{
    if (out == nullptr)
        return;
    // Built for dropped frames as well, because the commenter needs a frame line to describe.
    const qvtrace::TraceLine line = qvtrace::TraceLine::frameLine(
        microseconds(timeMs), qvtrace::Direction::boardToHost, frame.data(), frame.size());
    std::vector<qvtrace::TraceLine> lines;
    if (fate.dropped)
    {
        std::string text = "dropped on purpose: " + qvtrace::formatHex(frame.data(), frame.size());
        const std::string comment = commentOf(line);
        if (!comment.empty())
            text += " (" + comment + ")";
        composer.line(qvtrace::TraceLine::textLine(line.timeUs, qvtrace::LineKind::note, text),
                      lines);
    }
    else
    {
        std::string comment = commentOf(line);
        // With a comment "X" and index 5 this gives "X (corrupted on purpose at byte 5)"; without
        // a comment the leading space is left out.
        if (fate.corrupted)
            comment += (comment.empty() ? "" : " ") +
                       std::string("(corrupted on purpose at byte ") +
                       std::to_string(fate.corruptedIndex) + ")";
        qvtrace::TraceLine commented = line;
        commented.comment = comment;
        composer.line(commented, lines);
    }
    write(lines);
}

void FrameTrace::note(uint64_t timeMs, const std::string& text)
{
    if (out == nullptr)
        return;
    std::vector<qvtrace::TraceLine> lines;
    composer.line(qvtrace::TraceLine::textLine(microseconds(timeMs), qvtrace::LineKind::note, text),
                  lines);
    write(lines);
}

// Setting a commenter is optional; without one the comment is empty.
std::string FrameTrace::commentOf(const qvtrace::TraceLine& frame) const
{
    return lineCommenter ? lineCommenter(frame) : std::string();
}

void FrameTrace::write(std::vector<qvtrace::TraceLine>& lines)
{
    if (out == nullptr || lines.empty())
        return;
    for (const qvtrace::TraceLine& line : lines)
        *out << qvtrace::formatLine(line) << '\n';
    // Flushed after every batch, so the lines are not left in the stream's buffer if the program
    // ends abruptly.
    out->flush();
}

} // namespace boardsim
