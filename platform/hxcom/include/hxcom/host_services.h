#pragma once

// Where HxCom's calls go: the backend that the host program installs, and the settings store that
// stands in until it does.

#include "hxcom/info_media.h"
#include "hxcom/parcelable.h"
#include "hxgui.h"

#include <map>
#include <mutex>

/** Where the host service calls go. The host program installs its own
    backend; until then a HostSettingStore keeps the settings and drops the
    info-bar and message calls. */
class __attribute__((visibility("default"))) HostServiceBackend
{
public:
    virtual ~HostServiceBackend();

    /** AppServiceApi::sendGeneralToInfoBar. */
    virtual void sendGeneralToInfoBar(int kind, int value) = 0;
    /** DiscApi::sendToInfoBar; the record is valid during the call. */
    virtual void sendToInfoBar(const InfoMedia& media) = 0;
    /** AppServiceApi::postMessage. */
    virtual void postMessage(int messageId, int a, int b, const Parcelable* data) = 0;
    /** AppServiceApi::setSettingInt. */
    virtual void setSettingInt(int settingId, int value) = 0;
    /** AppServiceApi::setSettingString. */
    virtual void setSettingString(int settingId, const juce::String& text) = 0;
    /** SettingHelper::getSettingString. */
    virtual juce::String getSettingString(int settingId) = 0;
};

/** A backend that keeps host settings in memory; integer settings read back
    as their decimal text. The info-bar and message calls do nothing. */
class __attribute__((visibility("default"))) HostSettingStore : public HostServiceBackend
{
public:
    void sendGeneralToInfoBar(int kind, int value) override;
    void sendToInfoBar(const InfoMedia& media) override;
    void postMessage(int messageId, int a, int b, const Parcelable* data) override;
    void setSettingInt(int settingId, int value) override;
    void setSettingString(int settingId, const juce::String& text) override;
    juce::String getSettingString(int settingId) override;

    /** The integer value of a setting, or the fallback when it is not set or
        not a number. */
    int getSettingInt(int settingId, int fallback) const;

    /** Forgets every setting. */
    void clearSettings();

private:
    mutable std::mutex mutex;
    std::map<int, juce::String> settings;
};

/** Installs the backend that receives every host service call; null restores
    the built-in HostSettingStore. The caller keeps ownership. */
__attribute__((visibility("default"))) void setHostServiceBackend(HostServiceBackend* backend);

/** The backend in use. */
__attribute__((visibility("default"))) HostServiceBackend& hostServiceBackend();
