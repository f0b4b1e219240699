/*
 * Maps a port name to a device path, with the environment passed in as a function so a caller can
 * substitute its own.
 */
#include "device_path.h"

#include "qv_windows_seams.h"

#include <cstdlib>

namespace qvdl
{

EnvironmentLookup processEnvironment()
{
    return [](const std::string& name) { return std::getenv(name.c_str()); };
}

std::string devicePathFor(const PortName& port, const EnvironmentLookup& environment)
{
    if (port.comNumber == 0)
        return qvwin::toUtf8(port.text.c_str());
    const char* configured =
        environment ? environment("QV_SERIAL_COM" + std::to_string(port.comNumber)) : nullptr;
    if (configured != nullptr && *configured != '\0')
        return configured;
    // COM numbers start at 1, ttyS numbers at 0: COM3 becomes /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(port.comNumber - 1);
}

} // namespace qvdl
