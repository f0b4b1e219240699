// Answers of response group 0x85 (filled in with the response handlers).
#include "responses/response_handlers.h"

void handleGroup85(IpodDevice&, uint8_t, uint8_t) {}
