/*
 * Drives the head unit with seeded random commands while the simulated line is made bad and good
 * by turns, and stops at the first check that fails. run starts the host and alternates the
 * spells; in each, control sets the faults, act gives commands and collect counts those that are
 * settled. A spell without faults ends with settleAll, checkScreen and checkUse in that order, as
 * the screen is judged once no command waits any more. measure does timed page turns instead of
 * spells, after the same start-up. They share given, the commands not yet collected, and counts,
 * which report prints.
 */
#include "soak_drive.h"

#include "board_state.h"
#include "qvhost/message_loop.h"
#include "screen_layout.h"

#include "hxgui.h"

#include <algorithm>
#include <iomanip>

namespace headunit
{

namespace
{

/** How long the simulator may take to answer its control line. */
constexpr int controlAnswerMs = 3000;
/** How long the root may take to show at start-up: the layer asks for it after 3 s. */
constexpr int startUpWithinMs = 30000;
/** How long a command waits for its effect in a spell without faults before the next one. */
constexpr int commandWaitMs = 10000;

uint32_t clockMs()
{
    return juce::Time::getMillisecondCounter();
}

/** The actions and how often each comes, in a spell with faults and in one without. */
struct ActionRow
{
    // A SoakDrive::Action held as an int; pick casts it back.
    int action;
    int faultyWeight;
    int quietWeight;
};

/** The faults of a spell with faults, one picked at random. */
const char* const faultChoices[] = {
    "faults drop=20 corrupt=0 delay=0",   "faults drop=0 corrupt=25 delay=0",
    "faults drop=10 corrupt=10 delay=0",  "faults drop=0 corrupt=0 delay=250",
    "faults drop=20 corrupt=0 delay=120",
};

// Like the choices above, it must begin with "faults " and its seven characters, which spell cuts
// off when it prints the line.
constexpr const char* noFaults = "faults drop=0 corrupt=0 delay=0";

// Takes a copy, since it sorts the values. With an even count it gives the upper of the middle
// two: 10, 20, 30, 40 gives 30.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// The end is fixed here, 5 minutes being 300000 ms from now, so the time that start-up takes comes
// off the spells.
SoakDrive::SoakDrive(MediaHost& host, BoardSimulator& board, std::ostream& out, uint32_t seed,
                     double minutes)
    : host(host), board(board), out(out), seed(seed),
      endMs(clockMs() + static_cast<uint32_t>(minutes * 60000)), random(seed)
{
}

// Both ends are included: between(1, 4) adds a remainder of 0 to 3 to 1. high must not be below
// low, and the whole 32-bit range would make the divisor 0.
uint32_t SoakDrive::between(uint32_t low, uint32_t high)
{
    return low + random() % (high - low + 1);
}

// Prints the reason and sets failed, but does not stop anything itself: callers return, and the
// loops of run, measure and spell end when they next look at failed. Nothing here clears it again.
void SoakDrive::fail(const std::string& why)
{
    failed = true;
    out << "soak: FAILED: " << why << " (seed " << seed << ")" << std::endl;
}

// No answer in time and an answer that begins with "error" both count as a failure of the soak,
// reported here. answer is written on success alone.
bool SoakDrive::control(const std::string& command, std::string* answer)
{
    std::string line;
    if (!board.ask(command, line, controlAnswerMs) || line.rfind("error", 0) == 0)
    {
        fail("the simulator did not take \"" + command + "\": " + line);
        return false;
    }
    if (answer != nullptr)
        *answer = line;
    return true;
}

// Begins with a spell with faults and alternates until the time is up or a check fails. A spell
// without faults then closes the run, even if start-up used up all the time, so a run that has not
// failed comes to at least one check.
bool SoakDrive::run()
{
    if (!startUp())
        return false;
    for (bool faulty = true; !failed && clockMs() < endMs; faulty = !faulty)
    {
        ++counts.spells;
        spell(faulty, faulty ? between(15000, 45000) : between(15000, 30000));
    }
    if (!failed)
    {
        // The last spell had faults: one more without, for the checks.
        ++counts.spells;
        spell(false, 5000);
    }
    return !failed;
}

bool SoakDrive::measure(int pages)
{
    if (!startUp())
        return false;
    // Down to the large folder on the root's first page, and into it.
    for (int i = 0; i < host.rows(); ++i)
    {
        // Read anew in each round, because cursorDown may have changed the screen. The range test
        // before the name is read covers a page without rows.
        const ListScreen list = host.screen().list;
        if (list.cursor < static_cast<int>(list.rows.size()) &&
            list.rows[static_cast<std::size_t>(list.cursor)].name == "Large Folder")
            break;
        host.perform(CommandId::cursorDown);
    }
    give(CommandId::open);
    if (!qvhost::MessageLoop::runUntil([this] { return !host.isBusy(); }, commandWaitMs))
    {
        fail("the large folder did not open");
        return false;
    }
    out << "soak: in " << host.screen().list.title << ", " << host.screen().list.total << " items"
        << std::endl;
    // Forward over pages the layer fetches ahead, back over the pages seen, then from the last
    // page (End) back over pages not fetched yet.
    const struct
    {
        const char* what;
        CommandId first;
        CommandId then;
    } runs[] = {
        {"forward", CommandId::pageDown, CommandId::pageDown},
        {"backward over the pages seen", CommandId::pageUp, CommandId::pageUp},
        {"from the last page backward, fetched as they come", CommandId::lastPage,
         CommandId::pageUp},
    };
    for (const auto& run : runs)
    {
        std::vector<double> times;
        for (int i = 0; i < pages && !failed; ++i)
        {
            // The first press of a run may differ from the others: with three pages the last run
            // gives lastPage, pageUp, pageUp.
            give(i == 0 ? run.first : run.then, true);
            const Given turn = given.back();
            // Looked at every millisecond, for the time to the millisecond.
            while (host.outcome(turn.serial).state == CommandOutcome::State::awaiting &&
                   clockMs() - turn.givenMs < static_cast<uint32_t>(commandWaitMs))
                qvhost::MessageLoop::runFor(1);
            if (host.outcome(turn.serial).state == CommandOutcome::State::awaiting)
                fail("a page turn did not come within 10 s");
            // A turn that acted at once counts too, with a time near 0, so these medians cover
            // pages already at hand as well as fetched ones. A turn that timed out is also entered
            // before the loop ends.
            times.push_back(clockMs() - turn.givenMs);
            counts.pageTurnMs.push_back(times.back());
            // This pause lies between two turns and is part of neither time.
            qvhost::MessageLoop::runFor(50);
        }
        out << "soak: " << times.size() << " page turns " << run.what << " at " << host.rows()
            << " rows: median " << median(times) << " ms, longest "
            << (times.empty() ? 0 : *std::max_element(times.begin(), times.end())) << " ms (at "
            << ScreenLayout::pageText(host.screen().list) << ")" << std::endl;
    }
    return !failed;
}

bool SoakDrive::startUp()
{
    const uint32_t started = clockMs();
    host.start();
    // Ready alone is not enough: the wait goes on until the host is no longer busy either, so the
    // first command does not meet a page still on its way.
    if (!qvhost::MessageLoop::runUntil([this] { return host.isReady() && !host.isBusy(); },
                                       startUpWithinMs))
    {
        fail("the library was not shown within 30 s of the start");
        return false;
    }
    counts.startUpMs = clockMs() - started;
    out << "soak: start-up to the root's first page in " << counts.startUpMs << " ms" << std::endl;
    return true;
}

// The line is set before the first command, so all commands of the spell are given under the
// faults it prints. The end is looked at between actions, so a spell can outlast lengthMs by the
// waits of its last action.
void SoakDrive::spell(bool faulty, uint32_t lengthMs)
{
    const std::string faults = faulty ? pickFaults() : noFaults;
    if (!control(faults))
        return;
    const int before = counts.commands;
    const uint32_t end = clockMs() + lengthMs;
    while (!failed && clockMs() < end && host.isRunning())
    {
        act(faulty);
        collect();
    }
    out << "soak: spell " << counts.spells << " (" << faults.substr(7)
        << "): " << counts.commands - before << " commands" << std::endl;
    if (faulty || failed)
        return;
    // Counted before the checks run, because checkUse prints this number. Each check needs the one
    // before it to have held.
    ++counts.checks;
    if (settleAll() && checkScreen())
        checkUse();
}

std::string SoakDrive::pickFaults()
{
    return faultChoices[random() % (sizeof(faultChoices) / sizeof(faultChoices[0]))];
}

// Picks by weight: the roll lies between 0 and the total less one, and each row's weight is taken
// from it until it falls below 0. With faults a roll of 35 becomes 15 after down, 5 after up and
// -7 at pageDown, which is picked. The total is summed from the rows, so a weight can change
// without any other edit.
SoakDrive::Action SoakDrive::pick(bool faulty)
{
    static const ActionRow rows[] = {
        {static_cast<int>(Action::down), 20, 20},     {static_cast<int>(Action::up), 10, 10},
        {static_cast<int>(Action::pageDown), 12, 14}, {static_cast<int>(Action::pageUp), 6, 6},
        {static_cast<int>(Action::lastPage), 3, 3},   {static_cast<int>(Action::home), 4, 3},
        {static_cast<int>(Action::enter), 14, 14},    {static_cast<int>(Action::back), 10, 10},
        {static_cast<int>(Action::goTo), 4, 4},       {static_cast<int>(Action::next), 7, 6},
        {static_cast<int>(Action::previous), 3, 3},   {static_cast<int>(Action::playPause), 5, 5},
        {static_cast<int>(Action::treeReset), 1, 1},
    };
    int total = 0;
    for (const ActionRow& row : rows)
        total += faulty ? row.faultyWeight : row.quietWeight;
    int roll = static_cast<int>(random() % static_cast<uint32_t>(total));
    for (const ActionRow& row : rows)
    {
        roll -= faulty ? row.faultyWeight : row.quietWeight;
        if (roll < 0)
            return static_cast<Action>(row.action);
    }
    // Not reached while the weights are positive, as the roll is smaller than their sum.
    return Action::down;
}

void SoakDrive::act(bool faulty)
{
    const Action action = pick(faulty);
    // With faults, keys come as a user presses them, some in quick bursts, without waiting for
    // their effect; without, each waits for its own effect, as the scripted face does.
    const int presses = action == Action::down || action == Action::up ? between(1, 4) : 1;
    for (int i = 0; i < presses; ++i)
    {
        switch (action)
        {
        case Action::down:
            give(CommandId::cursorDown);
            break;
        case Action::up:
            give(CommandId::cursorUp);
            break;
        case Action::pageDown:
            give(CommandId::pageDown, true);
            break;
        case Action::pageUp:
            give(CommandId::pageUp, true);
            break;
        case Action::lastPage:
            give(CommandId::lastPage);
            break;
        case Action::home:
            give(CommandId::home);
            break;
        case Action::enter:
            give(CommandId::open);
            break;
        case Action::back:
            give(CommandId::parent);
            break;
        case Action::goTo:
            give(CommandId::showPlaying);
            break;
        case Action::next:
            give(CommandId::next);
            break;
        case Action::previous:
            give(CommandId::previous);
            break;
        case Action::playPause:
            give(CommandId::playPause);
            break;
        case Action::treeReset:
            ++counts.treeResets;
            // Goes to the simulator directly and not through give, so it leaves no entry in given.
            // A refusal has already set failed, which ends the spell.
            control("reset");
            break;
        }
        // Runs the message loop between the presses too, so that answers can be handled while a
        // burst goes on.
        qvhost::MessageLoop::runFor(static_cast<int>(between(10, 60)));
    }
    if (faulty)
    {
        // One time in four the next action follows after 20 to 80 ms; otherwise the pause is 200
        // to 1500 ms.
        qvhost::MessageLoop::runFor(
            static_cast<int>(random() % 4 == 0 ? between(20, 80) : between(200, 1500)));
        return;
    }
    // After a tree reset there may be no command to wait for, since collect has taken out the
    // settled ones.
    if (given.empty())
        return;
    const Given last = given.back();
    // Waits for the newest command alone; the earlier presses of a burst are left to collect.
    // Running out of time is no failure here: the command stays in given, and settleAll decides
    // about it at the end of the spell.
    qvhost::MessageLoop::runUntil(
        [&] { return host.outcome(last.serial).state != CommandOutcome::State::awaiting; },
        commandWaitMs);
    // Turns that acted at once or failed are left out, so the figure tells how long a page took to
    // come. The press's own 10 to 60 ms of message loop are part of it.
    if (last.pageTurn && last.awaitsPage &&
        host.outcome(last.serial).state == CommandOutcome::State::done)
        counts.pageTurnMs.push_back(clockMs() - last.givenMs);
    qvhost::MessageLoop::runFor(static_cast<int>(between(100, 1200)));
}

// Both act and measure give their commands through here, which keeps counts and given in step. The
// serial from perform is the key by which the outcome is asked for later.
void SoakDrive::give(CommandId command, bool pageTurn)
{
    Given g;
    g.command = command;
    g.serial = host.perform(command);
    g.givenMs = clockMs();
    g.pageTurn = pageTurn;
    // A command not named here counts as a list command, so a new one that does not move the list
    // must be added to these cases.
    switch (command)
    {
    case CommandId::next:
    case CommandId::previous:
    case CommandId::playPause:
        break;
    default:
        g.listCommand = true;
        break;
    }
    ++counts.commands;
    // A list command that did not act at once on the page shown waits for a page.
    g.awaitsPage = g.listCommand && host.outcome(g.serial).state == CommandOutcome::State::awaiting;
    if (g.awaitsPage)
        ++counts.pagesAwaited;
    given.push_back(g);
}

// Takes the settled commands out of given and leaves the waiting ones for the next call. A command
// that failed is counted under its reason and not as a completed page, so in the report pages
// completed can be fewer than pages awaited.
void SoakDrive::collect()
{
    // What became of the commands given: a page or an effect that came, or a reason.
    for (auto it = given.begin(); it != given.end();)
    {
        const CommandOutcome outcome = host.outcome(it->serial);
        if (outcome.state == CommandOutcome::State::awaiting)
        {
            ++it;
            continue;
        }
        if (outcome.state == CommandOutcome::State::failed)
            ++counts.refused[outcome.reason];
        else if (it->awaitsPage)
            ++counts.pagesCompleted;
        it = given.erase(it);
    }
}

bool SoakDrive::settleAll()
{
    // Every command still waiting for its page or effect gets it now the line is clean.
    std::vector<Given> waiting = given;
    // The wait ends as soon as no command is awaiting, or after settleWithinMs. The outcomes are
    // then asked for again one by one, so that the message can name the first command still
    // waiting, with its age and what the head unit awaits.
    const uint32_t start = clockMs();
    qvhost::MessageLoop::runUntil(
        [&]
        {
            return std::all_of(
                waiting.begin(), waiting.end(),
                [&](const Given& g)
                { return host.outcome(g.serial).state != CommandOutcome::State::awaiting; });
        },
        settleWithinMs);
    for (const Given& g : waiting)
    {
        if (host.outcome(g.serial).state != CommandOutcome::State::awaiting)
            continue;
        const std::string awaited = host.awaitedEffect();
        fail("\"" + std::string(HostCommand::info(g.command).word) + "\", given " +
             std::to_string((clockMs() - g.givenMs) / 1000) + " s ago, still waits " +
             std::to_string((clockMs() - start) / 1000) + " s after the faults went off (" +
             (awaited.empty() ? std::string("the head unit awaits nothing")
                              : "the head unit awaits a " + awaited) +
             ")");
        return false;
    }
    // All of them are settled by now, so this counts them and empties given before the next spell.
    collect();
    return true;
}

// Compares in rounds until the two agree or agreeWithinMs has passed, since the screen follows the
// board with a delay. The board is asked again in each round because its seconds, and perhaps its
// track, move on meanwhile.
bool SoakDrive::checkScreen()
{
    const uint32_t start = clockMs();
    std::string why;
    while (true)
    {
        std::string line;
        BoardState state;
        if (!control("state", &line) || !BoardState::parse(line, state))
        {
            fail("the simulator's state could not be read: " + line);
            return false;
        }
        if (state.agrees(host.screen(), why))
            break;
        // Every numbered answer of the track playing was lost while the faults were on: the
        // screen says so and shows nothing of another track, until the next item tells it.
        if (clockMs() - start > static_cast<uint32_t>(agreeWithinMs) &&
            state.agrees(host.screen(), why, true))
        {
            ++counts.unnamedAtChecks;
            out << "soak: the screen waits for the number of the track playing (its numbered "
                   "answers were lost) and shows nothing of another"
                << std::endl;
            break;
        }
        if (clockMs() - start > static_cast<uint32_t>(agreeWithinMs))
        {
            fail("the screen disagrees with the board " + std::to_string(agreeWithinMs / 1000) +
                 " s after the faults went off: " + why);
            return false;
        }
        // Runs the message loop and does not just sleep, so the head unit can take in new reports
        // before the next round.
        qvhost::MessageLoop::runFor(100);
    }
    // Counted from the start of this check, which comes after settleAll, and kept as the longest
    // over all checks that held.
    counts.longestAgreeMs = std::max<double>(counts.longestAgreeMs, clockMs() - start);
    return true;
}

// The first check becomes the measure for the later ones, so what start-up and the spells before
// it took is not counted as growth. Descriptors must stay exactly equal, while the heap may lie up
// to heapSlackBytes above the first figure. Resident memory is printed but not judged.
bool SoakDrive::checkUse()
{
    const ProcessUse use = ProcessUse::now();
    if (!counts.useMeasured)
    {
        counts.useAtStart = use;
        counts.useMeasured = true;
    }
    // Stored before the comparisons, so the report also shows the figures of a check that fails.
    counts.useAtEnd = use;
    out << "soak: check " << counts.checks << " held: " << use.text() << std::endl;
    if (use.descriptors != counts.useAtStart.descriptors)
    {
        fail("the descriptors went from " + std::to_string(counts.useAtStart.descriptors) + " to " +
             std::to_string(use.descriptors));
        return false;
    }
    if (use.heapBytes > counts.useAtStart.heapBytes + heapSlackBytes)
    {
        fail("the heap grew from " + std::to_string(counts.useAtStart.heapBytes / 1024) +
             " kB to " + std::to_string(use.heapBytes / 1024) + " kB");
        return false;
    }
    return true;
}

// Reads counts and changes nothing, so it can be called after a failed run as well as a good one.
// Lines for unnamed screens, refusals and memory appear when there is something to tell.
void SoakDrive::report(std::ostream& to) const
{
    to << "soak: seed " << seed << ", " << counts.spells << " spells, " << counts.checks
       << " checks, " << counts.commands << " commands, " << counts.treeResets << " tree resets"
       << std::endl;
    to << "soak: pages awaited " << counts.pagesAwaited << ", completed " << counts.pagesCompleted
       << std::endl;
    if (counts.unnamedAtChecks > 0)
        to << "soak: " << counts.unnamedAtChecks
           << " checks found the screen waiting for the number of a track whose numbered answers "
              "were all lost"
           << std::endl;
    for (const auto& [reason, times] : counts.refused)
        to << "soak: " << times << " x could not act: " << reason << std::endl;
    if (counts.useMeasured)
        to << "soak: at the first check " << counts.useAtStart.text() << "; at the last "
           << counts.useAtEnd.text() << std::endl;
    // Rounds the times to whole milliseconds. The format stays set on the stream after the report,
    // for whatever is printed to it next.
    to << std::fixed << std::setprecision(0) << "soak: start-up " << counts.startUpMs
       << " ms; page turns without faults: " << counts.pageTurnMs.size() << ", median "
       << median(counts.pageTurnMs) << " ms, longest "
       << (counts.pageTurnMs.empty()
               ? 0
               : *std::max_element(counts.pageTurnMs.begin(), counts.pageTurnMs.end()))
       << " ms; the screen agreed with the board at most " << counts.longestAgreeMs
       << " ms after the faults went off" << std::endl;
}

} // namespace headunit
