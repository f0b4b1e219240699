#pragma once

// The layer's wide texts as the head unit reads them: a caption with its number, and any
// bounded UTF-16 buffer (a caption, a row's name) as UTF-8.

#include "qvhost/protocol_layer_library.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace headunit
{

/** A caption as the layer holds it: its text and, for the captions that carry one, the number
    of the item it belongs to. */
struct Caption
{
    std::string text;
    /** Its length in UTF-16 units, as the board sent it. */
    std::size_t units = 0;
    /** The item's number; noCaptionNumber when the caption has none or no answer brought one. */
    uint32_t number = 0xFFFF;

    bool operator==(const Caption& other) const
    {
        return text == other.text && number == other.number;
    }
    bool operator!=(const Caption& other) const { return !(*this == other); }
};

/** The number of a caption that no answer has numbered. */
constexpr uint32_t noCaptionNumber = 0xFFFF;

/** The text of a UTF-16 buffer of at most length units, stopping at its first zero; units, when
    given, receives its length in UTF-16 units. */
std::string utf8FromBuffer(const WCHAR* text, std::size_t length, std::size_t* units = nullptr);

/** The most UTF-16 units of a text from the board that the layer hands on: it reads no more
    of a text from a packet, though the board's names and track texts may be twice as long. */
constexpr std::size_t layerTextUnits = 62;

/** The text as it is shown: with "…" at its end when it fills the layer's room for a text,
    which says that more of it was cut. */
std::string markedWhereCut(const std::string& text, std::size_t units);

/** Reads caption id from the layer, with its number. */
Caption readCaption(const qvhost::LayerEntryPoints& layer, int id);

/** Reads caption id, a text the board sent in a track text (title, artist, album), with "…"
    at its end where it was cut. */
Caption readTrackText(const qvhost::LayerEntryPoints& layer, int id);

} // namespace headunit
