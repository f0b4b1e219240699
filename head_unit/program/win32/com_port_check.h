#pragma once

// The Windows head unit's look at COM5: before the layer opens it.

#include <string>

namespace headunit
{

/** Looks at the COM port the layer opens before the layer is started, so that a missing or
    busy port is reported at once rather than as a board that never answers. */
class ComPortCheck
{
public:
    /** The port the layer opens at start-up, as the system names its device. */
    static constexpr const wchar_t* devicePath = L"\\\\.\\COM5";
    /** The same port as the head unit names it on the screen. */
    static constexpr const char* portName = "COM5:";

    /** True when the port exists, can be opened for reading and writing (and is closed again
        at once) and is a serial port. Otherwise false with the reason in problem, one line
        such as "there is no COM5:". */
    static bool check(std::string& problem);
};

} // namespace headunit
