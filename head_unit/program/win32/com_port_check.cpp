/*
 * Tries the port with a brief open of its own and turns the system's error code into one line for
 * the user. The handle is closed before any result is returned, so the port is free for the
 * layer's own open.
 */
#include "com_port_check.h"

#include "qv_windows.h"

namespace headunit
{

bool ComPortCheck::check(std::string& problem)
{
    const std::string name = portName;
    HANDLE port = CreateFileW(devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            problem = "there is no " + name +
                      " (the layer opens it: the decoder board must be "
                      "there)";
        else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            problem = name + " is in use by another program";
        else
            problem = "cannot open " + name + " for reading and writing (error " +
                      std::to_string(error) + ")";
        return false;
    }
    DCB settings{};
    settings.DCBlength = sizeof(settings);
    // Only a communications device has these settings to give, so the call's success is the test;
    // the values read are not used.
    const bool serial = GetCommState(port, &settings) != FALSE;
    CloseHandle(port);
    if (!serial)
    {
        problem = name + " is not a serial port";
        return false;
    }
    return true;
}

} // namespace headunit
