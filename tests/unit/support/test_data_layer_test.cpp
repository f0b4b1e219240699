// The test data layer, used the way the protocol layer uses the real one:
// loaded with LoadLibraryW, its entry points looked up with GetProcAddress.

#include "qvtest/bytes.h"
#include "qvtest/entry_point.h"
#include "qvtest/notification_window.h"
#include "qvtest/test_data_layer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{

using qvtest::TestDataLayer;
using testing::ElementsAre;

// The two loops over the exports and the parameterised suite below share this list. Each name also
// stands for a library variant called "no_" plus the name, so a name added here needs a variant
// directory to match: TestDataLayer throws for a variant it does not know.
const std::vector<std::string> entryPoints = {
    "DATALAYER_Connect",          "DATALAYER_Disconnect",       "DATALAYER_SendCommandToMPEG",
    "DATALAYER_QuickSendCommand", "DATALAYER_SetWindowMessage", "DATALAYER_GetCommandData",
    "DATALAYER_ServiceActive",    "DATALAYER_SetBaud"};

/** The test data layer loaded as the protocol layer loads it. */
class DataLayerTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // module without checking it again.
    void SetUp() override { ASSERT_NE(module, nullptr); }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has failed, so the module can still be null
        // here. It can also be null when a test that reloads the library fails to get it back.
        if (module != nullptr)
            FreeLibrary(module);
    }

    // The caller names the function type, since the lookup by name carries no signature. A type
    // that differs from the exported function's makes the call undefined.
    template <typename Function> Function entry(const char* name)
    {
        return entryPoint<Function>(module, name);
    }

    // Returns the library's result code, where 0 means a packet was copied. The buffer's size is
    // not passed on, so the caller must supply room for the largest copy, 256 bytes.
    int fetch(int handle, std::vector<uint8_t>& buffer, int& length)
    {
        return entry<GetCommandDataFunction>("DATALAYER_GetCommandData")(handle, buffer.data(),
                                                                         &length);
    }

    // Must stay declared before the module. Members are initialised in declaration order, and
    // constructing the test data layer points QV_DLL_PATH at its variant, which the load on the
    // next line depends on.
    TestDataLayer dataLayer;
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
};

TEST_F(DataLayerTest, HandsOutEachQueuedPacketOnceByItsHandle)
{
    const std::vector<uint8_t> first = qvtest::response(0x82, 0x01, 0x02, {0x09});
    const std::vector<uint8_t> second = qvtest::bytes("A0 50 00 86 04 01 00 00 00");
    const int firstHandle = dataLayer.queueReceived(first);
    const int secondHandle = dataLayer.queueReceived(second);
    EXPECT_EQ(firstHandle, 1) << "handles count from 1 after a reset";
    EXPECT_EQ(secondHandle, 2);

    // Sized for the largest copy the library makes, since the call is not told how much room there
    // is.
    std::vector<uint8_t> buffer(256, 0xEE);
    int length = -1;
    // The second packet is fetched first, which shows that the handle picks the packet and not its
    // place in the queue.
    ASSERT_EQ(fetch(secondHandle, buffer, length), 0);
    EXPECT_EQ(length, static_cast<int>(second.size()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + length), second);

    ASSERT_EQ(fetch(firstHandle, buffer, length), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + length), first);

    // Set back to -1 so that a refused fetch that still wrote a length would be noticed.
    length = -1;
    EXPECT_EQ(fetch(firstHandle, buffer, length), TestDataLayer::unknownHandleCode)
        << "a handle is used up by its fetch";
    EXPECT_EQ(length, -1);
    EXPECT_NE(fetch(99, buffer, length), 0);
    // Refused fetches are recorded too: 2 and 1 succeeded, the repeated 1 and the unknown 99 did
    // not.
    EXPECT_THAT(dataLayer.getCommandDataCalls(), ElementsAre(2, 1, 1, 99));
}

TEST_F(DataLayerTest, CopiesAtMost256BytesOfALongPacket)
{
    std::vector<uint8_t> longPacket(300);
    // The cast wraps at 256, so byte 255 is 0xFF and byte 256 is 0x00 again. Byte 256 therefore
    // differs from the 0xEE filler, and copying one byte too many would change the buffer visibly.
    for (size_t i = 0; i < longPacket.size(); ++i)
        longPacket[i] = static_cast<uint8_t>(i);
    const int handle = dataLayer.queueReceived(longPacket);

    // As long as the packet and not just 256 bytes, so that an overlong copy would land inside the
    // vector, where the last check can see it.
    std::vector<uint8_t> buffer(300, 0xEE);
    int length = 0;
    ASSERT_EQ(fetch(handle, buffer, length), 0);
    EXPECT_EQ(length, 256);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 256),
              std::vector<uint8_t>(longPacket.begin(), longPacket.begin() + 256));
    EXPECT_EQ(buffer[256], 0xEE) << "nothing written past 256 bytes";
}

TEST_F(DataLayerTest, RefusesAFetchWithoutBufferAndKeepsThePacket)
{
    const int handle = dataLayer.queueReceived({1, 2, 3});
    int length = 0;
    EXPECT_NE(entry<GetCommandDataFunction>("DATALAYER_GetCommandData")(handle, nullptr, &length),
              0);
    std::vector<uint8_t> buffer(256);
    EXPECT_NE(
        entry<GetCommandDataFunction>("DATALAYER_GetCommandData")(handle, buffer.data(), nullptr),
        0);
    // Neither refused call may use up the handle: the same one still yields the three bytes.
    EXPECT_EQ(fetch(handle, buffer, length), 0);
    EXPECT_EQ(length, 3);
}

TEST_F(DataLayerTest, RecordsSentPacketsWithTheirVariantInOrder)
{
    std::vector<uint8_t> normal = qvtest::bytes("A0 50 00 01 04 01 00 00 00");
    std::vector<uint8_t> quick = qvtest::bytes("A0 50 00 01 06 03 06 03 00");
    auto send = entry<SendFunction>("DATALAYER_SendCommandToMPEG");
    auto quickSend = entry<SendFunction>("DATALAYER_QuickSendCommand");
    EXPECT_EQ(send(normal.data(), static_cast<int>(normal.size())), 0);
    EXPECT_EQ(quickSend(quick.data(), static_cast<int>(quick.size())), 0);
    // Sets the code that later sends return. The send is still recorded, so a test can script a
    // failure and see what was attempted.
    dataLayer.setSendResult(5);
    // Passes only the first 4 of the 9 bytes, so the third record must follow the length argument
    // and not the buffer's size.
    EXPECT_EQ(send(normal.data(), 4), 5);

    // A copy of the records, so clearing them further down does not touch what is being checked
    // here.
    const auto sent = dataLayer.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(qvtest::hex(sent[0].bytes), "A0 50 00 01 04 01 00 00 00");
    EXPECT_FALSE(sent[0].quick);
    EXPECT_EQ(qvtest::hex(sent[1].bytes), "A0 50 00 01 06 03 06 03 00");
    EXPECT_TRUE(sent[1].quick);
    EXPECT_EQ(qvtest::hex(sent[2].bytes), "A0 50 00 01");
    EXPECT_FALSE(sent[2].quick);

    dataLayer.clearSent();
    EXPECT_TRUE(dataLayer.sent().empty());
}

TEST_F(DataLayerTest, FailsTheScriptedNumberOfConnects)
{
    auto connect = entry<ConnectFunction>("DATALAYER_Connect");
    // Without a second argument the failures return 7. The count is used up by the calls: two
    // connects fail and the third succeeds.
    dataLayer.failConnects(2);
    EXPECT_EQ(connect(TEXT("COM5:"), 115200), 7);
    EXPECT_EQ(connect(TEXT("COM5:"), 115200), 7);
    EXPECT_EQ(connect(TEXT("COM5:"), 115200), 0);
    // The second argument replaces the failure code, here with 3 for one connect.
    dataLayer.failConnects(1, 3);
    EXPECT_EQ(connect(TEXT("COM2:"), 9600), 3);
    // A null port name is accepted and shows up in the record as an empty string.
    EXPECT_EQ(connect(nullptr, 0), 0);

    // The record holds failed and successful connects alike, in call order, each with its port and
    // baud rate.
    EXPECT_THAT(dataLayer.connectCalls(),
                ElementsAre(std::make_pair(std::u16string(u"COM5:"), 115200),
                            std::make_pair(std::u16string(u"COM5:"), 115200),
                            std::make_pair(std::u16string(u"COM5:"), 115200),
                            std::make_pair(std::u16string(u"COM2:"), 9600),
                            std::make_pair(std::u16string(), 0)));
}

TEST_F(DataLayerTest, RecordsEveryOtherCallInOrder)
{
    // A made-up value that belongs to no window. It is only compared with the record, and no
    // packet is queued that could be announced to it.
    const HWND window = reinterpret_cast<HWND>(0x1230);
    EXPECT_EQ(entry<SetWindowMessageFunction>("DATALAYER_SetWindowMessage")(window, 0x8001), 0);
    EXPECT_EQ(entry<IntFunction>("DATALAYER_ServiceActive")(1), 0);
    EXPECT_EQ(entry<IntFunction>("DATALAYER_SetBaud")(57600), 0);
    EXPECT_EQ(entry<IntFunction>("DATALAYER_ServiceActive")(0), 0);
    EXPECT_EQ(entry<DisconnectFunction>("DATALAYER_Disconnect")(), 0);

    EXPECT_THAT(dataLayer.windowMessageCalls(), ElementsAre(std::make_pair(window, 0x8001u)));
    EXPECT_THAT(dataLayer.serviceActiveCalls(), ElementsAre(1, 0));
    EXPECT_THAT(dataLayer.baudCalls(), ElementsAre(57600));
    EXPECT_EQ(dataLayer.disconnectCalls(), 1);
    // The lists per entry point cannot show how calls to different ones interleave. This one does:
    // SetBaud falls between the two ServiceActive calls.
    EXPECT_THAT(dataLayer.calls(), ElementsAre("DATALAYER_SetWindowMessage",
                                               "DATALAYER_ServiceActive", "DATALAYER_SetBaud",
                                               "DATALAYER_ServiceActive", "DATALAYER_Disconnect"));
}

TEST_F(DataLayerTest, ResetForgetsRecordsQueuedPacketsAndScripts)
{
    auto connect = entry<ConnectFunction>("DATALAYER_Connect");
    auto send = entry<SendFunction>("DATALAYER_SendCommandToMPEG");
    uint8_t packet[] = {0xA0};
    const int handle = dataLayer.queueReceived({1});
    // More failures than the test uses: the connect below takes one of the five, so four are still
    // pending when the reset comes.
    dataLayer.failConnects(5);
    dataLayer.setSendResult(9);
    connect(TEXT("COM5:"), 1);
    send(packet, 1);

    dataLayer.reset();
    // The records have to be checked before the connect and send below, which add new entries.
    EXPECT_TRUE(dataLayer.connectCalls().empty());
    EXPECT_TRUE(dataLayer.sent().empty());
    EXPECT_TRUE(dataLayer.calls().empty());
    EXPECT_EQ(connect(TEXT("COM5:"), 1), 0);
    EXPECT_EQ(send(packet, 1), 0);
    std::vector<uint8_t> buffer(256);
    int length = 0;
    // This fetch must come before the next packet is queued. Numbering starts again at 1 after the
    // reset, so the new packet gets the number the old handle had, and the fetch would then find
    // it.
    EXPECT_NE(fetch(handle, buffer, length), 0) << "the queued packet is gone";
    EXPECT_EQ(dataLayer.queueReceived({2}), 1);
}

TEST_F(DataLayerTest, KeepsItsRecordsWhenTheLayersHandleIsReleased)
{
    entry<IntFunction>("DATALAYER_ServiceActive")(1);
    FreeLibrary(module);
    // Stored back in the fixture's member, so TearDown releases the new handle and not the one
    // already freed.
    module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(module, nullptr);
    entry<IntFunction>("DATALAYER_ServiceActive")(0);
    EXPECT_THAT(dataLayer.serviceActiveCalls(), ElementsAre(1, 0));
}

TEST_F(DataLayerTest, AnnouncesQueuedPacketsToTheRegisteredWindowWhenAsked)
{
    constexpr UINT dataMessage = WM_USER + 1;
    qvtest::NotificationWindow host;
    entry<SetWindowMessageFunction>("DATALAYER_SetWindowMessage")(host.hwnd(), dataMessage);

    // Queued while announcing is still off, so it must not produce a message, neither now nor once
    // announcing is switched on.
    dataLayer.queueReceived({1, 2, 3});
    dataLayer.setAnnounceReceived(true);
    const int announced = dataLayer.queueReceived({4, 5, 6, 7, 8});

    // Waits for the first message, then keeps pumping for a while so that an unwanted second one
    // would be caught. A notification carries the packet's handle and its length, here 5.
    ASSERT_TRUE(qvtest::pumpUntil([&] { return !host.messages().empty(); }, 10000));
    qvtest::pumpMessages(20); // nothing else may follow
    EXPECT_THAT(host.notifications(dataMessage), ElementsAre(std::make_pair(announced, 5)));
}

TEST(DataLayerLifetime, TheLibraryForgetsItsWindowWhenUnloaded)
{
    // The test holds no reference of its own: the library lives exactly as
    // long as someone has it loaded, and what it was told goes with it.
    constexpr UINT dataMessage = WM_USER + 1;
    qvtest::NotificationWindow host;
    TestDataLayer dataLayer;
    dataLayer.setAnnounceReceived(true);
    // The pair holds loads first and unloads second. Both are 0 because creating the test data
    // layer does not load the library.
    EXPECT_EQ(dataLayer.loadsAndUnloads(), std::make_pair(0, 0));

    HMODULE first = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(first, nullptr);
    entryPoint<SetWindowMessageFunction>(first, "DATALAYER_SetWindowMessage")(host.hwnd(),
                                                                              dataMessage);
    // Loading a library that is already mapped only adds a reference, so the load count stays at 1
    // and freeing the first handle unloads nothing.
    HMODULE second = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    FreeLibrary(first);
    const int kept = dataLayer.queueReceived({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(dataLayer.loadsAndUnloads(), std::make_pair(1, 0)) << "still loaded by the second";

    // Releases the last reference, so the library is really unloaded and the window it was told
    // about is lost.
    FreeLibrary(second);
    EXPECT_EQ(dataLayer.loadsAndUnloads(), std::make_pair(1, 1));
    HMODULE again = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(again, nullptr);
    // Seven bytes like the packet before, so an announcement of this one would differ only in its
    // handle. The check below compares the full list and would also fail on an extra entry.
    dataLayer.queueReceived({8, 9, 10, 11, 12, 13, 14});
    qvtest::pumpMessages(50);
    EXPECT_THAT(host.notifications(dataMessage), ElementsAre(std::make_pair(kept, 7)))
        << "the library loaded afresh has no window to announce to";
    EXPECT_EQ(dataLayer.loadsAndUnloads(), std::make_pair(2, 1));
    EXPECT_THAT(dataLayer.windowMessageCalls(),
                ElementsAre(std::make_pair(host.hwnd(), dataMessage)))
        << "the record of the calls stays with the test";
    FreeLibrary(again);
}

TEST(DataLayerVariants, TheFullLibraryHasEveryEntryPoint)
{
    TestDataLayer dataLayer("full");
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(module, nullptr);
    for (const std::string& name : entryPoints)
        EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
    FreeLibrary(module);
}

// The parameter is the entry point that the loaded variant lacks, not the name of the variant
// itself.
class DataLayerVariant : public testing::TestWithParam<std::string>
{
};

TEST_P(DataLayerVariant, LacksExactlyItsEntryPoint)
{
    const std::string missing = GetParam();
    TestDataLayer dataLayer("no_" + missing);
    // Creating the test data layer sets QV_DLL_PATH to the variant's directory. That is how the
    // plain file name in the load below reaches this variant.
    EXPECT_EQ(std::string(std::getenv("QV_DLL_PATH")), TestDataLayer::directory("no_" + missing));

    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(module, nullptr);
    // Comparing the two conditions checks both directions at once: the missing name must give
    // null, and the seven others must not.
    for (const std::string& name : entryPoints)
        EXPECT_EQ(GetProcAddress(module, name.c_str()) == nullptr, name == missing) << name;
    // Not part of the list above, so it is checked separately. It must be there whichever entry
    // point is left out.
    EXPECT_NE(GetProcAddress(module, "TESTDL_Recorder"), nullptr);
    FreeLibrary(module);
}

// The entry point's name becomes the test's suffix. GoogleTest allows only letters, digits and
// underscores there, which these names satisfy.
INSTANTIATE_TEST_SUITE_P(EntryPoints, DataLayerVariant, testing::ValuesIn(entryPoints),
                         [](const testing::TestParamInfo<std::string>& info)
                         { return info.param; });

TEST(DataLayerVariants, LiveInTheirOwnDirectories)
{
    const std::string full = TestDataLayer::directory("full");
    EXPECT_EQ(full.substr(full.size() - std::string("/tests/datalayer/full").size()),
              "/tests/datalayer/full");
    // The 4 is the length of "full": cutting it off leaves the common parent directory with its
    // trailing slash, to which the other variant's name is added.
    EXPECT_EQ(TestDataLayer::directory("no_DATALAYER_SetBaud"),
              full.substr(0, full.size() - 4) + "no_DATALAYER_SetBaud");
    EXPECT_THROW(TestDataLayer("no_such_variant"), std::runtime_error);
}

TEST(DataLayerVariants, KeepSeparateRecords)
{
    TestDataLayer full("full");
    // Has to be created after the full one, because the later of the two decides which library the
    // load finds.
    TestDataLayer noBaud("no_DATALAYER_SetBaud");
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll")); // QV_DLL_PATH: the last one
    ASSERT_NE(module, nullptr);
    entryPoint<IntFunction>(module, "DATALAYER_ServiceActive")(1);
    FreeLibrary(module);
    EXPECT_THAT(noBaud.serviceActiveCalls(), ElementsAre(1));
    EXPECT_TRUE(full.serviceActiveCalls().empty());
}

/** The current process's id. */
unsigned long ownProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

TEST(DataLayerVariants, ARecordHandedOverByAnotherProcessIsNotUsed)
{
    // A process that a test starts inherits the test's environment, and with it
    // the variable that hands the library the test's record: its address is
    // meaningless there, and following it crashed the child (a fuzz target's
    // merge, which runs the target again as a child of itself, loads the library
    // at start-up). The variable names the process that wrote it.
    TestDataLayer full("full");
    const char* const variable = "QVTEST_DATALAYER_RECORD_full";
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string ours = std::getenv(variable);
    // The value has the form of a process id, a colon and an address. Adding 1 gives an id that
    // cannot be this process's own; the second case in the loop has no id at all.
    const std::string anotherProcess = std::to_string(ownProcessId() + 1) + ":16";
    for (const std::string& inherited : {anotherProcess, std::string("16")})
    {
        SCOPED_TRACE(inherited);
        setenv(variable, inherited.c_str(), 1);
        HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(entryPoint<IntFunction>(module, "DATALAYER_ServiceActive")(1), 0)
            << "the library keeps a record of its own";
        FreeLibrary(module);
    }
    // The test's own value goes back before the final load, which is expected to use it. The check
    // that follows shows that neither load in the loop wrote to the test's record.
    setenv(variable, ours.c_str(), 1);
    EXPECT_TRUE(full.serviceActiveCalls().empty());

    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(module, nullptr);
    entryPoint<IntFunction>(module, "DATALAYER_ServiceActive")(0);
    FreeLibrary(module);
    EXPECT_THAT(full.serviceActiveCalls(), ElementsAre(0)) << "the test's own record is used";
}

TEST(DataLayerVariants, ALibraryLoadedBeforeTheRecordWasMadeIsHandedIt)
{
    // The library looks for its record once, when it is mapped. One mapped
    // while this process had no record in the environment keeps its own,
    // until a test that makes the record hands it over.
    const char* const variable = "QVTEST_DATALAYER_RECORD_full";
    TestDataLayer full("full");
    const std::string ours = std::getenv(variable);
    // The variable is hidden only for the load. It is restored before the module is checked, so a
    // failed load does not leave the environment changed.
    unsetenv(variable);
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    setenv(variable, ours.c_str(), 1);
    ASSERT_NE(module, nullptr);
    const auto serviceActive = entryPoint<IntFunction>(module, "DATALAYER_ServiceActive");
    serviceActive(1);
    EXPECT_TRUE(full.serviceActiveCalls().empty()) << "no record was in the environment";

    // Creating a second test data layer for the same variant hands its record to the library
    // already mapped. The call with 0 goes there, while the earlier call with 1 stays in the
    // library's own record.
    TestDataLayer handingOver("full");
    serviceActive(0);
    FreeLibrary(module);
    EXPECT_THAT(handingOver.serviceActiveCalls(), ElementsAre(0));
    // No load is counted, since the library was mapped before this record existed.
    EXPECT_EQ(handingOver.loadsAndUnloads(), std::make_pair(0, 1))
        << "the unload is told to the record handed over";
}

} // namespace
