#include "c_service_backend.h"

#include <string>
#include <vector>

namespace qvhost
{

namespace
{

/** The text as zero-terminated UTF-16 units. */
std::u16string toUtf16(const juce::String& text)
{
    std::u16string units;
    for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        units.push_back(static_cast<char16_t>(*unit));
    return units;
}

/** A zero-terminated UTF-16 text of the host's, at most limit units of it. */
juce::String fromUtf16(const WCHAR* text, size_t limit)
{
    using Unit = juce::CharPointer_UTF16::CharType;
    std::vector<Unit> units;
    for (size_t i = 0; i < limit && text[i] != 0; ++i)
        units.push_back(static_cast<Unit>(text[i]));
    units.push_back(0);
    return juce::String(juce::CharPointer_UTF16(units.data()));
}

const WCHAR* wide(const std::u16string& units)
{
    static_assert(sizeof(WCHAR) == sizeof(char16_t), "host text is UTF-16");
    return reinterpret_cast<const WCHAR*>(units.c_str());
}

} // namespace

CServiceBackend::CServiceBackend(const QvHostServices& services) : services(services) {}

void CServiceBackend::sendGeneralToInfoBar(int kind, int value)
{
    if (services.sendGeneralToInfoBar != nullptr)
        services.sendGeneralToInfoBar(services.context, kind, value);
}

void CServiceBackend::sendToInfoBar(const InfoMedia& media)
{
    if (services.sendToInfoBar == nullptr)
        return;
    const std::u16string text1 = toUtf16(media.text1);
    const std::u16string text2 = toUtf16(media.text2);
    const std::u16string text3 = toUtf16(media.text3);
    const std::u16string videoTitle = toUtf16(media.videoTitle);
    const QvHostMediaRecord record{
        media.changeMask, media.mediaState, media.trackValueA, media.trackValueB, media.modeCode,
        media.mediaType,  wide(text1),      wide(text2),       wide(text3),       wide(videoTitle)};
    services.sendToInfoBar(services.context, &record);
}

void CServiceBackend::postMessage(int messageId, int a, int b, const Parcelable*)
{
    if (services.postMessage != nullptr)
        services.postMessage(services.context, messageId, a, b);
}

void CServiceBackend::setSettingInt(int settingId, int value)
{
    if (services.setSettingInt != nullptr)
        services.setSettingInt(services.context, settingId, value);
}

void CServiceBackend::setSettingString(int settingId, const juce::String& text)
{
    if (services.setSettingString == nullptr)
        return;
    const std::u16string units = toUtf16(text);
    services.setSettingString(services.context, settingId, wide(units));
}

juce::String CServiceBackend::getSettingString(int settingId)
{
    if (services.getSettingString == nullptr)
        return juce::String();
    WCHAR text[QV_HOST_SETTING_TEXT_LENGTH] = {};
    services.getSettingString(services.context, settingId, text, QV_HOST_SETTING_TEXT_LENGTH);
    // Whatever the host wrote, the text ends within its room.
    return fromUtf16(text, QV_HOST_SETTING_TEXT_LENGTH - 1);
}

} // namespace qvhost
