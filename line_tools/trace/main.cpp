// qv-trace: reads a trace of the serial line (wire/TRACE.md).
//
//   qv-trace decode [options] FILE|-   every frame named with its fields and problems
//   qv-trace stats [filters] FILE|-    the figures of a trace
//   qv-trace merge FILE FILE... [-o OUT]  traces interleaved by their wall clocks
//   qv-trace pcap FILE -o OUT.pcapng   a capture for Wireshark, with qv_line.lua
//   qv-trace dissector [-o FILE]       the Wireshark dissector (qv_line.lua)
//   qv-trace replay [options] FILE     the board's side played into the real layer, and what the
//                                      layer sends compared with the host's side

#include "line_filter.h"
#include "lua_dissector.h"
#include "output_stream.h"
#include "replay_command.h"
#include "terminal_view.h"
#include "trace_command.h"
#include "trace_decode.h"
#include "trace_input.h"
#include "trace_merge.h"
#include "trace_pcap.h"
#include "trace_stats.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace linetools::traceCommand;

// Ends with the heading of the filters, so LineFilter::optionsHelp has to be printed directly
// after it. The filters' own text stays with the class that parses them.
const char* const usageHead =
    R"(usage: qv-trace decode [--json] [--time relative|absolute|delta] [--color WHEN]
                       [filters] FILE|-
       qv-trace stats [filters] FILE|-
       qv-trace merge FILE FILE... [-o OUT]
       qv-trace pcap FILE -o OUT.pcapng
       qv-trace dissector [-o FILE]
       qv-trace replay [--speed X] [--wait MS] [--context N] [--rows N] [--record FILE]
                       [--session N] [--loop N] [--step] FILE

Reads a trace of the serial line between the head unit and the decoder board, as the
data layer records it (QV_DATALAYER_TRACE=FILE), board-sim --trace and qv-monitor
write it (wire/TRACE.md).

decode   writes the trace again with every frame named, with its fields, from the
         layer's packet catalogue (host to board) and answer catalogue (board to host),
         and what is wrong with it: a bad check value, an unknown group, an impossible
         length. FILE "-" reads standard input as it comes.
  --json         one JSON object a line instead
  --time T       the time column: relative (ms since the recording started, as the
                 trace has it), absolute (the wall clock in UTC, from the start line)
                 or delta (ms since the line shown before)
  --color WHEN   auto (on a terminal, unless NO_COLOR is set), always or never

stats    counts the frames of every packet and answer; for each kind of request the
         time to its answer (median, p99, worst) and how often it was asked again
         before an answer; damaged bytes, resyncs, bad frames and lost events on each
         side; and the records asked for more than once.

filters of decode and stats:
)";

// Begins with a newline, which leaves a blank line after the filters' help. The exit statuses at
// its end are written out by hand and have to be kept in step with the constants the commands
// return.
const char* const usageTail = R"(
merge    interleaves traces by the wall clocks of their start lines into one trace
         (to standard output, or OUT); each line names the trace it came from.

pcap     writes the trace as a capture for Wireshark (pcapng, link type USER0): a
         packet per frame, its direction in its flags, the other lines as comments.
         Open it with the dissector shipped beside qv-trace:
           wireshark -X lua_script:qv_line.lua OUT.pcapng

dissector  writes the Wireshark dissector qv_line.lua, generated from the catalogues
         (to standard output, or FILE).

replay   plays the board's side of the trace into the real protocol layer (loaded by
         name, over the real data layer on a pseudo-terminal) and makes the host's
         calls the trace holds, at the trace's pace; compares every frame the layer
         sends with the host's side and reports the first divergence with the trace
         around it. A session without calls gets the head unit's start-up. A trace of
         several sessions (a start line each) is played session by session, each into
         a layer of its own; a trace cut short is played up to the cut.
  --speed X    play X times as fast (default 1; the layer's timers do not speed up)
  --wait MS    how late a frame of the layer's may be (default 3000)
  --context N  trace lines shown on each side of a divergence (default 3)
  --rows N     the list's rows of a made-up start-up (default 8)
  --record FILE  the replay's own trace of the line, with its calls, appended to FILE
               (without it the replay records nothing, whatever QV_DATALAYER_TRACE says)
  --session N  only session N (from 1)
  --loop N     play the trace N times, or with 0 until a divergence or Ctrl-C
  --step       wait for Enter before each of the board's frames and the host's calls
               (c: play on without stopping, q: stop)

Exit status: 0 done, or replayed without divergence; 1 the layer parted from the
trace; 2 a mistake on the command line; 3 a trace, the line or the layer cannot be
opened; 4 the trace has lines that cannot be read (or replayed); 5 the output cannot
be written.
)";

// Collects all options before it opens anything, so a mistake on the command line ends in usage
// with no output written.
int decode(const std::vector<std::string>& args)
{
    linetools::DecodeOptions options;
    linetools::ColourChoice colour = linetools::ColourChoice::automatic;
    std::string file;
    // The loop has no step of its own: either takeOption or the i++ below moves i, and a new
    // branch has to do the same or the loop would not end.
    for (size_t i = 0; i < args.size();)
    {
        std::string error;
        // The condition is true for a filter option whether it was right or wrong; the value
        // inside tells which. No value means that i has not moved and the argument is still to be
        // looked at.
        if (const std::optional<bool> taken = options.filter.takeOption(args, i, error))
        {
            if (!*taken)
                return usage(error);
            continue;
        }
        const std::string& arg = args[i++];
        if (arg == "--json")
            options.json = true;
        else if (arg == "--time" || arg == "--color" || arg == "--colour")
        {
            // i is already past the option here, so reaching the size means that the option was
            // the last argument.
            if (i == args.size())
                return usage(arg + " needs a value");
            const std::string& value = args[i++];
            // --color and --colour are the same option; the message repeats the spelling that was
            // typed.
            if (arg != "--time")
            {
                if (!linetools::parseColourChoice(value, colour))
                    return usage(arg + " is auto, always or never, not " + value);
            }
            else if (value == "relative")
                options.time = linetools::TimeColumn::trace;
            else if (value == "absolute")
                options.time = linetools::TimeColumn::wallClock;
            else if (value == "delta")
                options.time = linetools::TimeColumn::delta;
            else
                return usage("--time is relative, absolute or delta, not " + value);
        }
        else if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        else if (!file.empty())
            return usage("decode takes one trace");
        else
            file = arg;
    }
    if (file.empty())
        return usage("decode needs a trace (FILE, or - for standard input)");
    // Decided after the loop, so the order of --json and --color makes no difference. JSON is not
    // coloured even with --color always.
    options.colour = !options.json && linetools::useColour(colour, STDOUT_FILENO);
    std::unique_ptr<linetools::TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    linetools::OutputStream out;
    // Messages go to standard error, so they do not mix with a decoded trace that is piped on. The
    // count returned is used for the exit status.
    const size_t bad = linetools::decodeTrace(*input, options, out, std::cerr);
    return outputStatus(out, readStatus(*input, bad));
}

// Takes the filters in the same way as decode, but gathers figures over the whole trace and writes
// them once at the end, so with standard input nothing appears until the input ends.
int stats(const std::vector<std::string>& args)
{
    linetools::LineFilter filter;
    std::string file;
    for (size_t i = 0; i < args.size();)
    {
        std::string error;
        if (const std::optional<bool> taken = filter.takeOption(args, i, error))
        {
            if (!*taken)
                return usage(error);
            continue;
        }
        const std::string& arg = args[i++];
        // A lone - has a size of 1 and so is taken as the trace's name, which stands for standard
        // input.
        if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        if (!file.empty())
            return usage("stats takes one trace");
        file = arg;
    }
    if (file.empty())
        return usage("stats needs a trace (FILE, or - for standard input)");
    std::unique_ptr<linetools::TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    linetools::TraceStats figures;
    size_t bad = 0;
    linetools::TraceInput::Item item;
    // One item is reused for each turn. A result that is neither an error nor a line falls through
    // both branches and is not counted.
    while (input->next(item))
    {
        // An unreadable line is reported and counted, and reading goes on. The filter is not
        // asked, so such a line affects the exit status even when a range of times or a direction
        // is set.
        if (item.result == qvtrace::TraceReader::Result::error)
        {
            ++bad;
            std::cerr << "qv-trace: " << input->name() << ": " << item.error.describe() << "\n";
        }
        else if (item.result == qvtrace::TraceReader::Result::line &&
                 filter.keeps(item.line, item.wallClockUs))
            figures.take(item);
    }
    // The figures are complete only now, after the last line was taken.
    linetools::OutputStream out;
    figures.write(out, input->name());
    return outputStatus(out, readStatus(*input, bad));
}

/** Takes "-o FILE" at args[i]; false when it is not there. */
bool takeOutput(const std::vector<std::string>& args, size_t& i, std::string& output,
                std::string& error)
{
    // On false i has not moved, so the caller can go on to read the same argument as something
    // else.
    if (args[i] != "-o" && args[i] != "--output")
        return false;
    // A missing file name still returns true, with error set, because the option itself was
    // recognised. Callers therefore have to look at error after a true result.
    if (i + 1 == args.size())
        error = args[i] + " needs a file";
    else
        output = args[++i];
    // Steps past the file name, or past the option when no name followed: -o OUT at 0 leaves i at
    // 2. A repeated option replaces the earlier name.
    ++i;
    return true;
}

int merge(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::string output;
    for (size_t i = 0; i < args.size();)
    {
        // Made anew for each argument: takeOutput writes to it only on a mistake, so an old text
        // left in it would look like a new one.
        std::string error;
        if (takeOutput(args, i, output, error))
        {
            if (!error.empty())
                return usage(error);
            continue;
        }
        const std::string& arg = args[i++];
        if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        files.push_back(arg);
    }
    // Checked before the output is opened, so a call with too few traces leaves an existing OUT as
    // it was.
    if (files.size() < 2)
        return usage("merge needs two traces or more");
    linetools::OutputStream out;
    if (!openOutput(out, output))
        return cannotWrite;
    // The traces are handed over by name, not as opened inputs as in the other commands.
    const linetools::MergeResult result = linetools::mergeTraces(files, out, std::cerr);
    // A refused merge returns at once, without asking outputStatus about the output.
    if (result.refused)
        return badTrace;
    // There is no single TraceInput to give to readStatus here, so the count of bad lines is
    // turned into a status directly. The merged trace is written even when some lines were bad.
    return outputStatus(out, result.badLines == 0 ? done : badTrace);
}

int pcap(const std::vector<std::string>& args)
{
    std::string file, output;
    for (size_t i = 0; i < args.size();)
    {
        std::string error;
        if (takeOutput(args, i, output, error))
        {
            if (!error.empty())
                return usage(error);
            continue;
        }
        const std::string& arg = args[i++];
        if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        if (!file.empty())
            return usage("pcap takes one trace");
        file = arg;
    }
    // Both names can come in either order, so they are checked after the loop. Unlike merge and
    // dissector, this command insists on an output file.
    if (file.empty() || output.empty())
        return usage("pcap needs a trace and -o FILE.pcapng");
    // The trace is opened before the output, so a mistyped trace name does not create or overwrite
    // the capture.
    std::unique_ptr<linetools::TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    linetools::OutputStream out;
    if (!openOutput(out, output))
        return cannotWrite;
    const linetools::PcapResult result = linetools::traceToPcapng(*input, out, std::cerr);
    // An empty capture is only a remark on standard error; the exit status still comes from the
    // reading and the writing.
    if (result.packets == 0)
        std::cerr << "qv-trace: " << input->name() << " holds no frames: the capture is empty\n";
    return outputStatus(out, readStatus(*input, result.badLines));
}

// Reads no trace, so the output option is the only argument it knows.
int dissector(const std::vector<std::string>& args)
{
    std::string output;
    for (size_t i = 0; i < args.size();)
    {
        std::string error;
        // takeOutput leaves i alone when it returns false, so args[i] is the argument to name in
        // the message.
        if (!takeOutput(args, i, output, error))
            return usage("unknown argument " + args[i]);
        if (!error.empty())
            return usage(error);
    }
    linetools::OutputStream out;
    if (!openOutput(out, output))
        return cannotWrite;
    // The whole script is built as one string before it is written.
    out << linetools::luaDissector();
    // With no trace to read, the status passed in is done, and only the output can change it.
    return outputStatus(out, done);
}

int run(const std::vector<std::string>& args)
{
    // Has to come first: the lines below read args[0] and step past it.
    if (args.empty())
        return usage("a command is needed: decode, stats, merge, pcap, dissector or replay");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        linetools::OutputStream out;
        // The three parts join into one text only in this order.
        out << usageHead << linetools::LineFilter::optionsHelp << usageTail;
        return outputStatus(out, done);
    }
    // The commands get the arguments without their own name, so each one counts from 0.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "decode")
        return decode(rest);
    if (args[0] == "stats")
        return stats(rest);
    if (args[0] == "merge")
        return merge(rest);
    if (args[0] == "pcap")
        return pcap(rest);
    if (args[0] == "dissector")
        return dissector(rest);
    // Replay parses its own options from the same kind of list and returns the exit status itself.
    if (args[0] == "replay")
        return linetools::replayCommand(rest);
    return usage("unknown command " + args[0]);
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        // Skips the program's name, so the first element is the command.
        return run(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::exception& failure)
    {
        // An exception derived from std::exception that a command lets through ends here as a
        // message and an exit status instead of terminating the program. It shares the status of a
        // trace that cannot be opened.
        std::cerr << "qv-trace: " << failure.what() << "\n";
        return cannotOpen;
    }
}
