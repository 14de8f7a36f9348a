// The user's language and the language of the help files that name one (the code of a
// context's language item is item_language.cpp's). The help file name carries the two-letter
// code right before its extension ("vplxgm.chm" is German).
#include "language.h"
#include "static_tables.h"
#include "loc_dirs.h"
#include "reg_values.h"
#include "loc_names.h"
#include "template_context.h"

UINT16 TblUserLanguageId(void) { return TblLanguageIdOfLcid(GetUserDefaultLCID()); }

UINT16 TblUserCountryClass(void)
{
    WCHAR code[16];
    code[0] = 0;
    if (!GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, code, 16)) return 0;
    // The dialling code's first digit names the region: 1 North America, 2 and 5 the regions
    // whose printers are sold with Letter paper.
    switch (code[0]) {
    case '1': return 1;
    case '2': return 2;
    case '5': return 5;
    }
    return 0;
}

// A context whose work record may take the help file name: never the shared template.
static BOOL HasOwnWorkArea(DriverContext* ctx) { return ctx && ctx->work && ctx != TblGetTemplateContext(); }

// The driver's help-file name into the context's scratch text; FALSE when there is none.
static BOOL ReadDriverHelpFile(DriverContext* ctx)
{
    if (!HasOwnWorkArea(ctx)) return FALSE;
    LocGetDriverName(ctx);
    WCHAR name[MAX_PATH];
    if (!LocGetDriverHelpFileName(NULL, name, sizeof name, ctx)) return FALSE;
    lstrcpynW(ctx->work->scratchText, name, CTX_SCRATCH_CHARS);
    return TRUE;
}

// The printer-data value "HelpFileName" into buf (capacity characters, always terminated);
// FALSE when it is missing or empty.
static BOOL ReadHelpFileValue(HANDLE printer, LPWSTR buf, DWORD capacity)
{
    DWORD type = 0, needed = 0;
    memset(buf, 0, capacity * sizeof(WCHAR));
    if (!printer) return FALSE;
    DWORD rc = GetPrinterDataW(printer, (LPWSTR)TEXT("HelpFileName"), &type, (LPBYTE)buf, (capacity - 1) * sizeof(WCHAR),
                               &needed);
    buf[capacity - 1] = 0;
    return rc == ERROR_SUCCESS && buf[0] != 0;
}

UINT16 TblGetDriverHelpLanguageId(DriverContext* ctx)
{
    return ReadDriverHelpFile(ctx) ? TblHelpFileLanguageId(ctx->work->scratchText) : LANGUAGE_ID_DEFAULT;
}

LPCWSTR TblHelpLanguageIdForPrinter(DriverContext* ctx)
{
    return ReadDriverHelpFile(ctx) ? TblHelpFileLanguageCode(ctx->work->scratchText) : TblHelpFileLanguageCode(NULL);
}

UINT16 TblPrinterHelpLanguageId(DriverContext* ctx)
{
    if (!HasOwnWorkArea(ctx) || !ReadHelpFileValue(ctx->printer, ctx->work->scratchText, CTX_SCRATCH_CHARS))
        return LANGUAGE_ID_DEFAULT;
    return TblHelpFileLanguageId(ctx->work->scratchText);
}

LPCWSTR TblGetHelpLanguageCode(DriverContext* ctx)
{
    if (!HasOwnWorkArea(ctx) || !ReadHelpFileValue(ctx->printer, ctx->work->scratchText, CTX_SCRATCH_CHARS))
        return TblHelpFileLanguageCode(NULL);
    return TblHelpFileLanguageCode(ctx->work->scratchText);
}

LPCWSTR TblHelpLanguageCodeOfFile(HANDLE printer)
{
    WCHAR help[1025];
    return TblHelpFileLanguageCode(ReadHelpFileValue(printer, help, 1025) ? help : NULL);
}
