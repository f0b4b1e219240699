// The browse answers of group 0x82 (filled in with the browse flows).
#include "responses/browse_answers.h"

void handleCurrentItemAnswer(IpodDevice&) {}
void handleFolderRecordAnswer(IpodDevice&) {}
void handleFolderPathAnswer(IpodDevice&, bool) {}
void handleQueuedFolderRecordAnswer(IpodDevice&) {}
void handleFileRecordAnswer(IpodDevice&) {}
