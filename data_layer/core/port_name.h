#pragma once

// The name the host gives DATALAYER_Connect.

#include "qv_windows.h"

#include <string>

namespace qvdl
{

/** Highest n of "COMn:". */
constexpr int highestComPort = 256;

/** A port as the host names it: a COM port by number, or a device path. */
struct PortName
{
    /** n of "COMn:" (1 to highestComPort), or 0 for a device path. */
    int comNumber = 0;
    /** The name as given. */
    std::basic_string<WCHAR> text;
};

/** Reads a port name. "COMn:" (any letter case, the colon optional, n from 1
    to 256; "COM05:" is COM5) is COM port n; any other non-empty name is a
    device path. False for null, for an empty name and for a COM number out of
    range. */
bool parsePortName(const WCHAR* name, PortName& out);

} // namespace qvdl
