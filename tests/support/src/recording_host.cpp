/*
 * Installs itself as the host service backend and keeps what is sent to the host in lists, in
 * order of arrival. Setting changes are recorded and then also passed on to HostSettingStore.
 * Destruction leaves no backend installed, whichever one was set before.
 */
#include "qvtest/recording_host.h"

namespace qvtest
{

RecordingHostBackend::RecordingHostBackend()
{
    setHostServiceBackend(this);
}

RecordingHostBackend::~RecordingHostBackend()
{
    setHostServiceBackend(nullptr);
}

void RecordingHostBackend::sendGeneralToInfoBar(int kind, int value)
{
    generalInfoBar.push_back(GeneralInfoBar{kind, value});
}

void RecordingHostBackend::sendToInfoBar(const InfoMedia& media)
{
    // The fields are copied one by one, so the record keeps the values of this moment even if the
    // caller reuses media for its next update.
    InfoBarSnapshot snapshot;
    snapshot.changeMask = media.changeMask;
    snapshot.mediaState = media.mediaState;
    snapshot.trackValueA = media.trackValueA;
    snapshot.trackValueB = media.trackValueB;
    snapshot.modeCode = media.modeCode;
    snapshot.mediaType = media.mediaType;
    snapshot.text1 = media.text1;
    snapshot.text2 = media.text2;
    snapshot.text3 = media.text3;
    snapshot.videoTitle = media.videoTitle;
    infoBar.push_back(snapshot);
}

void RecordingHostBackend::postMessage(int messageId, int a, int b, const Parcelable* data)
{
    messages.push_back(PostedMessage{messageId, a, b, data});
}

void RecordingHostBackend::setSettingInt(int settingId, int value)
{
    settingInts.push_back(SettingInt{settingId, value});
    // The qualified name matters: an unqualified call would enter this function again without end.
    HostSettingStore::setSettingInt(settingId, value);
}

void RecordingHostBackend::setSettingString(int settingId, const juce::String& text)
{
    settingStrings.push_back(SettingString{settingId, text});
    HostSettingStore::setSettingString(settingId, text);
}

void RecordingHostBackend::clearRecords()
{
    // Only the records are emptied; settings already handed to HostSettingStore are not touched
    // here.
    generalInfoBar.clear();
    infoBar.clear();
    messages.clear();
    settingInts.clear();
    settingStrings.clear();
}

} // namespace qvtest
