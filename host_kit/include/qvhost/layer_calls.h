#pragma once

// The host's calls into the protocol layer as the text of a trace's call lines
// (wire/TRACE.md), such as "QV_OperateCommand(19, 1)": written by a wrapper
// around the 24 exports, read back and made again by a replay. Numbers are
// written in decimal, texts in double quotes (UTF-8), and what only the
// calling process can give (its window, its buffers) by a word: window,
// pointer, or null.

#include "qv_list_entry.h"
#include "qvhost/protocol_layer_library.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qvhost
{

/** One argument of a call as its text gives it. */
struct CallArgument
{
    /** How the argument is written. */
    enum class Kind
    {
        number,  ///< a whole number
        text,    ///< a text in double quotes
        window,  ///< the calling host's window
        pointer, ///< a buffer of the calling host's
        null,    ///< no window or buffer
    };

    Kind kind = Kind::number;
    int64_t number = 0;
    std::string text;
};

/** One call read from its text. */
struct LayerCall
{
    /** The export's name, one of the 24. */
    std::string name;
    std::vector<CallArgument> arguments;
};

/** What a replayed call needs from the host that makes it: its window, and the buffers the
    layer writes into. */
struct CallHost
{
    /** The window given where the call names one. */
    HWND window = nullptr;
    /** The host list rows for QV_GetListData; sized by the QV_SetListInfo calls made. */
    std::vector<ListEntry> rows;
    /** The count QV_GetListData writes. */
    int count = 0;
    /** The caption buffer of QV_GetCaption and the number it writes. */
    std::array<WCHAR, QV_CAPTION_BUFFER_LENGTH> caption{};
    WCHAR* captionPointer = nullptr;
    int captionNumber = 0;
    /** Texts of the current call (a port name), kept while it runs. */
    std::vector<std::u16string> texts;
};

/** The most rows a replayed QV_SetListInfo may ask for. */
constexpr int mostReplayedRows = 65536;

/** Reads a call's text; false, with the reason in error, when it is not one of the 24 exports
    with its arguments. */
bool parseCall(std::string_view text, LayerCall& out, std::string& error);

/** Makes the call on the layer with the host's window and buffers; false, with the reason in
    error, when an argument does not fit the export's parameter. */
bool makeCall(const LayerEntryPoints& layer, const LayerCall& call, CallHost& host,
              std::string& error);

/** Receives the text of each call, just before it is made. */
using CallSink = std::function<void(const std::string& call)>;

/** The exports of layer, each writing its call's text to sink before it calls the layer; all
    but QV_ReceiveDataFromUart, which a replay makes itself for every frame from the board.
    One wrapped table per process: a later call replaces the layer and the sink of the first. */
LayerEntryPoints traceCalls(const LayerEntryPoints& layer, CallSink sink);

} // namespace qvhost
