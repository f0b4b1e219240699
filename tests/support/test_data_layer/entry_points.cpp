// The eight entry points of the data-layer library, each recorded by the one
// DataLayerRecorder. A variant of the library is built without one of them
// (QVTEST_WITHOUT_<entry point>), to exercise the protocol layer's handling of
// a missing entry point.

#include "data_layer_recorder.h"

#ifdef _WIN32
// Nothing is marked for export, so the linker exports every function, the
// recorder's accessor included.
#define QVTEST_EXPORT extern "C"
#else
#define QVTEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

qvtest::DataLayerRecorder* TESTDL_Recorder()
{
    static qvtest::DataLayerRecorder recorder;
    return &recorder;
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
