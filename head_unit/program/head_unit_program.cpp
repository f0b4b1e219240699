#include "head_unit_program.h"

#include "head_unit_services.h"
#include "qvhost/data_layer_trace.h"
#include "qvhost/layer_calls.h"
#include "qvhost/protocol_layer_library.h"
#include "script_runner.h"

#include "hxgui.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

namespace headunit
{

namespace
{

/** Sets a variable of this process's environment, which the libraries it loads read too. */
void setEnvironment(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

} // namespace

int HeadUnitProgram::usageError(const std::string& error)
{
    std::cerr << "head-unit: " << error << " (see head-unit --help)\n";
    return badUsage;
}

bool HeadUnitProgram::openScript(const std::string& name, std::ifstream& file,
                                 std::istream*& script, std::string& error)
{
    if (name == "-")
    {
        script = &std::cin;
        return true;
    }
    // The name is UTF-8 on every system (Windows would read a narrow name in its ANSI code
    // page).
    const std::filesystem::path path = std::filesystem::u8path(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
    {
        error = "the script " + name + " is a directory";
        return false;
    }
    file.open(path);
    if (!file)
    {
        error = "cannot read the script " + name + ": " + std::strerror(errno);
        return false;
    }
    script = &file;
    return true;
}

int HeadUnitProgram::runWithHost(const HeadUnitOptions& options, const Face& face)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // The data layer writes its trace of the line where QV_DATALAYER_TRACE says, appending to
    // the file; one it cannot write is said here, as the data layer has no one to tell.
    if (!options.record.empty())
    {
        if (options.record != "-")
        {
            std::FILE* trace = std::fopen(options.record.c_str(), "a");
            if (trace == nullptr)
            {
                std::cerr << "head-unit: --record: cannot write " << options.record << ": "
                          << std::strerror(errno) << "\n";
                return startFailed;
            }
            std::fclose(trace);
        }
        setEnvironment("QV_DATALAYER_TRACE", options.record);
    }
    std::string error;
    std::unique_ptr<qvhost::ProtocolLayerLibrary> layer = qvhost::ProtocolLayerLibrary::load(error);
    if (layer == nullptr)
    {
        std::cerr << "head-unit: " << error << "\n";
        return startFailed;
    }
    // With a trace of the line, every call into the layer goes into it too.
    std::unique_ptr<qvhost::DataLayerTrace> trace = qvhost::DataLayerTrace::open(error);
    if (trace == nullptr && !error.empty())
        std::cerr << "head-unit: " << error << "\n";
    const qvhost::LayerEntryPoints layerCalls =
        trace ? qvhost::traceCalls(layer->entryPoints(), trace->sink()) : layer->entryPoints();
    HeadUnitServices services;
    NotificationLog log;
    MediaHost host(layerCalls, services, log, options.rows);
    return face(host, log);
}

int HeadUnitProgram::runScript(MediaHost& host, NotificationLog& log, std::istream& script,
                               const HeadUnitOptions& options, const std::string& board)
{
    return ScriptRunner(host, log, std::cout, std::cerr, options.timeoutSeconds, board).run(script);
}

} // namespace headunit
