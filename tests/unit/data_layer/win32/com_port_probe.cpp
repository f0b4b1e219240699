// A host's view of the Windows data layer over a COM port: loads
// QV_Media_DataLayer.dll by name, connects the port given on the command line,
// sends the packet given in hex, waits for the data message that announces
// the first received frame, fetches it and prints it in hex. Exit code 0 when
// a frame was fetched. Run by com_port_check.py with a pseudo-terminal as the
// other end.

#include "qv_windows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr UINT dataMessage = WM_USER + 1;
constexpr DWORD waitMilliseconds = 20000;

using ConnectFunction = int (*)(const WCHAR*, int);
using SendFunction = int (*)(uint8_t*, int);
using WindowFunction = int (*)(HWND, UINT);
using FetchFunction = int (*)(int, uint8_t*, int*);
using NoArgumentFunction = int (*)();

template <typename Function> Function entry(HMODULE module, const char* name)
{
    auto found = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (found == nullptr)
    {
        std::fprintf(stderr, "no entry point %s\n", name);
        std::exit(2);
    }
    return found;
}

std::vector<uint8_t> bytesFromHex(const char* hex)
{
    std::vector<uint8_t> out;
    const std::string text = hex;
    for (size_t i = 0; i + 1 < text.size() + 1; i += 3)
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

HWND makeWindow()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QvComPortProbe";
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

/** Waits for the data message; false when the time is up. */
bool waitForData(HWND window, MSG& announced)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < waitMilliseconds)
    {
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
        {
            if (message.message == dataMessage)
            {
                announced = message;
                return true;
            }
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: com_port_probe PORT PACKET-HEX\n");
        return 2;
    }
    HMODULE layer = LoadLibraryW(L"QV_Media_DataLayer.dll");
    if (layer == nullptr)
    {
        std::fprintf(stderr, "cannot load QV_Media_DataLayer.dll\n");
        return 2;
    }
    const std::string portName = argv[1];
    const std::wstring port(portName.begin(), portName.end());
    const int connected = entry<ConnectFunction>(layer, "DATALAYER_Connect")(port.c_str(), 115200);
    std::printf("connect %d\n", connected);
    if (connected != 0)
        return 1;
    HWND window = makeWindow();
    entry<WindowFunction>(layer, "DATALAYER_SetWindowMessage")(window, dataMessage);
    std::vector<uint8_t> packet = bytesFromHex(argv[2]);
    std::printf("send %d\n", entry<SendFunction>(layer, "DATALAYER_SendCommandToMPEG")(
                                 packet.data(), static_cast<int>(packet.size())));
    std::fflush(stdout);
    MSG announced{};
    int status = 1;
    if (waitForData(window, announced))
    {
        uint8_t frame[256] = {};
        int length = 0;
        const int fetched = entry<FetchFunction>(layer, "DATALAYER_GetCommandData")(
            static_cast<int>(announced.wParam), frame, &length);
        std::printf("fetch %d length %d announced %d frame", fetched, length,
                    static_cast<int>(announced.lParam));
        for (int i = 0; i < length; ++i)
            std::printf(" %02X", frame[i]);
        std::printf("\n");
        status = fetched == 0 ? 0 : 1;
    }
    else
    {
        std::printf("no data message\n");
    }
    entry<NoArgumentFunction>(layer, "DATALAYER_Disconnect")();
    DestroyWindow(window);
    FreeLibrary(layer);
    return status;
}
