// The common settings block of the devmode: applying the member part that an outside program
// wrote (requests and setting codes) while a devmode is merged, and building the capability
// part when a devmode is copied out. The member part is outside input: every code is looked up
// through the bounded code tables of devmode_common_tables.cpp, and every value lands through
// the typed item access, which never writes outside an item.
#include "devmode_common.h"
#include "settings/base/ctx_seams.h"
#include "devmode_common_tables.h"
#include "devmode.h"
#include "devmode_derived.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_nup_codes.h"
#include "settings/paper/paper_items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/name_tables.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"
#include "settings/caps/caps_resolutions.h"

#define COMMON_SCALE_CODE_FIRST 0x4001u
#define COMMON_SCALE_PERCENT_LAST 0x4000u
#define COMMON_PRINTER_DATA_LOAD 2  // the printer-data items, then the font tables

static const UINT16 g_CommonItems[DM_COMMON_ITEM_COUNT + 1] = {
    ITEM_vdmQuirewell,       ITEM_vdmDstResolutionW,   ITEM_vdmOutPaperSize,     ITEM_vdmOutputTrayID,
    ITEM_vdmFuncSelectScale, ITEM_vdmFuncSelectNup,    ITEM_vdmFuncSelectDuplex, ITEM_vdmFuncSelectSort,
    ITEM_vdmFuncSelectPunch, ITEM_vdmFuncSelectStaple, ITEM_vdmScaleType,        ITEM_vdmScaleH,
    ITEM_vdmNUPPOSTKind,     ITEM_vdmNUPType,          ITEM_vdmDuplexType,       ITEM_vdmSortType,
    ITEM_vdmPunchType,       ITEM_vdmStapleType,       ITEM_vdmExtPrintArea,     DM_COMMON_ITEM_END,
};

const UINT16* DmGetCommonItemList(void) { return g_CommonItems; }

static BOOL IsWritableContext(DriverContext* ctx) { return ctx && ctx->values && ctx != TblGetTemplateContext(); }

// ---- the member part -----------------------------------------------------------------------------------

UINT32 DmSetCommonItem(DriverContext* ctx, UINT16 itemId, LONG_PTR value)
{
    for (UINT i = 0; i < DM_COMMON_ITEM_COUNT; i++) {
        if (g_CommonItems[i] != itemId) continue;
        ItemSetStoredValueById(ctx, itemId, value, NULL);
        return 1u << i;
    }
    return 0;
}

void DmRunCommonActions(DriverContext* ctx, UINT32 changeMask)
{
    if (!ctx) return;
    for (UINT i = 0; i < DM_COMMON_ITEM_COUNT; i++) {
        if (!(changeMask & (1u << i))) continue;
        FeatureNode* node = CtxRules()->nodeForItem(g_CommonItems[i], ctx);
        if (node) CtxRules()->runNodeActions(node, ctx);
    }
}

// A switch with a type: code 1 switches it off, any other non-zero code on with the type of
// the table (-1 for a code the table does not hold).
static UINT32 SetSwitchAndType(DriverContext* ctx, BYTE code, UINT16 switchItem, UINT16 typeItem, const CommonCodeMap* types)
{
    if (code == 0) return 0;
    if (code == 1) return DmSetCommonItem(ctx, switchItem, 0);
    UINT32 m = DmSetCommonItem(ctx, switchItem, 1);
    return m | DmSetCommonItem(ctx, typeItem, CommonMapCode(types, code, -1));
}

// The output tray of a tray code; the finisher codes come from the first installed finisher's
// row of the finisher code table (its end row when none is installed).
static LONG_PTR OutputTrayOfCode(DriverContext* ctx, BYTE code)
{
    INT32 v = CommonMapCode(&g_CommonOutputTrays, code, -1);
    if (v != COMMON_TRAY_FINISHER_THIRD && v != COMMON_TRAY_FINISHER_SECOND) return v;
    const FinisherRow* row = TblFindInstalledFinisher(ctx);
    if (!row) return -1;
    return v == COMMON_TRAY_FINISHER_THIRD ? row->code2 : row->code1;
}

static LONG_PTR ScalePercentOfCode(UINT16 code)
{
    if (code <= COMMON_SCALE_PERCENT_LAST) return code;
    // Above the named codes the code itself is the percentage.
    return CommonMapCode(&g_CommonScaleCodes, code, code);
}

UINT32 DmSetCommonItemsFromMember(DriverContext* ctx, const BYTE* m)
{
    if (!IsWritableContext(ctx) || !m) return 0;
    UINT32 mask = DmSetCommonItem(ctx, ITEM_vdmQuirewell, 0);
    mask |= SetSwitchAndType(ctx, m[DM_COMMON_DUPLEX], ITEM_vdmFuncSelectDuplex, ITEM_vdmDuplexType, &g_CommonDuplexTypes);
    mask |= SetSwitchAndType(ctx, m[DM_COMMON_SORT], ITEM_vdmFuncSelectSort, ITEM_vdmSortType, &g_CommonSortTypes);
    // Collation follows the sort switch, whatever the sort byte held.
    ItemSetStoredValueById(ctx, ITEM_dmCollate,
                           ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectSort, NULL) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE,
                           NULL);
    mask |= SetSwitchAndType(ctx, m[DM_COMMON_PUNCH], ITEM_vdmFuncSelectPunch, ITEM_vdmPunchType, &g_CommonPunchTypes);
    mask |= SetSwitchAndType(ctx, m[DM_COMMON_STAPLE], ITEM_vdmFuncSelectStaple, ITEM_vdmStapleType, &g_CommonStapleTypes);
    if (m[DM_COMMON_OUTPUT_TRAY])
        mask |= DmSetCommonItem(ctx, ITEM_vdmOutputTrayID, OutputTrayOfCode(ctx, m[DM_COMMON_OUTPUT_TRAY]));
    if (m[DM_COMMON_RESOLUTION])
        mask |= DmSetCommonItem(ctx, ITEM_vdmDstResolutionW,
                                CommonMapCode(&g_CommonResolutions, m[DM_COMMON_RESOLUTION], -1));
    if (m[DM_COMMON_PRINT_AREA])
        mask |= DmSetCommonItem(ctx, ITEM_vdmExtPrintArea, CommonMapCode(&g_CommonPrintAreas, m[DM_COMMON_PRINT_AREA], -1));
    UINT16 scale = (UINT16)(m[DM_COMMON_SCALE] | (m[DM_COMMON_SCALE + 1] << 8));
    if (scale) {
        mask |= DmSetCommonItem(ctx, ITEM_vdmFuncSelectScale, 1);
        mask |= DmSetCommonItem(ctx, ITEM_vdmScaleType, 1);  // zoom: the vertical scale follows
        mask |= DmSetCommonItem(ctx, ITEM_vdmScaleH, ScalePercentOfCode(scale));
    }
    BYTE nup = m[DM_COMMON_NUP];
    if (nup == 1) {
        mask |= DmSetCommonItem(ctx, ITEM_vdmFuncSelectNup, 0);
    } else if (nup >= 2) {
        INT32 kind = -1, layout = -1;
        if (nup - COMMON_NUP_FIRST_CODE < COMMON_NUP_CODE_COUNT) {
            const CommonNupCode* c = &g_CommonNupCodes[nup - COMMON_NUP_FIRST_CODE];
            kind = c->kind;
            BOOL portrait = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL) == DMORIENT_PORTRAIT;
            layout = c->layout ? c->layout : portrait ? NUP_TYPE_2A_P : NUP_TYPE_2A_L;
        }
        mask |= DmSetCommonItem(ctx, ITEM_vdmFuncSelectNup, 1);
        mask |= DmSetCommonItem(ctx, ITEM_vdmNUPPOSTKind, kind);
        mask |= DmSetCommonItem(ctx, ITEM_vdmNUPType, layout);
    }
    if (m[DM_COMMON_PAPER])
        mask |= DmSetCommonItem(ctx, ITEM_vdmOutPaperSize, CommonMapCode(&g_CommonPaperSizes, m[DM_COMMON_PAPER], -1));
    return mask;
}

// The items kept as printer data and the font tables, read again from the queue.
static void ReloadPrinterDataItems(DriverContext* ctx)
{
    EnvLockGlobalMutex(ctx);
    CtxStore()->loadPrinterDataItems(ctx->printer, ctx, COMMON_PRINTER_DATA_LOAD);
    EnvUnlockGlobalMutexAfterReading(ctx);  // a load pass
}

BOOL DmApplyCommonBlock(DriverContext* ctx, DEVMODEW* devmode)
{
    if (!IsWritableContext(ctx) || !devmode) return 1;
    BYTE member[VDM_VCOM_BLOCK_SIZE];
    memcpy(member, (const BYTE*)devmode + VDM_OFS_VCOM_MEMBER, sizeof member);
    if (member[DM_COMMON_PRESENT] != DM_COMMON_PRESENT_MARK) return 1;
    // The merge learns from this flag that a block was applied, whatever follows.
    CtxSetMergeFlags(ctx, CtxGetMergeFlags(ctx) | DM_MERGE_COMMON_BLOCK);
    BYTE* current = VbBytes(ctx->values);

    switch (member[DM_COMMON_REQUEST]) {
    case DM_COMMON_REQ_RESET:
        DmFillDefaults(ctx);
        memmove(devmode, current, VDM_SIZE);
        return 1;
    case DM_COMMON_REQ_REFRESH:
        if (!CtxDevcomm()->queryDeviceInfoSilent(ctx)) return 0;
        memmove(devmode, current, VDM_SIZE);
        return 1;
    case DM_COMMON_REQ_RESET_RELOAD:
        DmFillDefaults(ctx);
        ReloadPrinterDataItems(ctx);
        memmove(devmode, current, VDM_SIZE);
        if (!CtxDevcomm()->queryDeviceInfoSilent(ctx)) return 0;
        memmove(devmode, current, VDM_SIZE);
        return 1;
    default: break;
    }

    // The setting bytes are applied through the context's items on a copy of the devmode; the
    // context's own devmode is put back afterwards.
    BYTE* saved = (BYTE*)UtilAllocZero(VDM_SIZE);
    if (!saved) return 0;
    memcpy(saved, current, VDM_SIZE);
    memmove(current, devmode, VDM_SIZE);
    UINT32 mask = DmSetCommonItemsFromMember(ctx, member);
    DmRunCommonActions(ctx, mask);
    ItemSyncResolutionFromDstResolution((DEVMODEW*)current, ctx);
    DmSetDuplexFromItems((DEVMODEW*)current, ctx);
    memmove(devmode, current, VDM_SIZE);
    memcpy(current, saved, VDM_SIZE);
    UtilFreeGlobal(saved);
    return 1;
}

// ---- offered values ---------------------------------------------------------------------------------------

INT32 DmListFeatureValuesBounded(DriverContext* ctx, UINT16* out, INT32 capacity, UINT16 itemId)
{
    FeatureNode* node = CtxRules()->nodeForItem(itemId, ctx);
    if (!node) return -1;
    // The feature is read through the item the node carries.
    UINT16 feature = node->itemId;
    INT32 count = DescGetOptionCount(feature, ctx);
    const void* option = DescGetOptionList(feature, ctx, NULL);
    FeatureNode* list = DescFindFeatureNode(feature, ctx);
    if (DescGetFeatureType(feature, ctx) != DESC_TYPE_PICKONE || count <= 0 || !option || !list) return -1;
    INT32 n = 0;
    for (INT32 i = 0; option && i < count; i++, option = ItemGetNodeValueRecord(list, option)) {
        UINT16 value = ItemGetNodeValue(list, option);
        const ValueNameRow* row = CtxFindValueSymbol(itemId, value);
        if (!row) return -1;
        if (CtxRules()->isOptionDisabled(node, value, ctx)) continue;
        if (out && n < capacity) out[n] = (UINT16)row->storedValue;
        n++;
    }
    return n ? n : -1;
}

INT32 DmListFeatureValues(DriverContext* ctx, UINT16* out, UINT16 itemId)
{
    return DmListFeatureValuesBounded(ctx, out, 0x7FFFFFFF, itemId);
}

INT32 DmListOutputTrays(DriverContext* ctx, UINT16* out) { return DmListFeatureValues(ctx, out, ITEM_vdmOutputTrayID); }

// ---- the capability part ----------------------------------------------------------------------------------

// The bit a value has in a capability map (bit n for the map's entry n), or 0. Only the first
// `bits` entries count.
static UINT32 CapsBitOf(const CommonCodeMap* map, INT32 value, UINT bits)
{
    for (UINT i = 0; i < map->count && i < bits; i++)
        if (map->values[i] >= 0 && map->values[i] == value) return 1u << i;
    return 0;
}

// The capability bits of an item's selectable values. A list that cannot be had leaves the
// bits 0; FALSE only when the scratch array for the values cannot be allocated.
static BOOL SelectableValueBits(DriverContext* ctx, UINT16 itemId, const CommonCodeMap* map, UINT bits, UINT32* mask)
{
    *mask = 0;
    INT32 n = 0;
    if (CtxRules()->listSelectableValues(ctx, itemId, 0, NULL, &n) < 0 || n <= 0) return TRUE;
    INT32* values = (INT32*)UtilAllocZero((DWORD)n * sizeof(INT32));
    if (!values) return FALSE;
    INT32 got = 0;
    if (CtxRules()->listSelectableValues(ctx, itemId, n, values, &got) == 0 && got > 0 && got <= n)
        for (INT32 i = 0; i < got; i++) *mask |= CapsBitOf(map, values[i], bits);
    UtilFreeGlobal(values);
    return TRUE;
}

// The tray bits: the trays of member codes 1-16, else the finisher column that holds the tray.
static UINT32 TrayBitOf(UINT16 tray)
{
    enum { TRAY_CODE_BITS = 16, BIT_FINISHER_THIRD = 13, BIT_FINISHER_SECOND = 14 };
    UINT32 bit = CapsBitOf(&g_CommonOutputTrays, tray, TRAY_CODE_BITS);
    if (bit) return bit;
    if (TblIsFinisherCode(tray, ' ')) return 1u << BIT_FINISHER_THIRD;
    if (TblIsFinisherCode(tray, 'x')) return 1u << BIT_FINISHER_SECOND;
    return 0;
}

static BOOL OutputTrayBits(DriverContext* ctx, UINT32* mask)
{
    *mask = 0;
    INT32 n = DmListFeatureValuesBounded(ctx, NULL, 0, ITEM_vdmOutputTrayID);
    if (n <= 0) return TRUE;
    UINT16* trays = (UINT16*)UtilAllocZero((DWORD)n * sizeof(UINT16));
    if (!trays) return FALSE;
    INT32 got = DmListFeatureValuesBounded(ctx, trays, n, ITEM_vdmOutputTrayID);
    for (INT32 i = 0; i < got && i < n; i++) *mask |= TrayBitOf(trays[i]);
    UtilFreeGlobal(trays);
    return TRUE;
}

// The square resolutions of the device capabilities that the member codes name.
static BOOL ResolutionBits(DriverContext* ctx, UINT32* mask)
{
    *mask = 0;
    INT32 n = CapsResolutions(ctx, NULL);
    if (n <= 0) return TRUE;
    INT32* pairs = (INT32*)UtilAllocZero((DWORD)n * 2 * sizeof(INT32));
    if (!pairs) return FALSE;
    INT32 got = CapsEnumResolutions(ctx, pairs, n, CAPS_RESOLUTION_PAIRS);
    for (INT32 i = 0; i < got && i < n; i++)
        if (pairs[2 * i] == pairs[2 * i + 1]) *mask |= CapsBitOf(&g_CommonResolutions, pairs[2 * i], 3);
    UtilFreeGlobal(pairs);
    return TRUE;
}

BOOL DmBuildCommonCaps(DriverContext* ctx)
{
    if (!IsWritableContext(ctx)) return 0;
    BYTE caps[VDM_VCOM_BLOCK_SIZE] = {0};
    caps[DM_CAPS_DUPLEX] = ItemGetStoredValueById(ctx, ITEM_vdmSourceOptionTypeDuplex, NULL) ? 7 : 0;

    UINT32 mask = 0;
    if (!SelectableValueBits(ctx, ITEM_vdmSortType, &g_CommonCapsSortTypes, 8, &mask)) return 0;
    caps[DM_CAPS_SORT] = (BYTE)mask;
    caps[DM_CAPS_FIXED3] = 3;
    if (!SelectableValueBits(ctx, ITEM_vdmPunchType, &g_CommonCapsPunchTypes, 8, &mask)) return 0;
    caps[DM_CAPS_PUNCH] = (BYTE)mask;
    if (!SelectableValueBits(ctx, ITEM_vdmStapleType, &g_CommonCapsStapleTypes, 16, &mask)) return 0;
    caps[DM_CAPS_STAPLE] = (BYTE)mask;
    caps[DM_CAPS_STAPLE + 1] = (BYTE)(mask >> 8);

    // The upper tray is always offered.
    if (!OutputTrayBits(ctx, &mask)) return 0;
    mask |= 0x02;
    caps[DM_CAPS_TRAY] = (BYTE)mask;
    caps[DM_CAPS_TRAY + 1] = (BYTE)(mask >> 8);

    if (!ResolutionBits(ctx, &mask)) return 0;
    caps[DM_CAPS_RESOLUTION] = (BYTE)mask;
    caps[DM_CAPS_FIXED11] = 1;
    caps[DM_CAPS_FIXED12] = 0x3F;

    if (!SelectableValueBits(ctx, ITEM_vdmOutPaperSize, &g_CommonPaperSizes, 24, &mask)) return 0;
    caps[DM_CAPS_PAPER] = (BYTE)mask;
    caps[DM_CAPS_PAPER + 1] = (BYTE)(mask >> 8);
    caps[DM_CAPS_PAPER + 2] = (BYTE)(mask >> 16);
    caps[DM_CAPS_FIXED17] = 1;

    // A devmode whose section-base word is not the driver's has no items to take them.
    BOOL written = ItemSetStoredValueById(ctx, ITEM_vdmVcomCaps, (LONG_PTR)caps, NULL);
    written = ItemSetStoredValueById(ctx, ITEM_vdmVcomMember, 0, NULL) && written;
    return written;
}
