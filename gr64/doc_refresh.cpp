// The settings refresh at the start of every document: the credential strings of the context
// are kept, the items stored as printer data and the cached device state are read again, the
// application's devmode (the device's copy) is merged with the document-start flags, the
// document's own adjustments are made (collation, fitting to the output paper), the
// bidirectional state is set, the kept credentials are put back and the job's credentials are
// taken from the job-credential library.
#include "out_channel.h"
#include "doc_settings.h"
#include <string.h>
#include "session/devmode_merge.h"
#include "storage/bidi_cache.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/base/static_tables.h"
#include "storage/prn_store.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/items/item_tables.h"

// ---- kept credential strings ----------------------------------------------------------------------

// A credential text is kept only up to its length; a longer one is not put back.
typedef struct _DocKeptText {
    UINT16 itemId;
    UINT16 maxChars;
} DocKeptText;
static const DocKeptText g_keptTexts[] = {
    {ITEM_vdmUserID, 8},      {ITEM_vdmUserCode, 8},       {ITEM_vdmOwnerName, 16}, {ITEM_vdmDocumentName, 16},
    {ITEM_vdmJOBPassword, 8}, {ITEM_vdmStoredPassword, 8}, {ITEM_vdmTelNo, 64},
};
#define DOC_KEPT_TEXTS (sizeof g_keptTexts / sizeof g_keptTexts[0])
#define DOC_KEPT_CHARS 65

typedef struct _DocKeptCredentials {
    WCHAR text[DOC_KEPT_TEXTS][DOC_KEPT_CHARS];
    LONG_PTR telLine;
} DocKeptCredentials;

static void KeepCredentials(DriverContext* ctx, DocKeptCredentials* kept)
{
    memset(kept, 0, sizeof *kept);
    for (SIZE_T i = 0; i < DOC_KEPT_TEXTS; i++) {
        ItemDescriptor* d = ItemFindById(ctx, g_keptTexts[i].itemId);
        if (!d) continue;
        UINT cap = ItemStringCapacity(d);
        LPWSTR buf = (LPWSTR)LocalAlloc(LPTR, (cap + 1) * sizeof(WCHAR));
        if (!buf) continue;
        ItemGetString(ctx, d, buf);
        if (lstrlenW(buf) <= g_keptTexts[i].maxChars) lstrcpynW(kept->text[i], buf, DOC_KEPT_CHARS);
        SecureZeroMemory(buf, (cap + 1) * sizeof(WCHAR));
        LocalFree(buf);
    }
    kept->telLine = ItemGetStoredValueById(ctx, ITEM_vdmTelLine, NULL);
}

static void PutBackCredentials(DriverContext* ctx, DocKeptCredentials* kept)
{
    for (SIZE_T i = 0; i < DOC_KEPT_TEXTS; i++) {
        if (!kept->text[i][0]) continue;
        ItemDescriptor* d = ItemFindById(ctx, g_keptTexts[i].itemId);
        if (d) ItemSetString(ctx, d, kept->text[i]);
    }
    ItemSetStoredValueById(ctx, ITEM_vdmTelLine, kept->telLine, NULL);
    SecureZeroMemory(kept, sizeof *kept);
}

// ---- the cached device state ----------------------------------------------------------------------

// 1 when the section has a "BidiFlag" key.
static BOOL DocHasCachedBidiFlag(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    return IniGetInt(section, TEXT("BidiFlag"), 7, path) != 7 || IniGetInt(section, TEXT("BidiFlag"), 8, path) != 8;
}

// 1 when printer data "BidiFlag" (4 bytes) has bit 0: the device information came from the
// printer.
static BOOL DocIsBidiFlagSet(HANDLE printer)
{
    DWORD type = 0, needed = 0, value = 0;
    if (!printer) return FALSE;
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("BidiFlag"), &type, (LPBYTE)&value, sizeof value, &needed) != ERROR_SUCCESS)
        return FALSE;
    return needed == sizeof value && (value & 1);
}

void DocRefreshBiDirect(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return;
    BOOL on;
    if (DmGetCurServerClientMode(ctx) == 1 || !DocHasCachedBidiFlag(ctx)) on = DocIsBidiFlagSet(ctx->printer);
    else on = BidiIsCachedBidiFlagSet(ctx);
    ItemSetStoredValueById(ctx, ITEM_vdmBiDirect, on ? 1 : 0, NULL);
}

// ---- the save sets of the output-paper adjustments ------------------------------------------------

static void SaveSet(DriverContext* ctx, int set, INT32 saved)
{
    DmDocSaveSet* s = CtxGetDocSaveSet(ctx, set);
    if (!s) return;
    s->outPaperSize = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmOutPaperSize, NULL);
    s->scaleFunc = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectScale, NULL);
    s->scaleType = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmScaleType, NULL);
    s->saved = saved;
}

static void RestoreSet(DriverContext* ctx, int set)
{
    const DmDocSaveSet* s = CtxGetDocSaveSet(ctx, set);
    if (!s || !s->saved) return;
    ItemSetStoredValueById(ctx, ITEM_vdmOutPaperSize, s->outPaperSize, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectScale, s->scaleFunc, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmScaleType, s->scaleType, NULL);
}

static INT32 SetSaved(DriverContext* ctx, int set)
{
    const DmDocSaveSet* s = CtxGetDocSaveSet(ctx, set);
    return s ? s->saved : 0;
}

static void MarkSetSaved(DriverContext* ctx, int set, INT32 saved)
{
    DmDocSaveSet* s = CtxGetDocSaveSet(ctx, set);
    if (s) s->saved = saved;
}

static void DocSaveSet1(DriverContext* ctx, INT32 saved) { SaveSet(ctx, 0, saved); }
static void DocSaveSet2(DriverContext* ctx, INT32 saved) { SaveSet(ctx, 1, saved); }
void DocRestoreSet1(DriverContext* ctx) { RestoreSet(ctx, 0); }
void DocRestoreSet2(DriverContext* ctx) { RestoreSet(ctx, 1); }
INT32 DocSet1Saved(DriverContext* ctx) { return SetSaved(ctx, 0); }
INT32 DocSet2Saved(DriverContext* ctx) { return SetSaved(ctx, 1); }
void DocSetSet1Saved(DriverContext* ctx, INT32 saved) { MarkSetSaved(ctx, 0, saved); }
void DocSetSet2Saved(DriverContext* ctx, INT32 saved) { MarkSetSaved(ctx, 1, saved); }

// ---- the adjustments ------------------------------------------------------------------------------

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

static BOOL OutPaperIsAuto(DriverContext* ctx)
{
    LONG_PTR q = Get(ctx, ITEM_vdmOutPaperSize);
    return q >= 1024 && q <= 1028;
}

// Duplex is on with a duplex type the scaling cannot go with.
static BOOL DuplexBlocksScaling(DriverContext* ctx)
{
    LONG_PTR type = Get(ctx, ITEM_vdmDuplexType);
    return Get(ctx, ITEM_vdmFuncSelectDuplex) && (type < 1 || type > 3);
}

static void SetAutoOutputPaper(DriverContext* ctx)
{
    ItemSetStoredValueById(ctx, ITEM_vdmOutPaperSize, ItemGetAutoOutputPaper(ctx), NULL);
    ItemComputeDestPaperItemsNoSwap(Get(ctx, ITEM_vdmOutPaperSize), ITEM_vdmOutPaperSize, ctx, (DEVMODEW*)ctx->values);
}

void DocFitAutoPaper1(DriverContext* ctx)
{
    if (!ctx || !ctx->values || !OutPaperIsAuto(ctx)) return;
    if (!ItemNeedsFitToAutoPaper(ctx)) {
        DocSetSet1Saved(ctx, 0);
        return;
    }
    DocSaveSet1(ctx, 1);
    SetAutoOutputPaper(ctx);
    if (!Get(ctx, ITEM_vdmFuncSelectNup) && !DuplexBlocksScaling(ctx)) {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectScale, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmScaleType, 2, NULL);
    }
}

void DocFitAutoPaper2(DriverContext* ctx)
{
    if (!ctx || !ctx->values || !OutPaperIsAuto(ctx)) return;
    if (ItemNeedsFitToAutoPaper(ctx)) {
        DocSetSet2Saved(ctx, 0);
        return;
    }
    DocSaveSet2(ctx, 1);
    const DEVMODEW* dm = (const DEVMODEW*)ctx->values;
    if (!TblIsPaperInAutoGroup(ctx, (UINT32)(UINT16)dm->dmPaperSize)) return;
    SetAutoOutputPaper(ctx);
    BOOL fixedScale = Get(ctx, ITEM_vdmFuncSelectScale) && Get(ctx, ITEM_vdmScaleType) != 2;
    if (!Get(ctx, ITEM_vdmFuncSelectNup) && !DuplexBlocksScaling(ctx) && !fixedScale) {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectScale, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmScaleType, 1, NULL);
    }
}

void DocAdjustSettings(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return;
    const DEVMODEW* dm = (const DEVMODEW*)ctx->values;
    if (!(dm->dmFields & DM_COLLATE)) ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectSort, 0, NULL);
    else if (dm->dmCollate == 1) ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectSort, 1, NULL);
    LONG_PTR front = Get(ctx, ITEM_vdmFrontFunc);
    if (front & DOC_FRONT_FIT_AUTO_1) DocFitAutoPaper1(ctx);
    if (front & DOC_FRONT_FIT_AUTO_2) DocFitAutoPaper2(ctx);
    CtxBroadcastEvent(ctx, EVENT_DOCUMENT_ADJUST, NULL);
}

// ---- the refresh ----------------------------------------------------------------------------------

INT32 DocRefreshSettings(DriverContext* ctx, const BYTE* devmodeCopy, UINT32 flags, HANDLE printer, DWORD jobId)
{
    if (!ctx) return 1;
    DocKeptCredentials kept;
    KeepCredentials(ctx, &kept);
    PrnDataLoadItemClass(printer, ctx, -1, 0);
    PrnDataLoadItemClass(printer, ctx, 3, 2);
    if (BidiIsCachedBidiFlagSet(ctx)) BidiLoadDeviceStateSection(ctx);
    // A failed merge leaves the context as it stands; the document goes on with it.
    DmMerge(ctx, (const DEVMODEW*)devmodeCopy, flags);
    DocAdjustSettings(ctx);
    DocRefreshBiDirect(ctx);
    PutBackCredentials(ctx, &kept);
    JobCredStep(ctx, printer, jobId);
    ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectPreviewFlag, 1, NULL);
    return 1;
}
