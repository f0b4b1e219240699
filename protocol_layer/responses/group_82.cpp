// Answers of response group 0x82 (filled in with the response handlers).
#include "responses/response_handlers.h"

void handleGroup82(IpodDevice&, uint8_t, uint8_t) {}
