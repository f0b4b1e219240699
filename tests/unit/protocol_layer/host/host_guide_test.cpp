// docs/HOST.md checked row by row against the public headers and the layer:
// every table of the guide carries a marker that names its check, and a table
// without one fails, so no row escapes.

#include "device/timer_ids.h"
#include "device/wait_times.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

// Turns the Markdown tables of docs/HOST.md into rows of cells and compares them with the headers
// read as text, the .def file, compiled constants and offsets, and the results of real export
// calls. A marker comment above a table travels with it, and each test picks its tables by that
// marker; one test holds the set of known markers, so a new table needs an entry there and a check
// of its own. The parsing helpers report broken input as test failures or give empty results that
// the tests then reject. The fixture reads the guide anew for each test and disconnects the device
// around it, because the device is state shared by the whole process.
const std::string sourceDir = QV_SOURCE_DIR;

// A file that cannot be opened gives an empty text rather than an error, so callers notice it
// through what they then fail to find, such as an empty table list or a missing enum.
std::string readFile(const std::string& path)
{
    std::ifstream in(sourceDir + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips spaces and tabs only. A text of nothing else must return early, since the substr below
// needs a real first position.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

/** The text without its backticks. */
std::string unquoted(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

/** Whitespace runs as one space. */
std::string normalised(const std::string& text)
{
    // Words are read one by one and joined, so leading and trailing whitespace goes too. This lets
    // a doc comment wrapped over several header lines equal its single-line table cell.
    std::string out;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

/** A table of the guide: its marker and its data rows, cell by cell. */
struct Table
{
    // Empty when no marker stood before the table, which EveryTableIsChecked reports as a table
    // without a check.
    std::string marker;
    // The line of the header row in the guide, counted from 1, for failure messages.
    int line = 0;
    // Data rows only: the header row and the separator row are left out.
    std::vector<std::vector<std::string>> rows;
};

/** The cells of a table line; "\|" is a bar inside a cell. */
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts at 1 to step over the opening bar. A cell is stored only when its closing bar is met,
    // so text after the last bar is dropped: "| 7 | a \| b |" gives "7" and "a | b".
    for (size_t i = 1; i < line.size(); ++i)
    {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|')
        {
            cell += '|';
            // Steps over the escaped bar as well, or the next turn would take it for the end of
            // the cell.
            ++i;
        }
        else if (line[i] == '|')
        {
            cells.push_back(trimmed(cell));
            cell.clear();
        }
        else
        {
            cell += line[i];
        }
    }
    return cells;
}

// Reads the guide line by line with two pieces of state: the last marker not yet claimed by a
// table, and whether the line before belonged to a table. Tables and markers are recognised only
// when they start in the first column.
std::vector<Table> guideTables()
{
    std::istringstream guide(readFile("docs/HOST.md"));
    std::vector<Table> tables;
    std::string marker;
    bool inTable = false;
    int number = 0;
    for (std::string line; std::getline(guide, line);)
    {
        ++number;
        const std::string open = "<!-- checked: ", close = " -->";
        // The size test comes first so that the opening and closing parts cannot share characters.
        // "<!-- checked: -->" has 17 characters while the two parts need 18, so it is no marker; a
        // marker therefore has at least one character.
        if (line.rfind(open, 0) == 0 && line.size() > open.size() + close.size() &&
            line.compare(line.size() - close.size(), close.size(), close) == 0)
        {
            // The marker is kept across blank lines and prose until the next table starts.
            marker = line.substr(open.size(), line.size() - open.size() - close.size());
            continue;
        }
        if (line.rfind("|", 0) != 0)
        {
            // A line without a leading bar ends the table, so the next line with one starts a new
            // table.
            inTable = false;
            continue;
        }
        if (!inTable)
        {
            tables.push_back({marker, number, {}});
            // Clearing the marker gives it to one table only. Without this, a later unmarked table
            // would inherit it and seem to be checked.
            marker.clear();
            inTable = true;
            continue; // the header row
        }
        // A line made up of nothing but bars, dashes, colons and spaces is the separator, as in
        // "|---|:--|", and not data.
        if (line.find_first_not_of("|- :") == std::string::npos)
            continue; // the separator row
        tables.back().rows.push_back(cellsOf(line));
    }
    return tables;
}

/** One enumerator of a public header: name, value and doc comment. */
struct Enumerator
{
    std::string name;
    long value;
    // Whitespace is normalised; empty when the enumerator has no doc comment.
    std::string doc;
};

// The cast matters: std::isalnum is undefined for a negative char, which a byte beyond ASCII can
// be.
bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/** The enumerators of enum name in the public headers, in order. Each must be written out
    with its own literal value (a doc comment before it is optional), so these are the values
    the compiler sees; anything else in the enum fails the test. */
std::vector<Enumerator> headerEnum(const std::string& name)
{
    // The two headers are searched as one text, so callers need not know which of them holds an
    // enum.
    const std::string headers = readFile("protocol_layer/include/qv_media_codes.h") +
                                readFile("protocol_layer/include/qv_list_entry.h");
    // The line end in the search text keeps a name from matching a longer one that begins with it.
    // It also requires the opening brace to stand on a later line.
    const size_t start = headers.find("enum " + name + "\n");
    // A search from npos finds nothing, so a missing enum carries through to the test of all three
    // positions below.
    const size_t open = headers.find('{', start);
    const size_t close = headers.find("};", open);
    if (start == std::string::npos || open == std::string::npos || close == std::string::npos)
    {
        ADD_FAILURE() << "no enum " << name;
        return {};
    }
    const std::string body = headers.substr(open + 1, close - open - 1);
    std::vector<Enumerator> out;
    std::string doc;
    size_t i = 0;
    const auto skipSpace = [&]
    {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i])) != 0)
            ++i;
    };
    // Each turn takes either one doc comment, which is remembered, or one enumerator with its
    // value and optional comma. Space is skipped before the end test, so blanks after the last
    // enumerator do not count as another entry.
    for (skipSpace(); i < body.size(); skipSpace())
    {
        if (body.compare(i, 3, "/**") == 0)
        {
            const size_t end = body.find("*/", i);
            doc = normalised(body.substr(i + 3, end - i - 3));
            i = end + 2;
            continue;
        }
        const size_t nameStart = i;
        while (i < body.size() && isNameCharacter(body[i]))
            ++i;
        Enumerator entry{body.substr(nameStart, i - nameStart), -1, doc};
        skipSpace();
        // This also catches text that is no name at all, such as a // comment: the name is then
        // empty and lacks the prefix. What was read so far is returned, and the test has already
        // failed.
        if (entry.name.rfind("QV_", 0) != 0 || i >= body.size() || body[i] != '=')
        {
            ADD_FAILURE() << name << ": not an enumerator with its value at '"
                          << body.substr(nameStart, 40) << "'";
            return out;
        }
        ++i;
        skipSpace();
        const size_t digits = i;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])) != 0)
            ++i;
        // Only plain decimal digits count. "-1" or another constant's name stops here, while
        // "0x10" is read as 0 and the rest, "x10", fails as an enumerator on the next turn.
        if (digits == i)
        {
            ADD_FAILURE() << name << ": " << entry.name << " has no literal value";
            return out;
        }
        entry.value = std::stol(body.substr(digits, i - digits));
        out.push_back(entry);
        // Without this, an enumerator that has no doc comment would get the one before it.
        doc.clear();
        skipSpace();
        if (i < body.size() && body[i] == ',')
            ++i;
    }
    return out;
}

/** A test data layer and no device, before and after each check. */
class HostGuide : public testing::Test
{
protected:
    // Exports called by an earlier test may have left a device behind, and its state would change
    // the results expected here.
    void SetUp() override { QV_DisconnectDevice(); }
    void TearDown() override { QV_DisconnectDevice(); }

    /** The tables with that marker. */
    std::vector<Table> tablesMarked(const std::string& marker) const
    {
        std::vector<Table> out;
        for (const Table& table : tables)
            if (table.marker == marker)
                out.push_back(table);
        // This does not stop the test, so callers check the number of tables themselves before
        // they use the first.
        EXPECT_FALSE(out.empty()) << "no table marked " << marker;
        return out;
    }

    /** Checks a table of an enum: value, name and doc comment of every enumerator in order,
        docColumn holding the doc comment; returns its rows. */
    std::vector<std::vector<std::string>> checkEnumTable(const std::string& name, size_t columns,
                                                         size_t docColumn)
    {
        const std::vector<Table> marked = tablesMarked("enum " + name);
        // No table was reported by tablesMarked, and two with one marker are reported by
        // EveryTableIsChecked. The empty result lets a caller stop.
        if (marked.size() != 1)
            return {};
        const std::vector<Enumerator> expected = headerEnum(name);
        const auto& rows = marked[0].rows;
        // A count that differs is reported, yet the rows both sides have are still compared, to
        // show where they part. Rows and enumerators are matched by position, so the order counts
        // too.
        EXPECT_EQ(rows.size(), expected.size()) << name;
        for (size_t i = 0; i < rows.size() && i < expected.size(); ++i)
        {
            const Enumerator& e = expected[i];
            SCOPED_TRACE(name + " row " + std::to_string(i + 1));
            // The cells are indexed below, so a row of the wrong width is skipped after it has
            // been reported.
            if (rows[i].size() != columns)
            {
                ADD_FAILURE() << "the row has " << rows[i].size() << " columns, not " << columns;
                continue;
            }
            EXPECT_EQ(rows[i][0], std::to_string(e.value));
            EXPECT_EQ(unquoted(rows[i][1]), e.name);
            EXPECT_EQ(normalised(rows[i][docColumn]), e.doc)
                << "the row as the header says it: | " << e.value << " | `" << e.name << "` | "
                << e.doc << " |";
        }
        return rows;
    }

    // Being a member, it outlives TearDown, so the disconnect there still finds the test data
    // layer in place.
    qvtest::TestDataLayer dl;
    const std::vector<Table> tables = guideTables();
};

TEST_F(HostGuide, EveryTableIsChecked)
{
    // Whoever adds a table to the guide adds its marker here and a test that reads it.
    const std::set<std::string> known = {"exports",
                                         "timing",
                                         "ListEntry",
                                         "files",
                                         "enum QV_Command",
                                         "enum QV_Notification",
                                         "enum QV_Caption",
                                         "enum QV_ItemType",
                                         "enum QV_HostSetting",
                                         "enum QV_InfoBarCall",
                                         "enum QV_ServiceMessage",
                                         "host kit"};
    ASSERT_FALSE(tables.empty());
    std::set<std::string> seen;
    for (const Table& table : tables)
    {
        EXPECT_EQ(known.count(table.marker), 1u)
            << "the table at line " << table.line << " has no check: '" << table.marker << "'";
        EXPECT_TRUE(seen.insert(table.marker).second) << "two tables marked " << table.marker;
        EXPECT_FALSE(table.rows.empty()) << "line " << table.line;
    }
    // The loop catches tables that are not known; this comparison also catches a known marker
    // whose table has gone from the guide.
    EXPECT_EQ(seen, known);
}

TEST_F(HostGuide, TheExportsHaveTheirOrdinalsAndWithoutDeviceResults)
{
    // How to call each export without a device; nothing for the void ones.
    WCHAR text[QV_CAPTION_BUFFER_LENGTH] = {u'x'};
    // The first character, and the 77 and 5 below, are recognisable starting values. The caption
    // check uses 'x' and 77 to see that nothing was written without a device.
    WCHAR* buffer = text;
    int number = 77;
    int count = 5;
    ListEntry rows[8];
    using Call = std::function<std::optional<int>()>;
    // An empty optional stands for an export that returns nothing, which the "none" rows of the
    // guide expect. The map is keyed by export name, so the rows may come in any order.
    const std::map<std::string, Call> calls = {
        {"QV_ActiveDevice", [] { return QV_ActiveDevice(1, 1); }},
        {"QV_ChangeBaud", [] { return QV_ChangeBaud(9600); }},
        {"QV_CloseSerial", [] { return QV_CloseSerial(); }},
        {"QV_ConnectDevice", [] { return QV_ConnectDevice(); }},
        {"QV_DacMute", [] { return QV_DacMute(1); }},
        {"QV_DisconnectDevice", [] { return QV_DisconnectDevice(); }},
        {"QV_GetCaption",
         [&]() -> std::optional<int>
         {
             QV_GetCaption(QV_CAPTION_VERSION, &buffer, &number);
             EXPECT_TRUE(text[0] == u'x' && number == 77) << "nothing written";
             return std::nullopt;
         }},
        {"QV_GetListData", [&] { return QV_GetListData(&count, rows); }},
        {"QV_IfInDiscSrc", [] { return QV_IfInDiscSrc(1); }},
        {"QV_OpenSerial", [] { return QV_OpenSerial(TEXT("COM7:")); }},
        {"QV_OperateCommand", [] { return QV_OperateCommand(QV_CMD_GET_PLAY_TIME, 0); }},
        {"QV_ReceiveDataFromUart", [] { return QV_ReceiveDataFromUart(1, 9); }},
        {"QV_ScanOrClearDeviceData", [] { return QV_ScanOrClearDeviceData(1, 2); }},
        {"QV_SendToInforbar", [] { return QV_SendToInforbar(1); }},
        {"QV_Send_X_Y_To_Mpeg", [] { return QV_Send_X_Y_To_Mpeg(1, 2, 1); }},
        {"QV_SetApplicationInfor",
         []() -> std::optional<int>
         {
             QV_SetApplicationInfor(nullptr, WM_USER + 1, WM_USER + 2, 0);
             return std::nullopt;
         }},
        {"QV_SetDeviceType", [] { return QV_SetDeviceType(1); }},
        {"QV_SetKey_Nothing", [] { return QV_SetKey_Nothing(); }},
        {"QV_SetListInfo", [] { return QV_SetListInfo(8, 1); }},
        {"QV_SetOSDHModule", [] { return QV_SetOSDHModule(1); }},
        {"QV_SetUpdateStartID", [] { return QV_SetUpdateStartID(1, 1); }},
        {"QV_SetViewHandAndRECT",
         []() -> std::optional<int>
         {
             QV_SetViewHandAndRECT(nullptr, 0, 0, 800, 480);
             return std::nullopt;
         }},
        {"QV_ShowOrHideVideo", [] { return QV_ShowOrHideVideo(1, 1); }},
        {"QV_iPodIdentify", [] { return QV_iPodIdentify(); }},
    };

    // A line counts only when its first word begins with QV_ and its second with @, as in "QV_Name
    // @5", which stores 5. Other lines, such as EXPORTS, are passed over.
    std::map<std::string, int> ordinals;
    std::istringstream def(readFile("protocol_layer/exports/QV_Media_ProtocolLayer.def"));
    for (std::string line; std::getline(def, line);)
    {
        std::istringstream words(line);
        std::string exportName, ordinal;
        if (words >> exportName >> ordinal && exportName.rfind("QV_", 0) == 0 &&
            ordinal.rfind("@", 0) == 0)
            ordinals[exportName] = std::stoi(ordinal.substr(1));
    }
    const std::string header = readFile("protocol_layer/include/qv_media_protocol_layer.h");

    const std::vector<Table> marked = tablesMarked("exports");
    ASSERT_EQ(marked.size(), 1u);
    ASSERT_EQ(marked[0].rows.size(), 24u);
    for (const std::vector<std::string>& row : marked[0].rows)
    {
        ASSERT_EQ(row.size(), 4u);
        const std::string name = unquoted(row[1]);
        SCOPED_TRACE(name);
        // An export missing from the .def file gets the map's default of 0 here and shows up as a
        // mismatch instead of going unnoticed.
        EXPECT_EQ(std::to_string(ordinals[name]), row[0]) << "the ordinal of the .def file";
        // The space before QV_CALL and the bracket after the name delimit the match, so a longer
        // name that contains this one does not count as its declaration.
        EXPECT_NE(header.find(" QV_CALL " + name + "("), std::string::npos) << "declared";
        ASSERT_EQ(calls.count(name), 1u);

        // Every row starts from the same state, because a row before it may have made a device.
        // Setting type 1 makes none, which the assertion below confirms before the export is
        // called.
        QV_DisconnectDevice();
        QV_SetDeviceType(1);
        ASSERT_EQ(QV_ConnectDevice(), 1) << "no device";
        const std::optional<int> result = calls.at(name)();
        if (row[2] == "makes the device")
        {
            // QV_ConnectDevice serves as the probe throughout: it gives 1 without a device and 0
            // with one.
            EXPECT_EQ(QV_ConnectDevice(), 0) << "there is a device now";
        }
        else if (row[2] == "none")
        {
            EXPECT_FALSE(result.has_value()) << "returns nothing";
            EXPECT_EQ(QV_ConnectDevice(), 1) << "still no device";
        }
        else
        {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(std::to_string(*result), row[2]);
            EXPECT_EQ(QV_ConnectDevice(), 1) << "still no device";
        }
    }
}

TEST_F(HostGuide, TheCommandCodesAreTheHeadersAndRunOrNotWhileInactive)
{
    const auto rows = checkEnumTable("QV_Command", 4, 3);
    ASSERT_FALSE(rows.empty());
    // Type 0 makes a device, unlike the type 1 used for the exports table. It is not activated
    // until the first loop is done.
    ASSERT_NE(QV_SetDeviceType(0), 0);
    QV_SetListInfo(8, 1);
    // With the port open, a 1 in the loop below points to the refusal of an inactive device and
    // not to a send that failed.
    ASSERT_EQ(QV_OpenSerial(TEXT("COM5:")), 0) << "sends succeed";
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row[1]);
        const int code = std::stoi(row[0]);
        ASSERT_TRUE(row[2] == "runs" || row[2] == "refused");
        // Compares two truths, so it fails both when a "refused" command runs and when a "runs"
        // command gives 1.
        EXPECT_EQ(QV_OperateCommand(code, 0) == 1, row[2] == "refused") << "while inactive";
    }
    // Active, a code whose row names no result gives 0.
    QV_ActiveDevice(1, 1);
    for (const auto& row : rows)
    {
        // Leaving out the first letter matches both "Result" and "result". Commands whose text
        // mentions a result are skipped, since they may return something other than 0.
        if (row[3].find("esult") == std::string::npos)
        {
            EXPECT_EQ(QV_OperateCommand(std::stoi(row[0]), 5), 0) << row[1];
        }
    }
}

TEST_F(HostGuide, TheNotificationCodesAreTheHeaders)
{
    checkEnumTable("QV_Notification", 3, 2);
}

TEST_F(HostGuide, TheCaptionIdsAreTheHeadersAndTheNumberedOnesWriteTheirNumber)
{
    const auto rows = checkEnumTable("QV_Caption", 4, 3);
    ASSERT_NE(QV_SetDeviceType(0), 0);
    for (const auto& row : rows)
    {
        WCHAR text[QV_CAPTION_BUFFER_LENGTH];
        WCHAR* buffer = text;
        // Refilled for each caption, so that a 77 afterwards proves that this call left the number
        // alone.
        int number = 77;
        QV_GetCaption(std::stoi(row[0]), &buffer, &number);
        if (row[2] == "yes")
        {
            // The device has just been made and has received nothing, so a caption with a number
            // has none to give yet and writes the placeholder over the 77.
            EXPECT_EQ(number, static_cast<int>(QV_NO_NUMBER)) << row[1];
        }
        else
        {
            // Besides the untouched number, this demands an empty cell, so a text other than "yes"
            // in that column fails.
            EXPECT_TRUE(row[2].empty() && number == 77) << row[1];
        }
    }
}

TEST_F(HostGuide, TheItemTypesHostSettingsAndInfoBarCallsAreTheHeaders)
{
    checkEnumTable("QV_ItemType", 3, 2);
    checkEnumTable("QV_HostSetting", 3, 2);
    checkEnumTable("QV_InfoBarCall", 3, 2);
    checkEnumTable("QV_ServiceMessage", 3, 2);
}

TEST_F(HostGuide, TheListEntryLayoutIsTheRows)
{
    // The offset and size are taken from the compiled struct, so the guide is held to the real
    // layout and not to the header's text.
    struct Layout
    {
        size_t offset;
        size_t size;
    };
    const std::map<std::string, Layout> fields = {
        {"number", {offsetof(ListEntry, number), sizeof(ListEntry::number)}},
        {"name", {offsetof(ListEntry, name), sizeof(ListEntry::name)}},
        {"isFolder", {offsetof(ListEntry, isFolder), sizeof(ListEntry::isFolder)}},
        {"isPlaying", {offsetof(ListEntry, isPlaying), sizeof(ListEntry::isPlaying)}},
        {"reserved518", {offsetof(ListEntry, reserved518), sizeof(ListEntry::reserved518)}},
        {"itemType", {offsetof(ListEntry, itemType), sizeof(ListEntry::itemType)}},
        {"position", {offsetof(ListEntry, position), sizeof(ListEntry::position)}},
        {"highlighted", {offsetof(ListEntry, highlighted), sizeof(ListEntry::highlighted)}},
        {"reserved529", {offsetof(ListEntry, reserved529), sizeof(ListEntry::reserved529)}},
    };
    const std::vector<Table> marked = tablesMarked("ListEntry");
    ASSERT_EQ(marked.size(), 1u);
    // Where the next row must begin. A field at offset 0 with size 4 requires the following row to
    // stand at 4, so a gap, an overlap or a repeated row fails.
    size_t next = 0;
    for (const std::vector<std::string>& row : marked[0].rows)
    {
        const std::string field = unquoted(row[2]);
        ASSERT_EQ(fields.count(field), 1u) << field;
        EXPECT_EQ(row[0], std::to_string(fields.at(field).offset)) << field;
        EXPECT_EQ(row[1], std::to_string(fields.at(field).size)) << field;
        EXPECT_EQ(fields.at(field).offset, next) << field << " follows the row before";
        next = fields.at(field).offset + fields.at(field).size;
    }
    EXPECT_EQ(marked[0].rows.size(), fields.size());
    // The last field must end where the struct ends, so trailing padding would have to appear as a
    // field of its own.
    EXPECT_EQ(next, sizeof(ListEntry));
}

TEST_F(HostGuide, TheTimesAreTheLayers)
{
    // Each text is only the start of a row's first cell, so the guide can go on explaining after
    // it. No start may be the beginning of another, or a row would match twice.
    const std::vector<std::pair<std::string, long>> times = {
        {"Skip debounce", timers::skipDebouncePeriodMs},
        {"Text push", timers::textPushPeriodMs},
        {"Record polling", timers::recordPollPeriodMs},
        {"Play retry", timers::playRetryPeriodMs},
        {"Re-request of a folder record", timers::rowRetryPeriodMs},
        {"Wait before a partial page", static_cast<long>(waits::partialPageMs)},
        {"Between the start-up attempts", static_cast<long>(waits::startupRetryMs)},
        {"Wait after the stop packet", static_cast<long>(waits::deactivationMs)},
    };
    const std::vector<Table> marked = tablesMarked("timing");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].rows.size(), times.size());
    for (const std::vector<std::string>& row : marked[0].rows)
    {
        ASSERT_EQ(row.size(), 2u);
        int matches = 0;
        for (const auto& [start, milliseconds] : times)
            if (row[0].rfind(start, 0) == 0)
            {
                ++matches;
                EXPECT_EQ(row[1], std::to_string(milliseconds)) << row[0];
            }
        // Zero matches means that the row names a time unknown to this list, or that its wording
        // no longer begins as the list has it.
        EXPECT_EQ(matches, 1) << "a time of the layer: " << row[0];
    }
}

/** The names of the C functions a header declares on lines that begin with the marking. */
std::set<std::string> declaredFunctions(const std::string& header, const std::string& marking)
{
    // From each marking the search goes to the next bracket and then back over the name:
    // "QV_WIN_C_API HWND QvCreateMessageWindow(" gives "QvCreateMessageWindow".
    std::set<std::string> names;
    for (size_t at = header.find(marking); at != std::string::npos;
         at = header.find(marking, at + marking.size()))
    {
        // A marking in the middle of a line, as in a #define of it, declares no function.
        if (at > 0 && header[at - 1] != '\n')
            continue;
        const size_t open = header.find('(', at);
        if (open == std::string::npos)
            break;
        size_t start = open;
        while (start > at && isNameCharacter(header[start - 1]))
            --start;
        names.insert(header.substr(start, open - start));
    }
    return names;
}

TEST_F(HostGuide, TheHostKitTableHasEveryCallOfTheKitsHeader)
{
    const std::vector<Table> marked = tablesMarked("host kit");
    ASSERT_EQ(marked.size(), 1u);
    std::set<std::string> listed;
    for (const std::vector<std::string>& row : marked[0].rows)
    {
        ASSERT_EQ(row.size(), 2u);
        // Every `Name(...)` of the first cell.
        for (size_t tick = row[0].find('`'); tick != std::string::npos;
             tick = row[0].find('`', row[0].find('`', tick + 1) + 1))
        {
            const size_t open = row[0].find('(', tick);
            ASSERT_NE(open, std::string::npos) << row[0];
            // Takes what lies between the backtick and the bracket, so "`A(x)`, `B()`" adds A and
            // B, without their arguments.
            listed.insert(row[0].substr(tick + 1, open - tick - 1));
        }
    }
    std::set<std::string> declared =
        declaredFunctions(readFile("host_kit/include/qv_host_kit.h"), "QV_HOST_API ");
    ASSERT_FALSE(declared.empty());
    // The window of a host's, which the kit provides on Windows.
    const std::set<std::string> windows =
        declaredFunctions(readFile("platform/win/include/qv_windows.h"), "QV_WIN_C_API HWND ");
    // Proves that the platform header still declares the function before its name is added by hand
    // to the kit's own.
    ASSERT_EQ(windows.count("QvCreateMessageWindow"), 1u);
    declared.insert("QvCreateMessageWindow");
    // Equal sets work both ways: a call missing from the guide fails, and so does one the guide
    // lists but the headers do not declare.
    EXPECT_EQ(listed, declared);
}

TEST_F(HostGuide, TheWorkedExampleFilesExist)
{
    const std::vector<Table> marked = tablesMarked("files");
    ASSERT_EQ(marked.size(), 1u);
    // The first cell holds a path relative to the source root, in backticks; opening the file for
    // reading is the whole check.
    for (const std::vector<std::string>& row : marked[0].rows)
        EXPECT_TRUE(std::ifstream(sourceDir + "/" + unquoted(row[0])).good()) << row[0];
}

} // namespace
