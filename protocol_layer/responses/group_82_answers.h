#pragma once

// The answers of response group 0x82 that concern the iPod's status and its
// track texts. Each is the handler of its rows of the answer catalogue
// (answer_routes.cpp); each reads device.responsePacket and receives the
// packet's command and sub-command bytes.

#include "hxgui.h"
#include "qvwire/answer_catalogue.h"

#include <cstdint>
#include <string>

namespace qvlayer
{

class IpodDevice;

/** The fields of the host's media record that an update names in its change mask. */
namespace mediaChange
{
constexpr int32_t texts = 1;        ///< texts 1 to 3
constexpr int32_t trackValueA = 8;  ///< first track value
constexpr int32_t trackValueB = 16; ///< second track value
constexpr int32_t modeCode = 32;    ///< mode code of the playing item
constexpr int32_t mediaType = 64;   ///< media type
constexpr int32_t videoTitle = 128; ///< video title
constexpr int32_t playState = 256;  ///< media state from the play status
constexpr int32_t extraState = 512; ///< media states 9 and 10
} // namespace mediaChange

/** The video title shown while the iPod plays a video. */
inline constexpr const char* playVideoTitle = "Play Video";

/** Sets the media record's change mask to mask (replacing it) and sends the
    record to the info bar when its gates are open. */
void sendMediaChange(IpodDevice& device, int32_t mask);

// Status (group_82_status.cpp).
/** 0x26 sub 1: the play status. */
void handlePlayStatusAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x26 sub 2: one status value. */
void handlePlayStatusValueAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x28: the two track numbers. */
void handleTrackNumberAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x61: the play time. */
void handlePlayTimeAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x41: the mode code (sub 1), flags (subs 2 to 4) and the mode byte (sub 5). */
void handleModeReport(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x42: the state report, mapped to a notification value. */
void handleStateReport(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x43 sub 3: the mode code of the playing item. */
void handleModeCodeReport(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x43 with any other sub-command: the board has dropped its tree. */
void handleTreeResetAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x44: the iPod's own state. */
void handleIpodStateAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x46: a state value in the sub-command byte. */
void handleStateValueReport(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x50: the data bytes of mode 3, kept to be sent back later. */
void handleMode3DataAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);

// One-value reports (group_82_values.cpp).
/** 0x29, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4D, 0x60 and 0x67: one notification each, by the
    row of their table (a TableHandler). */
void handleOneValueReport(IpodDevice& device, qvwire::answers::AnswerId answer, uint8_t subCommand);

// Pair and slot reports (group_82_pairs.cpp).
/** 0x62: the flat list's current item and count. */
void handleFlatListReport(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x63: a word pair handed to the host by address. */
void handlePair53Report(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x66: a word pair handed to the host by address. */
void handlePair56Report(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x68: one slot of the slot table. */
void handleSlotReport(IpodDevice& device, uint8_t command, uint8_t subCommand);

// Track texts (group_82_texts.cpp).
/** 0x25: a track text for captions 5, 1, 2 or 3 and the info bar. */
void handleTrackTextAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x27: the playing title for caption 0 and the info bar. */
void handlePlayingTitleAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x2A: an information text for captions 9, 7 or 8. */
void handleInfoTextAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x64: a byte pair with the text of caption 13. */
void handleBytePairTextAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x65: a word pair with the text of caption 12. */
void handleWordPairTextAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);

/** A UTF-16 text of the layer as a host string: a surrogate pair becomes its
    one character outside the basic plane, a surrogate without its partner
    (a text cut inside a pair) becomes U+FFFD. */
juce::String toHostString(const std::u16string& text);

} // namespace qvlayer
