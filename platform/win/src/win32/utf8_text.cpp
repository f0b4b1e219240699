// UTF-8 and UTF-16 through the system's own conversion.

#include "qv_windows.h"
#include "qv_windows_seams.h"

namespace qvwin
{

std::string toUtf8(LPCWSTR text)
{
    if (text == nullptr || *text == 0)
        return std::string();
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length of -1 makes the count include the terminating null, so 1 means no text and 0
    // means the conversion failed.
    if (needed <= 1)
        return std::string();
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], needed, nullptr, nullptr);
    // Drops the terminator that the call wrote: "é" needs 3 bytes and keeps 2.
    out.resize(static_cast<size_t>(needed) - 1);
    return out;
}

std::u16string fromUtf8(const std::string& text)
{
    if (text.empty())
        return std::u16string();
    // With an explicit length no terminator is counted, and null characters inside the text are
    // converted too.
    const int size = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], needed);
    return std::u16string(wide.begin(), wide.end());
}

} // namespace qvwin
