// The driver language of a context: the code of its language item (vdmLanguageID), which every
// lookup of a language file reads.
#pragma once
#include "settings/context/context.h"
#include "settings/items/item_language.h"

VPLX_BEGIN_DECLS
// The code of the context's current driver language (item 169 vdmLanguageID).
LPCWSTR TblGetLanguageCode(DriverContext* ctx);
// The same; the table's own string is returned, not a copy.
LPCWSTR CtxGetLanguageCode(DriverContext* ctx);
// The context's language code: the code of its display language (item 169; "us" for an id the
// language table does not know), read again into the work record on every call and returned
// from there. The template context's record is never written: its code is the table's string.
LPCWSTR LocGetLanguageCode(DriverContext* ctx);
// The name of the language section of the user settings file, the model INI and the shipped
// setting files: the context's language code (LocGetLanguageCode); never NULL.
LPCWSTR UsetGetLanguageSection(DriverContext* ctx);
// The same code, kept in the work record, for the callers that name a section by it.
LPCWSTR CtxCopyLanguageCode(DriverContext* ctx);
// 1 when the language library's name carries "JP" (any case) as the two characters before a
// four-character extension.
BOOL LocIsJapaneseUi(DriverContext* ctx);
VPLX_END_DECLS
