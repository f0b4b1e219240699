/*
 * Checks a trace by two routes: qv-trace turns it into a capture that tshark prints as one
 * tab-separated row a packet, and the same trace is parsed here and each frame described by
 * describeFrame. Rows and frames are paired by position, and columns by the order of the -e
 * arguments: six fixed ones, then one for each catalogue field. The helpers bring decoded fields
 * into the text tshark prints. Lines that are no frames are gathered from the packets' comments
 * and compared at the end.
 */
#include "wireshark_fields.h"

#include "child_process.h"

#include "frame_description.h"
#include "lua_dissector.h"
#include "qv_trace.h"
#include "qv_wire.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

namespace linetest
{
namespace
{

// The directory that holds both the qv-trace program and the qv_line.lua script given to tshark.
const std::string bin = LINE_TOOLS_BIN;

/** Several values of a field in one packet are joined with this. */
const char aggregator = '|';

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        out.push_back(part);
    // getline gives no last empty part, so "a\tb\t" would yield two columns, not three. A row
    // whose last field is absent would then fail the column count.
    if (!text.empty() && text.back() == separator)
        out.push_back("");
    return out;
}

// Must give the text tshark prints for the same field. A list is one value joined by commas, such
// as 1,2,3, and an empty list gives an empty text.
std::string valueOf(const linetools::DescribedField& field)
{
    switch (field.type)
    {
    case linetools::DescribedField::Type::number:
        return std::to_string(field.number);
    case linetools::DescribedField::Type::text:
        return field.text;
    case linetools::DescribedField::Type::list:
        break;
    }
    std::string out;
    for (size_t i = 0; i < field.list.size(); ++i)
        out += (i == 0 ? "" : ",") + std::to_string(field.list[i]);
    return out;
}

// These words are compared with the type in the dissector's catalogue, so they must stay the same
// as the ones used there.
const char* typeOf(const linetools::DescribedField& field)
{
    switch (field.type)
    {
    case linetools::DescribedField::Type::number:
        return "number";
    case linetools::DescribedField::Type::text:
        return "text";
    case linetools::DescribedField::Type::list:
        break;
    }
    return "list";
}

} // namespace

// Tries the same path that the comparison runs, so a tshark elsewhere does not count.
bool haveTshark()
{
    return runProgram("/usr/bin/tshark", {"--version"}, std::chrono::seconds(60)).exitStatus == 0;
}

void expectWiresharkAgreesWithDecode(const std::string& tracePath, const std::string& dir)
{
    const std::string capture = dir + "/trace.pcapng";
    const ProgramRun converted = runProgram(bin + "/qv-trace", {"pcap", tracePath, "-o", capture});
    ASSERT_EQ(converted.exitStatus, 0) << converted.errors;

    // This one vector sets the order of the -e arguments and later the meaning of the columns, so
    // both must use it unchanged.
    const std::vector<linetools::DissectorField> catalogueFields = linetools::dissectorFields();
    // occurrence=a prints all values of a field that comes several times in a packet, joined by
    // the aggregator. A change in the six fixed fields moves each index into columns below.
    std::vector<std::string> args = {"-n",
                                     "-X",
                                     "lua_script:" + bin + "/qv_line.lua",
                                     "-r",
                                     capture,
                                     "-T",
                                     "fields",
                                     "-E",
                                     "separator=/t",
                                     "-E",
                                     "occurrence=a",
                                     "-E",
                                     std::string("aggregator=") + aggregator,
                                     "-e",
                                     "frame.packet_flags_direction",
                                     "-e",
                                     "qvline.direction",
                                     "-e",
                                     "qvline.name",
                                     "-e",
                                     "qvline.summary",
                                     "-e",
                                     "qvline.check.good",
                                     "-e",
                                     "frame.comment"};
    for (const linetools::DissectorField& field : catalogueFields)
    {
        args.push_back("-e");
        args.push_back(field.abbreviation);
    }
    const ProgramRun tshark = runProgram("/usr/bin/tshark", args, std::chrono::seconds(120));
    ASSERT_EQ(tshark.exitStatus, 0) << tshark.errors;
    // Looked for apart from the exit status, so that a script error fails the test even when
    // tshark ends with 0.
    EXPECT_EQ(tshark.errors.find("Lua: Error"), std::string::npos) << tshark.errors;
    const std::vector<std::string> rows = split(tshark.output, '\n');

    const qvtrace::ParsedTrace trace = qvtrace::parseTrace(readFile(tracePath));
    ASSERT_TRUE(trace.errors.empty()) << trace.errors[0].describe();
    // Pointers into trace.lines, which is const and outlives them.
    std::vector<const qvtrace::TraceLine*> frames;
    std::vector<std::string> others;
    for (const qvtrace::TraceLine& line : trace.lines)
    {
        if (line.kind == qvtrace::LineKind::frame)
        {
            frames.push_back(&line);
            continue;
        }
        const std::string text = qvtrace::formatLine(line);
        // formatLine pads the time on the left, while the capture's comments start at the first
        // digit: "      0.100  ticks" is compared as "0.100  ticks".
        others.push_back(text.substr(text.find_first_not_of(' ')));
    }
    ASSERT_EQ(rows.size(), frames.size() + 1) << "one packet a frame, and the last line end";

    std::vector<std::string> comments;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const qvtrace::TraceLine& frame = *frames[i];
        SCOPED_TRACE("frame " + std::to_string(i + 1) + ": " + qvtrace::formatLine(frame));
        const std::vector<std::string> columns = split(rows[i], '\t');
        // Asserted, because the columns are indexed without a check from here on.
        ASSERT_EQ(columns.size(), 6 + catalogueFields.size()) << rows[i];
        const bool fromHost = frame.direction == qvtrace::Direction::hostToBoard;
        EXPECT_EQ(columns[0], fromHost ? "0x00000002" : "0x00000001")
            << "outbound from the head unit, or inbound";
        EXPECT_EQ(columns[1], qvtrace::directionName(frame.direction));
        const linetools::FrameDescription description =
            linetools::describeFrame(frame.direction, frame.bytes.data(), frame.bytes.size());
        EXPECT_EQ(columns[2], description.name);
        EXPECT_EQ(columns[3], description.comment());
        bool badCheck = false;
        // rfind with position 0 tests for a prefix only; what follows it in the problem's text
        // does not matter.
        for (const std::string& problem : description.problems)
            badCheck = badCheck || problem.rfind("bad check value", 0) == 0;
        const std::vector<uint8_t>& bytes = frame.bytes;
        // The order matters: the length byte is read only if the frame reaches it, and a size is
        // worked out only from a valid length. A frame cut short, such as A0 50 00 01 07 31 01 14
        // 00 with 9 of its 12 bytes, has no check value to judge, so its column is empty.
        const bool hasCheck = bytes.size() > qvwire::lengthIndex &&
                              qvwire::isValidLength(bytes[qvwire::lengthIndex]) &&
                              bytes.size() >= qvwire::frameSizeFor(bytes[qvwire::lengthIndex]);
        EXPECT_EQ(columns[4], hasCheck ? (badCheck ? "0" : "1") : "") << "the check value verified";
        // One packet may hold several lines. The trace's own lines must not contain the
        // aggregator, or they would be split here and no longer match.
        if (!columns[5].empty())
            for (const std::string& comment : split(columns[5], aggregator))
                comments.push_back(comment);
        std::map<std::string, std::string> expected;
        for (const linetools::DescribedField& field : description.fields)
        {
            std::string abbreviation;
            // Name and type together pick the field, since one name may stand in the catalogue
            // with different types.
            for (const linetools::DissectorField& known : catalogueFields)
                if (known.name == field.name && known.type == typeOf(field))
                    abbreviation = known.abbreviation;
            ASSERT_FALSE(abbreviation.empty()) << field.name;
            // A field that comes again in the frame adds to the same entry: the values 1 and 2
            // give "1|2", the form in which tshark prints them.
            std::string& value = expected[abbreviation];
            value += (value.empty() && expected.count(abbreviation) == 1 ? "" : "") +
                     (value.empty() ? "" : std::string(1, aggregator)) + valueOf(field);
        }
        // Goes through the whole catalogue, not just the fields found, so a field that only the
        // dissector reports fails as well.
        for (size_t f = 0; f < catalogueFields.size(); ++f)
        {
            const std::string& abbreviation = catalogueFields[f].abbreviation;
            const auto found = expected.find(abbreviation);
            EXPECT_EQ(columns[6 + f], found == expected.end() ? "" : found->second) << abbreviation;
        }
    }
    // Compared over the whole trace, as which packet carries a line is not checked here.
    EXPECT_EQ(comments, others) << "every other line is a comment, in order";
}

} // namespace linetest
