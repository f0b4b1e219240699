#pragma once

#include "byte_reader.h"

#include <cstdint>

namespace qvfuzz
{

/** The steps of a session script, by opcode (the script byte modulo count).
    The arguments each step reads are listed with SessionDriver. */
enum class SessionOp : uint8_t
{
    receive,        ///< a board answer built from its parts
    receiveRaw,     ///< any bytes with any length argument
    operate,        ///< QV_OperateCommand(code, arg)
    setUpdateStart, ///< QV_SetUpdateStartID(id, isFolder)
    setListInfo,    ///< QV_SetListInfo(count, flag)
    timerTick,      ///< one timer callback of the device
    readList,       ///< QV_GetListData into an array of the host list's size
    readCaption,    ///< QV_GetCaption into a 256-character buffer
    activate,       ///< QV_ActiveDevice(id, active)
    otherExport,    ///< one of the remaining exports
    hostCallback,   ///< a disc-setup callback of the host
    sendResult,     ///< every later send returns this result
    advanceClock,   ///< the tick count moves on
    drainMessages,  ///< posted notifications are delivered
    count
};

/** The response groups a receive step picks from (the script byte modulo
    their number); the last entry takes the group byte from the script. */
constexpr uint8_t answerGroups[] = {0x82, 0x82, 0x82, 0x82, 0x83, 0x85, 0x86, 0x8C, 0x8F, 0x00};
/** Number of entries in answerGroups. */
constexpr uint8_t answerGroupCount = sizeof(answerGroups);

/** A 32-bit argument from the script: small values, edges of the 16-bit
    numbering, negative values and extremes, or a full 32-bit word. */
int32_t scriptArgument(ByteReader& in);

/** Writes an argument so that scriptArgument reads it back. */
void writeArgument(ScriptWriter& out, int32_t value);

} // namespace qvfuzz
