// A trace line whose text holds a carriage return: the writer cuts a text at its first
// line end, and kept the blanks in front of it, so a call written with a comment came back
// with one blank more before the "#" each time it was written again; and the reader read
// on past a carriage return inside a line, so a call of nothing but one read as a call that
// the writer then wrote as a line without a call. Reader and writer now agree: a line ends
// at its first carriage return, and a text is written as the reader will read it. What
// follows a carriage return is a line of its own (a file whose lines end in carriage returns
// alone was once read as one line).
#include "qv_trace.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using qvtrace::LineKind;
using qvtrace::TraceLine;

/** The line read from text, written, and read again: both reads must give the same line,
    and writing it again must give the same text. */
void expectStableRoundTrip(const std::string& text)
{
    const qvtrace::ParsedTrace first = qvtrace::parseTrace(text);
    ASSERT_TRUE(first.errors.empty()) << first.errors[0].describe();
    ASSERT_EQ(first.lines.size(), 1u);
    const std::string written = qvtrace::formatLine(first.lines[0]);
    const qvtrace::ParsedTrace again = qvtrace::parseTrace(written);
    ASSERT_TRUE(again.errors.empty()) << written;
    ASSERT_EQ(again.lines.size(), 1u);
    EXPECT_EQ(again.lines[0].text, first.lines[0].text);
    EXPECT_EQ(again.lines[0].comment, first.lines[0].comment);
    EXPECT_EQ(qvtrace::formatLine(again.lines[0]), written);
}

struct CarriageReturnLine
{
    const char* text;
    LineKind kind;
    const char* readText; ///< the call's or note's text as read
    const char* comment;
    size_t lines;  ///< the lines read, this one and what followed its carriage return
    size_t errors; ///< the lines after it that cannot be read
};

TEST(TraceLineEnd, ALineEndsAtItsFirstCarriageReturn)
{
    const CarriageReturnLine cases[] = {
        // The finding, shortened: blanks, then carriage returns, then another line's words.
        {"2.500  call  QV_OperateCommand(19, 1) \r\r\r3.000  host->board  A0  # Skip",
         LineKind::call, "QV_OperateCommand(19, 1)", "", 2, 0},
        {"2.500  note  link opened \r# a comment line", LineKind::note, "link opened", "", 1, 0},
        {"2.500  call  QV_Activate()  # the comment \rnot a line", LineKind::call, "QV_Activate()",
         "the comment", 1, 1},
        {"2.500  call  QV_Activate()\r\n", LineKind::call, "QV_Activate()", "", 1, 0},
    };
    for (const CarriageReturnLine& c : cases)
    {
        SCOPED_TRACE(c.text);
        const qvtrace::ParsedTrace read = qvtrace::parseTrace(c.text);
        EXPECT_EQ(read.errors.size(), c.errors);
        ASSERT_EQ(read.lines.size(), c.lines);
        EXPECT_EQ(read.lines[0].kind, c.kind);
        EXPECT_EQ(read.lines[0].text, c.readText);
        EXPECT_EQ(read.lines[0].comment, c.comment);
        const std::string first = c.text;
        expectStableRoundTrip(first.substr(0, first.find('\r')));
    }
}

TEST(TraceLineEnd, ACallOfNothingButACarriageReturnIsRefused)
{
    const qvtrace::ParsedTrace read = qvtrace::parseTrace("2.500  call  \r  \r\n");
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].describe(), "line 1: a call line without a call");
    EXPECT_TRUE(read.lines.empty());
}

TEST(TraceLineEnd, ATextIsWrittenWithoutTheBlanksAroundItsFirstLine)
{
    const TraceLine call = TraceLine::textLine(2500, LineKind::call, "  QV_Activate() \t\nnext");
    EXPECT_EQ(qvtrace::formatLine(call), "      2.500  call         QV_Activate()");
    TraceLine withComment = TraceLine::countLine(2500, LineKind::lost, 3, " dropped \r\nmore");
    EXPECT_EQ(qvtrace::formatLine(withComment), "      2.500  lost         3  # dropped");
    withComment.kind = LineKind::call;
    withComment.text = "QV_Activate() \r";
    const std::string written = qvtrace::formatLine(withComment);
    EXPECT_EQ(written, "      2.500  call         QV_Activate()  # dropped");
    expectStableRoundTrip(written);
}

} // namespace
