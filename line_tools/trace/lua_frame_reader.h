#pragma once

// The generic part of the Wireshark dissector, in Lua: reading a frame by the rows of the tables
// that lua_dissector.cpp writes from the catalogues before it (the frame's layout, the groups,
// the narrow texts' characters, the named fields, the packets' and the answers' rows), as the
// line tools read one, and showing it in Wireshark's tree.

namespace linetools
{

/** The Lua text of the frame reader, which follows the tables in qv_line.lua. */
const char* luaFrameReader();

} // namespace linetools
