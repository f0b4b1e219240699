// Linux: the test starts the simulator itself and points COM5: at its terminal through the
// data layer's QV_SERIAL_COMn.

#include "com_port_board.h"

#include "board_process.h"

#include <cstdlib>

namespace e2e
{

class ComPortBoard::Runner
{
public:
    explicit Runner(const std::vector<std::string>& extraArguments)
        : process(E2E_BOARD_SIM, extraArguments)
    {
    }

    BoardProcess process;
};

ComPortBoard::ComPortBoard(const std::vector<std::string>& extraArguments)
    : runner(std::make_unique<Runner>(extraArguments)), terminal(runner->process.terminalPath())
{
    const std::string variable = "QV_SERIAL_COM" + std::to_string(layerPort);
    setenv(variable.c_str(), terminal.c_str(), 1);
}

ComPortBoard::~ComPortBoard() = default;

bool ComPortBoard::waitForExit(int timeoutMilliseconds)
{
    return runner->process.waitForExit(timeoutMilliseconds);
}

} // namespace e2e
