/*
 * Forwards the source's calls to whatever backend hostServiceBackend() returns at that moment, so
 * a newly installed backend gets the next call. The setup callback is merely stored and handed
 * back here.
 */
#include "hxcom/disc_api.h"
#include "hxcom/host_services.h"

Parcelable::~Parcelable() = default;

DiscSetupDataCallBack::~DiscSetupDataCallBack() = default;
void DiscSetupDataCallBack::setupCallbackReserved() {}
void DiscSetupDataCallBack::onSetupDataChanged(int, int) {}
void DiscSetupDataCallBack::onSetupCommand(int, int) {}
void DiscSetupDataCallBack::onSetupRefresh() {}

AppServiceApi::~AppServiceApi() = default;

void AppServiceApi::sendGeneralToInfoBar(int kind, int value)
{
    hostServiceBackend().sendGeneralToInfoBar(kind, value);
}

void AppServiceApi::postMessage(int messageId, int a, int b, const Parcelable* data)
{
    hostServiceBackend().postMessage(messageId, a, b, data);
}

void AppServiceApi::setSettingInt(int settingId, int value)
{
    hostServiceBackend().setSettingInt(settingId, value);
}

void AppServiceApi::setSettingString(int settingId, const juce::String& text)
{
    hostServiceBackend().setSettingString(settingId, text);
}

DiscApi* DiscApi::getInstance()
{
    // Built on the first call, and once only even if several threads arrive together.
    static DiscApi instance;
    return &instance;
}

void DiscApi::sendToInfoBar(const InfoMedia::Ptr& media)
{
    // The backend takes a reference, so a null record must stop here.
    if (media != nullptr)
        hostServiceBackend().sendToInfoBar(*media);
}

void DiscApi::setDiscSetupDataCallBack(DiscSetupDataCallBack* callback)
{
    // The pointer is not owned: pass null before the object is destroyed, or the getter returns a
    // dangling pointer.
    setupCallback = callback;
}

DiscSetupDataCallBack* DiscApi::getDiscSetupDataCallBack() const
{
    return setupCallback;
}

juce::String SettingHelper::getSettingString(int settingId)
{
    return hostServiceBackend().getSettingString(settingId);
}
