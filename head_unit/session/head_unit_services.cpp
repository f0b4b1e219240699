/*
 * Calls from the layer are folded into one InfoBarState, and the calls that are taken raise
 * changes, the number a display compares to see that it must redraw. The play state has two
 * sources, the packed play time and the media record, and the later one wins. Settings go on to
 * the base store and count as changes as well, since the device name is read from there.
 */
#include "head_unit_services.h"

namespace headunit
{

namespace
{

/** One change-mask bit of the media record and the fields it stands for. */
struct MaskRow
{
    int32_t bit;
    void (*take)(InfoBarState&, const InfoMedia&);
};

// A record may carry several bits: a mask of 24 (8 + 16) takes both track values and leaves the
// other fields as they were. Bits 256 and 512 both set mediaState, but only 256 touches the play
// state.
const MaskRow maskRows[] = {
    {1,
     [](InfoBarState& s, const InfoMedia& m)
     {
         s.text1 = m.text1.toStdString();
         s.text2 = m.text2.toStdString();
         s.text3 = m.text3.toStdString();
     }},
    {8, [](InfoBarState& s, const InfoMedia& m) { s.trackValueA = m.trackValueA; }},
    {16, [](InfoBarState& s, const InfoMedia& m) { s.trackValueB = m.trackValueB; }},
    {32, [](InfoBarState& s, const InfoMedia& m) { s.modeCode = m.modeCode; }},
    {64, [](InfoBarState& s, const InfoMedia& m) { s.mediaType = m.mediaType; }},
    {128, [](InfoBarState& s, const InfoMedia& m) { s.videoTitle = m.videoTitle.toStdString(); }},
    {256,
     [](InfoBarState& s, const InfoMedia& m)
     {
         // The play status: the newest word on the state, as the packed play time is.
         s.mediaState = m.mediaState;
         s.hasPlayState = true;
         s.playState = m.mediaState;
     }},
    {512, [](InfoBarState& s, const InfoMedia& m) { s.mediaState = m.mediaState; }},
};

} // namespace

void HeadUnitServices::sendGeneralToInfoBar(int kind, int value)
{
    // Unsigned, so that the shift by 24 brings in zeros even when the top bit is set.
    const auto packed = static_cast<uint32_t>(value);
    switch (kind)
    {
    case QV_INFO_BAR_PLAY_TIME:
        state.hasPlayTime = true;
        state.hasPlayState = true;
        // One byte each, from the top: 0x01030207 gives state 1 and 3 hours, 2 minutes, 7 seconds.
        state.playState = static_cast<int>(packed >> 24);
        state.hours = static_cast<int>((packed >> 16) & 0xFF);
        state.minutes = static_cast<int>((packed >> 8) & 0xFF);
        state.seconds = static_cast<int>(packed & 0xFF);
        break;
    case QV_INFO_BAR_SOURCE_STARTS:
        state.sourceShown = true;
        break;
    case QV_INFO_BAR_DEVICE_GOES:
        state.sourceShown = false;
        break;
    default:
        // An unknown kind leaves the state and the change count alone.
        return;
    }
    ++changes;
}

void HeadUnitServices::startNewItem()
{
    // The time shown belongs to the item before; the next packed play time is the new one's.
    state.hasPlayTime = false;
    // The play state stays, since only the time belongs to the old item.
    state.hours = state.minutes = state.seconds = 0;
    ++changes;
}

void HeadUnitServices::sendToInfoBar(const InfoMedia& media)
{
    state.hasMedia = true;
    state.lastChangeMask = media.changeMask;
    for (const MaskRow& row : maskRows)
        if ((media.changeMask & row.bit) != 0)
            row.take(state, media);
    ++changes;
}

void HeadUnitServices::postMessage(int messageId, int, int, const Parcelable*)
{
    ++state.serviceMessages;
    state.lastServiceMessage = messageId;
    ++changes;
}

void HeadUnitServices::setSettingInt(int settingId, int value)
{
    HostSettingStore::setSettingInt(settingId, value);
    ++changes;
}

void HeadUnitServices::setSettingString(int settingId, const juce::String& text)
{
    HostSettingStore::setSettingString(settingId, text);
    ++changes;
}

std::string HeadUnitServices::deviceName()
{
    return getSettingString(deviceNameSetting).toStdString();
}

} // namespace headunit
