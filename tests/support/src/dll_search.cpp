#include "qvtest/dll_search.h"

#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <cstdlib>

namespace qvtest
{

void searchDllsFirstIn(const std::string& dir)
{
    setenv("QV_DLL_PATH", dir.c_str(), 1);
#ifdef _WIN32
    // The system's loader knows nothing of QV_DLL_PATH.
    const std::u16string units = qvwin::fromUtf8(dir);
    const std::wstring wide(units.begin(), units.end());
    SetDllDirectoryW(wide.c_str());
#endif
}

void searchDllPathFirst()
{
#ifdef _WIN32
    const char* path = std::getenv("QV_DLL_PATH");
    if (path == nullptr || *path == '\0')
        return;
    const std::string all = path;
    searchDllsFirstIn(all.substr(0, all.find(';')));
#endif
    // The Linux stand-in reads QV_DLL_PATH itself, all of its directories.
}

} // namespace qvtest
