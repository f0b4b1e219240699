// The head unit's host services, the loading of the layer by name, the simulator child and the
// check of a serial port.

#include "board_simulator.h"
#include "head_unit_services.h"
#include "qvhost/protocol_layer_library.h"
#include "serial_port_check.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

using headunit::HeadUnitServices;

/** A media record's change mask and what the info bar then shows. */
struct MaskCase
{
    // The mask sets which fields of the record count. The members below it are what the bar must
    // hold afterwards, with 0 or an empty text for each field the mask leaves out.
    int32_t mask;
    int32_t mediaState;
    int32_t trackValueA;
    int32_t trackValueB;
    int32_t modeCode;
    int32_t mediaType;
    const char* text1;
    const char* videoTitle;
};

class InfoBarMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(InfoBarMaskTest, TakesOnlyTheFieldsTheMaskNames)
{
    InfoMedia::Ptr media = InfoMedia::obtain();
    // Every field gets a value other than its default. One that is taken over without its bit
    // therefore shows up as a difference.
    media->mediaState = 1;
    media->trackValueA = 12;
    media->trackValueB = 9;
    media->modeCode = 11;
    media->mediaType = 4;
    // juce::String expects plain ASCII from a bare char pointer, so a text with an accent has to
    // be marked as UTF-8.
    media->text1 = juce::String(juce::CharPointer_UTF8("Mañana"));
    media->videoTitle = "Play Video";
    media->changeMask = GetParam().mask;

    HeadUnitServices services;
    services.sendToInfoBar(*media);
    const headunit::InfoBarState& bar = services.infoBar();
    EXPECT_TRUE(bar.hasMedia);
    EXPECT_EQ(bar.lastChangeMask, GetParam().mask);
    EXPECT_EQ(bar.mediaState, GetParam().mediaState);
    EXPECT_EQ(bar.trackValueA, GetParam().trackValueA);
    EXPECT_EQ(bar.trackValueB, GetParam().trackValueB);
    EXPECT_EQ(bar.modeCode, GetParam().modeCode);
    EXPECT_EQ(bar.mediaType, GetParam().mediaType);
    EXPECT_EQ(bar.text1, GetParam().text1);
    EXPECT_EQ(bar.videoTitle, GetParam().videoTitle);
}

// Masks combine by adding bits: 24 is 8 + 16 and brings both track values, and 152 is 128 + 16 +
// 8, which brings the video title as well. Both 256 and 512 carry the media state; a later test
// shows where they differ.
INSTANTIATE_TEST_SUITE_P(Masks, InfoBarMaskTest,
                         ::testing::Values(MaskCase{1, 0, 0, 0, 0, 0, "Mañana", ""},
                                           MaskCase{24, 0, 12, 9, 0, 0, "", ""},
                                           MaskCase{32, 0, 0, 0, 11, 0, "", ""},
                                           MaskCase{64, 0, 0, 0, 0, 4, "", ""},
                                           MaskCase{128, 0, 0, 0, 0, 0, "", "Play Video"},
                                           MaskCase{256, 1, 0, 0, 0, 0, "", ""},
                                           MaskCase{512, 1, 0, 0, 0, 0, "", ""},
                                           MaskCase{152, 0, 12, 9, 0, 0, "", "Play Video"}));

TEST(HeadUnitServicesTest, UnpacksThePlayTimeAndFollowsTheSource)
{
    HeadUnitServices services;
    services.sendGeneralToInfoBar(1, 1);
    EXPECT_TRUE(services.infoBar().sourceShown);
    // Kind 0 packs the play time one byte to a field, from the top: 0x01010205 is state 1, 1 hour,
    // 2 minutes, 5 seconds. Kind 1 above shows the source and kind 2 below takes it away.
    services.sendGeneralToInfoBar(0, 0x01010205);
    const headunit::InfoBarState& bar = services.infoBar();
    EXPECT_TRUE(bar.hasPlayTime);
    EXPECT_TRUE(bar.hasPlayState);
    EXPECT_EQ(bar.playState, 1);
    EXPECT_EQ(bar.hours, 1);
    EXPECT_EQ(bar.minutes, 2);
    EXPECT_EQ(bar.seconds, 5);
    services.sendGeneralToInfoBar(2, 1);
    EXPECT_FALSE(services.infoBar().sourceShown);

    // The revision tells whether the bar has changed. A kind that isn't known must leave it alone,
    // or it would signal a change where there is none.
    const uint64_t before = services.revision();
    services.sendGeneralToInfoBar(7, 1);
    EXPECT_EQ(services.revision(), before) << "an unknown kind changes nothing";
}

TEST(HeadUnitServicesTest, ThePlayStateIsTheNewestOfThePlayTimeAndTheMediaRecord)
{
    HeadUnitServices services;
    services.sendGeneralToInfoBar(0, 0x01000008); // playing 0:08
    InfoMedia::Ptr media = InfoMedia::obtain();
    media->mediaState = 2;
    // With this bit the media state is also a play state and replaces the one that came with the
    // time, while the time itself stays.
    media->changeMask = 256;
    services.sendToInfoBar(*media);
    EXPECT_EQ(services.infoBar().playState, 2) << "paused since, though the time said playing";
    EXPECT_TRUE(services.infoBar().hasPlayTime);

    // 9 differs from the state already held, so the check below would notice if it were taken for
    // a play state.
    media->mediaState = 9;
    media->changeMask = 512; // the source's start, not a play state
    services.sendToInfoBar(*media);
    EXPECT_EQ(services.infoBar().playState, 2);

    services.startNewItem();
    EXPECT_FALSE(services.infoBar().hasPlayTime) << "the time of the item before goes";
    EXPECT_EQ(services.infoBar().seconds, 0);
    // The next packed time sets the flag again and brings its own state, so the bar goes from
    // paused back to playing.
    services.sendGeneralToInfoBar(0, 0x01000001);
    EXPECT_EQ(services.infoBar().playState, 1);
    EXPECT_EQ(services.infoBar().seconds, 1);
}

TEST(HeadUnitServicesTest, KeepsSettingsAndCountsServiceMessages)
{
    HeadUnitServices services;
    services.setSettingString(HeadUnitServices::deviceNameSetting,
                              juce::String(juce::CharPointer_UTF8("Zoë's iPod")));
    services.setSettingInt(804, 1);
    EXPECT_EQ(services.deviceName(), "Zoë's iPod");
    // The -1 is the value to return when nothing is stored. As it differs from the stored 1, the
    // check proves that the setting was found.
    EXPECT_EQ(services.getSettingInt(804, -1), 1);
    services.postMessage(1939, 0, 0, nullptr);
    EXPECT_EQ(services.infoBar().serviceMessages, 1);
    EXPECT_EQ(services.infoBar().lastServiceMessage, 1939);
}

/** Points the library search at the build's lib/ for the test's lifetime (dlopen's own search
    does not see the run path under AddressSanitizer). */
class LibraryPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether the variable was set at all is remembered apart from its text, since unset and
        // empty are different states to restore.
        const char* old = std::getenv("QV_DLL_PATH");
        hadPath = old != nullptr;
        // The text is copied because the pointer from getenv() may no longer hold it once setenv()
        // has changed the variable.
        oldPath = hadPath ? old : "";
        setenv("QV_DLL_PATH", LAYER_LIBRARY_DIR, 1);
    }

    void TearDown() override
    {
        // The environment belongs to the whole process, so a path left behind would reach the
        // tests that run after this one.
        if (hadPath)
            setenv("QV_DLL_PATH", oldPath.c_str(), 1);
        else
            unsetenv("QV_DLL_PATH");
    }

    bool hadPath = false;
    std::string oldPath;
};

using ProtocolLayerLoading = LibraryPathTest;

TEST_F(ProtocolLayerLoading, LoadsTheLayerByNameAndResolvesAllExports)
{
    std::string error;
    auto library = qvhost::ProtocolLayerLibrary::load(error);
    ASSERT_NE(library, nullptr) << error;
    const qvhost::LayerEntryPoints& api = library->entryPoints();
    // The entries stand in the order of the export names. The loop below uses one index for both,
    // so a swapped pair would make a failure name the wrong export.
    const void* const slots[] = {
        reinterpret_cast<const void*>(api.activeDevice),
        reinterpret_cast<const void*>(api.changeBaud),
        reinterpret_cast<const void*>(api.closeSerial),
        reinterpret_cast<const void*>(api.connectDevice),
        reinterpret_cast<const void*>(api.dacMute),
        reinterpret_cast<const void*>(api.disconnectDevice),
        reinterpret_cast<const void*>(api.getCaption),
        reinterpret_cast<const void*>(api.getListData),
        reinterpret_cast<const void*>(api.ifInDiscSrc),
        reinterpret_cast<const void*>(api.openSerial),
        reinterpret_cast<const void*>(api.operateCommand),
        reinterpret_cast<const void*>(api.receiveDataFromUart),
        reinterpret_cast<const void*>(api.scanOrClearDeviceData),
        reinterpret_cast<const void*>(api.sendToInforbar),
        reinterpret_cast<const void*>(api.sendXYToMpeg),
        reinterpret_cast<const void*>(api.setApplicationInfor),
        reinterpret_cast<const void*>(api.setDeviceType),
        reinterpret_cast<const void*>(api.setKeyNothing),
        reinterpret_cast<const void*>(api.setListInfo),
        reinterpret_cast<const void*>(api.setOsdhModule),
        reinterpret_cast<const void*>(api.setUpdateStartId),
        reinterpret_cast<const void*>(api.setViewHandAndRect),
        reinterpret_cast<const void*>(api.showOrHideVideo),
        reinterpret_cast<const void*>(api.iPodIdentify),
    };
    // An export added to the library without a slot here stops the build, where the loop would
    // otherwise read past the end of the array.
    static_assert(sizeof(slots) / sizeof(slots[0]) == qvhost::ProtocolLayerLibrary::exportCount,
                  "one slot per export");
    for (int i = 0; i < qvhost::ProtocolLayerLibrary::exportCount; ++i)
        EXPECT_NE(slots[i], nullptr) << qvhost::ProtocolLayerLibrary::exportName(i);

    // Without a device, QV_ConnectDevice reports 1 and QV_OperateCommand refuses.
    EXPECT_EQ(api.connectDevice(), 1);
    EXPECT_EQ(api.operateCommand(QV_CMD_START_SOURCE, 0), 1);
}

TEST_F(ProtocolLayerLoading, ALibraryOfTheLayersNameWithoutItsExportsIsRefusedNamingEachOne)
{
    // Another library under the layer's name, found first on the search path: the host's
    // service library, which has none of the 24 exports.
    char directory[] = "/tmp/qv-foreign-layer-XXXXXX";
    // mkdtemp() writes the final name into the array it is given, which is why the path is a local
    // array and not a pointer to a literal.
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string impostor = std::string(directory) + "/libQV_Media_ProtocolLayer.so";
    // The link's name is what the loader searches for, and its target is a library that loads but
    // lacks the exports. The failure thus comes from resolving the names, not from finding the
    // file.
    ASSERT_EQ(symlink(LAYER_LIBRARY_DIR "/libHxCom.so", impostor.c_str()), 0);
    // This replaces the path set by the fixture. TearDown() still restores the right one, as it
    // was saved before either change.
    setenv("QV_DLL_PATH", directory, 1);

    std::string error;
    EXPECT_EQ(qvhost::ProtocolLayerLibrary::load(error), nullptr);
    // The message has to list all 24 names in export order, separated by commas, and not stop at
    // the first one missing.
    std::string expected = "QV_Media_ProtocolLayer.dll lacks ";
    for (int i = 0; i < qvhost::ProtocolLayerLibrary::exportCount; ++i)
        expected += std::string(i == 0 ? "" : ", ") + qvhost::ProtocolLayerLibrary::exportName(i);
    EXPECT_EQ(error, expected);

    // The link goes first because rmdir() removes empty directories only.
    unlink(impostor.c_str());
    rmdir(directory);
}

TEST(ProtocolLayerLibraryTest, ExportNamesAreInOrdinalOrder)
{
    using qvhost::ProtocolLayerLibrary;
    EXPECT_STREQ(qvhost::ProtocolLayerLibrary::exportName(0), "QV_ActiveDevice");
    EXPECT_STREQ(qvhost::ProtocolLayerLibrary::exportName(23), "QV_iPodIdentify");
    // The valid indexes run from 0 to 23. One past either end gives null instead of a name.
    EXPECT_EQ(qvhost::ProtocolLayerLibrary::exportName(24), nullptr);
    EXPECT_EQ(qvhost::ProtocolLayerLibrary::exportName(-1), nullptr);
    // Each name must be strictly greater than the one before, which also rules out duplicates.
    // strcmp() compares bytes, so the lower-case "i" of QV_iPodIdentify sorts after the capitals
    // and comes last.
    for (int i = 1; i < qvhost::ProtocolLayerLibrary::exportCount; ++i)
        EXPECT_LT(std::strcmp(qvhost::ProtocolLayerLibrary::exportName(i - 1),
                              qvhost::ProtocolLayerLibrary::exportName(i)),
                  0)
            << i;
}

TEST(BoardSimulatorTest, StartsOnAPseudoTerminalAndStops)
{
    headunit::BoardSimulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(BOARD_SIM_PROGRAM, {"--pty"}, true, 10000, error)) << error;
    EXPECT_EQ(simulator.ptyPath().rfind("/dev/", 0), 0u) << simulator.ptyPath();
    simulator.stop();
    // The second call finds nothing left to stop and must simply return.
    simulator.stop();
}

TEST(BoardSimulatorTest, ReportsAProgramThatDoesNotNameItsLine)
{
    headunit::BoardSimulator simulator;
    std::string error;
    // echo runs and ends well but doesn't print the line that names a terminal. The error has to
    // quote what came instead.
    EXPECT_FALSE(simulator.start("/bin/echo", {"hello"}, true, 10000, error));
    EXPECT_NE(error.find("hello"), std::string::npos) << error;

    // The same object is started again after a failure, so a failed start must leave nothing
    // behind that blocks the next. This one has no program to run; the one below has a program
    // that ends by itself.
    EXPECT_FALSE(simulator.start("/nonexistent/board-sim", {}, true, 10000, error));
    EXPECT_FALSE(error.empty());

    EXPECT_FALSE(simulator.start(BOARD_SIM_PROGRAM, {"--no-such-option"}, true, 10000, error));
    EXPECT_NE(error.find("ended"), std::string::npos) << error;
}

/** Waits up to five seconds for the simulator to have ended. */
bool endsSoon(headunit::BoardSimulator& simulator, std::string& why)
{
    // 500 rounds of 10 ms make the five seconds. The check comes before the pause, so a simulator
    // that has already ended costs no wait.
    for (int i = 0; i < 500; ++i)
    {
        if (simulator.hasEnded(why))
            return true;
        usleep(10 * 1000);
    }
    return false;
}

TEST(BoardSimulatorTest, ASimulatorThatEndsIsReapedAndSaysHow)
{
    headunit::BoardSimulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(BOARD_SIM_PROGRAM, {"--pty"}, true, 10000, error)) << error;
    // The id is kept here because the simulator gives -1 once the end has been noticed, and the
    // check for a zombie needs the old one.
    const pid_t pid = simulator.processId();
    ASSERT_GT(pid, 0);
    std::string why;
    EXPECT_FALSE(simulator.hasEnded(why)) << "it runs";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(endsSoon(simulator, why));
    EXPECT_EQ(why, "the board simulator ended: killed by signal 9");
    EXPECT_EQ(simulator.processId(), -1);
    // Signal 0 sends nothing and just asks whether the process exists. A zombie still does, so a
    // failing call shows that its status was collected.
    EXPECT_NE(kill(pid, 0), 0) << "no zombie is left";
    EXPECT_FALSE(simulator.hasEnded(why)) << "reported once";
    simulator.stop();

    // The shell prints the kind of line that start() looks for, so the start succeeds, and then
    // exits with 3. This covers an end by exit status after the end by signal, on an object that
    // has already been used.
    ASSERT_TRUE(
        simulator.start("/bin/sh", {"-c", "echo PTY /dev/null; exit 3"}, true, 10000, error))
        << error;
    ASSERT_TRUE(endsSoon(simulator, why));
    EXPECT_EQ(why, "the board simulator ended with exit status 3");
}

// A path that must be refused and the exact line that explains why.
struct PortCase
{
    const char* path;
    const char* problem;
};

class SerialPortCheckTest : public ::testing::TestWithParam<PortCase>
{
};

TEST_P(SerialPortCheckTest, RefusesWhatIsNoSerialDeviceWithOneLine)
{
    std::string problem;
    EXPECT_FALSE(headunit::SerialPortCheck::check(GetParam().path, problem));
    EXPECT_EQ(problem, GetParam().problem);
}

// Each path fails for a different reason: nothing there, a character device that isn't a terminal,
// a directory and a regular file. The line begins with the path, so it can be shown as it is.
INSTANTIATE_TEST_SUITE_P(
    Ports, SerialPortCheckTest,
    ::testing::Values(PortCase{"/dev/does-not-exist", "/dev/does-not-exist does not exist"},
                      PortCase{"/dev/null", "/dev/null is not a serial device (not a terminal)"},
                      PortCase{"/tmp", "/tmp is a directory, not a serial device"},
                      PortCase{"/proc/self/status",
                               "/proc/self/status is a regular file, not a serial device"}));

TEST(SerialPortCheck, TakesAPseudoTerminal)
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The other end can be opened only after it has been granted and unlocked, so both steps come
    // before the check.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string problem;
    EXPECT_TRUE(headunit::SerialPortCheck::check(ptsname(master), problem)) << problem;
    // The master stays open until the check is done, since the terminal under test exists only as
    // long as it does.
    close(master);
}

} // namespace
