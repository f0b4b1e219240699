#pragma once

// The line tools, the head unit and the board simulator as child processes of a test: run to
// the end with their output, or kept running in the background until the test stops them.
// No process outlives its object.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace linetest
{

/** How a program ended and what it printed. */
struct ProgramRun
{
    int exitStatus = -1;
    std::string output;
    std::string errors;
};

/** Runs program with args to its end (killed after timeout), standard input from input (a
    file; empty: /dev/null), with the variables of environment ("NAME=value") set as well. */
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::chrono::seconds timeout = std::chrono::seconds(240),
                      const std::string& input = std::string(),
                      const std::vector<std::string>& environment = {});

/** Runs program to its end with its standard output into the file at path (/dev/full, say);
    output stays empty. */
ProgramRun runWritingTo(const std::string& program, const std::vector<std::string>& args,
                        const std::string& path);

/** Runs program to its end with its standard output on a terminal of its own (a
    pseudo-terminal), as a user at a terminal runs it; output is what the terminal showed. */
ProgramRun runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {});

/** A program in the background, its standard output kept in a file. */
class Background
{
public:
    /** Where its standard output goes. */
    enum class Output
    {
        file,      ///< a file that output() reads
        unreadPipe ///< a pipe that nobody reads (a pager paused): it fills and then holds
    };

    /** Starts program with args; throws std::runtime_error when it cannot. */
    Background(const std::string& program, const std::vector<std::string>& args,
               Output output = Output::file);
    /** Stops it (SIGTERM, then SIGKILL) and reaps it if it still runs. */
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    /** The first line of its standard output that begins with prefix, once it has come (up
        to the timeout); empty when it did not come. */
    std::string lineStartingWith(const std::string& prefix,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(20));

    /** Sends SIGTERM and waits for the end; its exit status (128 + signal when killed). */
    int stop();

    /** Everything it has written to standard output and standard error so far (of an unread
        pipe: what it held when last asked, read now). */
    std::string output() const;
    std::string errors() const;

private:
    pid_t pid = -1;
    int unreadEnd = -1;
    mutable std::string piped;
    std::string outputPath;
    std::string errorsPath;
    int status = -1;
};

/** A directory of its own for one test, removed at the end. */
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /** A path inside it. */
    std::string file(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

/** The whole content of a file ("" when it cannot be read). */
std::string readFile(const std::string& path);

/** Writes text to a file. */
void writeFile(const std::string& path, const std::string& text);

} // namespace linetest
