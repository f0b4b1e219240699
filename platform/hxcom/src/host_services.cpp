/*
 * Holds the backend that host calls go to. Installing one swaps an atomic pointer, and while that
 * pointer is null a built-in store answers instead. The store discards messages and info bar
 * content and keeps only settings, as text in one map under one mutex, so a setting written as a
 * number or as text is the same entry. Integer reads parse that text again each time.
 */
#include "hxcom/host_services.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Built on the first call, so code running during static initialisation in another source file
// still gets a constructed store.
HostSettingStore& builtInStore()
{
    static HostSettingStore store;
    return store;
}
// Not owned: replacing the pointer deletes nothing, so a backend must outlive its use here.
std::atomic<HostServiceBackend*> installedBackend{nullptr};

/** The text as a whole 32-bit decimal number ("-12", "7"), if it is exactly one. */
bool parseWholeNumber(const juce::String& text, int& value)
{
    const std::string digits = text.toStdString();
    const bool negative = !digits.empty() && digits[0] == '-';
    const size_t first = negative ? 1 : 0;
    // Refuses empty text and a lone "-", which the loop below would otherwise accept as 0.
    if (digits.size() == first)
        return false;
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    // Widening before the negation avoids 32-bit overflow.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (size_t i = first; i < digits.size(); ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return false;
        magnitude = magnitude * 10 + (digits[i] - '0');
        // Tested after each digit, so even a very long digit string stops before the 64-bit
        // magnitude can overflow.
        if (magnitude > limit)
            return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}
} // namespace

HostServiceBackend::~HostServiceBackend() = default;

void HostSettingStore::sendGeneralToInfoBar(int, int) {}
void HostSettingStore::sendToInfoBar(const InfoMedia&) {}
void HostSettingStore::postMessage(int, int, int, const Parcelable*) {}

void HostSettingStore::setSettingInt(int settingId, int value)
{
    std::lock_guard<std::mutex> lock(mutex);
    settings[settingId] = juce::String(value);
}

void HostSettingStore::setSettingString(int settingId, const juce::String& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    settings[settingId] = text;
}

juce::String HostSettingStore::getSettingString(int settingId)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = settings.find(settingId);
    return it == settings.end() ? juce::String() : it->second;
}

int HostSettingStore::getSettingInt(int settingId, int fallback) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = settings.find(settingId);
    int value = 0;
    // A missing entry and text such as "1.5" both give the fallback.
    if (it == settings.end() || !parseWholeNumber(it->second, value))
        return fallback;
    return value;
}

void HostSettingStore::clearSettings()
{
    std::lock_guard<std::mutex> lock(mutex);
    settings.clear();
}

void setHostServiceBackend(HostServiceBackend* backend)
{
    installedBackend.store(backend);
}

HostServiceBackend& hostServiceBackend()
{
    // Loaded once, so the null test and the dereference use the same pointer even if another
    // thread installs a different backend in between.
    HostServiceBackend* backend = installedBackend.load();
    return backend != nullptr ? *backend : builtInStore();
}
