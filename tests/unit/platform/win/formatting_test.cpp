// StringCchPrintfW: the formats the layer uses, and truncation that always
// terminates inside the buffer.

#include "qv_windows.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Formats into buffers prefilled with this marker, which occurs in none of the expected texts, so
// a stray write shows up as a changed character. Each table row holds a call, the count it is
// given, and the text and result it must produce; one parameterized test runs them all. A separate
// test covers the arguments that are refused outright.
constexpr WCHAR untouched = u'#';

struct FormatCase
{
    const char* name;
    // Wraps the whole call, since the variable arguments differ in number and type from row to
    // row.
    std::function<HRESULT(WCHAR*, size_t)> format;
    // Counted in characters, with room for the terminator included.
    size_t count;
    std::u16string expected;
    HRESULT result;
};

class Formatting : public testing::TestWithParam<FormatCase>
{
};

TEST_P(Formatting, WritesTheTerminatedTextWithinTheCount)
{
    const FormatCase& c = GetParam();
    // Eight characters more than the call is told about, to catch writes beyond the count.
    std::vector<WCHAR> buffer(c.count + 8, untouched);
    EXPECT_EQ(c.format(buffer.data(), c.count), c.result);
    EXPECT_EQ(std::u16string(buffer.data()), c.expected);
    // Starts after the terminator: for "COM5:" with a count of 20 that is index 6 up to 27, so
    // unused room inside the count must stay as it was too.
    for (size_t i = c.expected.size() + 1; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], untouched) << "written past the text at " << i;
}

HRESULT portName(WCHAR* dst, size_t count)
{
    return StringCchPrintfW(dst, count, TEXT("COM%d:"), 5);
}

// "COM5:" needs five characters and a terminator, so 6 is an exact fit, while 5 leaves "COM5" with
// the error result. A width counts the sign, and zeros go after it: -42 with %05d gives "-0042".
const FormatCase formatCases[] = {
    {"PortName", portName, 20, u"COM5:", S_OK},
    {"ExactFit", portName, 6, u"COM5:", S_OK},
    {"OneShort", portName, 5, u"COM5", STRSAFE_E_INSUFFICIENT_BUFFER},
    {"Truncated", portName, 4, u"COM", STRSAFE_E_INSUFFICIENT_BUFFER},
    {"OnlyTerminator", portName, 1, u"", STRSAFE_E_INSUFFICIENT_BUFFER},
    {"Negative", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%d", -42); }, 8, u"-42",
     S_OK},
    {"Smallest", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%i", INT_MIN); }, 16,
     u"-2147483648", S_OK},
    {"ZeroPadded", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%05d", 42); }, 8,
     u"00042", S_OK},
    {"ZeroPaddedNegative", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%05d", -42); },
     8, u"-0042", S_OK},
    {"SpacePadded", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%4d|", 7); }, 8,
     u"   7|", S_OK},
    {"Unsigned", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%u", 4000000000u); }, 16,
     u"4000000000", S_OK},
    {"Hex", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%x/%X", 255u, 0xBEEFu); }, 16,
     u"ff/BEEF", S_OK},
    {"HexPadded", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%04X", 0xAu); }, 8,
     u"000A", S_OK},
    {"WideText", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"<%s>", u"Caf\u00E9"); },
     16, u"<Caf\u00E9>", S_OK},
    {"Character", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%c%c", u'O', u'K'); }, 8,
     u"OK", S_OK},
    {"Percent", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"100%%"); }, 8, u"100%",
     S_OK},
    {"TruncatedNumber", [](WCHAR* d, size_t n) { return StringCchPrintfW(d, n, u"%d", 123456); }, 4,
     u"123", STRSAFE_E_INSUFFICIENT_BUFFER},
};

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique,
// which limits what a new row may be called.
INSTANTIATE_TEST_SUITE_P(Formats, Formatting, testing::ValuesIn(formatCases),
                         [](const testing::TestParamInfo<FormatCase>& info)
                         { return std::string(info.param.name); });

TEST(FormattingArguments, RejectsAnEmptyOrMissingBufferWithoutWriting)
{
    WCHAR buffer[4] = {untouched, untouched, untouched, untouched};
    // With a count of 0 there is no room even for a terminator, so the first character must stay
    // unchanged.
    EXPECT_EQ(StringCchPrintfW(buffer, 0, u"COM%d:", 5), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], untouched);
    EXPECT_EQ(StringCchPrintfW(nullptr, 4, u"COM%d:", 5), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchPrintfW(buffer, 4, nullptr), STRSAFE_E_INVALID_PARAMETER);
}

} // namespace
