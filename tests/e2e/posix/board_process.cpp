/*
 * Runs a program as a child process, learns its terminal path from the first line it prints, and
 * later ends and reaps it. The constructor gives the child a pipe as standard output and reads
 * that line from it. waitForExit and the destructor both collect the child through reap, which
 * then sets pid to -1, so that no signal or wait goes to a process that is already gone.
 */
#include "board_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e
{

namespace
{
/** How long the simulator may take to print its terminal path. */
constexpr int startTimeoutMilliseconds = 10000;
/** How long a terminated simulator may take to end before it is killed. */
constexpr int termTimeoutMilliseconds = 3000;
/** The first line's prefix. */
const std::string terminalPrefix = "PTY ";
} // namespace

BoardProcess::BoardProcess(const std::string& program,
                           const std::vector<std::string>& extraArguments, bool exitOnClose)
{
    std::vector<std::string> arguments{program, "--pty"};
    if (exitOnClose)
        arguments.push_back("--exit-on-close");
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // The pointers refer to the strings in arguments, which must not change until the spawn is
    // done; the null entry marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the copy made on
    // standard output stays open.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("board-sim: no pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held the write end, a child that died without printing would never cause an
    // end of file.
    close(out[1]);
    if (spawned != 0)
    {
        close(out[0]);
        pid = -1;
        throw std::runtime_error("board-sim: cannot start " + program);
    }

    const std::string line = readTerminalLine(out[0]);
    close(out[0]);
    if (line.rfind(terminalPrefix, 0) != 0)
    {
        // No destructor runs when a constructor throws, so the child has to be ended and reaped
        // here.
        kill(pid, SIGKILL);
        reap(termTimeoutMilliseconds);
        throw std::runtime_error("board-sim printed no terminal path (\"" + line + "\")");
    }
    terminal = line.substr(terminalPrefix.size());
}

BoardProcess::~BoardProcess()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!reap(termTimeoutMilliseconds))
    {
        kill(pid, SIGKILL);
        reap(termTimeoutMilliseconds);
    }
}

bool BoardProcess::waitForExit(int timeoutMilliseconds)
{
    return pid <= 0 || reap(timeoutMilliseconds);
}

std::string BoardProcess::readTerminalLine(int descriptor)
{
    std::string line;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMilliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        pollfd ready{descriptor, POLLIN, 0};
        // Short polls let the loop notice the deadline even if the child prints nothing.
        if (poll(&ready, 1, 50) <= 0)
            continue;
        char c = 0;
        const ssize_t got = read(descriptor, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

bool BoardProcess::reap(int timeoutMilliseconds)
{
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
        {
            // An end by a signal, or a child already collected elsewhere (ECHILD), gives -1.
            status = done == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            pid = -1;
            return true;
        }
        // Checked after waitpid, so a timeout of 0 still looks once.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace e2e
