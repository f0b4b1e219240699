// The test data layer on every system. The variant is loaded once by its full
// path with the platform's own LoadLibraryW, to see that it loads, and its
// directory is then searched first for "QV_Media_DataLayer.dll", so that the
// layer's LoadLibraryW finds that variant.

#include "qvtest/test_data_layer.h"

#include "data_layer_recorder.h"
#include "qvtest/dll_search.h"
#include "qvtest/entry_point.h"
#include "test_data_layer_records.h"

#include "qv_windows_seams.h"

#include <stdexcept>

namespace qvtest
{

const int TestDataLayer::unknownHandleCode = DataLayerRecorder::unknownHandleCode;

std::string TestDataLayer::directory(const std::string& variant)
{
    return std::string(QVTEST_DATALAYER_ROOT) + "/" + variant;
}

TestDataLayer::TestDataLayer(const std::string& variant) : recorder(&testRecordFor(variant))
{
    // The library is loaded once to see that it can be, and released again:
    // from then on only the protocol layer holds it. A library loaded afresh
    // finds the record in the environment; one that was already loaded before
    // the record was made is handed it.
    const std::string dir = directory(variant);
    const std::string file = dir + "/" + QVTEST_DATALAYER_FILE_NAME;
    const std::u16string units = qvwin::fromUtf8(file);
    const std::basic_string<WCHAR> path(units.begin(), units.end());
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr)
        throw std::runtime_error("cannot load the test data layer " + file + " (error " +
                                 std::to_string(GetLastError()) + ")");
    using TakeRecord = void (*)(const char*, DataLayerRecorder*);
    if (const auto take = entryPoint<TakeRecord>(module, "TESTDL_TakeRecord"))
        take(variant.c_str(), recorder);
    FreeLibrary(module);
    searchDllsFirstIn(dir);
    reset();
}

TestDataLayer::~TestDataLayer() = default;

void TestDataLayer::reset()
{
    recorder->reset();
}

int TestDataLayer::queueReceived(const std::vector<uint8_t>& bytes)
{
    return recorder->queueReceived(bytes);
}

void TestDataLayer::setAnnounceReceived(bool on)
{
    recorder->setAnnounceReceived(on);
}

std::vector<TestDataLayer::SentPacket> TestDataLayer::sent() const
{
    std::vector<SentPacket> out;
    for (const DataLayerRecorder::Packet& packet : recorder->sent())
        out.push_back(SentPacket{packet.bytes, packet.quick});
    return out;
}

std::size_t TestDataLayer::sentCount() const
{
    return recorder->sentCount();
}

void TestDataLayer::clearSent()
{
    recorder->clearSent();
}

void TestDataLayer::failConnects(int count, int code)
{
    recorder->failConnects(count, code);
}

void TestDataLayer::setSendResult(int result)
{
    recorder->setSendResult(result);
}

std::vector<std::pair<std::u16string, int>> TestDataLayer::connectCalls() const
{
    return recorder->connects();
}

int TestDataLayer::disconnectCalls() const
{
    return recorder->disconnects();
}

std::vector<int> TestDataLayer::serviceActiveCalls() const
{
    return recorder->serviceActiveCalls();
}

std::vector<std::pair<HWND, UINT>> TestDataLayer::windowMessageCalls() const
{
    return recorder->windowMessages();
}

std::vector<int> TestDataLayer::baudCalls() const
{
    return recorder->bauds();
}

std::vector<int> TestDataLayer::getCommandDataCalls() const
{
    return recorder->fetches();
}

std::size_t TestDataLayer::fetchCount() const
{
    return recorder->fetchCount();
}

std::vector<std::string> TestDataLayer::calls() const
{
    return recorder->calls();
}

std::pair<int, int> TestDataLayer::loadsAndUnloads() const
{
    return recorder->loadsAndUnloads();
}

} // namespace qvtest
