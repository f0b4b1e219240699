// QV_Media_ProtocolLayer.dll as the host meets it: loaded by the system's
// loader, its 24 functions found by name and by ordinal, 1 to 24 in name order.

#include "qv_windows.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// The order is by byte value: QV_SendToInforbar stands before QV_Send_X_Y_To_Mpeg because 'T' is
// below '_', and QV_iPodIdentify is last because lower case follows the capitals. An entry's
// ordinal is its index plus one, so an insertion shifts the ordinals expected of all later names.
const char* const exportsInNameOrder[] = {
    "QV_ActiveDevice",
    "QV_ChangeBaud",
    "QV_CloseSerial",
    "QV_ConnectDevice",
    "QV_DacMute",
    "QV_DisconnectDevice",
    "QV_GetCaption",
    "QV_GetListData",
    "QV_IfInDiscSrc",
    "QV_OpenSerial",
    "QV_OperateCommand",
    "QV_ReceiveDataFromUart",
    "QV_ScanOrClearDeviceData",
    "QV_SendToInforbar",
    "QV_Send_X_Y_To_Mpeg",
    "QV_SetApplicationInfor",
    "QV_SetDeviceType",
    "QV_SetKey_Nothing",
    "QV_SetListInfo",
    "QV_SetOSDHModule",
    "QV_SetUpdateStartID",
    "QV_SetViewHandAndRECT",
    "QV_ShowOrHideVideo",
    "QV_iPodIdentify",
};

/** Loads the DLL for one test and unloads it afterwards. */
class ProtocolLayerDll : public testing::Test
{
protected:
    void SetUp() override
    {
        module = LoadLibraryW(L"QV_Media_ProtocolLayer.dll");
        // A fatal failure here keeps the test body from running, so the tests use module without a
        // check. TearDown still runs, hence its null test.
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
    }
    void TearDown() override
    {
        if (module != nullptr)
            FreeLibrary(module);
    }

    HMODULE module = nullptr;
};

} // namespace

TEST_F(ProtocolLayerDll, EachExportHasTheOrdinalOfItsPlaceInNameOrder)
{
    WORD ordinal = 1;
    for (const char* name : exportsInNameOrder)
    {
        const FARPROC byName = GetProcAddress(module, name);
        // MAKEINTRESOURCEA puts the number where the name pointer would be, which makes
        // GetProcAddress look up by ordinal.
        const FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        // Needed beside the comparison: if both lookups failed, two null pointers would count as
        // equal.
        EXPECT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName, byOrdinal) << name << " is not ordinal " << ordinal;
        ++ordinal;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(25)), nullptr) << "more than 24 exports";
}

TEST_F(ProtocolLayerDll, NothingButTheHostFunctionsIsExported)
{
    // The last entry is the mangled name of the IpodDevice constructor, which a DLL exporting all
    // its symbols would show.
    const char* const internalNames[] = {"getIpodDevice", "selectDevice", "DllMain",
                                         "_ZN10IpodDeviceC1Ev"};
    for (const char* name : internalNames)
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
}

TEST_F(ProtocolLayerDll, TheLoadedLayerAnswersWithoutADevice)
{
    using NoArguments = int (*)();
    using TwoArguments = int (*)(int, int);
    // The pointer types must match the real signatures, since the compiler cannot check a call
    // through them.
    auto connectDevice = reinterpret_cast<NoArguments>(
        reinterpret_cast<void*>(GetProcAddress(module, "QV_ConnectDevice")));
    auto operateCommand = reinterpret_cast<TwoArguments>(
        reinterpret_cast<void*>(GetProcAddress(module, "QV_OperateCommand")));
    ASSERT_NE(connectDevice, nullptr);
    ASSERT_NE(operateCommand, nullptr);
    EXPECT_EQ(connectDevice(), 1) << "no device before any call";
    EXPECT_EQ(operateCommand(10, 0), 1) << "a command without device is refused";
}
