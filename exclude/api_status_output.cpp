// The set, verify and get handlers of the output statuses of the value record: the output
// paper size (8), the paper rotation (28), the resolution (34), load sharing (61) and the back
// and reverse covers (64, 65).
#include "api_status_int.h"
#include "api_status_ids.h"
#include "api_paper_checks.h"
#include <string.h>
#include "api_allowed.h"
#include "api_model.h"
#include "api_tables.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/paper/paper_items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "storage/storage_lock_data.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/caps/caps_resolutions.h"

enum { OUT_AS_INPUT = 1024, OUT_CUSTOM = 448, CH_ERR_CONFLICT = 15 };

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Put(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }
static UINT32 V(const BYTE* r, UINT32 off) { return RecU32(r, off); }
static INT32 Conflict(DriverContext* ctx) { return ApiStatusSetError(ctx, CH_ERR_CONFLICT), -1; }

static BOOL Offered(DriverContext* ctx, UINT16 item, LONG_PTR value)
{
    return ItemGetValueSelectStateActive(ItemFindById(ctx, item), item, value, ctx) == 1;
}

static BOOL IsCustomTable(LONG_PTR size) { return size >= 384 && size <= 393; }

// ---- status 8 -----------------------------------------------------------------------------------

static INT32 SetOutputPaper(DriverContext* ctx, const BYTE* r, UINT32 version)
{
    LONG_PTR size = V(r, API_REC_OFF_VALUE);
    if (size != OUT_AS_INPUT && !Offered(ctx, ITEM_vdmOutPaperSize, size)) return -1;
    LONG_PTR width = 0, length = 0;
    if (size == OUT_CUSTOM) {
        if (version < 2) return -1;
        width = ItemSetFromDisplayUnits(ctx, ITEM_vdmPrintFreeSizeWidth, (LONG)V(r, API_REC_OFF_SECOND));
        length = ItemSetFromDisplayUnits(ctx, ITEM_vdmPrintFreeSizeLength, (LONG)V(r, API_REC_OFF_THIRD));
        if (!ApiStatusAccepted(ctx, ITEM_vdmPrintFreeSizeWidth, width) ||
            !ApiStatusAccepted(ctx, ITEM_vdmPrintFreeSizeLength, length))
            return -1;
        if (version >= 3 && !ApiStatusAccepted(ctx, ITEM_vdmPrintFreeSizeOrient, V(r, API_REC_OFF_FOURTH))) return -1;
    }
    const LONG_PTR oldSize = Stored(ctx, ITEM_vdmOutPaperSize);
    const LONG_PTR oldWidth = Stored(ctx, ITEM_vdmPrintFreeSizeWidth), oldLength = Stored(ctx, ITEM_vdmPrintFreeSizeLength);
    Put(ctx, ITEM_vdmOutPaperSize, size);
    if (size == OUT_CUSTOM) {
        Put(ctx, ITEM_vdmPrintFreeSizeWidth, width);
        Put(ctx, ITEM_vdmPrintFreeSizeLength, length);
    }
    if (ApiPaperFitsResolutionRule(ctx)) {
        Put(ctx, ITEM_vdmOutPaperSize, oldSize);
        Put(ctx, ITEM_vdmPrintFreeSizeWidth, oldWidth);
        Put(ctx, ITEM_vdmPrintFreeSizeLength, oldLength);
        ApiStatusSetError(ctx, API_ERR_PAPER_CONFLICT);
        return -1;
    }
    if (size == OUT_CUSTOM && version >= 3) Put(ctx, ITEM_vdmPrintFreeSizeOrient, V(r, API_REC_OFF_FOURTH));
    ApiNotifyItemChange(ctx, 1);
    return 1;
}

static INT32 VerifyOutputPaper(DriverContext* ctx, const BYTE* r, UINT32 version)
{
    LONG_PTR size = V(r, API_REC_OFF_VALUE);
    if (Stored(ctx, ITEM_vdmOutPaperSize) != size) return -1;
    if (size != OUT_CUSTOM || version < 2) return 1;
    if (ItemGetInDisplayUnits(ctx, ITEM_vdmPrintFreeSizeWidth, (LONG)Stored(ctx, ITEM_vdmPrintFreeSizeWidth)) !=
            (LONG)V(r, 8) ||
        ItemGetInDisplayUnits(ctx, ITEM_vdmPrintFreeSizeLength, (LONG)Stored(ctx, ITEM_vdmPrintFreeSizeLength)) !=
            (LONG)V(r, 12))
        return -1;
    return version >= 3 && Stored(ctx, ITEM_vdmPrintFreeSizeOrient) != (LONG_PTR)V(r, 16) ? -1 : 1;
}

static void GetOutputPaper(DriverContext* ctx, BYTE* r, UINT32 fields)
{
    LONG_PTR size = Stored(ctx, ITEM_vdmOutPaperSize);
    RecPutU32(r, API_REC_OFF_VALUE, (UINT32)size);
    if (fields < 2) return;
    LONG width = 0, length = 0;
    UINT32 orient = 0;
    if (size == OUT_AS_INPUT) {
        LONG_PTR paper = Stored(ctx, ITEM_dmPaperSize);
        DEVMODEW* dm = CtxGetDevmode(ctx);
        width = dm ? dm->dmPaperWidth : 0;
        length = dm ? dm->dmPaperLength : 0;
        if (Stored(ctx, ITEM_vdmFuncSelectFreeShortOver) && paper == 256) {
            width = ItemGetInDisplayUnits(ctx, ITEM_vdmPaperFreeSizeWidth, (LONG)Stored(ctx, ITEM_vdmPaperFreeSizeWidth));
            length = ItemGetInDisplayUnits(ctx, ITEM_vdmPaperFreeSizeLength, (LONG)Stored(ctx, ITEM_vdmPaperFreeSizeLength));
        }
    } else if (size == OUT_CUSTOM || IsCustomTable(size)) {
        UINT16 w = size == OUT_CUSTOM ? (UINT16)ITEM_vdmPrintFreeSizeWidth : (UINT16)ITEM_wdmFreeSizeWidth;
        UINT16 l = size == OUT_CUSTOM ? (UINT16)ITEM_vdmPrintFreeSizeLength : (UINT16)ITEM_wdmFreeSizeLength;
        width = ItemGetInDisplayUnits(ctx, w, (LONG)Stored(ctx, w));
        length = ItemGetInDisplayUnits(ctx, l, (LONG)Stored(ctx, l));
        if (fields >= 3)
            orient = (UINT32)Stored(ctx, size == OUT_CUSTOM ? ITEM_vdmPrintFreeSizeOrient : ITEM_wdmSrcFreeSizeOrient);
    } else {
        DescPaperSize paper = {0, 0};
        if (DescGetPaperSize(ctx, &paper, ITEM_vdmOutPaperSize)) {
            width = ItemGetInDisplayUnits(ctx, ITEM_vdmPrintFreeSizeWidth, paper.width);
            length = ItemGetInDisplayUnits(ctx, ITEM_vdmPrintFreeSizeLength, paper.length);
        }
    }
    RecPutU32(r, API_REC_OFF_SECOND, (UINT32)width);
    RecPutU32(r, API_REC_OFF_THIRD, (UINT32)length);
    if (fields >= 3) RecPutU32(r, API_REC_OFF_FOURTH, orient);
}

// ---- status 28 ----------------------------------------------------------------------------------

static INT32 SetRotation(DriverContext* ctx, const BYTE* r, UINT32 version)
{
    LONG_PTR rotation = V(r, API_REC_OFF_VALUE), mode = V(r, API_REC_OFF_SECOND);
    if (version == 1) {
        if (!ApiStatusAccepted(ctx, ITEM_vdmExtOutputPaperRotation, rotation)) return -1;
        Put(ctx, ITEM_vdmExtOutputPaperRotation, rotation);
        return 1;
    }
    if (!ApiStatusAccepted(ctx, ITEM_vdmRotationMode, mode)) return -1;
    if (mode == 2 && !ApiStatusAccepted(ctx, ITEM_vdmExtOutputPaperRotation, rotation)) return -1;
    if (mode == 2) Put(ctx, ITEM_vdmExtOutputPaperRotation, rotation);
    Put(ctx, ITEM_vdmRotationMode, mode);
    if (version >= 3 && mode == 1) {
        UINT16 layouts[2] = {ITEM_vdmNupLayout, ITEM_vdmBookLayout};
        for (UINT32 i = 0; i < 2; i++) {
            LONG_PTR v = V(r, API_REC_OFF_THIRD + 4 * i);
            if (!ApiIsItemOffered(ctx, layouts[i], 0, 3)) continue;
            if (!ApiStatusAccepted(ctx, layouts[i], v)) return -1;
            Put(ctx, layouts[i], v);
        }
    }
    return 1;
}

static INT32 VerifyRotation(DriverContext* ctx, const BYTE* r, UINT32 version)
{
    LONG_PTR rotation = V(r, API_REC_OFF_VALUE), mode = V(r, API_REC_OFF_SECOND);
    if (version == 1) return Stored(ctx, ITEM_vdmExtOutputPaperRotation) == rotation ? 1 : -1;
    if (Stored(ctx, ITEM_vdmRotationMode) != mode) return -1;
    if (mode == 2 && Stored(ctx, ITEM_vdmExtOutputPaperRotation) != rotation) return -1;
    if (version >= 3 && mode == 1) {
        if (ApiIsItemOffered(ctx, ITEM_vdmNupLayout, 0, 3) && Stored(ctx, ITEM_vdmNupLayout) != (LONG_PTR)V(r, 12))
            return -1;
        if (ApiIsItemOffered(ctx, ITEM_vdmBookLayout, 0, 3) && Stored(ctx, ITEM_vdmBookLayout) != (LONG_PTR)V(r, 16))
            return -1;
    }
    return 1;
}

// ---- status 34 ----------------------------------------------------------------------------------

static void SyncResolution(DriverContext* ctx)
{
    DEVMODEW* dm = CtxGetDevmode(ctx);
    if (dm) ItemSyncResolutionFromDstResolution(dm, ctx);
}

static INT32 SetResolution(DriverContext* ctx, const BYTE* r)
{
    INT32 lock = PrnDataGetResolutionLockMode(ctx);
    if (lock == -1) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    UINT32 value = V(r, API_REC_OFF_VALUE);
    if (lock == 1) {
        if (!ApiStatusAccepted(ctx, ITEM_vdmDstResolutionBoth, value)) return -1;
        Put(ctx, ITEM_vdmDstResolutionBoth, value);
        ApiRerunResolutionActions(ctx);
        SyncResolution(ctx);
        return 1;
    }
    const ResolutionRow* row = CapsFindResolutionRow((UINT16)value);
    if (!row || !ApiStatusAccepted(ctx, ITEM_vdmDstResolutionW, row->xdpi)) return -1;
    Put(ctx, ITEM_vdmDstResolutionW, row->xdpi);
    SyncResolution(ctx);
    return 1;
}

static INT32 GetResolution(DriverContext* ctx, BYTE* r)
{
    INT32 lock = PrnDataGetResolutionLockMode(ctx);
    if (lock == -1) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    if (lock == 1) {
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmDstResolutionBoth));
    } else {
        UINT16 id = CapsResolutionIdByDpi((UINT)Stored(ctx, ITEM_vdmDstResolutionW));
        RecPutU32(r, API_REC_OFF_VALUE, id ? (UINT32)id : 0xFFFFFFFFu);
    }
    return API_REC_VALUE_SIZE;
}

// ---- status 61 ----------------------------------------------------------------------------------

static INT32 SetLoadShare(DriverContext* ctx, const BYTE* r)
{
    UINT32 group = V(r, API_REC_OFF_VALUE);
    const ApiLoadShareRow* rows = ApiGetLoadShareTable();
    for (UINT32 i = 0; i < API_LOAD_SHARE_ROWS; i++)
        if (rows[i].group == group && !rows[i].marked) {
            const LONG_PTR old = Stored(ctx, ITEM_vdmLoadShare);
            Put(ctx, ITEM_vdmLoadShare, ApiLoadShareValue(rows[i].kind));
            if (ApiPaperFitsResolutionRule(ctx)) {
                Put(ctx, ITEM_vdmLoadShare, old);
                ApiStatusSetError(ctx, API_ERR_PAPER_CONFLICT);
                return -1;
            }
            return 1;
        }
    return -1;
}

static INT32 VerifyLoadShare(DriverContext* ctx, const BYTE* r)
{
    UINT32 group = V(r, API_REC_OFF_VALUE);
    const ApiLoadShareRow* rows = ApiGetLoadShareTable();
    LONG_PTR now = Stored(ctx, ITEM_vdmLoadShare);
    for (UINT32 i = 0; i < API_LOAD_SHARE_ROWS; i++)
        if (rows[i].group == group && !rows[i].marked && ApiLoadShareValue(rows[i].kind) == now) return 1;
    return -1;
}

static void GetLoadShare(DriverContext* ctx, BYTE* r)
{
    const ApiLoadShareRow* rows = ApiGetLoadShareTable();
    LONG_PTR now = Stored(ctx, ITEM_vdmLoadShare);
    for (UINT32 i = 0; i < API_LOAD_SHARE_ROWS; i++)
        if (!rows[i].marked && ApiLoadShareValue(rows[i].kind) == now) {
            RecPutU32(r, API_REC_OFF_VALUE, rows[i].group);
            return;
        }
}

// ---- statuses 64 and 65 -------------------------------------------------------------------------

typedef struct _CoverItems {
    UINT16 onOff, tray, type;
    UINT32 highest;
    INT32 types[4];  // the type item's value per record value 1-3 (index 1..3)
} CoverItems;

static const CoverItems s_Back = {
    ITEM_vdmFuncSelectBack, ITEM_vdmBackCoverInputTray, ITEM_vdmBackCoverType, 3, {0, 0, 2, 3}};
static const CoverItems s_Reverse = {
    ITEM_vdmFuncSelectReverseCover, ITEM_vdmReverseCoverInputTray, ITEM_vdmReverseCoverType, 2, {0, 1, 2, 0}};

static void WriteCover(DriverContext* ctx, const CoverItems* c, const BYTE* r, UINT32 value)
{
    Put(ctx, c->onOff, 1);
    Put(ctx, c->tray, V(r, API_REC_OFF_SECOND));
    Put(ctx, c->type, c->types[value]);
    if (ApiIsItemOffered(ctx, ITEM_vdmExtOutput2ReverseCoverOutside, 0, 3))
        Put(ctx, ITEM_vdmExtOutput2ReverseCoverOutside, V(r, API_REC_OFF_THIRD));
}

static INT32 SetCover(DriverContext* ctx, UINT32 id, const BYTE* r)
{
    const CoverItems* c = id == API_STATUS_BACK_COVER ? &s_Back : &s_Reverse;
    UINT32 value = V(r, API_REC_OFF_VALUE);
    if (value == 0) return Put(ctx, c->onOff, 0), 1;
    if (value > c->highest) return -1;
    if (id == API_STATUS_BACK_COVER && value == 3 && !Stored(ctx, ITEM_vdmFuncSelectDuplex)) return Conflict(ctx);
    if (!ApiStatusAccepted(ctx, c->tray, V(r, API_REC_OFF_SECOND))) return -1;
    BYTE* copy = ApiSnapshotDevmode(ctx);
    if (!copy) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    Put(ctx, c->onOff, 1);
    Put(ctx, c->tray, V(r, API_REC_OFF_SECOND));
    Put(ctx, c->type, c->types[value]);
    INT32 ok = 1;
    if (id == API_STATUS_BACK_COVER && value == 3 &&
        ItemGetValueSelectStateActive(ItemFindById(ctx, c->type), c->type, c->types[value], ctx) == 5)
        ok = Conflict(ctx);
    if (ok == 1 && ApiIsItemOffered(ctx, ITEM_vdmExtOutput2ReverseCoverOutside, 0, 3) &&
        !ApiStatusAccepted(ctx, ITEM_vdmExtOutput2ReverseCoverOutside, V(r, API_REC_OFF_THIRD)))
        ok = -1;
    ApiRestoreDevmodeSnapshot(ctx, copy, TRUE);
    if (ok != 1) return -1;
    WriteCover(ctx, c, r, value);
    return 1;
}

static INT32 VerifyCover(DriverContext* ctx, UINT32 id, const BYTE* r)
{
    const CoverItems* c = id == API_STATUS_BACK_COVER ? &s_Back : &s_Reverse;
    UINT32 value = V(r, API_REC_OFF_VALUE);
    if (value == 0) return Stored(ctx, c->onOff) ? -1 : 1;
    if (value > c->highest || Stored(ctx, c->type) != c->types[value] || Stored(ctx, c->tray) != (LONG_PTR)V(r, 8))
        return -1;
    if (ApiIsItemOffered(ctx, ITEM_vdmExtOutput2ReverseCoverOutside, 0, 3) &&
        Stored(ctx, ITEM_vdmExtOutput2ReverseCoverOutside) != (LONG_PTR)V(r, 12))
        return -1;
    return 1;
}

static void GetCover(DriverContext* ctx, UINT32 id, BYTE* r)
{
    const CoverItems* c = id == API_STATUS_BACK_COVER ? &s_Back : &s_Reverse;
    UINT32 value = 0;
    if (Stored(ctx, c->onOff))
        for (UINT32 v = 1; v <= c->highest; v++)
            if (c->types[v] == Stored(ctx, c->type)) value = v;
    RecPutU32(r, API_REC_OFF_VALUE, value);
    RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, c->tray));
    RecPutU32(r, API_REC_OFF_THIRD, (UINT32)Stored(ctx, ITEM_vdmExtOutput2ReverseCoverOutside));
}

// ---- the handlers ---------------------------------------------------------------------------------

static UINT32 RecordVersion(UINT32 id, const BYTE* r)
{
    const ApiStatusRow* row = ApiStatusTableRow(id);
    UINT32 v = V(r, 0);
    return row && v > row->highestVersion ? row->highestVersion : v;
}

INT32 ApiStatusSetOutput(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecordVersion(id, r);
    if (ApiStatusIsVersioned(id) && !ApiStatusVersionGate(id, version)) return -1;
    switch (id) {
    case API_STATUS_OUTPUT_PAPER: return SetOutputPaper(ctx, r, version);
    case API_STATUS_PAPER_ROTATION: return SetRotation(ctx, r, version);
    case API_STATUS_RESOLUTION: return SetResolution(ctx, r);
    case API_STATUS_LOAD_SHARE: return SetLoadShare(ctx, r);
    case API_STATUS_BACK_COVER:
    case API_STATUS_REVERSE_COVER: return SetCover(ctx, id, r);
    default: return -1;
    }
}

INT32 ApiStatusVerifyOutput(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecordVersion(id, r);
    switch (id) {
    case API_STATUS_OUTPUT_PAPER: return VerifyOutputPaper(ctx, r, version);
    case API_STATUS_PAPER_ROTATION: return VerifyRotation(ctx, r, version);
    case API_STATUS_LOAD_SHARE: return VerifyLoadShare(ctx, r);
    case API_STATUS_BACK_COVER:
    case API_STATUS_REVERSE_COVER: return VerifyCover(ctx, id, r);
    default: return 1;
    }
}

INT32 ApiStatusGetOutput(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = ApiStatusIsVersioned(id) ? ApiStatusVersionedSize(ctx, id, version) : API_REC_VALUE_SIZE;
    if (size < 0) return -1;
    if (!r) return size;
    UINT32 fields = version ? version : 1;
    switch (id) {
    case API_STATUS_OUTPUT_PAPER:
        if (fields == 1 && Stored(ctx, ITEM_vdmOutPaperSize) == OUT_CUSTOM)
            return ApiStatusSetError(ctx, API_ERR_BAD_VERSION), -1;
        GetOutputPaper(ctx, r, fields);
        break;
    case API_STATUS_PAPER_ROTATION:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmExtOutputPaperRotation));
        if (fields >= 2) RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmRotationMode));
        if (fields >= 3) {
            RecPutU32(r, API_REC_OFF_THIRD, (UINT32)Stored(ctx, ITEM_vdmNupLayout));
            RecPutU32(r, API_REC_OFF_FOURTH, (UINT32)Stored(ctx, ITEM_vdmBookLayout));
        }
        break;
    case API_STATUS_RESOLUTION: return GetResolution(ctx, r);
    case API_STATUS_LOAD_SHARE: GetLoadShare(ctx, r); break;
    case API_STATUS_BACK_COVER:
    case API_STATUS_REVERSE_COVER: GetCover(ctx, id, r); break;
    default: return -1;
    }
    return size;
}
