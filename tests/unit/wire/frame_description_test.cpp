// The describer of frames: every packet of the catalogue and every answer the board simulator
// sends is named with its fields, and every kind of damage is said.

#include "board_test_util.h"
#include "qvwire/frame_description.h"

#include "boardsim/board_answers.h"
#include "boardsim/board_model.h"
#include "boardsim/content_tree.h"
#include "boardsim/wire_frame.h"
#include "qvtest/bytes.h"
#include "qvwire/packet_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace qvwire;

using boardsim::BoardAnswers;
using qvtrace::Direction;
using qvwire::describeFrame;

// Hands over pointer and size separately, so an empty vector becomes a frame of size 0, which is
// the first input AnyBytesAreSafe tries.
qvwire::FrameDescription describe(Direction direction, const std::vector<uint8_t>& frame)
{
    return describeFrame(direction, frame.data(), frame.size());
}

/** A packet of a catalogue row with arguments of its own: 7 for a byte taken from an
    argument, a set flag, 0x1234 and 0x56 for word and byte parameters, three block bytes. */
std::vector<uint8_t> packetOf(const packets::PacketDefinition& row)
{
    // Gives the two leading body bytes, command and sub-command. Only a fixed field has a value of
    // its own in the catalogue; for the others a number is made up that the describer must read
    // back as an argument.
    const auto header = [](const packets::Field& field)
    {
        switch (field.kind)
        {
        case packets::FieldKind::fixed:
            return field.value;
        case packets::FieldKind::flag:
            return uint8_t{0x01};
        default:
            return uint8_t{0x07};
        }
    };
    std::vector<uint8_t> body = {header(row.command), header(row.subCommand)};
    for (const packets::Field& field : row.parameters)
    {
        // Words go on the line low byte first, so 34 12 is read back as 0x1234. The order must
        // match the describer's, and a parameter of another kind would add no bytes here.
        if (field.kind == packets::FieldKind::word)
            body.insert(body.end(), {0x34, 0x12});
        else if (field.kind == packets::FieldKind::byte)
            body.push_back(0x56);
        else if (field.kind == packets::FieldKind::block)
            body.insert(body.end(), {0x0A, 0x0B, 0x0C});
    }
    // The body holds no length and no check value. encodeFrame completes the frame, so a catalogue
    // row is judged by its bytes alone and never fails for a bad check value.
    return boardsim::encodeFrame(boardsim::makePacket(row.group, body));
}

// Makes one packet from each catalogue row and expects the describer to find that same row again
// from the bytes. This fails when a new row has the same bytes as an older one, unless the row is
// listed among the twins.
TEST(FrameDescription, NamesEveryPacketOfTheCatalogue)
{
    // The two packets the line cannot tell from their normal-send twins.
    const std::set<std::string> twins = {"Group3Cmd7Sub1Packet", "Group3Cmd7Sub2Packet"};
    // Counts the rows that were recognised. Without it the test would also pass on an empty
    // catalogue, because the loop would then check nothing.
    size_t named = 0;
    for (const packets::PacketDefinition& row : packets::catalogue)
    {
        SCOPED_TRACE(row.name);
        const qvwire::FrameDescription description =
            describe(Direction::hostToBoard, packetOf(row));
        EXPECT_TRUE(description.problems.empty()) << description.comment();
        if (twins.count(row.name) == 0)
        {
            EXPECT_EQ(description.name, row.name);
            EXPECT_EQ(description.fields.size(), row.argumentCount());
            named += description.name == row.name ? 1 : 0;
        }
        else
        {
            // A twin's bytes also fit a more general packet, which takes the main name. The twin
            // itself must then stand among the other names, so that a reader of the trace learns
            // of both readings.
            EXPECT_NE(
                std::find(description.alsoNames.begin(), description.alsoNames.end(), row.name),
                description.alsoNames.end())
                << description.comment();
            named += 1;
        }
    }
    // One for each catalogue row, the two twins included. A row added to or taken from the
    // catalogue changes this number, and a row with the wrong name leaves the count short.
    EXPECT_EQ(named, 68u);
    // The twin case in full: command byte 07 is read as the setting number, sub-command 01 as
    // setting it and 02 as the value. The second reading follows in brackets.
    EXPECT_EQ(
        describe(Direction::hostToBoard, boardtest::hostFrame(0x03, {0x07, 0x01, 0x02})).comment(),
        "SetSettingPacket setting=7 value=2 (or Group3Cmd7Sub1Packet)");
}

TEST(FrameDescription, GivesEachPacketsArgumentsByTheirNames)
{
    struct Case
    {
        const char* packet; // without check value
        const char* comment;
    };
    // The fifth byte counts the body and the two bytes of the check value: 04 01 23 01 is four
    // bytes, so it says 06. Words are low byte first, so 23 01 gives file 0x0123 = 291, and 90 01
    // gives x = 0x0190 = 400. A word with one byte missing, as in the last row, makes the packet
    // unknown instead of giving half a value.
    const Case cases[] = {
        {"A0 50 00 01 06 04 01 23 01", "PlayFilePacket file=291"},
        {"A0 50 00 01 06 03 06 03 00", "SkipForwardManyPacket skips=3"},
        {"A0 50 00 01 04 03 03", "SkipBackwardOnePacket"},
        // The same command byte, told apart by the length.
        {"A0 50 00 01 04 11 07", "Cmd17ValuePacket value=7"},
        {"A0 50 00 01 05 11 02 09", "Cmd17Sub2Packet value=9"},
        {"A0 50 00 01 04 11 02", "Cmd17ValuePacket value=2"},
        {"A0 50 00 01 04 45 01", "Cmd69Sub1Packet"},
        {"A0 50 00 01 07 45 01 0A 0B 0C", "Cmd69DataPacket bytes=3"},
        {"A0 50 00 01 07 31 01 02 00 15", "FolderRecordsRequestPacket first=2 count=21"},
        {"A0 50 00 01 07 31 03 05 00 01", "QueuedFolderRequestPacket folder=5 count=1"},
        {"A0 50 00 01 07 32 01 00 00 2C", "FileRecordsRequestPacket first=0 count=44"},
        {"A0 50 00 01 04 33 02", "FolderListAckPacket"},
        {"A0 50 00 01 06 34 01 28 00", "FolderListRequestPacket item=40"},
        {"A0 50 00 01 05 43 01 00", "Cmd67Sub1Packet device=0"},
        {"A0 50 00 01 04 60 02", "Cmd96Packet first=0"},
        // Group 3: the command byte is the setting number, except for the named commands.
        {"A0 50 00 03 05 18 01 FF", "SetSettingPacket setting=24 value=255"},
        {"A0 50 00 03 04 19 02", "GetSettingPacket setting=25"},
        {"A0 50 00 03 04 07 02", "GetSettingPacket setting=7 (or Group3Cmd7Sub2Packet)"},
        {"A0 50 00 02 04 01 01", "UnknownPacket ! unknown group 02 from the host"},
        {"A0 50 00 03 06 04 03 34 12", "Group3Cmd4Sub3Packet value=4660"},
        {"A0 50 00 03 04 19 03", "Group3Cmd25Sub3Packet"},
        {"A0 50 00 03 04 20 01", "GetAllSettingsPacket"},
        {"A0 50 00 04 08 01 01 90 01 F0 00", "XYPositionPacket flag=1 x=400 y=240"},
        {"A0 50 00 05 04 07 01", "Group5QueryPacket query=7"},
        {"A0 50 00 06 04 01 05", "Group6Cmd1ValuePacket value=5"},
        {"A0 50 00 06 04 09 01", "Group6Cmd9Packet"},
        // Not a packet of the head unit.
        {"A0 50 00 01 04 60 03", "UnknownPacket ! no packet of the head unit has these bytes"},
        {"A0 50 00 01 04 7F 01", "UnknownPacket ! no packet of the head unit has these bytes"},
        {"A0 50 00 01 05 04 01 23", "UnknownPacket ! no packet of the head unit has these bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.packet);
        // encodeFrame appends the right check value to each row, which is why the rows leave it
        // out and why no expected text mentions one.
        EXPECT_EQ(describe(Direction::hostToBoard, boardsim::encodeFrame(qvtest::bytes(c.packet)))
                      .comment(),
                  c.comment);
    }
}

// Builds each answer with the simulator's own functions and describes the result, so simulator and
// describer must agree on the layout of the fields as well as on the names.
TEST(FrameDescription, NamesEveryAnswerOfTheSimulatorWithItsFields)
{
    // The record cases take their numbers and names from this library. A change to smallLibrary
    // changes the expected texts below, and folders 2 and 3 and file 5 must exist, since the
    // lookups are dereferenced without a check.
    const boardsim::ContentTree tree(boardtest::smallLibrary());
    // The settings get the values 1 to 24, all different, so that a value left out, repeated or
    // moved by one place shows in the text.
    std::array<uint8_t, 24> settings{};
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<uint8_t>(i + 1);
    struct Case
    {
        boardsim::BoardAnswer answer;
        std::string comment;
    };
    // Folder 2 has children=3, which is its one folder plus files 3 to 4. Folder 3 is empty, and
    // 65535 stands where it has no first folder, first file or last file. The group 5 texts hold
    // one byte a character: EB comes out as ë and 80 as €, as in Windows-1252, and the length
    // counts those bytes, so "Zo\xEB's iPod" is 10. An apostrophe within a text is escaped,
    // because apostrophes also enclose it.
    const Case cases[] = {
        {BoardAnswers::currentItem(12, 3), "CurrentItemAnswer file=12 folder=3"},
        {BoardAnswers::playStatus(1), "PlayStatusAnswer state=1 a=0 b=0 c=0 e=0"},
        {BoardAnswers::trackNumbers(2, 12), "TrackNumberAnswer track=2 count=12"},
        {BoardAnswers::trackText(2, 3, u"Zoë"), "TrackTextAnswer which=2 file=3 text='Zoë'"},
        {BoardAnswers::playingTitle(3, u"\U0001D11E Song"),
         "PlayingTitleAnswer file=3 title='\U0001D11E Song'"},
        {BoardAnswers::playTime(240, 17), "PlayTimeAnswer length=240 played=17"},
        {BoardAnswers::folderRecord(*tree.folder(2), false),
         "FolderRecordAnswer folder=2 parent=1 children=3 folders=1 firstFolder=4 firstFile=3 "
         "lastFile=4 name='A'"},
        {BoardAnswers::folderRecord(*tree.folder(3), true),
         "QueuedFolderRecordAnswer folder=3 parent=1 children=0 folders=0 firstFolder=65535 "
         "firstFile=65535 lastFile=65535 name='B'"},
        {BoardAnswers::fileRecord(*tree.file(5), 4),
         "FileRecordAnswer file=5 parent=4 type=1 name='x'"},
        {BoardAnswers::folderPath(40, {1, 5, 9}, false),
         "FolderPathAnswer count=3 item=40 folders=1,5,9"},
        {BoardAnswers::folderPath(40, {1, 5}, true),
         "UnaskedFolderPathAnswer count=2 item=40 folders=1,5"},
        {BoardAnswers::ipodState(2), "IpodStateAnswer state=2"},
        {BoardAnswers::flatList(7, 300), "FlatListAnswer item=7 count=300"},
        {BoardAnswers::treeReset(), "TreeResetAnswer"},
        {BoardAnswers::setting(3, 1, 9), "SettingAnswer setting=3 sub=1 value=9"},
        {BoardAnswers::allSettings(settings),
         "AllSettingsAnswer settings=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,"
         "23,24"},
        {BoardAnswers::group5Word(1, 0x0102), "Group5Query1Answer value=258"},
        {BoardAnswers::group5Byte(2, 1), "Group5Query2Answer"},
        {BoardAnswers::group5Byte(3, 1), "Group5Query3Answer"},
        {BoardAnswers::group5Text(4, "Zo\xEB's iPod"),
         "Group5Query4Answer length=10 text='Zoë\\'s iPod'"},
        {BoardAnswers::group5Byte(5, 1), "Group5Query5Answer value=1"},
        {BoardAnswers::group5Text(6, "1.2 \x80"), "Group5Query6Answer length=5 text='1.2 €'"},
        {BoardAnswers::group5Text(7, "MA450"), "Group5Query7Answer length=5 text='MA450'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.comment);
        const qvwire::FrameDescription description =
            describe(Direction::boardToHost, boardsim::encodeFrame(c.answer.packet));
        EXPECT_EQ(description.name, c.answer.name) << "the name the simulator gave it";
        EXPECT_EQ(description.comment(), c.comment);
    }
}

TEST(FrameDescription, EveryFrameOfASimulatedSessionIsNamedWithoutProblems)
{
    // One model lives through the whole session, so each request meets the state that the requests
    // before it left behind.
    boardsim::BoardModel model(boardsim::ContentTree(boardtest::smallLibrary()), {});
    // The order matters: file 5 is started before the skip, and stop comes last, so the requests
    // in between reach a board that has been told to play.
    const std::vector<std::vector<uint8_t>> host = {
        boardtest::hostFrame(0x01, {0x43, 0x01, 0x01}), // activation: state
        boardtest::hostFrame(0x01, {0x42, 0x01}),       // activation: item
        boardtest::hostFrame(0x01, {0x31, 0x01, 0x01, 0x00, 0x04}),
        boardtest::hostFrame(0x01, {0x32, 0x01, 0x01, 0x00, 0x05}),
        boardtest::hostFrame(0x01, {0x31, 0x03, 0x02, 0x00, 0x01}),
        boardtest::hostFrame(0x01, {0x33, 0x03}),
        boardtest::hostFrame(0x01, {0x34, 0x01, 0x05, 0x00}),
        boardtest::hostFrame(0x01, {0x04, 0x01, 0x05, 0x00}), // play file 5, in another folder
        boardtest::hostFrame(0x01, {0x33, 0x02}),
        boardtest::hostFrame(0x01, {0x03, 0x06, 0x02, 0x00}), // skip by 2
        boardtest::hostFrame(0x01, {0x27, 0x01}),
        boardtest::hostFrame(0x01, {0x61, 0x01}),
        boardtest::hostFrame(0x03, {0x03, 0x02}),
        boardtest::hostFrame(0x03, {0x05, 0x01, 0x02}),
        boardtest::hostFrame(0x03, {0x20, 0x01}),
        boardtest::hostFrame(0x01, {0x01, 0x03}), // stop
    };
    std::set<std::string> names;
    for (const std::vector<uint8_t>& frame : host)
    {
        // The model's clock moves on after each request, which leaves room for answers that come
        // with time and not at once. The request itself must be describable too, so both
        // directions are covered.
        model.receive(frame);
        model.advanceBy(1500);
        EXPECT_TRUE(describe(Direction::hostToBoard, frame).problems.empty());
    }
    // The queries 1 to 7 are handed over together with no time between them, and the single step
    // after the loop lets the model answer them.
    for (uint8_t query = 1; query <= 7; ++query)
        model.receive(boardtest::hostFrame(0x05, {query, 0x01}));
    model.advanceBy(10);
    // The frames have gathered in the model since the first request. They are taken once, here, so
    // this loop sees the answers of the whole session.
    for (const std::vector<uint8_t>& frame : model.takeFrames())
    {
        const qvwire::FrameDescription description = describe(Direction::boardToHost, frame);
        EXPECT_TRUE(description.problems.empty()) << description.comment();
        // rfind with position 0 looks only at the beginning of the name, so this rejects
        // UnknownAnswer but lets UnaskedFolderPathAnswer pass.
        EXPECT_NE(description.name.rfind("Unknown", 0), 0u) << description.comment();
        names.insert(description.name);
    }
    // names is a set, so a count is 0 or 1 however often an answer was sent. Of the group 5
    // answers only the first and the last are demanded by name; the others need only be free of
    // problems.
    for (const char* name :
         {"IpodStateAnswer", "CurrentItemAnswer", "FlatListAnswer", "FolderRecordAnswer",
          "FileRecordAnswer", "QueuedFolderRecordAnswer", "FolderPathAnswer",
          "UnaskedFolderPathAnswer", "PlayStatusAnswer", "TrackNumberAnswer", "PlayTimeAnswer",
          "TrackTextAnswer", "PlayingTitleAnswer", "SettingAnswer", "AllSettingsAnswer",
          "Group5Query1Answer", "Group5Query7Answer"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST(FrameDescription, SaysWhatIsWrongWithADamagedFrame)
{
    struct Case
    {
        Direction direction;
        const char* frame; // whole, check value included
        const char* comment;
    };
    // A whole frame is five bytes longer than its length byte says: 06 means 11 bytes. With 8
    // bytes there the frame is cut short and gets no name, while with 12 it is still named and the
    // extra byte is reported. A frame may have several problems, joined by semicolons: the
    // CurrentItemAnswer row has a wrong check value and also ends after the file number, so the
    // file is given and the folder is not.
    const Case cases[] = {
        {Direction::hostToBoard, "A0 50 00 01 06 03 06 03 00 1A FB",
         "SkipForwardManyPacket skips=3 ! bad check value 1A FB, expected 1A FA"},
        {Direction::hostToBoard, "A0 50 00 02 04 01 01 00 00",
         "UnknownPacket ! bad check value "
         "00 00, expected 78 96; unknown group "
         "02 from the host"},
        {Direction::boardToHost, "A0 50 00 01 06 03 06 03 00 1A FA",
         "UnknownAnswer ! unknown group 01 from the board"},
        {Direction::hostToBoard, "A0 50 00 01 06 03 06 03",
         "! cut short: its length byte says 11 bytes, there are 8"},
        {Direction::hostToBoard, "A0 50 00 01 06 03 06 03 00 1A FA 00",
         "SkipForwardManyPacket skips=3 ! impossible length: its length byte says 11 bytes, "
         "there are 12"},
        {Direction::hostToBoard, "A0 50 00 01 FF 03 06",
         "! impossible length byte 255 (a frame's "
         "is 2 to 251)"},
        {Direction::hostToBoard, "A0 50", "! too short for a frame: 2 bytes"},
        {Direction::boardToHost, "A1 50 00 82 04 44 02 1A 89",
         "IpodStateAnswer state=2 ! no sync: the frame does not begin A0 50 00"},
        {Direction::boardToHost, "A0 50 00 82 06 24 01 05 00 3D 3E",
         "CurrentItemAnswer file=5 ! bad check value 3D 3E, expected 8F A9; its fields are cut "
         "short"},
        {Direction::boardToHost, "A0 50 00 82 04 30 01 00 00",
         "UnknownAnswer ! bad check value 00 00, expected E4 7D; no answer the layer knows has "
         "these bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // The bytes go in as they stand, without encodeFrame, since a fresh check value would hide
        // the damage that several rows are about.
        EXPECT_EQ(describe(c.direction, qvtest::bytes(c.frame)).comment(), c.comment);
    }
}

TEST(FrameDescription, AnyBytesAreSafe)
{
    // Grows by one byte a round, from empty to 299 bytes, which passes the longest possible frame
    // of 5 + 251 = 256 bytes. Nothing is expected of the descriptions; the test passes when every
    // call returns.
    std::vector<uint8_t> bytes;
    for (size_t size = 0; size < 300; ++size)
    {
        describe(Direction::boardToHost, bytes);
        describe(Direction::hostToBoard, bytes);
        bytes.push_back(static_cast<uint8_t>(size == 0 ? 0xA0 : size * 37));
    }
}

TEST(FrameDescription, QuotesTextsSafely)
{
    // An apostrophe and a backslash each get a backslash before them, and the line feed becomes
    // \x0A, so that a quoted text stays on one line of the trace.
    EXPECT_EQ(qvwire::quoteText("it's a \\ \n"), "'it\\'s a \\\\ \\x0A'");
}

} // namespace
