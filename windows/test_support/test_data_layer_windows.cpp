// The test data layer on Windows. The variant's directory is added to the DLL
// search, so that the layer's LoadLibraryW("QV_Media_DataLayer.dll") finds
// the variant there.

#include "qvtest/test_data_layer.h"

#include "data_layer_recorder.h"
#include "test_data_layer_records.h"

#include <cstdlib>
#include <stdexcept>

namespace qvtest
{

namespace
{

// Converts UTF-8 to UTF-16 in two calls, the first only measuring. The length of -1 makes both
// calls include the terminator: "ab" needs 3 elements, and the final resize leaves 2.
std::wstring widen(const std::string& text)
{
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    // When measuring fails, needed is 0 and one element is still allocated, so the resize below
    // goes to 0 instead of wrapping around; the result is then an empty string.
    std::wstring wide(static_cast<size_t>(needed > 0 ? needed : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], needed);
    wide.resize(wide.size() - 1);
    return wide;
}

} // namespace

// Taken from the recorder's constant, so the two cannot drift apart.
const int TestDataLayer::unknownHandleCode = DataLayerRecorder::unknownHandleCode;

std::string TestDataLayer::directory(const std::string& variant)
{
    return std::string(QVTEST_DATALAYER_ROOT) + "/" + variant;
}

// Binds this object to the record of the given variant. A library that cannot be loaded throws
// before the search directory or the environment is touched.
TestDataLayer::TestDataLayer(const std::string& variant) : recorder(&testRecordFor(variant))
{
    // The library is loaded once to see that it can be, and released again:
    // from then on only the protocol layer holds it.
    const std::string dir = directory(variant);
    const std::string file = dir + "/QV_Media_DataLayer.dll";
    HMODULE module = LoadLibraryW(widen(file).c_str());
    if (module == nullptr)
        throw std::runtime_error("cannot load the test data layer " + file + ": error " +
                                 std::to_string(GetLastError()));
    FreeLibrary(module);
    // This directory and the environment variable belong to the whole process. The destructor does
    // not restore them, so they stay until the next TestDataLayer replaces them with those of its
    // own variant.
    SetDllDirectoryW(widen(dir).c_str());
    _putenv_s("QV_DLL_PATH", dir.c_str());
    // Comes last, so that the record is reset after the trial load and release above.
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

// Copies each packet into the public type, keeping the recorder's order; a later clearSent() does
// not change a list already returned. The other methods from reset() to the end hand their
// arguments and results straight through to the recorder.
std::vector<TestDataLayer::SentPacket> TestDataLayer::sent() const
{
    std::vector<SentPacket> out;
    for (const DataLayerRecorder::Packet& packet : recorder->sent())
        out.push_back(SentPacket{packet.bytes, packet.quick});
    return out;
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

std::vector<std::string> TestDataLayer::calls() const
{
    return recorder->calls();
}

std::pair<int, int> TestDataLayer::loadsAndUnloads() const
{
    return recorder->loadsAndUnloads();
}

} // namespace qvtest
