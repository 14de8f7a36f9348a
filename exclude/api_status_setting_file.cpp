// Status 1, a setting file: loading one into the printer's settings, and reading the preset
// name and comment it holds without changing the settings. The path an application hands in
// must be absolute and name an existing file.
#include "api_status_int.h"
#include <string.h>
#include "api_checks.h"
#include "api_jobfields.h"
#include "api_model.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/loc_names.h"
#include "storage/prn_store.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/items/item_blocks.h"

#define SF(field) API_RECORD_OFFSET(ApiSettingFileRecord, field)
#define SF_BYTES(field) API_RECORD_FIELD_BYTES(ApiSettingFileRecord, field)
enum {
    SF_SIZE = sizeof(ApiSettingFileRecord),
    SF_OFF_PATH = SF(path),
    SF_PATH_BYTES = SF_BYTES(path),
    SF_OFF_NAME = SF(presetName),
    SF_NAME_BYTES = SF_BYTES(presetName),
    SF_OFF_COMMENT = SF(presetComment),
    SF_COMMENT_BYTES = SF_BYTES(presetComment),
    SF_NAME_CHARS = SF_NAME_BYTES - 1,
    SF_COMMENT_CHARS = SF_COMMENT_BYTES - 1,
    SF_ERR_HEADER = 1001,
    SF_CRED_JOB = 0x89E,  // owner, job password, user id, document, stored password, authentication user
};

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }

// The record's path as a wide absolute path of an existing file: 1, else 0.
static BOOL FilePath(const BYTE* r, LPWSTR wide)
{
    char path[SF_PATH_BYTES + 1];
    UINT32 n = RecTextLength(r, SF_OFF_PATH, SF_PATH_BYTES);
    memcpy(path, r + SF_OFF_PATH, n);
    path[n] = 0;
    wide[0] = 0;
    if (!n || MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) <= 0) return FALSE;
    wide[MAX_PATH - 1] = 0;
    DWORD attributes = GetFileAttributesW(wide);
    return PathIsAbsolute(wide) && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

INT32 ApiStatusSetSettingFile(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    LONG_PTR type = Stored(ctx, ITEM_vdmPrnMethod);
    if (type == 3 || type == 5 || type == 7) return -1;
    WCHAR path[MAX_PATH];
    if (!FilePath(r, path)) return ApiStatusSetError(ctx, API_ERR_NO_FILE), -1;
    // The file's chapters are the ones that count: they are not replaced from printer data.
    if (ctx->work) ctx->work->document->chapterItemsLoaded = 1;
    // What counts is the load's status: a refused header, an unreadable file or locked settings
    // that differ change nothing and refuse the set.
    VsuLoadFile(ctx->printer, path, 0, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    if (status == VSU_STATUS_REFUSED) return ApiStatusSetError(ctx, SF_ERR_HEADER), -1;
    if (status != VSU_STATUS_OK) return -1;
    ApiResetMarginGroupIfOff(ctx);
    ApiPullJobFields(ctx, 0x1);
    for (UINT32 bit = 0x2; bit <= 0x800; bit <<= 1)
        if (SF_CRED_JOB & bit) ApiPushJobField(ctx, bit);
    PrnDataSaveClass3And1(ctx->printer, ctx);
    return 1;
}

// The file's text of the key in the printer's section, as ANSI with backslash-n as CR LF.
static void PutFileText(DriverContext* ctx, LPCWSTR file, LPCWSTR key, BYTE* r, UINT32 off, UINT32 size, UINT32 chars)
{
    RecPutIniText(r, off, size, file, LocGetPrinterName(ctx), key, chars);
}

INT32 ApiStatusGetSettingFile(DriverContext* ctx, UINT32, BYTE* r, UINT32)
{
    if (!r) return SF_SIZE;
    WCHAR path[MAX_PATH];
    if (!FilePath(r, path)) return ApiStatusSetError(ctx, API_ERR_NO_FILE), -1;
    if (!CtxPushDevmodeHistory(ctx)) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    VsuLoadFile(ctx->printer, path, VSU_SILENT, ctx);
    INT32 error = CtxGetFileLoadError(ctx);
    CtxPopDevmodeHistory(ctx, TRUE);
    if (error == VSU_STATUS_REFUSED) return ApiStatusSetError(ctx, SF_ERR_HEADER), -1;
    PutFileText(ctx, path, TEXT("wdmPresetName"), r, SF_OFF_NAME, SF_NAME_BYTES, SF_NAME_CHARS);
    PutFileText(ctx, path, TEXT("wdmPresetComment"), r, SF_OFF_COMMENT, SF_COMMENT_BYTES, SF_COMMENT_CHARS);
    return SF_SIZE;
}
