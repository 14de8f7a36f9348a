// The resolution cap the paper rules put on the context's settings.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The cap to apply to the resolution (mode 0).
UINT16 RuleLimitResolutionForPaper(DriverContext* ctx, INT32 which);
VPLX_END_DECLS
