// Answers of response group 0x8F (filled in with the response handlers).
#include "responses/response_handlers.h"

void handleGroup8F(IpodDevice&, uint8_t, uint8_t) {}
