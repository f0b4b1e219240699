// Every module of the SDK carries the release's version in its version resource: the fixed
// file and product versions, and the texts FileVersion, ProductVersion and OriginalFilename
// (its own file name), as the version header a host compiles against says.
//
// usage: sdk_module_versions MODULE...
// Exit status 0 when every module says so, 1 otherwise.

#include "qv_media_version.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Each byte becomes one wide character, with no code page applied. Going through unsigned char
// keeps byte 0xE9 as 0x00E9; a signed char would be sign-extended to 0xFFE9.
std::wstring wide(const char* text)
{
    std::wstring out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return out;
}

// For printing only: each UTF-16 unit outside ASCII turns into one question mark, so the result
// must not be compared with anything.
std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

/** One text of the resource's U.S. English Unicode table, or empty. */
std::wstring text(const std::vector<char>& data, const wchar_t* name)
{
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0)
        return std::wstring();
    // The value points into data, so the text is copied out up to its terminating null. A missing
    // text and an empty one look the same to the caller.
    return std::wstring(static_cast<const wchar_t*>(value));
}

// Returns early only when a block that the later comparisons read is missing; after that every
// mismatch is printed, so one run shows them all.
bool check(const std::string& module)
{
    const std::wstring path = wide(module.c_str());
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
    {
        std::printf("%s: no version resource\n", module.c_str());
        return false;
    }
    void* fixedValue = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueW(data.data(), L"\\", &fixedValue, &fixedLength) ||
        fixedLength < sizeof(VS_FIXEDFILEINFO))
    {
        std::printf("%s: no fixed version\n", module.c_str());
        return false;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(fixedValue);
    const DWORD high = MAKELONG(QV_MEDIA_VERSION_MINOR, QV_MEDIA_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, QV_MEDIA_VERSION_PATCH);
    bool good = true;
    if (fixed->dwFileVersionMS != high || fixed->dwFileVersionLS != low ||
        fixed->dwProductVersionMS != high || fixed->dwProductVersionLS != low)
    {
        std::printf("%s: fixed version %lu.%lu.%lu.%lu\n", module.c_str(),
                    static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                    static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                    static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                    static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)));
        good = false;
    }
    const std::wstring version = wide(QV_MEDIA_VERSION_STRING);
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion"})
        if (text(data, name) != version)
        {
            std::printf("%s: %s is '%s'\n", module.c_str(), narrow(name).c_str(),
                        narrow(text(data, name)).c_str());
            good = false;
        }
    // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so the whole
    // argument is the name. The comparison below is case-sensitive, so the argument must be
    // spelled as in the resource.
    const std::string file = module.substr(module.find_last_of("/\\") + 1);
    if (text(data, L"OriginalFilename") != wide(file.c_str()))
    {
        std::printf("%s: OriginalFilename is '%s'\n", module.c_str(),
                    narrow(text(data, L"OriginalFilename")).c_str());
        good = false;
    }
    // No expected description exists to compare with; it only has to be there.
    if (text(data, L"FileDescription").empty())
    {
        std::printf("%s: no FileDescription\n", module.c_str());
        good = false;
    }
    if (good)
        std::printf("%s: %s, %s\n", file.c_str(), QV_MEDIA_VERSION_STRING,
                    narrow(text(data, L"FileDescription")).c_str());
    return good;
}

} // namespace

int main(int argc, char** argv)
{
    // A run without modules fails, so an empty list cannot pass as success.
    bool good = argc > 1;
    // check stands left of the && so that it still runs for the modules after a failed one.
    for (int i = 1; i < argc; ++i)
        good = check(argv[i]) && good;
    return good ? 0 : 1;
}
