#pragma once

// A host's calls into the layer added to the data layer's trace of the line.

#include "qv_windows.h"
#include "qvhost/layer_calls.h"

#include <memory>
#include <string>

namespace qvhost
{

/** The data layer's trace of the line, as a host adds its calls to it: the data layer is
    loaded by its Windows name beside the layer's own load of it, and each call's text goes to
    its DATALAYER_TraceCall. Only while QV_DATALAYER_TRACE names a trace file; the library
    stays loaded for the object's lifetime. */
class DataLayerTrace
{
public:
    /** The data layer's trace, or null when QV_DATALAYER_TRACE is not set or the data layer
        lacks DATALAYER_TraceCall (error then says why). */
    static std::unique_ptr<DataLayerTrace> open(std::string& error);

    ~DataLayerTrace();
    DataLayerTrace(const DataLayerTrace&) = delete;
    DataLayerTrace& operator=(const DataLayerTrace&) = delete;

    /** The sink that writes every call into the trace. */
    CallSink sink();

private:
    using TraceCall = int (*)(const char* call);
    DataLayerTrace(HMODULE module, TraceCall traceCall) : module(module), traceCall(traceCall) {}

    HMODULE module;
    TraceCall traceCall;
};

} // namespace qvhost
