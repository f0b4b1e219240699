/*
 * Turns device operations into text entries, so that a test can compare what was called with a
 * plain list of strings. Each override passes its own name and its arguments to record, which
 * appends one entry to calls and returns answer. No override calls the base class, so none of them
 * sends a packet, moves a countdown or starts a timer. Nothing here empties calls, so entries pile
 * up over the life of the object, and answer has to be set before the call whose result is
 * checked.
 */
#include "recording_device.h"

namespace qvtest
{

// Builds one entry from the name and the argument list: "sendCmd22Sub" with 3 and 4 becomes
// "sendCmd22Sub(3,4)", and an empty list gives "sendCmd21()". The entry is matched as text, so a
// change of this format breaks the expectations of the tests that use it.
int32_t RecordingDevice::record(const char* name, std::initializer_list<int64_t> args)
{
    std::string call = std::string(name) + "(";
    // Empty before the first argument and a comma from then on, so an entry has neither a leading
    // nor a trailing comma.
    const char* separator = "";
    for (int64_t arg : args)
    {
        // std::to_string gives a std::string, so the plus joins text and does not move the
        // separator pointer.
        call += separator + std::to_string(arg);
        separator = ",";
    }
    calls.push_back(call + ")");
    // Read at the time of the call, so a test may change answer between two calls.
    return answer;
}

int32_t RecordingDevice::playListItem(int32_t a)
{
    // The name is a plain literal that the compiler does not tie to the method, so renaming an
    // operation means changing it here too. The braces widen the argument to int64_t and would
    // reject a narrowing conversion.
    return record("playListItem", {int64_t{a}});
}

int32_t RecordingDevice::playListItemInView(int32_t a)
{
    return record("playListItemInView", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd2Sub1()
{
    return record("sendCmd2Sub1", {});
}

int32_t RecordingDevice::sendCmd2Sub2()
{
    return record("sendCmd2Sub2", {});
}

int32_t RecordingDevice::sendCmd1Sub1Or2(bool a)
{
    // A bool widens to 1 or 0, so the entry reads "sendCmd1Sub1Or2(1)" for true.
    return record("sendCmd1Sub1Or2", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd1Sub3()
{
    return record("sendCmd1Sub3", {});
}

int32_t RecordingDevice::sendCmd1Sub4()
{
    return record("sendCmd1Sub4", {});
}

int32_t RecordingDevice::queueSkipForward()
{
    // Each press leaves its own entry. Nothing is added up here, unlike the device in the timer
    // tests, which merges queued presses into one packet.
    return record("queueSkipForward", {});
}

int32_t RecordingDevice::queueSkipBackward()
{
    return record("queueSkipBackward", {});
}

int32_t RecordingDevice::sendCmd17Value(int32_t a)
{
    return record("sendCmd17Value", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd17Sub2(int32_t a)
{
    return record("sendCmd17Sub2", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd18Value(int32_t a)
{
    return record("sendCmd18Value", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd21()
{
    return record("sendCmd21", {});
}

int32_t RecordingDevice::browseParentLevel()
{
    return record("browseParentLevel", {});
}

int32_t RecordingDevice::pageListBackward(bool a)
{
    return record("pageListBackward", {int64_t{a}});
}

int32_t RecordingDevice::pageListForward(bool a)
{
    return record("pageListForward", {int64_t{a}});
}

int32_t RecordingDevice::enterListFolder(int32_t a)
{
    return record("enterListFolder", {int64_t{a}});
}

int32_t RecordingDevice::sendGroup6Cmd1(int32_t a)
{
    return record("sendGroup6Cmd1", {int64_t{a}});
}

int32_t RecordingDevice::statusTick()
{
    // Only the call is noted; no mode countdown runs, however often a test ticks.
    return record("statusTick", {});
}

int32_t RecordingDevice::pollTick()
{
    return record("pollTick", {});
}

int32_t RecordingDevice::sendCmd81Value(int32_t a)
{
    return record("sendCmd81Value", {int64_t{a}});
}

int32_t RecordingDevice::queryAtListTop()
{
    return record("queryAtListTop", {});
}

int32_t RecordingDevice::queryAtListBottom()
{
    return record("queryAtListBottom", {});
}

int32_t RecordingDevice::sendCmd68()
{
    return record("sendCmd68", {});
}

int32_t RecordingDevice::queryCurrentItemInLevel()
{
    return record("queryCurrentItemInLevel", {});
}

int32_t RecordingDevice::reservedCommand28(bool a)
{
    return record("reservedCommand28", {int64_t{a}});
}

int32_t RecordingDevice::reservedQuery32()
{
    return record("reservedQuery32", {});
}

int32_t RecordingDevice::reservedQuery44()
{
    return record("reservedQuery44", {});
}

int32_t RecordingDevice::sendCmd67Sub2()
{
    return record("sendCmd67Sub2", {});
}

int32_t RecordingDevice::sendCmd32WithInfo(int32_t a)
{
    return record("sendCmd32WithInfo", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd67Sub3WithData(int32_t a)
{
    return record("sendCmd67Sub3WithData", {int64_t{a}});
}

int32_t RecordingDevice::browseRootAtCurrent()
{
    return record("browseRootAtCurrent", {});
}

int32_t RecordingDevice::showCurrentItem()
{
    return record("showCurrentItem", {});
}

int32_t RecordingDevice::sendGroup3Cmd32()
{
    return record("sendGroup3Cmd32", {});
}

int32_t RecordingDevice::getDeviceSetting(int32_t a)
{
    // Returns answer whatever setting is asked for, so a test that gets answer back knows that the
    // result was passed on unchanged.
    return record("getDeviceSetting", {int64_t{a}});
}

int32_t RecordingDevice::setCmd19Param(int32_t a)
{
    return record("setCmd19Param", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd19Sub2(int32_t a)
{
    return record("sendCmd19Sub2", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd19Sub3()
{
    return record("sendCmd19Sub3", {});
}

int32_t RecordingDevice::sendCmd22Sub(int32_t a, int32_t b)
{
    // The one operation here with two arguments; they are written in the order of the parameters,
    // so swapped arguments show up in the entry.
    return record("sendCmd22Sub", {int64_t{a}, int64_t{b}});
}

int32_t RecordingDevice::sendCmd41Sub2Then1()
{
    // One call leaves one entry, although the name speaks of two steps.
    return record("sendCmd41Sub2Then1", {});
}

int32_t RecordingDevice::sendCmd22Sub6(int32_t a)
{
    return record("sendCmd22Sub6", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd22Sub7(bool a)
{
    return record("sendCmd22Sub7", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd96(bool a)
{
    return record("sendCmd96", {int64_t{a}});
}

int32_t RecordingDevice::sendGroup3Cmd4Sub4()
{
    return record("sendGroup3Cmd4Sub4", {});
}

int32_t RecordingDevice::sendGroup3Cmd4Sub3(int32_t a)
{
    return record("sendGroup3Cmd4Sub3", {int64_t{a}});
}

int32_t RecordingDevice::reservedQuery65(int32_t a)
{
    return record("reservedQuery65", {int64_t{a}});
}

int32_t RecordingDevice::reservedQuery66(int32_t a)
{
    return record("reservedQuery66", {int64_t{a}});
}

int32_t RecordingDevice::sendGroup3Cmd26Sub3()
{
    return record("sendGroup3Cmd26Sub3", {});
}

int32_t RecordingDevice::sendGroup3Cmd26Sub4()
{
    return record("sendGroup3Cmd26Sub4", {});
}

int32_t RecordingDevice::sendGroup3Cmd27Sub3()
{
    return record("sendGroup3Cmd27Sub3", {});
}

int32_t RecordingDevice::sendGroup3Cmd25Sub3()
{
    return record("sendGroup3Cmd25Sub3", {});
}

int32_t RecordingDevice::sendGroup3Cmd25Sub4()
{
    return record("sendGroup3Cmd25Sub4", {});
}

int32_t RecordingDevice::sendGroup3Cmd7Sub2()
{
    return record("sendGroup3Cmd7Sub2", {});
}

int32_t RecordingDevice::sendGroup3Cmd7Sub1(int32_t a)
{
    return record("sendGroup3Cmd7Sub1", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd70Sub1()
{
    return record("sendCmd70Sub1", {});
}

int32_t RecordingDevice::sendCmd41Sub3()
{
    return record("sendCmd41Sub3", {});
}

int32_t RecordingDevice::sendCmd5Sub1()
{
    return record("sendCmd5Sub1", {});
}

int32_t RecordingDevice::sendCmd5Sub2()
{
    return record("sendCmd5Sub2", {});
}

int32_t RecordingDevice::sendCmd71Sub1()
{
    return record("sendCmd71Sub1", {});
}

int32_t RecordingDevice::sendGroup5Cmd(int32_t a)
{
    return record("sendGroup5Cmd", {int64_t{a}});
}

int32_t RecordingDevice::sendGroup6Cmd1B(int32_t a)
{
    return record("sendGroup6Cmd1B", {int64_t{a}});
}

int32_t RecordingDevice::sendCmd97AndResetList()
{
    // No list is reset here; the call is only written down.
    return record("sendCmd97AndResetList", {});
}

int32_t RecordingDevice::sendCmd70Sub2()
{
    return record("sendCmd70Sub2", {});
}

int32_t RecordingDevice::sendCmd71Sub2()
{
    return record("sendCmd71Sub2", {});
}

int32_t RecordingDevice::sendCmd38Value(int32_t a)
{
    return record("sendCmd38Value", {int64_t{a}});
}

int32_t RecordingDevice::flushPendingSkip(bool a)
{
    // The flag is part of the entry, so "flushPendingSkip(1)" and "flushPendingSkip(0)" can be
    // told apart, and the place in calls shows whether the flush came before or after another
    // operation.
    return record("flushPendingSkip", {int64_t{a}});
}

} // namespace qvtest
