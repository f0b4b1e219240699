#pragma once

// setenv and unsetenv for test code built for Windows, whose C run time names
// them differently. Only tests are compiled with this header.

#include <cstdlib>

/** Sets an environment variable (overwrite as with POSIX setenv). */
inline int setenv(const char* name, const char* value, int overwrite)
{
    if (overwrite == 0 && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

/** Removes an environment variable. */
inline int unsetenv(const char* name)
{
    return _putenv_s(name, "") == 0 ? 0 : -1;
}
