// Answers of response group 0x83 (filled in with the response handlers).
#include "responses/response_handlers.h"

void handleGroup83(IpodDevice&, uint8_t, uint8_t) {}
