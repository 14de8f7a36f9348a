// The preset (56) and the colour-profile selection (262): a stored preset made current, its
// name and comment read back from the user settings file, and the quality sets behind the
// colour profiles selected, saved and applied.
#include "api_status_int.h"
#include "api_status_ids.h"
#include "api_model.h"
#include <string.h>
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/quality_list.h"

#define SF(field) API_RECORD_OFFSET(ApiSettingFileRecord, field)
#define SF_BYTES(field) API_RECORD_FIELD_BYTES(ApiSettingFileRecord, field)
enum {
    PS_SIZE = sizeof(ApiSettingFileRecord),
    PS_OFF_NAME = SF(presetName),
    PS_NAME_BYTES = SF_BYTES(presetName),
    PS_OFF_COMMENT = SF(presetComment),
    PS_COMMENT_BYTES = SF_BYTES(presetComment),
    PS_OFF_NUMBER = SF(presetNumber),
    PS_NAME_CHARS = PS_NAME_BYTES - 1,
    PS_COMMENT_CHARS = PS_COMMENT_BYTES - 1,
    QS_API_SLOT = 128,
    QS_API_MACRO = 160,
    QS_BASE = 32,
};

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Put(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }

static BOOL CapsOn(DriverContext* ctx, UINT32 caps)
{
    INT32 c = ApiStatusCaps(ctx, caps);
    return c != -1 && c != 0;
}

// ---- status 56 ----------------------------------------------------------------------------------

INT32 ApiStatusSetPreset(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecU32(r, 0) > 2 ? 2 : RecU32(r, 0);
    if (!ApiStatusVersionGate(API_STATUS_PRESET, version)) return -1;
    INT32 number = (INT32)RecU32(r, PS_OFF_NUMBER);
    if (number < 1 || number > PresetGetCount(ctx)) return -1;
    Put(ctx, ITEM_vdmPresetNo, number - 1);
    if (!PresetSelectIndex(ctx, number - 1)) return -1;
    PrnDataSavePrinterClassItems(ctx);
    return 1;
}

INT32 ApiStatusVerifyPreset(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    return (BYTE)Stored(ctx, ITEM_vdmPresetNo) == (BYTE)(RecU32(r, PS_OFF_NUMBER) - 1) ? 1 : -1;
}

// The list entry's text into the field as ANSI, each backslash-n pair as CR LF, cut to fit.
static void PutListText(DriverContext* ctx, INT32 index, INT32 kind, BYTE* r, UINT32 off, UINT32 size, UINT32 chars)
{
    WCHAR key[48];
    PresetFormatListKey(key, index, kind);
    RecPutIniText(r, off, size, LocGetUserIniPath(ctx), UsetGetListSection(ctx), key, chars);
}

INT32 ApiStatusGetPreset(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    if (!CapsOn(ctx, 85)) return -1;
    if (!r) return PS_SIZE;
    INT32 size = ApiStatusVersionedSize(ctx, id, version);
    // A record version without fields (its size is 0) gets the size alone.
    if (size <= 0) return size;
    INT32 number = (INT32)RecU32(r, PS_OFF_NUMBER);
    if (number == 0) {
        // The current preset; the settings may match none (255), then the texts are empty.
        if (ApiGetCurrentVersion() < 14) return ApiStatusSetError(ctx, API_ERR_NOT_VERIFIED), -1;
        BYTE current = (BYTE)Stored(ctx, ITEM_vdmPresetNo);
        if (current == 255) {
            memset(r + PS_OFF_NAME, 0, PS_NAME_BYTES + PS_COMMENT_BYTES);
            return PS_SIZE;
        }
        number = current + 1;
    }
    if (number < 1 || number > PresetGetCount(ctx)) return ApiStatusSetError(ctx, API_ERR_NOT_VERIFIED), -1;
    PutListText(ctx, number - 1, 1, r, PS_OFF_NAME, PS_NAME_BYTES, PS_NAME_CHARS);
    PutListText(ctx, number - 1, 2, r, PS_OFF_COMMENT, PS_COMMENT_BYTES, PS_COMMENT_CHARS);
    return PS_SIZE;
}

// ---- status 262 -----------------------------------------------------------------------------------

INT32 ApiStatusSetProfile(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    BOOL print = CapsOn(ctx, 266), balance = CapsOn(ctx, 268);
    UINT32 on = RecU32(r, API_REC_OFF_SWITCH);
    LONG_PTR printValue = RecU32(r, API_REC_OFF_VALUE), balanceValue = RecU32(r, API_REC_OFF_SECOND),
             userValue = RecU32(r, API_REC_OFF_THIRD);
    if (!on) {
        if (print && !ApiStatusAccepted(ctx, ITEM_vdmPrintMacro, printValue)) return -1;
        if (balance && !ApiStatusAccepted(ctx, ITEM_vdmBalanceMacro, balanceValue)) return -1;
        Put(ctx, ITEM_vdmUseUserMacro, 0);
        if (print) Put(ctx, ITEM_vdmPrintMacro, printValue);
        if (balance) {
            Put(ctx, ITEM_wdmUIStart, 1);
            Put(ctx, ITEM_vdmUserPrintMacro, QS_BASE);
            ApiStatusRunItem(ctx, ITEM_vdmMediaType);
            Put(ctx, ITEM_wdmUIStart, 0);
            Put(ctx, ITEM_vdmBalanceMacro, balanceValue);
            if (balanceValue == QS_BASE) UsetApplyQualityIndex(ctx, (INT32)Stored(ctx, ITEM_vdmUserPrintMacro) - QS_BASE);
        }
        return 1;
    }
    if (!ApiStatusAccepted(ctx, ITEM_vdmUserPrintMacro, userValue)) return -1;
    if (userValue == QS_API_MACRO) {
        // The settings only: the slot keeps the name the enable gave it.
        if (!UsetSaveQualitySettingsIndex(ctx, QS_API_SLOT)) return -1;
    } else {
        if (userValue < QS_BASE || !ApiIsItemOffered(ctx, ITEM_vdmUserPrintMacro, 0, 3)) return -1;
        UsetApplyQualityIndex(ctx, (INT32)(userValue - QS_BASE));
    }
    Put(ctx, ITEM_vdmUseUserMacro, on);
    Put(ctx, ITEM_vdmUserPrintMacro, userValue);
    if (balance && !print) Put(ctx, ITEM_vdmBalanceMacro, QS_BASE);
    return 1;
}

INT32 ApiStatusVerifyProfile(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    BOOL print = CapsOn(ctx, 266), balance = CapsOn(ctx, 268);
    if (RecU32(r, API_REC_OFF_SWITCH))
        return Stored(ctx, ITEM_vdmUserPrintMacro) == (LONG_PTR)RecU32(r, API_REC_OFF_THIRD) &&
                       Stored(ctx, ITEM_vdmUseUserMacro)
                   ? 1
                   : -1;
    if (print && Stored(ctx, ITEM_vdmPrintMacro) != (LONG_PTR)RecU32(r, API_REC_OFF_VALUE)) return -1;
    if (balance && Stored(ctx, ITEM_vdmBalanceMacro) != (LONG_PTR)RecU32(r, API_REC_OFF_SECOND)) return -1;
    return RecU32(r, API_REC_OFF_SECOND) == QS_BASE || !Stored(ctx, ITEM_vdmUseUserMacro) ? 1 : -1;
}

INT32 ApiStatusGetProfile(DriverContext* ctx, UINT32, BYTE* r, UINT32)
{
    if (!r) return API_REC_VALUE_SIZE;
    RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmPrintMacro));
    RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmBalanceMacro));
    RecPutU32(r, API_REC_OFF_THIRD, (UINT32)Stored(ctx, ITEM_vdmUserPrintMacro));
    BOOL hide = !CapsOn(ctx, 266) && CapsOn(ctx, 268) && Stored(ctx, ITEM_vdmUserPrintMacro) != QS_API_MACRO;
    RecPutU32(r, API_REC_OFF_SWITCH, hide ? 0 : (UINT32)Stored(ctx, ITEM_vdmUseUserMacro));
    return API_REC_VALUE_SIZE;
}
