// head-unit-soak: the head unit's soak. It serves a library of its own through the board
// simulator (started with --control), drives the head unit against it at random for the given
// minutes, with faults on the line switched on and off and the iPod's library reset now and then,
// and checks after each spell without faults that every awaited page came, that the screen agrees
// with the board, and that memory and descriptors stay flat. The seed it prints runs it again.
//
// usage: head-unit-soak [--minutes M] [--seed N] [--rows N] [--timing PAGES] [--board-sim PATH]

#include "board_simulator.h"
#include "head_unit_program.h"
#include "qvhost/library_path.h"
#include "soak_drive.h"
#include "soak_library.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace headunit;

constexpr int simulatorStartMilliseconds = 10000;

struct SoakOptions
{
    double minutes = 5;
    uint32_t seed = 0;
    bool seedGiven = false;
    int rows = MediaHost::mostRows;
    int timingPages = 0;
    std::string boardSim;
};

int usage(const std::string& error)
{
    std::cerr << "head-unit-soak: " << error << "\n"
              << "usage: head-unit-soak [--minutes M] [--seed N] [--rows N] [--timing PAGES] "
                 "[--board-sim PATH]\n";
    return HeadUnitProgram::badUsage;
}

bool parse(const std::vector<std::string>& args, SoakOptions& out, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        if (i + 1 >= args.size())
        {
            error = args[i] + " needs a value";
            return false;
        }
        const std::string& name = args[i];
        const std::string& value = args[++i];
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        const bool isNumber = end != value.c_str() && *end == '\0' && number >= 0;
        if (name == "--board-sim")
            out.boardSim = value;
        else if (!isNumber)
        {
            error = name + " needs a number, not \"" + value + "\"";
            return false;
        }
        else if (name == "--minutes")
            out.minutes = number;
        else if (name == "--seed" && number <= 4294967295.0)
        {
            out.seed = static_cast<uint32_t>(number);
            out.seedGiven = true;
        }
        else if (name == "--rows" && number >= 1 && number <= 100)
            out.rows = static_cast<int>(number);
        else if (name == "--timing" && number >= 1)
            out.timingPages = static_cast<int>(number);
        else
        {
            error = "unknown option or value " + name + " " + value;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SoakOptions options;
    std::string error;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return usage(error);
    if (!options.seedGiven)
        options.seed = std::random_device{}();
    std::cout << "soak: seed " << options.seed << " (again: head-unit-soak --seed " << options.seed
              << "), " << options.minutes << " minutes, " << options.rows << " rows" << std::endl;

    char folder[] = "/tmp/qv-soak-library-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::cerr << "head-unit-soak: cannot make a folder for the library\n";
        return HeadUnitProgram::startFailed;
    }
    const std::string library = std::string(folder) + "/Soak iPod";
    int status = HeadUnitProgram::startFailed;
    if (!SoakLibrary::write(library, error))
        std::cerr << "head-unit-soak: " << error << "\n";
    else
    {
        qvhost::findLibrariesBesideTheProgram();
        BoardSimulator simulator;
        const std::string program =
            options.boardSim.empty() ? qvhost::programDirectory() + "/board-sim" : options.boardSim;
        if (!simulator.start(program,
                             {"--pty", "--control", "--library", library, "--seed",
                              std::to_string(options.seed), "--exit-on-close"},
                             true, simulatorStartMilliseconds, error, true))
            std::cerr << "head-unit-soak: " << error << "\n";
        else
        {
            setenv("QV_SERIAL_COM5", simulator.ptyPath().c_str(), 1);
            HeadUnitOptions hostOptions;
            hostOptions.rows = options.rows;
            status = HeadUnitProgram::runWithHost(
                hostOptions,
                [&](MediaHost& host, NotificationLog&)
                {
                    SoakDrive drive(host, simulator, std::cout, options.seed, options.minutes);
                    const bool held =
                        options.timingPages > 0 ? drive.measure(options.timingPages) : drive.run();
                    drive.report(std::cout);
                    host.shutDown();
                    std::cout << "soak: " << (held ? "every check held" : "a check failed")
                              << std::endl;
                    return held ? 0 : 1;
                });
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
