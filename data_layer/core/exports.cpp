// The library's entry points. Each forwards to the process's DataLayer; no C++
// exception crosses into the caller.

#include "data_layer.h"
#include "qv_data_layer.h"

#include <exception>

namespace
{

// Runs the call on the one DataLayer and returns its result code. instance() stands inside the try
// because the first call constructs the layer, which can throw; a std::exception such as
// std::bad_alloc becomes QV_DL_ERROR_RESOURCES. The lambdas may capture by reference since they
// run before guarded returns.
template <typename Call> int guarded(Call call)
{
    try
    {
        return call(qvdl::DataLayer::instance());
    }
    catch (const std::exception&)
    {
        return QV_DL_ERROR_RESOURCES;
    }
}

} // namespace

extern "C" int DATALAYER_Connect(const WCHAR* port, int baud)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.connect(port, baud); });
}

extern "C" int DATALAYER_Disconnect()
{
    return guarded([](qvdl::DataLayer& layer) { return layer.disconnect(); });
}

// The packet is only read, although the pointer is not const: the layer takes it as const.
extern "C" int DATALAYER_SendCommandToMPEG(uint8_t* packet, int length)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.send(packet, length, false); });
}

extern "C" int DATALAYER_QuickSendCommand(uint8_t* packet, int length)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.send(packet, length, true); });
}

extern "C" int DATALAYER_SetWindowMessage(HWND window, UINT message)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.setWindowMessage(window, message); });
}

// On success the frame leaves the store, so repeating the call with the same handle gets
// QV_DL_ERROR_UNKNOWN_HANDLE.
extern "C" int DATALAYER_GetCommandData(int handle, uint8_t* buffer, int* length)
{
    return guarded([&](qvdl::DataLayer& layer)
                   { return layer.getCommandData(handle, buffer, length); });
}

extern "C" int DATALAYER_ServiceActive(int active)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.serviceActive(active); });
}

extern "C" int DATALAYER_SetBaud(int baud)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.setBaud(baud); });
}

extern "C" int DATALAYER_GetStatistics(QvDataLayerStatistics* out)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.statistics(out); });
}

// Succeeds without effect when no trace is open; a null call is refused either way.
extern "C" int DATALAYER_TraceCall(const char* call)
{
    return guarded([&](qvdl::DataLayer& layer) { return layer.traceCall(call); });
}
