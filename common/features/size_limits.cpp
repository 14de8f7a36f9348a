// The size limits of custom paper sizes and of the size controls that edit them.
#include "size_limits.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "description/desc_node_rules.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"
#include "settings/context/context_page_ids.h"

enum {
    PLATFORM_ANY = 3,
    PLATFORM_NT = 2,  // this system runs the NT family
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

const CustomSizeLimitRow* PgSizeDriverLimitTable(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    const ModelInfo* mi = CtxOrTemplate(ctx)->modelInfo;
    const ModelTable* t = mi ? (const ModelTable*)mi->slot[MI_MODEL_TABLE].pointer : NULL;
    const ModelTableRow* driver = (const ModelTableRow*)CtxFindDriverName(ctx, ctx->work->identity.driverName);
    if (!t || !driver || driver < t->rows || driver >= t->rows + t->count) return NULL;
    UINT64 position = (UINT64)(driver - t->rows) + 1;
    if (position > 32) return NULL;
    for (const DriverCustomSizeLimits* d = TblGetDriverCustomSizeLimits(); d && d->table; d++)
        if (d->nameMask & (1u << (position - 1))) return d->table;
    return NULL;
}

BOOL PgSizeFreeSizeLimits(DriverContext* ctx, LONG_PTR tray, LONG_PTR orientation, LONG* maximum, LONG* minimum,
                          BOOL lengthFlag)
{
    // The driver's own table, else the default one.
    const CustomSizeLimitRow* row = PgSizeDriverLimitTable(ctx);
    if (!row) row = TblGetCustomSizeLimits();
    for (; row && row->key2; row++)
        if ((LONG_PTR)row->key2 == tray && (LONG_PTR)row->key3 == orientation &&
            (row->key1 == PLATFORM_ANY || row->key1 == PLATFORM_NT))
            break;
    if (!row || !row->key2) return FALSE;
    BOOL mm = ItemIsUnitMillimetre(ctx);
    LONG hi = (LONG)(mm ? (lengthFlag ? row->maxLength : row->maxWidth) : (lengthFlag ? row->maxLength2 : row->maxWidth2));
    LONG lo = (LONG)(mm ? (lengthFlag ? row->minLength : row->minWidth) : (lengthFlag ? row->minLength2 : row->minWidth2));
    LONG d = ItemGetInDisplayUnits(ctx, 0, hi);
    if (hi < ItemSetFromDisplayUnits(ctx, 0, d)) hi = ItemSetFromDisplayUnits(ctx, 0, d - 1);
    LONG dl = ItemGetInDisplayUnits(ctx, 0, lo);
    if (ItemSetFromDisplayUnits(ctx, 0, dl) < lo) lo = ItemSetFromDisplayUnits(ctx, 0, dl + 1);
    if (maximum) *maximum = hi;
    if (minimum) *minimum = lo;
    return TRUE;
}

// The size controls of the two pages: 1 a length, 0 a width, -1 none.
static int SizeKind(UINT16 pageId, UINT16 controlId)
{
    static const UINT16 k1017Length[] = {2220, 2221, 2392, 2393, 2400, 2401};
    static const UINT16 k1017Width[] = {2224, 2225, 2394, 2395, 2398, 2399};
    static const UINT16 k1041Length[] = {2682, 2685, 2683, 2686, 2684, 2687};
    static const UINT16 k1041Width[] = {2689, 2692, 2690, 2693, 2691, 2694};
    const UINT16* length = pageId == PAGE_FREE_SIZE ? k1017Length : pageId == PAGE_FREE_SIZE_INPUT ? k1041Length : NULL;
    const UINT16* width = pageId == PAGE_FREE_SIZE ? k1017Width : pageId == PAGE_FREE_SIZE_INPUT ? k1041Width : NULL;
    for (int i = 0; length && i < 6; i++) {
        if (length[i] == controlId) return 1;
        if (width[i] == controlId) return 0;
    }
    return -1;
}

BOOL PgSizePageControlLimits(DriverContext* ctx, const PageRow* page, const ControlRow* control, LONG* maximum,
                             LONG* minimum)
{
    if (!page || !control) return FALSE;
    int kind = SizeKind(page->pageId, control->controlId);
    if (kind < 0) return FALSE;
    LONG_PTR tray, orientation;
    if (page->pageId == PAGE_FREE_SIZE) {
        tray = Get(ctx, ITEM_wdmFreeSizeTray);
        orientation = Get(ctx, ITEM_wdmFreeSizeOrient);
    } else if (Get(ctx, ITEM_wdmInputFreeSizeType) == 1) {
        tray = Get(ctx, ITEM_vdmPaperFreeSizeTray);
        orientation = Get(ctx, ITEM_vdmPaperFreeSizeOrient);
    } else {
        tray = Get(ctx, ITEM_vdmPrintFreeSizeTray);
        orientation = Get(ctx, ITEM_vdmPrintFreeSizeOrient);
    }
    return PgSizeFreeSizeLimits(ctx, tray, orientation, maximum, minimum, kind == 1);
}

BOOL PgSizePageControlDisplayLimits(DriverContext* ctx, const PageRow* page, const ControlRow* control, LONG* minimum,
                                    LONG* maximum)
{
    if (!control) return FALSE;
    LONG hi = 0, lo = 0;
    if (PgSizePageControlLimits(ctx, page, control, &hi, &lo)) {
        hi = ItemGetInDisplayUnits(ctx, 0, hi);
        lo = ItemGetInDisplayUnits(ctx, 0, lo);
    } else {
        DescNumericRange range;
        if (!DescGetNodeNumericRange(control->node, &range)) return FALSE;
        hi = ItemGetInDisplayUnits(ctx, 0, range.maximum);
        if (ItemSetFromDisplayUnits(ctx, 0, hi) > range.maximum) hi--;
        lo = ItemGetInDisplayUnits(ctx, 0, range.minimum);
        if (ItemSetFromDisplayUnits(ctx, 0, lo) < range.minimum) lo++;
    }
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return TRUE;
}

BOOL PgSizeCurrentPageControlLimits(DriverContext* ctx, const ControlRow* control, LONG* maximum, LONG* minimum)
{
    if (!ctx) return FALSE;
    return PgSizePageControlLimits(ctx, CtxFindPageById(ctx, ctx->currentPageId), control, maximum, minimum);
}
