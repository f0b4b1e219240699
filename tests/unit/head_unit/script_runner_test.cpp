// The scripted face against a fake layer that never answers: a bad script stops before the
// start-up, and a command whose effect does not come is reported and fails the run.

#include "fake_layer.h"
#include "head_unit_services.h"
#include "media_host.h"
#include "notification_log.h"
#include "script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using headunit::ScriptRunner;

// Each test feeds a script to a real host on top of the fake layer, then looks at the exit code,
// the two streams and the calls that reached the layer.
class ScriptRunnerTest : public ::testing::Test
{
protected:
    // Every call makes a new runner, but the host, the log and the streams belong to the fixture
    // and can be examined afterwards. The 1 is the limit in seconds for waiting on an effect,
    // which keeps the failing cases short.
    int run(const std::string& script)
    {
        std::istringstream in(script);
        return ScriptRunner(host, log, out, errors, 1).run(in);
    }

    // The order of these members matters. The table is taken from the layer and the host is built
    // from table, services and log, so these come first; destruction runs the other way and ends
    // the host before them.
    headunittest::FakeLayer layer;
    qvhost::LayerEntryPoints table = layer.entryPoints();
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    headunit::MediaHost host{table, services, log, 8};
    std::ostringstream out;
    std::ostringstream errors;
};

TEST_F(ScriptRunnerTest, ABadLineStopsTheScriptBeforeTheStartUp)
{
    EXPECT_EQ(run("down\n# fine so far\njump 3\nquit\n"), ScriptRunner::badScript);
    EXPECT_EQ(errors.str(), "head-unit: script line 3: unknown command \"jump\"\n");
    EXPECT_TRUE(layer.calls.empty()) << "nothing was started";
    EXPECT_TRUE(out.str().empty());
}

TEST_F(ScriptRunnerTest, WaitLetsTimePassAndPrintsTheScreen)
{
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    run("wait 1\nquit\n");
    // The counter is unsigned, so the difference stays right even if it wraps around in between.
    EXPECT_GE(juce::Time::getMillisecondCounter() - start, 1000u);
    EXPECT_NE(out.str().find("==== wait 1 ====\n"), std::string::npos) << out.str();
}

TEST_F(ScriptRunnerTest, TheBoardIsNamedFirst)
{
    std::istringstream in("quit\n");
    ScriptRunner(host, log, out, errors, 1, "/dev/ttyUSB0").run(in);
    // Searching backwards from position 0 can match at the very start alone, so nothing may be
    // printed before the board.
    EXPECT_EQ(out.str().rfind("Board: /dev/ttyUSB0\n\n==== start-up ====\n", 0), 0u) << out.str();
}

TEST_F(ScriptRunnerTest, ABadCountStopsTheScriptToo)
{
    EXPECT_EQ(run("wait 100\n"), ScriptRunner::badScript);
    EXPECT_EQ(errors.str(),
              "head-unit: script line 1: the count of \"wait\" must be a number from 1 to 99\n");
    EXPECT_TRUE(layer.calls.empty()) << "nothing was started";
    EXPECT_TRUE(out.str().empty());
}

TEST_F(ScriptRunnerTest, AnEffectThatDoesNotComeIsReportedAndFailsTheRun)
{
    // A wait that fails doesn't end the script. The library doesn't appear, yet "down" and "play"
    // still run, and the failure shows in the result at the end.
    EXPECT_EQ(run("down\nplay\n"), ScriptRunner::waitedInVain);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("==== start-up ====\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Waited in vain: the library was not shown in time"), std::string::npos);
    EXPECT_NE(printed.find("==== down ====\n"), std::string::npos);
    EXPECT_NE(printed.find("==== play ====\n"), std::string::npos);
    EXPECT_NE(printed.find("Waited in vain: no play status within 1 s"), std::string::npos);
    EXPECT_NE(printed.find("==== shut down ====\n"), std::string::npos)
        << "the end of the script shuts down";
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(layer.calls.back(), "DisconnectDevice()");
}

TEST_F(ScriptRunnerTest, QuitEndsTheScript)
{
    run("quit\nnext\n");
    const std::string printed = out.str();
    EXPECT_NE(printed.find("==== quit ====\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("==== next ===="), std::string::npos);
    // "quit" has already shut the host down, so the end of the script adds no second shutdown.
    EXPECT_EQ(printed.find("==== shut down ===="), std::string::npos);
    EXPECT_NE(printed.find("Status: shut down"), std::string::npos);
}

} // namespace
