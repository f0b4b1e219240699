#include "links/data_layer_link.h"

namespace qvlayer
{

namespace
{

HMODULE dataLayerModule = nullptr;

/** The window and message that the data layer was last asked to announce received packets
    to: a data layer loaded afresh (after a disconnect unloaded the last one) knows none, and
    is told them again at its connect. */
struct Announcement
{
    bool given = false;
    HWND window = nullptr;
    UINT message = 0;
};
Announcement announcement;

/** One entry point: its exported name, the message written when it is
    missing, and the code returned then. */
struct EntryPoint
{
    const char* name;
    const WCHAR* missingMessage;
    int32_t missingCode;
};

const EntryPoint connectEntry{
    "DATALAYER_Connect",
    TEXT("Cannot find Interface DATALAYER_Connect in QV_Media_DataLayer.dll!\n"), 1};
const EntryPoint disconnectEntry{
    "DATALAYER_Disconnect",
    TEXT("Cannot find Interface DL_Disconnect in QV_Media_DataLayer.dll!\n"), 1};
const EntryPoint sendEntry{
    "DATALAYER_SendCommandToMPEG",
    TEXT("Cannot find Interface DATALAYER_SendCommandToMPEG in QV_Media_DataLayer.dll!\n"), 1};
const EntryPoint quickSendEntry{
    "DATALAYER_QuickSendCommand",
    TEXT("Cannot find Interface DATALAYER_QuickSendCommand in QV_Media_DataLayer.dll!\n"), 1};
const EntryPoint windowMessageEntry{
    "DATALAYER_SetWindowMessage",
    TEXT("Cannot find Interface DATALAYER_SetWindowMessage in QV_Media_DataLayer.dll!\n"), 1};
const EntryPoint getDataEntry{
    "DATALAYER_GetCommandData",
    TEXT("Cannot find Interface DL_GetCommandData in QV_Media_DataLayer.dll!\n"), 2};
const EntryPoint serviceActiveEntry{
    "DATALAYER_ServiceActive",
    TEXT("Cannot find Interface DL_ServiceActive in QV_Media_DataLayer.dll!\n"), 2};
const EntryPoint setBaudEntry{
    "DATALAYER_SetBaud",
    TEXT("Cannot find Interface DATALAYER_SetBaud in QV_Media_DataLayer.dll!\n"), 2};

const WCHAR* const libraryName = TEXT("QV_Media_DataLayer.dll");
const WCHAR* const missingLibraryMessage = TEXT("Cannot find QV_Media_DataLayer.dll!\n");

/** The entry point of the loaded library, or none after writing its message. */
template <typename Function> Function lookUp(const EntryPoint& entry)
{
    FARPROC address = GetProcAddress(dataLayerModule, entry.name);
    if (address == nullptr)
        OutputDebugStringW(entry.missingMessage);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

/** Calls the entry point with the arguments, or reports what is missing. */
template <typename Function, typename... Args> int32_t call(const EntryPoint& entry, Args... args)
{
    if (dataLayerModule == nullptr)
    {
        OutputDebugStringW(missingLibraryMessage);
        return 1;
    }
    Function function = lookUp<Function>(entry);
    return function != nullptr ? function(args...) : entry.missingCode;
}

using ConnectFunction = int (*)(const WCHAR*, int);
using VoidFunction = int (*)();
using SendFunction = int (*)(uint8_t*, int);
using WindowMessageFunction = int (*)(HWND, UINT);
using GetDataFunction = int (*)(int, uint8_t*, int*);
using IntFunction = int (*)(int);

class DataLayerSender : public PacketSender
{
public:
    int32_t sendNormal(uint8_t* packet, int32_t length) override
    {
        return dataLayer::sendCommandToMpeg(packet, length);
    }
    int32_t sendQuick(uint8_t* packet, int32_t length) override
    {
        return dataLayer::quickSendCommand(packet, length);
    }
};

} // namespace

namespace dataLayer
{

int32_t connect(LPCWSTR port, int32_t baud)
{
    // The new handle is taken before the old one is released: a data layer
    // that is already loaded stays mapped, with its threads and the window
    // it announces received packets to, and only one reference is kept.
    HMODULE previous = dataLayerModule;
    dataLayerModule = LoadLibraryW(libraryName);
    if (previous != nullptr)
        FreeLibrary(previous);
    if (dataLayerModule == nullptr)
    {
        OutputDebugStringW(missingLibraryMessage);
        return 1;
    }
    // Loaded afresh (QV_CloseSerial or a disconnect unloaded the last one): the data layer
    // knows no window yet. It learns the one it was given before, ahead of its first frame.
    if (previous == nullptr && announcement.given)
        call<WindowMessageFunction>(windowMessageEntry, announcement.window, announcement.message);
    return call<ConnectFunction>(connectEntry, port, baud);
}

int32_t disconnect()
{
    if (dataLayerModule == nullptr)
    {
        OutputDebugStringW(missingLibraryMessage);
        return 1;
    }
    // The data layer's own result is not looked at. Without its disconnect
    // entry it is unloaded all the same, and the missing entry's code returned.
    int32_t result = 0;
    if (VoidFunction disconnectLink = lookUp<VoidFunction>(disconnectEntry))
        disconnectLink();
    else
        result = disconnectEntry.missingCode;
    FreeLibrary(dataLayerModule);
    dataLayerModule = nullptr;
    return result;
}

int32_t sendCommandToMpeg(uint8_t* packet, int32_t length)
{
    return call<SendFunction>(sendEntry, packet, length);
}

int32_t quickSendCommand(uint8_t* packet, int32_t length)
{
    return call<SendFunction>(quickSendEntry, packet, length);
}

int32_t setWindowMessage(HWND window, UINT message)
{
    announcement = Announcement{true, window, message};
    return call<WindowMessageFunction>(windowMessageEntry, window, message);
}

int32_t getCommandData(int32_t handle, uint8_t* buffer, int32_t* length)
{
    return call<GetDataFunction>(getDataEntry, handle, buffer, length);
}

int32_t serviceActive(int32_t active)
{
    return call<IntFunction>(serviceActiveEntry, active);
}

int32_t setBaud(int32_t baud)
{
    return call<IntFunction>(setBaudEntry, baud);
}

bool isLoaded()
{
    return dataLayerModule != nullptr;
}

PacketSender& sender()
{
    static DataLayerSender instance;
    return instance;
}

} // namespace dataLayer

} // namespace qvlayer
