#pragma once

// The Wireshark dissector of the serial line, in Lua, generated from the
// layer's packet catalogue (host to board) and answer catalogue (board to
// host): every packet and answer by name with its fields, each field a named
// Wireshark field (qvline.field.<name>) that a display filter can use, and
// the check value verified. The same names and fields as qv-trace decode
// gives; the build writes it beside the programs as qv_line.lua.

#include <string>
#include <vector>

namespace linetools
{

/** One Wireshark field of the catalogues' fields: its abbreviation and what its values are. */
struct DissectorField
{
    /** The field's name in the catalogues ("folder"). */
    std::string name;
    /** How its value is given: "number", "text" or "list". */
    std::string type;
    /** Its abbreviation in Wireshark ("qvline.field.folder"). */
    std::string abbreviation;
};

/** The catalogues' fields as the dissector names them: a name that is a number in one row
    and a text or a list in another gets one field of each, the others with "_text" or
    "_list" after the name. */
std::vector<DissectorField> dissectorFields();

/** The text of the dissector (qv_line.lua). */
std::string luaDissector();

} // namespace linetools
