#include "browse_fixture.h"

#include "qv_media_protocol_layer.h"
#include "qvtest/bytes.h"
#include "qvtest/wide_text.h"

#include <ostream>
#include <string>

using namespace qvlayer;

namespace browsetest
{

namespace
{

/** A message of our own, posted behind the layer's notifications. */
constexpr UINT settleMessage = WM_USER + 77;
/** Generous bound for the message loop to deliver what was posted. */
constexpr int deliveryTimeoutMs = 5000;

// Builds the expected packet: five fixed leading bytes, then command, sub, the first number and
// the count. The count is cut to one byte, so 256 would become 0.
std::string requestHex(uint8_t command, uint8_t sub, uint32_t first, uint32_t count)
{
    std::vector<uint8_t> p = qvtest::bytes("A0 50 00 01 07");
    p.push_back(command);
    p.push_back(sub);
    const auto word = qvtest::le16(first);
    p.insert(p.end(), word.begin(), word.end());
    p.push_back(static_cast<uint8_t>(count));
    return qvtest::hex(p);
}

// For failure messages only: each unit from 0x80 up becomes '?', so two different names can print
// alike although the comparison sees the difference.
std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace

// A field added to Row must be added here and in PrintTo, or a difference in it goes unnoticed or
// unexplained.
bool Row::operator==(const Row& o) const
{
    return number == o.number && name == o.name && isFolder == o.isFolder &&
           isPlaying == o.isPlaying && itemType == o.itemType && position == o.position &&
           highlighted == o.highlighted;
}

void PrintTo(const Row& r, std::ostream* os)
{
    *os << "{" << r.number << " \"" << narrow(r.name) << "\" folder " << int(r.isFolder)
        << " playing " << int(r.isPlaying) << " type " << r.itemType << " pos " << r.position
        << " hl " << int(r.highlighted) << "}";
}

void BrowseFixture::SetUp()
{
    startDevice(pageRows);
}

// Runs before the members are destroyed, so dl, host and window still exist while the device goes
// away.
void BrowseFixture::TearDown()
{
    QV_SetDeviceType(0);
    QV_DisconnectDevice();
}

void BrowseFixture::startDevice(int rows, bool active)
{
    QV_SetDeviceType(0);
    QV_DisconnectDevice();
    dl.reset();
    QV_SetDeviceType(0);
    if (rows >= 0)
        QV_SetListInfo(rows, 1);
    QV_OpenSerial(TEXT("COM5:"));
    device().notifyMessageId = notifyMessage;
    QV_SetViewHandAndRECT(window.hwnd(), 0, 0, 800, 480);
    if (active)
        QV_ActiveDevice(1, 1);
    settle();
    window.clear();
    host.clearRecords();
    clearSent();
    rootDescribed = false;
}

// Looked up on each call because startDevice replaces the device; a reference kept across that
// call would be stale. There is no null check, so a device must exist.
IpodDevice& BrowseFixture::device() const
{
    return *ipodInstance;
}

// Works because messages to one window arrive in posting order: once the marker is there, so is
// everything posted before it. Markers stay in the window's record, so their number is compared:
// with two there already, the wait is for a third.
void BrowseFixture::settle()
{
    const auto markers = [this]
    {
        size_t n = 0;
        for (const auto& m : window.messages())
            n += m.message == settleMessage ? 1 : 0;
        return n;
    };
    const size_t before = markers();
    PostMessageW(window.hwnd(), settleMessage, 0, 0);
    // A failed assertion leaves only this function; the caller carries on with what has arrived.
    ASSERT_TRUE(qvtest::pumpUntil([&] { return markers() > before; }, deliveryTimeoutMs))
        << "the message loop did not deliver the posted messages";
}

std::vector<Notification> BrowseFixture::notifications()
{
    settle();
    // The filter also keeps the settle markers out of the result.
    return window.notifications(notifyMessage);
}

std::vector<Notification> BrowseFixture::takeNotifications()
{
    auto out = notifications();
    window.clear();
    return out;
}

std::vector<int> BrowseFixture::notificationCodes()
{
    std::vector<int> codes;
    for (const auto& n : notifications())
        codes.push_back(n.first);
    return codes;
}

void BrowseFixture::clearSent()
{
    dl.clearSent();
    board.forgetSent();
}

std::vector<std::string> BrowseFixture::sentHex() const
{
    std::vector<std::string> out;
    for (const auto& packet : dl.sent())
        out.push_back(qvtest::hex(packet.bytes) + (packet.quick ? " quick" : ""));
    return out;
}

// The buffer follows the device's list size, with at least one entry so that the call gets a real
// address even without a list. The call sets the count, and its return value is handed on as the
// direction.
std::vector<Row> BrowseFixture::hostRows(int* direction) const
{
    std::vector<ListEntry> entries(static_cast<size_t>(std::max(device().listCount, 1)));
    int count = 0;
    const int result = QV_GetListData(&count, entries.data());
    if (direction != nullptr)
        *direction = result;
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
    {
        const ListEntry& e = entries[static_cast<size_t>(i)];
        Row r;
        r.number = e.number;
        r.name = qvtest::utf16(e.name);
        r.isFolder = e.isFolder;
        r.isPlaying = e.isPlaying;
        r.itemType = e.itemType;
        r.position = e.position;
        r.highlighted = e.highlighted;
        rows.push_back(r);
    }
    return rows;
}

int BrowseFixture::command(int code, int arg) const
{
    return QV_OperateCommand(code, arg);
}

void BrowseFixture::describeRoot()
{
    deliver(folderRecordAnswer(board.folder(1)));
    // A file the tree does not hold: the list stays where it is.
    deliver(currentItemAnswer(noNumber - 1, 1));
    takeNotifications();
    clearSent();
    host.clearRecords();
    rootDescribed = true;
}

void BrowseFixture::showRoot()
{
    if (!rootDescribed)
        describeRoot();
    command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
    board.answerAll();
    takeNotifications();
    clearSent();
    host.clearRecords();
}

// After the name come the first subfolder and their count, then the first file and their count.
// For the root, 2 and 4 mean folders 2 to 5, while 100 and 20 mean files 100 to 119.
void addSampleTree(ScriptedBoard& board)
{
    board.addFolder(1, 0, u"", 2, 4, 100, 20);
    board.addFolder(2, 1, u"Albums", 10, 30, 200, 5);
    board.addFolder(3, 1, u"Videos", 0, 0, 300, 5, 4);
    board.addFolder(4, 1, u"Types", 0, 0, 400, 6);
    // Added one by one because each file has its own type: 400 gets type 0, 405 gets type 5.
    for (uint8_t type = 0; type < 6; ++type)
        board.addFile({400u + type, 4, u"Type", type});
    board.addFolder(5, 1, u"Empty", 0, 0, 0, 0);
    for (uint32_t album = 10; album < 40; ++album)
    {
        // Builds two digits by hand, enough for 10 to 39: album 27 becomes "Album 27".
        std::u16string name = u"Album ";
        name += static_cast<char16_t>(u'0' + album / 10);
        name += static_cast<char16_t>(u'0' + album % 10);
        board.addFolder(album, 2, name, 0, 0, 1000 + album, 1);
    }
}

// The playing mark is left at 0, so a folder expected to carry it must have it set by the test.
Row folderRow(uint32_t number, const std::u16string& name, uint32_t position, uint8_t highlighted)
{
    Row r;
    r.number = number;
    r.name = name;
    r.isFolder = 1;
    r.itemType = QV_ITEM_FOLDER;
    r.position = position;
    r.highlighted = highlighted;
    return r;
}

Row fileRow(uint32_t number, const std::u16string& name, uint32_t itemType, uint32_t position,
            uint8_t isPlaying, uint8_t highlighted)
{
    Row r;
    r.number = number;
    r.name = name;
    r.itemType = itemType;
    r.position = position;
    r.isPlaying = isPlaying;
    r.highlighted = highlighted;
    return r;
}

std::string folderRequestHex(uint32_t first, uint32_t count)
{
    return requestHex(0x31, 0x01, first, count);
}

std::string fileRequestHex(uint32_t first, uint32_t count)
{
    return requestHex(0x32, 0x01, first, count);
}

// Differs from folderRequestHex in the sub byte, 03 instead of 01, and asks for exactly one
// folder.
std::string queuedFolderRequestHex(uint32_t folder)
{
    return requestHex(0x31, 0x03, folder, 1);
}

} // namespace browsetest
