// Facts about the sheet that comes out of the printer, computed from the current settings:
// the computed condition items of the finisher and tray rules and the building blocks that
// other parts of the library call directly.
#pragma once
#include "settings/context.h"

VPLX_BEGIN_DECLS
// 1 when the printed sheet lies landscape: with 2-up layouts (and the booklet duplex types)
// a portrait document prints on a landscape sheet and the other way round.
INT32 RuleIsPrintPaperLandscape(DriverContext* ctx);
VPLX_END_DECLS
