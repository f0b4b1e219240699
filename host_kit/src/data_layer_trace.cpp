#include "qvhost/data_layer_trace.h"

#include <cstdlib>

namespace qvhost
{

std::unique_ptr<DataLayerTrace> DataLayerTrace::open(std::string& error)
{
    const char* path = std::getenv("QV_DATALAYER_TRACE");
    if (path == nullptr || *path == '\0')
        return nullptr;
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    if (module == nullptr)
    {
        error = "cannot load QV_Media_DataLayer.dll to write the calls into its trace";
        return nullptr;
    }
    FARPROC address = GetProcAddress(module, "DATALAYER_TraceCall");
    if (address == nullptr)
    {
        FreeLibrary(module);
        error = "QV_Media_DataLayer.dll lacks DATALAYER_TraceCall: the trace holds no calls";
        return nullptr;
    }
    return std::unique_ptr<DataLayerTrace>(
        new DataLayerTrace(module, reinterpret_cast<TraceCall>(reinterpret_cast<void*>(address))));
}

DataLayerTrace::~DataLayerTrace()
{
    FreeLibrary(module);
}

CallSink DataLayerTrace::sink()
{
    return [traceCall = traceCall](const std::string& call) { traceCall(call.c_str()); };
}

} // namespace qvhost
