#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace linetools
{

/** qv-trace decode: reads a trace line by line from in and writes it to out with every frame
    named, its fields and its problems in the comment (or, with json, one object a line). A
    line that cannot be read goes to errors with its number ("name: line 12: ..."; with json
    also to out as an object), and the rest is still decoded. Returns the number of such
    lines. */
size_t decodeTrace(std::istream& in, const std::string& name, bool json, std::ostream& out,
                   std::ostream& errors);

} // namespace linetools
