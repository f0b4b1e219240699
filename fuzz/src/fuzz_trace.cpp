// Fuzz target: the trace of the line, read from any text, and the describer of frames.
//
// Input: the text of a trace. It is read as qv-trace reads it; every line read must be
// written again by the trace's own writer into a line that reads back the same, every line
// that cannot be read must be reported with its number, and every frame and damaged line is
// described (names, fields, problems; as a comment and as JSON) from its bytes, whatever they
// are. The bytes of all the board's lines then go through the framing and the composer of
// the data layer's recorder: each byte must come out exactly once, in a frame or a damaged
// line, and the lines must keep their time order.

#include "fuzz_check.h"
#include "qv_frame_decoder.h"
#include "qv_trace.h"
#include "qv_trace_composer.h"
#include "trace_annotation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using qvfuzz::require;

/** The lines of the text, counted apart from the reader: each "\n", "\r\n" or lone "\r"
    ends one, and a last one may have no line end. */
size_t lineCount(std::string_view text)
{
    size_t lines = 0;
    for (size_t at = 0; at < text.size();)
    {
        const size_t end = text.find_first_of("\r\n", at);
        ++lines;
        if (end == std::string_view::npos)
            break;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

/** A line written again must read back as the same line (its text or comment up to its
    first line end, which a line cannot hold). */
void checkRoundTrip(const qvtrace::TraceLine& line)
{
    const std::string written = qvtrace::formatLine(line);
    const qvtrace::ParsedTrace again = qvtrace::parseTrace(written);
    require(again.errors.empty() && again.lines.size() == 1, "a written line reads back");
    const qvtrace::TraceLine& back = again.lines.front();
    require(back.timeUs == line.timeUs && back.kind == line.kind, "time and kind survive");
    require(back.bytes == line.bytes && back.count == line.count, "bytes and counts survive");
    require(qvtrace::formatLine(back) == written, "writing is stable");
}

void checkComposer(const qvtrace::ParsedTrace& trace)
{
    std::vector<uint8_t> stream;
    for (const qvtrace::TraceLine& line : trace.lines)
        if ((line.kind == qvtrace::LineKind::frame || line.kind == qvtrace::LineKind::damaged) &&
            line.direction == qvtrace::Direction::boardToHost)
            stream.insert(stream.end(), line.bytes.begin(), line.bytes.end());
    qvtrace::TraceComposer composer;
    std::vector<qvtrace::TraceLine> lines;
    qvwire::FrameDecoder decoder;
    uint64_t time = 0;
    decoder.setDamageSink(
        [&](const uint8_t* bytes, size_t size, qvwire::Damage why)
        { composer.damage(++time, qvtrace::Direction::boardToHost, bytes, size, why, lines); });
    // In reads of up to 97 bytes, as a port delivers them.
    for (size_t at = 0; at < stream.size(); at += 97)
        decoder.feed(
            stream.data() + at, std::min<size_t>(97, stream.size() - at),
            [&](const uint8_t* frame, size_t size)
            { composer.frame(++time, qvtrace::Direction::boardToHost, frame, size, lines); });
    decoder.discardPending();
    composer.flush(lines);
    std::vector<uint8_t> out;
    uint64_t last = 0;
    for (const qvtrace::TraceLine& line : lines)
    {
        require(line.timeUs >= last, "composed lines keep their time order");
        last = line.timeUs;
        require(line.bytes.size() <= qvtrace::TraceComposer::maxDamagedBytes,
                "no line holds more than a frame's worth");
        out.insert(out.end(), line.bytes.begin(), line.bytes.end());
    }
    require(out == stream, "every byte comes out once, in order");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qvtrace::ParsedTrace trace = qvtrace::parseTrace(text);
    const size_t lines = lineCount(text);
    require(trace.lines.size() == trace.lineNumbers.size(), "a line number for every line");
    require(trace.lines.size() + trace.errors.size() <= lines, "no more results than lines");
    for (const qvtrace::LineError& error : trace.errors)
        require(error.lineNumber >= 1 && error.lineNumber <= lines && !error.message.empty(),
                "an error names a line of the text and says what is wrong");
    for (size_t i = 0; i < trace.lines.size(); ++i)
    {
        require(trace.lineNumbers[i] >= 1 && trace.lineNumbers[i] <= lines, "a real line");
        // The time goes on, but at a start line of a new recording, and after a line whose
        // time went back (an error, from whose time the reader goes on).
        const bool newRecording =
            trace.lines[i].kind == qvtrace::LineKind::start && !trace.lines[i].continued;
        bool errorBetween = false;
        for (const qvtrace::LineError& error : trace.errors)
            errorBetween = errorBetween || (i > 0 && error.lineNumber > trace.lineNumbers[i - 1] &&
                                            error.lineNumber < trace.lineNumbers[i]);
        require(i == 0 || newRecording || errorBetween ||
                    trace.lines[i].timeUs >= trace.lines[i - 1].timeUs,
                "time order");
        checkRoundTrip(trace.lines[i]);
        const std::string json = linetools::toJson(trace.lines[i], trace.lineNumbers[i]);
        require(json.front() == '{' && json.back() == '}' && json.find('\n') == std::string::npos,
                "one JSON object on one line");
        linetools::annotate(trace.lines[i]);
    }
    checkComposer(trace);
    return 0;
}
