// The set and verify handlers of the statuses whose record has a layout of its own: the job
// type with its credentials (10), the user id (26) and the driver-information sub-commands
// (50). They check the texts an application hands in (lengths, digits, letters and digits,
// no double quote, plain file names) before anything is written.
#include "api_status_int.h"
#include "api_status_ids.h"
#include "api_paper_checks.h"
#include <string.h>
#include "api_checks.h"
#include "api_jobcode.h"
#include "api_jobfields.h"
#include "devcomm/jobcred.h"
#include "settings/context/context.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "storage/stamp_list.h"
#include "settings/items/item_blocks.h"

// Job-credential mask bits of the job fields.
enum {
    API_CRED_USER_CODE = 0x1,
    API_CRED_OWNER = 0x2,
    API_CRED_JOB_PASSWORD = 0x4,
    API_CRED_USER_ID = 0x8,
    API_CRED_DOCUMENT = 0x10,
    API_CRED_STORED_PASSWORD = 0x80,
};

// ---- text checks ---------------------------------------------------------------------------------

static BOOL IsAsciiAlnum(BYTE c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

static BOOL AllAlnum(const BYTE* r, UINT32 off, UINT32 n)
{
    for (UINT32 i = 0; i < n; i++)
        if (!IsAsciiAlnum(r[off + i])) return FALSE;
    return TRUE;
}

static BOOL AllDigits(const BYTE* r, UINT32 off, UINT32 n)
{
    for (UINT32 i = 0; i < n; i++)
        if (r[off + i] < '0' || r[off + i] > '9') return FALSE;
    return TRUE;
}

static BOOL HasQuote(const BYTE* r, UINT32 off, UINT32 n)
{
    for (UINT32 i = 0; i < n; i++) {
        if (IsDBCSLeadByte(r[off + i])) {
            i++;
            continue;
        }
        if (r[off + i] == '"') return TRUE;
    }
    return FALSE;
}

// A copy of a record text as a terminated string (at most `size` bytes of the field).
static void FieldText(const BYTE* r, UINT32 off, UINT32 size, char* out)
{
    UINT32 n = RecTextLength(r, off, size);
    memcpy(out, r + off, n);
    out[n] = 0;
}

static BOOL StoredTextEmpty(DriverContext* ctx, UINT16 item)
{
    char text[264];
    ApiItemGetText(ctx, item, text, sizeof text);
    return text[0] == 0;
}

static UINT32 StoredTextLength(DriverContext* ctx, UINT16 item)
{
    char text[264];
    ApiItemGetText(ctx, item, text, sizeof text);
    return (UINT32)strlen(text);
}

static INT32 LongestJobPassword(DriverContext* ctx)
{
    INT32 c = ApiStatusCaps(ctx, 83);
    return c == -1 || c == 0 ? 4 : c;
}

// ---- status 10 -----------------------------------------------------------------------------------

// The user id check of the job types that need one; a bad user id answers `badCode` as the
// last error when it is not 0.
static BOOL UserIdCheck(DriverContext* ctx, const BYTE* r, UINT32 flags, INT32 badCode)
{
    if (flags & 0x1) {
        UINT32 n = RecTextLength(r, API_JOB_OFF_USER, 9);
        if (n == 0 || n > 8) return FALSE;
        if (!AllAlnum(r, API_JOB_OFF_USER, n)) {
            if (badCode) ApiStatusSetError(ctx, badCode);
            return FALSE;
        }
        return TRUE;
    }
    ApiPullJobFields(ctx, API_CRED_USER_ID);
    return !StoredTextEmpty(ctx, ITEM_vdmUserID);
}

static BOOL OverlayPathOk(const BYTE* r)
{
    char path[261];
    FieldText(r, API_JOB_OFF_OVERLAY, 260, path);
    if (!path[0] || !ApiIsValidPathSpec(path) || !ApiIsValidFileName(ApiPathBaseName(path))) return FALSE;
    INT32 n = 0;
    LPCSTR ext = ApiPathExtension(path, &n);
    if (n != 3 || lstrcmpiA(ext, "vpo") != 0) return FALSE;
    WCHAR wide[261];
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, wide, 261) > 0;
}

static BOOL CheckJob(DriverContext* ctx, const BYTE* r, UINT32 type, UINT32 flags)
{
    INT32 longest = LongestJobPassword(ctx);
    switch (type) {
    case 0:
        if (flags & 0x1) {
            UINT32 n = RecTextLength(r, API_JOB_OFF_USER, 9);
            return n <= 8 && AllAlnum(r, API_JOB_OFF_USER, n);
        }
        return TRUE;
    case 1: {
        if (!UserIdCheck(ctx, r, flags, 0)) return FALSE;
        if (flags & 0x2) return RecTextLength(r, API_JOB_OFF_PASS4, 5) == 4 && AllDigits(r, API_JOB_OFF_PASS4, 4);
        if (flags & 0x80) {
            UINT32 n = RecTextLength(r, API_JOB_OFF_PASS8, 9);
            return n >= 4 && n <= 8 && (n == 4 || longest != 4) && AllDigits(r, API_JOB_OFF_PASS8, n);
        }
        ApiPullJobFields(ctx, API_CRED_JOB_PASSWORD);
        return StoredTextLength(ctx, ITEM_vdmJOBPassword) >= 4;
    }
    case 2: return UserIdCheck(ctx, r, flags, 0);
    case 3: {
        if (flags & 0x1) {
            UINT32 n = RecTextLength(r, API_JOB_OFF_USER, 9);
            if (n > 8 || !AllAlnum(r, API_JOB_OFF_USER, n)) return FALSE;
        }
        if (flags & 0x4) {
            if (RecTextLength(r, API_JOB_OFF_STORED4, 5) != 4 || !AllDigits(r, API_JOB_OFF_STORED4, 4)) return FALSE;
        } else if (flags & 0x100) {
            UINT32 n = RecTextLength(r, API_JOB_OFF_STORED8, 9);
            if ((n != 0 && (n < 4 || n > 8)) || (longest == 4 && n > 4) || !AllDigits(r, API_JOB_OFF_STORED8, n))
                return FALSE;
        }
        if ((flags & 0x8) && HasQuote(r, API_JOB_OFF_OWNER, RecTextLength(r, API_JOB_OFF_OWNER, 17))) return FALSE;
        if ((flags & 0x10) && HasQuote(r, API_JOB_OFF_DOC, RecTextLength(r, API_JOB_OFF_DOC, 17))) return FALSE;
        return TRUE;
    }
    case 5:
        if (flags & 0x20) {
            char name[66];
            FieldText(r, API_JOB_OFF_MERGE, 65, name);
            return ApiIsValidFileName(name) != 0;
        }
        return TRUE;
    case 7:
        if (ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL)) return FALSE;
        return (flags & 0x40) ? OverlayPathOk(r) : !StoredTextEmpty(ctx, ITEM_wdmOvlPath);
    case 8:
    case 9:
    case 10: {
        if (!UserIdCheck(ctx, r, flags, API_ERR_BAD_CHARS)) return FALSE;
        UINT32 docFlag = type == 8 ? 0x200 : type == 9 ? 0x400 : 0x1000;
        if ((flags & docFlag) && HasQuote(r, API_JOB_OFF_DOC, RecTextLength(r, API_JOB_OFF_DOC, 17))) {
            ApiStatusSetError(ctx, API_ERR_BAD_CHARS);
            return FALSE;
        }
        if (type == 8) return TRUE;
        if (flags & (type == 9 ? 0x800u : 0x2000u)) {
            UINT32 n = RecTextLength(r, API_JOB_OFF_STORED8, 9);
            if (n != 0 && (n < 4 || n > 8)) return FALSE;
            if (!AllDigits(r, API_JOB_OFF_STORED8, n)) {
                ApiStatusSetError(ctx, API_ERR_BAD_CHARS);
                return FALSE;
            }
        }
        if ((flags & 0x4000) && ApiIsItemOffered(ctx, ITEM_vdmSharedPrnData, 0, 3) &&
            !ApiStatusAccepted(ctx, ITEM_vdmSharedPrnData, (LONG_PTR)RecU32(r, API_JOB_OFF_SHARED)))
            return FALSE;
        return TRUE;
    }
    default: return FALSE;
    }
}

static void StoreItemFile(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (d) PrnDataStoreItem(ctx->printer, ctx, d, LocGetUserIniPath(ctx));
}

// Writes a text field into its item and hands the item to the job-credential store.
static void WriteCredential(DriverContext* ctx, UINT16 item, const BYTE* r, UINT32 off, UINT32 size, UINT32 bit)
{
    ApiItemSetTextField(ctx, item, r, off, size);
    if (bit) ApiPushJobField(ctx, bit);
}

// The paper printed on: the output paper, or the input paper when the output follows it (1024).
static LONG_PTR EffectiveOutputPaper(DriverContext* ctx)
{
    LONG_PTR out = ItemGetStoredValueById(ctx, ITEM_vdmOutPaperSize, NULL);
    return out == 1024 ? ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL) : out;
}

static BOOL IsCustomPaper(LONG_PTR paper) { return paper == 256 || (paper >= 384 && paper <= 393) || paper == 448; }

INT32 ApiStatusSetJob(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecU32(r, 0) > 3 ? 3 : RecU32(r, 0);
    if (!ApiStatusVersionGate(API_STATUS_JOB, version)) return -1;
    if (LongestJobPassword(ctx) == 8 && version == 1) return -1;
    UINT32 type = RecU32(r, API_JOB_OFF_TYPE), flags = RecU32(r, API_JOB_OFF_FLAGS);
    if (!ApiStatusAccepted(ctx, ITEM_vdmPrnMethod, (LONG_PTR)type)) return -1;
    if (type == 3 && IsCustomPaper(EffectiveOutputPaper(ctx)) &&
        ApiAlertIsMessage(ctx, ITEM_vdmPrnMethod, API_ALERT_JOB_TYPE_CUSTOM_PAPER, 3, 1))
        return -1;
    flags &= version == 1 ? ~0x7F80u : version == 2 ? ~0x7E00u : ~0u;
    if (!CheckJob(ctx, r, type, flags)) return -1;

    ItemSetStoredValueById(ctx, ITEM_vdmPrnMethod, (LONG_PTR)type, NULL);
    StoreItemFile(ctx, ITEM_vdmPrnMethod);
    if ((flags & 0x1) && (type <= 3 || type >= 8))
        WriteCredential(ctx, ITEM_vdmUserID, r, API_JOB_OFF_USER, 9, API_CRED_USER_ID);
    if (type == 1) {
        if (flags & 0x2) WriteCredential(ctx, ITEM_vdmJOBPassword, r, API_JOB_OFF_PASS4, 5, API_CRED_JOB_PASSWORD);
        else if (flags & 0x80) WriteCredential(ctx, ITEM_vdmJOBPassword, r, API_JOB_OFF_PASS8, 9, API_CRED_JOB_PASSWORD);
    } else if (type == 3) {
        if (flags & 0x4) WriteCredential(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED4, 5, API_CRED_STORED_PASSWORD);
        else if (flags & 0x100)
            WriteCredential(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED8, 9, API_CRED_STORED_PASSWORD);
        if (flags & 0x8) WriteCredential(ctx, ITEM_vdmOwnerName, r, API_JOB_OFF_OWNER, 17, API_CRED_OWNER);
        if (flags & 0x10) WriteCredential(ctx, ITEM_vdmDocumentName, r, API_JOB_OFF_DOC, 17, API_CRED_DOCUMENT);
    } else if (type == 5 && (flags & 0x20)) {
        ApiItemSetTextField(ctx, ITEM_vdmMergeFileName, r, API_JOB_OFF_MERGE, 65);
    } else if (type == 7 && (flags & 0x40)) {
        ApiItemSetTextField(ctx, ITEM_wdmOvlPath, r, API_JOB_OFF_OVERLAY, 260);
        StoreItemFile(ctx, ITEM_wdmOvlPath);
    } else if (type >= 8) {
        UINT32 docFlag = type == 8 ? 0x200 : type == 9 ? 0x400 : 0x1000;
        if (flags & docFlag) WriteCredential(ctx, ITEM_vdmDocumentName, r, API_JOB_OFF_DOC, 17, API_CRED_DOCUMENT);
        if (type != 8 && (flags & (type == 9 ? 0x800u : 0x2000u)))
            WriteCredential(ctx, ITEM_vdmStoredPassword, r, API_JOB_OFF_STORED8, 9, API_CRED_STORED_PASSWORD);
        if (type != 8 && (flags & 0x4000)) {
            ItemSetStoredValueById(ctx, ITEM_vdmSharedPrnData, (LONG_PTR)RecU32(r, API_JOB_OFF_SHARED), NULL);
            StoreItemFile(ctx, ITEM_vdmSharedPrnData);
        }
    }
    return 1;
}

INT32 ApiStatusVerifyJob(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    return ItemGetStoredValueById(ctx, ITEM_vdmPrnMethod, NULL) == (LONG_PTR)RecU32(r, API_JOB_OFF_TYPE) ? 1 : -1;
}

// ---- status 26 -------------------------------------------------------------------------------------

INT32 ApiStatusSetUserId(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 n = RecTextLength(r, API_JOB_OFF_USER, 9);
    if (n > 8 || !AllAlnum(r, API_JOB_OFF_USER, n)) return -1;
    LONG_PTR type = ItemGetStoredValueById(ctx, ITEM_vdmPrnMethod, NULL);
    if ((type == 1 || type == 2) && n == 0) return -1;
    WriteCredential(ctx, ITEM_vdmUserID, r, API_JOB_OFF_USER, 9, API_CRED_USER_ID);
    return 1;
}

// ---- status 50 -------------------------------------------------------------------------------------

#define API_USER_CODE_PAGE 1010
#define API_USER_CODE_CONTROL 2570

// The user-code control is on the user-code page, names a symbol and its rules do not hide it.
static BOOL UserCodeControlOffered(DriverContext* ctx)
{
    return ApiIsControlOffered(ctx, API_USER_CODE_PAGE, API_USER_CODE_CONTROL, API_OFFER_NOT_GREYED) == 1;
}

INT32 ApiStatusUserCodeOffered(DriverContext* ctx) { return UserCodeControlOffered(ctx) ? 1 : 0; }

static INT32 SetUserCode(DriverContext* ctx, const BYTE* r)
{
    if (!UserCodeControlOffered(ctx)) return -1;
    if (!EnvIsWin9x() && !ApiGetStatusServices()->callerIsAdmin()) {
        ApiStatusSetError(ctx, 14);
        return -1;
    }
    UINT32 n = RecTextLength(r, API_DRV_OFF_TEXT8, 9);
    if (n < 1 || n > 8 || !AllDigits(r, API_DRV_OFF_TEXT8, n)) {
        ApiStatusSetError(ctx, API_ERR_BAD_CHARS);
        return -1;
    }
    if (!ApiItemSetTextField(ctx, ITEM_vdmUserCode, r, API_DRV_OFF_TEXT8, 9)) return -1;
    WCHAR probe[16];
    if (ApiJobCodeGetValue(ctx->printer, 1, 1, probe, sizeof probe)) {
        WCHAR code[9];
        for (UINT32 i = 0; i < n; i++) code[i] = (WCHAR)r[API_DRV_OFF_TEXT8 + i];
        code[n] = 0;
        SecureZeroMemory(probe, sizeof probe);
        return ApiStatusStoreUserCode(ctx, code) ? 1 : -1;
    }
    ApiPushJobField(ctx, API_CRED_USER_CODE);
    return 1;
}

static INT32 SelectStamp(DriverContext* ctx, const BYTE* r)
{
    UINT32 number = RecU32(r, API_DRV_OFF_V24);
    // A stored watermark the queue lists (capability 32); the current one cannot be chosen.
    if (number == 256 || number == 0 || !ApiStatusCapsListHas(ctx, 32, number)) return -1;
    if (!CtxPushDevmodeHistory(ctx)) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    ItemDescriptor* text = ItemFindById(ctx, ITEM_wdmWmChar);
    ItemDescriptor* image = ItemFindById(ctx, ITEM_wdmWmImage);
    if (text) ItemSetString(ctx, text, TEXT(""));
    if (image) ItemSetString(ctx, image, TEXT(""));
    BOOL ok = UsetLoadStampIndex(ctx, (INT32)number - 1) && UsetSaveStampIndex(ctx, 256);
    CtxPopDevmodeHistory(ctx, TRUE);
    if (!ok) ApiStatusSetError(ctx, API_ERR_GENERAL);
    return ok ? 1 : -1;
}

INT32 ApiStatusSetDriverInfo(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 sub = RecU32(r, API_DRV_OFF_SUB);
    INT32 api = ApiGetCurrentVersion();
    if (sub == 246 && api >= 13) return SetUserCode(ctx, r);
    if (sub == 247 && api >= 12) return SelectStamp(ctx, r);
    if (sub >= 248 && sub <= 253 && api >= 12) {
        ApiStatusSetError(ctx, 12);
        return -1;
    }
    if (sub == 254 && api >= 12) {
        LONG_PTR v = (LONG_PTR)RecU32(r, API_DRV_OFF_V24);
        if (!ApiStatusAccepted(ctx, ITEM_vdmQuirewell, v)) return -1;
        ItemSetStoredValueById(ctx, ITEM_vdmQuirewell, v, NULL);
        if (EnvIsWin9x()) {
            BYTE* priv = (BYTE*)CtxGetDevmodePrivate(ctx);
            if (priv) RecPutU32(priv, 4, RecU32(priv, 12));
        }
        return 1;
    }
    if (sub == 256 && api >= 10) return ApiItemSetTextField(ctx, ITEM_vdmLumetag, r, API_DRV_OFF_TEXT40, 20) ? 1 : -1;
    return 1;
}

INT32 ApiStatusVerifyDriverInfo(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    if (RecU32(r, API_DRV_OFF_SUB) == 254 && ApiGetCurrentVersion() >= 12)
        return ItemGetStoredValueById(ctx, ITEM_vdmQuirewell, NULL) == (LONG_PTR)RecU32(r, API_DRV_OFF_V24) ? 1 : -1;
    return 1;
}
