#pragma once

// Where a port the host names lives on this system.

#include "port_name.h"

#include <functional>
#include <string>

namespace qvdl
{

/** Looks an environment variable up; null when it is not set. */
using EnvironmentLookup = std::function<const char*(const std::string& name)>;

/** The process environment. */
EnvironmentLookup processEnvironment();

/** The device path of a port. COM port n is the path in the variable
    QV_SERIAL_COM<n> when that is set and not empty, else /dev/ttyS<n-1>; a
    device path is itself, in UTF-8. */
std::string devicePathFor(const PortName& port, const EnvironmentLookup& environment);

} // namespace qvdl
