// The answer catalogue: every row is reachable by its own bytes, the rows the layer takes
// before the iPod service is active are the readiness set written out here apart from the
// catalogue, and fields are read at their places, cut-short packets included.

#include "qvtest/bytes.h"
#include "qvwire/answer_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace qvwire;

using answers::AnswerId;
using answers::FieldKind;
using qvtest::bytes;

/** A packet with the row's group, command and sub-command (0x5A where any byte goes). */
std::vector<uint8_t> headerOf(const answers::AnswerDefinition& row)
{
    // A fixed field supplies its own byte, any other gets 0x5A. If an earlier row had 0x5A as a
    // fixed value in that place, it would take the packet and the lookup test below would fail.
    const auto pick = [](const answers::Field& field)
    { return field.kind == FieldKind::fixed ? field.value : uint8_t{0x5A}; };
    // Seven bytes, ending with the sub-command, are enough to identify a packet; one that stops
    // after the command gets no row.
    return {0xA0, 0x50, 0x00, row.group, 4, pick(row.command), pick(row.subCommand)};
}

TEST(AnswerCatalogue, EveryRowIsFoundByItsOwnBytes)
{
    std::set<std::string> names;
    // The loop variable must be a reference, because the lookup result is compared with the
    // address of the row in the catalogue. A copy would never match.
    for (const answers::AnswerDefinition& row : answers::catalogue)
    {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "names are unique";
        const std::vector<uint8_t> packet = headerOf(row);
        EXPECT_EQ(answers::identify(packet.data(), packet.size()), &row)
            << "no earlier row takes its bytes";
        EXPECT_NE(std::string(row.name).find("Answer"), std::string::npos);
    }
}

TEST(AnswerCatalogue, TakenBeforeActivationAreTheReadinessSetAndTheSmallGroups)
{
    // Written apart from the catalogue: group 0x82 takes these eight commands before the
    // service is active, group 0x8C only 0x51, and 0x83, 0x85, 0x86 and 0x8F everything.
    const std::set<std::pair<int, int>> early = {{0x82, 0x2A}, {0x82, 0x41}, {0x82, 0x42},
                                                 {0x82, 0x43}, {0x82, 0x46}, {0x82, 0x47},
                                                 {0x82, 0x4A}, {0x82, 0x4D}, {0x8C, 0x51}};
    for (const answers::AnswerDefinition& row : answers::catalogue)
    {
        SCOPED_TRACE(row.name);
        const bool smallGroup =
            row.group == 0x83 || row.group == 0x85 || row.group == 0x86 || row.group == 0x8F;
        // A row that accepts any command cannot be in the set, so outside the small groups it is
        // expected to wait for activation. A row for 0x82 with 0x2A is expected early, one for
        // 0x82 with 0x24 is not.
        const bool expected = smallGroup || (row.command.kind == FieldKind::fixed &&
                                             early.count({row.group, row.command.value}));
        // Works both ways: a row marked as always taken but not listed here fails just like a
        // listed row that is not marked.
        EXPECT_EQ(row.taken == answers::Taken::always, expected);
    }
}

TEST(AnswerCatalogue, UnknownGroupsAndCommandsHaveNoRow)
{
    // Covers unknown groups such as 0x81, unknown commands such as 0x30 in group 0x82, and known
    // commands with a sub-command that has no row: 31 01 is a folder record, 31 04 is nothing.
    for (const char* hex : {"A0 50 00 81 04 24 01", "A0 50 00 84 04 01 01", "A0 50 00 82 04 30 01",
                            "A0 50 00 82 04 31 04", "A0 50 00 82 04 26 03", "A0 50 00 86 04 03 00",
                            "A0 50 00 8F 04 02 00"})
    {
        const std::vector<uint8_t> packet = bytes(hex);
        EXPECT_EQ(answers::identify(packet.data(), packet.size()), nullptr) << hex;
    }
    // Group 0x82 and command 0x24 do occur in the catalogue with sub-command 1, so it is the
    // missing seventh byte that leaves this packet without a row.
    const std::vector<uint8_t> tooShort = bytes("A0 50 00 82 04 24");
    EXPECT_EQ(answers::identify(tooShort.data(), tooShort.size()), nullptr);
}

TEST(AnswerCatalogue, AFixedSubCommandWinsOverTheRowForAnyOther)
{
    // Both packets have command 0x43, which is 67 in decimal. Sub-command 3 has a row of its own,
    // while 1 falls to the row for the remaining values.
    const std::vector<uint8_t> mode = bytes("A0 50 00 82 05 43 03 01");
    const std::vector<uint8_t> reset = bytes("A0 50 00 82 04 43 01");
    EXPECT_EQ(answers::idOf(*answers::identify(mode.data(), mode.size())),
              AnswerId::Cmd67Sub3Answer);
    EXPECT_EQ(answers::idOf(*answers::identify(reset.data(), reset.size())),
              AnswerId::TreeResetAnswer);
    const std::vector<uint8_t> all = bytes("A0 50 00 83 04 20 01");
    const std::vector<uint8_t> one = bytes("A0 50 00 83 05 07 02 01");
    EXPECT_EQ(answers::idOf(*answers::identify(all.data(), all.size())),
              AnswerId::AllSettingsAnswer);
    EXPECT_EQ(answers::idOf(*answers::identify(one.data(), one.size())), AnswerId::SettingAnswer);
}

std::vector<answers::FieldValue> fieldsOf(const std::vector<uint8_t>& packet, bool& complete)
{
    // A packet without a row is reported by a non-fatal check, since ASSERT cannot be used in a
    // function that returns a value. The result is then empty and the flag is left as the caller
    // set it.
    const answers::AnswerDefinition* row = answers::identify(packet.data(), packet.size());
    EXPECT_NE(row, nullptr);
    return row == nullptr ? std::vector<answers::FieldValue>{}
                          : answers::readFields(*row, packet.data(), packet.size(), complete);
}

TEST(AnswerCatalogue, ReadsAFolderRecordWithItsName)
{
    // folder 5 in 1: 3 children, 1 folder from 9, files 4..5, "Ab"; byte 4 counts to the last unit.
    const std::vector<uint8_t> packet =
        bytes("A0 50 00 82 17 31 01 05 00 01 00 03 00 01 00 09 00 04 00 05 00 02 41 00 62 00");
    // Starts as the opposite of what is expected, so a read that never sets it fails the test.
    bool complete = false;
    const std::vector<answers::FieldValue> fields = fieldsOf(packet, complete);
    EXPECT_TRUE(complete);
    // Seven numbers and the name. The byte 02 before the text gives its length in 16-bit units and
    // is not a field of its own. Numbers are stored low byte first, so 05 00 is 5.
    ASSERT_EQ(fields.size(), 8u);
    const std::vector<std::pair<std::string, uint32_t>> numbers = {
        {"folder", 5},      {"parent", 1},    {"children", 3}, {"folders", 1},
        {"firstFolder", 9}, {"firstFile", 4}, {"lastFile", 5}};
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        EXPECT_EQ(fields[i].name, numbers[i].first);
        EXPECT_EQ(fields[i].number, numbers[i].second) << fields[i].name;
    }
    EXPECT_EQ(fields[7].text, u"Ab");
}

TEST(AnswerCatalogue, ReadsHeaderValuesListsNarrowTextsAndSkips)
{
    bool complete = false;
    // Byte 7 gives 2, the word 28 00 gives 40, and the remaining 01 00 05 00 is read as a list of
    // two words, 1 and 5.
    const std::vector<answers::FieldValue> path =
        fieldsOf(bytes("A0 50 00 82 0B 34 01 02 28 00 01 00 05 00"), complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0].number, 2u);
    EXPECT_EQ(path[1].number, 40u);
    EXPECT_EQ(path[2].numbers, (std::vector<uint32_t>{1, 5}));

    // The length 3 stands in byte 6, where other answers have their sub-command, so a field can be
    // read from the header too. The text has one byte per character and is compared as raw bytes.
    const std::vector<answers::FieldValue> name =
        fieldsOf(bytes("A0 50 00 85 07 04 03 5A 6F EB"), complete);
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(std::string(name[0].name), "length");
    EXPECT_EQ(name[0].number, 3u);
    EXPECT_EQ(name[1].bytes, bytes("5A 6F EB"));

    // The skipped byte is 09, a value found nowhere else in the packet, so reading it by mistake
    // would show up as a wrong number.
    const std::vector<answers::FieldValue> flag =
        fieldsOf(bytes("A0 50 00 8F 07 03 00 09 05 01"), complete);
    ASSERT_EQ(flag.size(), 2u) << "byte 7 is skipped";
    EXPECT_EQ(flag[0].number, 5u);
    EXPECT_EQ(flag[1].number, 1u);
}

TEST(AnswerCatalogue, APacketCutShortGivesWhatItHasAndSaysSo)
{
    bool complete = true;
    // A file record whose name says 3 units but holds one and a half.
    const std::vector<answers::FieldValue> file =
        fieldsOf(bytes("A0 50 00 82 0C 32 01 07 00 02 00 01 03 41 00 42"), complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[3].text, u"A");
    EXPECT_FALSE(file[3].complete);

    // The word has only its low byte 05 and is still reported, as 5. A field with no bytes left is
    // omitted from the result, so callers must check the size before they index it.
    const std::vector<answers::FieldValue> item =
        fieldsOf(bytes("A0 50 00 82 06 24 01 05"), complete);
    EXPECT_FALSE(complete) << "a word of one byte, and no folder at all";
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0].number, 5u);
}

} // namespace
