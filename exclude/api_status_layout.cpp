// The set, verify and get handlers of the statuses of page layout and finishing that the value
// record carries with a switch of their own: N-up (14), duplex with its margins (15), the
// watermark number (17), the margin shift (18), sorting (19), the manual-tray orientation (58),
// index rotation (62), crop marks (70), creep (71) and folding (79). Lengths in tenths of a
// millimetre are kept as 1200-dpi dots.
#include "api_status_int.h"
#include "api_status_ids.h"
#include <string.h>
#include "api_model.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"
#include "settings/items/item_nup_codes.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Put(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }
static UINT32 Field(const BYTE* r, UINT32 off) { return RecU32(r, off); }
static LONG_PTR ToDots(UINT32 tenthMm)
{
    return (LONG_PTR)ItemDisplayUnitsToDots(UNIT_TENTH_MM, tenthMm, UNIT_DOTS_PER_INCH);
}
static UINT32 ToTenthMm(LONG_PTR dots) { return ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)dots, UNIT_DOTS_PER_INCH); }

static BOOL SwitchExists(DriverContext* ctx, UINT16 item)
{
    return item && ItemFindById(ctx, item) && DescGetNodeForItem(item, ctx);
}

static BOOL MarginGate(DriverContext* ctx)
{
    if (!SwitchExists(ctx, ITEM_vdmFuncSelectMargin)) return TRUE;
    const FeatureNode* n = ApiFindItemNode(ITEM_vdmFuncSelectMargin, ctx);
    return n && !RuleIsOptionGreyed(n, 0, ctx);
}

// The N-up kind a type selects (0: none).
static LONG_PTR NupKind(UINT32 type)
{
    INT32 api = ApiGetCurrentVersion();
    if (type >= NUP_TYPE_2A_P && type <= NUP_TYPE_2A_L) return NUP_KIND_2IN1;
    if (type == NUP_TYPE_4A || type == NUP_TYPE_4B || type == NUP_TYPE_4C || type == NUP_TYPE_4D) return NUP_KIND_4IN1;
    if (type == NUP_TYPE_9A || type == NUP_TYPE_9B || type == NUP_TYPE_9C || type == NUP_TYPE_9D) return NUP_KIND_9IN1;
    if (type == NUP_TYPE_16A || type == NUP_TYPE_16B || type == NUP_TYPE_16C || type == NUP_TYPE_16D) return NUP_KIND_16IN1;
    if ((type == NUP_TYPE_129 || type == NUP_TYPE_130) && api >= 15) return NUP_KIND_11;
    if (type >= NUP_TYPE_161 && type <= NUP_TYPE_163 && api >= 15) return NUP_KIND_10;
    if (type >= NUP_TYPE_POSTER_2 && type <= NUP_TYPE_32772) return NUP_KIND_POSTER;
    return NUP_KIND_NONE;
}

// A binding margin of the duplex types 1-3. A model that describes no such margin offers none:
// 0 is taken then, so that duplex can still be chosen; any other value is refused.
static BOOL MarginAccepted(DriverContext* ctx, UINT16 item, LONG_PTR dots)
{
    if (ApiStatusAccepted(ctx, item, dots)) return TRUE;
    return dots == 0 && ItemCheckValueAllowed(item, dots, ctx) == ICHECK_NO_NODE;
}

INT32 ApiStatusSetLayout(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    UINT32 version = Field(r, 0), on = Field(r, API_REC_OFF_SWITCH);
    UINT32 v1 = Field(r, API_REC_OFF_VALUE), v2 = Field(r, API_REC_OFF_SECOND), v3 = Field(r, API_REC_OFF_THIRD);
    UINT16 sw = ApiStatusSwitchItem(id);
    if ((id == API_STATUS_NUP || id == API_STATUS_SORT) && !ApiStatusVersionGate(id, version > 2 ? 2 : version)) return -1;
    switch (id) {
    case API_STATUS_NUP: {
        if (ItemIsNupKindLocked(ctx) && v1 == 0) return -1;
        if (!on) return Put(ctx, sw, 0), 1;
        if (!ApiStatusAccepted(ctx, ITEM_vdmNUPType, v1)) return -1;
        LONG_PTR kind = NupKind(v1), oldKind = Stored(ctx, ITEM_vdmNUPPOSTKind), oldType = Stored(ctx, ITEM_vdmNUPType);
        if (!kind || !ApiStatusAccepted(ctx, ITEM_vdmNUPPOSTKind, kind)) return -1;
        Put(ctx, ITEM_vdmNUPPOSTKind, kind);
        BOOL line = version >= 2 && v1 < 32769;
        if (!ApiStatusTrialSwitch(ctx, id, sw, ITEM_vdmNUPType, v1) ||
            (line && !ApiStatusAccepted(ctx, ITEM_vdmNUPLine, v2))) {
            // The kind's write gave the type the kind's first layout: both go back.
            Put(ctx, ITEM_vdmNUPPOSTKind, oldKind);
            Put(ctx, ITEM_vdmNUPType, oldType);
            return -1;
        }
        Put(ctx, ITEM_vdmNUPType, v1);
        if (line) Put(ctx, ITEM_vdmNUPLine, v2);
        Put(ctx, sw, 1);
        return 1;
    }
    case API_STATUS_DUPLEX: {
        DEVMODEW* dm = CtxGetDevmode(ctx);
        // While the administrator locks duplex, only a type the lock leaves passes, also to
        // switch it off.
        if (ItemIsDuplexLocked(ctx) && !ApiStatusCapsListHas(ctx, 104, v1)) return -1;
        if (!on) {
            Put(ctx, sw, 0);
            if (dm) DmSetDuplexFromItems(dm, ctx);
            return 1;
        }
        if (!ApiStatusAccepted(ctx, ITEM_vdmDuplexType, v1) || !ApiStatusTrialSwitch(ctx, id, sw, ITEM_vdmDuplexType, v1))
            return -1;
        BOOL margins = v1 >= 1 && v1 <= 3;
        if (margins &&
            (!MarginAccepted(ctx, ITEM_vdmMarginOdd, ToDots(v2)) || !MarginAccepted(ctx, ITEM_vdmMarginEven, ToDots(v3))))
            return -1;
        Put(ctx, ITEM_vdmDuplexType, v1);
        Put(ctx, sw, 1);
        if (dm) DmSetDuplexFromItems(dm, ctx);
        if (margins) {
            Put(ctx, ITEM_vdmFuncSelectMargin, 1);
            Put(ctx, ITEM_vdmMarginOdd, ToDots(v2));
            Put(ctx, ITEM_vdmMarginEven, ToDots(v3));
        }
        return 1;
    }
    case API_STATUS_WATERMARK:
        if (!on) return Put(ctx, sw, 0), 1;
        // The numbers the watermark capability lists; 256 is the current one, when there is one.
        if (v1 == 256 ? !ApiHasApiStampSlot(ctx) : !ApiStatusCapsListHas(ctx, 32, v1))  // capability 32: the stamp ids
            return -1;
        Put(ctx, ITEM_vdmWmID, v1 == 256 ? 256 : (LONG_PTR)v1 - 1);
        Put(ctx, sw, 1);
        return 1;
    case API_STATUS_MARGIN_SHIFT:
        if (!ApiStatusAccepted(ctx, ITEM_vdmShiftDir, v1) || !ApiStatusAccepted(ctx, ITEM_vdmShiftMarginX, ToDots(v2)) ||
            !ApiStatusAccepted(ctx, ITEM_vdmShiftMarginY, ToDots(v3)))
            return -1;
        Put(ctx, ITEM_vdmShiftDir, v1);
        Put(ctx, ITEM_vdmShiftMarginX, ToDots(v2));
        Put(ctx, ITEM_vdmShiftMarginY, ToDots(v3));
        Put(ctx, ITEM_vdmFuncSelectMargin, 1);
        return 1;
    case API_STATUS_SORT: {
        if (!on) return Put(ctx, sw, 0), 1;
        if (!ApiStatusAccepted(ctx, ITEM_vdmSortType, v1)) return -1;
        INT32 c = ApiStatusCaps(ctx, 76);
        BOOL sheet = version >= 2 && c != -1 && c != 0;
        if (sheet && (!ApiStatusAccepted(ctx, ITEM_vdmExtOutput2SeparationSheet, v2) ||
                      (v2 == 1 && !ApiStatusAccepted(ctx, ITEM_vdmSeparationSheetCycle, v3))))
            return -1;
        Put(ctx, ITEM_vdmSortType, v1);
        if (sheet) {
            Put(ctx, ITEM_vdmExtOutput2SeparationSheet, v2);
            if (v2 == 1) Put(ctx, ITEM_vdmSeparationSheetCycle, v3);
        }
        Put(ctx, sw, 1);
        return 1;
    }
    case API_STATUS_MANUAL_TRAY_ORIENTATION:
        if (sw && v1 == 0) return Put(ctx, sw, 0), 1;
        if (!ApiStatusAccepted(ctx, ITEM_vdmExtOutput2OrientationManualTray, v1) ||
            !ApiStatusAccepted(ctx, ITEM_vdmOrientationManualTray, v2))
            return -1;
        Put(ctx, ITEM_vdmExtOutput2OrientationManualTray, v1);
        Put(ctx, ITEM_vdmOrientationManualTray, v2);
        return 1;
    case API_STATUS_INDEX_ROTATION:
        if (v1 > 2) return -1;
        if (Stored(ctx, ITEM_vdmMediaType) != 272) return ApiStatusSetError(ctx, 15), -1;
        Put(ctx, ITEM_vdmExtOutputIndexRotation, v1 ? 1 : 0);
        Put(ctx, ITEM_vdmExtOutputShiftPrint, v1 == 2 ? 1 : 0);
        return 1;
    case API_STATUS_CROP_MARKS:
        if (!MarginGate(ctx) || !ApiStatusAccepted(ctx, ITEM_vdmFuncSelectCrops, v1)) return -1;
        if (v1 == 1 && !ApiStatusAccepted(ctx, ITEM_vdmFuncSelectCropsFirst, v2)) return -1;
        Put(ctx, ITEM_vdmFuncSelectCrops, v1);
        if (v1 == 1) Put(ctx, ITEM_vdmFuncSelectCropsFirst, v2);
        Put(ctx, ITEM_vdmFuncSelectMargin, 1);
        return 1;
    case API_STATUS_CREEP:
        if (!MarginGate(ctx) || !ApiStatusAccepted(ctx, ITEM_vdmCreepMarginInside, ToDots(v1)) ||
            !ApiStatusAccepted(ctx, ITEM_vdmCreepMarginOutside, ToDots(v2)))
            return -1;
        Put(ctx, ITEM_vdmCreepMarginInside, ToDots(v1));
        Put(ctx, ITEM_vdmCreepMarginOutside, ToDots(v2));
        Put(ctx, ITEM_vdmFuncSelectMargin, 1);
        return 1;
    case API_STATUS_FOLDING: {
        if (sw && v1 == 255) return Put(ctx, sw, 0), 1;
        static const UINT16 sub[3] = {ITEM_vdmFoldingLongFanType, ITEM_vdmFoldingCustomType, ITEM_vdmFoldingProgramType};
        UINT16 subItem = v1 >= 5 && v1 <= 7 ? sub[v1 - 5] : 0;
        if (!ApiStatusAccepted(ctx, ITEM_vdmFunc2SelectFolding, 1) ||
            !ApiStatusAccepted(ctx, ITEM_vdmFunc2SelectFoldingPunch, v3 & 1) ||
            !ApiStatusAccepted(ctx, ITEM_vdmFunc2SelectFoldingCorner, (v3 >> 1) & 1) ||
            !ApiStatusAccepted(ctx, ITEM_vdmFoldingType, v1) || (subItem && !ApiStatusAccepted(ctx, subItem, v2)))
            return -1;
        Put(ctx, ITEM_vdmFunc2SelectFolding, 1);
        Put(ctx, ITEM_vdmFunc2SelectFoldingPunch, v3 & 1);
        Put(ctx, ITEM_vdmFunc2SelectFoldingCorner, (v3 >> 1) & 1);
        Put(ctx, ITEM_vdmFoldingType, v1);
        if (subItem) Put(ctx, subItem, v2);
        return 1;
    }
    default: return -1;
    }
}

INT32 ApiStatusVerifyLayout(DriverContext* ctx, UINT32 id, BYTE* r, BYTE*, INT32)
{
    UINT32 version = Field(r, 0), on = Field(r, API_REC_OFF_SWITCH);
    UINT32 v1 = Field(r, API_REC_OFF_VALUE), v2 = Field(r, API_REC_OFF_SECOND), v3 = Field(r, API_REC_OFF_THIRD);
    UINT16 sw = ApiStatusSwitchItem(id);
    switch (id) {
    case API_STATUS_NUP:
        if (!SwitchExists(ctx, sw)) return -1;
        if (!on) return 1;
        if (!Stored(ctx, sw)) return -1;
        return version >= 2 && v1 <= 32768 && Stored(ctx, ITEM_vdmNUPLine) != (LONG_PTR)v2 ? -1 : 1;
    case API_STATUS_DUPLEX:
    case API_STATUS_MARGIN_SHIFT:
        // The switch must exist and, when the request turns it on, still be on.
        if (id == API_STATUS_MARGIN_SHIFT) sw = ITEM_vdmFuncSelectMargin;
        if (!SwitchExists(ctx, sw)) return -1;
        return on && !Stored(ctx, sw) ? -1 : 1;
    case API_STATUS_SORT: {
        if (!SwitchExists(ctx, sw)) return -1;
        if (!on) return 1;
        if (!Stored(ctx, sw)) return -1;
        INT32 c = ApiStatusCaps(ctx, 76);
        return version >= 2 && c != -1 && c != 0 && Stored(ctx, ITEM_vdmExtOutput2SeparationSheet) != (LONG_PTR)v2 ? -1 : 1;
    }
    case API_STATUS_MANUAL_TRAY_ORIENTATION:
        if (Stored(ctx, ITEM_vdmExtOutput2OrientationManualTray) != (LONG_PTR)v1) return -1;
        return v1 && Stored(ctx, ITEM_vdmOrientationManualTray) != (LONG_PTR)v2 ? -1 : 1;
    case API_STATUS_INDEX_ROTATION:
        return Stored(ctx, ITEM_vdmExtOutputIndexRotation) == (v1 ? 1 : 0) &&
                       Stored(ctx, ITEM_vdmExtOutputShiftPrint) == (v1 == 2 ? 1 : 0)
                   ? 1
                   : -1;
    case API_STATUS_CROP_MARKS:
        if (Stored(ctx, ITEM_vdmFuncSelectCrops) != (LONG_PTR)v1) return -1;
        return v1 == 1 && Stored(ctx, ITEM_vdmFuncSelectCropsFirst) != (LONG_PTR)v2 ? -1 : 1;
    case API_STATUS_CREEP:
        return ToTenthMm(Stored(ctx, ITEM_vdmCreepMarginInside)) == ToTenthMm(ToDots(v1)) &&
                       ToTenthMm(Stored(ctx, ITEM_vdmCreepMarginOutside)) == ToTenthMm(ToDots(v2))
                   ? 1
                   : -1;
    case API_STATUS_FOLDING:
        if (!SwitchExists(ctx, sw)) return -1;
        return v1 == 255 || Stored(ctx, sw) ? 1 : -1;
    default: (void)v3; return 1;
    }
}

INT32 ApiStatusGetLayout(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = ApiStatusIsVersioned(id) ? ApiStatusVersionedSize(ctx, id, version) : API_REC_VALUE_SIZE;
    if (size < 0) return -1;
    if (!r) return size;
    UINT32 fields = version ? version : 1;
    UINT16 sw = ApiStatusSwitchItem(id);
    BOOL margin = Stored(ctx, ITEM_vdmFuncSelectMargin) != 0;
    switch (id) {
    case API_STATUS_NUP:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmNUPType));
        if (fields >= 2) RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmNUPLine));
        break;
    case API_STATUS_DUPLEX:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmDuplexType));
        RecPutU32(r, API_REC_OFF_SECOND, margin ? ToTenthMm(Stored(ctx, ITEM_vdmMarginOdd)) : 0);
        RecPutU32(r, API_REC_OFF_THIRD, margin ? ToTenthMm(Stored(ctx, ITEM_vdmMarginEven)) : 0);
        break;
    case API_STATUS_WATERMARK: {
        LONG_PTR wm = Stored(ctx, ITEM_vdmWmID);
        RecPutU32(r, API_REC_OFF_VALUE, wm == 256 ? 256u : (UINT32)(wm + 1));
        break;
    }
    case API_STATUS_MARGIN_SHIFT:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmShiftDir));
        RecPutU32(r, API_REC_OFF_SECOND, margin ? ToTenthMm(Stored(ctx, ITEM_vdmShiftMarginX)) : 0);
        RecPutU32(r, API_REC_OFF_THIRD, margin ? ToTenthMm(Stored(ctx, ITEM_vdmShiftMarginY)) : 0);
        sw = 0;
        break;
    case API_STATUS_SORT:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmSortType));
        if (fields >= 2) {
            RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmExtOutput2SeparationSheet));
            RecPutU32(r, API_REC_OFF_THIRD, (UINT32)Stored(ctx, ITEM_vdmSeparationSheetCycle));
        }
        break;
    case API_STATUS_AUTH_MODE:
    case API_STATUS_MANUAL_TRAY_ORIENTATION:
        if (id == API_STATUS_AUTH_MODE) {
            INT32 c = ApiStatusCaps(ctx, 82);
            if (c == -1 || c == 0) return -1;
            UINT32 mode = !Stored(ctx, ITEM_vdmPrnFuncAuthenticationMode)        ? 0
                          : Stored(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode) ? 2
                                                                                 : 1;
            RecPutU32(r, API_REC_OFF_VALUE, mode);
            return size;
        }
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmExtOutput2OrientationManualTray));
        RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmOrientationManualTray));
        return size;
    case API_STATUS_INDEX_ROTATION:
        RecPutU32(r, API_REC_OFF_VALUE,
                  !Stored(ctx, ITEM_vdmExtOutputIndexRotation) ? 0u
                  : Stored(ctx, ITEM_vdmExtOutputShiftPrint)   ? 2u
                                                               : 1u);
        return size;
    case API_STATUS_CROP_MARKS:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmFuncSelectCrops));
        RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmFuncSelectCropsFirst));
        return size;
    case API_STATUS_CREEP:
        RecPutU32(r, API_REC_OFF_VALUE, margin ? ToTenthMm(Stored(ctx, ITEM_vdmCreepMarginInside)) : 0);
        RecPutU32(r, API_REC_OFF_SECOND, margin ? ToTenthMm(Stored(ctx, ITEM_vdmCreepMarginOutside)) : 0);
        return size;
    case API_STATUS_FOLDING: {
        LONG_PTR type = Stored(ctx, ITEM_vdmFoldingType);
        static const UINT16 sub[3] = {ITEM_vdmFoldingLongFanType, ITEM_vdmFoldingCustomType, ITEM_vdmFoldingProgramType};
        RecPutU32(r, API_REC_OFF_VALUE, Stored(ctx, ITEM_vdmFunc2SelectFolding) ? (UINT32)type : 255u);
        RecPutU32(r, API_REC_OFF_SECOND, type >= 5 && type <= 7 ? (UINT32)Stored(ctx, sub[type - 5]) : 0u);
        RecPutU32(r, API_REC_OFF_THIRD,
                  (UINT32)((Stored(ctx, ITEM_vdmFunc2SelectFoldingPunch) ? 1 : 0) |
                           (Stored(ctx, ITEM_vdmFunc2SelectFoldingCorner) ? 2 : 0)));
        return size;
    }
    default: return -1;
    }
    RecPutU32(r, API_REC_OFF_SWITCH, sw ? (UINT32)Stored(ctx, sw) : 0);
    return size;
}
