#pragma once

// A host service backend that records every call that reaches HxCom.

#include "hxcom/host_services.h"

#include <cstdint>
#include <vector>

namespace qvtest
{

/** Installs itself as the host service backend for its lifetime and records,
    in order, every info-bar push, service message and setting write. Settings
    are still stored as the HostSettingStore does, so they read back. Use it
    on the message thread, where the host services are called. */
class RecordingHostBackend : public HostSettingStore
{
public:
    /** One AppServiceApi::sendGeneralToInfoBar call. */
    struct GeneralInfoBar
    {
        int kind = 0;
        int value = 0;
        bool operator==(const GeneralInfoBar& other) const
        {
            return kind == other.kind && value == other.value;
        }
    };

    /** The record as it was when DiscApi::sendToInfoBar was called. */
    struct InfoBarSnapshot
    {
        int32_t changeMask = 0;
        int32_t mediaState = 0;
        int32_t trackValueA = 0;
        int32_t trackValueB = 0;
        int32_t modeCode = 0;
        int32_t mediaType = 0;
        juce::String text1;
        juce::String text2;
        juce::String text3;
        juce::String videoTitle;
    };

    /** One AppServiceApi::postMessage call. */
    struct PostedMessage
    {
        int id = 0;
        int a = 0;
        int b = 0;
        const Parcelable* data = nullptr;
        bool operator==(const PostedMessage& other) const
        {
            return id == other.id && a == other.a && b == other.b && data == other.data;
        }
    };

    /** One AppServiceApi::setSettingInt call. */
    struct SettingInt
    {
        int id = 0;
        int value = 0;
        bool operator==(const SettingInt& other) const
        {
            return id == other.id && value == other.value;
        }
    };

    /** One AppServiceApi::setSettingString call. */
    struct SettingString
    {
        int id = 0;
        juce::String text;
        bool operator==(const SettingString& other) const
        {
            return id == other.id && text == other.text;
        }
    };

    /** Installs this backend with setHostServiceBackend. */
    RecordingHostBackend();

    /** Restores the built-in backend. */
    ~RecordingHostBackend() override;

    RecordingHostBackend(const RecordingHostBackend&) = delete;
    RecordingHostBackend& operator=(const RecordingHostBackend&) = delete;

    /** Records the general info-bar value. */
    void sendGeneralToInfoBar(int kind, int value) override;
    /** Records a snapshot of the record. */
    void sendToInfoBar(const InfoMedia& media) override;
    /** Records the service message. */
    void postMessage(int messageId, int a, int b, const Parcelable* data) override;
    /** Records and stores the integer setting. */
    void setSettingInt(int settingId, int value) override;
    /** Records and stores the text setting. */
    void setSettingString(int settingId, const juce::String& text) override;

    /** Empties the records (the stored settings stay). */
    void clearRecords();

    std::vector<GeneralInfoBar> generalInfoBar; ///< sendGeneralToInfoBar calls
    std::vector<InfoBarSnapshot> infoBar;       ///< sendToInfoBar calls
    std::vector<PostedMessage> messages;        ///< postMessage calls
    std::vector<SettingInt> settingInts;        ///< setSettingInt calls
    std::vector<SettingString> settingStrings;  ///< setSettingString calls
};

} // namespace qvtest
