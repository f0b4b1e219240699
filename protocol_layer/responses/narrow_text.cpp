#include "responses/narrow_text.h"

#include "qv_windows.h"

#include <algorithm>
#include <vector>

namespace qvlayer
{

std::u16string narrowToWide(std::string text)
{
    // The terminator is converted with the text, so a good conversion gives
    // at least one unit.
    const int sourceLength = static_cast<int>(text.size() + 1);
    const int needed =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.c_str(), sourceLength, nullptr, 0);
    if (needed < 1)
        return std::u16string();
    std::vector<WCHAR> wide(static_cast<size_t>(needed));
    const int converted = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.c_str(),
                                              sourceLength, wide.data(), needed);
    if (converted < 1)
        return std::u16string();
    const auto end = std::find(wide.begin(), wide.begin() + converted, u'\0');
    return std::u16string(wide.begin(), end);
}

} // namespace qvlayer
