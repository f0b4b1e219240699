#pragma once

// HxCom's application services: the info bar's general values, service messages and the settings
// store.

#include "hxcom/parcelable.h"
#include "hxgui.h"

/** The host's application services: general info-bar values, service
    messages and the settings store. */
class __attribute__((visibility("default"))) AppServiceApi
{
public:
    virtual ~AppServiceApi();

    /** Sends a general value to the info bar (kind 0: packed play time). */
    void sendGeneralToInfoBar(int kind, int value);

    /** Posts a service message to the host application. */
    void postMessage(int messageId, int a, int b, const Parcelable* data);

    /** Writes an integer host setting. */
    void setSettingInt(int settingId, int value);

    /** Writes a text host setting. */
    void setSettingString(int settingId, const juce::String& text);
};
