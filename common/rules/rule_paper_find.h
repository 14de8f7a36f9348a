// The paper option of a given size that the output paper item accepts.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The stored dmPaperSize value of the first paper option of that size (as DescNextPaperOfSize
// matches) that the output paper item accepts and that is no custom size (256, 384-393); 0
// when none.
INT32 DescFindPaperBySize(DriverContext* ctx, INT16 width, INT16 length, BOOL tolerant);
VPLX_END_DECLS
