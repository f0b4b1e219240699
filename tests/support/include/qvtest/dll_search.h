#pragma once

// Where LoadLibraryW("X.dll") looks first in a test.

#include <string>

namespace qvtest
{

/** Makes LoadLibraryW of a bare DLL name look in dir before anywhere else:
    QV_DLL_PATH names it for the Linux stand-in, and on Windows it becomes the
    DLL directory of the process. */
void searchDllsFirstIn(const std::string& dir);

/** On Windows, does the same for the first directory that QV_DLL_PATH names
    when the program starts (the test run's choice); the Linux stand-in reads
    QV_DLL_PATH itself. */
void searchDllPathFirst();

} // namespace qvtest
