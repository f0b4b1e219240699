#pragma once

// HxCom's media-information record, which a source fills and sends to the info bar.

#include "hxgui.h"

#include <cstdint>

/** The host's media-information record for the info bar. The source fills the
    fields it changes, says which in changeMask, and sends the record with
    DiscApi::sendToInfoBar. On the head unit's 32-bit build the fields sit at
    the byte offsets 12 (changeMask) to 48 (videoTitle). */
class __attribute__((visibility("default"))) InfoMedia : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<InfoMedia>;

    /** Makes a new record with every field cleared. */
    static Ptr obtain();

    ~InfoMedia() override;

    int32_t recordKind = 0;  ///< kind of media record; 0 for a disc-type source
    int32_t changeMask = 0;  ///< which fields the last update set
    int32_t mediaState = 0;  ///< play state, or 7 to 10 for the special states
    int32_t trackValueA = 0; ///< first track value
    int32_t trackValueB = 0; ///< second track value
    int32_t modeCode = 0;    ///< mode code of the playing item
    int32_t mediaType = 0;   ///< 2 audio, 3 other, 4 video
    juce::String text1;      ///< first track text (title)
    juce::String text2;      ///< second track text
    juce::String text3;      ///< third track text
    juce::String videoTitle; ///< video title

private:
    InfoMedia() = default;
};
