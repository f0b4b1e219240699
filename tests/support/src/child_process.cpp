/*
 * Runs other programs for tests and captures what they write. The run functions go through the
 * same steps: make the pipes or terminal, spawn the child with them as its standard streams, close
 * the parent's copies, read until the child's side is closed, then reap it for an exit code.
 * Background instead leaves the child running and keeps its pid until stop or waitForExit has
 * reaped it, so its output can be looked at meanwhile. Reading comes before reaping because a
 * child facing a full pipe blocks and would not end.
 */
#include "qvtest/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qvtest
{
namespace
{

/** This process's environment with the variables given set as well. */
std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> out;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry = *variable;
        bool replaced = false;
        // The names are compared with their '=' included, so setting "PATH=/x" replaces
        // "PATH=/bin" but leaves "PATH_EXTRA=1" alone.
        for (const std::string& set : extra)
            replaced = replaced ||
                       entry.substr(0, entry.find('=') + 1) == set.substr(0, set.find('=') + 1);
        if (!replaced)
            out.push_back(entry);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// Starts program with the three descriptors as its standard streams and returns its pid, or -1 on
// failure. The program is not looked up in PATH, so it needs a usable path. The caller keeps its
// own descriptors and has to close them.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int in, int out,
            int err, const std::vector<std::string>& environment = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into words, which must not change or go away before posix_spawn has
    // returned.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environmentWith(environment);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Follows the shell's convention: a child that exits with 3 gives 3, one ended by SIGKILL (9)
// gives 128 + 9 = 137.
int exitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/** Reaps pid within timeout, else kills it; its exit code. */
int reap(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // With a timeout of 0 this loop is skipped and the child is killed at once. One that has
    // already ended keeps its real exit code, since a signal does not change the status of a
    // process waiting to be reaped.
    while (std::chrono::steady_clock::now() < until)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return exitCode(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return exitCode(status);
}

/** Reads a child's output into run.output and its errors into run.errors until both have
    ended (a read that gives nothing or fails: a closed pipe, a terminal whose other side is
    closed) or timeout has passed; during sees the output after each piece. Returns how many
    of the two were still open. */
int collect(int output, int errors, std::chrono::seconds timeout, ProgramRun& run,
            const OutputWatch& during)
{
    pollfd fds[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    const auto until = std::chrono::steady_clock::now() + timeout;
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < until)
    {
        // Waits at most 500 ms at a time, so the deadline is looked at even when the child is
        // silent.
        if (poll(fds, 2, 500) < 0 && errno != EINTR)
            break;
        for (pollfd& fd : fds)
        {
            // A closed pipe may report POLLHUP without POLLIN; it must still be read, since that
            // read is what marks the end.
            if (fd.fd < 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fd.fd, buffer, sizeof buffer);
            if (got <= 0)
            {
                // poll skips negative descriptors. Only this local copy changes; the caller still
                // closes the real one.
                fd.fd = -1;
                --open;
                continue;
            }
            (&fd == &fds[0] ? run.output : run.errors).append(buffer, static_cast<size_t>(got));
            if (&fd == &fds[0] && during)
                during(run.output);
        }
    }
    return open;
}

/** Drops the banner a debug build of JUCE writes on standard error as it loads. */
std::string withoutBanner(std::string errors)
{
    // Without a newline, find gives npos, npos + 1 wraps to 0 and nothing is erased.
    if (errors.rfind("JUCE v", 0) == 0)
        errors.erase(0, errors.find('\n') + 1);
    return errors;
}

} // namespace

// input is the path of a file to feed the child, not the text itself; when empty, the child reads
// /dev/null.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::chrono::seconds timeout, const std::string& input,
                      const std::vector<std::string>& environment, const OutputWatch& during)
{
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return run;
    const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const pid_t pid = spawn(program, args, in, out[1], err[1], environment);
    close(in);
    // While the parent holds a write end, the pipes never report their end and collect would run
    // until its timeout.
    close(out[1]);
    close(err[1]);
    const int open = pid > 0 ? collect(out[0], err[0], timeout, run, during) : 0;
    close(out[0]);
    close(err[0]);
    // A stream still open means that collect gave up, so the child gets no more time. Otherwise it
    // has 10 seconds to exit after closing its output.
    if (pid > 0)
        run.exitStatus = reap(pid, std::chrono::milliseconds(open > 0 ? 0 : 10000));
    run.errors = withoutBanner(run.errors);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// Standard output goes straight into the file at path, replacing its contents, so run.output stays
// empty. With a single pipe left to read, a plain blocking loop does. The 60 seconds for reaping
// count only from the end of standard error.
ProgramRun runWritingTo(const std::string& program, const std::vector<std::string>& args,
                        const std::string& path)
{
    ProgramRun run;
    int err[2];
    if (pipe(err) != 0)
        return run;
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn(program, args, in, out, err[1]);
    close(in);
    close(out);
    close(err[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(err[0], buffer, sizeof buffer)) > 0;)
        run.errors.append(buffer, static_cast<size_t>(got));
    close(err[0]);
    if (pid > 0)
        run.exitStatus = reap(pid, std::chrono::seconds(60));
    run.errors = withoutBanner(run.errors);
    return run;
}

// Only standard output is a terminal here; input is /dev/null and errors go through a pipe, so the
// two texts stay apart.
ProgramRun runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment)
{
    ProgramRun run;
    int master = -1, slave = -1;
    int err[2];
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(err) != 0)
        return run;
    const int in = open("/dev/null", O_RDONLY);
    const pid_t pid = spawn(program, args, in, slave, err[1], environment);
    close(in);
    // The read on master fails only once no one holds the slave side, this process included.
    close(slave);
    close(err[1]);
    // The terminal's output until the program has closed its side (a read then fails).
    const int open = pid > 0 ? collect(master, err[0], std::chrono::seconds(60), run, {}) : 0;
    close(master);
    close(err[0]);
    if (pid > 0)
        run.exitStatus = reap(pid, std::chrono::milliseconds(open > 0 ? 0 : 10000));
    // The terminal ends lines in CR LF.
    std::string lines;
    // Every CR is dropped, also those the program wrote itself: "10%\r20%\r\n" becomes "10%20%\n".
    for (char c : run.output)
        if (c != '\r')
            lines += c;
    run.output = lines;
    run.errors = withoutBanner(run.errors);
    return run;
}

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       Output output)
{
    char outName[] = "/tmp/qv-test-out-XXXXXX";
    char errName[] = "/tmp/qv-test-err-XXXXXX";
    int out = mkstemp(outName);
    const int err = mkstemp(errName);
    // mkstemp has put the real names into the arrays, so they are copied only after the calls.
    outputPath = outName;
    errorsPath = errName;
    if (output == Output::unreadPipe)
    {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("no pipe for " + program);
        close(out);
        // The child writes into the pipe instead of the file, and blocks once it is full, until
        // output() drains it.
        out = ends[1];
        unreadEnd = ends[0];
    }
    const int in = open("/dev/null", O_RDONLY);
    pid = spawn(program, args, in, out, err);
    close(in);
    close(out);
    close(err);
    if (pid <= 0)
        throw std::runtime_error("cannot start " + program);
}

Background::~Background()
{
    if (pid > 0)
        stop();
    if (unreadEnd >= 0)
        close(unreadEnd);
    unlink(outputPath.c_str());
    unlink(errorsPath.c_str());
}

// Reads the whole output anew every 20 ms and returns the earliest matching line, or an empty
// string once the timeout has passed.
std::string Background::lineStartingWith(const std::string& prefix,
                                         std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until)
    {
        std::istringstream lines(output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0)
                return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::string();
}

// Asks with SIGTERM first, and reap resorts to SIGKILL after 10 seconds. Further calls return the
// stored status.
int Background::stop()
{
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        status = reap(pid, std::chrono::seconds(10));
        // Once reaped, the number may be given to another process, so it must not be signalled
        // again.
        pid = -1;
    }
    return status;
}

// Returns -1 if the child is still running at the deadline, and keeps the pid so that it can be
// waited for again or stopped. The child is checked before the clock, so a timeout of 0 still
// looks once.
int Background::waitForExit(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (pid > 0)
    {
        int ended = 0;
        if (waitpid(pid, &ended, WNOHANG) == pid)
        {
            status = exitCode(ended);
            pid = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

std::string Background::output() const
{
    if (unreadEnd < 0)
        return readFile(outputPath);
    char buffer[4096];
    for (;;)
    {
        pollfd ready{unreadEnd, POLLIN, 0};
        // A poll that does not wait keeps the read below from blocking while the child is alive
        // but silent.
        if (poll(&ready, 1, 0) <= 0)
            break;
        const ssize_t got = read(unreadEnd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        // Bytes read from a pipe are gone from it, so they are gathered here for each call to
        // return the output from its start.
        piped.append(buffer, static_cast<size_t>(got));
    }
    return piped;
}

std::string Background::errors() const
{
    return withoutBanner(readFile(errorsPath));
}

TempDir::TempDir()
{
    char name[] = "/tmp/qv-test-XXXXXX";
    path = mkdtemp(name);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(path, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the function returns.
    std::ofstream(path) << text;
}

} // namespace qvtest
