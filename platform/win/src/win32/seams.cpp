// The seams of qv_windows_seams.h on Windows. The layer calls the system's
// Sleep, GetTickCount and OutputDebugStringW itself, so a seam works on the
// import tables: every import of those three from KERNEL32.dll, in the program and
// in the project's own QV_*.dll modules loaded at that moment, is pointed at a
// forwarder here, which calls the installed hook or else the system's
// function (the debug output's forwarder calls the system's too, unless its
// hook takes the text in its place). The host's GUI library (JUCE's threads
// sleep too) and the system's own modules keep calling the system directly.

#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <tlhelp32.h>

#include <cstring>
#include <cwchar>
#include <mutex>

namespace
{

/** The installed hooks; empty functions mean the system's behaviour. */
struct Hooks
{
    std::mutex mutex;
    std::function<void(DWORD)> sleep;
    std::function<DWORD()> tickCount;
    std::function<void(const std::string&)> debugOutput;
    qvwin::DebugOutputRoute debugOutputRoute = qvwin::DebugOutputRoute::hookAndDebugOutput;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

/** The system's own entry point, looked up past every import table. */
template <typename Function> Function systemFunction(const char* name)
{
    static const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

void WINAPI sleepForwarder(DWORD milliseconds)
{
    std::function<void(DWORD)> hook;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        hook = hooks().sleep;
    }
    if (hook)
        hook(milliseconds);
    else
        systemFunction<void(WINAPI*)(DWORD)>("Sleep")(milliseconds);
}

DWORD WINAPI tickCountForwarder()
{
    std::function<DWORD()> source;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        source = hooks().tickCount;
    }
    return source ? source() : systemFunction<DWORD(WINAPI*)()>("GetTickCount")();
}

void WINAPI debugOutputForwarder(LPCWSTR text)
{
    std::function<void(const std::string&)> hook;
    qvwin::DebugOutputRoute route;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        hook = hooks().debugOutput;
        route = hooks().debugOutputRoute;
    }
    if (!hook || route == qvwin::DebugOutputRoute::hookAndDebugOutput)
        systemFunction<void(WINAPI*)(LPCWSTR)>("OutputDebugStringW")(text);
    if (hook)
        hook(qvwin::toUtf8(text));
}

/** One import that a seam redirects. */
struct Redirect
{
    const char* name;
    void* forwarder;
};

const Redirect redirects[] = {
    {"Sleep", reinterpret_cast<void*>(&sleepForwarder)},
    {"GetTickCount", reinterpret_cast<void*>(&tickCountForwarder)},
    {"OutputDebugStringW", reinterpret_cast<void*>(&debugOutputForwarder)},
};

void* forwarderFor(const char* importName)
{
    for (const Redirect& redirect : redirects)
        if (std::strcmp(importName, redirect.name) == 0)
            return redirect.forwarder;
    return nullptr;
}

void writeSlot(IMAGE_THUNK_DATA* slot, void* forwarder)
{
    DWORD oldProtection = 0;
    if (!VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                        &oldProtection))
        return;
    slot->u1.Function = reinterpret_cast<ULONG_PTR>(forwarder);
    VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), oldProtection, &oldProtection);
}

/** Points the module's KERNEL32.dll imports of the three calls at the forwarders. */
void redirectImports(HMODULE module)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library)
    {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "KERNEL32.dll") != 0 ||
            library->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (void* forwarder = forwarderFor(reinterpret_cast<const char*>(byName->Name)))
                writeSlot(slots, forwarder);
        }
    }
}

/** The program itself and the project's QV_*.dll modules. */
bool isRedirected(const MODULEENTRY32W& entry, HMODULE program)
{
    return entry.hModule == program || _wcsnicmp(entry.szModule, L"QV_", 3) == 0;
}

void redirectLoadedModules()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    const HMODULE program = GetModuleHandleW(nullptr);
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        if (isRedirected(entry, program))
            redirectImports(entry.hModule);
    CloseHandle(snapshot);
}

} // namespace

namespace qvwin
{

void setSleepHook(std::function<void(DWORD)> hook)
{
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        hooks().sleep = std::move(hook);
    }
    redirectLoadedModules();
}

void setTickCountSource(std::function<DWORD()> source)
{
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        hooks().tickCount = std::move(source);
    }
    redirectLoadedModules();
}

void setDebugOutputHook(std::function<void(const std::string&)> hook, DebugOutputRoute route)
{
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        hooks().debugOutput = std::move(hook);
        hooks().debugOutputRoute = route;
    }
    redirectLoadedModules();
}

} // namespace qvwin
