#include "device/command_dispatcher.h"

#include "device/media_protocol_device.h"

int32_t operateCommand(MediaProtocolDevice&, int32_t, int32_t)
{
    return 0; // the code table arrives with the dispatcher
}
