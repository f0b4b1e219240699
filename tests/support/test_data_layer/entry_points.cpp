// The eight entry points of the data-layer library, each recorded in the
// test's DataLayerRecorder for this variant. A variant of the library is built
// without one of them (QVTEST_WITHOUT_<entry point>), to exercise the protocol
// layer's handling of a missing entry point.

#include "data_layer_recorder.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
// Nothing is marked for export, so the linker exports every function, the
// recorder's accessor included.
#define QVTEST_EXPORT extern "C"
#else
#define QVTEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace
{

/** The address a test of this process left in the environment for this
    variant, or 0. Read once, when the library is mapped: a process that a
    test starts inherits the variable, and the address means nothing there. */
uintptr_t recordAddressFromTest()
{
    const std::string name = std::string(qvtest::recordVariablePrefix) + QVTEST_DATALAYER_VARIANT;
#ifdef _WIN32
    char value[32] = {};
    const DWORD length = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
    if (length == 0 || length >= sizeof value)
        return 0;
#else
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return 0;
#endif
    return qvtest::recordAddressIn(value);
}

/** The record of a library that no test handed one to. Made before, and
    destroyed after, moduleLifetime. */
qvtest::DataLayerRecorder ownRecord;

/** The record this library writes to. It is found once, when the library is
    mapped (the record a test of this process left in the environment, or
    ownRecord), and replaced only when a test hands one over
    (TESTDL_TakeRecord), so that an entry point costs one pointer read. */
std::atomic<qvtest::DataLayerRecorder*> record{nullptr};

/** The record, as every entry point reaches it. */
qvtest::DataLayerRecorder& recorder()
{
    return *record.load(std::memory_order_acquire);
}

/** Finds the record when the library is mapped and tells it so; tells it
    when the library is unmapped. */
struct ModuleLifetime
{
    ModuleLifetime()
    {
        const uintptr_t address = recordAddressFromTest();
        record.store(address != 0 ? reinterpret_cast<qvtest::DataLayerRecorder*>(address)
                                  : &ownRecord,
                     std::memory_order_release);
        recorder().moduleLoaded();
    }
    ~ModuleLifetime() { recorder().moduleUnloaded(); }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime moduleLifetime;

} // namespace

qvtest::DataLayerRecorder* TESTDL_Recorder()
{
    return &recorder();
}

void TESTDL_TakeRecord(const char* variant, qvtest::DataLayerRecorder* given)
{
    if (variant != nullptr && given != nullptr &&
        std::strcmp(variant, QVTEST_DATALAYER_VARIANT) == 0)
        record.store(given, std::memory_order_release);
}

#ifndef QVTEST_WITHOUT_DATALAYER_Connect
QVTEST_EXPORT int DATALAYER_Connect(const WCHAR* port, int baud)
{
    return recorder().connect(port, baud);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_Disconnect
QVTEST_EXPORT int DATALAYER_Disconnect()
{
    return recorder().disconnect();
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_SendCommandToMPEG
QVTEST_EXPORT int DATALAYER_SendCommandToMPEG(uint8_t* packet, int length)
{
    return recorder().send(packet, length, false);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_QuickSendCommand
QVTEST_EXPORT int DATALAYER_QuickSendCommand(uint8_t* packet, int length)
{
    return recorder().send(packet, length, true);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_SetWindowMessage
QVTEST_EXPORT int DATALAYER_SetWindowMessage(HWND window, UINT message)
{
    return recorder().setWindowMessage(window, message);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_GetCommandData
QVTEST_EXPORT int DATALAYER_GetCommandData(int handle, uint8_t* buffer, int* length)
{
    return recorder().getCommandData(handle, buffer, length);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_ServiceActive
QVTEST_EXPORT int DATALAYER_ServiceActive(int active)
{
    return recorder().serviceActive(active);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_SetBaud
QVTEST_EXPORT int DATALAYER_SetBaud(int baud)
{
    return recorder().setBaud(baud);
}
#endif
