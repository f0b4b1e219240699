// The host's calls as trace text: the traced table writes each call before it makes it, and a
// call read back from its text is made again the same way.

#include "fake_layer.h"
#include "qvhost/layer_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using qvhost::CallArgument;
using qvhost::LayerCall;

// The value is stored and compared but no message is sent to it, so it need not belong to a real
// window.
HWND someWindow()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
}

/** Makes the calls of the head unit's start-up and browsing through table. */
void makeCalls(const qvhost::LayerEntryPoints& table)
{
    table.setDeviceType(0);
    table.setListInfo(8, 1);
    table.setApplicationInfor(someWindow(), 1025, 1026, 0);
    table.activeDevice(1, 1);
    table.operateCommand(19, -3);
    WCHAR text[QV_CAPTION_BUFFER_LENGTH] = {};
    WCHAR* caption = text;
    table.getCaption(5, &caption, nullptr);
    int count = 0;
    std::vector<ListEntry> rows(8);
    table.getListData(&count, rows.data());
    table.setUpdateStartId(12, 1);
    table.receiveDataFromUart(4, 11);
    table.ifInDiscSrc(0);
    table.activeDevice(1, 0);
    table.disconnectDevice();
}

TEST(LayerCalls, TheTracedTableWritesEveryCallButTheBoardsFramesBeforeMakingIt)
{
    headunittest::FakeLayer fake;
    std::vector<std::string> written;
    size_t madeWhenWritten = 0;
    const qvhost::LayerEntryPoints traced =
        qvhost::traceCalls(fake.entryPoints(),
                           [&](const std::string& call)
                           {
                               written.push_back(call);
                               if (call == "QV_SetDeviceType(0)")
                                   madeWhenWritten = fake.calls.size();
                           });
    makeCalls(traced);
    const std::vector<std::string> expected = {
        "QV_SetDeviceType(0)",
        "QV_SetListInfo(8, 1)",
        "QV_SetApplicationInfor(window, 1025, 1026, 0)",
        "QV_ActiveDevice(1, 1)",
        "QV_OperateCommand(19, -3)",
        "QV_GetCaption(5, pointer, null)",
        "QV_GetListData(pointer, pointer)",
        "QV_SetUpdateStartID(12, 1)",
        "QV_IfInDiscSrc(0)",
        "QV_ActiveDevice(1, 0)",
        "QV_DisconnectDevice()",
    };
    EXPECT_EQ(written, expected);
    EXPECT_EQ(madeWhenWritten, 0u) << "a call is written before the layer is called";
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "ReceiveDataFromUart(4, 11)"),
              fake.calls.end())
        << "the frames are still handed to the layer";
}

TEST(LayerCalls, ACallReadBackIsMadeAgainAsItWasMade)
{
    std::vector<std::string> written;
    std::vector<std::string> madeFirst;
    std::vector<std::string> commandsFirst;
    {
        headunittest::FakeLayer fake;
        makeCalls(qvhost::traceCalls(fake.entryPoints(),
                                     [&](const std::string& call) { written.push_back(call); }));
        madeFirst = fake.calls;
        commandsFirst = fake.commands;
    }
    headunittest::FakeLayer fake;
    qvhost::CallHost host;
    host.window = someWindow();
    for (const std::string& text : written)
    {
        SCOPED_TRACE(text);
        qvhost::LayerCall call;
        std::string error;
        ASSERT_TRUE(qvhost::parseCall(text, call, error)) << error;
        ASSERT_TRUE(qvhost::makeCall(fake.entryPoints(), call, host, error)) << error;
    }
    madeFirst.erase(std::remove(madeFirst.begin(), madeFirst.end(), "ReceiveDataFromUart(4, 11)"),
                    madeFirst.end());
    EXPECT_EQ(fake.calls, madeFirst);
    EXPECT_EQ(fake.commands, commandsFirst);
    EXPECT_EQ(fake.commands, (std::vector<std::string>{"19,-3", "start 12,1"}));
    EXPECT_EQ(fake.window, someWindow()) << "the replaying host's window";
    EXPECT_EQ(host.rows.size(), 8u) << "rows for QV_GetListData, as many as the list has";
}

TEST(LayerCalls, ReadsTextsNumbersAndWords)
{
    qvhost::LayerCall call;
    std::string error;
    ASSERT_TRUE(qvhost::parseCall(" QV_OpenSerial(\"COM5:\") ", call, error)) << error;
    ASSERT_EQ(call.arguments.size(), 1u);
    EXPECT_EQ(call.arguments[0].kind, qvhost::CallArgument::Kind::text);
    EXPECT_EQ(call.arguments[0].text, "COM5:");
    ASSERT_TRUE(qvhost::parseCall("QV_SetViewHandAndRECT(null, -1, 0, 800,480)", call, error));
    EXPECT_EQ(call.arguments[0].kind, qvhost::CallArgument::Kind::null);
    EXPECT_EQ(call.arguments[1].number, -1);
    EXPECT_EQ(call.arguments[4].number, 480);
    ASSERT_TRUE(qvhost::parseCall("QV_ConnectDevice()", call, error));
    EXPECT_TRUE(call.arguments.empty());
}

TEST(LayerCalls, ACallThatIsNotOneSaysWhy)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"QV_OperateCommand 19 1", "a call is written Name(arguments)"},
        {"QV_Nothing(1)", "'QV_Nothing' is not an export of the layer"},
        {"QV_OperateCommand(19, x)", "'x' is neither a number nor window, pointer or null"},
        {"QV_OperateCommand(19 1)", "the arguments must be separated by commas and end in ')'"},
        {"QV_OperateCommand(19, 1", "the arguments must be separated by commas and end in ')'"},
        {"QV_OperateCommand(19, 1) more", "something follows the call's ')'"},
        {"QV_OpenSerial(\"COM5:)", "a text without its closing quote"},
        {"QV_OperateCommand(1234567890123, 1)", "is neither a number"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        qvhost::LayerCall call;
        std::string error;
        EXPECT_FALSE(qvhost::parseCall(c.text, call, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(LayerCalls, ArgumentsThatDoNotFitTheExportAreRefused)
{
    headunittest::FakeLayer fake;
    qvhost::CallHost host;
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"QV_OperateCommand(19)", "QV_OperateCommand takes 2 arguments, not 1"},
        {"QV_OperateCommand(window, 1)", "argument 1 must be a number"},
        {"QV_OperateCommand(19, 3000000000)", "argument 2 must be a number from"},
        {"QV_SetApplicationInfor(1, 1025, 1026, 0)", "argument 1 must be window or null"},
        {"QV_SetApplicationInfor(window, -1, 1026, 0)", "argument 2 must be a number from 0"},
        {"QV_SetListInfo(70000, 1)", "a list of more than 65536 rows is not replayed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        qvhost::LayerCall call;
        std::string error;
        ASSERT_TRUE(qvhost::parseCall(c.text, call, error)) << error;
        EXPECT_FALSE(qvhost::makeCall(fake.entryPoints(), call, host, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_TRUE(fake.calls.empty()) << "nothing was called";
}

} // namespace
