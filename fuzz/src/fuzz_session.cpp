// Fuzz target: a whole session through the layer's exports. Received packets
// of any bytes and lengths, host commands with any codes and arguments, start
// ids, list sizes, timer ticks, list and caption reads, activation and the
// other exports, in any order, against the test data layer. SessionDriver
// checks the invariants after every step. The layer's debug output shows each
// distinct text once, and the run ends with how many there were.

#include "byte_reader.h"
#include "distinct_debug_output.h"
#include "session_driver.h"

#include "hxgui.h"
#include "qvtest/test_data_layer.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace
{

/** A handle of the test data layer held for the whole run. libFuzzer keeps
    pointers into the coverage counters of every instrumented library that has
    been loaded, so the library must never be unmapped while it fuzzes (the
    layer unloads its data layer at every disconnect). */
struct KeptDataLayer
{
    KeptDataLayer()
        : handle(dlopen(
              (qvtest::TestDataLayer::directory("full") + "/libQV_Media_DataLayer.so").c_str(),
              RTLD_NOW | RTLD_LOCAL))
    {
    }
    void* handle;
};

/** Made once for the whole run and never torn down: the layer's start-up
    runs once per process, as in the host. */
struct FuzzHost
{
    FuzzHost() { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }
    qvfuzz::DistinctDebugOutput debugOutput;
    juce::ScopedJuceInitialiser_GUI juce;
    KeptDataLayer keptDataLayer;
    qvtest::TestDataLayer dataLayer;
    qvfuzz::SessionDriver driver{dataLayer};
};

FuzzHost* host = nullptr;

void printDebugOutputSummary()
{
    std::fprintf(stderr, "%s\n", host->debugOutput.summary().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    host = new FuzzHost();
    std::atexit(&printDebugOutputSummary);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvfuzz::ByteReader in(data, size);
    host->driver.run(in);
    return 0;
}
