// MultiByteToWideChar through iconv, and UTF-8/UTF-16 helpers.
//
// CP_ACP is the code page named by the environment variable QV_ANSI_CODEPAGE:
// an iconv name ("WINDOWS-1252", "SHIFT_JIS") or a Windows code page number
// ("1252", "932"). Unset, it is windows-1252. The variable is read at every
// conversion.

#include "last_error.h"
#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

std::string iconvNameFor(UINT codePage)
{
    if (codePage == CP_ACP)
    {
        const char* configured = std::getenv("QV_ANSI_CODEPAGE");
        // A variable set to nothing counts as unset.
        if (configured == nullptr || *configured == '\0')
            return "WINDOWS-1252";
        std::string name = configured;
        // A value of digits alone is taken as a code page number, so "932" becomes "CP932";
        // anything else goes to iconv as written.
        if (name.find_first_not_of("0123456789") == std::string::npos)
            return "CP" + name;
        return name;
    }
    if (codePage == 65001)
        return "UTF-8";
    return "CP" + std::to_string(codePage);
}

/** Windows' own windows-1252 table for the bytes 0x80 to 0x9F (every other
    byte is its own code point). The five bytes without a character map to the
    C1 controls of the same number, as Windows maps them: in this code page no
    byte is invalid, not even with MB_ERR_INVALID_CHARS. */
const char16_t windows1252HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Matches the default name, the "CP1252" made from the number, and either in any letter case, so
// these all take the built-in table and bypass iconv.
bool isWindows1252(const std::string& iconvName)
{
    return strcasecmp(iconvName.c_str(), "WINDOWS-1252") == 0 ||
           strcasecmp(iconvName.c_str(), "CP1252") == 0;
}

// Each byte gives exactly one unit: 0x80 takes table entry 0 and becomes 0x20AC, while 0xE9 lies
// outside the table's range and stays 0x00E9.
void decodeWindows1252(const char* src, size_t length, std::u16string& out)
{
    for (size_t i = 0; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(src[i]);
        out.push_back(byte >= 0x80 && byte <= 0x9F ? windows1252HighControls[byte - 0x80]
                                                   : static_cast<char16_t>(byte));
    }
}

/** Decodes the input into UTF-16 units; false on an invalid byte when strict. */
bool decode(UINT codePage, const char* src, size_t length, bool strict, std::u16string& out)
{
    const std::string iconvName = iconvNameFor(codePage);
    if (isWindows1252(iconvName))
    {
        decodeWindows1252(src, length, out);
        return true;
    }
    // Lets one iconv conversion run at a time; the windows-1252 path has already returned and
    // needs no lock.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // Naming the byte order keeps iconv from writing a byte order mark in front of the text.
    iconv_t cd = iconv_open("UTF-16LE", iconvName.c_str());
    // A code page iconv does not know fails even when not strict, and the caller reports it as
    // ERROR_NO_UNICODE_TRANSLATION.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv takes a pointer to non-const input, hence the copy.
    std::vector<char> in(src, src + length);
    char* inPtr = in.data();
    size_t inLeft = in.size();
    bool ok = true;
    while (inLeft > 0)
    {
        char16_t buffer[256];
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof(buffer);
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const size_t produced = (sizeof(buffer) - outLeft) / sizeof(char16_t);
        // Appended before the result is examined, since iconv may have converted valid text ahead
        // of the byte it stopped at.
        out.append(buffer, produced);
        if (r != static_cast<size_t>(-1))
            continue;
        // Only the buffer was full. iconv has advanced inPtr and inLeft, so the next round carries
        // on from there with an empty buffer.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: an invalid or incomplete sequence.
        if (strict)
        {
            ok = false;
            break;
        }
        // Replaces one byte and resumes at the next. Skipping it is also what lets the loop
        // finish, as iconv would stop at the same byte again.
        out.push_back(u'\uFFFD');
        ++inPtr;
        --inLeft;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength,
                                   LPWSTR dst, int dstLength)
{
    if (src == nullptr || srcLength == 0 || dstLength < 0 || (dstLength > 0 && dst == nullptr))
    {
        qvwin::setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Any negative length means zero-terminated. "abc" then has length 4 and the returned count
    // includes the terminator; with an explicit length, none is added.
    const size_t length = srcLength < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength);
    std::u16string units;
    // Decodes everything into a separate string first, so dst is untouched when the call fails.
    if (!decode(codePage, src, length, (flags & MB_ERR_INVALID_CHARS) != 0, units))
    {
        qvwin::setLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // The size query returns before dst is used, so dst may be null here.
    if (dstLength == 0)
        return static_cast<int>(units.size());
    if (units.size() > static_cast<size_t>(dstLength))
    {
        qvwin::setLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, units.data(), units.size() * sizeof(WCHAR));
    return static_cast<int>(units.size());
}

namespace qvwin
{

// Null gives an empty string. Surrogate pairs are joined into one code point before encoding, so
// they become four bytes rather than two sequences of three.
std::string toUtf8(LPCWSTR text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        uint32_t c = text[i];
        // Reading the next unit stays within the text: this one is not the terminator, so the next
        // is at worst the terminator, which fails the range test.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
        {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Four, six and six bits: 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Works by size rather than by terminator, so zero bytes inside the text are converted too.
// Malformed sequences become U+FFFD and do not stop the conversion.
std::u16string fromUtf8(const std::string& text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size())
    {
        const auto b = static_cast<unsigned char>(text[i]);
        // Stays in place when the byte cannot start a sequence, such as a stray 0x80, which then
        // yields one replacement character.
        uint32_t c = 0xFFFD;
        size_t extra = 0;
        if (b < 0x80)
            c = b;
        else if ((b & 0xE0) == 0xC0)
        {
            c = b & 0x1F;
            extra = 1;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            c = b & 0x0F;
            extra = 2;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            c = b & 0x07;
            extra = 3;
        }
        ++i;
        for (size_t k = 0; k < extra; ++k, ++i)
        {
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            {
                // The index stays on the byte that broke the sequence, so that byte is decoded
                // afresh: C3 41 gives U+FFFD and then "A".
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        if (c >= 0x10000)
        {
            // Splits the remaining bits into two tens: 0x1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00, the reverse of the joining in toUtf8.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace qvwin
