// The driver language of a context: the code of its language item (vdmLanguageID), which every
// lookup of a language file reads.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The code of the context's current driver language (item 169 vdmLanguageID).
LPCWSTR TblGetLanguageCode(DriverContext* ctx);
// The same; the table's own string is returned, not a copy.
LPCWSTR CtxGetLanguageCode(DriverContext* ctx);
// 1 when the language library's name carries "JP" (any case) as the two characters before a
// four-character extension.
BOOL LocIsJapaneseUi(DriverContext* ctx);
VPLX_END_DECLS
