/*
 * Runs the board simulator as a child process and talks to it over pipes. start() spawns it and
 * waits for the line that names its pseudo-terminal; a controlled child keeps both pipes open, so
 * that ask() can write a command and read back one line. Reads go through readLine(), which keeps
 * surplus bytes in pending for the next call. The process id tells whether there is a child to
 * ask, signal or reap, and it returns to -1 once hasEnded() or stop() is done with it.
 */
#include "board_simulator.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace headunit
{

namespace
{

constexpr int stopWaitMilliseconds = 2000;
constexpr const char* ptyPrefix = "PTY ";

// Monotonic, so that setting the system clock neither shortens nor stretches a deadline.
long long nowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

/** Waits up to milliseconds for the child to end; true when it has been reaped. */
bool reap(pid_t pid, int milliseconds)
{
    const long long end = nowMilliseconds() + milliseconds;
    while (true)
    {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // An error other than an interruption means there is no such child left to wait for, which
        // counts as ended too.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (nowMilliseconds() >= end)
            return false;
        usleep(10 * 1000);
    }
}

} // namespace

BoardSimulator::~BoardSimulator()
{
    stop();
}

bool BoardSimulator::start(const std::string& program, const std::vector<std::string>& args,
                           bool quiet, int timeoutMilliseconds, std::string& error, bool controlled)
{
    int out[2];
    int in[2] = {-1, -1};
    // Close-on-exec keeps the parent's pipe ends out of the child; the copies made by dup2 below
    // do not inherit the flag and survive as its standard streams.
    if (pipe2(out, O_CLOEXEC) != 0 || (controlled && pipe2(in, O_CLOEXEC) != 0))
    {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (controlled)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change until the spawn is done.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or reading would never report end of file
    // when the child dies.
    close(out[1]);
    if (controlled)
        close(in[0]);
    // posix_spawn returns the error number itself, so the message is made from spawned and not
    // from errno.
    if (spawned != 0)
    {
        close(out[0]);
        if (controlled)
            close(in[1]);
        pid = -1;
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    if (controlled)
    {
        controlIn = in[1];
        controlOut = out[0];
    }
    const bool named = readPtyLine(out[0], timeoutMilliseconds, error);
    // Uncontrolled, the simulator writes nothing more to its output; it ignores a closed pipe.
    if (!controlled)
        close(out[0]);
    // A child that did not name its line is of no use, so it is ended here and the caller need not
    // call stop().
    if (!named)
        stop();
    return named;
}

// Commands and answers are paired by order alone: one line out, one line back.
bool BoardSimulator::ask(const std::string& command, std::string& answer, int timeoutMilliseconds)
{
    if (controlIn < 0 || pid <= 0)
        return false;
    const std::string line = command + "\n";
    // A pipe may take part of the line, so the loop goes on from the first unwritten byte.
    std::size_t written = 0;
    while (written < line.size())
    {
        const ssize_t n = write(controlIn, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    std::string error;
    return readLine(controlOut, timeoutMilliseconds, answer, error);
}

void BoardSimulator::closeControl()
{
    for (int* fd : {&controlIn, &controlOut})
        if (*fd >= 0)
        {
            close(*fd);
            *fd = -1;
        }
    pending.clear();
}

// Takes one line from pending, reading more while it holds no newline. If a read brings "OK\nPA",
// line becomes "OK" and "PA" waits for the next call.
bool BoardSimulator::readLine(int fd, int timeoutMilliseconds, std::string& line,
                              std::string& error)
{
    const long long end = nowMilliseconds() + timeoutMilliseconds;
    while (pending.find('\n') == std::string::npos)
    {
        const long long left = end - nowMilliseconds();
        if (left <= 0)
        {
            error = "no answer in time";
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left));
        // Timeout and interruption both go back to the top, where the remaining time decides.
        if (polled <= 0)
            continue;
        char buffer[512];
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            error = "the simulator ended";
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t newline = pending.find('\n');
    line = pending.substr(0, newline);
    pending.erase(0, newline + 1);
    return true;
}

bool BoardSimulator::readPtyLine(int fd, int timeoutMilliseconds, std::string& error)
{
    std::string line;
    if (!readLine(fd, timeoutMilliseconds, line, error))
    {
        // Tells the two failures apart by the text readLine() sets, so the wording must match
        // there and here.
        if (error == "no answer in time")
            error = "the simulator did not name its pseudo-terminal in time";
        else
            error = "the simulator ended before it opened its line";
        return false;
    }
    // The prefix must stand at the very start and something must follow it: "PTY /dev/pts/3" gives
    // "/dev/pts/3", while "PTY " alone is refused.
    if (line.rfind(ptyPrefix, 0) != 0 || line.size() <= std::strlen(ptyPrefix))
    {
        error = "the simulator printed \"" + line + "\" instead of its pseudo-terminal";
        return false;
    }
    pty = line.substr(std::strlen(ptyPrefix));
    return true;
}

bool BoardSimulator::hasEnded(std::string& why)
{
    if (pid <= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR))
        return false;
    // The child is reaped, so its number may be reused; forgetting it keeps stop() from signalling
    // another process.
    pid = -1;
    // Checked first because status is not filled in when waitpid fails.
    if (done < 0)
        why = "the board simulator is gone";
    else if (WIFSIGNALED(status))
        why = "the board simulator ended: killed by signal " + std::to_string(WTERMSIG(status));
    else
        why = "the board simulator ended with exit status " + std::to_string(WEXITSTATUS(status));
    return true;
}

void BoardSimulator::stop()
{
    // Done before the pid check, so the pipes are closed even when hasEnded() has already reaped
    // the child.
    closeControl();
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!reap(pid, stopWaitMilliseconds))
    {
        kill(pid, SIGKILL);
        reap(pid, stopWaitMilliseconds);
    }
    pid = -1;
}

} // namespace headunit
