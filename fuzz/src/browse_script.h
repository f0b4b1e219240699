#pragma once

#include "byte_reader.h"

#include <cstdint>
#include <string>

namespace qvfuzz
{

/** The browse operations a fuzz script can name, by their opcode (the script
    byte modulo count). */
enum class BrowseOp : uint8_t
{
    setPageSize,
    folderRecord,
    fileRecord,
    fillPage,
    turnPage,
    enterFolder,
    gotoRoot,
    gotoParent,
    showItem,
    showFromItem,
    resetTree,
    queries,
    requests,
    exportPage,
    count
};

/** A folder or file number from the script: mostly small numbers, so that
    records meet the folders they name, and now and then a full 16-bit word or
    one of the numbers at the edges of the numbering. */
uint32_t scriptNumber(ByteReader& in);

/** A record name from the script: UTF-16 units from a block, repeated up to
    eight times so that names longer than a host row occur. */
std::u16string scriptName(ByteReader& in);

/** Writes a number so that scriptNumber reads it back. */
void writeNumber(ScriptWriter& out, uint32_t number);

/** Writes a name so that scriptName reads it back (once, not repeated). */
void writeName(ScriptWriter& out, const std::u16string& name);

} // namespace qvfuzz
