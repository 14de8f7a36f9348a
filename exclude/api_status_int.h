// What the status code shares inside the library: the offsets of the caller records, the
// little-endian field readers and writers (records are packed and may be unaligned), the
// description predicates the handlers ask, and the handlers of each family.
#pragma once
#include "api_status.h"
#include "settings/items/items.h"
#include "settings/context/context_api.h"
#include "description/desc_image.h"
#include "api_predicates.h"
#include "api_record_layouts.h"

// ---- record layouts (api_record_layouts.h) -------------------------------------------------------
#define V_OFF(field) API_RECORD_OFFSET(ApiStatusValueRecord, field)
#define J_OFF(field) API_RECORD_OFFSET(ApiJobRecord, field)
enum {
    API_REC_VALUE_SIZE = sizeof(ApiStatusValueRecord),
    API_REC_OFF_VALUE = V_OFF(value),
    API_REC_OFF_SECOND = V_OFF(second),
    API_REC_OFF_THIRD = V_OFF(third),
    API_REC_OFF_FOURTH = V_OFF(fourth),
    API_REC_OFF_SWITCH = V_OFF(switchValue),
    API_COLOR_OFF_VALUES = API_RECORD_OFFSET(ApiStatusColorRecord, values),

    // Version 1 ends two reserved bytes after the overlay path; version 2 uses them.
    API_JOB_SIZE_V1 = J_OFF(overlayPath) + API_RECORD_FIELD_BYTES(ApiJobRecord, overlayPath) + 2,
    API_JOB_SIZE_V2 = J_OFF(documentName8),
    API_JOB_SIZE_V3 = sizeof(ApiJobRecord),
    API_JOB_OFF_TYPE = J_OFF(jobType),
    API_JOB_OFF_FLAGS = J_OFF(flags),
    API_JOB_OFF_USER = J_OFF(userId),
    API_JOB_OFF_PASS4 = J_OFF(jobPassword4),
    API_JOB_OFF_STORED4 = J_OFF(storedPassword4),
    API_JOB_OFF_OWNER = J_OFF(ownerName),
    API_JOB_OFF_DOC = J_OFF(documentName),
    API_JOB_OFF_MERGE = J_OFF(mergeFileName),
    API_JOB_OFF_OVERLAY = J_OFF(overlayPath),
    API_JOB_OFF_PASS8 = J_OFF(jobPassword8),
    API_JOB_OFF_STORED8 = J_OFF(storedPassword8),
    API_JOB_OFF_DOC8 = J_OFF(documentName8),
    API_JOB_OFF_DOC9 = J_OFF(documentName9),
    API_JOB_OFF_STORED9 = J_OFF(storedPassword9),
    API_JOB_OFF_DOC10 = J_OFF(documentName10),
    API_JOB_OFF_STORED10 = J_OFF(storedPassword10),
    API_JOB_OFF_SHARED = J_OFF(sharedPrnData),

    API_DRV_SIZE = sizeof(ApiDriverInfoRecord),
    API_DRV_OFF_SUB = API_RECORD_OFFSET(ApiDriverInfoRecord, subCommand),
    API_DRV_OFF_TEXT8 = API_RECORD_OFFSET(ApiDriverInfoRecord, u.text),
    API_DRV_OFF_V24 = API_RECORD_OFFSET(ApiDriverInfoRecord, u.values.value24),
    API_DRV_OFF_V28 = API_RECORD_OFFSET(ApiDriverInfoRecord, u.values.value28),
    API_DRV_OFF_ADDR64 = API_RECORD_OFFSET(ApiDriverInfoRecord, u.values.address),
    API_DRV_OFF_TEXT40 = API_RECORD_OFFSET(ApiDriverInfoRecord, text40),

    API_TRAY_SIZE = sizeof(ApiTrayInfoRecord),
    API_TRAY_OFF_ID = API_RECORD_OFFSET(ApiTrayInfoRecord, trayId),
    API_CHAPTER_SIZE_V1 = API_RECORD_OFFSET(ApiChapterRecord, endPage),
    API_CHAPTER_SIZE_V2 = sizeof(ApiChapterRecord),
};
#undef V_OFF
#undef J_OFF
static_assert(API_JOB_SIZE_V1 == 392 && API_JOB_SIZE_V2 == 408 && API_JOB_SIZE_V3 == 484, "job record sizes by version");

// The form of the driver-information record's sub-command 248 that carries a whole 64-bit
// buffer address: sub-command 248 with this bit set in the u32 at 24 reads the address from the
// eight bytes at 32 instead of the u32 at 28 (the old form stays for 32-bit callers).
#define API_DRV_ADDR64_FLAG 0x100u
#define API_DRV_MODE_MASK 0xFFu

// ---- unaligned fields ------------------------------------------------------------------------
static inline UINT32 RecU32(const BYTE* r, UINT32 off)
{
    return (UINT32)r[off] | ((UINT32)r[off + 1] << 8) | ((UINT32)r[off + 2] << 16) | ((UINT32)r[off + 3] << 24);
}
static inline void RecPutU32(BYTE* r, UINT32 off, UINT32 v)
{
    r[off] = (BYTE)v;
    r[off + 1] = (BYTE)(v >> 8);
    r[off + 2] = (BYTE)(v >> 16);
    r[off + 3] = (BYTE)(v >> 24);
}
static inline INT16 RecI16(const BYTE* r, UINT32 off) { return (INT16)((UINT16)r[off] | ((UINT16)r[off + 1] << 8)); }
static inline void RecPutI16(BYTE* r, UINT32 off, INT32 v)
{
    r[off] = (BYTE)v;
    r[off + 1] = (BYTE)((UINT32)v >> 8);
}

VPLX_BEGIN_DECLS
// ---- texts of records (ANSI, bounded by the field's size) ----------------------------------------
// The length of the field's text up to its NUL, or `size` when it has none.
UINT32 RecTextLength(const BYTE* r, UINT32 off, UINT32 size);
// Copies the text into the field, cut to size - 1 bytes and terminated.
void RecPutText(BYTE* r, UINT32 off, UINT32 size, const char* text);
// The value of `key` in `section` of the INI file, at most `chars` characters, into the field as
// ANSI, each backslash-n pair as CR LF, cut to size - 1 bytes and terminated (the field is
// zero-filled first; it stays empty when the text cannot be read or converted).
void RecPutIniText(BYTE* r, UINT32 off, UINT32 size, LPCWSTR file, LPCWSTR section, LPCWSTR key, UINT32 chars);
// An item's text (ANSI, at most `size` - 1 bytes, terminated) or "" when the item is no text.
void ApiItemGetText(DriverContext* ctx, UINT16 item, char* out, UINT32 size);
// Writes the field's text (at most `size` bytes, up to its NUL) into the text item: 1, else 0.
INT32 ApiItemSetTextField(DriverContext* ctx, UINT16 item, const BYTE* r, UINT32 off, UINT32 size);

// ---- item checks (the description predicates: api_predicates.h) ------------------------------
// ItemCheckValueAllowed answers neither 0, 2 nor 3.
INT32 ApiStatusAccepted(DriverContext* ctx, UINT16 item, LONG_PTR value);
// Runs the action lists of every node of the item.
void ApiStatusRunItem(DriverContext* ctx, UINT16 item);
// The capability through the services (-1 when it cannot be answered); with a buffer for the
// capabilities that fill one; whether a list capability holds the value.
INT32 ApiStatusCaps(DriverContext* ctx, UINT32 capsId);
INT32 ApiStatusCapsBuffer(DriverContext* ctx, UINT32 capsId, void* buffer);
INT32 ApiStatusCapsListHas(DriverContext* ctx, UINT32 capsId, UINT32 value);
// Sets the handle's last error of the context (through its API state).
void ApiStatusSetError(DriverContext* ctx, INT32 code);
// The handle's switch item of a status (0 when the status has none).
UINT16 ApiStatusSwitchItem(UINT32 id);

// ---- handlers (api_status_values.cpp, api_status_records.cpp, api_status_get.cpp) ------------
INT32 ApiStatusSetPlain(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyPlain(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetColor(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyColor(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetSwitched(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifySwitched(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetPaper(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyPaper(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetPlanes(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyPlanes(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetJob(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyJob(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetUserId(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetDriverInfo(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyDriverInfo(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetStamp(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetLayout(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyLayout(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetChapters(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyChapters(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetOutput(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyOutput(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetAuth(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyAuth(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetHeaderFooter(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyHeaderFooter(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetPreset(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyPreset(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetProfile(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyProfile(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetSettingFile(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusSetCopyProtect(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusVerifyCopyProtect(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);
INT32 ApiStatusAcceptAll(DriverContext* ctx, UINT32 id, BYTE* r, BYTE* bitmap, INT32 mode);

INT32 ApiStatusGetPlain(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetSwitched(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetColor(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetPaper(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetPlanes(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetJob(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetDriverInfo(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetStamp(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetLayout(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetChapters(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetOutput(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetAuth(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetHeaderFooter(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetPreset(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetProfile(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetSettingFile(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetCopyProtect(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);
INT32 ApiStatusGetTray(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version);

// 1 when width and length are both above 0 and inside the custom-size limits: capabilities 13
// and 14 (16-bit pairs) below interface version 16, 124 and 125 (32-bit pairs) from 16 on; the
// description's custom-size limits when those cannot be asked.
INT32 ApiCustomSizeInRange(DriverContext* ctx, LONG width, LONG length);
// Paper size 256 with the record's custom size: dmPaperSize := the u32 at 4, dmPaperWidth and
// dmPaperLength := the 16-bit values at 8 and 12; DM_PAPERWIDTH and DM_PAPERLENGTH set and
// DM_PAPERSIZE cleared in dmFields.
void ApiSetCustomPaperSize(DriverContext* ctx, const BYTE* record);
// The changed-status bitmap of a set (the caller's): API_STATUS_BITMAP_SMALL bytes below
// interface version 6, else API_STATUS_BITMAP_LARGE; status n is bit 0x80 >> ((n - 1) % 8) of
// byte (n - 1) / 8, so ids 257-269 exist only in the large form.
UINT32 ApiChangedStatusBitmapBytes(void);
void ApiChangedStatusBitmapMark(ApiChangedStatusBitmap bitmap, UINT32 id);
void ApiChangedStatusBitmapClear(ApiChangedStatusBitmap bitmap);
// The caller may read stored secrets (passwords) of the context's job: an administrator, or the
// user the job belongs to (its owner name, else its user id, compared without case).
INT32 ApiStatusCallerOwnsJob(DriverContext* ctx);
// Stores the user code as printer data "JCUserCode", protected like the other job secrets
// (machine-bound encryption, REG_BINARY): 1, else 0. ApiStatusLoadUserCode reads it back into
// `out` (at most `chars` characters, terminated): 1 when a code was read.
INT32 ApiStatusStoreUserCode(DriverContext* ctx, LPCWSTR code);
INT32 ApiStatusLoadUserCode(DriverContext* ctx, LPWSTR out, UINT32 chars);
// 1 when the user-code control is on its page, names a symbol and its rules do not hide it.
INT32 ApiStatusUserCodeOffered(DriverContext* ctx);
// Whether turning the switch on with the item at that value survives the rules: 1 at once when
// the switch is on; else tried on a copy of the devmode part (the switch's actions, for status
// 15 the devmode's duplex, the merge of the context's own devmode) and put back. 0 without
// memory (last error 100).
INT32 ApiStatusTrialSwitch(DriverContext* ctx, UINT32 id, UINT16 switchItem, UINT16 item, LONG_PTR value);
// A new applied copy of the settings (the one the changes are measured against) and a rebuilt
// status map, when the work area holds an applied copy.
void ApiStatusRefreshSnapshot(DriverContext* ctx);
// The post-set resolution: the rules run after the row's set, and the changed-status bitmap.
void ApiStatusResolveAfterSet(DriverContext* ctx, const ApiStatusRow* row, const BYTE* r, BYTE* bitmap);
VPLX_END_DECLS
