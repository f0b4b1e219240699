/*
 * Plays a script against the media host and writes a transcript of its screens, turning the
 * message loop itself while it waits. The script is parsed in full before the host starts. An
 * ordinary step is then performed, awaited by the serials the host returned, left to settle and
 * printed. A step whose effect fails to come changes the exit code but does not stop the steps
 * after it. logMark moves on with every printed screen, so each shows only the log entries since
 * the one before.
 */
#include "script_runner.h"

#include "qvhost/message_loop.h"
#include "screen_layout.h"

#include "hxgui.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace headunit
{

namespace
{

constexpr const char* inVainLine = "Waited in vain: ";

} // namespace

ScriptRunner::ScriptRunner(MediaHost& host, NotificationLog& log, std::ostream& out,
                           std::ostream& errors, int timeoutSeconds, std::string board)
    : host(host), log(log), out(out), errors(errors), timeoutMilliseconds(timeoutSeconds * 1000),
      board(std::move(board))
{
}

int ScriptRunner::run(std::istream& script)
{
    const std::string text{std::istreambuf_iterator<char>(script),
                           std::istreambuf_iterator<char>()};
    std::vector<ScriptStep> steps;
    std::string error;
    if (!HostCommand::parseScript(text, steps, error))
    {
        errors << "head-unit: script " << error << std::endl;
        return badScript;
    }
    if (!board.empty())
        out << "Board: " << board << "\n\n";

    bool allDone = startUp();
    for (const ScriptStep& step : steps)
    {
        // A "quit" step, or anything else that stops the host, ends the script here.
        if (!host.isRunning())
            break;
        // runStep stands on the left of && so that it still runs after an earlier step has failed.
        allDone = runStep(step) && allDone;
    }
    // After "quit" the host is no longer running and its last screen is already printed, so
    // neither is done twice.
    if (host.isRunning())
    {
        host.shutDown();
        printScreen("shut down");
    }
    return allDone ? allStepsDone : waitedInVain;
}

bool ScriptRunner::startUp()
{
    host.start();
    qvhost::MessageLoop::runUntil(
        [this] { return (host.isReady() && !host.isBusy()) || boardGone(); }, timeoutMilliseconds);
    // Judged before settle(), so a library that turns ready only during the settling still counts
    // as late.
    const bool ready = host.isReady() && !host.isBusy();
    settle();
    std::string note;
    if (!ready)
        note = inVainLine + (boardGone() ? host.screen().status
                                         : std::string("the library was not shown in time"));
    printScreen("start-up", note);
    return ready;
}

bool ScriptRunner::runStep(const ScriptStep& step)
{
    switch (step.id)
    {
    // The screen is printed as it is when the seconds are over, without settling. A count of 3
    // gives 3000 ms.
    case CommandId::wait:
        qvhost::MessageLoop::runFor(step.count * 1000);
        printScreen(step.text);
        return true;
    case CommandId::show:
        settle();
        printScreen(step.text);
        return true;
    default:
        break;
    }
    std::vector<uint64_t> serials;
    // "next 3" performs the command three times with two pauses between, and keeps one serial for
    // each. A host that stops midway ends the repetitions.
    for (int i = 0; i < step.count && host.isRunning(); ++i)
    {
        if (i > 0)
            qvhost::MessageLoop::runFor(repeatMilliseconds);
        serials.push_back(host.perform(step.id));
    }
    if (step.id == CommandId::quit)
    {
        printScreen(step.text);
        return true;
    }
    std::string note;
    // The outcome is decided before the screen settles, so the settling time cannot turn a missed
    // effect into an arrived one.
    const bool arrived = awaitEffect(serials, note);
    settle();
    printScreen(step.text, note);
    return arrived;
}

bool ScriptRunner::boardGone() const
{
    const ScreenModel screen = host.screen();
    return screen.boardLost;
}

bool ScriptRunner::awaitEffect(const std::vector<uint64_t>& serials, std::string& note)
{
    // This command's own effect, once: an earlier command that waited in vain is not waited
    // for again, and a board that does not answer ends the wait.
    const auto pending = [&]
    {
        // One repetition still awaiting keeps the whole step pending. With no serials nothing is
        // pending, and the step counts as done.
        return std::any_of(serials.begin(), serials.end(),
                           [&](uint64_t serial) {
                               return host.outcome(serial).state == CommandOutcome::State::awaiting;
                           });
    };
    qvhost::MessageLoop::runUntil([&] { return !pending() || boardGone(); }, timeoutMilliseconds);
    // Failures are looked for before the timeout, so a refused command is reported with its own
    // reason even if another repetition is still awaiting. The first failed serial gives the note.
    for (uint64_t serial : serials)
    {
        const CommandOutcome result = host.outcome(serial);
        if (result.state == CommandOutcome::State::failed)
        {
            note = "Failed: " + result.reason;
            return false;
        }
    }
    if (!pending())
        return true;
    note = inVainLine + (boardGone() ? host.screen().status
                                     : "no " + host.awaitedEffect() + " within " +
                                           std::to_string(timeoutMilliseconds / 1000) + " s");
    return false;
}

void ScriptRunner::settle()
{
    qvhost::MessageLoop::runUntil(
        [this]
        {
            // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00
            // to 0x100 gives 512.
            const juce::uint32 quiet = juce::Time::getMillisecondCounter() - host.lastActivityMs();
            // Quiet alone is not enough, as a busy host may still bring news. If neither comes
            // within settleMilliseconds, the screen is printed as it stands.
            return (quiet >= static_cast<juce::uint32>(quietMilliseconds) && !host.isBusy()) ||
                   boardGone();
        },
        settleMilliseconds);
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
    // Moved only after the entries were read, so the next screen starts where this one ended.
    logMark = log.mark();
    out << "Log: " << entries << "\n";
    if (!note.empty())
        out << note << "\n";
    // std::endl also flushes, so a reader of a pipe gets each screen as soon as it is printed.
    out << std::endl;
}

} // namespace headunit
