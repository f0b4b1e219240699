// MultiByteToWideChar with the ANSI code page (windows-1252 unless
// QV_ANSI_CODEPAGE says otherwise), and the UTF-8/UTF-16 helpers.

#include "qv_windows_seams.h"
#include "scoped_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/** Converts the whole text (without terminator) into a buffer of the given size. */
int convert(const std::string& text, DWORD flags, std::vector<WCHAR>& out)
{
    // The explicit length keeps the terminator out of the conversion and out of the returned
    // count. An empty text would pass length 0, which RejectsInvalidArguments expects to fail.
    return MultiByteToWideChar(CP_ACP, flags, text.data(), static_cast<int>(text.size()),
                               out.data(), static_cast<int>(out.size()));
}

// Clears the code page variable for the length of each test, so that a setting in the surrounding
// environment cannot change the results. A test that needs another page nests its own
// ScopedEnvironment, which returns to this cleared state.
class TextConversion : public testing::Test
{
protected:
    ScopedEnvironment defaultCodePage{"QV_ANSI_CODEPAGE", nullptr};
};

struct ConversionCase
{
    // Bytes in the code page under test, not UTF-8: é is the single byte E9.
    const char* narrow;
    const char16_t* wide;
};

// TextConversion already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class Windows1252Text : public TextConversion, public testing::WithParamInterface<ConversionCase>
{
};

TEST_P(Windows1252Text, ConvertsToUtf16)
{
    const std::string narrow = GetParam().narrow;
    const std::u16string expected = GetParam().wide;
    // The buffer must be longer than any expected text, since the last check reads the unit just
    // after it. The '#' filling shows whether that unit was touched.
    std::vector<WCHAR> out(32, u'#');
    ASSERT_EQ(convert(narrow, MB_ERR_INVALID_CHARS, out), static_cast<int>(expected.size()));
    EXPECT_EQ(std::u16string(out.data(), expected.size()), expected);
    EXPECT_EQ(out[expected.size()], u'#') << "nothing written past the converted text";
}

INSTANTIATE_TEST_SUITE_P(Characters, Windows1252Text,
                         testing::Values(ConversionCase{"Track 01", u"Track 01"},
                                         ConversionCase{"Caf\xE9", u"Caf\u00E9"}, // é
                                         ConversionCase{"5 \x80", u"5 \u20AC"},   // €
                                         ConversionCase{"\x85\x8A\x9F",
                                                        u"\u2026\u0160\u0178"}, // … Š Ÿ
                                         ConversionCase{"\xA0\xFF", u"\u00A0\u00FF"}));

// Length -1 means up to and including the terminator: three characters and the zero make 4.
TEST_F(TextConversion, ConvertsTheTerminatorOfAZeroTerminatedText)
{
    std::vector<WCHAR> out(8, u'#');
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xE9t\xE9", -1, out.data(), 8), 4);
    // The explicit length 4 keeps the zero in the expected string, which would otherwise end
    // before it.
    EXPECT_EQ(std::u16string(out.data(), 4), std::u16string(u"\u00E9t\u00E9\0", 4));
}

// A zero output size asks for the space needed, so the null buffer is allowed. The same text needs
// 4 units by explicit length and 5 with its terminator.
TEST_F(TextConversion, AnswersTheSizeQueryWithoutWriting)
{
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Caf\xE9", 4, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Caf\xE9", -1, nullptr, 0), 5);
}

TEST_F(TextConversion, FailsOnATooSmallBufferWithoutWritingPastIt)
{
    // The buffer really holds 6 units while the call is told 3, so an overrun lands in units 3 to
    // 5, where the '#' filling reveals it. Units 0 to 2 are not checked, as a failed call may have
    // filled them.
    std::vector<WCHAR> out(6, u'#');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Caf\xE9", 4, out.data(), 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    for (size_t i = 3; i < out.size(); ++i)
        EXPECT_EQ(out[i], u'#');
}

TEST_F(TextConversion, Windows1252HasNoInvalidByteEvenWhenAskedToReject)
{
    // The five bytes without a character become the C1 controls of the same
    // number, as Windows converts them.
    for (const unsigned char gap : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    {
        std::vector<WCHAR> out(8, u'#');
        // The cast is needed because braces do not allow an unsigned char variable to narrow to a
        // signed char.
        const std::string text = {'A', static_cast<char>(gap), 'B'};
        ASSERT_EQ(convert(text, MB_ERR_INVALID_CHARS, out), 3) << int(gap);
        EXPECT_EQ(out[1], static_cast<WCHAR>(gap));
    }
}

// The space in the literal also ends the hex escape; without it, the B would be read as a further
// hex digit.
TEST_F(TextConversion, RejectsAnInvalidDoubleByteSequenceWhenAskedTo)
{
    ScopedEnvironment shiftJis{"QV_ANSI_CODEPAGE", "932"};
    std::vector<WCHAR> out(8, u'#');
    // 0x81 opens a double-byte character; a space cannot complete it.
    EXPECT_EQ(convert("A\x81 B", MB_ERR_INVALID_CHARS, out), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

// Only the lead byte is replaced and the space after it survives, so the four bytes give four
// units: A, U+FFFD, space, B.
TEST_F(TextConversion, ReplacesAnInvalidDoubleByteSequenceOtherwise)
{
    ScopedEnvironment shiftJis{"QV_ANSI_CODEPAGE", "932"};
    std::vector<WCHAR> out(8, u'#');
    ASSERT_EQ(convert("A\x81 B", 0, out), 4);
    EXPECT_EQ(out[0], u'A');
    EXPECT_EQ(out[1], u'\uFFFD');
    EXPECT_EQ(out[2], u' ');
    EXPECT_EQ(out[3], u'B');
}

// Each call has one bad argument: a null source, a zero length, then a null buffer with a non-zero
// size. The last differs from a size query only in that size.
TEST_F(TextConversion, RejectsInvalidArguments)
{
    WCHAR out[4];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 3, out, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, out, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The variable changes within one process, so its value must be looked up again rather than kept
// from the first call. Byte C0 shows this: U+0410 under 1251, U+00C0 once the variable is gone.
// The page may be given by number or by name.
TEST_F(TextConversion, UsesTheCodePageNamedByQvAnsiCodepage)
{
    std::vector<WCHAR> out(4, u'#');
    {
        ScopedEnvironment cyrillic("QV_ANSI_CODEPAGE", "1251");
        ASSERT_EQ(convert("\xC0", 0, out), 1);
        EXPECT_EQ(out[0], u'\u0410'); // А
    }
    {
        ScopedEnvironment byName("QV_ANSI_CODEPAGE", "ISO-8859-7");
        ASSERT_EQ(convert("\xE1", 0, out), 1);
        EXPECT_EQ(out[0], u'\u03B1'); // α
    }
    ASSERT_EQ(convert("\xC0", 0, out), 1);
    EXPECT_EQ(out[0], u'\u00C0') << "back to windows-1252 without the variable";
}

struct Utf8Case
{
    std::u16string utf16;
    std::string utf8;
};

class Utf8Conversion : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Conversion, ConvertsBothWays)
{
    EXPECT_EQ(qvwin::toUtf8(GetParam().utf16.c_str()), GetParam().utf8);
    EXPECT_EQ(qvwin::fromUtf8(GetParam().utf8), GetParam().utf16);
}

// The last case lies outside the 16-bit range: one character, two UTF-16 units (a surrogate pair)
// and four UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Conversion,
                         testing::Values(Utf8Case{u"", ""}, Utf8Case{u"COM5:", "COM5:"},
                                         Utf8Case{u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
                                         Utf8Case{u"\U0001F600", "\xF0\x9F\x98\x80"}));

TEST(Utf8Conversion, ReplacesWhatCannotBeConverted)
{
    const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
    // The literal is split so that the b is not taken as another digit of the \xBD escape.
    EXPECT_EQ(qvwin::toUtf8(loneSurrogate), "a\xEF\xBF\xBD"
                                            "b");
    // A two-byte sequence cut off after its lead byte gives one replacement character.
    EXPECT_EQ(qvwin::fromUtf8("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(qvwin::fromUtf8("\xFF"), u"\uFFFD");
    EXPECT_EQ(qvwin::toUtf8(nullptr), "");
}

} // namespace
