// The user-interface services the settings library calls: the static page table contexts
// copy, resource strings of the language library, the generic page handler, the change
// follow-up after rule actions, and the resolution lookups of the device capabilities.
//
// Still to come with the property-sheet subsystem: the 79 page rows with their control rows,
// the language resource library behind ResLoadString, the dialog engine's page handler and the
// capability answers built from the description.
#include "ui_services.h"
#include "items.h"
#include "paper_items.h"
#include "static_tables.h"
#include "res_strings.h"

static const PageTable* g_StaticPages;
static ResStringProvider g_StringProvider;
static DlgPageHandler g_PageHandler;

const PageTable* UiSetStaticPageTable(const PageTable* table)
{
    const PageTable* old = g_StaticPages;
    g_StaticPages = table;
    return old;
}

const PageTable* UiGetStaticPageTable(void) { return g_StaticPages; }

ResStringProvider ResSetStringProvider(ResStringProvider provider)
{
    ResStringProvider old = g_StringProvider;
    g_StringProvider = provider;
    return old;
}

INT32 ResLoadString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate)
{
    if (!buf || capacity <= 0) return 0;
    buf[0] = 0;
    // Without a provider of its own, the strings come from the context's language library.
    ResStringProvider provider = g_StringProvider ? g_StringProvider : ResLoadLibraryString;
    INT32 n = provider(ctx, id, buf, capacity);
    if (n < 0 || n >= capacity) n = 0;
    buf[n] = 0;
    return n;
}

void ResFreeModules(DriverContext* ctx)
{
    if (!ctx) return;
    if (ctx->stringModule) FreeLibrary(ctx->stringModule);
    if (ctx->bitmapModule && ctx->bitmapModule != ctx->stringModule) FreeLibrary(ctx->bitmapModule);
    ctx->stringModule = NULL;
    ctx->bitmapModule = NULL;
}

LPWSTR ResUseDecimalComma(LPWSTR text)
{
    if (!text) return NULL;
    LPWSTR start = text;
    for (LPWSTR p = text; *p; p++)
        if (*p == '(') start = p + 1;
    for (LPWSTR p = start; *p; p++)
        if (*p == '.') *p = ',';
    return text;
}

DlgPageHandler DlgSetPageHandler(DlgPageHandler handler)
{
    DlgPageHandler old = g_PageHandler;
    g_PageHandler = handler;
    return old;
}

INT32 DlgSetInitialPageTexts(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam)
{
    return g_PageHandler ? g_PageHandler(ctx, page, control, message, wParam, lParam) : 0;
}

void DlgPropagateValueChange(DriverContext* ctx, UINT16 changeKind)
{
    if (!ctx) return;
    switch (changeKind) {
    case 1:
    case 3:
    case 4: ItemUpdateAfterPaperChange(ctx, changeKind); break;
    case 2: CtxAddChangeFlags(ctx, 0x10000000); break;
    default: CtxQueryFeatureModules(ctx, changeKind); break;
    }
}

const ResolutionRow* CapsFindResolutionRow(UINT16 id)
{
    if (!id) return NULL;
    for (const ResolutionRow* r = TblGetResolutionTable(); r->id; r++)
        if (r->id == id) return r;
    return NULL;
}

UINT16 CapsResolutionIdByDpi(UINT dpi)
{
    for (const ResolutionRow* r = TblGetResolutionTable(); r->id; r++)
        if (r->xdpi == dpi) return r->id;
    return 0;
}

UINT16 CapsNextResolutionIdByDpi(UINT dpi, UINT16 previousId)
{
    const ResolutionRow* r = TblGetResolutionTable();
    while (r->id && r->id != previousId) r++;
    if (!r->id) return 0;
    for (r++; r->id; r++)
        if (r->xdpi == dpi) return r->id;
    return 0;
}

BOOL CapsIsDuplexUnitInstalled(DriverContext* ctx) { return ItemGetStoredValueById(ctx, 10014, NULL) != 0; }
