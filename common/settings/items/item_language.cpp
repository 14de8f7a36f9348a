// The driver language of a context (item_language.h).
#include "item_language.h"
#include "items.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "settings/base/storage_state.h"
#include "settings/base/template_context.h"

LPCWSTR TblGetLanguageCode(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return TblLanguageCodeOfId(LANGUAGE_ID_DEFAULT);
    return TblLanguageCodeOfId((UINT16)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL));
}

LPCWSTR CtxGetLanguageCode(DriverContext* ctx) { return TblGetLanguageCode(ctx); }

LPCWSTR LocGetLanguageCode(DriverContext* ctx)
{
    LPCWSTR code = TblGetLanguageCode(ctx);
    if (!code || !code[0]) code = TEXT("us");
    if (!ctx || !ctx->work || !ctx->work->storage || CtxIsTemplate(ctx)) return code;
    lstrcpynW(ctx->work->storage->languageCode, code, STORAGE_LANGUAGE_CHARS);
    return ctx->work->storage->languageCode;
}

LPCWSTR UsetGetLanguageSection(DriverContext* ctx) { return LocGetLanguageCode(ctx); }
LPCWSTR CtxCopyLanguageCode(DriverContext* ctx) { return LocGetLanguageCode(ctx); }

BOOL LocIsJapaneseUi(DriverContext* ctx)
{
    // The language library's name carries the code of the current display language before its
    // extension, so the library is the Japanese one exactly when that code is "jp"; the code is
    // asked directly, which also answers for a context whose description names no library.
    if (!ctx || !ctx->values) return FALSE;
    LPCWSTR code = TblGetLanguageCode(ctx);
    return code && (code[0] == 'j' || code[0] == 'J') && (code[1] == 'p' || code[1] == 'P') && !code[2];
}
