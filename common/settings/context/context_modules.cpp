// The parts of a context that other subsystems walk: the feature-module list with its
// broadcasts, saved item rows, and the page and control lookups in the context's page table.
// (The history of value-block snapshots is the items': settings/items/item_blocks.cpp.)
#include "context_internal.h"
#include "settings/base/ctx_seams.h"
#include "settings/base/static_tables.h"
#include "settings/tables/name_tables.h"
#include "context_pages.h"
#include "context_event_ids.h"
#include "settings/base/storage_state.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/base/template_context.h"
#include "context.h"

// ---- feature modules ------------------------------------------------------------------------------

BOOL CtxAttachFeatureModules(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    WorkArea* w = ctx->work;
    w->document->chapterRows = NULL;
    CtxStore()->presetSnapshot(ctx, NULL, 0);
    FeatureModuleList* list = (FeatureModuleList*)UtilAllocZero(sizeof *list);
    if (!list) return FALSE;
    w->featureModules = list;
    INT32 count = 0;
    const FeatureModuleRow* table = CtxModules()->moduleTable(&count);
    if (!table || count <= 0) return TRUE;
    list->rows = (FeatureModuleRow*)UtilAllocZero((SIZE_T)count * sizeof(FeatureModuleRow));
    if (!list->rows) return TRUE;
    memcpy(list->rows, table, (SIZE_T)count * sizeof(FeatureModuleRow));
    list->count = (INT16)count;
    for (INT32 i = 0; i < count; i++) {
        list->rows[i].privateData = NULL;
        if (list->rows[i].privateSize > 0) list->rows[i].privateData = UtilAllocZero((SIZE_T)list->rows[i].privateSize);
    }
    CtxBroadcastEvent(ctx, EVENT_ATTACH, NULL);
    return TRUE;
}

void CtxDetachFeatureModules(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    WorkArea* w = ctx->work;
    UtilFreeGlobal(w->document->chapterRows);
    w->document->chapterRows = NULL;
    w->document->chapterCount = 0;
    CtxStore()->presetSnapshot(ctx, NULL, 3);
    FeatureModuleList* list = w->featureModules;
    if (!list) return;
    CtxBroadcastEvent(ctx, EVENT_DETACH, NULL);
    for (INT16 i = 0; i < list->count; i++) UtilFreeGlobal(list->rows[i].privateData);
    UtilFreeGlobal(list->rows);
    UtilFreeGlobal(list);
    w->featureModules = NULL;
}

static FeatureModuleList* ModulesOf(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->featureModules : NULL; }

INT32 CtxQueryFeatureModules(DriverContext* ctx, UINT16 code)
{
    FeatureModuleList* list = ModulesOf(ctx);
    if (!list) return 0;
    for (INT16 i = 0; i < list->count; i++) {
        FeatureModuleRow* r = &list->rows[i];
        if (r->query && r->query(ctx, code, r->privateData, (LONG_PTR)i * (LONG_PTR)sizeof(FeatureModuleRow))) break;
    }
    return list->count;
}

INT32 CtxBroadcastEvent(DriverContext* ctx, UINT event, void* data)
{
    FeatureModuleList* list = ModulesOf(ctx);
    if (!list) return 0;
    for (INT16 i = 0; i < list->count; i++) {
        FeatureModuleRow* r = &list->rows[i];
        if (r->event && r->event(ctx, event, data, r->privateData)) break;
    }
    return list->count;
}

void CtxNotifySettingsReloaded(DriverContext* ctx) { CtxBroadcastEvent(ctx, EVENT_SETTINGS_RELOADED, NULL); }

INT32 ModDialogNone(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                    void* priv)
{
    return 0;
}

INT32 CtxDispatchDialogMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                               LPARAM lParam)
{
    INT32 r = DlgSetInitialPageTexts(ctx, page, control, message, wParam, lParam);
    if (r) return r;
    FeatureModuleList* list = ModulesOf(ctx);
    if (!list) return 0;
    for (INT16 i = 0; i < list->count; i++) {
        FeatureModuleRow* m = &list->rows[i];
        if (m->dialog && (r = m->dialog(ctx, page, control, message, wParam, lParam, m->privateData)) != 0) return r;
    }
    return 0;
}

// ---- item rows -------------------------------------------------------------------------------------------

ItemTable* CtxSaveItemRows(DriverContext* ctx)
{
    if (!ctx || !ctx->items || !ctx->items->rows) return NULL;
    ItemTable* copy = (ItemTable*)UtilAllocZero(sizeof *copy);
    if (!copy) return NULL;
    *copy = *ctx->items;
    copy->auxRecords = NULL;  // shared with the context
    copy->rows = (ItemDescriptor*)UtilAllocZero((SIZE_T)ctx->items->count * sizeof(ItemDescriptor));
    if (!copy->rows) {
        UtilFreeGlobal(copy);
        return NULL;
    }
    memcpy(copy->rows, ctx->items->rows, (SIZE_T)ctx->items->count * sizeof(ItemDescriptor));
    return copy;
}

void CtxRestoreItemRows(DriverContext* ctx, ItemTable* copy)
{
    if (!copy) return;
    if (ctx && ctx->items && ctx->items->rows && copy->rows) {
        INT n = ctx->items->count < copy->count ? ctx->items->count : copy->count;
        memcpy(ctx->items->rows, copy->rows, (SIZE_T)n * sizeof(ItemDescriptor));
    }
    UtilFreeGlobal(copy->rows);
    UtilFreeGlobal(copy);
}

// ---- pages and controls ------------------------------------------------------------------------------------

// The page table a context searches (the template searches the static one).
static PageTable* CtxPagesOf(DriverContext* ctx)
{
    if (!ctx || CtxIsTemplate(ctx)) return (PageTable*)UiGetStaticPageTable();
    return ctx->pages;
}

PageRow* CtxFindPageById(DriverContext* ctx, UINT16 pageId)
{
    PageTable* t = CtxPagesOf(ctx);
    if (!t || !t->rows) return NULL;
    for (INT i = 0; i < t->count; i++)
        if (t->rows[i].pageId == pageId) return &t->rows[i];
    return NULL;
}

PageRow* CtxFindPageByWindow(DriverContext* ctx, HWND window)
{
    PageTable* t = CtxPagesOf(ctx);
    if (!t || !t->rows || !window) return NULL;
    for (INT i = 0; i < t->count; i++)
        if (t->rows[i].window == window) return &t->rows[i];
    return NULL;
}

PageRow* CtxFindPageByName(DriverContext* ctx, const char* name)
{
    PageTable* t = CtxPagesOf(ctx);
    if (!t || !t->rows || !name) return NULL;
    for (INT i = 0; i < t->count; i++)
        if (t->rows[i].name && !strcmp(t->rows[i].name, name)) return &t->rows[i];
    return NULL;
}

ControlRow* CtxGetPageControl(PageRow* page, INT32 index)
{
    if (!page || !page->controls || index < 0 || index >= page->controlCount) return NULL;
    return &page->controls[index];
}

// Which field of a control row a search compares.
enum { MATCH_CONTROL_ID, MATCH_SYMBOL_ID, MATCH_WINDOW };

static BOOL ControlMatches(const ControlRow* c, int field, UINT_PTR key)
{
    switch (field) {
    case MATCH_CONTROL_ID: return c->controlId == (UINT16)key;
    case MATCH_SYMBOL_ID: return c->symbolId == (UINT16)key;
    default: return (UINT_PTR)c->window == key;
    }
}

// The first matching control, in the given page or in all pages in page and control order.
static ControlRow* FindControl(DriverContext* ctx, PageRow* page, int field, UINT_PTR key)
{
    if (page) {
        for (INT i = 0; i < page->controlCount && page->controls; i++)
            if (ControlMatches(&page->controls[i], field, key)) return &page->controls[i];
        return NULL;
    }
    PageTable* t = CtxPagesOf(ctx);
    if (!t || !t->rows) return NULL;
    for (INT p = 0; p < t->count; p++)
        for (INT i = 0; i < t->rows[p].controlCount && t->rows[p].controls; i++)
            if (ControlMatches(&t->rows[p].controls[i], field, key)) return &t->rows[p].controls[i];
    return NULL;
}

// Compares the dialog control id (the row's second field).
ControlRow* CtxFindControlByItem(DriverContext* ctx, PageRow* page, UINT16 controlId)
{
    return FindControl(ctx, page, MATCH_CONTROL_ID, controlId);
}

ControlRow* CtxFindControlByWindow(DriverContext* ctx, PageRow* page, HWND window)
{
    return window ? FindControl(ctx, page, MATCH_WINDOW, (UINT_PTR)window) : NULL;
}

// Compares the symbol id (the row's first field).
ControlRow* CtxFindControlById(DriverContext* ctx, PageRow* page, UINT16 symbolId)
{
    return FindControl(ctx, page, MATCH_SYMBOL_ID, symbolId);
}

ControlRow* CtxFindControlBySymbolName(DriverContext* ctx, PageRow* page, const char* name)
{
    const SymbolRow* s = CtxFindSymbolByName(name);
    return s ? CtxFindControlById(ctx, page, s->symbolId) : NULL;
}
