#pragma once

// The soak: a long, seeded, random drive of the head unit against the board simulator, in spells
// with faults on the line and spells without, and the checks after each spell without faults:
// every awaited page came, the screen agrees with the board, and memory and descriptors stay
// flat. It also measures how long start-up and page turns take.

#include "board_simulator.h"
#include "media_host.h"
#include "process_use.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace headunit
{

/** Drives a started host over a controlled simulator (its --control line) at random, as a user
    who presses keys, plays, skips and comes back, while the line drops, damages and delays the
    board's frames and the iPod resets its library now and then. Runs on the message thread. */
class SoakDrive
{
public:
    /** How long the screen may take to agree with the board once the faults are off. */
    static constexpr int agreeWithinMs = 5000;
    /** How long the commands still awaited may take to come once the faults are off. */
    static constexpr int settleWithinMs = 20000;
    /** The heap may grow by this much while the layer learns more of the library. */
    static constexpr int64_t heapSlackBytes = 8 * 1024 * 1024;

    /** A drive with its seed for the given minutes; the lines it reports go to out. */
    SoakDrive(MediaHost& host, BoardSimulator& board, std::ostream& out, uint32_t seed,
              double minutes);

    /** Starts the host and drives it until the time is up or a check fails; true when every
        check held. */
    bool run();

    /** Starts the host, opens the large folder and turns its pages, turns pages forward and
        backward pages times each on a clean line, and reports how long each took. */
    bool measure(int pages);

    /** The figures of a drive, for its last lines. */
    struct Figures
    {
        int spells = 0;
        int checks = 0;
        int commands = 0;
        /** List commands that waited for a page, and those whose page came. */
        int pagesAwaited = 0;
        int pagesCompleted = 0;
        /** Commands that could not act, by their reason. */
        std::map<std::string, int> refused;
        int treeResets = 0;
        ProcessUse useAtStart;
        ProcessUse useAtEnd;
        bool useMeasured = false;
        double startUpMs = 0;
        std::vector<double> pageTurnMs;
        double longestAgreeMs = 0;
        /** Checks at which the screen waited for the number of a track whose numbered answers
            were all lost, showing nothing of another. */
        int unnamedAtChecks = 0;
    };

    /** The figures so far. */
    const Figures& figures() const { return counts; }

    /** The figures as the last lines of the report. */
    void report(std::ostream& out) const;

private:
    enum class Action
    {
        down,
        up,
        pageDown,
        pageUp,
        lastPage,
        home,
        enter,
        back,
        goTo,
        next,
        previous,
        playPause,
        treeReset,
    };

    /** A command given and what it waits for. */
    struct Given
    {
        CommandId command = CommandId::show;
        uint64_t serial = 0;
        bool listCommand = false;
        bool pageTurn = false;
        bool awaitsPage = false;
        uint32_t givenMs = 0;
    };

    bool startUp();
    void spell(bool faulty, uint32_t lengthMs);
    void act(bool faulty);
    Action pick(bool faulty);
    void give(CommandId command, bool pageTurn = false);
    void collect();
    bool settleAll();
    bool checkScreen();
    bool checkUse();
    bool control(const std::string& command, std::string* answer = nullptr);
    std::string pickFaults();
    void fail(const std::string& why);
    uint32_t between(uint32_t low, uint32_t high);

    MediaHost& host;
    BoardSimulator& board;
    std::ostream& out;
    uint32_t seed;
    uint32_t endMs;
    std::mt19937 random;
    std::vector<Given> given;
    Figures counts;
    bool failed = false;
};

} // namespace headunit
