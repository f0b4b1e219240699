#pragma once

// The command dispatcher behind QV_OperateCommand: one row per command code.

#include <cstdint>

namespace qvlayer
{

class MediaProtocolDevice;

/** QV_OperateCommand: runs one command code on the device and returns its
    result (1 for a code refused while the device is inactive). */
int32_t operateCommand(MediaProtocolDevice& device, int32_t code, int32_t arg);

} // namespace qvlayer
