// The application interface's entry: versions, limits, supported ids, handles, enable and
// disable, last error.
#include "api_entry.h"
#include <string.h>
#include <winspool.h>
#include "api_model.h"
#include "api_tables.h"
#include "settings/context/context_api.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/base/devmode_doc_state.h"
#include "session/ctx_open.h"
#include "install/inst_worker.h"

#define API_NAME_CHARS 261

// ---- versions, limits and rows -------------------------------------------------------------

static ApiGlobalState g_Api = {{0}, {0}, API_VERSION_INITIAL_CURRENT, API_VERSION_INITIAL_REQUESTED};

// The status and capability limits of each interface version 0-16.
static const ApiVersionLimits s_Limits = {
    {{0, 0},
     {35, 35},
     {35, 35},
     {35, 35},
     {36, 36},
     {36, 36},
     {45, 264},
     {46, 264},
     {47, 264},
     {47, 264},
     {54, 269},
     {56, 269},
     {60, 269},
     {67, 269},
     {72, 269},
     {78, 269},
     {126, 269}},
    {{0, 0},
     {55, 55},
     {56, 56},
     {56, 56},
     {57, 57},
     {57, 57},
     {69, 275},
     {70, 275},
     {71, 275},
     {71, 275},
     {83, 282},
     {86, 282},
     {92, 282},
     {100, 282},
     {117, 282},
     {123, 282},
     {127, 282}},
};

// The row tables' blocks: status ids 1-79 and 257-269, capability ids 1-127 and 257-282 and
// the extra capability row 0x30000. Every row is implemented except the reserved ids.
#define API_STATUS_LOW_ROWS 79
#define API_CAPS_LOW_ROWS 127
#define API_EXTRA_CAPS_ID 0x30000u
static ApiIdRow s_StatusLow[API_STATUS_LOW_ROWS], s_StatusHigh[API_STATUS_LAST_ID - 256];
static ApiIdRow s_CapsLow[API_CAPS_LOW_ROWS], s_CapsHigh[API_CAPS_LAST_ID - 256];
static const ApiIdRow s_CapsExtra = {API_EXTRA_CAPS_ID, 1};

static BOOL IsReserved(INT32 which, UINT32 id)
{
    static const UINT32 caps[] = {58, 59, 68, 273}, status[] = {37, 44, 263};
    if (which == 0) {
        for (UINT32 r : caps)
            if (r == id) return TRUE;
    } else {
        for (UINT32 r : status)
            if (r == id) return TRUE;
    }
    return FALSE;
}

static void FillRows(ApiIdRow* rows, UINT32 count, UINT32 first, INT32 which)
{
    for (UINT32 i = 0; i < count; i++) {
        rows[i].id = first + i;
        rows[i].supported = !IsReserved(which, first + i);
    }
}

static void EnsureRows(void)
{
    static BOOL filled = [] {
        FillRows(s_StatusLow, API_STATUS_LOW_ROWS, 1, 1);
        FillRows(s_StatusHigh, API_STATUS_LAST_ID - 256, 257, 1);
        FillRows(s_CapsLow, API_CAPS_LOW_ROWS, 1, 0);
        FillRows(s_CapsHigh, API_CAPS_LAST_ID - 256, 257, 0);
        return TRUE;
    }();
    (void)filled;
}

ApiGlobalState* ApiGetGlobalState(void) { return &g_Api; }
INT32 ApiGetCurrentVersion(void) { return g_Api.currentVersion; }
INT32 ApiGetRequestedVersion(void) { return g_Api.requestedVersion; }

static INT32 VersionRow(INT32 version) { return version < 0 ? 0 : version > API_VERSION_MAX ? API_VERSION_MAX : version; }

const ApiVersionLimit* ApiStatusLimits(INT32 version) { return &s_Limits.status[VersionRow(version)]; }
const ApiVersionLimit* ApiCapsLimits(INT32 version) { return &s_Limits.caps[VersionRow(version)]; }

INT32 ApiStatusLimit(INT32 which)
{
    const ApiVersionLimit* l = ApiStatusLimits(g_Api.currentVersion);
    return which == 0 ? l->low : l->high;
}

INT32 ApiCapsLimit(INT32 which)
{
    const ApiVersionLimit* l = ApiCapsLimits(g_Api.currentVersion);
    return which == 0 ? l->low : which == 1 ? l->high : 1;
}

static const ApiIdRow* StatusRowUnder(INT32 version, UINT32 id)
{
    EnsureRows();
    const ApiVersionLimit* l = ApiStatusLimits(version);
    if (id == 0) return NULL;
    if (id <= (UINT32)l->low) return id <= API_STATUS_LOW_ROWS ? &s_StatusLow[id - 1] : NULL;
    if (id >= 257 && id <= (UINT32)l->high) return id <= API_STATUS_LAST_ID ? &s_StatusHigh[id - 257] : NULL;
    return NULL;
}

static const ApiIdRow* ApiFindExtraCapsRow(UINT32 id) { return id == s_CapsExtra.id ? &s_CapsExtra : NULL; }

static const ApiIdRow* CapsRowUnder(INT32 version, UINT32 id)
{
    EnsureRows();
    const ApiVersionLimit* l = ApiCapsLimits(version);
    if (id >= 1 && id <= (UINT32)l->low) return id <= API_CAPS_LOW_ROWS ? &s_CapsLow[id - 1] : NULL;
    if (id <= 256 || id > (UINT32)l->high) return ApiFindExtraCapsRow(id);
    return id <= API_CAPS_LAST_ID ? &s_CapsHigh[id - 257] : NULL;
}

const ApiIdRow* ApiFindStatusRow(UINT32 id) { return StatusRowUnder(g_Api.currentVersion, id); }
const ApiIdRow* ApiFindCapsRow(UINT32 id) { return CapsRowUnder(g_Api.currentVersion, id); }

static void SetBit(BYTE* bitmap, UINT32 id)
{
    if (id >= 1 && id <= API_MAX_ID) bitmap[(id - 1) / 8] |= (BYTE)(0x80 >> ((id - 1) % 8));
}

BOOL ApiBitmapHas(const BYTE* bitmap, UINT32 id)
{
    return id >= 1 && id <= API_MAX_ID && (bitmap[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) != 0;
}

// The 64-byte bitmap of the ids the library implements (0 capabilities, else status).
static const BYTE* ApiBuildIdTemplate(INT32 which)
{
    static BYTE caps[API_BITMAP_BYTES], status[API_BITMAP_BYTES];
    static BOOL built = [] {
        for (UINT32 id = 1; id <= 282; id++)
            if ((id <= 127 || id >= 257) && !IsReserved(0, id)) SetBit(caps, id);
        for (UINT32 id = 1; id <= 269; id++)
            if ((id <= 79 || id >= 257) && !IsReserved(1, id)) SetBit(status, id);
        return TRUE;
    }();
    (void)built;
    return which == 0 ? caps : status;
}

static void ApiBuildSupportedBitmaps(INT32 version, BYTE* caps, BYTE* status)
{
    memset(caps, 0, API_BITMAP_BYTES);
    memset(status, 0, API_BITMAP_BYTES);
    const BYTE* ct = ApiBuildIdTemplate(0);
    const BYTE* st = ApiBuildIdTemplate(1);
    for (UINT32 id = 1; id <= API_CAPS_LAST_ID; id++) {
        const ApiIdRow* r = CapsRowUnder(version, id);
        if (r && r->supported && ApiBitmapHas(ct, id)) SetBit(caps, id);
    }
    for (UINT32 id = 1; id <= API_STATUS_LAST_ID; id++) {
        const ApiIdRow* r = StatusRowUnder(version, id);
        if (r && r->supported && ApiBitmapHas(st, id)) SetBit(status, id);
    }
}

// ---- handles -------------------------------------------------------------------------------

typedef struct _ApiHandleSlot {
    DriverContext* ctx;
    UINT32 generation;
} ApiHandleSlot;
static ApiHandleSlot g_Handles[API_MAX_HANDLES];

static ApiHandleSlot* SlotOf(ApiHandle h)
{
    UINT32 slot = h & 0xFF;
    if (!h || slot == 0 || slot > API_MAX_HANDLES) return NULL;
    ApiHandleSlot* s = &g_Handles[slot - 1];
    return s->ctx && s->generation == (h >> 8) ? s : NULL;
}

DriverContext* ApiContextOf(ApiHandle handle)
{
    ApiHandleSlot* s = SlotOf(handle);
    return s ? s->ctx : NULL;
}

ApiContextState* ApiStateOf(ApiHandle handle) { return ApiGetContextState(ApiContextOf(handle)); }

static ApiHandle AddHandle(DriverContext* ctx)
{
    for (UINT32 i = 0; i < API_MAX_HANDLES; i++)
        if (!g_Handles[i].ctx) {
            g_Handles[i].generation = (g_Handles[i].generation + 1) & 0xFFFFFF;
            if (!g_Handles[i].generation) g_Handles[i].generation = 1;
            g_Handles[i].ctx = ctx;
            return (g_Handles[i].generation << 8) | (i + 1);
        }
    return 0;
}

INT32 ApiIsIdEnabled(ApiHandle handle, INT32 which, UINT32 id)
{
    if (which == 0 && ApiFindExtraCapsRow(id)) return 1;
    if (id < 1 || id > API_MAX_ID) return 0;
    ApiContextState* st = ApiStateOf(handle);
    const BYTE* bitmap = st ? (which == 0 ? st->capsSupported : st->statusSupported)
                            : (which == 0 ? g_Api.capsSupported : g_Api.statusSupported);
    return ApiBitmapHas(bitmap, id) ? 1 : 0;
}

INT32 ApiSetLastError(ApiHandle handle, INT32 code)
{
    ApiContextState* st = ApiStateOf(handle);
    if (!st || g_Api.currentVersion < 9) return 0;
    st->lastError = code;
    return 1;
}

INT32 ApiGetLastError(ApiHandle handle)
{
    ApiContextState* st = ApiStateOf(handle);
    if (!st || g_Api.currentVersion <= 8) return -1;
    return st->lastError;
}

// ---- versions ------------------------------------------------------------------------------

INT32 ApiCheckVersion(LPCSTR queueName)
{
    if (!queueName || !queueName[0]) return 0;
    INT32 v = ApiReadModelApiVersion(queueName);
    if (v == -1) v = 3;
    if (v > API_VERSION_MAX) v = API_VERSION_MAX;
    g_Api.requestedVersion = v;
    if (v <= 3) g_Api.currentVersion = v;
    return v;
}

INT32 ApiInit(INT32 flag, const void* callerRecord)
{
    if (!flag) return 0;
    INT32 v = g_Api.requestedVersion;
    if (callerRecord) {
        INT32 caller;
        memcpy(&caller, (const BYTE*)callerRecord + 4, sizeof caller);
        if (caller < v) v = caller;
    }
    g_Api.currentVersion = v;
    return 1;
}

// ---- enable and disable --------------------------------------------------------------------

static BOOL DefaultPrimeQueue(HANDLE printer, LPWSTR name)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, NULL, 0, &needed);
    if (!needed) return TRUE;
    BYTE* info = (BYTE*)UtilAllocZero(needed);
    if (!info) return FALSE;
    GetPrinterW(printer, 2, info, needed, &needed);
    UtilFreeGlobal(info);
    return TRUE;
}
static ApiPrimeServices g_Prime = {DefaultPrimeQueue};

ApiPrimeServices ApiSetPrimeServices(const ApiPrimeServices* services)
{
    ApiPrimeServices old = g_Prime;
    g_Prime.primeQueue = services && services->primeQueue ? services->primeQueue : DefaultPrimeQueue;
    return old;
}

static void FreeState(ApiContextState* st)
{
    if (!st) return;
    if (st->statusMap) UtilFreeGlobal(st->statusMap);
    if (st->qualitySave) UtilFreeGlobal(st->qualitySave);
    UtilFreeGlobal(st);
}

// Frees what enable built on a context and closes it (the context cache is purged).
static void TearDown(DriverContext* ctx)
{
    ApiContextState* st = ApiGetContextState(ctx);
    ApiSetContextState(ctx, NULL);
    if (st && st->chapterRows) UtilFreeGlobal(st->chapterRows);
    FreeState(st);
    CtxClose(ctx);
    CtxCachePurge(TRUE);
}

// Enable's work on the queue handle it opened; the caller closes that handle.
static DriverContext* EnableOnQueue(HANDLE printer, LPWSTR name)
{
    if (!g_Prime.primeQueue(printer, name)) return NULL;
    // A printer whose set-up was cut short is set up whole first, or not enabled (the reason in
    // the last error): the application would read and change half a set-up.
    if (!InstCompleteHalfMadePrinter(printer)) return NULL;
    DriverContext* ctx = CtxOpen(printer, printer, NULL, CTX_KIND_EXC_DRIVER);
    if (!ctx) return NULL;
    ApiApplyShiftDefaults(ctx);
    ApiContextState* st = (ApiContextState*)UtilAllocZero(sizeof(ApiContextState));
    if (!st) {
        CtxClose(ctx);
        CtxCachePurge(TRUE);
        return NULL;
    }
    ApiSetContextState(ctx, st);
    // The context keeps the name the application gave; a connection's on Vista and later goes
    // into the second name field (its printer name is the server-qualified one).
    if (ctx->work && EnvIsVistaOrLater() && EnvIsPrinterConnection(ctx))
        lstrcpynW(st->secondPrinterName, name, API_PRINTER_NAME_CHARS);
    else if (ctx->work) lstrcpynW(ctx->work->identity.printerName, name, ENV_NAME_CHARS);
    st->statusSlots = API_STATUS_LAST_ID;
    st->statusMap = (ApiStatusMap*)UtilAllocZero(API_STATUS_LAST_ID * sizeof(ApiStatusMap));
    UINT blockSize = DmGetBufferSize();
    st->qualitySave = (BYTE*)UtilAllocZero(blockSize);
    if (st->qualitySave) memcpy(st->qualitySave, ctx->values, blockSize);
    st->lastError = API_ERR_NONE;
    st->modelVersion = g_Api.requestedVersion;
    memcpy(st->capsSupported, g_Api.capsSupported, API_BITMAP_BYTES);
    memcpy(st->statusSupported, g_Api.statusSupported, API_BITMAP_BYTES);
    INT32 chapters = (INT32)ItemGetStoredValueById(ctx, ITEM_wdmChapterMax, NULL);
    if (chapters < 0 || chapters > 0xFFFF) chapters = 0;
    void* rows = UtilAllocZero((DWORD)(chapters + 1) * API_CHAPTER_ROW_BYTES);
    if (!st->statusMap || !st->qualitySave || !rows || !ctx->work) {
        if (rows) UtilFreeGlobal(rows);
        TearDown(ctx);
        return NULL;
    }
    st->chapterRows = rows;
    st->chapterRowCount = chapters + 1;
    // The chapters come from printer data afresh.
    ctx->work->document->chapterItemsLoaded = 0;
    CtxNotifyLoadDeferredItems(ctx);
    DmSetCurEnvironmentFlags(ctx);
    ApiSetOsKind(ctx);
    ApiPrepareQualitySlot(ctx);
    ApiPrepareStampSlot(ctx);
    ApiRefreshControlNode(ITEM_vdmPresetNo, ctx);
    ApiRefreshLoadShareTable(ctx);
    return ctx;
}

// The queue is open only while enable works on it: every later call opens it again for itself
// (ApiOpenPrinter), so the context keeps no handle between calls.
static DriverContext* EnablePrinter(LPCSTR queueName)
{
    WCHAR name[API_NAME_CHARS];
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, queueName, -1, name, API_NAME_CHARS)) return NULL;
    name[API_NAME_CHARS - 1] = 0;
    HANDLE printer = NULL;
    if (!OpenPrinterW(name, &printer, NULL)) return NULL;
    DriverContext* ctx = EnableOnQueue(printer, name);
    ClosePrinter(printer);
    if (ctx) {
        ctx->printer = NULL;
        ctx->secondPrinter = NULL;
    }
    return ctx;
}

ApiHandle ApiEnable(LPCSTR queueName)
{
    if (!queueName || !queueName[0]) return 0;
    ApiCheckVersion(queueName);
    ApiBuildSupportedBitmaps(g_Api.requestedVersion, g_Api.capsSupported, g_Api.statusSupported);
    DriverContext* ctx = EnablePrinter(queueName);
    if (!ctx) return 0;
    ApiHandle h = AddHandle(ctx);
    ApiContextState* st = ApiGetContextState(ctx);
    if (!h) {
        TearDown(ctx);
        return 0;
    }
    st->handle = h;
    return h;
}

INT32 ApiDisable(ApiHandle handle)
{
    ApiHandleSlot* s = SlotOf(handle);
    if (!s) return 1;
    DriverContext* ctx = s->ctx;
    s->ctx = NULL;
    TearDown(ctx);
    return 1;
}

void ApiResetGlobalState(void)
{
    for (UINT32 i = 0; i < API_MAX_HANDLES; i++)
        if (g_Handles[i].ctx) ApiDisable((g_Handles[i].generation << 8) | (i + 1));
    memset(g_Api.capsSupported, 0, API_BITMAP_BYTES);
    memset(g_Api.statusSupported, 0, API_BITMAP_BYTES);
    g_Api.currentVersion = API_VERSION_INITIAL_CURRENT;
    g_Api.requestedVersion = API_VERSION_INITIAL_REQUESTED;
    ApiRefreshLoadShareTable(NULL);
}
