// The head unit against the board simulator, in this process: the real layer and data layer
// loaded by name, the simulator on its pseudo-terminal with its control line, its state compared
// with the screen. Keys given while a page is on its way act on what the user will see (on a
// slow line, and when the iPod drops its library meanwhile), and on a noisy line the screen
// agrees with the board within 5 s and never shows another track's texts or mark.

#include "board_simulator.h"
#include "board_state.h"
#include "head_unit_services.h"
#include "media_host.h"
#include "notification_log.h"
#include "qvhost/message_loop.h"
#include "qvhost/protocol_layer_library.h"
#include "soak_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using headunit::BoardState;
using headunit::CommandId;
using headunit::CommandOutcome;
using headunit::MediaHost;
using qvhost::MessageLoop;

constexpr int startUpMs = 60000;
constexpr int effectMs = 30000;
constexpr int agreeMs = 5000;
/** A line that brings nothing for this long, while the board plays, is held. */
constexpr juce::uint32 heldAfterMs = 2000;

/** The head unit on the soak's library, served by a controlled simulator with boardArgs. */
class BoardTour
{
public:
    explicit BoardTour(const std::vector<std::string>& boardArgs, int rows = MediaHost::mostRows)
    {
        char folder[] = "/tmp/head_unit_board_tour_XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        dir = folder;
        std::string error;
        if (!headunit::SoakLibrary::write(dir + "/Tour iPod", error))
        {
            ADD_FAILURE() << error;
            return;
        }
        std::vector<std::string> args{"--pty", "--control", "--exit-on-close", "--library",
                                      dir + "/Tour iPod"};
        args.insert(args.end(), boardArgs.begin(), boardArgs.end());
        if (!simulator.start(BOARD_SIM_PROGRAM, args, true, 10000, error, true))
        {
            ADD_FAILURE() << error;
            return;
        }
        setenv("QV_SERIAL_COM5", simulator.ptyPath().c_str(), 1);
        layer = qvhost::ProtocolLayerLibrary::load(error);
        if (layer == nullptr)
        {
            ADD_FAILURE() << error;
            return;
        }
        host = std::make_unique<MediaHost>(layer->entryPoints(), services, log, rows);
    }

    ~BoardTour()
    {
        host.reset();
        layer.reset();
        simulator.stop();
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }

    /** The start-up, to the root's first page. */
    bool start()
    {
        if (host == nullptr)
            return false;
        host->start();
        return qvhost::MessageLoop::runUntil([&] { return host->isReady() && !host->isBusy(); },
                                             startUpMs);
    }

    /** The command, and a wait for its effect. */
    CommandOutcome give(CommandId command)
    {
        const uint64_t serial = host->perform(command);
        qvhost::MessageLoop::runUntil(
            [&] { return host->outcome(serial).state != CommandOutcome::State::awaiting; },
            effectMs);
        return host->outcome(serial);
    }

    /** The cursor onto the row of that name on the page shown, and Enter. */
    CommandOutcome open(const std::string& name)
    {
        for (int i = 0; i < host->rows(); ++i)
        {
            const headunit::ListScreen list = host->screen().list;
            if (list.rows[static_cast<std::size_t>(list.cursor)].name == name)
                return give(CommandId::open);
            host->perform(CommandId::cursorDown);
        }
        ADD_FAILURE() << "no row " << name;
        return CommandOutcome{};
    }

    /** The board's control line. */
    std::string ask(const std::string& command)
    {
        std::string answer;
        EXPECT_TRUE(simulator.ask(command, answer, 3000)) << command;
        return answer;
    }

    /** Waits up to agreeMs for the screen to agree with the board; false with why when it does
        not. A screen that says it waits for the number of a track all of whose numbered answers
        were lost agrees when it shows nothing of another track; unnamed counts those. A damaged
        length byte holds the frames behind it in the data layer until as many bytes have come
        (on a quiet line, seconds): while nothing reaches the head unit for two seconds the line
        is held, and the wait counts from when its frames flow again; held counts those. */
    bool agree(std::string& why, int& unnamed, int& held)
    {
        const auto now = [] { return juce::Time::getMillisecondCounter(); };
        juce::uint32 deadline = now() + agreeMs;
        const juce::uint32 last = now() + 6 * agreeMs;
        uint64_t mark = log.mark();
        juce::uint32 markMs = now();
        while (true)
        {
            BoardState state;
            if (!BoardState::parse(ask("state"), state))
            {
                why = "no state";
                return false;
            }
            if (state.agrees(host->screen(), why))
                return true;
            // Nothing has reached the head unit for two seconds: the line is held, and the wait
            // counts from when its frames flow again.
            const bool quiet = now() - markMs >= heldAfterMs;
            if (quiet)
                deadline = std::max(deadline, now() + agreeMs);
            if (log.mark() != mark)
            {
                if (quiet)
                    ++held;
                mark = log.mark();
                markMs = now();
            }
            if (now() > deadline || now() > last)
            {
                if (!state.agrees(host->screen(), why, true))
                    return false;
                ++unnamed;
                return true;
            }
            qvhost::MessageLoop::runFor(50);
        }
    }

    std::string dir;
    headunit::BoardSimulator simulator;
    std::unique_ptr<qvhost::ProtocolLayerLibrary> layer;
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    std::unique_ptr<MediaHost> host;
};

TEST(BoardTour, KeysGivenWhileAPageIsOnItsWayActOnThePageTheUserWillSee)
{
    // Every frame of the board 300 ms late: each page takes that long.
    BoardTour tour({"--delay", "300"});
    ASSERT_TRUE(tour.start());
    ASSERT_EQ(tour.open("Large Folder").state, CommandOutcome::State::done);
    MediaHost& host = *tour.host;
    ASSERT_EQ(host.screen().list.total, headunit::SoakLibrary::largeFolderFiles);

    // Three page turns and an Enter in a row: one trip to the fourth page; the second and the
    // third are never shown, and nothing opens on a page not shown yet.
    const uint64_t first = host.perform(CommandId::pageDown);
    qvhost::MessageLoop::runFor(30);
    host.perform(CommandId::pageDown);
    host.perform(CommandId::pageDown);
    const uint64_t enter = host.perform(CommandId::open);
    EXPECT_EQ(host.outcome(enter).state, CommandOutcome::State::failed);
    std::set<int> shown;
    bool stateSaidLoading = false;
    qvhost::MessageLoop::runUntil(
        [&]
        {
            const headunit::ScreenModel screen = host.screen();
            if (!screen.list.loading)
                shown.insert(screen.list.position);
            stateSaidLoading = stateSaidLoading || screen.status == "Loading Large Folder…";
            return !host.isBusy();
        },
        effectMs);
    EXPECT_EQ(host.outcome(first).state, CommandOutcome::State::done);
    EXPECT_EQ(host.screen().list.position, 3 * MediaHost::mostRows + 1);
    EXPECT_EQ(shown, (std::set<int>{1, 3 * MediaHost::mostRows + 1})) << "no page between";
    EXPECT_TRUE(stateSaidLoading);
    EXPECT_EQ(host.screen().list.title, "Large Folder") << "the folder opened no file";
    EXPECT_EQ(host.screen().playing.playingItem, 1) << "and played none";

    // The iPod drops its library while a page is on its way: the keys given for it do not run
    // against the library read anew, which shows from its top.
    tour.ask("reset");
    const uint64_t turn = host.perform(CommandId::pageDown);
    host.perform(CommandId::pageDown);
    bool stateSaidAnew = false;
    qvhost::MessageLoop::runUntil(
        [&]
        {
            stateSaidAnew =
                stateSaidAnew || host.screen().status == "The iPod is reading its library anew";
            return host.isReady() && !host.isBusy() && stateSaidAnew;
        },
        effectMs);
    EXPECT_TRUE(stateSaidAnew);
    EXPECT_EQ(host.outcome(turn).state, CommandOutcome::State::failed);
    EXPECT_EQ(host.outcome(turn).reason, "The iPod is reading its library anew");
    EXPECT_TRUE(host.screen().list.atRoot);
    EXPECT_EQ(host.screen().list.position, 1);
    EXPECT_EQ(host.screen().status, "ready");
}

struct NoisyLine
{
    const char* fault;
    const char* percent;
};

class NoisyLineTour : public ::testing::TestWithParam<NoisyLine>
{
};

TEST_P(NoisyLineTour, TheScreenAgreesWithTheBoardWithinFiveSeconds)
{
    BoardTour tour({GetParam().fault, GetParam().percent, "--seed", "5"});
    ASSERT_TRUE(tour.start());
    MediaHost& host = *tour.host;
    int unnamed = 0;
    int held = 0;
    std::string why;
    // A folder of loose tracks: play one, skip, pause, play, skip back, skip into another
    // folder.
    ASSERT_EQ(tour.open("Ελληνική Λύρα").state, CommandOutcome::State::done);
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::cursorDown);
    const std::vector<CommandId> steps = {
        CommandId::open,      CommandId::next,      CommandId::next,     CommandId::playPause,
        CommandId::playPause, CommandId::previous,  CommandId::next,     CommandId::next,
        CommandId::playPause, CommandId::playPause, CommandId::previous, CommandId::next};
    const auto recent = [&]
    {
        std::string text;
        for (const std::string& entry :
             tour.log.timedEntries(tour.log.size() > 40 ? tour.log.size() - 40 : 0, 40))
            text += "\n  " + entry;
        return text;
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        tour.give(steps[i]);
        EXPECT_TRUE(tour.agree(why, unnamed, held)) << "step " << i << ": " << why << recent();
    }
    // Out of the folder by twenty skips, the list left alone where it is.
    for (int i = 0; i < 20; ++i)
    {
        host.perform(CommandId::next);
        qvhost::MessageLoop::runFor(100);
    }
    EXPECT_TRUE(tour.agree(why, unnamed, held)) << "after the skips: " << why;
    EXPECT_LE(unnamed, 2) << "tracks whose every numbered answer was lost";
    std::cout << "[ noisy line ] " << unnamed << " tracks without their number, " << held
              << " times the line was held" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Faults, NoisyLineTour,
                         ::testing::Values(NoisyLine{"--drop", "20"},
                                           NoisyLine{"--corrupt", "25"}));

} // namespace
