/*
 * Lets a test see which operation a command leads to without any device traffic. The overrides all
 * end in the private record, which adds to calls and hands back answer, so a test sets answer,
 * triggers a command, and then compares both the returned value and the list. The two public
 * members are the only state this class adds. An operation of the base class that is not
 * overridden here keeps its base behaviour and leaves no entry.
 */
#pragma once

// A device that records which of its operations the dispatcher calls, with
// what arguments, and answers every call with a value the test chooses.

#include "device/media_protocol_device.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvtest
{

/** A MediaProtocolDevice whose operations only record themselves as
    "name(arg,arg)" (flags as 1 or 0) and return answer. */
class RecordingDevice : public qvlayer::MediaProtocolDevice
{
public:
    /** What every recorded operation returns. */
    int32_t answer = 77;
    /** The calls so far, in order. */
    std::vector<std::string> calls;

    // The operations the command codes reach; each records its call.
    int32_t playListItem(int32_t a) override;
    // The override keyword guards the recording: if a signature in the base class changes, this
    // stops compiling, where otherwise the call would slip past the recorder.
    int32_t playListItemInView(int32_t a) override;
    int32_t sendCmd2Sub1() override;
    int32_t sendCmd2Sub2() override;
    int32_t sendCmd1Sub1Or2(bool a) override;
    int32_t sendCmd1Sub3() override;
    int32_t sendCmd1Sub4() override;
    int32_t queueSkipForward() override;
    int32_t queueSkipBackward() override;
    int32_t sendCmd17Value(int32_t a) override;
    int32_t sendCmd17Sub2(int32_t a) override;
    int32_t sendCmd18Value(int32_t a) override;
    int32_t sendCmd21() override;
    int32_t browseParentLevel() override;
    int32_t pageListBackward(bool a) override;
    int32_t pageListForward(bool a) override;
    int32_t enterListFolder(int32_t a) override;
    int32_t sendGroup6Cmd1(int32_t a) override;
    int32_t statusTick() override;
    int32_t pollTick() override;
    int32_t sendCmd81Value(int32_t a) override;
    int32_t queryAtListTop() override;
    int32_t queryAtListBottom() override;
    int32_t sendCmd68() override;
    int32_t queryCurrentItemInLevel() override;
    int32_t reservedCommand28(bool a) override;
    int32_t reservedQuery32() override;
    int32_t reservedQuery44() override;
    int32_t sendCmd67Sub2() override;
    int32_t sendCmd32WithInfo(int32_t a) override;
    int32_t sendCmd67Sub3WithData(int32_t a) override;
    int32_t browseRootAtCurrent() override;
    int32_t showCurrentItem() override;
    int32_t sendGroup3Cmd32() override;
    int32_t getDeviceSetting(int32_t a) override;
    int32_t setCmd19Param(int32_t a) override;
    int32_t sendCmd19Sub2(int32_t a) override;
    int32_t sendCmd19Sub3() override;
    // Both values are recorded, a before b.
    int32_t sendCmd22Sub(int32_t a, int32_t b) override;
    int32_t sendCmd41Sub2Then1() override;
    int32_t sendCmd22Sub6(int32_t a) override;
    int32_t sendCmd22Sub7(bool a) override;
    int32_t sendCmd96(bool a) override;
    int32_t sendGroup3Cmd4Sub4() override;
    int32_t sendGroup3Cmd4Sub3(int32_t a) override;
    int32_t reservedQuery65(int32_t a) override;
    int32_t reservedQuery66(int32_t a) override;
    int32_t sendGroup3Cmd26Sub3() override;
    int32_t sendGroup3Cmd26Sub4() override;
    int32_t sendGroup3Cmd27Sub3() override;
    int32_t sendGroup3Cmd25Sub3() override;
    int32_t sendGroup3Cmd25Sub4() override;
    int32_t sendGroup3Cmd7Sub2() override;
    int32_t sendGroup3Cmd7Sub1(int32_t a) override;
    int32_t sendCmd70Sub1() override;
    int32_t sendCmd41Sub3() override;
    int32_t sendCmd5Sub1() override;
    int32_t sendCmd5Sub2() override;
    int32_t sendCmd71Sub1() override;
    int32_t sendGroup5Cmd(int32_t a) override;
    int32_t sendGroup6Cmd1B(int32_t a) override;
    int32_t sendCmd97AndResetList() override;
    int32_t sendCmd70Sub2() override;
    int32_t sendCmd71Sub2() override;
    int32_t sendCmd38Value(int32_t a) override;
    // The flag is recorded as well, since a flush that sends and one that does not are different
    // calls to the dispatcher's test.
    int32_t flushPendingSkip(bool a) override;

private:
    // Takes the bare method name and the arguments as int64_t, so that int32_t values and flags
    // fit in one list. It returns answer, which lets each override be a single return statement. A
    // new operation needs its declaration above and a definition that passes its own name.
    int32_t record(const char* name, std::initializer_list<int64_t> args);
};

} // namespace qvtest
