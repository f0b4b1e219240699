// Windows, under Wine: the simulator is a Linux program. The board launcher that runs this test
// (posix/board_launcher.cpp) starts it on Linux on the test's request and maps its terminal to
// Wine's com5, so that the layer's COM5: reaches it; the request goes over a local TCP
// connection whose end ends the board.

#include "com_port_board.h"

#include "board_launcher_protocol.h"

#include <winsock2.h>

#include <ws2tcpip.h>

#include <cstdlib>
#include <stdexcept>

namespace e2e
{

namespace
{

/** How long the launcher may take to start the simulator and map its terminal. */
constexpr int startMilliseconds = 20000;
/** How much longer than its own wait a wait request may take to be answered. */
constexpr int answerMilliseconds = 10000;

/** The launcher's address from the environment. */
sockaddr_in launcherAddress()
{
    const char* text = std::getenv(launcher::addressVariable);
    const std::string address = text != nullptr ? text : "";
    const std::size_t colon = address.rfind(':');
    sockaddr_in out{};
    out.sin_family = AF_INET;
    if (colon == std::string::npos ||
        inet_pton(AF_INET, address.substr(0, colon).c_str(), &out.sin_addr) != 1)
        throw std::runtime_error(std::string("no board launcher: ") + launcher::addressVariable +
                                 " is \"" + address +
                                 "\"; under Wine the end-to-end tests run under "
                                 "e2e-board-launcher, as ctest starts them");
    out.sin_port = htons(static_cast<u_short>(std::atoi(address.c_str() + colon + 1)));
    return out;
}

} // namespace

class ComPortBoard::Runner
{
public:
    Runner()
    {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw std::runtime_error("Winsock cannot be started");
        const sockaddr_in address = launcherAddress();
        connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (connection == INVALID_SOCKET ||
            connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        {
            close();
            throw std::runtime_error("cannot reach the board launcher");
        }
    }

    ~Runner() { close(); }

    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    /** Sends one request line made of fields and returns the answer's fields; throws when the
        launcher does not answer within timeoutMilliseconds. */
    std::vector<std::string> ask(const std::vector<std::string>& fields, int timeoutMilliseconds)
    {
        const std::string line = launcher::lineOf(fields);
        if (send(connection, line.data(), static_cast<int>(line.size()), 0) !=
            static_cast<int>(line.size()))
            throw std::runtime_error("the board launcher has gone");
        return launcher::fieldsOf(readLine(timeoutMilliseconds));
    }

private:
    std::string readLine(int timeoutMilliseconds)
    {
        const DWORD wait = static_cast<DWORD>(timeoutMilliseconds);
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait),
                   sizeof(wait));
        std::string line;
        char c = 0;
        while (recv(connection, &c, 1, 0) == 1)
        {
            if (c == launcher::lineEnd)
                return line;
            line.push_back(c);
        }
        throw std::runtime_error("no answer from the board launcher");
    }

    void close()
    {
        if (connection != INVALID_SOCKET)
            closesocket(connection);
        connection = INVALID_SOCKET;
        WSACleanup();
    }

    SOCKET connection = INVALID_SOCKET;
};

ComPortBoard::ComPortBoard(const std::vector<std::string>& extraArguments)
    : runner(std::make_unique<Runner>())
{
    std::vector<std::string> request{launcher::startRequest, "com" + std::to_string(layerPort)};
    request.insert(request.end(), extraArguments.begin(), extraArguments.end());
    const std::vector<std::string> answer = runner->ask(request, startMilliseconds);
    if (answer.size() != 2 || answer[0] != launcher::okAnswer)
        throw std::runtime_error("the board launcher could not start board-sim: " +
                                 (answer.size() > 1 ? answer[1] : answer[0]));
    terminal = answer[1];
}

ComPortBoard::~ComPortBoard() = default;

bool ComPortBoard::waitForExit(int timeoutMilliseconds)
{
    const std::vector<std::string> answer =
        runner->ask({launcher::waitRequest, std::to_string(timeoutMilliseconds)},
                    timeoutMilliseconds + answerMilliseconds);
    return answer.size() == 1 && answer[0] == launcher::exitedAnswer;
}

} // namespace e2e
