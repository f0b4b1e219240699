// The board model without I/O: host packets in, answers out, on a simulated clock.

#include "board_test_util.h"

#include "boardsim/sample_library.h"

#include "qvtest/bytes.h"

#include "qvwire/frame_description.h"
#include "qvwire/trace.h"

#include <gtest/gtest.h>

#include <sstream>

using boardsim::BoardConfig;
using boardsim::BoardModel;
using boardsim::ContentTree;
using boardtest::activatedBoard;
using boardtest::Answer;
using boardtest::hostFrame;
using boardtest::keys;
using boardtest::takeAnswers;
using qvtest::bytes;
using qvtest::hex;

namespace
{

// The slice runs from the group byte to the last data byte. Its second byte is the length of that
// same span: "82 08 24 01 01 00 01 00" is eight bytes. The frame must have at least 5 bytes, or
// the two iterators would cross.
std::vector<uint8_t> payload(const Answer& a)
{
    // Everything between the sync and the check value.
    return std::vector<uint8_t>(a.frame.begin() + 3, a.frame.end() - 2);
}

std::vector<uint8_t> playFile(uint16_t file)
{
    // The number is split low byte first, as in the other requests: file 3 becomes 04 01 03 00.
    return hostFrame(0x01,
                     {0x04, 0x01, static_cast<uint8_t>(file), static_cast<uint8_t>(file >> 8)});
}

using Keys = std::vector<std::string>;

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

TEST(BoardRecords, FolderRecordsAreAnsweredOneByOneWithTheirBytes)
{
    // The records asserted here and in the next tests fix the small library: root 1 holds folders
    // 2 (A) and 3 (B) and files 1 and 2; A holds folder 4 (AA) and files 3 and 4; AA holds file 5.
    // Many later expectations depend on these numbers, so a change to the library breaks them.
    BoardModel model = activatedBoard();
    // Folders 2 to 6 asked for; only 2, 3 and 4 exist.
    model.receive(hostFrame(0x01, {0x31, 0x01, 0x02, 0x00, 0x05}));
    const std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ(3u, answers.size());
    // group, length, 31 01, number, parent, childCount, folderCount, firstFolder, firstFile,
    // lastFile, name length, name, zero unit.
    EXPECT_EQ("82 17 31 01 02 00 01 00 03 00 01 00 04 00 03 00 04 00 01 41 00 00 00",
              hex(payload(answers[0])));
    // B is empty: its counts are 0, and first folder, first file and last file are all FFFF, the
    // mark for none.
    EXPECT_EQ("82 17 31 01 03 00 01 00 00 00 00 00 FF FF FF FF FF FF 01 42 00 00 00",
              hex(payload(answers[1])));
    // The counts agree with the ranges: AA has one child and no folders, so its one file is both
    // first and last, 5 to 5, and the first folder is FFFF.
    EXPECT_EQ("82 19 31 01 04 00 02 00 01 00 00 00 FF FF 05 00 05 00 02 41 00 41 00 00 00",
              hex(payload(answers[2])));
    // The head unit reads the name from byte 22 with byte 4 - 18 bytes.
    EXPECT_EQ(u"AA", boardtest::readWideText(answers[2], 22, answers[2].at(4) - 18u));
}

TEST(BoardRecords, RootRecordAndRunsFromZero)
{
    BoardModel model = activatedBoard();
    model.receive(hostFrame(0x01, {0x31, 0x01, 0x00, 0x00, 0x01}));
    const std::vector<Answer> root = takeAnswers(model);
    ASSERT_EQ(1u, root.size());
    // A run from 0 starts at folder 1. The root has parent 0 and four children, two folders from
    // number 2 and files 1 to 2. Its name is empty, so just the length 0 and the zero unit follow,
    // 0x15 = 21 bytes in all.
    EXPECT_EQ("82 15 31 01 01 00 00 00 04 00 02 00 02 00 01 00 02 00 00 00 00",
              hex(payload(root[0])));

    // The flat-list request asks files from 0: that is from the first.
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x00, 0x00, 0x02}));
    const std::vector<Answer> files = takeAnswers(model);
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(1, files[0].word(0));
    EXPECT_EQ(2, files[1].word(0));

    // A count of 0 (the head unit's polling sends 0xFFFF with 0) asks for nothing.
    model.receive(hostFrame(0x01, {0x32, 0x01, 0xFF, 0xFF, 0x00}));
    EXPECT_TRUE(takeAnswers(model).empty());
}

TEST(BoardRecords, FileRecordCarriesItsTextAsTheHeadUnitReadsIt)
{
    BoardModel model = activatedBoard();
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x03, 0x00, 0x01}));
    const std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ(1u, answers.size());
    // number 3, parent 2, type 1 (MPEG audio), 2 units, "a1".
    EXPECT_EQ("82 0E 32 01 03 00 02 00 01 02 61 00 31 00", hex(payload(answers[0])));
    EXPECT_EQ(u"a1", boardtest::readWideText(answers[0], 13, 2u * answers[0].at(12)));
}

TEST(BoardRecords, LongNamesAreCutToFitOneFrameWithoutSplittingACharacter)
{
    BoardModel model(ContentTree(boardsim::SampleLibrary::build()), BoardConfig{});
    const ContentTree& tree = model.tree();
    // The count is a single byte, so one request covers at most 255 records. The three file
    // requests join without a gap: 1 to 255, 256 to 510 and 511 to 765, each start sent low byte
    // first. Numbers past the end of the library get no answer.
    model.receive(hostFrame(0x01, {0x31, 0x01, 0x01, 0x00, 0xFF}));
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x01, 0x00, 0xFF}));
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x00, 0x01, 0xFF}));
    model.receive(hostFrame(0x01, {0x32, 0x01, 0xFF, 0x01, 0xFF}));
    int cut = 0;
    for (const Answer& a : takeAnswers(model))
    {
        // The frame adds 5 bytes to its payload (sync and check value). A folder record with n
        // name units takes 21 + 2n + 5 bytes, so 256 leaves room for 115 units; a file record
        // takes 10 + 2n + 5 and has room for 120.
        ASSERT_LE(a.frame.size(), 256u);
        std::u16string name;
        std::u16string full;
        if (a.command == 0x31)
        {
            ASSERT_EQ(a.at(21) * 2u + 21u, a.at(4)) << "length byte and name length agree";
            // at() counts from the start of the frame and word() from the first data byte, 7 bytes
            // later. The name follows seven words and the length byte, so it starts at data byte
            // 15, which is frame byte 22.
            for (std::size_t i = 0; i < a.at(21); ++i)
                name.push_back(static_cast<char16_t>(a.word(15 + 2 * i)));
            full = tree.folder(a.word(0))->name;
        }
        else
        {
            ASSERT_EQ(a.at(12) * 2u + 10u, a.at(4));
            for (std::size_t i = 0; i < a.at(12); ++i)
                name.push_back(static_cast<char16_t>(a.word(6 + 2 * i)));
            full = tree.file(a.word(0))->name;
        }
        // Whatever was cut, the name sent must be an exact beginning of the real one; a shortened
        // name may not be altered or marked.
        ASSERT_EQ(full.substr(0, name.size()), name);
        if (name.size() < full.size())
        {
            ++cut;
            // A unit from D800 to DBFF is the first half of a pair. If it came last, its second
            // half would have been cut away and the text would end in a broken character.
            const char16_t last = name.back();
            EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "cut inside a surrogate pair";
        }
    }
    // Without this count the loop would also pass if no name were long enough to be cut.
    EXPECT_GE(cut, 2) << "the sample library has a folder and a file with over-long names";
}

TEST(BoardRecords, FolderPathOfAnItemFromTheRootDown)
{
    // The path lists the folders down to the one that holds the item, not the item itself: file 5
    // gives root, A and AA. Its length is 7 + 2 per folder, here 0x0D = 13. For the unknown item
    // 99 (0x63) the answer still names the item, with a count of 0.
    BoardModel model = activatedBoard();
    model.receive(hostFrame(0x01, {0x34, 0x01, 0x05, 0x00}));
    model.receive(hostFrame(0x01, {0x34, 0x01, 0x63, 0x00}));
    const std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ(2u, answers.size());
    // count 3, item 5, folders 1, 2, 4.
    EXPECT_EQ("82 0D 34 01 03 05 00 01 00 02 00 04 00", hex(payload(answers[0])));
    // No such item: an empty path.
    EXPECT_EQ("82 07 34 01 00 63 00", hex(payload(answers[1])));
}

TEST(BoardRecords, QueuedFolderRecordIsRepeatedUntilAcknowledged)
{
    BoardModel model = activatedBoard();
    // Sub-command 3 asks for the same record as sub-command 1, but as one the board keeps sending
    // until it is acknowledged. Compare the plain requests above, which are answered once.
    model.receive(hostFrame(0x01, {0x31, 0x03, 0x02, 0x00, 0x01}));
    std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ(Keys{"82/31/03"}, keys(answers));
    const std::string record = hex(answers[0].frame);

    // After one second the same frame must come again, byte for byte, and just once.
    model.advanceBy(1000);
    answers = takeAnswers(model);
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(record, hex(answers[0].frame));

    // The acknowledgement 0x33 carries the sub-command of what it confirms: 3 for this record, 2
    // for a folder path. Five silent seconds then show that the repeats have ended.
    model.receive(hostFrame(0x01, {0x33, 0x03}));
    model.advanceBy(5000);
    EXPECT_TRUE(takeAnswers(model).empty());
}

TEST(BoardRecords, RepeatsStopAfterAFewAttempts)
{
    BoardConfig config;
    config.ackResends = 2;
    BoardModel model = activatedBoard(config);
    model.receive(hostFrame(0x01, {0x31, 0x03, 0x01, 0x00, 0x01}));
    model.advanceBy(10000);
    // ackResends counts the repeats, not the first sending: 1 + 2 = 3 frames in ten seconds
    // without any acknowledgement.
    EXPECT_EQ(3u, takeAnswers(model).size());
}

TEST(BoardRecords, FlatListAnswersEveryFileAsAChildOfTheRoot)
{
    BoardModel model = activatedBoard();
    // The switch to the flat list is not answered; it shows in isFlatList and in the parents of
    // the file records that follow.
    model.receive(hostFrame(0x01, {0x61, 0x01}));
    EXPECT_TRUE(takeAnswers(model).empty());
    EXPECT_TRUE(model.isFlatList());
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x00, 0x00, 0x05}));
    const std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ(5u, answers.size());
    for (uint16_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(i + 1, answers[i].word(0));
        // In the real tree file 3 has parent 2 and file 5 parent 4; here each one must name folder
        // 1. The request started at 0, so entry i is file i + 1.
        EXPECT_EQ(1, answers[i].word(2)) << "parent of file " << i + 1;
    }
    // Asking for the root's own record again means the head unit reads the real tree.
    model.receive(hostFrame(0x01, {0x31, 0x01, 0x01, 0x00, 0x01}));
    EXPECT_FALSE(model.isFlatList());
}

// ---------------------------------------------------------------------------------------------
// Activation and playing

TEST(BoardPlaying, ActivationReportsTheStateAndTheCurrentItem)
{
    BoardModel model(ContentTree(boardtest::smallLibrary()), BoardConfig{});
    EXPECT_FALSE(model.isActive());
    model.receive(hostFrame(0x01, {0x43, 0x01, 0x00}));
    model.receive(hostFrame(0x01, {0x42, 0x01}));
    const std::vector<Answer> answers = takeAnswers(model);
    // The order matters as well as the set: the state comes first, then the current item, then the
    // flat list's position. A fresh board already has file 1 in folder 1 as its current item.
    EXPECT_EQ((Keys{"82/44/02", "82/24/01", "82/62/01"}), keys(answers));
    EXPECT_TRUE(model.isActive());
    EXPECT_EQ("82 08 24 01 01 00 01 00", hex(payload(answers[1])));
    // The flat list: current item 1 of 5 files.
    EXPECT_EQ("82 08 62 01 01 00 05 00", hex(payload(answers[2])));
}

TEST(BoardPlaying, PlayAndSkipsChangeTheCurrentItemWithTheirAnswersInOrder)
{
    BoardModel model = activatedBoard();
    // The new track's time (0x61) follows its numbers, so that its length shows at once.
    const Keys sameFolder = {"82/24/01", "82/26/01", "82/28/01", "82/61/01",
                             "82/25/01", "82/25/02", "82/25/03", "82/62/01"};
    // When the track lies in another folder, its path (0x31 sub 2) goes in just before the last
    // entry. That makes nine answers instead of eight and puts the path at index 7.
    Keys otherFolder = sameFolder;
    otherFolder.insert(otherFolder.end() - 1, "82/31/02");

    struct Step
    {
        const char* what;
        std::vector<uint8_t> packet;
        uint16_t file, folder, track, count;
        // Refers to one of the two lists above, so they must outlive the table; the list's size
        // later tells whether a path is expected.
        const Keys& answers;
    };
    // The steps share one board and each starts where the last one ended, so their order can't be
    // changed. Files run 1 to 5 and wrap: two forward from 4 passes 5 and lands on 1, one back
    // from 1 lands on 5, and three back from 5 lands on 2. Track and count are the place within
    // the folder, so file 2 is track 2 of 2 in the root.
    const Step steps[] = {
        {"play a1", playFile(3), 3, 2, 1, 2, otherFolder},
        {"forward one", hostFrame(0x01, {0x03, 0x04}), 4, 2, 2, 2, sameFolder},
        {"forward two, round the end", hostFrame(0x01, {0x03, 0x06, 0x02, 0x00}), 1, 1, 1, 2,
         otherFolder},
        {"back one, round the start", hostFrame(0x01, {0x03, 0x03}), 5, 4, 1, 1, otherFolder},
        {"back three", hostFrame(0x01, {0x03, 0x05, 0x03, 0x00}), 2, 1, 2, 2, otherFolder},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        model.receive(step.packet);
        const std::vector<Answer> answers = takeAnswers(model);
        // This must stop the step on failure, because the checks below pick answers by their fixed
        // index.
        ASSERT_EQ(step.answers, keys(answers));
        EXPECT_EQ(step.file, model.player().file());
        EXPECT_EQ(step.file, answers[0].word(0));
        EXPECT_EQ(step.folder, answers[0].word(2));
        EXPECT_EQ(1, answers[1].data[0]) << "still playing";
        EXPECT_EQ(step.track, answers[2].word(0));
        EXPECT_EQ(step.count, answers[2].word(2));
        // Length and time played are four bytes each, so word(0) and word(4) read their low
        // halves, enough for the short tracks here.
        EXPECT_EQ(model.tree().file(step.file)->durationSeconds, answers[3].word(0))
            << "the track's length";
        EXPECT_EQ(0, answers[3].word(4)) << "nothing played of it yet";
        EXPECT_EQ(model.tree().file(step.file)->name,
                  boardtest::readWideText(answers[4], 10, answers[4].at(4) - 4u));
        if (step.answers.size() == otherFolder.size())
        {
            // The path's data is a count byte, the item at byte 1 and the folders from byte 3, two
            // bytes each.
            const Answer& path = answers[7];
            const std::vector<uint16_t> expected = model.tree().pathTo(step.folder);
            ASSERT_EQ(expected.size(), path.data[0]);
            EXPECT_EQ(step.file, path.word(1));
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(expected[i], path.word(3 + 2 * i));
            // Acknowledges the path, so that no path is left open for repeating when the next step
            // begins.
            model.receive(hostFrame(0x01, {0x33, 0x02}));
        }
    }
}

TEST(BoardPlaying, TrackTextsNameTheTitleArtistAndAlbum)
{
    BoardModel model = activatedBoard();
    // The texts come from the folders: the one holding the file is the album, AA, and the one
    // above it the artist, A.
    model.receive(playFile(5)); // x in AA in A
    std::vector<Answer> answers = takeAnswers(model);
    ASSERT_GE(answers.size(), 7u);
    const char16_t* expected[] = {u"x", u"A", u"AA"};
    for (int sub = 1; sub <= 3; ++sub)
    {
        // Four answers come before the texts (item, state, track numbers and time), so
        // sub-commands 1 to 3 are found at indexes 4 to 6. The size check above covers index 6.
        const Answer& text = answers[3 + sub];
        EXPECT_EQ(sub, text.sub);
        EXPECT_EQ(5, text.word(0));
        EXPECT_EQ(std::u16string(expected[sub - 1]),
                  boardtest::readWideText(text, 10, text.at(4) - 4u));
    }
    // The title can also be asked for by itself. The answer names file 5 and ends its text with a
    // zero unit, giving 0x0B = 11 bytes.
    model.receive(hostFrame(0x01, {0x27, 0x01}));
    answers = takeAnswers(model);
    ASSERT_EQ(Keys{"82/27/01"}, keys(answers));
    EXPECT_EQ("82 0B 27 01 05 00 01 78 00 00 00", hex(payload(answers[0])));
}

TEST(BoardPlaying, PlayTimeIsReportedEverySecondWhilePlaying)
{
    BoardModel model = activatedBoard();
    model.receive(hostFrame(0x01, {0x01, 0x01}));
    EXPECT_EQ(Keys{"82/26/01"}, keys(takeAnswers(model)));
    // The first report is due at exactly 1000 ms. Advancing 999 and then 1001 makes 2000, so two
    // reports must come out of one long advance, with 1 and then 2 seconds played.
    model.advanceBy(999);
    EXPECT_TRUE(takeAnswers(model).empty());
    model.advanceBy(1001);
    std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ((Keys{"82/61/01", "82/61/01"}), keys(answers));
    // Track length (3 s) at bytes 7-10, time played at 11-14.
    EXPECT_EQ("82 0C 61 01 03 00 00 00 01 00 00 00", hex(payload(answers[0])));
    EXPECT_EQ("82 0C 61 01 03 00 00 00 02 00 00 00", hex(payload(answers[1])));

    // The third second ends the track: the next one follows with its reports.
    model.advanceBy(1000);
    answers = takeAnswers(model);
    // Just the first two answers are checked: the old track's time comes before the new current
    // item. The size check keeps the indexes valid.
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ("82/61/01", keys(answers)[0]);
    EXPECT_EQ("82/24/01", keys(answers)[1]);
    EXPECT_EQ(2, model.player().file());
}

TEST(BoardPlaying, TransportPacketsPlayPauseAndToggle)
{
    struct Step
    {
        std::vector<uint8_t> packet;
        uint8_t state;
    };
    // State 1 is playing and 2 is paused. Command 01 04 toggles, so it appears twice and must give
    // 1 and then 2. The last step leaves the board paused, which the silent five seconds below
    // rely on.
    const Step steps[] = {
        {hostFrame(0x01, {0x01, 0x01}), 1}, {hostFrame(0x01, {0x01, 0x02}), 2},
        {hostFrame(0x01, {0x01, 0x04}), 1}, {hostFrame(0x01, {0x01, 0x04}), 2},
        {hostFrame(0x01, {0x05, 0x01}), 1}, {hostFrame(0x01, {0x05, 0x02}), 2},
    };
    BoardModel model = activatedBoard();
    for (const Step& step : steps)
    {
        model.receive(step.packet);
        const std::vector<Answer> answers = takeAnswers(model);
        ASSERT_EQ(Keys{"82/26/01"}, keys(answers));
        EXPECT_EQ(step.state, answers[0].data[0]);
    }
    model.advanceBy(5000);
    EXPECT_TRUE(takeAnswers(model).empty()) << "no play time while paused";
}

TEST(BoardPlaying, DeactivationStopsTheReports)
{
    BoardModel model = activatedBoard();
    model.receive(hostFrame(0x01, {0x01, 0x01}));
    model.receive(hostFrame(0x01, {0x01, 0x03}));
    std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ((Keys{"82/26/01", "82/26/01"}), keys(answers));
    // State 0 stands for a board that is no longer active, apart from 1 for playing and 2 for
    // paused.
    EXPECT_EQ(0, answers[1].data[0]);
    EXPECT_FALSE(model.isActive());
    model.advanceBy(5000);
    EXPECT_TRUE(takeAnswers(model).empty());

    // Still answered while inactive, but without the board's own reports.
    model.receive(playFile(5));
    // File 5 lies in another folder than file 1, so an active board would add the folder path
    // 82/31/02 and the flat list's 82/62/01. These two are what is missing here.
    EXPECT_EQ(
        (Keys{"82/24/01", "82/26/01", "82/28/01", "82/61/01", "82/25/01", "82/25/02", "82/25/03"}),
        keys(takeAnswers(model)));
}

TEST(BoardPlaying, UnacknowledgedFolderPathIsSentAgain)
{
    BoardModel model = activatedBoard();
    // File 3 moves from the root to folder 2, which makes the board send a path. Its first sending
    // is taken and dropped here, so what appears a second later is the repeat.
    model.receive(playFile(3));
    takeAnswers(model);
    model.receive(hostFrame(0x01, {0x01, 0x02})); // pause, so no play time in the way
    takeAnswers(model);
    model.advanceBy(1000);
    EXPECT_EQ(Keys{"82/31/02"}, keys(takeAnswers(model)));
    model.receive(hostFrame(0x01, {0x33, 0x02}));
    model.advanceBy(5000);
    EXPECT_TRUE(takeAnswers(model).empty());
}

TEST(BoardPlaying, PlayingAFileThatDoesNotExistChangesNothing)
{
    BoardModel model = activatedBoard();
    // The small library ends at file 5, so 6 is the first number with no file. The board neither
    // answers nor moves from file 1.
    model.receive(playFile(6));
    EXPECT_TRUE(takeAnswers(model).empty());
    EXPECT_EQ(1, model.player().file());
}

TEST(BoardPlaying, AnEmptyLibraryHasNoCurrentItemAndNothingToSkipTo)
{
    boardsim::LibraryEntry root;
    root.isFolder = true;
    BoardModel model(ContentTree(root), BoardConfig{});
    model.receive(hostFrame(0x01, {0x43, 0x01, 0x00}));
    model.receive(hostFrame(0x01, {0x42, 0x01}));
    const std::vector<Answer> activation = takeAnswers(model);
    // With no files there is no flat list position to report, so 82/62/01 is missing, and file and
    // folder of the current item are both FFFF.
    ASSERT_EQ((Keys{"82/44/02", "82/24/01"}), keys(activation));
    EXPECT_EQ("82 08 24 01 FF FF FF FF", hex(payload(activation[1])));

    // Skips of one and of many, both ways, a file to play and the play time's ticks.
    for (const std::vector<uint8_t>& packet :
         {hostFrame(0x01, {0x03, 0x04}), hostFrame(0x01, {0x03, 0x03}),
          hostFrame(0x01, {0x03, 0x06, 0x02, 0x00}), hostFrame(0x01, {0x03, 0x05, 0x03, 0x00}),
          playFile(1)})
        model.receive(packet);
    EXPECT_TRUE(takeAnswers(model).empty());
    // Play is still accepted and its state answered, but three seconds of clock bring no time
    // reports and no move to another track.
    model.receive(hostFrame(0x01, {0x01, 0x01}));
    EXPECT_EQ(Keys{"82/26/01"}, keys(takeAnswers(model)));
    model.advanceBy(3000);
    EXPECT_TRUE(takeAnswers(model).empty()) << "no play time without a file";
}

TEST(BoardPackets, APacketOutsideTheCatalogueIsTracedAndLeftUnanswered)
{
    std::ostringstream trace;
    BoardModel model(ContentTree(boardtest::smallLibrary()), BoardConfig{}, &trace);
    // The commenter supplies the text after "# " in a trace line. It is set before the first
    // frame, so that the activation and the unknown packets are described too.
    model.setTraceCommenter(
        [](const qvtrace::TraceLine& frame)
        {
            return qvwire::describeFrame(frame.direction, frame.bytes.data(), frame.bytes.size())
                .comment();
        });
    model.receive(hostFrame(0x01, {0x43, 0x01, 0x00}));
    // Discards the activation's answers; otherwise the first unknown packet would seem to have
    // been answered.
    model.takeFrames();
    const std::vector<uint8_t> unknown[] = {
        hostFrame(0x07, {0x01, 0x01}),             // a group the layer never sends
        hostFrame(0x01, {0x7E, 0x01}),             // a command of no packet
        hostFrame(0x01, {0x04, 0x01}),             // a file to play without its number
        hostFrame(0x01, {0x31, 0x01, 0x02, 0x00}), // folder records without their count
    };
    for (const std::vector<uint8_t>& frame : unknown)
    {
        SCOPED_TRACE(hex(frame));
        model.receive(frame);
        EXPECT_TRUE(takeAnswers(model).empty());
        // The trace grows from one packet to the next, so the search includes the packet's own
        // bytes and can't match the line of an earlier one.
        EXPECT_NE(std::string::npos,
                  trace.str().find("host->board  " + hex(frame) + "  # UnknownPacket"))
            << trace.str();
    }
    // These frames are well formed and merely unknown, so they don't count as dropped; that count
    // is for frames damaged on the way.
    EXPECT_EQ(0u, model.droppedHostFrames());
    EXPECT_EQ(1, model.player().file()) << "nothing was played";
}

// ---------------------------------------------------------------------------------------------
// Settings and queries

TEST(BoardSettings, GetSetAndGetAll)
{
    BoardModel model = activatedBoard();
    model.receive(hostFrame(0x03, {0x03, 0x02}));       // get 3
    model.receive(hostFrame(0x03, {0x03, 0x01, 0xC8})); // set 3 to 200
    model.receive(hostFrame(0x03, {0x03, 0x02}));       // get 3
    model.receive(hostFrame(0x03, {0x18, 0x01, 0x07})); // set 24 to 7
    model.receive(hostFrame(0x03, {0x00, 0x02}));       // no setting 0
    model.receive(hostFrame(0x03, {0x19, 0x02}));       // no setting 25
    model.receive(hostFrame(0x03, {0x19, 0x01, 0x01}));
    std::vector<Answer> answers = takeAnswers(model);
    // Seven requests bring four answers: settings 0 and 25 lie outside 1 to 24 and are passed
    // over, for a set as for a get. A set is answered with sub-command 1 and the new value, a get
    // with sub-command 2.
    ASSERT_EQ(4u, answers.size());
    EXPECT_EQ("83 05 03 02 02", hex(payload(answers[0])));
    EXPECT_EQ("83 05 03 01 C8", hex(payload(answers[1])));
    EXPECT_EQ("83 05 03 02 C8", hex(payload(answers[2])));
    EXPECT_EQ("83 05 18 01 07", hex(payload(answers[3])));

    model.receive(hostFrame(0x03, {0x20, 0x01}));
    answers = takeAnswers(model);
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(0x20, answers[0].command);
    ASSERT_EQ(24u, answers[0].data.size());
    std::array<uint8_t, 24> expected = model.settings().all();
    // The array starts with setting 1, so setting n is at index n - 1: setting 3 at 2 and setting
    // 24 at 23.
    EXPECT_EQ(0xC8, expected[2]);
    EXPECT_EQ(0x07, expected[23]);
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), answers[0].data);
}

TEST(BoardSettings, Group5QueriesAnswerTheTextsAndValues)
{
    struct Case
    {
        uint8_t query;
        const char* payload; // group to last data byte, empty when unanswered
    };
    // For the texts the sub-command byte holds the number of characters, one byte each and without
    // an ending zero. Query 4 has 0x0A = 10 characters, and with the four bytes before them the
    // length is 0x0E = 14.
    const Case cases[] = {
        {1, "85 06 01 01 02 01"},
        {2, "85 04 02 01"},
        {3, "85 04 03 01"},
        // "Zoë's iPod" in windows-1252, its length in the sub-command byte.
        {4, "85 0E 04 0A 5A 6F EB 27 73 20 69 50 6F 64"},
        {5, "85 04 05 01"},
        // "1.3.1 (Bêta)"
        {6, "85 10 06 0C 31 2E 33 2E 31 20 28 42 EA 74 61 29"},
        {7, "85 17 07 13 69 50 6F 64 20 63 6C 61 73 73 69 63 20 31 36 30 20 47 6F"},
        {8, ""},
        {0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.query));
        // Every query gets a fresh board, so an answer can't be left over from the case before.
        BoardModel model = activatedBoard();
        model.receive(hostFrame(0x05, {c.query, 0x01}));
        const std::vector<Answer> answers = takeAnswers(model);
        if (std::string(c.payload).empty())
        {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(c.payload, hex(payload(answers[0])));
    }
}

TEST(BoardSettings, TheIpodsNameIsTheBoardsOwn)
{
    boardsim::BoardConfig config;
    // An \x escape takes in every hex digit that follows. It ends here because t is not one; a
    // letter from a to f in its place would need the literal to be split.
    config.ipodName = "Musique \xE9t\xE9"; // "Musique été" in windows-1252
    BoardModel model = activatedBoard(config);
    model.receive(hostFrame(0x05, {0x04, 0x01}));
    const std::vector<Answer> answers = takeAnswers(model);
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ("85 0F 04 0B 4D 75 73 69 71 75 65 20 E9 74 E9", hex(payload(answers[0])));
}

// ---------------------------------------------------------------------------------------------
// Faults

namespace
{

/** Runs the same browse traffic through a board and returns every frame it sent. */
std::vector<std::vector<uint8_t>> browseTraffic(const boardsim::FaultConfig& faults)
{
    // The requests are the same on each call, so two results can differ only through the faults
    // given. Activation, 21 folder records, 21 files and ten seconds of play give enough frames
    // for percentages to show.
    BoardConfig config;
    config.faults = faults;
    BoardModel model(ContentTree(boardsim::SampleLibrary::build()), config);
    model.receive(hostFrame(0x01, {0x43, 0x01, 0x00}));
    model.receive(hostFrame(0x01, {0x42, 0x01}));
    model.receive(hostFrame(0x01, {0x31, 0x01, 0x01, 0x00, 0x15}));
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x01, 0x00, 0x15}));
    model.receive(hostFrame(0x01, {0x01, 0x01}));
    model.advanceBy(10000);
    // Returns raw frames, so that damaged ones stay in the result and isValidFrame can count them.
    return model.takeFrames();
}

} // namespace

TEST(BoardFaults, SameSeedSameFaults)
{
    boardsim::FaultConfig faults;
    faults.seed = 42;
    faults.dropPercent = 20;
    faults.corruptPercent = 20;
    const auto clean = browseTraffic({});
    const auto first = browseTraffic(faults);
    // The run is repeated on a new board, so equal results mean that the seed alone decides which
    // frames are hit and how.
    EXPECT_EQ(first, browseTraffic(faults));

    faults.seed = 43;
    EXPECT_NE(first, browseTraffic(faults));

    // Some frames were dropped and some damaged, but not all.
    EXPECT_LT(first.size(), clean.size());
    std::size_t damaged = 0;
    // Adds 1 for each frame that fails the check, as true converts to 1.
    for (const auto& frame : first)
        damaged += !boardsim::isValidFrame(frame);
    EXPECT_GT(damaged, 0u);
    EXPECT_LT(damaged, first.size());
}

TEST(BoardFaults, AllOrNothing)
{
    boardsim::FaultConfig drop;
    drop.dropPercent = 100;
    EXPECT_TRUE(browseTraffic(drop).empty());

    boardsim::FaultConfig corrupt;
    corrupt.corruptPercent = 100;
    const auto frames = browseTraffic(corrupt);
    // Damage must not remove or add a frame: the number stays that of a run without faults, and
    // each frame is invalid.
    EXPECT_EQ(browseTraffic({}).size(), frames.size());
    for (const auto& frame : frames)
        EXPECT_FALSE(boardsim::isValidFrame(frame));
}

TEST(BoardFaults, DelayHoldsEveryFrameBack)
{
    BoardConfig config;
    config.faults.delayMs = 250;
    BoardModel model = activatedBoard(config);
    // The activation's answers are still held back, as the clock has not moved yet, and
    // nextEventMs gives the wait until the first is due.
    EXPECT_EQ(250u, model.nextEventMs());
    model.advanceBy(250);
    EXPECT_EQ((Keys{"82/44/02", "82/24/01", "82/62/01"}), keys(takeAnswers(model)));

    model.receive(hostFrame(0x03, {0x20, 0x01}));
    // Tests both sides of the limit: nothing at 249 ms, the answer at exactly 250.
    model.advanceBy(249);
    EXPECT_TRUE(takeAnswers(model).empty());
    model.advanceBy(1);
    EXPECT_EQ(Keys{"83/20/01"}, keys(takeAnswers(model)));
}

TEST(BoardFaults, TreeResetInTheMiddleOfABrowse)
{
    BoardConfig config;
    config.faults.resetAfterRecords = 2;
    BoardModel model = activatedBoard(config);
    model.receive(hostFrame(0x01, {0x31, 0x01, 0x01, 0x00, 0x03}));
    model.receive(hostFrame(0x01, {0x32, 0x01, 0x01, 0x00, 0x02}));
    // The reset (82/43/01) cuts in after the second folder record, and the rest of the request is
    // still answered. Five records are sent but one reset appears, so it does not recur after
    // every second record.
    EXPECT_EQ((Keys{"82/31/01", "82/31/01", "82/43/01", "82/31/01", "82/32/01", "82/32/01"}),
              keys(takeAnswers(model)));
}

TEST(BoardFaults, DamagedHostFramesAreDroppedAndCounted)
{
    BoardModel model = activatedBoard();
    std::vector<uint8_t> bad = hostFrame(0x03, {0x20, 0x01});
    // Flips one bit after the check value was made, so the two no longer agree. The valid request
    // that follows must still be answered, which shows that one bad frame does not block the next.
    bad[5] ^= 0x40;
    model.receive(bad);
    model.receive(hostFrame(0x03, {0x03, 0x02}));
    EXPECT_EQ(Keys{"83/03/02"}, keys(takeAnswers(model)));
    EXPECT_EQ(1u, model.droppedHostFrames());
}

// ---------------------------------------------------------------------------------------------
// Trace

/** A board whose trace names frames as the board-sim program's does. */
void nameFrames(BoardModel& model)
{
    // Must be called before the first frame is received, as the tests below do, for that frame to
    // be named in the trace.
    model.setTraceCommenter(
        [](const qvtrace::TraceLine& frame)
        {
            return qvwire::describeFrame(frame.direction, frame.bytes.data(), frame.bytes.size())
                .comment();
        });
}

TEST(BoardTrace, EveryFrameBothWaysInTheLineTrace)
{
    std::ostringstream trace;
    BoardConfig config;
    config.faults.dropPercent = 100;
    BoardModel model(ContentTree(boardtest::smallLibrary()), config, &trace);
    nameFrames(model);
    model.receive(playFile(3));
    model.takeFrames();
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(trace.str());
    // errors[0] is evaluated only when the assertion fails, and then the list has at least one
    // entry.
    ASSERT_TRUE(read.errors.empty()) << read.errors[0].describe() << "\n" << trace.str();
    ASSERT_GE(read.lines.size(), 3u) << trace.str();
    const qvtrace::TraceLine& host = read.lines[0];
    EXPECT_EQ(host.kind, qvtrace::LineKind::frame);
    EXPECT_EQ(host.direction, qvtrace::Direction::hostToBoard);
    EXPECT_EQ(host.bytes, playFile(3));
    EXPECT_EQ(host.comment, "PlayFilePacket file=3");
    // Every answer was dropped: a note each, with what it was.
    EXPECT_EQ(read.lines[1].kind, qvtrace::LineKind::note);
    // rfind with position 0 is a test for "starts with". The text quotes the dropped frame from
    // its sync on; its payload is the current item, file 3 in folder 2.
    EXPECT_EQ(read.lines[1].text.rfind("dropped on purpose: A0 50 00 82 08 24 01 03 00 02 00", 0),
              0u)
        << read.lines[1].text;
    EXPECT_NE(read.lines[1].text.find("(CurrentItemAnswer file=3 folder=2)"), std::string::npos);
    EXPECT_NE(trace.str().find("TrackTextAnswer which=1 file=3 text='a1'"), std::string::npos);
}

TEST(BoardTrace, TheHeadUnitsDamagedBytesAndTheResyncHaveTheirLines)
{
    std::ostringstream trace;
    BoardModel model(ContentTree(boardtest::smallLibrary()), BoardConfig{}, &trace);
    // Two stray bytes and a good frame arrive in one call. The board has to find the frame's start
    // by itself, and the trace shows this in three lines: the skipped bytes, the resync and the
    // frame. The local name hides qvtest::bytes.
    std::vector<uint8_t> bytes = {0x11, 0x22};
    const std::vector<uint8_t> good = hostFrame(0x03, {0x03, 0x02});
    bytes.insert(bytes.end(), good.begin(), good.end());
    model.receive(bytes);
    const qvtrace::ParsedTrace read = qvtrace::parseTrace(trace.str());
    ASSERT_TRUE(read.errors.empty());
    ASSERT_GE(read.lines.size(), 3u) << trace.str();
    EXPECT_EQ(read.lines[0].kind, qvtrace::LineKind::damaged);
    EXPECT_EQ(read.lines[0].bytes, (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(read.lines[0].comment, "noise");
    EXPECT_EQ(read.lines[1].kind, qvtrace::LineKind::resync);
    EXPECT_EQ(read.lines[2].bytes, good);
}
