// Answers of response group 0x86 (filled in with the response handlers).
#include "responses/response_handlers.h"

void handleGroup86(IpodDevice&, uint8_t, uint8_t) {}
