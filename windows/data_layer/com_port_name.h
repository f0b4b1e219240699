#pragma once

// Where a port name lives on Windows.

#include <string>

namespace qvdl
{

/** The device path for a port name. "COMn:" (any letter case, the colon
    optional, n from 1 to 256; "COM05:" is COM5) is the Win32 device
    "\\.\COMn", which also reaches the ports above COM9. Any other non-empty
    name is itself the path. False for an empty name and for a COM number out
    of range. */
bool comDevicePath(const std::wstring& portName, std::wstring& path);

} // namespace qvdl
