// head-unit: the car head unit's media application for the iPod source, in a terminal.
//
// It loads the protocol layer by its Windows name, resolves its exports at run time and drives
// it as the head unit does; the decoder board is either a real serial device (--port) or the
// board simulator, started here on a pseudo-terminal.

#include "board_simulator.h"
#include "head_unit_options.h"
#include "head_unit_program.h"
#include "media_host.h"
#include "qvhost/library_path.h"
#include "serial_port_check.h"
#include "terminal_ui.h"

#include "hxgui.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace
{

using namespace headunit;

/** The terminal face shows at most this many rows unless --rows says fewer. */
constexpr int mostTerminalRows = 100;

/** How long the simulator may take to name its line. */
constexpr int simulatorStartMilliseconds = 10000;
/** How often the head unit looks whether the simulator still runs. */
constexpr int simulatorWatchMilliseconds = 500;

/** Reaps the simulator should it end while the head unit runs, and tells the host why the
    board has gone quiet. */
class SimulatorWatch : private juce::Timer
{
public:
    SimulatorWatch(BoardSimulator& simulator, MediaHost& host) : simulator(simulator), host(host)
    {
        if (simulator.processId() > 0)
            startTimer(simulatorWatchMilliseconds);
    }

    ~SimulatorWatch() override { stopTimer(); }

private:
    void timerCallback() override
    {
        std::string why;
        if (!simulator.hasEnded(why))
            return;
        stopTimer();
        host.noteBoardEnded(why);
    }

    BoardSimulator& simulator;
    MediaHost& host;
};

std::string simulatorProgram(const HeadUnitOptions& options)
{
    if (!options.boardSim.empty())
        return options.boardSim;
    return qvhost::programDirectory() + "/board-sim";
}

/** Points COM5: at the board: the given device, or the simulator's pseudo-terminal. board
    says which, for the scripted face. */
bool connectBoard(const HeadUnitOptions& options, bool scripted, BoardSimulator& simulator,
                  std::string& board)
{
    std::string device = options.port;
    if (!device.empty())
    {
        std::string problem;
        if (!SerialPortCheck::check(device, problem))
        {
            std::cerr << "head-unit: --port " << problem << "\n";
            return false;
        }
        board = device;
    }
    else
    {
        std::vector<std::string> args = options.simulatorArguments();
        // Should the head unit end without closing the line properly, the simulator ends too.
        args.push_back("--exit-on-close");
        std::string error;
        if (!simulator.start(simulatorProgram(options), args, !scripted, simulatorStartMilliseconds,
                             error))
        {
            std::cerr << "head-unit: " << error << "\n";
            return false;
        }
        device = simulator.ptyPath();
        board = "the board simulator (process " + std::to_string(simulator.processId()) + ") on " +
                device;
    }
    setenv("QV_SERIAL_COM5", device.c_str(), 1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    HeadUnitOptions options;
    std::string error;
    if (!HeadUnitOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return HeadUnitProgram::usageError(error);
    if (options.help)
    {
        std::cout << HeadUnitOptions::usage();
        return 0;
    }

    const bool scripted = !options.script.empty();
    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (scripted && !HeadUnitProgram::openScript(options.script, scriptFile, script, error))
        return HeadUnitProgram::usageError(error);
    if (!scripted && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
        return HeadUnitProgram::usageError(
            "the terminal face needs a terminal; give --script for the plain-text face");

    qvhost::findLibrariesBesideTheProgram();
    BoardSimulator simulator;
    std::string board;
    if (!connectBoard(options, scripted, simulator, board))
        return HeadUnitProgram::startFailed;
    return HeadUnitProgram::runWithHost(
        options,
        [&](MediaHost& host, NotificationLog& log)
        {
            SimulatorWatch watch(simulator, host);
            if (script != nullptr)
                return HeadUnitProgram::runScript(host, log, *script, options, board);
            return TerminalUi(host, log, options.rowsGiven ? options.rows : mostTerminalRows).run();
        });
}
