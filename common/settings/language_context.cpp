// The language lookups that need a context: the current language's code and the languages of
// the driver's and the printer's help files. The help file name is read into the context's
// scratch text.
#include "language_context.h"
#include "env.h"
#include "items.h"
#include "storage_services.h"
#include "util.h"
#include "settings/tables/name_tables.h"

LPCWSTR TblGetLanguageCode(DriverContext* ctx)
{
    return TblLanguageCodeOfId((UINT16)ItemGetStoredValueById(ctx, ITEM_LANGUAGE_ID, NULL));
}

// The file-name part of a path (after its last backslash).
static LPCWSTR FilePart(LPCWSTR path)
{
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\') name = p + 1;
    return name;
}

UINT16 TblGetDriverHelpLanguageId(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext()) return LANGUAGE_ID_DEFAULT;
    LocGetDriverName(ctx);
    LPWSTR scratch = ctx->work->scratchText;
    scratch[0] = 0;
    const DRIVER_INFO_3W* given = ctx->work->driverInfo;
    DRIVER_INFO_3W* fetched = NULL;
    if (!given || !given->pHelpFile) {
        fetched = (DRIVER_INFO_3W*)EnvGetDriverInfo(ctx->printer, 3);
        given = fetched;
    }
    if (given && given->pHelpFile) lstrcpynW(scratch, FilePart(given->pHelpFile), CTX_SCRATCH_CHARS);
    UtilFreeGlobal(fetched);
    return scratch[0] ? TblHelpFileLanguageId(scratch) : LANGUAGE_ID_DEFAULT;
}

UINT16 TblPrinterHelpLanguageId(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->printer || ctx == TblGetTemplateContext()) return LANGUAGE_ID_DEFAULT;
    LPWSTR scratch = ctx->work->scratchText;
    memset(scratch, 0, CTX_SCRATCH_CHARS * sizeof(WCHAR));
    DWORD type = 0, needed = 0;
    // One character short of the buffer, so that the text always ends inside it.
    DWORD rc = GetPrinterDataW(ctx->printer, (LPWSTR)TEXT("HelpFileName"), &type, (LPBYTE)scratch,
                               (CTX_SCRATCH_CHARS - 1) * sizeof(WCHAR), &needed);
    if (rc != ERROR_SUCCESS || !scratch[0]) return LANGUAGE_ID_DEFAULT;
    return TblHelpFileLanguageId(scratch);
}
