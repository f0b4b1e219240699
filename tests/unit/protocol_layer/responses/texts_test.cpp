// The track texts of group 0x82: how texts are taken from the packets, the
// "Unknown" rule of the captions, the pending texts, and the one info-bar
// update that timer 2 makes of texts arriving together.

#include "board_answer_fixture.h"

#include "device/timer_ids.h"
#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"
#include "responses/group_82_answers.h"

#include <chrono>

namespace
{
using namespace qvlayer;

using boardtest::BoardAnswerTest;
using boardtest::hostText;
using boardtest::InactiveBoardAnswerTest;
using boardtest::Notification;
using boardtest::Notifications;
using boardtest::pairAt;

constexpr uint8_t group82 = 0x82;

/** The data of a numbered text answer (0x25, 0x27): number, an unused byte,
    then the text bytes. */
std::vector<uint8_t> numberedText(uint32_t number, const std::vector<uint8_t>& textBytes)
{
    // The number goes in low byte first, so 0x0203 with no text gives the data 03 02 00.
    std::vector<uint8_t> data = qvtest::le16(number);
    data.push_back(0);
    data.insert(data.end(), textBytes.begin(), textBytes.end());
    return data;
}

std::vector<uint8_t> wide(const std::u16string& text)
{
    return qvtest::utf16le(text);
}

// Copies by the string's length and not up to a zero, so an embedded zero byte stays in the packet
// data.
std::vector<uint8_t> narrow(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

/** The text as the layer's readers take it from the packet: "A", "B", ... */
std::u16string letters(size_t count)
{
    std::u16string out;
    // The letters wrap after Z, and a shorter call gives a prefix of a longer one. That is why
    // letters(62) can stand for what a cut letters(100) leaves.
    for (size_t i = 0; i < count; ++i)
        out += static_cast<char16_t>(u'A' + i % 26);
    return out;
}

// ---- taking texts from packets ------------------------------------------------------

TEST_F(BoardAnswerTest, WideTextEndsAtItsFirstZeroUnit)
{
    // The units are A, B, zero, C. The C lies within the packet's length, so only the zero unit
    // can keep it out of the caption.
    receive(group82, 0x25, 2, numberedText(0x0203, qvtest::bytes("41 00 42 00 00 00 43 00")));
    int number = 0;
    EXPECT_EQ(caption(QV_CAPTION_ARTIST, &number), u"AB");
    EXPECT_EQ(number, 0x0203);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_ARTIST, 0}}));
}

// One hundred units are sent, and the caption and the record's text3 must both hold the first 62
// of them, not one cut and the other whole.
TEST_F(BoardAnswerTest, WideTextOfTwoHundredBytesGivesSixtyTwoCharacters)
{
    receive(group82, 0x25, 3, numberedText(5, wide(letters(100))));
    EXPECT_EQ(caption(QV_CAPTION_ALBUM), letters(62));
    EXPECT_EQ(device().infoMedia->text3, toHostString(letters(62)));
}

// Neither text is sent with a zero unit behind it, so the packet's length has to end it. A reader
// that ran on into an older packet in the same buffer would give "Hinger text here" for the second
// one.
TEST_F(BoardAnswerTest, WideTextDoesNotReachBytesLeftByALongerPacket)
{
    receive(group82, 0x25, 7, numberedText(1, wide(u"Longer text here")));
    EXPECT_EQ(caption(QV_CAPTION_TRACK_TEXT_7), u"Longer text here");
    receive(group82, 0x25, 7, numberedText(1, wide(u"Hi")));
    EXPECT_EQ(caption(QV_CAPTION_TRACK_TEXT_7), u"Hi");
}

TEST_F(BoardAnswerTest, FileRecordTextLengthComesFromItsLengthByte)
{
    // The root folder 1 holds the files 8 and 9.
    std::vector<uint8_t> folder = {0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,
                                   0xFF, 0xFF, 0x08, 0x00, 0x09, 0x00, 0x00};
    // The folder answer goes first so that file 9 is in the tree before the file answer gives it a
    // name and a type.
    const std::vector<uint8_t> rootName = wide(u"Root");
    folder.insert(folder.end(), rootName.begin(), rootName.end());
    receive(group82, 0x31, 1, folder);

    // File 9 in folder 1, type 2, a name of 3 units followed by more text.
    std::vector<uint8_t> file = {0x09, 0x00, 0x01, 0x00, 0x02, 0x03};
    // The length byte 3 counts units, not bytes: 6 of these 14 bytes are the name, and "defg" must
    // be left out although the packet carries it.
    const std::vector<uint8_t> name = wide(u"abcdefg");
    file.insert(file.end(), name.begin(), name.end());
    receive(group82, 0x32, 0, file);

    const BrowseTree& tree = *device().listModel.browseTree();
    const BrowseNode* node = tree.findNode(tree.root(), 9, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name, u"abc");
    EXPECT_EQ(node->fileType, 2);
}

// The length byte sits at data index 4 behind two words, but at index 3 behind two bytes and the
// unused one. It counts units, so 2 takes four bytes of "xyz" and gives "xy".
TEST_F(BoardAnswerTest, PairTextLengthsComeFromTheirLengthBytes)
{
    std::vector<uint8_t> data = {0x01, 0x00, 0x02, 0x00, 0x02}; // words 1, 2; 2 units
    const std::vector<uint8_t> word = wide(u"xyz");
    data.insert(data.end(), word.begin(), word.end());
    receive(group82, 0x65, 0, data);
    EXPECT_EQ(caption(QV_CAPTION_TEXT_82_65), u"xy");

    data = {0x03, 0x04, 0x00, 0x01}; // bytes 3, 4, an unused byte; 1 unit
    data.insert(data.end(), word.begin(), word.end());
    receive(group82, 0x64, 0, data);
    EXPECT_EQ(caption(QV_CAPTION_TEXT_82_64), u"x");
}

TEST_F(BoardAnswerTest, NarrowTextsAreCutAtSixtyFourBytes)
{
    const std::string sixtyFour(64, 'n');
    // Exactly 64 bytes must come through whole, with none given up for a terminator. The 70 bytes
    // sent next lose just their six Z's.
    receive(group82, 0x2A, 1, narrow(sixtyFour));
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_1), std::u16string(64, u'n'));

    std::string seventy(64, 'm');
    seventy += "ZZZZZZ";
    receive(group82, 0x2A, 1, narrow(seventy));
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_1), std::u16string(64, u'm'));

    // The explicit count 10 is needed: built from the literal alone, the string would end at the
    // zero and "tail" would never be sent.
    receive(group82, 0x2A, 1, narrow(std::string("short\0tail", 10)));
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_1), u"short");
}

TEST_F(BoardAnswerTest, NarrowTextsAreWindows1252)
{
    // The expected characters hold only under this code page: E9 becomes U+00E9 and 80 becomes
    // U+20AC. Where it cannot be put in effect, the test is skipped instead of failing.
    qvtest::AnsiCodePage windows1252(1252);
    if (!windows1252.inEffect())
        GTEST_SKIP() << windows1252.skipReason();
    receive(group82, 0x2A, 3, qvtest::bytes("43 61 66 E9 20 80")); // "Café €"
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_3), u"Caf\u00e9 \u20ac");

    // 0x81 has no character in windows-1252: it becomes the C1 control.
    receive(group82, 0x2A, 3, qvtest::bytes("41 42 81 43"));
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_3), u"AB\u0081C");
    EXPECT_EQ(notifications(),
              (Notifications{{QV_NOTIFY_INFO_TEXT_3, 0}, {QV_NOTIFY_INFO_TEXT_3, 0}}));
}

TEST_F(BoardAnswerTest, ANarrowTextWithAnInvalidByteIsEmpty)
{
    qvtest::AnsiCodePage shiftJis(932);
    if (!shiftJis.inEffect())
        GTEST_SKIP() << shiftJis.skipReason();
    // A good text comes first so that the caption is not empty already. The empty caption below
    // then shows that the bad text replaced "AB" and was not just ignored.
    receive(group82, 0x2A, 3, qvtest::bytes("41 42"));
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_3), u"AB");
    // 0x81 opens a double-byte character; a space cannot complete it.
    receive(group82, 0x2A, 3, qvtest::bytes("41 42 81 20 43"));
    // One bad byte empties the whole text, including the valid "AB" before it, yet the
    // notification is still posted as for a good text.
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_3), u"");
    EXPECT_EQ(notifications(),
              (Notifications{{QV_NOTIFY_INFO_TEXT_3, 0}, {QV_NOTIFY_INFO_TEXT_3, 0}}));
}

TEST_F(BoardAnswerTest, CharactersOutsideTheBasicPlaneKeepTheirPairs)
{
    const std::u16string note = u"A\U0001F3B5B"; // a musical note between two letters
    // The note is the surrogate pair D83C DFB5, so the caption holds four units for three
    // characters.
    receive(group82, 0x27, 0, numberedText(3, wide(note)));
    EXPECT_EQ(caption(QV_CAPTION_PLAYING_TITLE), note);
    // The literal is split before the B because B is a hex digit: written together, "\xB5B" would
    // be read as one escape.
    EXPECT_EQ(device().infoMedia->text1, hostText("A\xF0\x9F\x8E\xB5"
                                                  "B"));
    // The host string counts characters, so the pair counts once here.
    EXPECT_EQ(device().infoMedia->text1.length(), 3);

    // A text cut inside a pair keeps its caption units; the host string gets U+FFFD.
    std::u16string cut = letters(61) + u"\U0001F3B5";
    // This text has 63 units, and the cut after 62 falls between the halves of the pair. The
    // caption keeps the lone D83C, while the host string cannot hold half a pair and takes the
    // replacement character.
    receive(group82, 0x25, 2, numberedText(3, wide(cut)));
    EXPECT_EQ(caption(QV_CAPTION_ARTIST), letters(61) + std::u16string(1, char16_t(0xD83C)));
    EXPECT_EQ(device().infoMedia->text2, toHostString(letters(61)) + hostText("\xEF\xBF\xBD"));
}

// ---- the "Unknown" rule -------------------------------------------------------------

TEST_F(BoardAnswerTest, EmptyTrackTextsShowUnknownInTheirCaptions)
{
    struct Case
    {
        uint8_t command;
        uint8_t sub;
        int caption;
        int code;
        bool numbered; // captions 0 to 3 keep a number
    };
    // The first and last rows post the same title code but fill different captions, so the code
    // alone does not tell which text arrived.
    const Case cases[] = {
        {0x27, 0, QV_CAPTION_PLAYING_TITLE, QV_NOTIFY_TITLE, true},
        {0x25, 2, QV_CAPTION_ARTIST, QV_NOTIFY_ARTIST, true},
        {0x25, 3, QV_CAPTION_ALBUM, QV_NOTIFY_ALBUM, true},
        {0x25, 7, QV_CAPTION_TRACK_TEXT_7, QV_NOTIFY_TRACK_TEXT_7, true},
        {0x25, 1, QV_CAPTION_TRACK_TITLE, QV_NOTIFY_TITLE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "caption " << c.caption);
        // The text is empty but the number is there, so the caption falls back to "Unknown" while
        // its number is still stored.
        receive(group82, c.command, c.sub, numberedText(0x0102, {}));
        int number = 0;
        EXPECT_EQ(caption(c.caption, &number), u"Unknown");
        if (c.numbered)
        {
            EXPECT_EQ(number, 0x0102);
        }
        EXPECT_EQ(notifications(), (Notifications{{c.code, 0}}));

        // Too short for a number and a text: "Unknown" with the "none" number.
        receive({0xA0, 0x50, 0x00, group82, 0x02, c.command, c.sub});
        EXPECT_EQ(caption(c.caption, &number), u"Unknown");
        if (c.numbered)
        {
            // The packet ends at its sub-command. The 0x0102 stored by the packet before must not
            // survive, or the caption would show the number of another text.
            EXPECT_EQ(number, 0xFFFF);
        }
        EXPECT_EQ(notifications(), (Notifications{{c.code, 0}}));
    }
}

TEST_F(BoardAnswerTest, EmptyPlayingTitleIsEmptyInTheRecord)
{
    receive(group82, 0x27, 0, numberedText(4, wide(u"Song")));
    EXPECT_EQ(device().pendingInfoText1, "Song");
    // Stopped by hand, so that a timer found running further down can only have been started by
    // the empty title.
    device().stopTimer(timers::textPush);

    receive(group82, 0x27, 0, numberedText(4, {}));
    EXPECT_EQ(caption(QV_CAPTION_PLAYING_TITLE), u"Unknown");
    // "Unknown" belongs to the caption only in this answer: the record and the pending text become
    // empty, and that change from "Song" is itself pushed to the info bar.
    EXPECT_TRUE(device().infoMedia->text1.isEmpty());
    EXPECT_EQ(device().infoMedia->changeMask, 1);
    EXPECT_TRUE(device().pendingInfoText1.isEmpty());
    EXPECT_TRUE(device().isTimerRunning(timers::textPush));
    device().stopTimer(timers::textPush);
    EXPECT_TRUE(host.infoBar.empty()) << "the answer itself sends nothing";
}

TEST_F(BoardAnswerTest, EmptyFirstTrackTextIsUnknownButNotPending)
{
    // A marker value: if the empty text were made pending, "Before" would be replaced. Unlike the
    // empty playing title, this answer writes "Unknown" to the record and leaves the pending text
    // and the timer alone.
    device().pendingInfoText1 = "Before";
    receive(group82, 0x25, 1, numberedText(1, {}));
    EXPECT_EQ(caption(QV_CAPTION_TRACK_TITLE), u"Unknown");
    EXPECT_EQ(device().infoMedia->text1, "Unknown");
    EXPECT_EQ(device().pendingInfoText1, "Before");
    EXPECT_FALSE(device().isTimerRunning(timers::textPush));
}

TEST_F(BoardAnswerTest, EmptySecondTrackTextIsPendingAsUnknown)
{
    receive(group82, 0x25, 2, numberedText(1, {}));
    EXPECT_EQ(device().infoMedia->text2, "Unknown");
    EXPECT_EQ(device().pendingInfoText2, "Unknown");
    EXPECT_TRUE(device().isTimerRunning(timers::textPush));
    // The timer is stopped before the same answer is repeated. The pending text is "Unknown" by
    // then, so the second answer changes nothing and must not start the timer again.
    device().stopTimer(timers::textPush);

    receive(group82, 0x25, 2, numberedText(1, {}));
    EXPECT_FALSE(device().isTimerRunning(timers::textPush)) << "no change, no push";
}

// ---- timer 2 ------------------------------------------------------------------------

TEST_F(BoardAnswerTest, TextsArrivingTogetherReachTheInfoBarInOneUpdate)
{
    receive(group82, 0x28, 0, {0x05, 0x00, 0x01, 0x00}); // track 5
    // Drops whatever the track answer sent, so that the counts below see the texts alone.
    host.clearRecords();

    receive(group82, 0x25, 1, numberedText(5, wide(u"Title")));
    receive(group82, 0x25, 2, numberedText(5, wide(u"Artist")));
    EXPECT_TRUE(host.infoBar.empty());
    ASSERT_TRUE(device().isTimerRunning(timers::textPush));

    // The tick is called directly, so the result does not depend on real time. It must stop the
    // timer, send both pending texts at once and leave the absent third one empty.
    device().timerTick(timers::textPush);
    EXPECT_FALSE(device().isTimerRunning(timers::textPush));
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].changeMask, 1);
    EXPECT_EQ(host.infoBar[0].text1, "Title");
    EXPECT_EQ(host.infoBar[0].text2, "Artist");
    EXPECT_TRUE(host.infoBar[0].text3.isEmpty());
    EXPECT_EQ(device().pendingInfoText1, "Title") << "the track is unchanged: texts stay";

    // The wait is longer than the push period, so a timer still running would show up as a second
    // update.
    qvtest::pumpMessages(300);
    EXPECT_EQ(host.infoBar.size(), 1u) << "the push is one-shot";
}

TEST_F(BoardAnswerTest, TextsUnderThePushPeriodApartReachTheInfoBarInOneUpdate)
{
    // Title, artist and album 100 ms apart on the real message loop, in several rounds: each
    // round reaches the info bar in one update with all three, 150 ms or more after the last
    // text (measured from just before it to just after the update was seen). A round in which
    // a loaded machine let a text come 140 ms or more after the one before is run again.
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point since)
    { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); };
    // The gap is shorter than the 150 ms period, but two gaps are longer. A timer left running
    // from the title would fire at 150 ms, before the album arrives at 200 ms, so one update
    // proves that each text restarts the wait.
    constexpr double apartMs = 100;
    // This leaves 10 ms below the period. A later text could rightly find the push already gone,
    // and such a round says nothing about the restart.
    constexpr double tooLateMs = 140;
    receive(group82, 0x28, 0, {0x05, 0x00, 0x01, 0x00}); // track 5
    int rounds = 0;
    for (int attempt = 0; attempt < 12 && rounds < 4; ++attempt)
    {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        host.clearRecords();
        // Each attempt needs new text, because a text equal to the pending one starts no push and
        // the wait for the info bar would then time out.
        const std::u16string round(1, static_cast<char16_t>(u'A' + attempt));
        Clock::time_point sent = Clock::now();
        bool evenlyApart = true;
        for (uint8_t which : {uint8_t{1}, uint8_t{2}, uint8_t{3}})
        {
            if (which > 1)
            {
                // The loop is pumped during the gap instead of sleeping, so a timer that ran out
                // too early would really fire and be noticed.
                qvtest::pumpUntil([&] { return msSince(sent) >= apartMs; }, 5000);
                evenlyApart = evenlyApart && msSince(sent) < tooLateMs;
            }
            // Taken before the text is handed over, so the measured time is never shorter than the
            // real one and a slow machine cannot fail the lower bound.
            sent = Clock::now();
            receive(group82, 0x25, which, numberedText(5, wide(u"Text " + round)));
        }
        ASSERT_TRUE(qvtest::pumpUntil([&] { return !host.infoBar.empty(); }, 5000));
        const double afterLastText = msSince(sent);
        // This runs before a round is rejected as well: a late second update lands in this round's
        // records, and no timer is carried over into the next attempt.
        qvtest::pumpMessages(timers::textPushPeriodMs + 150);
        if (!evenlyApart)
            continue;
        ++rounds;
        ASSERT_EQ(host.infoBar.size(), 1u) << "one update for the three texts";
        const juce::String text = juce::String(("Text " + std::string(1, 'A' + attempt)).c_str());
        EXPECT_EQ(host.infoBar[0].text1, text);
        EXPECT_EQ(host.infoBar[0].text2, text);
        EXPECT_EQ(host.infoBar[0].text3, text);
        EXPECT_GE(afterLastText, timers::textPushPeriodMs)
            << "the texts went out before the push's time had passed since the last";
    }
    EXPECT_EQ(rounds, 4) << "too few rounds with the texts 100 ms apart";
}

TEST_F(BoardAnswerTest, TextPushForAnotherTrackClearsTheTexts)
{
    receive(group82, 0x28, 0, {0x05, 0x00, 0x01, 0x00});
    receive(group82, 0x25, 3, numberedText(5, wide(u"Album")));
    device().trackValueB = 6; // the device moved on before the push
    host.clearRecords();

    // The texts were taken for track 5 and trackValueB is now 6. The update still goes out with
    // "Album", and only after it are the record and the pending text emptied, so the old album
    // cannot be sent for the new track.
    device().timerTick(timers::textPush);
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].text3, "Album");
    EXPECT_TRUE(device().infoMedia->text3.isEmpty());
    EXPECT_TRUE(device().pendingInfoText3.isEmpty());
}

TEST_F(BoardAnswerTest, PlayingTitleIsPendingForTheInfoBar)
{
    // The playing title shares text1 and its pending slot with the first track text, so the same
    // tick carries it to the info bar.
    receive(group82, 0x27, 0, numberedText(0x30, wide(u"Playing")));
    int number = 0;
    EXPECT_EQ(caption(QV_CAPTION_PLAYING_TITLE, &number), u"Playing");
    EXPECT_EQ(number, 0x30);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_TITLE, 0}}));
    EXPECT_EQ(device().infoMedia->text1, "Playing");
    EXPECT_EQ(device().pendingInfoText1, "Playing");
    device().timerTick(timers::textPush);
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].text1, "Playing");
}

// ---- information texts 0x2A -------------------------------------------------------------

TEST_F(BoardAnswerTest, InformationTextsGoToTheirCaptions)
{
    struct Case
    {
        uint8_t sub;
        int caption;
        Notifications expected;
    };
    // Text 2 is the one that posts two notifications, and the order counts: the countdown comes
    // before the text's own code.
    const Case cases[] = {
        {1, QV_CAPTION_INFO_TEXT_1, {{QV_NOTIFY_INFO_TEXT_1, 0}}},
        {2, QV_CAPTION_INFO_TEXT_2, {{QV_NOTIFY_COUNTDOWN, 1}, {QV_NOTIFY_INFO_TEXT_2, 0}}},
        {3, QV_CAPTION_INFO_TEXT_3, {{QV_NOTIFY_INFO_TEXT_3, 0}}},
    };
    for (const Case& c : cases)
    {
        receive(group82, 0x2A, c.sub, narrow("Info " + std::to_string(c.sub)));
        EXPECT_EQ(caption(c.caption), u"Info " + std::u16string(1, char16_t(u'0' + c.sub)));
        EXPECT_EQ(notifications(), c.expected);
    }
    // Sub-command 4 has no caption here and the next packet ends before any text. Both must be
    // dropped without a notification, and the short one must not blank the caption that
    // sub-command 1 filled.
    receive(group82, 0x2A, 4, narrow("other"));
    receive(qvtest::bytes("A0 50 00 82 02 2A 01")); // too short
    EXPECT_TRUE(notifications().empty());
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_1), u"Info 1");
}

TEST_F(BoardAnswerTest, InformationTextTwoEndsTheCountdown)
{
    // The countdown is set up by hand as if under way, so the text alone accounts for the value -1
    // and the stopped timer.
    device().timer14Countdown = 5;
    device().startTimer(timers::countdown, 1000);
    receive(group82, 0x2A, 2, narrow("x"));
    EXPECT_EQ(device().timer14Countdown, -1);
    EXPECT_FALSE(device().isTimerRunning(timers::countdown));
}

TEST_F(InactiveBoardAnswerTest, InformationTextsAreTakenBeforeActivation)
{
    receive(group82, 0x2A, 1, narrow("early"));
    EXPECT_EQ(caption(QV_CAPTION_INFO_TEXT_1), u"early");
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_INFO_TEXT_1, 0}}));

    // These three are well formed and would be taken by an active device. The last one holds the
    // words 1 and 2, a length of 1 and the unit "A".
    receive(group82, 0x25, 2, numberedText(1, wide(u"late")));
    receive(group82, 0x27, 0, numberedText(1, wide(u"late")));
    receive(group82, 0x65, 0, {1, 0, 2, 0, 1, 0x41, 0});
    EXPECT_TRUE(notifications().empty());
    // An empty caption, not "Unknown", shows that the answer was ignored: taking it as an empty
    // text would have written "Unknown".
    EXPECT_EQ(caption(QV_CAPTION_ARTIST), u"");
    EXPECT_EQ(caption(QV_CAPTION_TEXT_82_65), u"");
}

// ---- pairs with a caption 0x64, 0x65 ----------------------------------------------------

TEST_F(BoardAnswerTest, BytePairTextPostsThePairBeforeTheCaption)
{
    std::vector<uint8_t> data = {0xFF, 0x05, 0x00, 0x03}; // byte 9 is not read
    const std::vector<uint8_t> text = wide(u"Pod");
    data.insert(data.end(), text.begin(), text.end());
    receive(group82, 0x64, 0, data);
    const Notifications posted = notifications();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, QV_NOTIFY_PAIR_82_64);
    // The first byte 0xFF turns both numbers into 0, so the valid 5 beside it is dropped too. The
    // notification's value is the address of the two numbers, not the numbers themselves.
    EXPECT_EQ(pairAt(posted[0].second), std::make_pair(0, 0));
    EXPECT_EQ(posted[1], (Notification{QV_NOTIFY_TEXT_82_64, 0}));
    EXPECT_EQ(caption(QV_CAPTION_TEXT_82_64), u"Pod");

    // The "Unknown" rule of the track texts does not reach this caption: length 0 leaves it empty,
    // and the pair 2 and 7 is still posted.
    receive(group82, 0x64, 0, {0x02, 0x07, 0x00, 0x00}); // an empty text is stored as read
    EXPECT_EQ(pairAt(notifications()[0].second), std::make_pair(2, 7));
    EXPECT_EQ(caption(QV_CAPTION_TEXT_82_64), u"");
}

TEST_F(BoardAnswerTest, WordPairTextPostsThePairBeforeTheCaption)
{
    std::vector<uint8_t> data = {0x0A, 0x00, 0x0B, 0x00, 0x02};
    const std::vector<uint8_t> text = wide(u"Hi");
    data.insert(data.end(), text.begin(), text.end());
    receive(group82, 0x65, 0, data);
    Notifications posted = notifications();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, QV_NOTIFY_PAIR_82_65);
    // The words are read low byte first, so 0A 00 and 0B 00 give 10 and 11.
    EXPECT_EQ(pairAt(posted[0].second), std::make_pair(10, 11));
    EXPECT_EQ(posted[1], (Notification{QV_NOTIFY_TEXT_82_65, 0}));
    EXPECT_EQ(caption(QV_CAPTION_TEXT_82_65), u"Hi");

    // For words the marker is 0xFFFF, here in the second place: it clears the valid 10 as well,
    // and both notifications are still posted.
    receive(group82, 0x65, 0, {0x0A, 0x00, 0xFF, 0xFF, 0x00});
    posted = notifications();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(pairAt(posted[0].second), std::make_pair(0, 0));
}

} // namespace
