#pragma once

// The host services of a C host: HxCom's backend that hands every call to the table of C
// functions the host installed (QvHostSetServices), with the layer's texts as UTF-16 and its
// media record as a plain C struct.

#include "hxcom/host_services.h"
#include "qv_host_kit.h"

namespace qvhost
{

/** A HostServiceBackend over a host's QvHostServices table. */
class CServiceBackend : public HostServiceBackend
{
public:
    /** Takes a copy of the table. */
    explicit CServiceBackend(const QvHostServices& services);

    void sendGeneralToInfoBar(int kind, int value) override;
    void sendToInfoBar(const InfoMedia& media) override;
    void postMessage(int messageId, int a, int b, const Parcelable* data) override;
    void setSettingInt(int settingId, int value) override;
    void setSettingString(int settingId, const juce::String& text) override;
    juce::String getSettingString(int settingId) override;

private:
    QvHostServices services;
};

} // namespace qvhost
