#pragma once

// What the head unit's info bar shows, as the host service received it.

#include <cstdint>
#include <string>

namespace headunit
{

/** What the head unit's info bar shows, as the host service has received it from the source. */
struct InfoBarState
{
    /** True after the source announced itself (general value 1), false after it left (2). */
    bool sourceShown = false;
    /** True once a packed play time has arrived for the current item. */
    bool hasPlayTime = false;
    /** Hours, minutes and seconds of the packed play time. */
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    /** True once a play state has arrived. */
    bool hasPlayState = false;
    /** The play state as last told: by the packed play time (bits 24 to 31) or by the media
        record's media state, whichever came later. */
    int playState = 0;

    /** True once a media record has arrived. */
    bool hasMedia = false;
    /** The media record's fields as last set (each under its change-mask bit). */
    int32_t mediaState = 0;
    int32_t trackValueA = 0;
    int32_t trackValueB = 0;
    int32_t modeCode = 0;
    int32_t mediaType = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    std::string videoTitle;
    /** The change mask of the last media record. */
    int32_t lastChangeMask = 0;

    /** Number of service messages received, and the id of the last one (0: none). */
    int serviceMessages = 0;
    int lastServiceMessage = 0;
};

} // namespace headunit
