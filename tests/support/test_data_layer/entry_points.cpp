// The eight entry points of the data-layer library, each recorded in the
// test's DataLayerRecorder for this variant. A variant of the library is built
// without one of them (QVTEST_WITHOUT_<entry point>), to exercise the protocol
// layer's handling of a missing entry point.

#include "data_layer_recorder.h"

#include <cstdlib>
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
    variant, or 0. */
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

/** Tells the record when the library is mapped and unmapped. */
struct ModuleLifetime
{
    ModuleLifetime() { TESTDL_Recorder()->moduleLoaded(); }
    ~ModuleLifetime() { TESTDL_Recorder()->moduleUnloaded(); }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

/** The record of a library that no test handed one to. Made before, and
    destroyed after, moduleLifetime. */
qvtest::DataLayerRecorder ownRecord;

const ModuleLifetime moduleLifetime;

} // namespace

qvtest::DataLayerRecorder* TESTDL_Recorder()
{
    if (const uintptr_t address = recordAddressFromTest())
        return reinterpret_cast<qvtest::DataLayerRecorder*>(address);
    return &ownRecord;
}

#ifndef QVTEST_WITHOUT_DATALAYER_Connect
QVTEST_EXPORT int DATALAYER_Connect(const WCHAR* port, int baud)
{
    return TESTDL_Recorder()->connect(port, baud);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_Disconnect
QVTEST_EXPORT int DATALAYER_Disconnect()
{
    return TESTDL_Recorder()->disconnect();
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_SendCommandToMPEG
QVTEST_EXPORT int DATALAYER_SendCommandToMPEG(uint8_t* packet, int length)
{
    return TESTDL_Recorder()->send(packet, length, false);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_QuickSendCommand
QVTEST_EXPORT int DATALAYER_QuickSendCommand(uint8_t* packet, int length)
{
    return TESTDL_Recorder()->send(packet, length, true);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_SetWindowMessage
QVTEST_EXPORT int DATALAYER_SetWindowMessage(HWND window, UINT message)
{
    return TESTDL_Recorder()->setWindowMessage(window, message);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_GetCommandData
QVTEST_EXPORT int DATALAYER_GetCommandData(int handle, uint8_t* buffer, int* length)
{
    return TESTDL_Recorder()->getCommandData(handle, buffer, length);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_ServiceActive
QVTEST_EXPORT int DATALAYER_ServiceActive(int active)
{
    return TESTDL_Recorder()->serviceActive(active);
}
#endif

#ifndef QVTEST_WITHOUT_DATALAYER_SetBaud
QVTEST_EXPORT int DATALAYER_SetBaud(int baud)
{
    return TESTDL_Recorder()->setBaud(baud);
}
#endif
