// The set and verify handlers of the statuses whose record is the 32-byte value record or the
// colour record: plain values, values with an on/off switch, colour adjustments, the paper
// size and the colour planes. Each set handler checks the record against the rules and limits
// and writes the items; the verify handler runs after the rules and answers whether the
// request survived them. A set handler that fails may leave items written: the set operation
// puts every setting back.
#include "api_status_int.h"
#include "api_status_ids.h"
#include <string.h>
#include "api_allowed.h"
#include "api_chapter_profile.h"
#include "api_devmode.h"
#include "api_model.h"
#include "api_paper_checks.h"
#include "api_tables.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/items/item_validate.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/paper/paper_items.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"

// ---- the plain values --------------------------------------------------------------------------

enum {
    PV_ACTION = 0x1,     // job action store: all job actions share the stored key "vdmAction"
    PV_COMPANION = 0x2,  // needs the job-combining companion
    PV_MARGIN = 0x4,     // margin gate; vdmFuncSelectMargin := 1
    PV_FUNC512 = 0x8,    // needs bit 9 of "VPLXAPIFunc1"
    PV_STORE = 0x10,     // stored in the user settings file
};

typedef struct _PlainRow {
    UINT32 id;
    DWORD dmField;
    UINT32 caps;  // capability that must answer neither -1 nor 0 (0: none)
    UINT32 flags;
} PlainRow;

static const PlainRow s_Plain[] = {
    {2, DM_DEFAULTSOURCE, 0, 0},
    {5, DM_COLOR, 0, 0},
    {6, DM_ORIENTATION, 0, 0},
    {9, DM_COPIES, 0, 0},
    {29, 0, 0, PV_ACTION | PV_COMPANION},
    {30, 0, 0, PV_ACTION},
    {31, 0, 0, PV_ACTION},
    {32, 0, 0, PV_ACTION},
    {33, 0, 0, PV_ACTION},
    {76, 0, 0, PV_ACTION},
    {77, 0, 0, PV_ACTION},
    {78, 0, 0, PV_ACTION},
    {52, 0, 80, 0},
    {53, 0, 81, 0},
    {57, 0, 87, PV_STORE},
    {69, 0, 0, PV_MARGIN},
    {73, 0, 0, PV_FUNC512},
    {265, 0, 276, 0},
    {266, 0, 277, 0},
    {268, 0, 280, 0},
};

static const PlainRow* FindPlain(UINT32 id)
{
    for (const PlainRow& p : s_Plain)
        if (p.id == id) return &p;
    return NULL;
}

static BOOL CapsOn(DriverContext* ctx, UINT32 caps)
{
    INT32 c = ApiStatusCaps(ctx, caps);
    return c != -1 && c != 0;
}

static void StoreItem(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (d) PrnDataStoreItem(ctx->printer, ctx, d, LocGetUserIniPath(ctx));
}

// The job actions share one stored key: the item's row stored (PrnDataStoreItem into the INI
// file given, or printer data) under the key name "vdmAction" as an unsigned 16-bit value.
static void ApiStoreActionItem(DriverContext* ctx, const ItemDescriptor* row, LPCWSTR iniFile)
{
    if (!ctx || !row) return;
    // Stored through a copy that carries the shared key and type: the row itself never changes,
    // so no other thread sees it with the borrowed key.
    ItemDescriptor copy = *row;
    copy.keyName = TEXT("vdmAction");
    copy.sizeType = (row->sizeType & ~(UINT64)0x3F000000) | ((UINT64)ITYPE_U16 << 24);
    PrnDataStoreItem(ctx->printer, ctx, &copy, iniFile);
}

static void StoreActionItem(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (d) ApiStoreActionItem(ctx, d, LocGetUserIniPath(ctx));
}

// The margin gate: while status 18's switch exists its node must exist and not be greyed.
static BOOL MarginGate(DriverContext* ctx)
{
    if (!ItemFindById(ctx, ITEM_vdmFuncSelectMargin) || !DescGetNodeForItem(ITEM_vdmFuncSelectMargin, ctx)) return TRUE;
    const FeatureNode* n = ApiFindItemNode(ITEM_vdmFuncSelectMargin, ctx);
    return n && !RuleIsOptionGreyed(n, 0, ctx);
}

static void AddDmField(DriverContext* ctx, DWORD field)
{
    DEVMODEW* dm = CtxGetDevmode(ctx);
    if (dm && field) dm->dmFields |= field;
}

INT32 ApiStatusSetPlain(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    const ApiStatusRow* row = ApiStatusTableRow(id);
    const PlainRow* p = FindPlain(id);
    LONG_PTR value = (LONG_PTR)RecU32(r, API_REC_OFF_VALUE);
    if (id == API_STATUS_COVER_MEDIA_TYPES) {
        // One media type for every cover.
        static const UINT16 covers[] = {ITEM_vdmCoverMediaType, ITEM_vdmBackCoverMediaType, ITEM_vdmMPInputMediaType,
                                        ITEM_vdmChapterMediaType, ITEM_vdmReverseCoverMediaType};
        if (!ApiStatusAccepted(ctx, ITEM_vdmCoverMediaType, value)) return -1;
        for (UINT16 it : covers) ItemSetStoredValueById(ctx, it, value, NULL);
        return 1;
    }
    if (!row || !row->mainItem) return -1;
    UINT16 item = row->mainItem;
    if (p) {
        if (p->caps && !CapsOn(ctx, p->caps)) return -1;
        if ((p->flags & PV_COMPANION) && !RegIsCompanionInstalled(2, ctx)) return -1;
        if ((p->flags & PV_FUNC512) && !ApiFuncFlagSet(ctx, 512)) return -1;
        if ((p->flags & PV_MARGIN) && !MarginGate(ctx)) return -1;
    }
    if (id == API_STATUS_PAGE_SEPARATION ? value > 1 : !ApiStatusAccepted(ctx, item, value)) return -1;
    if (id == API_STATUS_ICM_TYPE && !ItemGetStoredValueById(ctx, ITEM_vdmColorMatching, NULL)) return -1;
    if (!ItemSetStoredValueById(ctx, item, value, NULL)) return -1;
    if (p) {
        AddDmField(ctx, p->dmField);
        if (p->flags & PV_ACTION) StoreActionItem(ctx, item);
        if (p->flags & PV_STORE) StoreItem(ctx, item);
        if (p->flags & PV_MARGIN) ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, 1, NULL);
    }
    return 1;
}

INT32 ApiStatusVerifyPlain(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    const ApiStatusRow* row = ApiStatusTableRow(id);
    if (!row || !row->mainItem) return -1;
    return ItemGetStoredValueById(ctx, row->mainItem, NULL) == (LONG_PTR)RecU32(r, API_REC_OFF_VALUE) ? 1 : -1;
}

INT32 ApiStatusAcceptAll(DriverContext*, UINT32, BYTE*, BYTE*, INT32) { return 1; }

// ---- colour values ------------------------------------------------------------------------------

static UINT32 ColorCount(UINT32 id) { return id == API_STATUS_COLOR_BALANCE ? 3 : 1; }

static UINT16 ColorItem(UINT32 id, UINT32 i)
{
    static const UINT16 balance[] = {ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG, ITEM_vdmColorBalanceB};
    const ApiStatusRow* row = ApiStatusTableRow(id);
    return id == API_STATUS_COLOR_BALANCE ? balance[i] : row ? row->mainItem : 0;
}

INT32 ApiStatusSetColor(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    INT32 first = RecI16(r, API_COLOR_OFF_VALUES);
    if (id == API_STATUS_COLOR_MODE && first == 255) {
        if (!ApiStatusCapsListHas(ctx, 61, 255)) return -1;
        if (ItemGetStoredValueById(ctx, ITEM_vdmAdjustMode, NULL) == 1 &&
            ItemGetStoredValueById(ctx, ITEM_vdmAdjustObject, NULL) != 2)
            return -1;
    }
    if (id == API_STATUS_ICM_INTENT && (!CapsOn(ctx, 278) || !ItemGetStoredValueById(ctx, ITEM_vdmColorMatching, NULL)))
        return -1;
    if (id == API_STATUS_COLOR_MATCHING_MODE) {
        INT32 count = ApiColorProfileCount(ctx);
        if (!CapsOn(ctx, 281) || ItemGetStoredValueById(ctx, ITEM_vdmColorMatching, NULL) || first >= count + 200) return -1;
    }
    for (UINT32 i = 0; i < ColorCount(id); i++)
        if (!ApiStatusAccepted(ctx, ColorItem(id, i), RecI16(r, API_COLOR_OFF_VALUES + 2 * i))) return -1;
    for (UINT32 i = 0; i < ColorCount(id); i++)
        if (!ItemSetStoredValueById(ctx, ApiMapItemForAdjustObject(ctx, ColorItem(id, i)),
                                    RecI16(r, API_COLOR_OFF_VALUES + 2 * i), NULL))
            return -1;
    return 1;
}

INT32 ApiStatusVerifyColor(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    for (UINT32 i = 0; i < ColorCount(id); i++) {
        INT16 now = (INT16)ItemGetStoredValueById(ctx, ApiMapItemForAdjustObject(ctx, ColorItem(id, i)), NULL);
        if (now != RecI16(r, API_COLOR_OFF_VALUES + 2 * i)) return -1;
    }
    return 1;
}

// ---- values with a switch ------------------------------------------------------------------------

// The items of the value record's fields per status: value (4), second (8), third (12).
typedef struct _SwitchedRow {
    UINT32 id;
    UINT16 value, second, third;
} SwitchedRow;

static const SwitchedRow s_Switched[] = {
    {11, ITEM_vdmScaleType, ITEM_vdmScaleH, ITEM_vdmScaleV},
    {12, ITEM_vdmCoverType, ITEM_vdmCoverInputTray, 0},
    {13, ITEM_vdmMarkPaperType, ITEM_vdmMPInputTray, 0},
    {20, ITEM_vdmStapleType, 0, 0},
    {21, ITEM_vdmPunchType, 0, 0},
    {51, ITEM_vdmFoldType, 0, 0},
    {68, ITEM_vdmCornerPosi, 0, 0},
    {264, ITEM_vdmTonerSave, 0, 0},
};

static const SwitchedRow* FindSwitched(UINT32 id)
{
    for (const SwitchedRow& s : s_Switched)
        if (s.id == id) return &s;
    return NULL;
}

static BOOL SwitchExists(DriverContext* ctx, UINT16 item)
{
    return item && ItemFindById(ctx, item) && DescGetNodeForItem(item, ctx);
}

// Whether turning the switch on with the value survives the rules; the settings are put back
// in every case. 1 at once when the switch is on already.
INT32 ApiStatusTrialSwitch(DriverContext* ctx, UINT32 id, UINT16 switchItem, UINT16 item, LONG_PTR value)
{
    if (ItemGetStoredValueById(ctx, switchItem, NULL)) return 1;
    BYTE* copy = ApiSnapshotDevmode(ctx);
    if (!copy) {
        ApiStatusSetError(ctx, API_ERR_GENERAL);
        return 0;
    }
    DEVMODEW* dm = CtxGetDevmode(ctx);
    ItemSetStoredValueById(ctx, switchItem, 1, NULL);
    ItemSetStoredValueById(ctx, item, value, NULL);
    if (id == API_STATUS_DUPLEX && dm) DmSetDuplexFromItems(dm, ctx);
    ApiStatusRunItem(ctx, switchItem);
    if (id == API_STATUS_DUPLEX && dm) DmSetDuplexFromItems(dm, ctx);
    ApiMergeDevmodeKeepCustomSize(ctx, NULL, 0);
    INT32 ok = ItemGetStoredValueById(ctx, switchItem, NULL) && ApiStatusAccepted(ctx, item, value) ? 1 : 0;
    ApiRestoreDevmodeSnapshot(ctx, copy, TRUE);
    return ok;
}

INT32 ApiStatusSetSwitched(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    const SwitchedRow* s = FindSwitched(id);
    const ApiStatusRow* row = ApiStatusTableRow(id);
    if (!s || !row) return -1;
    UINT16 sw = id == API_STATUS_EDGE_CORNER ? (UINT16)ITEM_vdmFunc2SelectEdgeCorner : ApiStatusSwitchItem(id);
    UINT32 on = RecU32(r, API_REC_OFF_SWITCH);
    LONG_PTR v1 = (LONG_PTR)RecU32(r, API_REC_OFF_VALUE), v2 = (LONG_PTR)RecU32(r, API_REC_OFF_SECOND),
             v3 = (LONG_PTR)RecU32(r, API_REC_OFF_THIRD);
    if (id == API_STATUS_SCALE && !ApiStatusVersionGate(API_STATUS_SCALE, RecU32(r, 0) > 2 ? 2 : RecU32(r, 0))) return -1;
    if (id == API_STATUS_EDGE_CORNER) {
        if (!MarginGate(ctx)) return -1;
        // Turned off, the corner switch alone changes.
        if (!on) return ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectEdgeCorner, 0, NULL) ? 1 : -1;
        if (!ApiStatusAccepted(ctx, ITEM_vdmCornerPosi, v1)) return -1;
        ItemSetStoredValueById(ctx, ITEM_vdmCornerPosi, v1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectEdgeCorner, (LONG_PTR)on, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, 1, NULL);
        return 1;
    }
    if (id == API_STATUS_TONER_SAVE) {
        INT32 mode = ApiStatusCaps(ctx, 274);
        if (mode == 0) return -1;
        if (mode == 2 && !ApiIsApiQualityMacro(ctx)) {
            ApiStatusSetError(ctx, 1000);
            return -1;
        }
    }
    if (!on) return ItemSetStoredValueById(ctx, sw, 0, NULL) ? 1 : -1;
    switch (id) {
    case API_STATUS_SCALE:
        if (!ApiStatusAccepted(ctx, s->value, v1)) return -1;
        if ((v1 == 1 || v1 == 3) && !ApiStatusAccepted(ctx, s->second, v2)) return -1;
        if (v1 == 3 && !ApiStatusAccepted(ctx, s->third, v3)) return -1;
        if (RecU32(r, 0) >= 2 && !ApiStatusAccepted(ctx, ITEM_vdmScaleCentering, (LONG_PTR)RecU32(r, API_REC_OFF_FOURTH)))
            return -1;
        ItemSetStoredValueById(ctx, s->value, v1, NULL);
        if (v1 == 1 || v1 == 3) ItemSetStoredValueById(ctx, s->second, v2, NULL);
        if (v1 == 3) ItemSetStoredValueById(ctx, s->third, v3, NULL);
        if (RecU32(r, 0) >= 2)
            ItemSetStoredValueById(ctx, ITEM_vdmScaleCentering, (LONG_PTR)RecU32(r, API_REC_OFF_FOURTH), NULL);
        ItemSetStoredValueById(ctx, sw, 1, NULL);
        if (v1 == 2) ApiNotifyItemChange(ctx, 1);
        return 1;
    case API_STATUS_COVER: {
        if (!ApiStatusAccepted(ctx, s->value, v1) || !ApiStatusAccepted(ctx, s->second, v2)) return -1;
        BYTE* copy = ApiSnapshotDevmode(ctx);
        if (!copy) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
        ItemSetStoredValueById(ctx, s->second, v2, NULL);
        INT32 ok = 1;
        if (v1 == 3 && ItemGetValueSelectStateActive(ItemFindById(ctx, s->value), s->value, v1, ctx) == 5) ok = 0;
        LONG_PTR duplex = ItemGetStoredValueById(ctx, ITEM_vdmDuplexType, NULL);
        if (ok && ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, NULL) && duplex >= 17 && duplex <= 19 &&
            !ItemIsValueSelectable(ItemFindById(ctx, s->value), s->value, v1, ctx))
            ok = 0;
        ApiRestoreDevmodeSnapshot(ctx, copy, TRUE);
        if (!ok) return -1;
        ItemSetStoredValueById(ctx, s->value, v1, NULL);
        ItemSetStoredValueById(ctx, s->second, v2, NULL);
        ItemSetStoredValueById(ctx, sw, 1, NULL);
        return 1;
    }
    case API_STATUS_MARK_PAPER:
        if (!ItemIsValueSelectable(ItemFindById(ctx, s->value), s->value, v1, ctx) || !ApiStatusAccepted(ctx, s->second, v2))
            return -1;
        ItemSetStoredValueById(ctx, s->value, v1, NULL);
        ItemSetStoredValueById(ctx, s->second, v2, NULL);
        ItemSetStoredValueById(ctx, sw, 1, NULL);
        return 1;
    case API_STATUS_TONER_SAVE:
        if (ApiStatusCaps(ctx, 275) == 1 ? ItemGetStoredValueById(ctx, s->value, NULL) != v1
                                         : !ApiStatusAccepted(ctx, s->value, v1))
            return -1;
        ItemSetStoredValueById(ctx, s->value, v1, NULL);
        ItemSetStoredValueById(ctx, sw, 1, NULL);
        return 1;
    default:  // 20, 21, 51
        if (!ApiStatusAccepted(ctx, s->value, v1)) return -1;
        if (!ApiStatusTrialSwitch(ctx, id, sw, s->value, v1)) return -1;
        ItemSetStoredValueById(ctx, s->value, v1, NULL);
        ItemSetStoredValueById(ctx, sw, 1, NULL);
        return 1;
    }
}

INT32 ApiStatusVerifySwitched(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    const SwitchedRow* s = FindSwitched(id);
    if (!s) return -1;
    UINT16 sw = id == API_STATUS_EDGE_CORNER ? (UINT16)ITEM_vdmFunc2SelectEdgeCorner : ApiStatusSwitchItem(id);
    UINT32 on = RecU32(r, API_REC_OFF_SWITCH);
    LONG_PTR v1 = (LONG_PTR)RecU32(r, API_REC_OFF_VALUE), v2 = (LONG_PTR)RecU32(r, API_REC_OFF_SECOND);
    BOOL swOn = ItemGetStoredValueById(ctx, sw, NULL) != 0;
    if (id != API_STATUS_EDGE_CORNER && id != API_STATUS_TONER_SAVE && !SwitchExists(ctx, sw)) return -1;
    if (!on) return 1;
    if (!swOn) return -1;
    switch (id) {
    case API_STATUS_SCALE:
        if (ItemGetStoredValueById(ctx, s->value, NULL) != v1) return -1;
        if ((v1 == 1 || v1 == 3) && ItemGetStoredValueById(ctx, s->second, NULL) != v2) return -1;
        if (v1 == 3 && ItemGetStoredValueById(ctx, s->third, NULL) != (LONG_PTR)RecU32(r, API_REC_OFF_THIRD)) return -1;
        if (RecU32(r, 0) >= 2 &&
            ItemGetStoredValueById(ctx, ITEM_vdmScaleCentering, NULL) != (LONG_PTR)RecU32(r, API_REC_OFF_FOURTH))
            return -1;
        return 1;
    case API_STATUS_COVER:
    case API_STATUS_MARK_PAPER:
        return ItemGetStoredValueById(ctx, s->value, NULL) == v1 && ItemGetStoredValueById(ctx, s->second, NULL) == v2 ? 1
                                                                                                                       : -1;
    case API_STATUS_EDGE_CORNER:
    case API_STATUS_TONER_SAVE: return ItemGetStoredValueById(ctx, s->value, NULL) == v1 ? 1 : -1;
    default: return 1;
    }
}

// ---- paper size ----------------------------------------------------------------------------------

#define API_SHORT_OVER 32760

INT32 ApiCustomSizeInRange(DriverContext* ctx, LONG width, LONG length)
{
    if (width <= 0 || length <= 0) return FALSE;
    BOOL wide = ApiGetCurrentVersion() >= 16;
    LONG minW, maxW, minL, maxL;
    INT32 big[2] = {0, 0}, small[2] = {0, 0};
    POINTS bigPoints = {0, 0}, smallPoints = {0, 0};
    BOOL asked = wide ? ApiStatusCapsBuffer(ctx, 124, big) > 0 && ApiStatusCapsBuffer(ctx, 125, small) > 0
                      : ApiStatusCapsBuffer(ctx, 13, &bigPoints) > 0 && ApiStatusCapsBuffer(ctx, 14, &smallPoints) > 0;
    if (asked) {
        // The extents: width and length, as pairs of 16-bit or 32-bit numbers.
        maxW = wide ? big[0] : bigPoints.x;
        maxL = wide ? big[1] : bigPoints.y;
        minW = wide ? small[0] : smallPoints.x;
        minL = wide ? small[1] : smallPoints.y;
    } else if (!ItemGetCustomSizeLimits(ctx, ITEM_wdmFreeSizeWidth, &minW, &maxW) ||
               !ItemGetCustomSizeLimits(ctx, ITEM_wdmFreeSizeLength, &minL, &maxL)) {
        return FALSE;
    }
    return width >= minW && width <= maxW && length >= minL && length <= maxL;
}

// The custom size of the record as the devmode takes it: the shorter side as width.
static void RecordCustomSize(const BYTE* r, LONG* width, LONG* length)
{
    LONG w = (LONG)RecU32(r, API_REC_OFF_SECOND), l = (LONG)RecU32(r, API_REC_OFF_THIRD);
    if (l < w) {
        LONG t = w;
        w = l;
        l = t;
    }
    *width = w;
    *length = l;
}

INT32 ApiStatusSetPaper(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecU32(r, 0) > 2 ? 2 : RecU32(r, 0);
    if (!ApiStatusVersionGate(API_STATUS_PAPER, version)) return -1;
    LONG_PTR size = (LONG_PTR)RecU32(r, API_REC_OFF_VALUE);
    if (!ApiStatusAccepted(ctx, ITEM_dmPaperSize, size)) return -1;
    // While the administrator locks settings, a size the description warns about is refused.
    if (ItemAnyLockBitSet(ctx) && ApiAlertIsMessage(ctx, ITEM_dmPaperSize, API_ALERT_LOCKED_FREE_SIZE, size, 1)) return -1;
    DEVMODEW* dm = CtxGetDevmode(ctx);
    if (!dm) return -1;
    LONG width = 0, length = 0;
    if (size == 256) {
        RecordCustomSize(r, &width, &length);
        if (!ApiCustomSizeInRange(ctx, width, length)) return -1;
        if (version >= 2 && !ApiStatusAccepted(ctx, ITEM_vdmPaperFreeSizeOrient, (LONG_PTR)RecU32(r, API_REC_OFF_FOURTH)))
            return -1;
    }
    const LONG_PTR oldSize = ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL);
    const LONG_PTR oldFreeWidth = ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeWidth, NULL);
    const LONG_PTR oldFreeLength = ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeLength, NULL);
    const LONG_PTR oldShortOver = ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, NULL);
    const SHORT oldWidth = dm->dmPaperWidth, oldLength = dm->dmPaperLength;
    const DWORD oldFields = dm->dmFields;
    ItemSetStoredValueById(ctx, ITEM_dmPaperSize, size, NULL);
    if (size == 256) {
        if (width > API_SHORT_OVER || length > API_SHORT_OVER) {
            ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, 1, NULL);
            dm->dmPaperWidth = 0;
            dm->dmPaperLength = 0;
            dm->dmFields = (dm->dmFields & ~(DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH)) | DM_PAPERSIZE;
        } else {
            ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, 0, NULL);
            dm->dmPaperWidth = (INT16)width;
            dm->dmPaperLength = (INT16)length;
            dm->dmFields = (dm->dmFields | DM_PAPERWIDTH | DM_PAPERLENGTH) & ~(DWORD)DM_PAPERSIZE;
        }
        ItemSetStoredValueById(ctx, ITEM_vdmPaperFreeSizeWidth,
                               ItemSetFromDisplayUnits(ctx, ITEM_vdmPaperFreeSizeWidth, width), NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmPaperFreeSizeLength,
                               ItemSetFromDisplayUnits(ctx, ITEM_vdmPaperFreeSizeLength, length), NULL);
        if (ApiPaperFitsResolutionRule(ctx)) {
            // The paper conflicts with the resolution: everything goes back as it was.
            ItemSetStoredValueById(ctx, ITEM_dmPaperSize, oldSize, NULL);
            ItemSetStoredValueById(ctx, ITEM_vdmPaperFreeSizeWidth, oldFreeWidth, NULL);
            ItemSetStoredValueById(ctx, ITEM_vdmPaperFreeSizeLength, oldFreeLength, NULL);
            ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, oldShortOver, NULL);
            dm->dmPaperWidth = oldWidth;
            dm->dmPaperLength = oldLength;
            dm->dmFields = oldFields;
            ApiStatusSetError(ctx, API_ERR_PAPER_CONFLICT);
            return -1;
        }
        if (version >= 2)
            ItemSetStoredValueById(ctx, ITEM_vdmPaperFreeSizeOrient, (LONG_PTR)RecU32(r, API_REC_OFF_FOURTH), NULL);
    } else {
        dm->dmFields = (dm->dmFields & ~(DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH)) | DM_PAPERSIZE;
    }
    ApiNotifyItemChange(ctx, 1);
    return 1;
}

INT32 ApiStatusVerifyPaper(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    LONG_PTR size = (LONG_PTR)RecU32(r, API_REC_OFF_VALUE);
    if (ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL) != size) return -1;
    if (size != 256) return 1;
    LONG width, length;
    RecordCustomSize(r, &width, &length);
    DEVMODEW* dm = CtxGetDevmode(ctx);
    if (!ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, NULL) &&
        (!dm || dm->dmPaperWidth != width || dm->dmPaperLength != length))
        return -1;
    if (ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeWidth, NULL) !=
            ItemSetFromDisplayUnits(ctx, ITEM_vdmPaperFreeSizeWidth, width) ||
        ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeLength, NULL) !=
            ItemSetFromDisplayUnits(ctx, ITEM_vdmPaperFreeSizeLength, length))
        return -1;
    if (RecU32(r, 0) >= 2 &&
        ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeOrient, NULL) != (LONG_PTR)RecU32(r, API_REC_OFF_FOURTH))
        return -1;
    return 1;
}

// ---- colour planes ------------------------------------------------------------------------------

static const UINT16 s_Planes[4] = {ITEM_vdmPlaneUseCMYKCyan, ITEM_vdmPlaneUseCMYKMagenta, ITEM_vdmPlaneUseCMYKYellow,
                                   ITEM_vdmPlaneUseCMYKBlack};

INT32 ApiStatusSetPlanes(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 any = 0;
    for (UINT32 i = 0; i < 4; i++) {
        UINT32 v = RecU32(r, API_REC_OFF_VALUE + 4 * i);
        any |= v;
        if (!ApiStatusAccepted(ctx, s_Planes[i], (LONG_PTR)v)) return -1;
    }
    if (!any) return -1;
    for (UINT32 i = 0; i < 4; i++)
        ItemSetStoredValueById(ctx, s_Planes[i], (LONG_PTR)RecU32(r, API_REC_OFF_VALUE + 4 * i), NULL);
    return 1;
}

INT32 ApiStatusVerifyPlanes(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    for (UINT32 i = 0; i < 4; i++)
        if (ItemGetStoredValueById(ctx, s_Planes[i], NULL) != (LONG_PTR)RecU32(r, API_REC_OFF_VALUE + 4 * i)) return -1;
    return 1;
}
