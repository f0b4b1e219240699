#include "qvhost/layer_calls.h"

#include "layer_call_slots.h"

#include "qvwire/text_codec.h"

#include <cctype>

namespace qvhost
{
namespace calls
{

TraceTarget& traceTarget()
{
    static TraceTarget target;
    return target;
}

std::string utf8Of(const WCHAR* text)
{
    std::u16string units;
    for (; *text != 0; ++text)
        units.push_back(static_cast<char16_t>(*text));
    return qvwire::TextCodec::toUtf8(units);
}

std::u16string utf16Of(const std::string& text)
{
    return qvwire::TextCodec::fromUtf8(text);
}

} // namespace calls

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

void skipSpaces(std::string_view& text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
}

/** Reads one argument off the front of text. */
bool readArgument(std::string_view& text, CallArgument& out, std::string& error)
{
    skipSpaces(text);
    if (!text.empty() && text.front() == '"')
    {
        const size_t end = text.find('"', 1);
        if (end == std::string_view::npos)
        {
            error = "a text without its closing quote";
            return false;
        }
        out.kind = CallArgument::Kind::text;
        out.text = std::string(text.substr(1, end - 1));
        text.remove_prefix(end + 1);
        return true;
    }
    size_t end = 0;
    while (end < text.size() && text[end] != ',' && text[end] != ')' && !isSpace(text[end]))
        ++end;
    const std::string word(text.substr(0, end));
    text.remove_prefix(end);
    const struct
    {
        const char* word;
        CallArgument::Kind kind;
    } words[] = {{"window", CallArgument::Kind::window},
                 {"pointer", CallArgument::Kind::pointer},
                 {"null", CallArgument::Kind::null}};
    for (const auto& candidate : words)
        if (word == candidate.word)
        {
            out.kind = candidate.kind;
            return true;
        }
    size_t digits = word.size() > 0 && word[0] == '-' ? 1 : 0;
    if (digits == word.size() || word.size() > 12)
    {
        error = "'" + word + "' is neither a number nor window, pointer or null";
        return false;
    }
    for (size_t i = digits; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
        {
            error = "'" + word + "' is neither a number nor window, pointer or null";
            return false;
        }
    out.kind = CallArgument::Kind::number;
    out.number = std::stoll(word);
    return true;
}

const LayerExport* findExport(const std::string& name)
{
    for (int i = 0; i < ProtocolLayerLibrary::exportCount; ++i)
        if (name == ProtocolLayerLibrary::exportRow(i).name)
            return &ProtocolLayerLibrary::exportRow(i);
    return nullptr;
}

} // namespace

bool parseCall(std::string_view text, LayerCall& out, std::string& error)
{
    out = LayerCall{};
    skipSpaces(text);
    const size_t open = text.find('(');
    if (open == std::string_view::npos)
    {
        error = "a call is written Name(arguments)";
        return false;
    }
    out.name = std::string(text.substr(0, open));
    while (!out.name.empty() && isSpace(out.name.back()))
        out.name.pop_back();
    if (findExport(out.name) == nullptr)
    {
        error = "'" + out.name + "' is not an export of the layer";
        return false;
    }
    text.remove_prefix(open + 1);
    skipSpaces(text);
    if (!text.empty() && text.front() == ')')
        text.remove_prefix(1);
    else
        for (;;)
        {
            CallArgument argument;
            if (!readArgument(text, argument, error))
                return false;
            out.arguments.push_back(argument);
            skipSpaces(text);
            if (!text.empty() && text.front() == ',')
            {
                text.remove_prefix(1);
                continue;
            }
            if (!text.empty() && text.front() == ')')
            {
                text.remove_prefix(1);
                break;
            }
            error = "the arguments must be separated by commas and end in ')'";
            return false;
        }
    skipSpaces(text);
    if (!text.empty())
    {
        error = "something follows the call's ')'";
        return false;
    }
    return true;
}

bool makeCall(const LayerEntryPoints& layer, const LayerCall& call, CallHost& host,
              std::string& error)
{
    const LayerExport* row = findExport(call.name);
    if (row == nullptr)
    {
        error = "'" + call.name + "' is not an export of the layer";
        return false;
    }
    host.texts.clear();
    // The rows that QV_GetListData fills are as many as the list was made with.
    if (call.name == "QV_SetListInfo" && !call.arguments.empty() &&
        call.arguments[0].kind == CallArgument::Kind::number)
    {
        const int64_t rows = call.arguments[0].number;
        if (rows > mostReplayedRows)
        {
            error =
                "a list of more than " + std::to_string(mostReplayedRows) + " rows is not replayed";
            return false;
        }
        host.rows.assign(rows > 0 ? static_cast<size_t>(rows) : 0, ListEntry{});
    }
    return row->make(layer, call, host, error);
}

LayerEntryPoints traceCalls(const LayerEntryPoints& layer, CallSink sink)
{
    calls::TraceTarget& target = calls::traceTarget();
    target.layer = layer;
    target.sink = std::move(sink);
    LayerEntryPoints traced;
    for (int i = 0; i < ProtocolLayerLibrary::exportCount; ++i)
    {
        const LayerExport& row = ProtocolLayerLibrary::exportRow(i);
        row.installTrace(traced, row.name);
    }
    return traced;
}

} // namespace qvhost
