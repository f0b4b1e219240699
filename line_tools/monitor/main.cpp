// qv-monitor: sits on the serial line between a head unit and a decoder board, passes every
// byte on unchanged, and prints the trace of the line (wire/TRACE.md) live with every frame
// named; with --trace it writes the same lines to a file.

#include "line_relay.h"
#include "line_watch.h"
#include "serial_port.h"
#include "stop_signals.h"
#include "terminal_lines.h"
#include "terminal_view.h"

#include "qv_trace_recorder.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Exit statuses. The relay's result is compared with stopped as well, so that value must stay
// equal to the 0 that LineRelay::run returns for a requested stop.
constexpr int stopped = 0;
constexpr int lineFailed = 1;
constexpr int badUsage = 2;
constexpr int cannotOpen = 3;

const char* const usageText =
    "usage: qv-monitor --host PORT --board PORT [--trace FILE] [--quiet] [--color WHEN]\n"
    "\n"
    "Sits on the serial line between a head unit (--host) and a decoder board (--board),\n"
    "raw at 115200 baud, and passes every byte on at once and unchanged, both ways. It\n"
    "prints the trace of the line live (wire/TRACE.md), every frame named with its fields\n"
    "and its problems as qv-trace decode names them, damaged bytes and resynchronisation\n"
    "on lines of their own.\n"
    "\n"
    "  PORT          a serial device (/dev/ttyUSB0), or \"pty\": a pseudo-terminal of the\n"
    "                monitor's own, whose path it prints first (\"PTY host /dev/pts/7\")\n"
    "  --trace FILE  write the trace to FILE as well (\"-\": standard error), appended\n"
    "                to what it holds (wire/TRACE.md says how a full one is set aside)\n"
    "  --quiet       print nothing but the PTY lines (with --trace)\n"
    "  --color WHEN  auto (on a terminal, unless NO_COLOR is set), always or never\n"
    "\n"
    "It runs until SIGINT or SIGTERM, or until a serial device hangs up. A watcher that\n"
    "falls behind never holds up the line: lines it could not keep are counted in the\n"
    "trace (lost), and a terminal that does not take the lines (a paused pager) costs\n"
    "lines on the screen, counted, never in the file. Exit status: 0 when stopped; 1 when\n"
    "a serial device failed or hung up (the trace ends with a note that says so); 2 for a\n"
    "mistake on the command line; 3 when a port or the trace file cannot be opened.\n";

// The command line as given. An empty host, board or trace counts as not given; the colour stays
// text here and is turned into a choice in main.
struct Options
{
    std::string host;
    std::string board;
    std::string trace;
    std::string colour = "auto";
    bool quiet = false;
    bool help = false;
};

// Reads the arguments from left to right; a repeated option keeps its last value. --help does not
// end the loop, so "--help --bogus" is still an error, but it does lift the need for the two
// ports.
bool parse(const std::vector<std::string>& args, Options& out, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            out.help = true;
            continue;
        }
        if (arg == "--quiet")
        {
            out.quiet = true;
            continue;
        }
        // Options that take a value share one path: the pointer selects the field to fill, and
        // null means that the argument is none of them.
        std::string* value = arg == "--host"                         ? &out.host
                             : arg == "--board"                      ? &out.board
                             : arg == "--trace"                      ? &out.trace
                             : arg == "--color" || arg == "--colour" ? &out.colour
                                                                     : nullptr;
        if (value == nullptr)
        {
            // rfind with position 0 matches only at the start, so "-x" is called an unknown option
            // and "x" an unexpected argument.
            error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return false;
        }
        // Keeps the ++i below in range. The value itself is not examined: "--host --quiet" makes
        // "--quiet" the host port.
        if (i + 1 == args.size())
        {
            error = arg + " needs a value";
            return false;
        }
        *value = args[++i];
    }
    // Parsed here only to reject a bad word before any port is opened; the choice itself is thrown
    // away.
    linetools::ColourChoice choice = linetools::ColourChoice::automatic;
    if (!linetools::parseColourChoice(out.colour, choice))
    {
        error = "--color is auto, always or never, not " + out.colour;
        return false;
    }
    if (!out.help && (out.host.empty() || out.board.empty()))
    {
        error = "both --host PORT and --board PORT are needed";
        return false;
    }
    return true;
}

/** Opens one side; a pseudo-terminal's path goes to standard output. */
bool openSide(const std::string& port, const char* side, boardsim::SerialPort& out)
{
    std::string error;
    if (port == "pty")
    {
        std::string path;
        if (!out.openPty(path, error))
        {
            std::cerr << "qv-monitor: --" << side << " pty: " << error << "\n";
            return false;
        }
        std::printf("PTY %s %s\n", side, path.c_str());
        // Someone has to read the path to open the other side, and stdout into a pipe is usually
        // buffered in full. The live lines also bypass this buffer, so without the flush they
        // could come out before the path.
        std::fflush(stdout);
        return true;
    }
    if (out.openDevice(port, error))
        return true;
    std::cerr << "qv-monitor: --" << side << " " << error << "\n";
    return false;
}

/** Standard output, by a writer of its own, and, with --trace, the file. */
class MonitorSink : public qvtrace::TraceSink
{
public:
    // The terminal is borrowed and null with --quiet; the file is owned and null without --trace.
    MonitorSink(linetools::TerminalLines* terminal, std::unique_ptr<qvtrace::TraceSink> file)
        : terminal(terminal), file(std::move(file))
    {
    }

    bool write(const std::vector<std::string>& lines) override
    {
        if (terminal != nullptr)
            terminal->show(lines);
        // Only the file decides the result. The terminal counts its own dropped lines, and show
        // returns nothing that could be reported here.
        return file ? file->write(lines) : true;
    }

    bool beginNewFile() override { return file && file->beginNewFile(); }

private:
    linetools::TerminalLines* terminal;
    std::unique_ptr<qvtrace::TraceSink> file;
};

/** A last line on standard error that does not wait for a terminal that takes nothing
    (Ctrl-S): the monitor ends when it is asked to, whatever its terminal does. */
void sayAtTheEnd(const std::string& text)
{
    // Opening the descriptor again through /proc gives a separate open file description, so
    // O_NONBLOCK applies to this one alone. Set on descriptor 2 itself, it would also change the
    // terminal for other processes that share it, such as the shell.
    const int fd = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        std::cerr << text;
        return;
    }
    // One attempt only: if the terminal takes nothing, the text is given up so that the program
    // can end.
    const ssize_t written = ::write(fd, text.data(), text.size());
    static_cast<void>(written);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        std::cerr << "qv-monitor: " << error << " (see qv-monitor --help)\n";
        return badUsage;
    }
    if (options.help)
    {
        std::cout << usageText;
        return stopped;
    }
    boardsim::SerialPort host, board;
    // openSide has already printed the reason, and the board is not tried once the host has
    // failed.
    if (!openSide(options.host, "host", host) || !openSide(options.board, "board", board))
        return cannotOpen;
    std::unique_ptr<qvtrace::TraceSink> file;
    if (!options.trace.empty())
    {
        // Opened before the relay runs, so that a bad path ends the program before any byte has
        // crossed.
        file = qvtrace::FileTraceSink::open(options.trace, error);
        if (!file)
        {
            std::cerr << "qv-monitor: --trace: " << error << "\n";
            return cannotOpen;
        }
    }
    const volatile std::sig_atomic_t& stopRequested = boardsim::installStopSignals();

    linetools::ColourChoice colour = linetools::ColourChoice::automatic;
    // The result can be ignored, because parse has accepted the same text.
    linetools::parseColourChoice(options.colour, colour);
    // Declared before the recorder, whose sink keeps a plain pointer to it: destruction runs in
    // reverse order, so the recorder goes first.
    std::unique_ptr<linetools::TerminalLines> terminal;
    if (!options.quiet)
        terminal = std::make_unique<linetools::TerminalLines>(
            STDOUT_FILENO, linetools::useColour(colour, STDOUT_FILENO));
    // The recorder takes over the sink and, through it, the file. From here on file is null, which
    // is why the closing message asks options.trace whether there is a trace file.
    qvtrace::TraceRecorder recorder(
        std::make_unique<MonitorSink>(terminal.get(), std::move(file)), linetools::describeForTrace,
        "qv-monitor between " + options.host + " (head unit) and " + options.board + " (board)");
    linetools::LineWatch watch(recorder);
    // The callbacks refer to watch and recorder, so both must be declared before the relay and
    // outlive its run.
    linetools::LineRelay relay(
        host, board,
        [&](qvtrace::Direction direction, const uint8_t* bytes, size_t size)
        { watch.saw(direction, bytes, size); },
        [&](const std::string& text) { recorder.note(text); });
    const int result = relay.run(stopRequested, error);
    // Comes after the relay has returned, when no more bytes can arrive, and before the notes and
    // drain, so that unfinished frames are in the trace ahead of the closing notes.
    watch.finish();
    if (relay.droppedBytes() > 0)
        recorder.note(std::to_string(relay.droppedBytes()) +
                      " bytes dropped: their side of the line was closed");
    // The error was filled in by run; a pulled adapter on the board's side gives "the board's line
    // hung up: the monitor stops".
    if (result != stopped)
        recorder.note(error + ": the monitor stops");
    // Lines reach the terminal through the recorder's sink, so this has to precede
    // terminal->finish, which would otherwise stop the writer too early.
    recorder.drain();
    // The file has every line by now; the terminal gets a moment for what it has not taken.
    const uint64_t notShown = terminal ? terminal->finish(std::chrono::seconds(1)) : 0;
    std::string lastWords;
    if (notShown > 0)
        lastWords += "qv-monitor: " + std::to_string(notShown) +
                     " lines were not shown: the terminal did not take them" +
                     (options.trace.empty() ? "\n" : " (the trace file has them)\n");
    // The failure takes precedence: lost trace events are mentioned here only after a requested
    // stop.
    if (result != stopped)
        lastWords += "qv-monitor: " + error + "\n";
    else if (recorder.lost() > 0)
        lastWords += "qv-monitor: " + std::to_string(recorder.lost()) + " trace events lost\n";
    if (!lastWords.empty())
        sayAtTheEnd(lastWords);
    return result == stopped ? stopped : lineFailed;
}
