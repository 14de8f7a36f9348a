// The helpers the status handlers share: record texts, item texts, the description predicates
// of the status items, the capability and caller services, the last error, and the user code's
// protected store.
#include "api_status_int.h"
#include <string.h>
#include <dpapi.h>
#include <winspool.h>
#include "settings/context/context.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/item_validate.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "api_caps.h"
#include "api_tables.h"

// ---- services ----------------------------------------------------------------------------------

static INT32 HandleCaps(DriverContext* ctx, UINT32 capsId, void* buffer)
{
    ApiContextState* st = ApiGetContextState(ctx);
    return st ? ApiCapsGet(st->handle, capsId, buffer) : -1;
}
static BOOL DefaultIsAdmin(void) { return EnvCheckAdminAccess() ? TRUE : FALSE; }
static BOOL DefaultCallerName(LPWSTR buffer, DWORD chars)
{
    DWORD n = chars;
    return GetUserNameW(buffer, &n);
}

static ApiStatusServices g_Services = {HandleCaps, DefaultIsAdmin, DefaultCallerName};

ApiStatusServices ApiSetStatusServices(const ApiStatusServices* s)
{
    ApiStatusServices old = g_Services;
    g_Services.capsGet = s && s->capsGet ? s->capsGet : HandleCaps;
    g_Services.callerIsAdmin = s && s->callerIsAdmin ? s->callerIsAdmin : DefaultIsAdmin;
    g_Services.callerName = s && s->callerName ? s->callerName : DefaultCallerName;
    return old;
}

const ApiStatusServices* ApiGetStatusServices(void) { return &g_Services; }

INT32 ApiStatusCaps(DriverContext* ctx, UINT32 capsId) { return g_Services.capsGet(ctx, capsId, NULL); }

// A list answers its number of entries without a buffer; the buffer is made large enough for
// entries of any width the lists use.
#define API_STATUS_LIST_MAX 256

INT32 ApiStatusCapsListHas(DriverContext* ctx, UINT32 capsId, UINT32 value)
{
    INT32 n = g_Services.capsGet(ctx, capsId, NULL);
    if (n <= 0 || n > API_STATUS_LIST_MAX) return 0;
    UINT32* list = (UINT32*)UtilAllocZero((DWORD)n * API_CAPS_LONG_NAME);
    if (!list) {
        ApiStatusSetError(ctx, API_ERR_GENERAL);
        return 0;
    }
    INT32 got = g_Services.capsGet(ctx, capsId, list);
    INT32 found = 0;
    for (INT32 i = 0; i < got && i < n && !found; i++) found = list[i] == value;
    UtilFreeGlobal(list);
    return found;
}

INT32 ApiStatusCapsBuffer(DriverContext* ctx, UINT32 capsId, void* buffer)
{
    return g_Services.capsGet(ctx, capsId, buffer);
}

void ApiStatusSetError(DriverContext* ctx, INT32 code)
{
    ApiContextState* st = ApiGetContextState(ctx);
    if (st) ApiSetLastError(st->handle, code);
}

UINT16 ApiStatusSwitchItem(UINT32 id) { return ApiStatusIdToItem(id, NULL); }

// ---- texts -------------------------------------------------------------------------------------

UINT32 RecTextLength(const BYTE* r, UINT32 off, UINT32 size)
{
    UINT32 n = 0;
    while (n < size && r[off + n]) n++;
    return n;
}

void RecPutText(BYTE* r, UINT32 off, UINT32 size, const char* text)
{
    if (!size) return;
    UINT32 n = 0;
    while (text && text[n] && n + 1 < size) n++;
    if (n) memcpy(r + off, text, n);
    memset(r + off + n, 0, size - n);
}

void RecPutIniText(BYTE* r, UINT32 off, UINT32 size, LPCWSTR file, LPCWSTR section, LPCWSTR key, UINT32 chars)
{
    enum { kMaxChars = 512 };
    memset(r + off, 0, size);
    if (!file || !file[0] || !section || !key) return;
    if (chars > kMaxChars) chars = kMaxChars;
    WCHAR text[kMaxChars + 1];
    text[0] = 0;
    IniGetString(section, key, TEXT(""), text, chars + 1, file);
    char ansi[2 * (kMaxChars + 1)];
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL) <= 0) return;
    UINT32 o = 0;
    for (const char* p = ansi; *p && o + 1 < size; p++) {
        if (p[0] == '\\' && p[1] == 'n') {
            if (o + 2 >= size) break;
            r[off + o++] = '\r';
            r[off + o++] = '\n';
            p++;
            continue;
        }
        r[off + o++] = (BYTE)*p;
    }
}

void ApiItemGetText(DriverContext* ctx, UINT16 item, char* out, UINT32 size)
{
    if (!size) return;
    out[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (!d) return;
    UINT cap = ItemStringCapacity(d);
    if (!cap) return;
    LPWSTR w = (LPWSTR)UtilAllocZero((cap + 1) * sizeof(WCHAR));
    if (!w) return;
    if (ItemGetString(ctx, d, w)) {
        w[cap] = 0;
        int n = WideCharToMultiByte(CP_ACP, 0, w, -1, out, (int)size, NULL, NULL);
        if (n <= 0) out[0] = 0;
        out[size - 1] = 0;
    }
    UtilFreeGlobal(w);
}

INT32 ApiItemSetTextField(DriverContext* ctx, UINT16 item, const BYTE* r, UINT32 off, UINT32 size)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (!d) return 0;
    UINT32 n = RecTextLength(r, off, size);
    char* a = (char*)UtilAllocZero(n + 1);
    LPWSTR w = (LPWSTR)UtilAllocZero((n + 1) * sizeof(WCHAR));
    INT32 ok = 0;
    if (a && w) {
        memcpy(a, r + off, n);
        if (!n || MultiByteToWideChar(CP_ACP, 0, a, -1, w, (int)n + 1) > 0) ok = ItemSetString(ctx, d, w) ? 1 : 0;
    }
    if (a) UtilFreeGlobal(a);
    if (w) UtilFreeGlobal(w);
    return ok;
}

// ---- predicates ----------------------------------------------------------------------------------

INT32 ApiStatusAccepted(DriverContext* ctx, UINT16 item, LONG_PTR value)
{
    INT32 r = ItemCheckValueAllowed(item, value, ctx);
    return r != 0 && r != 2 && r != 3 ? 1 : 0;
}

void ApiStatusRunItem(DriverContext* ctx, UINT16 item)
{
    if (!ctx || !ctx->image) return;
    for (const FeatureNode* n = ctx->image->header.firstNode; n; n = n->next)
        if (n->itemId == item) RuleRunNodeActions(n, ctx);
}

// ---- the job's secrets ---------------------------------------------------------------------------

static BOOL SameTextNoCase(LPCWSTR a, LPCWSTR b)
{
    for (;; a++, b++) {
        WCHAR x = *a, y = *b;
        if (x >= u'A' && x <= u'Z') x = (WCHAR)(x + 32);
        if (y >= u'A' && y <= u'Z') y = (WCHAR)(y + 32);
        if (x != y) return FALSE;
        if (!x) return TRUE;
    }
}

INT32 ApiStatusCallerOwnsJob(DriverContext* ctx)
{
    if (g_Services.callerIsAdmin()) return 1;
    WCHAR caller[257];
    caller[0] = 0;
    if (!g_Services.callerName(caller, 257) || !caller[0]) return 0;
    caller[256] = 0;
    UINT16 owners[2] = {ITEM_vdmOwnerName, ITEM_vdmUserID};
    for (UINT16 item : owners) {
        ItemDescriptor* d = ItemFindById(ctx, item);
        UINT cap = d ? ItemStringCapacity(d) : 0;
        if (!cap) continue;
        LPWSTR w = (LPWSTR)UtilAllocZero((cap + 1) * sizeof(WCHAR));
        if (!w) return 0;
        BOOL match = FALSE, named = FALSE;
        if (ItemGetString(ctx, d, w)) {
            w[cap] = 0;
            named = w[0] != 0;
            match = named && SameTextNoCase(w, caller);
        }
        UtilFreeGlobal(w);
        if (named) return match ? 1 : 0;
    }
    return 0;
}

#define API_USER_CODE_VALUE TEXT("JCUserCode")

INT32 ApiStatusStoreUserCode(DriverContext* ctx, LPCWSTR code)
{
    if (!ctx || !ctx->printer || !code) return 0;
    DWORD n = 0;
    while (code[n]) n++;
    DATA_BLOB in = {(n + 1) * (DWORD)sizeof(WCHAR), (BYTE*)code}, out = {0, NULL};
    if (!CryptProtectData(&in, API_USER_CODE_VALUE, NULL, NULL, NULL, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN,
                          &out))
        return 0;
    // Printer data is written through a handle with administrator access when the caller has
    // one (setting the user code needs those rights), else through the context's own handle.
    HANDLE admin = NULL;
    LPWSTR name = LocGetPrinterName(ctx);
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (name && name[0] && !OpenPrinterW(name, &admin, &all)) admin = NULL;
    BOOL ok = SetPrinterDataW(admin ? admin : ctx->printer, (LPWSTR)API_USER_CODE_VALUE, REG_BINARY, out.pbData,
                              out.cbData) == ERROR_SUCCESS;
    if (admin) ClosePrinter(admin);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return ok ? 1 : 0;
}

INT32 ApiStatusLoadUserCode(DriverContext* ctx, LPWSTR out, UINT32 chars)
{
    if (!out || !chars) return 0;
    out[0] = 0;
    if (!ctx || !ctx->printer) return 0;
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataW(ctx->printer, (LPWSTR)API_USER_CODE_VALUE, &type, NULL, 0, &needed);
    if ((status != ERROR_MORE_DATA && status != ERROR_SUCCESS) || type != REG_BINARY || !needed || needed > 4096) return 0;
    BYTE* blob = (BYTE*)UtilAllocZero(needed);
    if (!blob) return 0;
    INT32 got = 0;
    DWORD size = 0;
    if (GetPrinterDataW(ctx->printer, (LPWSTR)API_USER_CODE_VALUE, &type, blob, needed, &size) == ERROR_SUCCESS &&
        size <= needed) {
        DATA_BLOB in = {size, blob}, plain = {0, NULL};
        if (CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &plain)) {
            UINT32 n = plain.cbData / sizeof(WCHAR), i = 0;
            const BYTE* p = plain.pbData;
            for (; i < n && i + 1 < chars; i++) {
                WCHAR c = (WCHAR)(p[2 * i] | (p[2 * i + 1] << 8));
                if (!c) break;
                out[i] = c;
            }
            out[i] = 0;
            got = i > 0 ? 1 : 0;
            SecureZeroMemory(plain.pbData, plain.cbData);
            LocalFree(plain.pbData);
        }
    }
    UtilFreeGlobal(blob);
    return got;
}

void ApiSetCustomPaperSize(DriverContext* ctx, const BYTE* record)
{
    DEVMODEW* dm = ctx ? CtxGetDevmode(ctx) : NULL;
    if (!dm || !record) return;
    dm->dmPaperSize = (short)RecU32(record, API_REC_OFF_VALUE);
    dm->dmPaperWidth = RecI16(record, API_REC_OFF_SECOND);
    dm->dmPaperLength = RecI16(record, API_REC_OFF_THIRD);
    dm->dmFields = (dm->dmFields | DM_PAPERWIDTH | DM_PAPERLENGTH) & ~(DWORD)DM_PAPERSIZE;
}
