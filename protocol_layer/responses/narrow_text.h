#pragma once

// The board's narrow texts to UTF-16, with the system's ANSI code page.

#include <string>

namespace qvlayer
{

/** Converts a narrow text from the board to UTF-16 with the system's ANSI code
    page, refusing invalid characters: a text with any byte that the code page
    cannot convert becomes the empty text, as does a failed conversion. The
    result ends before the first zero unit. */
std::u16string narrowToWide(std::string text);

} // namespace qvlayer
