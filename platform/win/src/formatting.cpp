// StringCchPrintfW: bounded wide formatting for the few formats the layer uses.

#include "qv_windows.h"

#include <cstdarg>
#include <string>

namespace
{

// Takes the magnitude and the sign separately, so one routine serves signed, unsigned and
// hexadecimal output. Width is a minimum that counts the sign; longer numbers are not cut.
std::u16string formatNumber(unsigned long long value, unsigned base, bool upper, bool negative,
                            int width, bool zeroPad)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string body;
    // Digits come out lowest first, so each goes in front. The body runs at least once, which
    // makes zero print as "0".
    do
    {
        body.insert(body.begin(), static_cast<char16_t>(digits[value % base]));
        value /= base;
    } while (value != 0);
    const size_t signWidth = negative ? 1 : 0;
    std::u16string pad;
    if (width > 0 && static_cast<size_t>(width) > body.size() + signWidth)
        pad.assign(static_cast<size_t>(width) - body.size() - signWidth, zeroPad ? u'0' : u' ');
    // Zeros go between sign and digits, spaces before the sign: -5 at width 4 gives "-005" or "
    // -5".
    if (zeroPad)
        return (negative ? u"-" : u"") + pad + body;
    return pad + (negative ? u"-" : u"") + body;
}

} // namespace

// Builds the whole text first and then copies what fits, so a result that is too long still leaves
// a terminated beginning in dst.
extern "C" HRESULT StringCchPrintfW(LPWSTR dst, size_t dstCount, LPCWSTR format, ...)
{
    if (dst == nullptr || dstCount == 0 || format == nullptr)
        return STRSAFE_E_INVALID_PARAMETER;
    std::u16string out;
    va_list args;
    va_start(args, format);
    for (size_t i = 0; format[i] != 0; ++i)
    {
        if (format[i] != u'%')
        {
            out += format[i];
            continue;
        }
        ++i;
        bool zeroPad = false;
        if (format[i] == u'0')
        {
            zeroPad = true;
            ++i;
        }
        int width = 0;
        while (format[i] >= u'0' && format[i] <= u'9')
            width = width * 10 + (format[i++] - u'0');
        switch (format[i])
        {
        case u'd':
        case u'i':
        {
            const int v = va_arg(args, int);
            // Widened before negating, because the lowest int has no positive counterpart in 32
            // bits.
            const long long wide = v;
            out += formatNumber(static_cast<unsigned long long>(wide < 0 ? -wide : wide), 10, false,
                                wide < 0, width, zeroPad);
            break;
        }
        case u'u':
            out += formatNumber(va_arg(args, unsigned), 10, false, false, width, zeroPad);
            break;
        case u'x':
        case u'X':
            out +=
                formatNumber(va_arg(args, unsigned), 16, format[i] == u'X', false, width, zeroPad);
            break;
        case u'c':
            // A char16_t passed through "..." is promoted to int, so it must be read as int.
            out += static_cast<char16_t>(va_arg(args, int));
            break;
        case u's':
        {
            const WCHAR* s = va_arg(args, const WCHAR*);
            if (s == nullptr)
                s = u"(null)";
            out += s;
            break;
        }
        case u'%':
            out += u'%';
            break;
        case 0:
            // The index stands on the terminator here. Stepping back lets the loop's own increment
            // land on it again and end; otherwise the loop would read past the format.
            --i; // a lone '%' at the end
            break;
        default:
            // An unknown conversion is printed as text and takes no argument; its flag and width
            // are dropped, so "%5q" gives "%q".
            out += u'%';
            out += format[i];
            break;
        }
    }
    va_end(args);
    // Strictly less, to leave room for the terminator: with dstCount 4, "abc" fits, while "abcd"
    // is cut to "abc" and reported as STRSAFE_E_INSUFFICIENT_BUFFER.
    const bool fits = out.size() < dstCount;
    const size_t copied = fits ? out.size() : dstCount - 1;
    out.copy(dst, copied);
    dst[copied] = 0;
    return fits ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}
