/*
 * Captions are copied out of the layer into a local buffer and returned as UTF-8 with their UTF-16
 * length. That length decides whether a text was cut, because the UTF-8 size differs once a
 * character is not ASCII.
 */
#include "layer_texts.h"

#include "qv_windows_seams.h"

namespace headunit
{

namespace
{

/** A caption buffer holds 256 wide characters. */
constexpr std::size_t captionLength = 256;

} // namespace

std::string utf8FromBuffer(const WCHAR* text, std::size_t length, std::size_t* units)
{
    std::basic_string<WCHAR> bounded;
    // The bound is tested first, so a full buffer without a zero is not read past its end.
    for (std::size_t i = 0; i < length && text[i] != 0; ++i)
        bounded.push_back(text[i]);
    if (units != nullptr)
        *units = bounded.size();
    return qvwin::toUtf8(bounded.c_str());
}

std::string markedWhereCut(const std::string& text, std::size_t units)
{
    // A text of exactly 62 units is marked too; one of 61 is not.
    return units >= layerTextUnits ? text + "\u2026" : text;
}

Caption readCaption(const qvhost::LayerEntryPoints& layer, int id)
{
    WCHAR text[captionLength] = {};
    WCHAR* buffer = text;
    int number = static_cast<int>(noCaptionNumber);
    layer.getCaption(id, &buffer, &number);
    Caption caption;
    caption.text = utf8FromBuffer(text, captionLength, &caption.units);
    caption.number = static_cast<uint32_t>(number);
    return caption;
}

Caption readTrackText(const qvhost::LayerEntryPoints& layer, int id)
{
    Caption caption = readCaption(layer, id);
    caption.text = markedWhereCut(caption.text, caption.units);
    return caption;
}

} // namespace headunit
