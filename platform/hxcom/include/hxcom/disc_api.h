#pragma once

// HxCom's disc-source services: the info bar's media record and the disc-setup callback, through
// the one DiscApi object.

#include "hxcom/app_service_api.h"
#include "hxcom/disc_setup_data_callback.h"
#include "hxcom/info_media.h"

/** The host's disc-source services. getInstance() returns the one object,
    which is also the AppServiceApi. */
class __attribute__((visibility("default"))) DiscApi : public AppServiceApi
{
public:
    /** The process-wide instance. */
    static DiscApi* getInstance();

    /** Sends the media-information record to the info bar. */
    void sendToInfoBar(const InfoMedia::Ptr& media);

    /** Registers the object that receives the disc-setup callbacks (null: none). */
    void setDiscSetupDataCallBack(DiscSetupDataCallBack* callback);

    /** The registered disc-setup callback, or null. */
    DiscSetupDataCallBack* getDiscSetupDataCallBack() const;

private:
    DiscApi() = default;
    DiscSetupDataCallBack* setupCallback = nullptr;
};

/** Reads host settings. */
class __attribute__((visibility("default"))) SettingHelper
{
public:
    /** The text of a host setting; empty when it is not set. */
    static juce::String getSettingString(int settingId);
};
