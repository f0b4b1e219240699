#include "hxcom/host_services.h"

#include <atomic>

namespace
{
HostSettingStore& builtInStore()
{
    static HostSettingStore store;
    return store;
}
std::atomic<HostServiceBackend*> installedBackend{nullptr};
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
    if (it == settings.end() || !it->second.containsOnly("-0123456789") || it->second.isEmpty())
        return fallback;
    return it->second.getIntValue();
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
    HostServiceBackend* backend = installedBackend.load();
    return backend != nullptr ? *backend : builtInStore();
}
