#include "stack_session.h"
#include "qv_media_codes.h"

#include "qvtest/dll_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace e2e
{

namespace
{
/** "<suite>.<test>" of the running test, or "session" outside a test. */
std::string runningTestName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "session";
    return std::string(info->test_suite_name()) + "." + info->name();
}
} // namespace

StackSession::StackSession(const std::vector<std::string>& boardOptions)
    : traceFile(std::string(E2E_TRACE_DIR) + "/" + runningTestName() + ".trace")
{
    // The trace is written by the simulator on Linux; under Wine the test reads it at the same
    // path, on the drive of / where the test runs.
    std::filesystem::create_directories(E2E_TRACE_DIR);
    // The real data layer beside the protocol layer, whatever the test run set.
    qvtest::searchDllsFirstIn(E2E_LIBRARY_DIR);
    std::vector<std::string> options = boardOptions;
    options.insert(options.end(), {"--trace", traceFile});
    board = std::make_unique<ComPortBoard>(options);
    std::string error;
    layerLibrary = qvhost::ProtocolLayerLibrary::load(error);
    if (layerLibrary == nullptr)
        throw std::runtime_error(error);
    headUnit = std::make_unique<HeadUnitHost>(layerLibrary->entryPoints(), pageRows);
    boardTrace = std::make_unique<BoardTrace>(std::string());
}

StackSession::~StackSession()
{
    // The host first (it disconnects a device still there), then the layer it
    // used, then the simulator.
    headUnit.reset();
    layerLibrary.reset();
    board.reset();
}

bool StackSession::startUp(int timeoutMilliseconds)
{
    const size_t mark = headUnit->mark();
    headUnit->startUp();
    return headUnit->waitForNotification(QV_NOTIFY_LIST_READY, mark, timeoutMilliseconds) >= 0;
}

bool StackSession::browse(int code, int arg, int timeoutMilliseconds)
{
    const size_t mark = headUnit->mark();
    headUnit->command(code, arg);
    return headUnit->waitForNotification(QV_NOTIFY_LIST_READY, mark, timeoutMilliseconds) >= 0;
}

bool StackSession::finishBoard(int timeoutMilliseconds)
{
    const bool ended = board->waitForExit(timeoutMilliseconds);
    boardTrace = std::make_unique<BoardTrace>(traceFile);
    return ended;
}

} // namespace e2e
