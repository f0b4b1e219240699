// LoadLibraryW, GetProcAddress and FreeLibrary over dlopen.
//
// "X.dll" (any case of ".dll") is loaded as "libX.so". The directories named in
// the environment variable QV_DLL_PATH (colon-separated, read at every call) are
// tried first, then the directory this library itself was loaded from (where
// the build puts every shared library), then dlopen's ordinary search. The
// directory is searched explicitly because dlopen's own search follows the run
// path of its caller, and a sanitizer's dlopen interceptor is a caller without
// one. A name that is not a .dll is handed to dlopen as it stands.

#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{

std::string sharedObjectName(const std::string& dllName)
{
    const std::string suffix = ".dll";
    if (dllName.size() > suffix.size())
    {
        std::string tail = dllName.substr(dllName.size() - suffix.size());
        for (char& c : tail)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == suffix && dllName.find('/') == std::string::npos)
            return "lib" + dllName.substr(0, dllName.size() - suffix.size()) + ".so";
    }
    return dllName;
}

std::vector<std::string> searchDirectories()
{
    std::vector<std::string> dirs;
    const char* path = std::getenv("QV_DLL_PATH");
    if (path == nullptr)
        return dirs;
    std::string all = path;
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            dirs.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

/** The directory this library was loaded from, or empty when unknown. */
std::string ownDirectory()
{
    static const int anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

} // namespace

extern "C" HMODULE LoadLibraryW(LPCWSTR fileName)
{
    if (fileName == nullptr)
        return nullptr;
    const std::string name = sharedObjectName(qvwin::toUtf8(fileName));
    if (name.find('/') == std::string::npos)
    {
        std::vector<std::string> dirs = searchDirectories();
        const std::string own = ownDirectory();
        if (!own.empty())
            dirs.push_back(own);
        for (const std::string& dir : dirs)
        {
            if (void* handle = dlopen((dir + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL))
                return reinterpret_cast<HMODULE>(handle);
        }
    }
    return reinterpret_cast<HMODULE>(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL));
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (module == nullptr || procName == nullptr)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(reinterpret_cast<void*>(module), procName));
}

extern "C" BOOL FreeLibrary(HMODULE module)
{
    if (module == nullptr)
        return FALSE;
    return dlclose(reinterpret_cast<void*>(module)) == 0 ? TRUE : FALSE;
}
