#pragma once

// The board simulator started beside the head unit as a child process on a pseudo-terminal.

#include <string>
#include <sys/types.h>
#include <vector>

namespace headunit
{

/** The decoder-board simulator as a child process on a pseudo-terminal: started with --pty,
    it names its line on the first line of its output. Stopped (SIGTERM, then SIGKILL if it
    does not end) when the object goes. */
class BoardSimulator
{
public:
    /** Not started. */
    BoardSimulator() = default;

    /** Stops the simulator if it runs. */
    ~BoardSimulator();

    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    /** Starts program with args and waits (up to timeoutMilliseconds) for its "PTY <path>"
        line. With quiet its standard error goes to /dev/null. With controlled its standard
        input and output stay connected, for ask() (give it --control). False with a message in
        error when it cannot be started or does not name its line. */
    bool start(const std::string& program, const std::vector<std::string>& args, bool quiet,
               int timeoutMilliseconds, std::string& error, bool controlled = false);

    /** Sends one command on the simulator's control line and reads its answer line (without
        its line end). False when the simulator was not started controlled, or does not answer
        within timeoutMilliseconds. */
    bool ask(const std::string& command, std::string& answer, int timeoutMilliseconds);

    /** Ends the simulator and waits for it. */
    void stop();

    /** True when the simulator has ended by itself; it is reaped, and why says how it ended
        ("the board simulator ended: killed by signal 9"). False while it runs, or when it
        was never started. */
    bool hasEnded(std::string& why);

    /** The simulator's process id; -1 when it does not run. */
    pid_t processId() const { return pid; }

    /** The pseudo-terminal the simulator serves. */
    const std::string& ptyPath() const { return pty; }

private:
    bool readLine(int fd, int timeoutMilliseconds, std::string& line, std::string& error);
    bool readPtyLine(int fd, int timeoutMilliseconds, std::string& error);
    void closeControl();

    pid_t pid = -1;
    std::string pty;
    /** The control line: the simulator's standard input and output, and what has been read
        of its output beyond the last whole line. */
    int controlIn = -1;
    int controlOut = -1;
    std::string pending;
};

} // namespace headunit
