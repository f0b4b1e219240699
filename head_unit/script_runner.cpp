/*
 * The whole script is read before the host starts, so a bad line ends the run with nothing driven.
 * After that, start-up and each step taken end in a printed screen, and the exit code tells
 * whether all their waits were met. A step goes through host.perform(), a wait for one of the
 * notifications it announced, and settle(), so that the screen is printed once the messages have
 * calmed down. The waits run the message loop, because that is where notifications are delivered.
 * logMark passes from one print to the next, so each block lists just the entries logged since the
 * block before.
 */
#include "script_runner.h"

#include "message_loop.h"
#include "notification_table.h"
#include "screen_layout.h"

#include "hxgui.h"

namespace headunit
{

ScriptRunner::ScriptRunner(MediaHost& host, NotificationLog& log, std::ostream& out,
                           std::ostream& errors, int timeoutSeconds)
    : host(host), log(log), out(out), errors(errors), timeoutMilliseconds(timeoutSeconds * 1000)
{
}

int ScriptRunner::run(std::istream& script)
{
    std::vector<ScriptStep> steps;
    if (!readScript(script, steps))
        return kBadScript;

    bool allDone = startUp();
    for (const ScriptStep& step : steps)
    {
        // A step that ends the host ends the script too; the steps after it are dropped without
        // changing the result.
        if (!host.isRunning())
            break;
        // runStep stands on the left so that it still runs after an earlier step has failed; the
        // other way round, && would skip it.
        allDone = runStep(step) && allDone;
    }
    if (host.isRunning())
    {
        host.shutDown();
        printScreen("shut down");
    }
    return allDone ? kAllDone : kWaitedInVain;
}

bool ScriptRunner::readScript(std::istream& script, std::vector<ScriptStep>& steps)
{
    std::string line;
    int number = 0;
    while (std::getline(script, line))
    {
        // Blank lines count too, so the number in an error message is the line's place in the
        // script, from 1.
        ++number;
        ScriptStep step;
        std::string error;
        switch (HostCommand::parseLine(line, step, error))
        {
        case HostCommand::LineKind::Blank:
            break;
        case HostCommand::LineKind::Step:
            steps.push_back(step);
            break;
        case HostCommand::LineKind::Error:
            errors << "head-unit: script line " << number << ": " << error << std::endl;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::startUp()
{
    host.start();
    const bool ready =
        MessageLoop::runUntil([this] { return host.isReady(); }, timeoutMilliseconds);
    settle();
    printScreen("start-up", ready ? std::string() : "the library was not shown in time");
    return ready;
}

bool ScriptRunner::runStep(const ScriptStep& step)
{
    MediaHost::Announcements awaited;
    uint64_t before = 0;
    for (int i = 0; i < step.count && host.isRunning(); ++i)
    {
        // The pause falls between repetitions: a count of 3 gives two pauses, a count of 1 none.
        if (i > 0)
            MessageLoop::runFor(kRepeatMilliseconds);
        const MediaHost::Announcements announced = host.perform(step.id);
        // The layer posts its notifications; the message loop delivers them, never during the
        // call, so this counts what came before the command. All repetitions are announced
        // alike: the first announcement will do.
        if (awaited.empty() && !announced.empty())
        {
            awaited = announced;
            before = host.notificationCount(awaited);
        }
    }
    // Quit counts as done at once, with no wait and no settling.
    if (step.id == CommandId::Quit)
    {
        printScreen(step.text);
        return true;
    }
    bool arrived = true;
    if (!awaited.empty())
        arrived = MessageLoop::runUntil([this, &awaited, before]
                                        { return host.notificationCount(awaited) > before; },
                                        timeoutMilliseconds);
    settle();
    std::string note;
    // The division gives back the seconds passed to the constructor: 5000 ms reads "within 5 s".
    if (!arrived)
        note = "no " + describe(awaited) + " within " + std::to_string(timeoutMilliseconds / 1000) +
               " s";
    printScreen(step.text, note);
    return arrived;
}

std::string ScriptRunner::describe(const MediaHost::Announcements& codes)
{
    std::string text;
    for (int code : codes)
        text += (text.empty() ? "" : " or ") + std::string(NotificationTable::find(code).name);
    return text;
}

// Returns once the host has been quiet for kQuietMilliseconds, or after kSettleMilliseconds if it
// never is; running out of time is not reported.
void ScriptRunner::settle()
{
    MessageLoop::runUntil(
        [this]
        {
            // The unsigned difference holds when the counter wraps: activity at 0xFFFFFFF0 and a
            // reading of 0x10 give 32 ms.
            const juce::uint32 quiet = juce::Time::getMillisecondCounter() - host.lastActivityMs();
            return quiet >= static_cast<juce::uint32>(kQuietMilliseconds);
        },
        kSettleMilliseconds);
}

void ScriptRunner::printScreen(const std::string& label, const std::string& note)
{
    const ScreenModel screen = host.screen();
    out << "==== " << label << " ====\n";
    for (const ScreenLine& line : ScreenLayout::listLines(screen.list))
        out << line.text << "\n";
    for (const ScreenLine& line : ScreenLayout::playingLines(screen.playing))
        out << line.text << "\n";
    for (const ScreenLine& line : ScreenLayout::infoBarLines(screen.infoBar))
        out << line.text << "\n";
    out << "Status: " << screen.status << "\n";
    std::string entries;
    for (const std::string& entry : log.entriesSince(logMark))
        entries += (entries.empty() ? "" : ", ") + entry;
    // Moved on only after the entries are read; done earlier, it would leave the Log line empty.
    logMark = log.mark();
    out << "Log: " << entries << "\n";
    if (!note.empty())
        out << "Waited in vain: " << note << "\n";
    out << std::endl;
}

} // namespace headunit
