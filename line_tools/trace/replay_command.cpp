/*
 * Checks the arguments of a replay, surveys the whole trace, and then plays it either in this
 * process or in child processes. A single session is played here through replayHere. Several
 * sessions, or a loop, make the program start itself once for each session and pass, with the
 * options it was given plus --session, and wait for each child before the next. The exit statuses
 * of the children decide whether the run goes on and what it returns.
 */
#include "replay_command.h"

#include "qvhost/library_path.h"
#include "replay_plan.h"
#include "replay_session.h"
#include "trace_command.h"
#include "trace_input.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace linetools
{

namespace
{

using namespace traceCommand;

/** Whether two paths name the same file (through links, or written otherwise). */
bool sameFile(const std::string& a, const std::string& b)
{
    // Device and inode together identify a file. When either stat fails, as for a record file not
    // yet made, the answer is false.
    struct stat first = {}, second = {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Written by the signal handler and read by the loop in replayCommand, hence the one type a
// handler may portably set.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

/** Runs this program again for one session; its exit status, or -1 when it did not run. */
int replayInChild(const std::vector<std::string>& args, size_t session, const std::string& file)
{
    // readlink adds no terminating zero: the zeroed array and the byte held back provide it.
    char self[4096] = {};
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0)
        return -1;
    std::vector<std::string> childArgs = {"qv-trace", "replay"};
    childArgs.insert(childArgs.end(), args.begin(), args.end());
    // Sessions count from 0 inside and from 1 on the command line. With --session given and --loop
    // not passed on, the child plays its session itself and starts no further process.
    childArgs.insert(childArgs.end(), {"--session", std::to_string(session + 1), file});
    std::vector<char*> argv;
    // The pointers lead into the strings of childArgs, which must stay unchanged until the spawn.
    for (std::string& arg : childArgs)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // SIGINT or SIGTERM can break off the wait; waiting again keeps the child from being left
    // behind while the loop moves on.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // The shell's convention: a child ended by signal 2 gives 130.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string describeSession(const SessionSurvey& session, size_t number, size_t count)
{
    std::string out = "session " + std::to_string(number + 1) + " of " + std::to_string(count) +
                      ", lines " + std::to_string(session.firstLine) + " to " +
                      std::to_string(session.lastLine);
    if (session.wallClockUs)
        out += ", recorded from " + qvtrace::formatWallClock(*session.wallClockUs);
    return out;
}

int replayHere(const std::string& file, const TraceSurvey& survey, size_t session,
               const ReplayOptions& options)
{
    if (survey.sessions[session].calls == 0)
        std::cerr << "qv-trace: " << file
                  << (survey.sessions.size() > 1 ? ": session " + std::to_string(session + 1)
                                                 : std::string())
                  << " holds no calls of the host: the head unit's start-up is made instead\n";
    // Only the last line of a trace can be cut, so the warning concerns the last session alone.
    if (survey.cut && session + 1 == survey.sessions.size())
        std::cerr << "qv-trace: " << file << ": " << survey.cut->describe()
                  << ": the trace is cut short there, and is played up to the line before\n";
    qvhost::findLibrariesBesideTheProgram();
    switch (replaySession(file, survey, session, options, std::cout, std::cerr))
    {
    // A replay that was stopped counts as success, like one that matched; only a divergence or a
    // failed start gives another status.
    case ReplayResult::matched:
    case ReplayResult::stopped:
        return done;
    case ReplayResult::diverged:
        return diverged;
    case ReplayResult::notStarted:
        break;
    }
    return cannotOpen;
}

} // namespace

int replayCommand(const std::vector<std::string>& args)
{
    ReplayOptions options;
    std::string file;
    // A session of 0 means that none was chosen, since --session accepts nothing below 1. These
    // are doubles because readNumber fills a double.
    double session = 0, loop = 1, number = 0;
    // What goes again to a session replayed in a process of its own.
    std::vector<std::string> passedOn;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const bool valued = arg == "--speed" || arg == "--wait" || arg == "--context" ||
                            arg == "--rows" || arg == "--record" || arg == "--session" ||
                            arg == "--loop";
        // Tested once here, so that the branches below can take args[++i] without looking at the
        // end again.
        if (valued && i + 1 == args.size())
            return usage(arg + " needs a value");
        // --session and --loop are left out because this process deals with them: each child gets
        // its own --session. The trace's name is left out too, as replayInChild puts it last.
        if (arg != "--session" && arg != "--loop" && (arg.empty() || arg[0] == '-'))
        {
            passedOn.push_back(arg);
            if (valued)
                passedOn.push_back(args[i + 1]);
        }
        if (arg == "--speed")
        {
            if (!readNumber(args[++i], 0.01, 100, options.speed))
                return usage("--speed needs a number from 0.01 to 100");
        }
        else if (arg == "--wait")
        {
            if (!readNumber(args[++i], 1, 600000, number))
                return usage("--wait needs milliseconds from 1 to 600000");
            options.waitMs = static_cast<int>(number);
        }
        else if (arg == "--context")
        {
            if (!readNumber(args[++i], 0, 1000, number))
                return usage("--context needs a number of lines from 0 to 1000");
            options.contextLines = static_cast<int>(number);
        }
        else if (arg == "--rows")
        {
            if (!readNumber(args[++i], 1, 100, number))
                return usage("--rows needs a number from 1 to 100");
            options.rows = static_cast<int>(number);
        }
        else if (arg == "--record")
            options.record = args[++i];
        else if (arg == "--session")
        {
            // The upper limit fits an int, so the cast is defined; comparing with it refuses
            // fractions such as 2.5.
            if (!readNumber(args[++i], 1, 1e9, session) || session != static_cast<int>(session))
                return usage("--session needs the number of a session, from 1");
        }
        else if (arg == "--loop")
        {
            if (!readNumber(args[++i], 0, 1e9, loop) || loop != static_cast<int>(loop))
                return usage("--loop needs a number of times (0: until a divergence)");
        }
        else if (arg == "--step")
            options.step = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return usage("unknown option " + arg);
        else if (!file.empty())
            return usage("replay takes one trace");
        else
            file = arg;
    }
    if (file.empty())
        return usage("replay needs a trace");
    // A lone "-" is let through the option check above so that it gets this message instead of
    // "unknown option".
    if (file == "-")
        return usage("replay reads its trace twice, so it takes a file, not standard input");
    if (!options.record.empty() && sameFile(options.record, file))
        return usage("--record " + options.record + " is the trace being replayed");
    std::unique_ptr<TraceInput> input = openTrace(file);
    if (!input)
        return cannotOpen;
    // The whole trace is read before anything is played, so a bad line near its end refuses the
    // replay at the start.
    const TraceSurvey survey = surveyTrace(*input, options.rows);
    if (!survey.failure.empty())
    {
        std::cerr << "qv-trace: " << survey.failure << "\n";
        return cannotOpen;
    }
    if (!survey.errors.empty())
    {
        for (const qvtrace::LineError& error : survey.errors)
            std::cerr << "qv-trace: " << file << ": " << error.describe() << "\n";
        std::cerr << "qv-trace: " << file << " cannot be replayed\n";
        return badTrace;
    }
    if (survey.sessions.empty())
    {
        std::cerr << "qv-trace: " << file << " holds nothing to replay\n";
        return badTrace;
    }
    const size_t sessions = survey.sessions.size();
    // Can only be checked now, as the survey is what counts the sessions.
    if (session > static_cast<double>(sessions))
        return usage("--session " + std::to_string(static_cast<int>(session)) + ": " + file +
                     " holds " + std::to_string(sessions) +
                     (sessions == 1 ? " session" : " sessions"));
    // One session without a loop is played here, and so is a session chosen by number, which is
    // how each child comes this way. One session with --loop 3 goes to three children.
    const bool oneHere = session > 0 || (sessions == 1 && loop == 1);
    // The warnings cover the whole trace. With several sessions, a run for one of them leaves them
    // out, so the children do not repeat what the parent printed.
    if (session == 0 || sessions == 1)
        for (const std::string& warning : survey.warnings)
            std::cerr << "qv-trace: " << file << ": " << warning << "\n";
    if (oneHere)
        return replayHere(file, survey, session > 0 ? static_cast<size_t>(session) - 1 : 0,
                          options);

    // Each session, and each pass of a loop, into a layer of its own: a process of its own,
    // as a head unit that starts again.
    struct sigaction action = {};
    // No SA_RESTART is set, so a signal wakes waitpid, which then waits on for the child; the
    // loops below see the flag before the next session. In the child, exec puts caught signals
    // back to their default action.
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    size_t matched = 0, failed = 0;
    // A loop of 0 has no last pass: it ends by a signal, a divergence or a failed child.
    for (size_t pass = 0; (loop == 0 || pass < static_cast<size_t>(loop)) && !interrupted; ++pass)
    {
        for (size_t s = 0; s < sessions && !interrupted; ++s)
        {
            std::string heading = "qv-trace: ";
            if (loop != 1)
                heading += "pass " + std::to_string(pass + 1) +
                           (loop > 0 ? " of " + std::to_string(static_cast<size_t>(loop)) : "") +
                           ", ";
            // Flushed before the child starts, because both write to the same standard output and
            // the heading has to come first.
            std::cout << heading << describeSession(survey.sessions[s], s, sessions) << "\n"
                      << std::flush;
            const int status = replayInChild(passedOn, s, file);
            if (status == done)
            {
                ++matched;
                continue;
            }
            ++failed;
            // Anything but a match or a divergence ends the whole run, as the next session would
            // likely meet the same trouble.
            if (status != diverged)
            {
                std::cerr << "qv-trace: the replay of session " << s + 1 << " ended with status "
                          << status << "\n";
                // -1 for a child that did not run, and values above cannotWrite such as 130 after
                // a signal, become cannotOpen; the others are returned as they are.
                return status < 0 || status > cannotWrite ? cannotOpen : status;
            }
            // Without a loop the remaining sessions are still played and the divergence shows in
            // the final status; a loop stops at once.
            if (loop != 1)
            {
                std::cout << "qv-trace: the loop stops at the divergence\n";
                return diverged;
            }
        }
    }
    // Counts replays, not sessions: three sessions in two passes give "6 of 6".
    std::cout << "qv-trace: " << matched << " of " << matched + failed
              << " session replays without divergence\n";
    if (interrupted)
        std::cout << "qv-trace: interrupted\n";
    // An interrupted run returns done when no replay before the interruption diverged.
    return failed == 0 ? done : diverged;
}

} // namespace linetools
