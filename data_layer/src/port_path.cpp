/*
 * Turns a port name into a device path. The name is first tested for the COM form: a number in
 * range selects an environment override or the ttyS default, a number out of range is refused, and
 * any other name passes through unchanged.
 */
#include "port_path.h"

#include <cctype>
#include <cstdlib>

namespace qvdl
{

namespace
{

constexpr int kHighestPort = 256;

/** The n of "COMn" or "COMn:", 0 when the name is not of that form, -1 when n is out of range. */
int comPortNumber(const std::string& name)
{
    if (name.size() < 4)
        return 0;
    for (size_t i = 0; i < 3; ++i)
    {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    }
    size_t end = name.size();
    if (name[end - 1] == ':')
        --end;
    // "COM:" passes the length check but has no digits once the colon is dropped, so it counts as
    // a plain path.
    if (end <= 3)
        return 0;
    int number = 0;
    for (size_t i = 3; i < end; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + (name[i] - '0');
        // Checking after each digit stops a long number before it can overflow int.
        if (number > kHighestPort)
            return -1;
    }
    return number >= 1 ? number : -1;
}

} // namespace

EnvironmentLookup processEnvironment()
{
    return [](const std::string& name) { return std::getenv(name.c_str()); };
}

bool resolveDevicePath(const std::string& portName, const EnvironmentLookup& environment,
                       std::string& path)
{
    if (portName.empty())
        return false;
    const int number = comPortNumber(portName);
    if (number < 0)
        return false;
    if (number == 0)
    {
        path = portName;
        return true;
    }
    const char* configured =
        environment ? environment("QV_SERIAL_COM" + std::to_string(number)) : nullptr;
    if (configured != nullptr && *configured != '\0')
        path = configured;
    else
        path = "/dev/ttyS" + std::to_string(number - 1);
    return true;
}

} // namespace qvdl
