// The items whose keys a numbered list section of the user settings file or the model INI
// carries: a watermark entry ("Stamp<n><language>") and a custom paper size ("FreeSize<n><language>"),
// in the order the lists keep them. The copies between files and the checks of an entry's keys
// walk these tables.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
extern const UINT16 g_StampSectionItems[27];
extern const UINT16 g_FreeSizeSectionItems[5];
VPLX_END_DECLS
