#pragma once

// A test fixture with a fresh, active iPod device per test: the test data
// layer, a recording host backend, a notification window, recorded sleeps and
// a scripted board.

#include "device/ipod_device.h"
#include "qv_list_entry.h"
#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"
#include "scripted_board.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace browsetest
{

/** One notification: code and value. */
using Notification = std::pair<int, intptr_t>;

/** What a test checks of a host row. */
struct Row
{
    uint32_t number = 0;
    std::u16string name;
    uint8_t isFolder = 0;
    uint8_t isPlaying = 0;
    uint32_t itemType = 0;
    uint32_t position = 0;
    uint8_t highlighted = 0;
    bool operator==(const Row& other) const;
};

/** Prints a row in failure messages. */
void PrintTo(const Row& row, std::ostream* os);

class BrowseFixture : public testing::Test
{
protected:
    static constexpr UINT notifyMessage = WM_USER + 2;
    static constexpr int pageRows = 10;

    /** Starts a device with a host list of pageRows rows. */
    void SetUp() override;
    /** Destroys the device. */
    void TearDown() override;

    /** Replaces the device by a fresh one: a host list of rows rows (none
        when rows is negative), the link open, notifications to the window,
        and active when active is set. Sent packets and notifications are
        forgotten. */
    void startDevice(int rows, bool active = true);

    /** The device. */
    qvlayer::IpodDevice& device() const;

    /** Every notification delivered so far (the message loop runs until all
        that were posted have arrived). */
    std::vector<Notification> notifications();
    /** As notifications(), and forgets them. */
    std::vector<Notification> takeNotifications();
    /** The codes of notifications(). */
    std::vector<int> notificationCodes();

    /** Forgets the packets sent so far. */
    void clearSent();
    /** Every packet sent so far, as hex ("quick" appended for the quick send). */
    std::vector<std::string> sentHex() const;

    /** The host rows read with QV_GetListData; direction gets its result. */
    std::vector<Row> hostRows(int* direction = nullptr) const;

    /** Runs the command code with arg through QV_OperateCommand. */
    int command(int code, int arg = 0) const;

    /** Feeds one board packet. */
    void deliver(const std::vector<uint8_t>& packet) const { board.deliver(packet); }

    /** Describes the root to the layer (folder record of folder 1) and lets
        the first CurrentItemAnswer pass, so that later ones move the list. */
    void describeRoot();

    /** Shows the root's first page (QV_CMD_BROWSE_ROOT_AT_PLAYING) with every record the board
        answers, the root described first unless it already is, then forgets the packets sent,
        the notifications and the host's records. */
    void showRoot();

    qvtest::TestDataLayer dl;
    qvtest::RecordingHostBackend host;
    qvtest::NotificationWindow window;
    qvtest::SleepRecorder sleeps;
    ScriptedBoard board{dl};

private:
    /** Runs the message loop until everything posted before has arrived. */
    void settle();

    /** Whether the device started last has been given the root's description. */
    bool rootDescribed = false;
};

/** The tree most browse tests use (page size 10):
    - root 1: folders 2 to 5, files 100 to 119 ("File n", type 1);
    - 2 "Albums": folders 10 to 39 ("Album n", one file 1000 + n each), files 200 to 204;
    - 3 "Videos": files 300 to 304 of type 4;
    - 4 "Types": files 400 to 405 of types 0 to 5;
    - 5 "Empty": no children. */
void addSampleTree(ScriptedBoard& board);

/** A host row for a folder as the layer publishes it. */
Row folderRow(uint32_t number, const std::u16string& name, uint32_t position,
              uint8_t highlighted = 0);
/** A host row for a file as the layer publishes it. */
Row fileRow(uint32_t number, const std::u16string& name, uint32_t itemType, uint32_t position,
            uint8_t isPlaying = 0, uint8_t highlighted = 0);

/** The packet hex of a request, as sentHex() shows it. */
std::string folderRequestHex(uint32_t first, uint32_t count);
std::string fileRequestHex(uint32_t first, uint32_t count);
std::string queuedFolderRequestHex(uint32_t folder);

} // namespace browsetest
