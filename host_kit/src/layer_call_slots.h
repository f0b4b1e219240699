#pragma once

// The per-export halves of layer_calls.h: for one slot of LayerEntryPoints,
// the thunk that writes its call's text and calls the layer, and the maker
// that turns a call's read arguments into the export's parameters. Included
// by the table of the 24 exports in protocol_layer_library.cpp.

#include "qvhost/layer_calls.h"

#include <climits>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qvhost
{
namespace calls
{

/** The layer and the sink of the one wrapped table of the process. */
struct TraceTarget
{
    LayerEntryPoints layer;
    CallSink sink;
};
TraceTarget& traceTarget();

/** A text of the layer's (UTF-16) as UTF-8, and back. */
std::string utf8Of(const WCHAR* text);
std::u16string utf16Of(const std::string& text);

// The text of one argument.
inline std::string argumentText(int value)
{
    return std::to_string(value);
}
inline std::string argumentText(UINT value)
{
    return std::to_string(value);
}
inline std::string argumentText(HWND window)
{
    return window != nullptr ? "window" : "null";
}
inline std::string argumentText(const WCHAR* text)
{
    return text != nullptr ? "\"" + utf8Of(text) + "\"" : "null";
}
template <typename T> std::string argumentText(T* buffer)
{
    return buffer != nullptr ? "pointer" : "null";
}

/** "Name(a, b, c)". */
template <typename... Arguments> std::string callText(const char* name, Arguments... arguments)
{
    std::string text = std::string(name) + "(";
    [[maybe_unused]] const char* separator = "";
    ((text += separator + argumentText(arguments), separator = ", "), ...);
    return text + ")";
}

/** Turns read arguments into parameters of the export; ok turns false at the first misfit. */
class ParameterMaker
{
public:
    ParameterMaker(CallHost& host, std::string& error) : host(host), error(error) {}

    int make(const CallArgument& argument, int*)
    {
        return static_cast<int>(number(argument, INT_MIN, INT_MAX));
    }
    UINT make(const CallArgument& argument, UINT*)
    {
        return static_cast<UINT>(number(argument, 0, UINT_MAX));
    }
    HWND make(const CallArgument& argument, HWND*)
    {
        return word(argument, CallArgument::Kind::window) ? host.window : nullptr;
    }
    const WCHAR* make(const CallArgument& argument, const WCHAR**)
    {
        if (argument.kind == CallArgument::Kind::null)
            return nullptr;
        if (argument.kind != CallArgument::Kind::text)
            return misfit("a text in double quotes"), nullptr;
        host.texts.push_back(utf16Of(argument.text));
        return reinterpret_cast<const WCHAR*>(host.texts.back().c_str());
    }
    int* make(const CallArgument& argument, int**)
    {
        return word(argument, CallArgument::Kind::pointer) ? &host.count : nullptr;
    }
    ListEntry* make(const CallArgument& argument, ListEntry**)
    {
        return word(argument, CallArgument::Kind::pointer) && !host.rows.empty() ? host.rows.data()
                                                                                 : nullptr;
    }
    WCHAR** make(const CallArgument& argument, WCHAR***)
    {
        host.captionPointer = host.caption.data();
        return word(argument, CallArgument::Kind::pointer) ? &host.captionPointer : nullptr;
    }

    /** The argument at index, which later messages name. */
    const CallArgument& argument(const LayerCall& call, size_t at)
    {
        index = at;
        return call.arguments[at];
    }

    bool ok = true;

private:
    int64_t number(const CallArgument& argument, int64_t least, int64_t most)
    {
        if (argument.kind != CallArgument::Kind::number || argument.number < least ||
            argument.number > most)
            return misfit("a number from " + std::to_string(least) + " to " + std::to_string(most)),
                   0;
        return argument.number;
    }
    bool word(const CallArgument& argument, CallArgument::Kind expected)
    {
        if (argument.kind == expected)
            return true;
        if (argument.kind != CallArgument::Kind::null)
            misfit(expected == CallArgument::Kind::window ? "window or null" : "pointer or null");
        return false;
    }
    void misfit(const std::string& expected)
    {
        if (ok)
            error = "argument " + std::to_string(index + 1) + " must be " + expected;
        ok = false;
    }

    size_t index = 0;
    CallHost& host;
    std::string& error;
};

template <typename Function> struct Slot;

/** The halves for one export's function type. */
template <typename Result, typename... Parameters> struct Slot<Result(QV_CALL*)(Parameters...)>
{
    using Function = Result(QV_CALL*)(Parameters...);

    /** The name the thunk of slot Member writes. */
    template <Function LayerEntryPoints::*Member> static const char*& nameOf()
    {
        static const char* name = "";
        return name;
    }

    /** The thunk of the export in slot Member. */
    template <Function LayerEntryPoints::*Member>
    static Result QV_CALL traced(Parameters... parameters)
    {
        TraceTarget& target = traceTarget();
        if (target.sink)
            target.sink(callText(nameOf<Member>(), parameters...));
        return (target.layer.*Member)(parameters...);
    }

    /** Puts the thunk of slot Member, named name, into out. */
    template <Function LayerEntryPoints::*Member>
    static void install(LayerEntryPoints& out, const char* name)
    {
        nameOf<Member>() = name;
        out.*Member = &traced<Member>;
    }

    /** Makes call through function. */
    static bool make(Function function, const LayerCall& call, CallHost& host, std::string& error)
    {
        if (call.arguments.size() != sizeof...(Parameters))
        {
            error = call.name + " takes " + std::to_string(sizeof...(Parameters)) +
                    " arguments, not " + std::to_string(call.arguments.size());
            return false;
        }
        ParameterMaker maker(host, error);
        return makeWith(function, call, maker, std::index_sequence_for<Parameters...>());
    }

private:
    template <size_t... Index>
    static bool makeWith(Function function, const LayerCall& call, ParameterMaker& maker,
                         std::index_sequence<Index...>)
    {
        // Braced initialisation makes the parameters in order, left to right.
        std::tuple<Parameters...> values{
            maker.make(maker.argument(call, Index), static_cast<Parameters*>(nullptr))...};
        if (!maker.ok)
            return false;
        std::apply(function, values);
        return true;
    }
};

/** The function type of a slot. */
template <auto Member>
using FunctionOf = std::remove_reference_t<decltype(std::declval<LayerEntryPoints&>().*Member)>;

/** Puts the thunk of the export in slot Member into out. */
template <auto Member> void installTrace(LayerEntryPoints& out, const char* name)
{
    Slot<FunctionOf<Member>>::template install<Member>(out, name);
}

/** Copies the layer's own export of slot Member into out, untraced. */
template <auto Member> void installPlain(LayerEntryPoints& out, const char*)
{
    out.*Member = traceTarget().layer.*Member;
}

/** Makes a call of the export in slot Member. */
template <auto Member>
bool makeCall(const LayerEntryPoints& layer, const LayerCall& call, CallHost& host,
              std::string& error)
{
    return Slot<FunctionOf<Member>>::make(layer.*Member, call, host, error);
}

} // namespace calls
} // namespace qvhost
