// The resolutions of the device capabilities (caps_resolutions.cpp).
#pragma once
#include "settings/context/context.h"
#include "settings/items/item_tables.h"

VPLX_BEGIN_DECLS
// The model's resolution table (TblGetResolutionTable) by id and by horizontal dpi.
const ResolutionRow* CapsFindResolutionRow(UINT16 id);
UINT16 CapsResolutionIdByDpi(UINT dpi);
UINT16 CapsNextResolutionIdByDpi(UINT dpi, UINT16 previousId);
BOOL CapsIsDuplexUnitInstalled(DriverContext* ctx);
// The resolutions the device capabilities offer (the DC_ENUMRESOLUTIONS answer): their count,
// and with out one {x, y} pair of i32 per resolution (out must hold twice the count). The
// options of the destination-resolution feature (vdmDstResolutionW, or vdmDstResolutionBoth
// behind a numeric one) that the rules do not disable, unless a feature module asks for every
// option (event 30); when the feature cannot answer, the model's default resolution alone.
INT32 CapsResolutions(DriverContext* ctx, INT32* out);
// The same list with out bounded (at most capacity entries are written, all are counted):
// mode CAPS_RESOLUTION_PAIRS writes the {x, y} pairs of dpi (two i32 per resolution),
// CAPS_RESOLUTION_IDS one resolution id per resolution (the first row of the resolution table
// with that horizontal dpi). -1 for another mode or without a context.
enum { CAPS_RESOLUTION_PAIRS = 0, CAPS_RESOLUTION_IDS = 1 };
INT32 CapsEnumResolutions(DriverContext* ctx, INT32* out, INT32 capacity, INT32 mode);
VPLX_END_DECLS
