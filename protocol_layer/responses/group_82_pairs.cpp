// The pair and slot reports of response group 0x82. Their data stay in the
// device, and the host, in the same process, reads them at the address that
// the notification carries while it handles the notification.

#include "browse/browse_flows.h"
#include "device/ipod_device.h"
#include "responses/group_82_answers.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

/** Mode code of a flat list of videos that the browse list follows. */
constexpr int32_t followedVideoListMode = 11;
/** The browse step that shows the page holding an item. */
constexpr int32_t showItemStep = 5;
/** A pair in which either word is noNumber is reported as (0, 0). */
void dropNonePair(uint32_t& a, uint32_t& b)
{
    if (a == browse::noNumber || b == browse::noNumber)
        a = b = 0;
}

/** The mode codes in which the flat list holds videos. */
bool isVideoMode(int32_t mode)
{
    return mode == 3 || mode == 4 || mode == followedVideoListMode;
}

intptr_t addressOf(const void* block)
{
    return reinterpret_cast<intptr_t>(block);
}

/** Shows the new video item in the info bar: texts cleared when the item
    changed, the video title, and the item and count as track values. */
void reportVideoItem(IpodDevice& device, int32_t item, int32_t count)
{
    InfoMedia& media = *device.infoMedia;
    if (media.trackValueB != item)
    {
        media.text1.clear();
        media.text2.clear();
        media.text3.clear();
    }
    media.videoTitle = playVideoTitle;
    media.trackValueB = item;
    media.trackValueA = count;
    sendMediaChange(device,
                    mediaChange::videoTitle | mediaChange::trackValueB | mediaChange::trackValueA);
}

} // namespace

void handleFlatListReport(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t a = 0, b = 0;
    if (device.responsePacket.readWordPairShort(a, b) != 0)
        return;
    dropNonePair(a, b);
    device.flatListItem = static_cast<int32_t>(a);
    device.flatListCount = static_cast<int32_t>(b);
    const int32_t mode = device.infoMedia->modeCode;
    if (mode == followedVideoListMode)
    {
        device.currentItemId = device.flatListItem;
        device.notifyHost(QV_NOTIFY_PLAYING_ITEM, device.flatListItem);
        device.listTotal = device.flatListCount;
        runBrowseStep(device, showItemStep, a, 0);
    }
    if (!isVideoMode(mode))
        return;
    reportVideoItem(device, device.flatListItem, device.flatListCount);
    device.notifyHost(QV_NOTIFY_FLAT_LIST_ITEM, addressOf(&device.flatListItem));
}

void handlePair53Report(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t a = 0, b = 0;
    if (device.responsePacket.readWordPair(a, b) != 0)
        return;
    dropNonePair(a, b);
    device.dataPair53 = {{static_cast<int32_t>(a), static_cast<int32_t>(b)}};
    device.notifyHost(QV_NOTIFY_PAIR_82_63, addressOf(device.dataPair53.data()));
}

void handlePair56Report(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t a = 0, b = 0;
    if (device.responsePacket.readWordPairShort(a, b) != 0)
        return;
    dropNonePair(a, b);
    device.dataPair56 = {{static_cast<int32_t>(a), static_cast<int32_t>(b)}};
    device.notifyHost(QV_NOTIFY_PAIR_82_66, addressOf(device.dataPair56.data()));
}

void handleSlotReport(IpodDevice& device, uint8_t, uint8_t)
{
    uint8_t slot = 0;
    uint32_t word = 0;
    ResponsePacket::SlotBytes bytes{};
    if (device.responsePacket.readSlotRecord(slot, word, bytes) != 0)
        return;
    // The table holds slots 1 to 20; a report for any other slot is not
    // stored, but still ends the report when it is the last slot of the list.
    if (slot >= 1 && slot <= device.slotTable.size())
    {
        SlotEntry& entry = device.slotTable[slot - 1u];
        entry.slot = slot;
        entry.word = static_cast<uint16_t>(word);
        std::copy(bytes.begin(), bytes.end(), std::begin(entry.bytes));
    }
    if (slot == device.flatListCount)
        device.notifyHost(QV_NOTIFY_SLOT_TABLE, addressOf(device.slotTable.data()));
}

} // namespace qvlayer
