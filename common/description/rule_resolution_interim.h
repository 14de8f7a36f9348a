// Interim: the paper resolution cap until the sheet rules provide it.
#pragma once
#include "settings/context.h"
VPLX_BEGIN_DECLS
UINT16 RuleLimitResolutionForPaper(DriverContext* ctx, INT32 which);
VPLX_END_DECLS
