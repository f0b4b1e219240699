#pragma once

// The head unit's scripted face: a script's commands one by one, each screen printed as text.

#include "host_command.h"
#include "media_host.h"
#include "notification_log.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace headunit
{

/** The scripted face: runs the start-up, then the commands of a script one by one, waits after
    each until its own effect has come (its page, a new item or play status) and the screen has
    settled, and prints every screen as plain text, with a line saying why when the command
    could not act ("Failed: ...") or its effect did not come ("Waited in vain: ..."). A board
    that does not answer ends every wait. Runs on the message thread and drives the message loop
    itself. */
class ScriptRunner
{
public:
    /** Exit codes of run(). */
    enum Result : int
    {
        allStepsDone = 0,
        waitedInVain = 1,
        badScript = 2,
    };

    /** A runner for host; screens go to out, script errors to errors; a command waits at most
        timeoutSeconds. board, when not empty, is printed first: what the head unit is
        connected to. */
    ScriptRunner(MediaHost& host, NotificationLog& log, std::ostream& out, std::ostream& errors,
                 int timeoutSeconds, std::string board = std::string());

    /** Reads the whole script (a bad line stops everything before the start-up, with its
        line number in the message), then runs it and shuts down at its end or at "quit". */
    int run(std::istream& script);

    /** The milliseconds without news after which a screen counts as settled. */
    static constexpr int quietMilliseconds = 400;
    /** The longest wait for a screen to settle. */
    static constexpr int settleMilliseconds = 5000;
    /** The pause between repetitions of a command: well within the skip debounce. */
    static constexpr int repeatMilliseconds = 100;

private:
    bool startUp();
    bool runStep(const ScriptStep& step);
    bool awaitEffect(const std::vector<uint64_t>& serials, std::string& note);
    bool boardGone() const;
    void settle();
    void printScreen(const std::string& label, const std::string& note = std::string());

    MediaHost& host;
    NotificationLog& log;
    std::ostream& out;
    std::ostream& errors;
    int timeoutMilliseconds;
    std::string board;
    uint64_t logMark = 0;
};

} // namespace headunit
