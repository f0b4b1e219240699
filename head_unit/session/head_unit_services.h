#pragma once

// The head unit's side of the host services (HxCom): its settings and its info bar.

#include "info_bar_state.h"

#include "hxcom/host_services.h"
#include "qv_media_codes.h"

namespace headunit
{

/** The head unit's side of the host services: it keeps the settings (as the built-in store
    does), and shows what the source sends to the info bar. The protocol layer calls it on
    the message thread; install it with setHostServiceBackend. */
class HeadUnitServices : public HostSettingStore
{
public:
    /** Host setting that holds the connected iPod's name. */
    static constexpr int deviceNameSetting = QV_SETTING_REPORT_85_04;

    /** Records a general info-bar value: 0 the packed play time, 1 source on, 2 source off. */
    void sendGeneralToInfoBar(int kind, int value) override;
    /** Takes the fields of the record that its change mask names. */
    void sendToInfoBar(const InfoMedia& media) override;
    /** Counts a service message. */
    void postMessage(int messageId, int a, int b, const Parcelable* data) override;
    /** Stores an integer setting. */
    void setSettingInt(int settingId, int value) override;
    /** Stores a text setting (the device name among them). */
    void setSettingString(int settingId, const juce::String& text) override;

    /** A new item plays: the info bar drops the play time of the one before. */
    void startNewItem();

    /** The info bar as received so far. */
    const InfoBarState& infoBar() const { return state; }

    /** Counts every call that changed the info bar; lets a display see that it must redraw. */
    uint64_t revision() const { return changes; }

    /** The connected iPod's name from the settings, or empty. */
    std::string deviceName();

private:
    InfoBarState state;
    uint64_t changes = 0;
};

} // namespace headunit
