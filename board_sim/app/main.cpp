// board-sim: the media decoder board with its iPod, on a pseudo-terminal or a serial device.

#include "board_loop.h"
#include "qvserial/line_endpoint.h"
#include "qvserial/stop_signals.h"
#include "qvwire/frame_description.h"

#include "boardsim/board_model.h"
#include "boardsim/directory_library.h"
#include "boardsim/program_options.h"
#include "boardsim/sample_library.h"
#include "qvwire/text_codec.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace
{

// Fills root from the built-in sample when no folder is given, else from the folder. On false the
// reason is already printed, so the caller just exits.
bool loadLibrary(const boardsim::ProgramOptions& options, boardsim::LibraryEntry& root)
{
    if (options.libraryDir.empty())
    {
        root = boardsim::SampleLibrary::build();
        return true;
    }
    std::string error;
    if (boardsim::DirectoryLibrary::load(options.libraryDir, root, error))
        return true;
    std::cerr << "board-sim: " << error << "\n";
    return false;
}

bool openPort(const boardsim::ProgramOptions& options, qvserial::LineEndpoint& port)
{
    std::string error;
    if (options.usePty)
    {
        std::string path;
        if (!port.openPty(path, error))
        {
            std::cerr << "board-sim: " << error << "\n";
            return false;
        }
        std::printf("PTY %s\n", path.c_str());
        // Piped output is block-buffered, so without the flush a program waiting for the path
        // might not see it while the simulator runs.
        std::fflush(stdout);
        return true;
    }
    if (port.openDevice(options.device, error))
        return true;
    std::cerr << "board-sim: " << error << "\n";
    return false;
}

/** The trace stream: a file, stderr for "-", or none. */
std::ostream* openTrace(const std::string& path, std::unique_ptr<std::ofstream>& file)
{
    // nullptr also stands for a file that failed to open; main tells the two apart by whether the
    // path is empty.
    if (path.empty())
        return nullptr;
    if (path == "-")
        return &std::cerr;
    // The caller's pointer owns the stream; the returned one only borrows it, as with std::cerr.
    file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*file)
    {
        std::cerr << "board-sim: cannot write the trace to " << path << "\n";
        return nullptr;
    }
    return file.get();
}

} // namespace

// Returns 2 for bad options, 1 when the library, trace or line cannot be set up, and otherwise the
// loop's result. The line is opened after library and trace, so no PTY path is announced for a
// start that fails on either.
int main(int argc, char** argv)
{
    boardsim::ProgramOptions options;
    std::string error;
    if (!boardsim::ProgramOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options,
                                         error))
    {
        std::cerr << "board-sim: " << error << " (see board-sim --help)\n";
        return 2;
    }
    if (options.help)
    {
        std::cout << boardsim::ProgramOptions::usage();
        return 0;
    }

    boardsim::LibraryEntry root;
    if (!loadLibrary(options, root))
        return 1;
    // Declared before the model that is given the stream, so it is destroyed after it.
    std::unique_ptr<std::ofstream> traceFile;
    std::ostream* trace = openTrace(options.tracePath, traceFile);
    if (!options.tracePath.empty() && trace == nullptr)
        return 1;

    qvserial::LineEndpoint port;
    if (!openPort(options, port))
        return 1;
    const volatile std::sig_atomic_t& stopRequested = qvserial::installStopSignals();

    boardsim::BoardConfig config;
    // The config must be complete before the model is built, as the model keeps a config of its
    // own.
    config.faults = options.faults;
    // A library read from a folder is named after it, as the iPod a user syncs it to would be.
    if (!options.libraryDir.empty() && !root.name.empty())
        config.ipodName = qvwire::TextCodec::toWindows1252(root.name);
    boardsim::BoardModel model(boardsim::ContentTree(root), config, trace);
    // Set before the loop starts, so that frames traced during the run get their comments.
    model.setTraceCommenter(
        [](const qvtrace::TraceLine& frame)
        {
            return qvwire::describeFrame(frame.direction, frame.bytes.data(), frame.bytes.size())
                .comment();
        });
    boardsim::BoardControl control(model);
    // The loop owns neither model, port nor control, so all three are declared earlier and outlive
    // it. Without the control option it gets nullptr and leaves standard input alone.
    boardsim::BoardLoop loop(model, port, options.exitOnClose,
                             options.control ? &control : nullptr);
    return loop.run(stopRequested);
}
