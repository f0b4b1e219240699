#include "board_process.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace e2e
{

namespace
{
/** How long the simulator may take to name its terminal. */
constexpr int startMilliseconds = 10000;
/** How often a wait looks whether the simulator has ended. */
constexpr auto lookInterval = std::chrono::milliseconds(10);
} // namespace

BoardProcess::BoardProcess(const std::string& program,
                           const std::vector<std::string>& extraArguments, bool exitOnClose)
{
    std::vector<std::string> arguments{"--pty"};
    if (exitOnClose)
        arguments.push_back("--exit-on-close");
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::string error;
    if (!simulator.start(program, arguments, false, startMilliseconds, error))
        throw std::runtime_error("board-sim: " + error);
}

bool BoardProcess::waitForExit(int timeoutMilliseconds)
{
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    std::string why;
    while (!ended && !(ended = simulator.hasEnded(why)) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(lookInterval);
    return ended;
}

} // namespace e2e
