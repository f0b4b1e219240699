#pragma once

// Where a Windows-style port name lives on this system.

#include <functional>
#include <string>

namespace qvdl
{

/** Looks an environment variable up; null when it is not set. */
using EnvironmentLookup = std::function<const char*(const std::string& name)>;

/** The process environment. */
EnvironmentLookup processEnvironment();

/** The device path for a port name. "COMn:" (any letter case, the colon
    optional, n from 1 to 256) is the path in the variable QV_SERIAL_COM<n> when
    that is set and not empty, else /dev/ttyS<n-1>. Any other non-empty name is
    itself the path. False for an empty name and for a COM number out of range. */
bool resolveDevicePath(const std::string& portName, const EnvironmentLookup& environment,
                       std::string& path);

} // namespace qvdl
