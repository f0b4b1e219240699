// The data-layer link: each entry point looked up at every call, with its own
// message and code when it is missing, and 1 when the library is not loaded.

#include "links/data_layer_link.h"
#include "qvtest/platform_seams.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace qvlayer;

// One row for an entry point that can be absent: the lookup to suppress, the debug text and return
// code that must follow, and the call that triggers the lookup.
struct MissingEntryCase
{
    // Appended to "no_" to configure the test data layer, so it must be the exact name used for
    // the lookup, not the one printed in the message.
    std::string entryPoint;
    std::string message;
    int32_t code;
    std::function<int32_t()> call;
};

// Only the first 7 bytes are passed on by the tests. The fifth byte, 4, counts the bytes from
// index 3 on: 7 - 3 = 4.
uint8_t packet[256] = {0xA0, 0x50, 0x00, 0x01, 0x04, 0x01, 0x01};

std::vector<MissingEntryCase> missingEntryCases()
{
    // The messages for Disconnect, GetCommandData and ServiceActive print a DL_ name although the
    // lookup uses DATALAYER_; the texts are compared exactly, so the two spellings must be kept
    // apart. Code 1 is also what an unloaded library gives, so for those rows only the message
    // tells the two failures apart.
    return {
        {"DATALAYER_Disconnect", "Cannot find Interface DL_Disconnect in QV_Media_DataLayer.dll!\n",
         1, [] { return dataLayer::disconnect(); }},
        {"DATALAYER_SendCommandToMPEG",
         "Cannot find Interface DATALAYER_SendCommandToMPEG in QV_Media_DataLayer.dll!\n", 1,
         [] { return dataLayer::sendCommandToMpeg(packet, 7); }},
        {"DATALAYER_QuickSendCommand",
         "Cannot find Interface DATALAYER_QuickSendCommand in QV_Media_DataLayer.dll!\n", 1,
         [] { return dataLayer::quickSendCommand(packet, 7); }},
        {"DATALAYER_SetWindowMessage",
         "Cannot find Interface DATALAYER_SetWindowMessage in QV_Media_DataLayer.dll!\n", 1,
         [] { return dataLayer::setWindowMessage(nullptr, 1); }},
        {"DATALAYER_GetCommandData",
         "Cannot find Interface DL_GetCommandData in QV_Media_DataLayer.dll!\n", 2,
         []
         {
             uint8_t buffer[256];
             int32_t length = 9;
             return dataLayer::getCommandData(1, buffer, &length);
         }},
        {"DATALAYER_ServiceActive",
         "Cannot find Interface DL_ServiceActive in QV_Media_DataLayer.dll!\n", 2,
         [] { return dataLayer::serviceActive(1); }},
        {"DATALAYER_SetBaud",
         "Cannot find Interface DATALAYER_SetBaud in QV_Media_DataLayer.dll!\n", 2,
         [] { return dataLayer::setBaud(9600); }},
    };
}

TEST(DataLayerLink, EachMissingEntryPointWritesItsMessageAndReturnsItsCode)
{
    for (const MissingEntryCase& c : missingEntryCases())
    {
        // A fresh test layer for each row, lacking just that one entry point, so that the others
        // still work.
        qvtest::TestDataLayer dl("no_" + c.entryPoint);
        // The library has to be loaded first; otherwise each call would stop at the "Cannot find
        // QV_Media_DataLayer.dll!" message and never reach the lookup.
        ASSERT_EQ(dataLayer::connect(TEXT("COM5:"), 115200), 0) << c.entryPoint;
        // Capturing starts after the connect, so the single expected line can only come from the
        // call under test or later.
        qvtest::DebugOutputCapture debug;
        EXPECT_EQ(c.call(), c.code) << c.entryPoint;
        ASSERT_EQ(debug.lines().size(), 1u) << c.entryPoint;
        EXPECT_EQ(debug.lines()[0], c.message);
        // Unloads the library before the next row. In the Disconnect row the call itself has
        // already unloaded it, and this second call just finds nothing loaded.
        dataLayer::disconnect();
    }
}

TEST(DataLayerLink, ADataLayerWithoutDisconnectIsUnloadedAllTheSame)
{
    qvtest::TestDataLayer dl("no_DATALAYER_Disconnect");
    ASSERT_EQ(dataLayer::connect(TEXT("COM5:"), 115200), 0);
    qvtest::DebugOutputCapture debug;
    EXPECT_EQ(dataLayer::disconnect(), 1);
    EXPECT_FALSE(dataLayer::isLoaded());
    // One load and one unload: the missing entry point changes the result to 1 but must not leak
    // the library handle.
    EXPECT_EQ(dl.loadsAndUnloads(), std::make_pair(1, 1));
    EXPECT_EQ(debug.lines(),
              std::vector<std::string>{
                  "Cannot find Interface DL_Disconnect in QV_Media_DataLayer.dll!\n"});
}

TEST(DataLayerLink, MissingConnectEntryPoint)
{
    qvtest::TestDataLayer dl("no_DATALAYER_Connect");
    qvtest::DebugOutputCapture debug;
    EXPECT_EQ(dataLayer::connect(TEXT("COM5:"), 115200), 1);
    ASSERT_EQ(debug.lines().size(), 1u);
    EXPECT_EQ(debug.lines()[0],
              "Cannot find Interface DATALAYER_Connect in QV_Media_DataLayer.dll!\n");
    // The loaded state belongs to the link and outlives the test, so it is cleared here for the
    // tests that start by expecting no library.
    dataLayer::disconnect();
}

TEST(DataLayerLink, EveryEntryPointWithoutTheLibraryReturnsOne)
{
    // Guards the premise of the test: a library left loaded by an earlier test would send the
    // calls down the lookup path instead.
    ASSERT_FALSE(dataLayer::isLoaded());
    qvtest::DebugOutputCapture debug;
    uint8_t buffer[256];
    int32_t length = 9;
    EXPECT_EQ(dataLayer::sendCommandToMpeg(packet, 7), 1);
    EXPECT_EQ(dataLayer::quickSendCommand(packet, 7), 1);
    EXPECT_EQ(dataLayer::setWindowMessage(nullptr, 1), 1);
    EXPECT_EQ(dataLayer::getCommandData(1, buffer, &length), 1);
    EXPECT_EQ(dataLayer::serviceActive(1), 1);
    EXPECT_EQ(dataLayer::setBaud(9600), 1);
    EXPECT_EQ(dataLayer::disconnect(), 1);
    // Seven calls, seven lines: the absence is reported anew at every call, not just the first
    // time.
    ASSERT_EQ(debug.lines().size(), 7u);
    for (const std::string& line : debug.lines())
        EXPECT_EQ(line, "Cannot find QV_Media_DataLayer.dll!\n");
}

TEST(DataLayerLink, ResultsOfTheDataLayerPassBack)
{
    qvtest::TestDataLayer dl;
    // The first connect is made to fail with 7 and the second succeeds, which shows that a failed
    // connect does not block a retry at another baud rate.
    dl.failConnects(1, 7);
    EXPECT_EQ(dataLayer::connect(TEXT("COM5:"), 115200), 7);
    EXPECT_EQ(dataLayer::connect(TEXT("COM5:"), 57600), 0);
    dl.setSendResult(4);
    EXPECT_EQ(dataLayer::sendCommandToMpeg(packet, 7), 4);
    EXPECT_EQ(dataLayer::quickSendCommand(packet, 7), 4);
    ASSERT_EQ(dl.sent().size(), 2u);
    // Both sends return the same 4, so the recorded quick flag is what proves that each wrapper
    // reached its own entry point.
    EXPECT_FALSE(dl.sent()[0].quick);
    EXPECT_TRUE(dl.sent()[1].quick);
    EXPECT_EQ(dl.sent()[0].bytes.size(), 7u);
    EXPECT_EQ(dataLayer::disconnect(), 0);
    EXPECT_FALSE(dataLayer::isLoaded());
    // Two connects were made, but the data layer's disconnect ran once: the failed attempt did not
    // call it.
    EXPECT_EQ(dl.disconnectCalls(), 1);
}

} // namespace
