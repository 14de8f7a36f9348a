// The get handlers of the status items: each fills the caller's record from the current stored
// values of the context (a NULL record only asks its size) and answers the record size, or -1
// with the reason in the last error. Stored secrets of the job (passwords) are reported only
// to an administrator or to the job's own user; anyone else gets the fields blank.
#include "api_status_int.h"
#include "api_status_ids.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "storage/prn_item_codec.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include <string.h>
#include "api_allowed.h"
#include "api_model.h"
#include "api_tables.h"
#include "devcomm/jobcred.h"
#include "api_jobfields.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/paper/paper_items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/items/item_tables.h"

static INT32 Stored(DriverContext* ctx, UINT16 item) { return (INT32)ItemGetStoredValueById(ctx, item, NULL); }

static BOOL CapsOn(DriverContext* ctx, UINT32 caps)
{
    INT32 c = ApiStatusCaps(ctx, caps);
    return c != -1 && c != 0;
}

// Version 0 fills the fields of version 1.
static UINT32 FieldsOf(UINT32 version) { return version ? version : 1; }

// ---- plain values -----------------------------------------------------------------------------

// The item as the user settings file holds it (unchanged when the file has no value for it).
static void ReloadFromSettingsFile(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    if (d && ini) VsuReadItemKey(ctx, d, ini, NULL, NULL);
}

INT32 ApiStatusGetPlain(DriverContext* ctx, UINT32 id, BYTE* r, UINT32)
{
    static const struct {
        UINT32 id, caps;
    } needs[] = {{52, 80}, {53, 81}, {57, 87}, {265, 276}, {266, 277}, {268, 280}};
    for (auto& n : needs)
        if (n.id == id && !CapsOn(ctx, n.caps)) return -1;
    if (id == API_STATUS_PAGE_SEPARATION && !ApiFuncFlagSet(ctx, 512)) return -1;
    if (!r) return API_REC_VALUE_SIZE;
    const ApiStatusRow* row = ApiStatusTableRow(id);
    UINT16 item = id == API_STATUS_COVER_MEDIA_TYPES ? ITEM_vdmMPInputMediaType : row ? row->mainItem : 0;
    if (!item) return -1;
    if (id == API_STATUS_PREVIEW) ReloadFromSettingsFile(ctx, ITEM_vdmPreviewPrint);
    RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, item));
    return API_REC_VALUE_SIZE;
}

// ---- values with a switch ------------------------------------------------------------------------

INT32 ApiStatusGetSwitched(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = API_REC_VALUE_SIZE;
    if (id == API_STATUS_SCALE && version >= 2 && (size = ApiStatusVersionedSize(ctx, id, version)) < 0) return -1;
    if (!r) return size;
    UINT16 sw = ApiStatusSwitchItem(id);
    switch (id) {
    case API_STATUS_SCALE:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmScaleType));
        RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmScaleH));
        RecPutU32(r, API_REC_OFF_THIRD, (UINT32)Stored(ctx, ITEM_vdmScaleV));
        if (version >= 2) RecPutU32(r, API_REC_OFF_FOURTH, (UINT32)Stored(ctx, ITEM_vdmScaleCentering));
        if (Stored(ctx, ITEM_vdmScaleType) == 2) ApiNotifyItemChange(ctx, 1);
        break;
    case API_STATUS_COVER:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmCoverType));
        RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmCoverInputTray));
        break;
    case API_STATUS_MARK_PAPER:
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmMarkPaperType));
        RecPutU32(r, API_REC_OFF_SECOND, (UINT32)Stored(ctx, ITEM_vdmMPInputTray));
        break;
    case API_STATUS_STAPLE: RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmStapleType)); break;
    case API_STATUS_PUNCH: RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmPunchType)); break;
    case API_STATUS_FOLD: RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmFoldType)); break;
    case API_STATUS_EDGE_CORNER:
        sw = ITEM_vdmFunc2SelectEdgeCorner;
        RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmCornerPosi));
        break;
    case API_STATUS_TONER_SAVE: RecPutU32(r, API_REC_OFF_VALUE, (UINT32)Stored(ctx, ITEM_vdmTonerSave)); break;
    default: return -1;
    }
    RecPutU32(r, API_REC_OFF_SWITCH, sw ? (UINT32)Stored(ctx, sw) : 0);
    return size;
}

// ---- colours --------------------------------------------------------------------------------------

INT32 ApiStatusGetColor(DriverContext* ctx, UINT32 id, BYTE* r, UINT32)
{
    if ((id == API_STATUS_ICM_INTENT && !CapsOn(ctx, 278)) || (id == API_STATUS_COLOR_MATCHING_MODE && !CapsOn(ctx, 281)))
        return -1;
    if (!r) return API_REC_VALUE_SIZE;
    const ApiStatusRow* row = ApiStatusTableRow(id);
    static const UINT16 balance[] = {ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG, ITEM_vdmColorBalanceB};
    UINT32 count = id == API_STATUS_COLOR_BALANCE ? 3 : 1, at = API_COLOR_OFF_VALUES;
    for (INT32 form = -1; form < 3; form++)
        for (UINT32 i = 0; i < count; i++) {
            UINT16 item = id == API_STATUS_COLOR_BALANCE ? balance[i] : row->mainItem;
            if (form >= 0) item = ApiMapItemByObject(ctx, item, form);
            RecPutI16(r, at, Stored(ctx, item));
            at += 2;
        }
    return API_REC_VALUE_SIZE;
}

// ---- paper and planes --------------------------------------------------------------------------------

INT32 ApiStatusGetPaper(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = ApiStatusVersionedSize(ctx, id, version);
    if (size < 0 || !r) return size;
    DEVMODEW* dm = CtxGetDevmode(ctx);
    INT32 paper = Stored(ctx, ITEM_dmPaperSize);
    INT32 width = dm ? dm->dmPaperWidth : 0, length = dm ? dm->dmPaperLength : 0;
    BOOL over = Stored(ctx, ITEM_vdmFuncSelectFreeShortOver) != 0;
    if (over && paper == 256) {
        width = ItemGetInDisplayUnits(ctx, ITEM_vdmPaperFreeSizeWidth, Stored(ctx, ITEM_vdmPaperFreeSizeWidth));
        length = ItemGetInDisplayUnits(ctx, ITEM_vdmPaperFreeSizeLength, Stored(ctx, ITEM_vdmPaperFreeSizeLength));
    } else if (over && paper >= 384 && paper <= 393) {
        width = ItemGetInDisplayUnits(ctx, ITEM_wdmFreeSizeWidth, Stored(ctx, ITEM_wdmFreeSizeWidth));
        length = ItemGetInDisplayUnits(ctx, ITEM_wdmFreeSizeLength, Stored(ctx, ITEM_wdmFreeSizeLength));
    }
    RecPutU32(r, API_REC_OFF_VALUE, (UINT32)paper);
    RecPutU32(r, API_REC_OFF_SECOND, (UINT32)width);
    RecPutU32(r, API_REC_OFF_THIRD, (UINT32)length);
    UINT32 orient = 0;
    if (FieldsOf(version) >= 2)
        orient = (UINT32)(paper == 256                   ? Stored(ctx, ITEM_vdmPaperFreeSizeOrient)
                          : paper >= 384 && paper <= 393 ? Stored(ctx, ITEM_wdmSrcFreeSizeOrient)
                                                         : 0);
    RecPutU32(r, API_REC_OFF_FOURTH, orient);
    return size;
}

INT32 ApiStatusGetPlanes(DriverContext* ctx, UINT32, BYTE* r, UINT32)
{
    static const UINT16 planes[4] = {ITEM_vdmPlaneUseCMYKCyan, ITEM_vdmPlaneUseCMYKMagenta, ITEM_vdmPlaneUseCMYKYellow,
                                     ITEM_vdmPlaneUseCMYKBlack};
    if (!r) return API_REC_VALUE_SIZE;
    for (UINT32 i = 0; i < 4; i++) RecPutU32(r, API_REC_OFF_VALUE + 4 * i, (UINT32)Stored(ctx, planes[i]));
    return API_REC_VALUE_SIZE;
}

// ---- job type -----------------------------------------------------------------------------------------

// Copies the item's text into the field when it fits (at most `most` characters).
static void PutItemText(DriverContext* ctx, UINT16 item, BYTE* r, UINT32 off, UINT32 size, UINT32 most)
{
    char text[264];
    ApiItemGetText(ctx, item, text, sizeof text);
    if (strlen(text) <= most) RecPutText(r, off, size, text);
}

INT32 ApiStatusGetJob(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    if (id == API_STATUS_USER_ID) {
        if (!r) return API_JOB_SIZE_V1;
        ApiPullJobFields(ctx, 0x8);
        char user[16];
        ApiItemGetText(ctx, ITEM_vdmUserID, user, sizeof user);
        size_t n = strlen(user);
        if (n >= 1 && n <= 8) {
            RecPutU32(r, API_JOB_OFF_FLAGS, RecU32(r, API_JOB_OFF_FLAGS) | 0x1);
            RecPutText(r, API_JOB_OFF_USER, 9, user);
        }
        return API_JOB_SIZE_V1;
    }
    INT32 longest = ApiStatusCaps(ctx, 83);
    if (longest == 8 && version == 1) {
        ApiStatusSetError(ctx, API_ERR_BAD_VERSION);
        return -1;
    }
    INT32 size = ApiStatusVersionedSize(ctx, id, version);
    if (size < 0 || !r) return size;
    UINT32 fields = FieldsOf(version);
    // The user's own print type comes from the settings file; under the print type lock every
    // job prints the locked one, which is the one reported (the file's "Normal Print" would
    // tell the application the job prints at once while the printer holds it).
    if (!ItemIsPrintTypeLocked(ctx)) ReloadFromSettingsFile(ctx, ITEM_vdmPrnMethod);
    ReloadFromSettingsFile(ctx, ITEM_vdmSharedPrnData);
    UINT32 type = (UINT32)Stored(ctx, ITEM_vdmPrnMethod);
    UINT32 flags = fields == 1 ? 0x7F : 0x1F9;
    if (fields >= 3) flags |= 0x7E00;
    RecPutU32(r, API_JOB_OFF_TYPE, type);
    RecPutU32(r, API_JOB_OFF_FLAGS, flags);
    UINT32 end = fields == 1 ? API_JOB_SIZE_V1 : fields == 2 ? API_JOB_SIZE_V2 : API_JOB_OFF_SHARED;
    memset(r + API_JOB_OFF_USER, 0, end - API_JOB_OFF_USER);
    ApiPullJobFields(ctx, 0x9E);
    BOOL secrets = ApiStatusCallerOwnsJob(ctx) != 0;
    PutItemText(ctx, ITEM_vdmUserID, r, API_JOB_OFF_USER, 9, 8);
    PutItemText(ctx, ITEM_vdmOwnerName, r, API_JOB_OFF_OWNER, 17, 16);
    PutItemText(ctx, ITEM_vdmDocumentName, r, API_JOB_OFF_DOC, 17, 16);
    PutItemText(ctx, ITEM_vdmMergeFileName, r, API_JOB_OFF_MERGE, 65, 64);
    PutItemText(ctx, ITEM_wdmOvlPath, r, API_JOB_OFF_OVERLAY, 260, 259);
    if (secrets) {
        if (flags & 0x2) PutItemText(ctx, ITEM_vdmJOBPassword, r, API_JOB_OFF_PASS4, 5, 4);
        else PutItemText(ctx, ITEM_vdmJOBPassword, r, API_JOB_OFF_PASS8, 9, 8);
        if (flags & 0x4) PutItemText(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED4, 5, 4);
        else PutItemText(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED8, 9, 8);
    }
    if (fields >= 3) {
        if (type == 8) PutItemText(ctx, ITEM_vdmDocumentName, r, API_JOB_OFF_DOC8, 17, 16);
        if (type == 9) PutItemText(ctx, ITEM_vdmDocumentName, r, API_JOB_OFF_DOC9, 17, 16);
        if (type == 10) PutItemText(ctx, ITEM_vdmDocumentName, r, API_JOB_OFF_DOC10, 17, 16);
        if (secrets && type == 9) PutItemText(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED9, 9, 8);
        if (secrets && type == 10) PutItemText(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED10, 9, 8);
        RecPutU32(r, API_JOB_OFF_SHARED, (UINT32)Stored(ctx, ITEM_vdmSharedPrnData));
    }
    return size;
}

// ---- driver information ----------------------------------------------------------------------------------

#define API_PUNCH_FALLBACK_ITEM 723

// Sub-command 248: the PJL value names the rules allow for punching. Mode 0 answers the
// list's size at 28; mode 1 copies it to the caller's buffer. A 64-bit caller names the buffer
// in the eight bytes at 32 with its capacity at 28 (flag API_DRV_ADDR64_FLAG); the 32-bit form
// (the address in the u32 at 28) is only taken where addresses are 32 bits wide.
static INT32 PunchNames(DriverContext* ctx, BYTE* r)
{
    UINT32 word = RecU32(r, API_DRV_OFF_V24), mode = word & API_DRV_MODE_MASK;
    BOOL wide = (word & API_DRV_ADDR64_FLAG) != 0;
    if ((word & ~(API_DRV_MODE_MASK | API_DRV_ADDR64_FLAG)) || mode > 1)
        return ApiStatusSetError(ctx, API_ERR_NOT_VERIFIED), -1;
    UINT16 item = ITEM_vdmFuncSelectPunch;
    INT32 length = 0;
    if (PjlGetAllowedValueNames(ctx, item, 0, NULL, &length) < 0 || length == 0) {
        item = API_PUNCH_FALLBACK_ITEM;
        if (PjlGetAllowedValueNames(ctx, item, 0, NULL, &length) < 0) length = 0;
    }
    if (mode == 0) {
        RecPutU32(r, API_DRV_OFF_V28, (UINT32)length);
        return API_DRV_SIZE;
    }
    UINT64 address = 0;
    UINT32 capacity = 0;
    if (wide) {
        memcpy(&address, r + API_DRV_OFF_ADDR64, sizeof address);
        capacity = RecU32(r, API_DRV_OFF_V28);
    } else if (sizeof(void*) == 4) {
        address = RecU32(r, API_DRV_OFF_V28);
        capacity = (UINT32)length;
    }
    if (!address || capacity < (UINT32)length) return ApiStatusSetError(ctx, API_ERR_NOT_VERIFIED), -1;
    if (length && PjlGetAllowedValueNames(ctx, item, (INT32)capacity, (LPSTR)(UINT_PTR)address, &length) != 0)
        return ApiStatusSetError(ctx, API_ERR_NOT_VERIFIED), -1;
    return API_DRV_SIZE;
}

// The digits between "=" and the next "*" of the core version text.
static void CoreVersion(char* out, UINT32 size)
{
    static const char text[] = "********CoreVersion=6.654********";
    const char* p = strchr(text, '=');
    UINT32 n = 0;
    for (p = p ? p + 1 : text; *p && *p != '*' && n + 1 < size; p++) out[n++] = *p;
    out[n] = 0;
}

INT32 ApiStatusGetDriverInfo(DriverContext* ctx, UINT32, BYTE* r, UINT32)
{
    if (!r) return API_DRV_SIZE;
    UINT32 sub = RecU32(r, API_DRV_OFF_SUB);
    INT32 api = ApiGetCurrentVersion();
    if (sub == 0) {
        char text[32];
        LPCWSTR version = (LPCWSTR)TblGetModelInfo()->slot[MI_DRIVER_VERSION_TEXT].text;
        text[0] = 0;
        if (version && WideCharToMultiByte(CP_ACP, 0, version, -1, text, sizeof text, NULL, NULL) <= 0) text[0] = 0;
        text[sizeof text - 1] = 0;
        RecPutText(r, API_DRV_OFF_TEXT8, 16, text);
        CoreVersion(text, sizeof text);
        RecPutText(r, API_DRV_OFF_TEXT40, 21, text);
    } else if (sub == 246 && api >= 13) {
        RecPutU32(r, API_DRV_OFF_V24, (UINT32)ApiStatusUserCodeOffered(ctx));
        WCHAR code[9];
        char text[16];
        if (ApiStatusLoadUserCode(ctx, code, 9)) {
            ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmUserCode);
            if (d) ItemSetString(ctx, d, code);
            SecureZeroMemory(code, sizeof code);
        } else {
            ApiPullJobFields(ctx, 0x1);
        }
        ApiItemGetText(ctx, ITEM_vdmUserCode, text, sizeof text);
        size_t n = strlen(text);
        RecPutText(r, API_DRV_OFF_TEXT40, 21, n >= 1 && n <= 8 ? text : "");
    } else if (sub == 247 && api >= 12) {
        ApiStatusSetError(ctx, 13);
        return -1;
    } else if (sub == 248 && api >= 12) {
        return PunchNames(ctx, r);
    } else if (sub >= 249 && sub <= 253 && api >= 12) {
        static const UINT16 items[] = {ITEM_vdmExtOutputIndexRotation, ITEM_vdmFuncSelectReverseCover,
                                       ITEM_vdmScaleCentering, ITEM_vdmFuncSelectChapter, ITEM_vdmFuncSelectBack};
        UINT16 item = items[sub - 249];
        RecPutU32(r, API_DRV_OFF_V24, ApiIsItemOffered(ctx, item, 0, 3) ? (UINT32)Stored(ctx, item) : 0);
    } else if (sub == 254 && api >= 12) {
        RecPutU32(r, API_DRV_OFF_V24, (UINT32)Stored(ctx, ITEM_vdmQuirewell));
    } else if (sub == 256 && api >= 10) {
        char text[24];
        ApiItemGetText(ctx, ITEM_vdmLumetag, text, 21);
        RecPutText(r, API_DRV_OFF_TEXT40, 21, text);
    }
    return API_DRV_SIZE;
}

// ---- tray information -----------------------------------------------------------------------------------

#define API_TRAY_SOURCE_CONDITION 8

// The tray's custom-size limits (maximum and minimum length, maximum and minimum width) in
// display units: at 24 from its first row of kind 1, at 40 from its first row of another kind,
// among the rows for every platform or for this one.
static void PutTrayCustomSizeLimits(DriverContext* ctx, INT32 tray, BYTE* r)
{
    const UINT16 platform = EnvIsWin9x() ? 1 : 2;
    BOOL first = FALSE, other = FALSE;
    for (const CustomSizeLimitRow* row = TblGetCustomSizeLimits(); row && row->key2 && !(first && other); row++) {
        if ((INT32)row->key2 != tray || (row->key1 != 3 && row->key1 != platform)) continue;
        BOOL kindOne = row->key3 == 1;
        if (kindOne ? first : other) continue;
        const UINT32 values[4] = {row->maxLength, row->minLength, row->maxWidth, row->minWidth};
        for (UINT32 k = 0; k < 4; k++)
            RecPutU32(r,
                      (kindOne ? API_RECORD_OFFSET(ApiTrayInfoRecord, limits1)
                               : API_RECORD_OFFSET(ApiTrayInfoRecord, limits2)) +
                          4 * k,
                      (UINT32)ItemGetInDisplayUnits(ctx, 0, (LONG)values[k]));
        (kindOne ? first : other) = TRUE;
    }
}

INT32 ApiStatusGetTray(DriverContext* ctx, UINT32, BYTE* r, UINT32)
{
    if (!r) return API_TRAY_SIZE;
    INT32 tray = (INT32)RecU32(r, API_TRAY_OFF_ID);
    const INT32* slots = ApiGetTraySlotTable();
    // Only a tray the queue offers now (the list of capability 2) is answered.
    if (!ApiStatusCapsListHas(ctx, 2, (UINT32)tray)) {
        ApiStatusSetError(ctx, API_ERR_NOT_VERIFIED);
        return -1;
    }
    memset(r + API_RECORD_OFFSET(ApiTrayInfoRecord, paper), 0, API_TRAY_SIZE - API_RECORD_OFFSET(ApiTrayInfoRecord, paper));
    ApiItemConditionFn condition = ApiSetItemConditionFn(NULL);
    ApiSetItemConditionFn(condition);
    for (UINT32 i = 0; i < API_TRAY_SLOTS; i++) {
        if (slots[i] != tray) continue;
        if (tray == 4 && (i != 27 || condition(ctx, ITEM_dmDefaultSource, API_TRAY_SOURCE_CONDITION) != 1)) continue;
        RecPutU32(r, API_RECORD_OFFSET(ApiTrayInfoRecord, paper), (UINT32)Stored(ctx, (UINT16)(ITEM_vdmTray1Paper + i)));
        RecPutU32(r, API_RECORD_OFFSET(ApiTrayInfoRecord, orientation),
                  (UINT32)Stored(ctx, (UINT16)(ITEM_vdmTrayOrient0 + i)));
        RecPutU32(r, API_RECORD_OFFSET(ApiTrayInfoRecord, media), (UINT32)Stored(ctx, (UINT16)(ITEM_vdmTray1Media + i)));
        RecPutU32(r, API_RECORD_OFFSET(ApiTrayInfoRecord, lock), (UINT32)Stored(ctx, (UINT16)(ITEM_vdmTrayLock0 + i)));
    }
    PutTrayCustomSizeLimits(ctx, tray, r);
    return API_TRAY_SIZE;
}
