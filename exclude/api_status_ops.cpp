// The set and get operations of the status items: the gates, the three snapshots and their
// rollback, the handler calls, the post-set resolution that fills the changed-status bitmap,
// and the status map of which related items the rules disabled or greyed.
#include "api_status_int.h"
#include "api_status_ids.h"
#include <string.h>
#include <winspool.h>
#include "api_devmode.h"
#include "api_model.h"
#include "api_tables.h"
#include "exc_tables.h"
#include "features/cover_chapters.h"
#include "settings/context/context_api.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_fields.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/storage_lock_data.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/items/item_blocks.h"

// ---- versions ----------------------------------------------------------------------------------

INT32 ApiStatusCheckRecordVersion(UINT32 id, const BYTE* record, UINT32 highest, INT32 mode)
{
    (void)id;
    if (!record) return 2;
    UINT32 v = RecU32(record, 0);
    if (v <= highest) return 0;
    return mode == 2 ? 2 : 1;
}

INT32 ApiStatusCompareVersion(UINT32 id, UINT32 highest, UINT32 requested)
{
    (void)id;
    if (requested == 0 || requested == highest) return 0;
    return requested < highest ? 1 : 2;
}

UINT32 ApiChangedStatusBitmapBytes(void)
{
    return ApiGetCurrentVersion() < 6 ? API_STATUS_BITMAP_SMALL : API_STATUS_BITMAP_LARGE;
}

void ApiChangedStatusBitmapMark(ApiChangedStatusBitmap bitmap, UINT32 id)
{
    UINT32 byte = (id - 1) / 8;
    if (bitmap && id && byte < ApiChangedStatusBitmapBytes()) bitmap[byte] |= (BYTE)(0x80 >> ((id - 1) % 8));
}

void ApiChangedStatusBitmapClear(ApiChangedStatusBitmap bitmap)
{
    if (bitmap) memset(bitmap, 0, ApiChangedStatusBitmapBytes());
}

// The ids a walk over the current version's statuses visits: 1 to the low limit, then 257 to
// the high limit; 0 ends the walk.
static UINT32 NextStatusId(UINT32 id)
{
    INT32 low = ApiStatusLimit(0), high = ApiStatusLimit(1);
    UINT32 next = id + 1;
    if (next > (UINT32)low && next < 257) next = 257;
    return next <= (UINT32)high && next <= API_STATUS_LAST_ID ? next : 0;
}

// ---- the status map ------------------------------------------------------------------------------

// Rebuilds the handle's status map (which related items the rules disable or grey now).
static void ApiStatusRebuildMap(DriverContext* ctx)
{
    ApiContextState* st = ApiGetContextState(ctx);
    if (!ctx || !ctx->work || !st || !st->statusMap) return;
    memset(st->statusMap, 0, (size_t)st->statusSlots * sizeof(ApiStatusMap));
    for (UINT32 id = 1; id; id = NextStatusId(id)) {
        const ApiStatusRow* row = ApiStatusFindRow(id);
        if (!row || !row->supported) continue;
        UINT32 slot = id - 1;
        if (slot >= (UINT32)st->statusSlots) continue;
        for (UINT32 s = 0; s < API_STATUS_RELATED && row->related[s]; s++) {
            const FeatureNode* n = ApiFindItemNode(row->related[s], ctx);
            if (!n) continue;
            ApiStatusMapEntry* e = &st->statusMap[slot].related[s];
            e->disabled = RuleIsOptionDisabled(n, 0, ctx) == 1;
            e->greyed = RuleIsOptionGreyed(n, 0, ctx) == 1;
        }
    }
}

void ApiStatusRefreshSnapshot(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->savedBlock) return;
    CtxFreeSavedFontLists(ctx);
    CtxSaveDevmodeCopy(ctx);
    ApiStatusRebuildMap(ctx);
}

// ---- snapshots --------------------------------------------------------------------------------------

typedef struct _StatusSnapshot {
    BYTE* devmode;
    BYTE* section3;
    ChapterRecord* chapters;
    INT32 chapterRows;
} StatusSnapshot;

// The chapter rows to copy: wdmChapterMax + 1 as the settings name them, never more than the
// table holds.
static ChapterRecord* CopyChapters(DriverContext* ctx, INT32 wanted, INT32* rows, BOOL* failed)
{
    *rows = 0;
    *failed = FALSE;
    INT32 held = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &held);
    if (!table || held <= 0) return NULL;
    INT32 n = wanted < held ? wanted : held;
    if (n <= 0) return NULL;
    ChapterRecord* copy = (ChapterRecord*)UtilAllocZero((DWORD)n * sizeof(ChapterRecord));
    if (!copy) {
        *failed = TRUE;
        return NULL;
    }
    memcpy(copy, table, (size_t)n * sizeof(ChapterRecord));
    *rows = n;
    return copy;
}

static void RestoreChapters(DriverContext* ctx, const ChapterRecord* copy, INT32 rows)
{
    INT32 held = 0;
    ChapterRecord* table = copy ? PgCoverChapterTable(ctx, &held) : NULL;
    if (!table) return;
    INT32 n = rows < held ? rows : held;
    memcpy(table, copy, (size_t)n * sizeof(ChapterRecord));
}

static INT32 ChapterLimit(DriverContext* ctx, UINT16 item)
{
    LONG_PTR v = ItemGetStoredValueById(ctx, item, NULL);
    return v < 0 || v > 0xFFFF ? 0 : (INT32)v;
}

static BOOL TakeSnapshots(DriverContext* ctx, StatusSnapshot* s)
{
    memset(s, 0, sizeof *s);
    s->devmode = ApiSnapshotDevmode(ctx);
    BOOL hasSection3 = CtxGetDevmodeSection3(ctx) && DmGetSection3Size();
    s->section3 = ApiSnapshotSection3(ctx);
    BOOL failed = FALSE;
    s->chapters = CopyChapters(ctx, ChapterLimit(ctx, ITEM_wdmChapterMax) + 1, &s->chapterRows, &failed);
    if (!s->devmode || (hasSection3 && !s->section3)) failed = TRUE;
    return !failed;
}

static void EndSnapshots(DriverContext* ctx, StatusSnapshot* s, BOOL failed, BYTE* bitmap)
{
    if (failed) ApiChangedStatusBitmapClear(bitmap);
    ApiRestoreDevmodeSnapshot(ctx, s->devmode, failed);
    ApiRestoreSection3Snapshot(ctx, s->section3, failed);
    if (s->chapters) {
        if (failed) RestoreChapters(ctx, s->chapters, s->chapterRows);
        UtilFreeGlobal(s->chapters);
    }
    if (failed) PrnDataSavePrinterClassItems(ctx);
    memset(s, 0, sizeof *s);
}

// ---- the post-set resolution ---------------------------------------------------------------------

static BOOL IsTextType(UINT type)
{
    return type == 7 || type == 8 || type == ITYPE_TEXT || type == ITYPE_WTEXT || (type >= 13 && type <= 15);
}

// Whether the item's value differs from the applied copy (the value before the set).
static BOOL ItemChanged(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (!d) return FALSE;
    UINT type = ITEM_TYPE(d->sizeType);
    if (IsTextType(type)) {
        BYTE* a = ItemValuePtr(ctx, d);
        BYTE* b = ItemAppliedValuePtr(ctx, d);
        if (!a || !b) return FALSE;
        UINT size = ITEM_SIZE(d->sizeType);
        BOOL wide = type == ITYPE_WTEXT || type == 8;
        for (UINT i = 0; i < size; i += wide ? 2 : 1) {
            BOOL endA = wide ? (i + 1 >= size || (!a[i] && !a[i + 1])) : !a[i];
            BOOL endB = wide ? (i + 1 >= size || (!b[i] && !b[i + 1])) : !b[i];
            if (endA || endB) return endA != endB;
            if (a[i] != b[i] || (wide && a[i + 1] != b[i + 1])) return TRUE;
        }
        return FALSE;
    }
    return ItemReadStoredValue(ctx, d) != ItemReadAppliedValue(ctx, d);
}

static BOOL IsJobText(UINT16 item)
{
    return item == ITEM_vdmUserID || item == ITEM_vdmJOBPassword || item == ITEM_vdmStoredPassword ||
           item == ITEM_vdmOwnerName || item == ITEM_vdmDocumentName || item == ITEM_vdmMergeFileName ||
           item == ITEM_wdmOvlPath;
}

static BOOL IsColorRow(UINT32 id)
{
    return (id >= API_STATUS_COLOR_MODE && id <= API_STATUS_COLOR_BALANCE) || id == API_STATUS_COLOR_REVISION ||
           id == API_STATUS_ICM_INTENT || id == API_STATUS_COLOR_MATCHING_MODE;
}

// Whether a changed related item of another row marks that row.
static BOOL ChangeCounts(DriverContext* ctx, UINT32 id, UINT32 slot, UINT16 item)
{
    const ApiStatusItemRow* sw = NULL;
    UINT16 switchItem = ApiStatusIdToItem(id, &sw);
    if (switchItem && sw) {
        const FeatureNode* sn = ApiFindItemNode(switchItem, ctx);
        if ((sw->kind & 1) && sn && (RuleIsOptionDisabled(sn, 0, ctx) || RuleIsOptionGreyed(sn, 0, ctx))) return FALSE;
        if ((sw->kind & 2) && (item == ITEM_vdmCoverType || item == ITEM_vdmMarkPaperType) &&
            !ItemGetStoredValueById(ctx, switchItem, NULL))
            return FALSE;
    }
    const FeatureNode* n = ApiFindItemNode(item, ctx);
    ApiContextState* st = ApiGetContextState(ctx);
    if (!n || !st || !st->statusMap) return TRUE;
    if (RuleIsOptionDisabled(n, 0, ctx) == 1) return FALSE;
    if (RuleIsOptionGreyed(n, 0, ctx) == 1 && id - 1 < (UINT32)st->statusSlots && st->statusMap[id - 1].related[slot].greyed)
        return FALSE;
    return TRUE;
}

// Whether the devmode carries a paper length and width of its own (both non-zero, both field
// bits set).
static BOOL OwnPaperSize(DriverContext* ctx)
{
    const DEVMODEW* dm = CtxGetDevmode(ctx);
    const DWORD both = DM_PAPERLENGTH | DM_PAPERWIDTH;
    return dm && dm->dmPaperLength > 0 && dm->dmPaperWidth > 0 && (dm->dmFields & both) == both;
}

static BOOL RowChanged(DriverContext* ctx, const ApiStatusRow* row)
{
    UINT32 id = row->id;
    if (id == API_STATUS_RESOLUTION) {
        INT32 lock = PrnDataGetResolutionLockMode(ctx);
        if (lock == -1) return FALSE;
    }
    if (id == API_STATUS_MARGIN_SHIFT && !ItemChanged(ctx, ITEM_vdmFuncSelectMargin)) return FALSE;
    for (UINT32 s = 0; s < API_STATUS_RELATED && row->related[s]; s++) {
        UINT16 item = row->related[s];
        if ((item == ITEM_vdmExtOutput2SeparationSheet || item == ITEM_vdmSeparationSheetCycle) &&
            ApiGetCurrentVersion() <= 9)
            continue;
        if (id == API_STATUS_MARGIN_SHIFT && item == ITEM_vdmFuncSelectMargin) continue;
        if (id == API_STATUS_RESOLUTION) {
            INT32 lock = PrnDataGetResolutionLockMode(ctx);
            if ((lock == 0 && item == ITEM_vdmDstResolutionBoth) || (lock == 1 && item == ITEM_vdmDstResolutionW)) continue;
        }
        // The paper's length and width count only while the devmode names a size of its own:
        // both set and both field bits on; then any change of them counts.
        if (id == API_STATUS_PAPER && (item == ITEM_dmPaperLength || item == ITEM_dmPaperWidth)) {
            if (OwnPaperSize(ctx) && ItemChanged(ctx, item)) return TRUE;
            continue;
        }
        if (id == API_STATUS_SCALE && item == ITEM_vdmScaleV) {
            LONG_PTR t = ItemGetStoredValueById(ctx, ITEM_vdmScaleType, NULL);
            if (t == 0 || t == 1 || t == 2) continue;
        }
        INT32 forms = IsColorRow(id) ? 4 : 1;
        for (INT32 f = 0; f < forms; f++) {
            UINT16 it = f == 0 ? item : ApiMapItemByObject(ctx, item, f - 1);
            if (f > 0 && it == item) continue;
            if (!ItemChanged(ctx, it)) continue;
            if (IsJobText(it) || id == API_STATUS_COLOR_MATCHING || id == API_STATUS_PRINTER_SIDE) return TRUE;
            // Fitted to the paper, the width follows the paper: any change of it counts.
            if (id == API_STATUS_SCALE && it == ITEM_vdmScaleH && ItemGetStoredValueById(ctx, ITEM_vdmScaleType, NULL) == 2)
                return TRUE;
            if (ChangeCounts(ctx, id, s, it)) return TRUE;
        }
    }
    return FALSE;
}

// Whether the set id's own bit is reported: the rules turned the request into another form.
static BOOL OwnBit(DriverContext* ctx, UINT32 id, const BYTE* r)
{
    static const LONG_PTR nup[][2] = {{1, 3}, {3, 1}, {3, 2}, {129, 130}, {130, 129}, {161, 163}, {163, 161}, {163, 162}};
    static const LONG_PTR duplex[][2] = {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}};
    LONG_PTR req = (LONG_PTR)RecU32(r, API_REC_OFF_VALUE);
    if (id == API_STATUS_NUP) {
        LONG_PTR got = ItemGetStoredValueById(ctx, ITEM_vdmNUPType, NULL);
        for (auto& p : nup)
            if (p[0] == got && p[1] == req) return TRUE;
    } else if (id == API_STATUS_DUPLEX) {
        LONG_PTR got = ItemGetStoredValueById(ctx, ITEM_vdmDuplexType, NULL);
        for (auto& p : duplex)
            if (p[0] == got && p[1] == req) return TRUE;
    } else if (id == API_STATUS_SORT) {
        INT32 c = ApiStatusCaps(ctx, 76);
        return c != -1 && c != 0 && ItemGetStoredValueById(ctx, ITEM_vdmExtOutput2SeparationSheet, NULL) &&
               ItemGetStoredValueById(ctx, ITEM_vdmSeparationSheetCycle, NULL) != (LONG_PTR)RecU32(r, API_REC_OFF_THIRD);
    } else if (id == API_STATUS_CHAPTERS) {
        return ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectChapter, NULL) != (LONG_PTR)RecU32(r, API_REC_OFF_VALUE);
    } else if (id == API_STATUS_PAPER_ROTATION && ApiGetCurrentVersion() >= 14) {
        return ItemChanged(ctx, ITEM_vdmRotationMode) &&
               (ItemChanged(ctx, ITEM_vdmNupLayout) || ItemChanged(ctx, ITEM_vdmBookLayout));
    }
    return FALSE;
}

static void RunFollowUps(DriverContext* ctx, UINT32 id, const BYTE* r)
{
    switch (id) {
    case API_STATUS_MEDIA_TYPE:
        ItemSetStoredValueById(ctx, ITEM_wdmUIStart, 1, NULL);
        ApiStatusRunItem(ctx, ITEM_vdmMediaType);
        ItemSetStoredValueById(ctx, ITEM_wdmUIStart, 0, NULL);
        break;
    case API_STATUS_SORT: ApiStatusRunItem(ctx, ITEM_vdmSortType); break;
    case API_STATUS_JOB: {
        UINT32 method = RecU32(r, API_JOB_OFF_TYPE), flags = RecU32(r, API_JOB_OFF_FLAGS);
        if ((flags & 0x1) && (method <= 3 || (method >= 8 && method <= 10))) ApiStatusRunItem(ctx, ITEM_vdmUserID);
        if (method == 1 && (flags & 0x82)) ApiStatusRunItem(ctx, ITEM_vdmJOBPassword);
        if (method == 3) {
            if (flags & 0x104) ApiStatusRunItem(ctx, ITEM_vdmStoredPassword);
            if (flags & 0x8) ApiStatusRunItem(ctx, ITEM_vdmOwnerName);
            if (flags & 0x10) ApiStatusRunItem(ctx, ITEM_vdmDocumentName);
        }
        if (method == 5 && (flags & 0x20)) ApiStatusRunItem(ctx, ITEM_vdmMergeFileName);
        if (method == 7 && (flags & 0x40)) ApiStatusRunItem(ctx, ITEM_wdmOvlPath);
        if (method == 8 && (flags & 0x200)) ApiStatusRunItem(ctx, ITEM_vdmDocumentName);
        if (method == 9 || method == 10) {
            if (flags & (method == 9 ? 0x400u : 0x1000u)) ApiStatusRunItem(ctx, ITEM_vdmDocumentName);
            if (flags & (method == 9 ? 0x800u : 0x2000u)) ApiStatusRunItem(ctx, ITEM_vdmStoredPassword);
            if (flags & 0x4000) ApiStatusRunItem(ctx, ITEM_vdmSharedPrnData);
        }
        break;
    }
    case API_STATUS_SCALE: {
        ApiStatusRunItem(ctx, ITEM_vdmScaleType);
        LONG_PTR t = ItemGetStoredValueById(ctx, ITEM_vdmScaleType, NULL);
        if (t == 3) ApiStatusRunItem(ctx, ITEM_vdmScaleV);
        if (t == 1 || t == 3) ApiStatusRunItem(ctx, ITEM_vdmScaleH);
        break;
    }
    case API_STATUS_NUP:
        ApiStatusRunItem(ctx, ITEM_vdmNUPPOSTKind);
        ApiStatusRunItem(ctx, ITEM_vdmNUPType);
        break;
    case API_STATUS_DUPLEX: ApiStatusRunItem(ctx, ITEM_vdmDuplexType); break;
    case API_STATUS_STAPLE: ApiStatusRunItem(ctx, ITEM_vdmStapleType); break;
    case API_STATUS_PUNCH: ApiStatusRunItem(ctx, ITEM_vdmPunchType); break;
    case API_STATUS_PLANES:
        ApiStatusRunItem(ctx, ITEM_vdmPlaneUseCMYKMagenta);
        ApiStatusRunItem(ctx, ITEM_vdmPlaneUseCMYKYellow);
        ApiStatusRunItem(ctx, ITEM_vdmPlaneUseCMYKBlack);
        break;
    case API_STATUS_FOLD: ApiStatusRunItem(ctx, ITEM_vdmFoldType); break;
    case API_STATUS_FOLDING: {
        static const UINT16 items[] = {
            ITEM_vdmFunc2SelectFoldingPunch, ITEM_vdmFunc2SelectFoldingCorner, ITEM_vdmFoldingType,
            ITEM_vdmFoldingLongFanType,      ITEM_vdmFoldingCustomType,        ITEM_vdmFoldingProgramType};
        for (UINT16 it : items) ApiStatusRunItem(ctx, it);
        break;
    }
    case API_STATUS_PROFILE:
        ItemSetStoredValueById(ctx, ITEM_wdmCtrlWorkPrompt, 1, NULL);
        ApiStatusRunItem(ctx, ITEM_vdmUseUserMacro);
        ApiStatusRunItem(ctx, ITEM_vdmPrintMacro);
        ApiStatusRunItem(ctx, ITEM_vdmBalanceMacro);
        ApiStatusRunItem(ctx, ITEM_vdmUserPrintMacro);
        ItemSetStoredValueById(ctx, ITEM_wdmCtrlWorkPrompt, 0, NULL);
        break;
    default: break;
    }
}

static void SetDevmodePaper(DEVMODEW* dm, INT16 width, INT16 length)
{
    dm->dmPaperSize = 256;
    dm->dmPaperWidth = width;
    dm->dmPaperLength = length;
    dm->dmFields = (dm->dmFields | DM_PAPERWIDTH | DM_PAPERLENGTH) & ~(DWORD)DM_PAPERSIZE;
}

void ApiStatusResolveAfterSet(DriverContext* ctx, const ApiStatusRow* row, const BYTE* r, BYTE* bitmap)
{
    if (!ctx->work || !ctx->work->savedBlock) return;
    BOOL uiMode = ItemGetStoredValueById(ctx, ITEM_vdmUIModeChange, NULL) == 1;
    if (uiMode) ItemSetStoredValueById(ctx, ITEM_vdmUIModeChange, 0, NULL);
    BOOL failed = FALSE;
    INT32 beforeRows = 0;
    ChapterRecord* before = CopyChapters(ctx, ChapterLimit(ctx, ITEM_wdmChapterNum) + 1, &beforeRows, &failed);
    if (row->mainItem) ApiStatusRunItem(ctx, row->mainItem);
    RunFollowUps(ctx, row->id, r);
    ItemDescriptor* method = ItemFindById(ctx, ITEM_vdmPrnMethod);
    if (method) PrnDataStoreItem(ctx->printer, ctx, method, LocGetUserIniPath(ctx));
    DEVMODEW* dm = CtxGetDevmode(ctx);
    INT16 width = dm ? dm->dmPaperWidth : 0, length = dm ? dm->dmPaperLength : 0;
    BOOL custom = dm && dm->dmPaperSize == 256;
    if (dm) DmRefreshDerivedFields(dm, ctx, REFRESH_KIND_SHEET_CLOSE);
    // A custom size over the short limit lives only in the free-size items: the handler left the
    // devmode's width and length 0 with DM_PAPERSIZE, and the record's sizes (which need not fit
    // the devmode's 16 bits) are not put back into it.
    if (dm && row->id == API_STATUS_PAPER && RecU32(r, API_REC_OFF_VALUE) == 256 &&
        !ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, NULL)) {
        ApiSetCustomPaperSize(ctx, r);
        // The shorter side is the width, as the handler wrote it; the caller's record stays as given.
        if (dm->dmPaperWidth > dm->dmPaperLength) SetDevmodePaper(dm, dm->dmPaperLength, dm->dmPaperWidth);
    } else if (dm && custom && dm->dmPaperSize == 256 && width && length) SetDevmodePaper(dm, width, length);
    if (ApiGetCurrentVersion() < 6 && row->id == API_STATUS_PLANES)
        ItemSetStoredValueById(ctx, ITEM_vdmUseUserMacro, 1, NULL);
    // The devmode rules run over the new settings (greyed sub-choices kept, media actions,
    // collation) before the changes are reported.
    ApiApplyDevmode(ctx, NULL, 0);
    CtxNotifySettingsReloaded(ctx);
    if (bitmap) {
        ApiChangedStatusBitmapClear(bitmap);
        for (UINT32 id = 1; id; id = NextStatusId(id)) {
            const ApiStatusRow* other = ApiStatusFindRow(id);
            if (!other || !other->supported) continue;
            if (id == row->id) {
                if (OwnBit(ctx, id, r)) ApiChangedStatusBitmapMark(bitmap, id);
                if (id == API_STATUS_COVER_MEDIA_TYPES && ItemChanged(ctx, ITEM_vdmExtOutput2ReverseCoverOutside)) {
                    if (ApiIsItemOffered(ctx, ITEM_vdmFuncSelectBack, 0, 3)) ApiChangedStatusBitmapMark(bitmap, 64);
                    else if (ApiIsItemOffered(ctx, ITEM_vdmFuncSelectReverseCover, 0, 3))
                        ApiChangedStatusBitmapMark(bitmap, 65);
                }
                INT32 nowRows = 0;
                ChapterRecord* now = PgCoverChapterTable(ctx, &nowRows);
                BOOL differ = before && now && PgCoverChaptersDiffer(ctx, now, before);
                if (differ) ApiChangedStatusBitmapMark(bitmap, 67);
                if (id == API_STATUS_CHAPTERS || differ) PrnDataSavePrinterClassItems(ctx);
                continue;
            }
            if (RowChanged(ctx, other)) ApiChangedStatusBitmapMark(bitmap, id);
        }
    }
    // The chapters a set changed are stored without a bitmap too: every chapter call loads the
    // stored chapters again, and would drop what a set without a bitmap had changed.
    if (!bitmap && row->id == API_STATUS_CHAPTERS) PrnDataSavePrinterClassItems(ctx);
    if (uiMode) ItemSetStoredValueById(ctx, ITEM_vdmUIModeChange, 1, NULL);
    if (before) UtilFreeGlobal(before);
}

// ---- the gates -------------------------------------------------------------------------------------

static BOOL InList(UINT32 id, const UINT32* list, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (list[i] == id) return TRUE;
    return FALSE;
}

// 0 when the rules let the set go on, else the last error.
static INT32 RuleGate(DriverContext* ctx, const ApiStatusRow* row, const BYTE* r)
{
    if (!row->mainItem) return 0;
    const FeatureNode* n = ApiFindItemNode(row->mainItem, ctx);
    if (!n) return 0;
    BOOL disabled = RuleIsOptionDisabled(n, 0, ctx) != 0, greyed = RuleIsOptionGreyed(n, 0, ctx) != 0;
    if (!disabled && !greyed) return 0;
    UINT32 id = row->id;
    if (id == API_STATUS_SORT && greyed && !disabled) {
        const FeatureNode* sort = ApiFindItemNode(ITEM_vdmSortType, ctx);
        BOOL sortFree = !sort || (!RuleIsOptionDisabled(sort, 0, ctx) && !RuleIsOptionGreyed(sort, 0, ctx));
        return RecU32(r, API_REC_OFF_SWITCH) && sortFree ? 0 : API_ERR_NOT_VERIFIED;
    }
    if (id == API_STATUS_PAPER_ROTATION && greyed && !disabled) return 0;
    if (id >= API_STATUS_COLOR_MATCHING && id <= API_STATUS_COLOR_MATCHING_MODE) return 0;
    if ((id == API_STATUS_DUPLEX && ItemIsDuplexLocked(ctx)) || (id == API_STATUS_NUP && ItemIsNupKindLocked(ctx))) return 0;
    return API_ERR_NOT_VERIFIED;
}

static INT32 Gates(DriverContext* ctx, const ApiStatusRow* row, const BYTE* r)
{
    static const UINT32 shown[] = {5, 35, 39, 42, 43, 46, 48, 51, 79};
    static const UINT32 profile[] = {34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 257, 265, 266, 267, 268, 269};
    UINT32 id = row->id;
    if (InList(id, shown, sizeof shown / sizeof shown[0]) && !ApiIsItemShown(ctx, row->mainItem)) return API_ERR_NOT_ENABLED;
    if (InList(id, profile, sizeof profile / sizeof profile[0])) {
        INT32 c = ApiStatusCaps(ctx, 270);
        if (c != -1 && c != 0 && !ApiIsApiQualityMacro(ctx)) return 1000;
    }
    if ((id == API_STATUS_CROP_MARKS || id == API_STATUS_CREEP) && ApiGetCurrentVersion() < 15) return API_ERR_NOT_ENABLED;
    return RuleGate(ctx, row, r);
}

// Opens the context's queue by its name, asking for full access first, then the default one.
static BOOL OpenForSet(DriverContext* ctx, HANDLE* out)
{
    LPWSTR name = ctx->work ? LocGetPrinterName(ctx) : NULL;
    if (!name || !name[0]) return FALSE;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    HANDLE h = NULL;
    if (!OpenPrinterW(name, &h, &all) && !OpenPrinterW(name, &h, NULL)) return FALSE;
    *out = h;
    return TRUE;
}

// ---- set -------------------------------------------------------------------------------------------

INT32 ApiStatusSetItem(ApiHandle handle, UINT32 id, void* record, BYTE* bitmap, INT32 mode)
{
    DriverContext* ctx = ApiContextOf(handle);
    if (!ctx) return -1;
    const ApiStatusRow* row = ApiStatusFindRow(id);
    if (!row) return ApiSetLastError(handle, API_ERR_GENERAL), -1;
    if (!row->supported) return ApiSetLastError(handle, API_ERR_NOT_ENABLED), -1;
    if (!record) return ApiSetLastError(handle, API_ERR_MISSING_ARG), -1;
    if (!row->set) return ApiSetLastError(handle, API_ERR_GENERAL), -1;
    BYTE* r = (BYTE*)record;

    // The queue is opened again for the call, with full access when the caller has it, and the
    // call works through that handle (printer data the handlers write needs it); the context's
    // own handle is back when the call ends.
    HANDLE reach = NULL, saved = ctx->printer, savedSecond = ctx->secondPrinter;
    if (!OpenForSet(ctx, &reach)) return ApiSetLastError(handle, API_ERR_GENERAL), -1;
    ctx->printer = reach;
    ctx->secondPrinter = reach;

    INT32 result = 0, newer = ApiStatusCheckRecordVersion(id, r, row->highestVersion, mode);
    if (newer == 2) {
        ctx->printer = saved;
        ctx->secondPrinter = savedSecond;
        ApiClosePrinter(reach);
        return (INT32)row->highestVersion;
    }
    StatusSnapshot snap;
    BOOL failed = !TakeSnapshots(ctx, &snap);
    if (failed) ApiSetLastError(handle, API_ERR_GENERAL);
    BOOL marginWatch = ApiIsMarginRecordKind(ctx, id) != 0;
    if (!failed) {
        PrnDataLoadItems(ctx->printer, ctx, 1);
        ApiStatusRefreshSnapshot(ctx);
        INT32 gate = Gates(ctx, row, r);
        if (gate) {
            ApiSetLastError(handle, gate);
            failed = TRUE;
        }
    }
    if (!failed) {
        INT32 remembered = ApiGetLastError(handle);
        ApiSetLastError(handle, API_ERR_NOT_VERIFIED);
        if (row->set(ctx, id, r, bitmap, mode) != 1) {
            failed = TRUE;
        } else {
            ApiSetLastError(handle, remembered);
            ApiStatusResolveAfterSet(ctx, row, r, bitmap);
            if (bitmap && ApiStatusCaps(ctx, 34) == 0) bitmap[2] &= (BYTE)~0x40;
            if (row->verify && row->verify(ctx, id, r, bitmap, mode) != 1) {
                ApiSetLastError(handle, API_ERR_NOT_VERIFIED);
                failed = TRUE;
            }
        }
    }
    if (!failed) {
        if (marginWatch) ApiResetMarginGroupIfOff(ctx);
        result = newer == 1 ? (INT32)row->highestVersion : 0;
        if (id != API_STATUS_PRESET && id != API_STATUS_DRIVER_INFO)
            ItemSetStoredValueById(ctx, ITEM_vdmPresetNo, 255, NULL);
    } else {
        result = -1;
    }
    EndSnapshots(ctx, &snap, failed, bitmap);
    ctx->printer = saved;
    ctx->secondPrinter = savedSecond;
    ApiClosePrinter(reach);
    return result;
}

// ---- get -------------------------------------------------------------------------------------------

INT32 ApiStatusGetItem(ApiHandle handle, UINT32 id, void* record, UINT32 version)
{
    DriverContext* ctx = ApiContextOf(handle);
    if (!ctx) return -1;
    const ApiStatusRow* row = ApiStatusFindRow(id);
    if (!row) return ApiSetLastError(handle, API_ERR_GENERAL), -1;
    if (!row->supported) return ApiSetLastError(handle, API_ERR_NOT_ENABLED), -1;
    if (!row->get) return -1;
    // The queue is opened again for the call (the context keeps no handle between calls) and
    // the getters read printer data through it; the context's fields are put back at the end.
    HANDLE reach = NULL, saved = ctx->printer, savedSecond = ctx->secondPrinter;
    if (!ApiOpenPrinter(ctx, &reach)) return ApiSetLastError(handle, API_ERR_GENERAL), -1;
    INT32 remembered = ApiGetLastError(handle);
    ApiSetLastError(handle, API_ERR_GENERAL);
    INT32 result = -1;
    if (ApiStatusCompareVersion(id, row->highestVersion, version) == 2) {
        ApiSetLastError(handle, API_ERR_BAD_VERSION);
    } else {
        result = row->get(ctx, id, (BYTE*)record, version);
        // Version 0 asks for the row's own version.
        if (record) RecPutU32((BYTE*)record, 0, version && version < row->highestVersion ? version : row->highestVersion);
        if (result != -1) ApiSetLastError(handle, remembered);
    }
    ctx->printer = saved;
    ctx->secondPrinter = savedSecond;
    ApiClosePrinter(reach);
    return result;
}

// ---- the exports' work -------------------------------------------------------------------------------

INT32 ApiSetStatus(ApiHandle handle, UINT32 id, void* record, BYTE* bitmap, INT32 mode)
{
    if (!handle || !ApiContextOf(handle)) return -1;
    if (!ApiIsIdEnabled(handle, 1, id)) return ApiSetLastError(handle, API_ERR_NOT_ENABLED), -1;
    return ApiStatusSetItem(handle, id, record, bitmap, mode);
}

INT32 ApiGetStatus(ApiHandle handle, UINT32 id, void* record, UINT32 version)
{
    if (!handle || !ApiContextOf(handle)) return -1;
    if (!ApiIsIdEnabled(handle, 1, id)) return ApiSetLastError(handle, API_ERR_NOT_ENABLED), -1;
    return ApiStatusGetItem(handle, id, record, version);
}
