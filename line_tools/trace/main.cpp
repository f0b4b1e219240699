// qv-trace: reads a trace of the serial line (wire/TRACE.md).
//
//   qv-trace decode [options] FILE|-   every frame named with its fields and problems
//   qv-trace stats [filters] FILE|-    the figures of a trace
//   qv-trace merge FILE FILE... [-o OUT]  traces interleaved by their wall clocks
//   qv-trace pcap FILE -o OUT.pcapng   a capture for Wireshark, with qv_line.lua
//   qv-trace dissector [-o FILE]       the Wireshark dissector (qv_line.lua)
//   qv-trace replay [options] FILE     the board's side played into the real layer, and what the
//                                      layer sends compared with the host's side

#include "library_path.h"
#include "line_filter.h"
#include "lua_dissector.h"
#include "output_stream.h"
#include "replay_plan.h"
#include "replay_session.h"
#include "terminal_view.h"
#include "trace_decode.h"
#include "trace_input.h"
#include "trace_merge.h"
#include "trace_pcap.h"
#include "trace_stats.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

/** Exit statuses. */
constexpr int done = 0;
constexpr int diverged = 1;
constexpr int badUsage = 2;
constexpr int cannotOpen = 3;
constexpr int badTrace = 4;
constexpr int cannotWrite = 5;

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

int usage(const std::string& error)
{
    std::cerr << "qv-trace: " << error << " (see qv-trace --help)\n";
    return badUsage;
}

bool readNumber(const std::string& text, double low, double high, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

/** The trace named, opened; null after a line that says why. */
std::unique_ptr<linetools::TraceInput> openTrace(const std::string& file)
{
    std::string error;
    std::unique_ptr<linetools::TraceInput> input = linetools::TraceInput::open(file, error);
    if (!input)
        std::cerr << "qv-trace: " << error << "\n";
    return input;
}

/** The exit status after the output was written: cannotWrite, with a line, when it failed. */
int outputStatus(linetools::OutputStream& out, int status)
{
    if (out.finish())
        return status;
    std::cerr << "qv-trace: " << out.failure() << "\n";
    return cannotWrite;
}

/** Standard output, or the file of -o; false after a line that says why it cannot be. */
bool openOutput(linetools::OutputStream& out, const std::string& path)
{
    std::string error;
    if (path.empty() || out.open(path, error))
        return true;
    std::cerr << "qv-trace: " << error << "\n";
    return false;
}

/** The end of a command that read a trace: what failed, then the status. */
int readStatus(const linetools::TraceInput& input, size_t badLines)
{
    if (!input.failure().empty())
    {
        std::cerr << "qv-trace: " << input.failure() << "\n";
        return cannotOpen;
    }
    return badLines == 0 ? done : badTrace;
}

int decode(const std::vector<std::string>& args)
{
    linetools::DecodeOptions options;
    linetools::ColourChoice colour = linetools::ColourChoice::automatic;
    std::string file;
    for (size_t i = 0; i < args.size();)
    {
        std::string error;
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
            if (i == args.size())
                return usage(arg + " needs a value");
            const std::string& value = args[i++];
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
    options.colour = !options.json && linetools::useColour(colour, STDOUT_FILENO);
    std::unique_ptr<linetools::TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    linetools::OutputStream out;
    const size_t bad = linetools::decodeTrace(*input, options, out, std::cerr);
    return outputStatus(out, readStatus(*input, bad));
}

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
    while (input->next(item))
    {
        if (item.result == qvtrace::TraceReader::Result::error)
        {
            ++bad;
            std::cerr << "qv-trace: " << input->name() << ": " << item.error.describe() << "\n";
        }
        else if (item.result == qvtrace::TraceReader::Result::line &&
                 filter.keeps(item.line, item.wallClockUs))
            figures.take(item);
    }
    linetools::OutputStream out;
    figures.write(out, input->name());
    return outputStatus(out, readStatus(*input, bad));
}

/** Takes "-o FILE" at args[i]; false when it is not there. */
bool takeOutput(const std::vector<std::string>& args, size_t& i, std::string& output,
                std::string& error)
{
    if (args[i] != "-o" && args[i] != "--output")
        return false;
    if (i + 1 == args.size())
        error = args[i] + " needs a file";
    else
        output = args[++i];
    ++i;
    return true;
}

int merge(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::string output;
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
        files.push_back(arg);
    }
    if (files.size() < 2)
        return usage("merge needs two traces or more");
    linetools::OutputStream out;
    if (!openOutput(out, output))
        return cannotWrite;
    const linetools::MergeResult result = linetools::mergeTraces(files, out, std::cerr);
    if (result.refused)
        return badTrace;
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
    if (file.empty() || output.empty())
        return usage("pcap needs a trace and -o FILE.pcapng");
    std::unique_ptr<linetools::TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    linetools::OutputStream out;
    if (!openOutput(out, output))
        return cannotWrite;
    const linetools::PcapResult result = linetools::traceToPcapng(*input, out, std::cerr);
    if (result.packets == 0)
        std::cerr << "qv-trace: " << input->name() << " holds no frames: the capture is empty\n";
    return outputStatus(out, readStatus(*input, result.badLines));
}

int dissector(const std::vector<std::string>& args)
{
    std::string output;
    for (size_t i = 0; i < args.size();)
    {
        std::string error;
        if (!takeOutput(args, i, output, error))
            return usage("unknown argument " + args[i]);
        if (!error.empty())
            return usage(error);
    }
    linetools::OutputStream out;
    if (!openOutput(out, output))
        return cannotWrite;
    out << linetools::luaDissector();
    return outputStatus(out, done);
}

/** Whether two paths name the same file (through links, or written otherwise). */
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first = {}, second = {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

/** Runs this program again for one session; its exit status, or -1 when it did not run. */
int replayInChild(const std::vector<std::string>& args, size_t session, const std::string& file)
{
    char self[4096] = {};
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0)
        return -1;
    std::vector<std::string> childArgs = {"qv-trace", "replay"};
    childArgs.insert(childArgs.end(), args.begin(), args.end());
    childArgs.insert(childArgs.end(), {"--session", std::to_string(session + 1), file});
    std::vector<char*> argv;
    for (std::string& arg : childArgs)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string describeSession(const linetools::SessionSurvey& session, size_t number, size_t count)
{
    std::string out = "session " + std::to_string(number + 1) + " of " + std::to_string(count) +
                      ", lines " + std::to_string(session.firstLine) + " to " +
                      std::to_string(session.lastLine);
    if (session.wallClockUs)
        out += ", recorded from " + qvtrace::formatWallClock(*session.wallClockUs);
    return out;
}

int replayHere(const std::string& file, const linetools::TraceSurvey& survey, size_t session,
               const linetools::ReplayOptions& options)
{
    if (survey.sessions[session].calls == 0)
        std::cerr << "qv-trace: " << file
                  << (survey.sessions.size() > 1 ? ": session " + std::to_string(session + 1)
                                                 : std::string())
                  << " holds no calls of the host: the head unit's start-up is made instead\n";
    if (survey.cut && session + 1 == survey.sessions.size())
        std::cerr << "qv-trace: " << file << ": " << survey.cut->describe()
                  << ": the trace is cut short there, and is played up to the line before\n";
    headunit::findLibrariesBesideTheProgram();
    switch (linetools::replaySession(file, survey, session, options, std::cout, std::cerr))
    {
    case linetools::ReplayResult::matched:
    case linetools::ReplayResult::stopped:
        return done;
    case linetools::ReplayResult::diverged:
        return diverged;
    case linetools::ReplayResult::notStarted:
        break;
    }
    return cannotOpen;
}

int replay(const std::vector<std::string>& args)
{
    linetools::ReplayOptions options;
    std::string file;
    double session = 0, loop = 1, number = 0;
    // What goes again to a session replayed in a process of its own.
    std::vector<std::string> passedOn;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const bool valued = arg == "--speed" || arg == "--wait" || arg == "--context" ||
                            arg == "--rows" || arg == "--record" || arg == "--session" ||
                            arg == "--loop";
        if (valued && i + 1 == args.size())
            return usage(arg + " needs a value");
        if (arg != "--session" && arg != "--loop" && (arg.empty() || arg[0] == '-'))
        {
            passedOn.push_back(arg);
            if (valued)
                passedOn.push_back(args[i + 1]);
        }
        if (arg == "--speed")
        {
            if (!readNumber(args[++i], 0.01, 100, options.speed))
                return usage("--speed needs a number from 0.01 to 100");
        }
        else if (arg == "--wait")
        {
            if (!readNumber(args[++i], 1, 600000, number))
                return usage("--wait needs milliseconds from 1 to 600000");
            options.waitMs = static_cast<int>(number);
        }
        else if (arg == "--context")
        {
            if (!readNumber(args[++i], 0, 1000, number))
                return usage("--context needs a number of lines from 0 to 1000");
            options.contextLines = static_cast<int>(number);
        }
        else if (arg == "--rows")
        {
            if (!readNumber(args[++i], 1, 100, number))
                return usage("--rows needs a number from 1 to 100");
            options.rows = static_cast<int>(number);
        }
        else if (arg == "--record")
            options.record = args[++i];
        else if (arg == "--session")
        {
            if (!readNumber(args[++i], 1, 1e9, session) || session != static_cast<int>(session))
                return usage("--session needs the number of a session, from 1");
        }
        else if (arg == "--loop")
        {
            if (!readNumber(args[++i], 0, 1e9, loop) || loop != static_cast<int>(loop))
                return usage("--loop needs a number of times (0: until a divergence)");
        }
        else if (arg == "--step")
            options.step = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        else if (!file.empty())
            return usage("replay takes one trace");
        else
            file = arg;
    }
    if (file.empty())
        return usage("replay needs a trace");
    if (file == "-")
        return usage("replay reads its trace twice, so it takes a file, not standard input");
    if (!options.record.empty() && sameFile(options.record, file))
        return usage("--record " + options.record + " is the trace being replayed");
    std::unique_ptr<linetools::TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    const linetools::TraceSurvey survey = linetools::surveyTrace(*input, options.rows);
    if (!survey.failure.empty())
    {
        std::cerr << "qv-trace: " << survey.failure << "\n";
        return cannotOpen;
    }
    if (!survey.errors.empty())
    {
        for (const qvtrace::LineError& error : survey.errors)
            std::cerr << "qv-trace: " << file << ": " << error.describe() << "\n";
        std::cerr << "qv-trace: " << file << " cannot be replayed\n";
        return badTrace;
    }
    if (survey.sessions.empty())
    {
        std::cerr << "qv-trace: " << file << " holds nothing to replay\n";
        return badTrace;
    }
    const size_t sessions = survey.sessions.size();
    if (session > static_cast<double>(sessions))
        return usage("--session " + std::to_string(static_cast<int>(session)) + ": " + file +
                     " holds " + std::to_string(sessions) +
                     (sessions == 1 ? " session" : " sessions"));
    const bool oneHere = session > 0 || (sessions == 1 && loop == 1);
    if (session == 0 || sessions == 1)
        for (const std::string& warning : survey.warnings)
            std::cerr << "qv-trace: " << file << ": " << warning << "\n";
    if (oneHere)
        return replayHere(file, survey, session > 0 ? static_cast<size_t>(session) - 1 : 0,
                          options);

    // Each session, and each pass of a loop, into a layer of its own: a process of its own,
    // as a head unit that starts again.
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    size_t matched = 0, failed = 0;
    for (size_t pass = 0; (loop == 0 || pass < static_cast<size_t>(loop)) && !interrupted; ++pass)
    {
        for (size_t s = 0; s < sessions && !interrupted; ++s)
        {
            std::string heading = "qv-trace: ";
            if (loop != 1)
                heading += "pass " + std::to_string(pass + 1) +
                           (loop > 0 ? " of " + std::to_string(static_cast<size_t>(loop)) : "") +
                           ", ";
            std::cout << heading << describeSession(survey.sessions[s], s, sessions) << "\n"
                      << std::flush;
            const int status = replayInChild(passedOn, s, file);
            if (status == done)
            {
                ++matched;
                continue;
            }
            ++failed;
            if (status != diverged)
            {
                std::cerr << "qv-trace: the replay of session " << s + 1 << " ended with status "
                          << status << "\n";
                return status < 0 || status > cannotWrite ? cannotOpen : status;
            }
            if (loop != 1)
            {
                std::cout << "qv-trace: the loop stops at the divergence\n";
                return diverged;
            }
        }
    }
    std::cout << "qv-trace: " << matched << " of " << matched + failed
              << " session replays without divergence\n";
    if (interrupted)
        std::cout << "qv-trace: interrupted\n";
    return failed == 0 ? done : diverged;
}

int run(const std::vector<std::string>& args)
{
    if (args.empty())
        return usage("a command is needed: decode, stats, merge, pcap, dissector or replay");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        linetools::OutputStream out;
        out << usageHead << linetools::LineFilter::optionsHelp << usageTail;
        return outputStatus(out, done);
    }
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
    if (args[0] == "replay")
        return replay(rest);
    return usage("unknown command " + args[0]);
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::exception& failure)
    {
        std::cerr << "qv-trace: " << failure.what() << "\n";
        return cannotOpen;
    }
}
