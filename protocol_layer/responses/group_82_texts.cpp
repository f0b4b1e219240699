// The text answers of response group 0x82: track texts and the playing title
// (captions and info bar), information texts, and the two pairs that come
// with a caption text.
//
// Texts that reach the info bar wait in the pending texts: timer 2 pushes all
// three at once 150 ms after the last change, so texts that arrive close
// together reach the host in one update.

#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "responses/group_82_answers.h"

#include <vector>

namespace qvlayer
{

namespace
{

/** What captions 0, 1, 2, 3 and 5 show for an empty or unreadable text. */
const std::u16string unknownText = u"Unknown";

/** The byte "none" of the board's byte pairs. */
constexpr uint32_t noneByte = 0xFF;

/** One sub-command of the track text answer 0x25. */
struct TrackTextRow
{
    uint8_t subCommand;
    int32_t code;
    int32_t caption;
    juce::String InfoMedia::*mediaText; ///< null: the text does not go to the info bar
    juce::String IpodDevice::*pendingText;
    bool keepsUnknownOut; ///< "Unknown" does not become the pending text
};

constexpr TrackTextRow trackTextRows[] = {
    {1, QV_NOTIFY_TITLE, QV_CAPTION_TRACK_TITLE, &InfoMedia::text1, &IpodDevice::pendingInfoText1,
     true},
    {2, QV_NOTIFY_ARTIST, QV_CAPTION_ARTIST, &InfoMedia::text2, &IpodDevice::pendingInfoText2,
     false},
    {3, QV_NOTIFY_ALBUM, QV_CAPTION_ALBUM, &InfoMedia::text3, &IpodDevice::pendingInfoText3, false},
    {7, QV_NOTIFY_TRACK_TEXT_7, QV_CAPTION_TRACK_TEXT_7, nullptr, nullptr, false},
};

/** One sub-command of the information text answer 0x2A. */
struct InfoTextRow
{
    uint8_t subCommand;
    int32_t caption;
    int32_t code;
    bool endsCountdown; ///< also ends the timer-14 countdown and posts QV_NOTIFY_COUNTDOWN(1)
};

constexpr InfoTextRow infoTextRows[] = {
    {1, QV_CAPTION_INFO_TEXT_1, QV_NOTIFY_INFO_TEXT_1, false},
    {2, QV_CAPTION_INFO_TEXT_2, QV_NOTIFY_INFO_TEXT_2, true},
    {3, QV_CAPTION_INFO_TEXT_3, QV_NOTIFY_INFO_TEXT_3, false},
};

template <typename Row, size_t N> const Row* findRow(const Row (&rows)[N], uint8_t subCommand)
{
    for (const Row& row : rows)
        if (row.subCommand == subCommand)
            return &row;
    return nullptr;
}

/** The empty-text rule of the track captions. */
const std::u16string& shownText(const std::u16string& text)
{
    return text.empty() ? unknownText : text;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/** Makes text the pending text and (re)starts timer 2 when it differs. */
void updatePendingText(IpodDevice& device, juce::String& pending, const juce::String& text)
{
    if (pending == text)
        return;
    pending = text;
    device.startTimer(timers::textPush, timers::textPushPeriodMs);
}

} // namespace

juce::String toHostString(const std::u16string& text)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
        {
            const uint32_t high = unit - 0xD800u;
            const uint32_t low = text[++i] - 0xDC00u;
            characters.push_back(static_cast<juce::juce_wchar>(0x10000u + (high << 10) + low));
        }
        else if (isHighSurrogate(unit) || isLowSurrogate(unit))
        {
            characters.push_back(static_cast<juce::juce_wchar>(0xFFFD));
        }
        else
        {
            characters.push_back(static_cast<juce::juce_wchar>(unit));
        }
    }
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

void handleTrackTextAnswer(IpodDevice& device, uint8_t, uint8_t subCommand)
{
    const TrackTextRow* row = findRow(trackTextRows, subCommand);
    if (row == nullptr)
        return;
    // A packet too short for the text carries no number either: the caption
    // then keeps the "none" number, as before any answer.
    uint32_t number = browse::noNumber;
    std::u16string text;
    device.responsePacket.readNumberedText(number, text);
    const std::u16string& shown = shownText(text);
    device.storeCaption(row->code, shown, row->caption, static_cast<int32_t>(number));
    if (row->mediaText == nullptr)
        return;

    InfoMedia& media = *device.infoMedia;
    const juce::String hostText = toHostString(shown);
    media.*(row->mediaText) = hostText;
    media.changeMask = mediaChange::texts;
    if (row->keepsUnknownOut && shown == unknownText)
        return;
    updatePendingText(device, device.*(row->pendingText), hostText);
}

void handlePlayingTitleAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t number = browse::noNumber;
    std::u16string text;
    device.responsePacket.readNumberedText(number, text);
    device.storeCaption(QV_NOTIFY_TITLE, shownText(text), QV_CAPTION_PLAYING_TITLE,
                        static_cast<int32_t>(number));

    // The info bar gets the title as read: an empty title stays empty there.
    InfoMedia& media = *device.infoMedia;
    media.text1 = toHostString(text);
    media.changeMask = mediaChange::texts;
    if (text != unknownText)
        updatePendingText(device, device.pendingInfoText1, media.text1);
}

void handleInfoTextAnswer(IpodDevice& device, uint8_t, uint8_t subCommand)
{
    std::u16string text;
    if (device.responsePacket.readInfoText(text) != 0)
        return;
    const InfoTextRow* row = findRow(infoTextRows, subCommand);
    if (row == nullptr)
        return;
    device.captions[static_cast<size_t>(row->caption)] = text;
    if (row->endsCountdown)
    {
        device.timer14Countdown = -1;
        device.stopTimer(timers::countdown);
        device.notifyHost(QV_NOTIFY_COUNTDOWN, 1);
    }
    device.notifyHost(row->code, 0);
}

void handleBytePairTextAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t a = 0, b = 0;
    std::u16string text;
    if (device.responsePacket.readBytePairText(a, b, text) != 0)
        return;
    if (a == noneByte || b == noneByte)
        a = b = 0;
    device.dataPair55 = {{static_cast<int32_t>(a), static_cast<int32_t>(b)}};
    device.notifyHost(QV_NOTIFY_PAIR_82_64, reinterpret_cast<intptr_t>(device.dataPair55.data()));
    device.storeCaption(QV_NOTIFY_TEXT_82_64, text, QV_CAPTION_TEXT_82_64,
                        static_cast<int32_t>(browse::noNumber));
}

void handleWordPairTextAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint32_t a = 0, b = 0;
    std::u16string text;
    if (device.responsePacket.readWordPairText(a, b, text) != 0)
        return;
    if (a == browse::noNumber || b == browse::noNumber)
        a = b = 0;
    device.dataPair54 = {{static_cast<int32_t>(a), static_cast<int32_t>(b)}};
    device.notifyHost(QV_NOTIFY_PAIR_82_65, reinterpret_cast<intptr_t>(device.dataPair54.data()));
    device.storeCaption(QV_NOTIFY_TEXT_82_65, text, QV_CAPTION_TEXT_82_65,
                        static_cast<int32_t>(browse::noNumber));
}

} // namespace qvlayer
