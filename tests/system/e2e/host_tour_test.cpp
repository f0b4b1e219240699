// The whole stack over a serial link, as a head unit uses it: the board
// simulator on a pseudo-terminal, COM5: pointed at it, the real data layer,
// and the protocol layer loaded by name and driven through its exports in the
// host's start-up order, with every notification and every announced packet
// arriving through the host window on the real message loop.

#include "qv_media_codes.h"
#include "qvtest/notification_window.h"
#include "sample_content.h"
#include "stack_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace e2e
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

/** Bound for one step over an undisturbed link; the start-up waits for the
    3-second record polling and then the 3-second root request. */
constexpr int startUpBoundMs = 20000;
/** Bound for one step after the start-up. */
constexpr int stepBoundMs = 10000;
/** The root folder. */
constexpr uint32_t root = 1;

/** A board text as UTF-8, as the info bar's juce::String holds it. */
juce::String juceText(const std::u16string& text)
{
    return juce::String::fromUTF8(utf8(SampleContent::shownText(text)).c_str());
}

class HostTour : public testing::Test
{
protected:
    /** The session's start-up, then the root's first page (command 19 with 1). */
    void startAtTheRoot()
    {
        ASSERT_TRUE(session.startUp(startUpBoundMs)) << "trace: " << session.tracePath();
        ASSERT_TRUE(session.browse(QV_CMD_ENTER_FOLDER, root, stepBoundMs));
        ASSERT_EQ(rowTexts(host().rows()), content.page(root, 0, StackSession::pageRows));
    }

    /** The session's head unit. */
    HeadUnitHost& host() { return session.host(); }

    /** The data layer's counts now. */
    QvDataLayerStatistics link() { return host().dataLayer().statistics(); }

    SampleContent content;
    StackSession session{{}};
};

TEST_F(HostTour, StartUpShowsThePlayingItemThenTheRootPagesWrapBothWays)
{
    // The session loaded the layer with every one of its exports (it throws otherwise).
    EXPECT_EQ(qvhost::ProtocolLayerLibrary::exportCount, 24);
    EXPECT_EQ(host().layer().connectDevice(), 1) << "no device before the start-up";

    ASSERT_TRUE(session.startUp(startUpBoundMs)) << "trace: " << session.tracePath();
    ASSERT_TRUE(host().dataLayer().isRealDataLayer()) << "the data layer from lib/ is loaded";
    const QvDataLayerStatistics atStart = link();
    EXPECT_EQ(atStart.connected, 1) << "COM5: opened on the simulator's terminal";
    EXPECT_EQ(atStart.serviceActive, 1);
    EXPECT_EQ(host().layer().connectDevice(), 0);
    EXPECT_GT(host().packetsReceived(), 0);

    // The board reports file 1 (in the root) as the current item; once the
    // root is described, the page that holds it is shown with it marked.
    const std::vector<std::pair<int, intptr_t>> startUp = host().notificationsSince(0);
    EXPECT_THAT(startUp, Contains(Pair(QV_NOTIFY_IPOD_READY, 0)));
    EXPECT_THAT(startUp, Contains(Pair(QV_NOTIFY_PLAYING_ITEM, 1)));
    EXPECT_THAT(startUp, Contains(Pair(QV_NOTIFY_PAGE_TOTAL, 25)));
    const std::vector<HostRow> first = host().rows();
    EXPECT_EQ(rowTexts(first), content.page(root, 16, StackSession::pageRows));
    EXPECT_THAT(playingRows(first), ElementsAre(1u));
    EXPECT_THAT(highlightedRows(first), ElementsAre(1u));
    EXPECT_THAT(
        host().services().generalInfoBar,
        Contains(qvtest::RecordingHostBackend::GeneralInfoBar{QV_INFO_BAR_SOURCE_STARTS, 1}))
        << "the source start announces itself to the info bar";
    EXPECT_EQ(host().caption(QV_CAPTION_VERSION), u"03.01.06");

    // The root's first page, by the host's own request.
    const size_t mark = host().mark();
    ASSERT_TRUE(session.browse(QV_CMD_ENTER_FOLDER, root, stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(root, 0, StackSession::pageRows));
    const std::vector<std::pair<int, intptr_t>> entered = host().notificationsSince(mark);
    ASSERT_GE(entered.size(), 4u);
    EXPECT_EQ(entered.front(), std::make_pair(int{QV_NOTIFY_FOLDER_SHOWN}, intptr_t{1}));
    EXPECT_THAT(entered, Contains(Pair(QV_NOTIFY_LIST_POSITION, 0)));
    EXPECT_EQ(entered[entered.size() - 2], std::make_pair(int{QV_NOTIFY_PAGE_TOTAL}, intptr_t{25}));
    EXPECT_EQ(entered.back(), std::make_pair(int{QV_NOTIFY_LIST_READY}, intptr_t{6}));
    EXPECT_EQ(host().command(QV_CMD_GET_LIST_POSITION), 1);
    EXPECT_EQ(host().command(QV_CMD_GET_LIST_TOTAL), 25);
    EXPECT_EQ(host().command(QV_CMD_GET_FOLDER_COUNT), 23);
    EXPECT_EQ(host().caption(QV_CAPTION_FOLDER_TITLE), u"") << "the root's title is the host's";

    // The root has 23 folders and 2 files. Forward from its third page wraps
    // to the first; backward from the first goes to a last page of nine
    // items that begins among the folders (the root has fewer files than a
    // page).
    struct PageStep
    {
        int code;
        uint32_t firstPlace;
        const char* what;
    };
    const PageStep steps[] = {
        {QV_CMD_PAGE_FORWARD, 10, "second page"},
        {QV_CMD_PAGE_FORWARD, 20, "third page: folders 22 to 24, both files"},
        {QV_CMD_PAGE_FORWARD, 0, "forward wraps to the first page"},
        {QV_CMD_PAGE_BACKWARD, 16, "backward wraps to the last nine items"},
        {QV_CMD_PAGE_BACKWARD, 6, "one page back"},
    };
    for (const PageStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(session.browse(step.code, 0, stepBoundMs));
        EXPECT_EQ(rowTexts(host().rows()),
                  content.page(root, step.firstPlace, StackSession::pageRows));
        EXPECT_EQ(host().command(QV_CMD_GET_LIST_POSITION), static_cast<int>(step.firstPlace) + 1);
    }
}

TEST_F(HostTour, FolderPlayTextsSkipsPlayingItemAndShutDown)
{
    ASSERT_NO_FATAL_FAILURE(startAtTheRoot());
    const uint32_t artist = content.subFolderNamed(root, u"Mötley Façade");
    const uint32_t album = content.subFolderNamed(artist, u"Live à Montréal");
    ASSERT_NE(album, boardsim::noNumber);
    const boardsim::FolderInfo& albumInfo = content.folder(album);
    ASSERT_EQ(albumInfo.fileCount, 12) << "the album pages as the steps below expect";

    // Into the artist, then the album; the caption names the shown folder.
    size_t mark = host().mark();
    ASSERT_TRUE(session.browse(QV_CMD_ENTER_FOLDER, static_cast<int>(artist), stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(artist, 0, StackSession::pageRows));
    EXPECT_EQ(host().notificationsSince(mark).front(),
              std::make_pair(int{QV_NOTIFY_FOLDER_SHOWN}, intptr_t{0}));
    EXPECT_EQ(host().caption(QV_CAPTION_FOLDER_TITLE), content.folder(artist).name);
    ASSERT_TRUE(session.browse(QV_CMD_ENTER_FOLDER, static_cast<int>(album), stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(album, 0, StackSession::pageRows));
    EXPECT_EQ(host().caption(QV_CAPTION_FOLDER_TITLE), albumInfo.name);
    EXPECT_EQ(host().command(QV_CMD_GET_LIST_TOTAL), 12);

    // Twelve files: the second page holds two; forward wraps to the first;
    // backward from the first goes to the page of files that begins at the
    // greatest multiple of the page size not above the last file's number.
    const uint32_t lastFile = albumInfo.lastFile();
    const uint32_t lastPageFile = lastFile / StackSession::pageRows * StackSession::pageRows;
    ASSERT_TRUE(session.browse(QV_CMD_PAGE_FORWARD, 0, stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(album, 10, StackSession::pageRows));
    ASSERT_TRUE(session.browse(QV_CMD_PAGE_FORWARD, 0, stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(album, 0, StackSession::pageRows));
    ASSERT_TRUE(session.browse(QV_CMD_PAGE_BACKWARD, 0, stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()),
              content.page(album, lastPageFile - albumInfo.firstFile, StackSession::pageRows));

    // Play the album's second file: the board reports it, its texts reach the
    // captions and (in one push) the info bar, and the list shows its page.
    const uint32_t playing = albumInfo.firstFile + 1;
    const std::u16string title = SampleContent::shownText(content.file(playing).name);
    mark = host().mark();
    host().command(QV_CMD_PLAY_ROW, 2);
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_PLAYING_ITEM, mark, stepBoundMs,
                                         [&](intptr_t v)
                                         { return v == static_cast<intptr_t>(playing); }),
              0);
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_LIST_READY, mark, stepBoundMs), 0);
    const auto textsShown = [&]
    {
        for (const auto& shot : host().services().infoBar)
            if (shot.changeMask == 1 && shot.text1 == juceText(title) &&
                shot.text2 == juceText(content.folder(artist).name) &&
                shot.text3 == juceText(albumInfo.name))
                return true;
        return false;
    };
    ASSERT_TRUE(host().waitUntil(textsShown, stepBoundMs))
        << "title, artist and album reach the info bar together";
    int number = 0;
    EXPECT_EQ(host().caption(QV_CAPTION_PLAYING_TITLE, &number), title);
    EXPECT_EQ(number, static_cast<int>(playing));
    EXPECT_EQ(host().caption(QV_CAPTION_TRACK_TITLE), title);
    EXPECT_EQ(host().caption(QV_CAPTION_ARTIST), content.folder(artist).name);
    EXPECT_EQ(host().caption(QV_CAPTION_ALBUM), albumInfo.name);
    const std::vector<HostRow> playingPage = host().rows();
    EXPECT_EQ(rowTexts(playingPage), content.page(album, 1, StackSession::pageRows))
        << "the page begins at the playing file";
    EXPECT_THAT(playingRows(playingPage), ElementsAre(playing));

    // While it plays the play time reaches the info bar with the play state
    // (1, playing) in the top byte.
    const auto playTimeShown = [&]
    {
        for (const auto& general : host().services().generalInfoBar)
            if (general.kind == QV_INFO_BAR_PLAY_TIME &&
                (static_cast<uint32_t>(general.value) >> 24) == 1)
                return true;
        return false;
    };
    EXPECT_TRUE(host().waitUntil(playTimeShown, stepBoundMs));

    // Three quick presses of next become one skip by three.
    const uint64_t quickBefore = link().quickFramesSent;
    mark = host().mark();
    for (int press = 0; press < 3; ++press)
    {
        host().command(QV_CMD_SKIP_FORWARD);
        qvtest::pumpMessages(100);
    }
    const uint32_t skippedTo = playing + 3;
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_PLAYING_ITEM, mark, stepBoundMs,
                                         [&](intptr_t v)
                                         { return v == static_cast<intptr_t>(skippedTo); }),
              0);
    std::vector<intptr_t> reported;
    for (const auto& n : host().notificationsSince(mark))
        if (n.first == QV_NOTIFY_PLAYING_ITEM)
            reported.push_back(n.second);
    EXPECT_THAT(reported, ElementsAre(skippedTo)) << "no track in between was played";
    EXPECT_EQ(link().quickFramesSent - quickBefore, 1u) << "one skip packet";
    const std::u16string skippedTitle = SampleContent::shownText(content.file(skippedTo).name);
    EXPECT_TRUE(host().waitUntil(
        [&] { return host().caption(QV_CAPTION_PLAYING_TITLE) == skippedTitle; }, stepBoundMs));

    // Up to the artist, then back to the playing item.
    ASSERT_TRUE(session.browse(QV_CMD_PARENT_FOLDER, 0, stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(artist, 0, StackSession::pageRows));
    mark = host().mark();
    EXPECT_EQ(host().command(QV_CMD_SHOW_PLAYING_ITEM), 1);
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_LIST_READY, mark, stepBoundMs), 0);
    const std::vector<HostRow> backAtItem = host().rows();
    EXPECT_THAT(playingRows(backAtItem), ElementsAre(skippedTo));
    EXPECT_EQ(host().caption(QV_CAPTION_FOLDER_TITLE), albumInfo.name);

    // Deactivation stops the board (one more quick packet) and tells the data
    // layer; the disconnect closes the line, and the simulator ends with it.
    host().deactivate();
    EXPECT_EQ(link().serviceActive, 0);
    EXPECT_TRUE(
        host().waitUntil([&] { return link().quickFramesSent - quickBefore == 2; }, stepBoundMs));
    EXPECT_NE(host().disconnect(), 0);
    EXPECT_EQ(link().connected, 0);
    EXPECT_EQ(host().layer().connectDevice(), 1) << "the device is gone";
    EXPECT_EQ(host().services().generalInfoBar.back(),
              (qvtest::RecordingHostBackend::GeneralInfoBar{QV_INFO_BAR_DEVICE_GOES, 1}));
    ASSERT_TRUE(session.finishBoard(stepBoundMs)) << "the simulator ends once the line closes";

    // The board saw exactly one skip packet: forward by 3, as the host's
    // three presses asked.
    std::vector<std::vector<uint8_t>> skips;
    for (const BoardTrace::Frame& frame : session.trace().frames())
    {
        const std::vector<uint8_t>& bytes = frame.bytes;
        if (frame.fromHost && bytes.size() > 6 && bytes[3] == 0x01 && bytes[5] == 0x03)
            skips.push_back(std::vector<uint8_t>(bytes.begin(), bytes.end() - 2));
    }
    ASSERT_EQ(skips.size(), 1u) << "trace: " << session.tracePath();
    EXPECT_THAT(skips[0], ElementsAre(0xA0, 0x50, 0x00, 0x01, 0x06, 0x03, 0x06, 0x03, 0x00))
        << "the packet without its check value";
    EXPECT_EQ(session.trace().fromHost("Cmd1Sub3Packet").size(), 1u) << "the stop packet";
}

TEST_F(HostTour, TheRemainingExportsActOverTheLiveLink)
{
    ASSERT_NO_FATAL_FAILURE(startAtTheRoot());
    const qvhost::LayerEntryPoints& layer = host().layer();

    // A page that begins at a given item: folder 12. The root's first page
    // had its next page fetched ahead, so nothing is left to ask for (1).
    size_t mark = host().mark();
    EXPECT_EQ(layer.setUpdateStartId(12, 1), 1);
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_LIST_READY, mark, stepBoundMs), 0);
    EXPECT_EQ(rowTexts(host().rows()), content.page(root, 10, StackSession::pageRows));

    // Notifications go to the window the host names.
    qvtest::NotificationWindow view;
    layer.setViewHandAndRect(view.hwnd(), 0, 0, 800, 480);
    mark = host().mark();
    host().command(QV_CMD_PAGE_FORWARD);
    ASSERT_TRUE(host().waitUntil(
        [&]
        {
            for (const auto& n : view.notifications(HeadUnitHost::notifyMessage))
                if (n.first == QV_NOTIFY_LIST_READY)
                    return true;
            return false;
        },
        stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(root, 20, StackSession::pageRows));
    EXPECT_TRUE(host().notificationsSince(mark).empty());
    layer.setViewHandAndRect(host().windowHandle(), 0, 0, 800, 480);

    // With the info bar switched off the track texts reach the captions only;
    // the play time still goes to the info bar.
    EXPECT_EQ(layer.sendToInforbar(0), 0);
    const size_t mediaPushes = host().services().infoBar.size();
    const size_t generalPushes = host().services().generalInfoBar.size();
    mark = host().mark();
    host().command(QV_CMD_PLAY_ROW, 1); // the root's first file
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_ALBUM, mark, stepBoundMs), 0);
    ASSERT_GE(host().waitForNotification(QV_NOTIFY_PLAY_TIME, mark, stepBoundMs), 0);
    ASSERT_TRUE(host().waitUntil(
        [&] { return host().services().generalInfoBar.size() > generalPushes; }, stepBoundMs));
    EXPECT_EQ(host().services().infoBar.size(), mediaPushes);
    EXPECT_EQ(host().caption(QV_CAPTION_TRACK_TITLE),
              SampleContent::shownText(content.file(1).name));
    EXPECT_EQ(layer.sendToInforbar(1), 0);

    // The board's own rate again, a mute value and a screen position, and the
    // operations that do nothing for the iPod: the link and the list go on.
    EXPECT_EQ(layer.changeBaud(115200), 0);
    layer.dacMute(1);
    layer.sendXYToMpeg(100, 200, 1);
    layer.setKeyNothing();
    layer.setOsdhModule(1);
    layer.showOrHideVideo(0, 0);
    layer.scanOrClearDeviceData(0, 0);
    layer.iPodIdentify();
    ASSERT_TRUE(session.browse(QV_CMD_ENTER_FOLDER, root, stepBoundMs));
    EXPECT_EQ(rowTexts(host().rows()), content.page(root, 0, StackSession::pageRows));

    // Closing the serial line ends the simulator with it. The device stays:
    // it takes another port (one the data layer refuses, so as not to open a
    // terminal that may now belong to someone else) and is disconnected.
    host().deactivate();
    EXPECT_EQ(layer.closeSerial(), 0);
    EXPECT_EQ(link().connected, 0);
    ASSERT_TRUE(session.finishBoard(stepBoundMs));
    EXPECT_EQ(layer.openSerial(TEXT("COM0:")), QV_DL_ERROR_BAD_ARGUMENT);
    EXPECT_NE(host().disconnect(), 0);

    const auto sentByHost = [&](std::vector<uint8_t> head)
    {
        int count = 0;
        for (const BoardTrace::Frame& frame : session.trace().frames())
            if (frame.fromHost && frame.bytes.size() >= head.size() &&
                std::equal(head.begin(), head.end(), frame.bytes.begin()))
                ++count;
        return count;
    };
    EXPECT_EQ(sentByHost({0xA0, 0x50, 0x00, 0x01, 0x05, 0x62, 0x01, 0x01}), 1) << "the mute";
    EXPECT_EQ(sentByHost({0xA0, 0x50, 0x00, 0x04, 0x08, 0x01, 0x01, 100, 0, 200, 0}), 1)
        << "the screen position";
}

} // namespace
} // namespace e2e
