#include "script_runner.h"

#include "message_loop.h"
#include "screen_layout.h"

#include "hxgui.h"

#include <iterator>
#include <utility>

namespace headunit
{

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
        if (!host.isRunning())
            break;
        allDone = runStep(step) && allDone;
    }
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
    const bool ready = MessageLoop::runUntil([this] { return host.isReady() && !host.isBusy(); },
                                             timeoutMilliseconds);
    settle();
    printScreen("start-up", ready ? std::string() : "the library was not shown in time");
    return ready;
}

bool ScriptRunner::runStep(const ScriptStep& step)
{
    switch (step.id)
    {
    case CommandId::wait:
        MessageLoop::runFor(step.count * 1000);
        printScreen(step.text);
        return true;
    case CommandId::show:
        settle();
        printScreen(step.text);
        return true;
    default:
        break;
    }
    for (int i = 0; i < step.count && host.isRunning(); ++i)
    {
        if (i > 0)
            MessageLoop::runFor(repeatMilliseconds);
        host.perform(step.id);
    }
    if (step.id == CommandId::quit)
    {
        printScreen(step.text);
        return true;
    }
    std::string note;
    const bool arrived = awaitEffect(note);
    settle();
    printScreen(step.text, note);
    return arrived;
}

bool ScriptRunner::awaitEffect(std::string& note)
{
    if (MessageLoop::runUntil([this] { return !host.isBusy(); }, timeoutMilliseconds))
        return true;
    note = "no " + host.awaitedEffect() + " within " + std::to_string(timeoutMilliseconds / 1000) +
           " s";
    return false;
}

void ScriptRunner::settle()
{
    MessageLoop::runUntil(
        [this]
        {
            const juce::uint32 quiet = juce::Time::getMillisecondCounter() - host.lastActivityMs();
            return quiet >= static_cast<juce::uint32>(quietMilliseconds) && !host.isBusy();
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
    logMark = log.mark();
    out << "Log: " << entries << "\n";
    if (!note.empty())
        out << "Waited in vain: " << note << "\n";
    out << std::endl;
}

} // namespace headunit
