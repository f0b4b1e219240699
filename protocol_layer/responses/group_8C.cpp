// Answers of response group 0x8C (filled in with the response handlers).
#include "responses/response_handlers.h"

void handleGroup8C(IpodDevice&, uint8_t, uint8_t) {}
