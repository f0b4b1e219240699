// The library's entry points on Windows. Each forwards to the process's
// ComDataLayer; no C++ exception crosses into the caller.

#include "com_data_layer.h"
#include "qv_data_layer.h"

#include <exception>

namespace
{

// Runs one call on the shared layer and returns its result unchanged. The instance is fetched
// inside the try block, so a std::exception thrown while obtaining it becomes
// QV_DL_ERROR_RESOURCES as well, just like one thrown by the call itself.
template <typename Call> int guarded(Call call)
{
    try
    {
        return call(qvdl::ComDataLayer::instance());
    }
    catch (const std::exception&)
    {
        return QV_DL_ERROR_RESOURCES;
    }
}

} // namespace

extern "C" int DATALAYER_Connect(const WCHAR* port, int baud)
{
    // Capturing by reference is sound because guarded runs the lambda before it returns, while the
    // parameters still exist.
    return guarded([&](qvdl::ComDataLayer& layer) { return layer.connect(port, baud); });
}

extern "C" int DATALAYER_Disconnect()
{
    return guarded([](qvdl::ComDataLayer& layer) { return layer.disconnect(); });
}

// Differs from DATALAYER_QuickSendCommand only in the last argument to send, which is false here
// and true there.
extern "C" int DATALAYER_SendCommandToMPEG(uint8_t* packet, int length)
{
    return guarded([&](qvdl::ComDataLayer& layer) { return layer.send(packet, length, false); });
}

extern "C" int DATALAYER_QuickSendCommand(uint8_t* packet, int length)
{
    return guarded([&](qvdl::ComDataLayer& layer) { return layer.send(packet, length, true); });
}

extern "C" int DATALAYER_SetWindowMessage(HWND window, UINT message)
{
    return guarded([&](qvdl::ComDataLayer& layer)
                   { return layer.setWindowMessage(window, message); });
}

extern "C" int DATALAYER_GetCommandData(int handle, uint8_t* buffer, int* length)
{
    return guarded([&](qvdl::ComDataLayer& layer)
                   { return layer.getCommandData(handle, buffer, length); });
}

extern "C" int DATALAYER_ServiceActive(int active)
{
    return guarded([&](qvdl::ComDataLayer& layer) { return layer.serviceActive(active); });
}

// C linkage keeps the parameter types out of the symbol name, so a change of signature here would
// not show up as a different name to a caller that looks it up at run time.
extern "C" int DATALAYER_SetBaud(int baud)
{
    return guarded([&](qvdl::ComDataLayer& layer) { return layer.setBaud(baud); });
}

extern "C" int DATALAYER_GetStatistics(QvDataLayerStatistics* out)
{
    return guarded([&](qvdl::ComDataLayer& layer) { return layer.statistics(out); });
}
