#pragma once

// The look at a real board's serial device before the layer starts, so that a wrong --port is
// reported at once.

#include <string>

namespace headunit
{

/** Looks at the device given as the decoder board's line before the layer is started, so that
    a wrong one is reported at once rather than as a board that never answers. */
class SerialPortCheck
{
public:
    /** True when path exists, can be opened for reading and writing, and is a terminal (a
        serial device or a pseudo-terminal). Otherwise false with the reason in problem, one
        line such as "/dev/null is not a serial device (not a terminal)". */
    static bool check(const std::string& path, std::string& problem);
};

} // namespace headunit
