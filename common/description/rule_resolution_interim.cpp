// Interim: no paper resolution cap until the sheet rules provide it.
#include "rule_resolution_interim.h"
UINT16 RuleLimitResolutionForPaper(DriverContext* ctx, INT32 which) { return 0; }
