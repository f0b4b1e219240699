// e2e-board-launcher: runs a Windows test program under Wine with the board simulator, a Linux
// program, behind one of Wine's COM ports.
//
// usage: e2e-board-launcher BOARD_SIM DOSDEVICES [--board PORT [ARGUMENT...]] -- COMMAND...
//
// It listens on a local TCP port, named to the command in QV_E2E_BOARD_LAUNCHER, runs COMMAND
// (wine-run.sh with the Windows program and its arguments) and serves the command's requests
// (board_launcher_protocol.h): each starts BOARD_SIM --pty --exit-on-close and maps its
// pseudo-terminal to the COM port asked for, the link DOSDEVICES/<port> that Wine opens for
// \\.\<PORT>. With --board, one simulator with the given arguments is started so before the
// command (without --exit-on-close: the program may look at the port before it opens it for good)
// and ended after it. The exit status is the command's (128 + the signal when one ended it);
// 2 for a mistake on the command line, 3 when the launcher itself cannot start.

#include "board_launcher_protocol.h"
#include "board_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

using namespace e2e;

constexpr int badUsage = 2;
constexpr int startFailed = 3;
/** How often the launcher looks whether the command has ended. */
constexpr int pollMilliseconds = 100;

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

/** A COM port of Wine's mapped to a terminal: the link dosdevices/<port>. Made by renaming a
    fresh link over whatever was there; removed when the object goes, unless another mapping
    has replaced it meanwhile. */
class PortMapping
{
public:
    PortMapping(const std::string& dosdevices, const std::string& port, const std::string& target)
        : link(dosdevices + "/" + port), target(target)
    {
        if (port.size() < 4 || port.compare(0, 3, "com") != 0 ||
            port.find_first_not_of("0123456789", 3) != std::string::npos)
            throw std::runtime_error("not a COM port of Wine's: \"" + port + "\"");
        std::filesystem::create_directories(dosdevices);
        const std::string fresh = link + ".new." + std::to_string(getpid());
        std::filesystem::remove(fresh);
        std::filesystem::create_symlink(target, fresh);
        std::filesystem::rename(fresh, link);
    }

    ~PortMapping()
    {
        std::error_code ec;
        if (std::filesystem::read_symlink(link, ec) == target)
            std::filesystem::remove(link, ec);
    }

    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

private:
    std::string link;
    std::string target;
};

/** A simulator with its port mapped to its terminal. */
struct MappedBoard
{
    MappedBoard(const std::string& boardSim, const std::string& dosdevices, const std::string& port,
                const std::vector<std::string>& arguments, bool exitOnClose)
        : process(boardSim, arguments, exitOnClose),
          mapping(dosdevices, port, process.terminalPath())
    {
    }

    BoardProcess process;
    PortMapping mapping;
};

/** One connection of the command's, with the board it asked for. */
class Client
{
public:
    Client(int socket, const std::string& boardSim, const std::string& dosdevices)
        : socket(socket), boardSim(boardSim), dosdevices(dosdevices)
    {
    }

    /** Closes the connection; the board goes with it. */
    ~Client()
    {
        board.reset();
        ::close(socket);
    }

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    int descriptor() const { return socket; }

    /** Reads what has come and answers each whole request; false once the connection has
        ended. */
    bool serve()
    {
        char data[4096];
        const ssize_t got = ::read(socket, data, sizeof(data));
        if (got < 0 && errno == EINTR)
            return true;
        if (got <= 0)
            return false;
        pending.append(data, static_cast<std::size_t>(got));
        std::size_t end = 0;
        while ((end = pending.find(launcher::lineEnd)) != std::string::npos)
        {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!answer(launcher::fieldsOf(line)))
                return false;
        }
        return true;
    }

private:
    bool answer(const std::vector<std::string>& request)
    {
        std::string reply;
        try
        {
            reply = launcher::lineOf(carryOut(request));
        }
        catch (const std::exception& error)
        {
            reply = launcher::lineOf({launcher::errorAnswer, error.what()});
        }
        return ::send(socket, reply.data(), reply.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(reply.size());
    }

    /** Carries out a request; the answer's fields. */
    std::vector<std::string> carryOut(const std::vector<std::string>& request)
    {
        if (request[0] == launcher::startRequest && request.size() >= 2 && board == nullptr)
        {
            const std::vector<std::string> arguments(request.begin() + 2, request.end());
            board =
                std::make_unique<MappedBoard>(boardSim, dosdevices, request[1], arguments, true);
            return {launcher::okAnswer, board->process.terminalPath()};
        }
        if (request[0] == launcher::waitRequest && request.size() == 2 && board != nullptr)
        {
            const bool ended = board->process.waitForExit(std::atoi(request[1].c_str()));
            return {ended ? launcher::exitedAnswer : launcher::runningAnswer};
        }
        throw std::runtime_error("unexpected request \"" + request[0] + "\"");
    }

    int socket;
    const std::string& boardSim;
    const std::string& dosdevices;
    std::string pending;
    std::unique_ptr<MappedBoard> board;
};

/** A listening socket on 127.0.0.1 at a free port; its address in address. */
int listenLocally(std::string& address)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(local);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&local), size) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        throw std::runtime_error(std::string("cannot listen on 127.0.0.1: ") +
                                 std::strerror(errno));
    address = "127.0.0.1:" + std::to_string(ntohs(local.sin_port));
    return listener;
}

pid_t startCommand(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    std::vector<std::string> copy = command;
    for (std::string& argument : copy)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + command[0]);
    return pid;
}

/** The command's status as a shell gives it. */
int exitCode(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
}

/** Runs the command, serving its requests on listener, until it ends; returns its exit code. */
int serveUntilDone(int listener, pid_t command, const std::string& boardSim,
                   const std::string& dosdevices)
{
    std::vector<std::unique_ptr<Client>> clients;
    bool terminated = false;
    for (;;)
    {
        int raw = 0;
        if (::waitpid(command, &raw, WNOHANG) == command)
            return exitCode(raw);
        if (stopRequested && !terminated)
        {
            ::kill(command, SIGTERM);
            terminated = true;
        }
        std::vector<pollfd> ready{{listener, POLLIN, 0}};
        for (const auto& client : clients)
            ready.push_back({client->descriptor(), POLLIN, 0});
        if (::poll(ready.data(), ready.size(), pollMilliseconds) <= 0)
            continue;
        for (std::size_t i = ready.size() - 1; i >= 1; --i)
            if (ready[i].revents != 0 && !clients[i - 1]->serve())
                clients.erase(clients.begin() + static_cast<long>(i - 1));
        if ((ready[0].revents & POLLIN) != 0)
        {
            const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0)
                clients.push_back(std::make_unique<Client>(socket, boardSim, dosdevices));
        }
    }
}

int usage()
{
    std::cerr << "usage: e2e-board-launcher BOARD_SIM DOSDEVICES [--board PORT [ARGUMENT...]] "
                 "-- COMMAND...\n";
    return badUsage;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 4)
        return usage();
    const std::string& boardSim = args[0];
    const std::string& dosdevices = args[1];
    std::size_t next = 2;
    std::string boardPort;
    std::vector<std::string> boardArguments;
    if (args[next] == "--board")
    {
        boardPort = args.at(++next);
        while (++next < args.size() && args[next] != "--")
            boardArguments.push_back(args[next]);
    }
    if (next >= args.size() || args[next] != "--" || next + 1 >= args.size())
        return usage();
    const std::vector<std::string> command(args.begin() + static_cast<long>(next) + 1, args.end());

    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    try
    {
        std::string address;
        const int listener = listenLocally(address);
        setenv(launcher::addressVariable, address.c_str(), 1);
        std::unique_ptr<MappedBoard> board;
        if (!boardPort.empty())
            board = std::make_unique<MappedBoard>(boardSim, dosdevices, boardPort, boardArguments,
                                                  false);
        const int status = serveUntilDone(listener, startCommand(command), boardSim, dosdevices);
        ::close(listener);
        return status;
    }
    catch (const std::exception& error)
    {
        std::cerr << "e2e-board-launcher: " << error.what() << "\n";
        return startFailed;
    }
}
