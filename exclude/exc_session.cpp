// The PJL command sessions: the list of live sessions, opening and resetting a session's
// context, and the session calls on top of the PJL command engine.
#include "exc_session.h"
#include <string.h>
#include <winspool.h>
#include "api_checks.h"
#include "api_jobcode.h"
#include "devcomm/bidi.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"
#include "description/desc_image.h"
#include "rules/rule_option_tests.h"
#include "pages/page_tables.h"
#include "settings/context/context_pages.h"
#include "session/ctx_open.h"
#include "install/inst_worker.h"
#include "settings/context/context.h"

#define EXC_NAME_CHARS 260
#define EXC_USER_CODE_BYTES 9

// ---- live sessions ---------------------------------------------------------------------------

// The lock of the live-session list: made at process attach and deleted at detach; a call
// before attach makes it on demand (one thread makes it, the others wait for it).
static CRITICAL_SECTION g_LiveLock;
static volatile LONG g_LiveLockState;  // 0 none, 1 being made, 2 made

static void LiveLockMake(void)
{
    while (g_LiveLockState != 2) {
        if (InterlockedCompareExchange(&g_LiveLockState, 1, 0) == 0) {
            InitializeCriticalSection(&g_LiveLock);
            InterlockedExchange(&g_LiveLockState, 2);
        } else {
            Sleep(0);
        }
    }
}

static void LiveLockDelete(void)
{
    if (InterlockedCompareExchange(&g_LiveLockState, 0, 2) == 2) DeleteCriticalSection(&g_LiveLock);
}

static CRITICAL_SECTION* LiveLock(void)
{
    if (g_LiveLockState != 2) LiveLockMake();
    return &g_LiveLock;
}
static ExcSession* g_LiveSessions;

static void LiveAdd(ExcSession* s)
{
    EnterCriticalSection(LiveLock());
    s->nextLive = g_LiveSessions;
    g_LiveSessions = s;
    LeaveCriticalSection(LiveLock());
}

// Takes the session off the list; FALSE when it was not on it.
static BOOL LiveRemove(ExcSession* s)
{
    BOOL found = FALSE;
    EnterCriticalSection(LiveLock());
    for (ExcSession** p = &g_LiveSessions; *p; p = &(*p)->nextLive)
        if (*p == s) {
            *p = s->nextLive;
            found = TRUE;
            break;
        }
    LeaveCriticalSection(LiveLock());
    return found;
}

BOOL ExcSessionIsLive(const ExcSession* s)
{
    if (!s) return FALSE;
    BOOL found = FALSE;
    EnterCriticalSection(LiveLock());
    for (ExcSession* p = g_LiveSessions; p && !found; p = p->nextLive) found = p == s;
    LeaveCriticalSection(LiveLock());
    return found;
}

// ---- the session's context -----------------------------------------------------------------

// Bit 0 of the printer data value "BidiFlag".
static BOOL PrinterBidiFlagSet(HANDLE printer)
{
    DWORD type = 0, value = 0, needed = 0;
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("BidiFlag"), &type, (LPBYTE)&value, sizeof value, &needed) != ERROR_SUCCESS)
        return FALSE;
    return (value & 1) != 0;
}

// Whether the device-information cache has a "BidiFlag" entry for the printer.
static BOOL CacheHasBidiFlag(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section = NULL;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    return (INT32)IniGetInt(section, TEXT("BidiFlag"), -1, path) != -1;
}

// The device-information state of a session's new context (see the library build's notes):
// 1 when the stored device information is usable or the allowed query succeeded, else 0.
static INT32 ExcSessionInitDeviceState(DriverContext* ctx, BOOL allowQuery)
{
    if (!ctx) return 0;
    BOOL set;
    if (ItemGetStoredValueById(ctx, ITEM_vdmServerClientMode, NULL) == 1 || !CacheHasBidiFlag(ctx))
        set = PrinterBidiFlagSet(ctx->printer);
    else set = BidiIsCachedBidiFlagSet(ctx);
    if (set) {
        BidiLoadDeviceStateSection(ctx);
        return 1;
    }
    if (allowQuery) return BidiQueryDeviceInfoSilent(ctx) ? 1 : 0;
    ItemSetStoredValueById(ctx, ITEM_vdmBiDirect, 0, NULL);
    return 0;
}

// Closes any context of the session (purging the cache), opens a fresh one and sets up its
// device state and user code. -1 when the context cannot be opened.
static INT32 OpenContext(ExcSession* s, BOOL firstOpen)
{
    if (s->context) {
        CtxClose(s->context);
        s->context = NULL;
        CtxCachePurge(TRUE);
    }
    s->context = CtxOpen(s->printer, s->printer, NULL, CTX_KIND_EXC_PJL);
    if (!s->context) return -1;
    ExcSessionInitDeviceState(s->context, firstOpen);
    WCHAR code[64];
    code[0] = 0;
    if (ApiJobCodeGetValue(s->printer, 1, 1, code, sizeof code)) {
        char ansi[EXC_USER_CODE_BYTES];
        memset(ansi, 0, sizeof ansi);
        if (WideCharToMultiByte(CP_ACP, 0, code, -1, ansi, EXC_USER_CODE_BYTES, NULL, NULL) > 0) {
            ansi[EXC_USER_CODE_BYTES - 1] = 0;
            ItemDescriptor* d = ItemFindById(s->context, ITEM_vdmUserCode);
            if (d) ItemWriteStoredValue(s->context, d, (LONG_PTR)ansi);
        }
    }
    return 0;
}

static INT32 Reset(ExcSession* s)
{
    ExcSessionClear(s);
    return OpenContext(s, FALSE);
}

// Frees everything the record holds and the record itself (it is no longer on the list).
static void Destroy(ExcSession* s)
{
    ExcSessionClear(s);
    if (s->recorded) UtilFreeGlobal(s->recorded);
    if (s->values) UtilFreeGlobal(s->values);
    if (s->context) {
        CtxClose(s->context);
        CtxCachePurge(TRUE);
    }
    if (s->printer) ClosePrinter(s->printer);
    UtilFreeGlobal(s);
}

ExcSession* ExcSessionOpen(LPCSTR printerName)
{
    if (!printerName || !printerName[0]) return NULL;
    WCHAR name[EXC_NAME_CHARS];
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, printerName, -1, name, EXC_NAME_CHARS)) return NULL;
    name[EXC_NAME_CHARS - 1] = 0;
    ExcSession* s = (ExcSession*)UtilAllocZero(sizeof(ExcSession));
    if (!s) return NULL;
    if (!OpenPrinterW(name, &s->printer, NULL)) s->printer = NULL;
    // A printer whose set-up was cut short is set up whole first, or gets no session (the reason
    // in the last error): its commands would be checked against half a set-up.
    if (s->printer && !InstCompleteHalfMadePrinter(s->printer)) {
        DWORD err = GetLastError();
        Destroy(s);
        SetLastError(err);
        return NULL;
    }
    s->itemCount = EXC_SESSION_ITEMS;
    s->recorded = (BYTE*)UtilAllocZero(EXC_SESSION_ITEMS);
    s->values = (INT32*)UtilAllocZero(EXC_SESSION_ITEMS * sizeof(INT32));
    if (!s->printer || !s->recorded || !s->values || OpenContext(s, TRUE) != 0) {
        Destroy(s);
        return NULL;
    }
    LiveAdd(s);
    return s;
}

void ExcSessionFree(ExcSession* s)
{
    if (!s || !LiveRemove(s)) return;
    Destroy(s);
}

// ---- the session calls -----------------------------------------------------------------------

// Copies a text of `need` bytes (terminators included) when it fits: 0, else 1.
static INT32 Deliver(const char* text, INT32 need, INT32 size, LPSTR buffer, INT32* length)
{
    if (length) *length = need;
    if (need > size || (need && !buffer)) return EXC_MORE;
    if (need) memcpy(buffer, text, (size_t)need);
    return EXC_DONE;
}

INT32 ExcSessionSetBase(ExcSession* s, LPCSTR text, INT32* changeLength)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    if (changeLength) *changeLength = 0;
    if (Reset(s) != 0) return EXC_ERROR;
    if (!text) return EXC_NO_COMMAND;
    char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS];
    BOOL any = FALSE;
    for (const char* p = text;;) {
        INT32 used = PjlParseSetLine(p, name, value);
        if (used == 0) break;
        if (used < 0) {
            Reset(s);
            return EXC_ERROR;
        }
        any = TRUE;
        p += used;
        const PjlCommandRow* row = PjlFindRowByName(s, name, PJL_ACCESS_JOB | PJL_ACCESS_OPTION);
        if (row) PjlApplyLine(s, row, name, value, PJL_MODE_BASE);
    }
    BOOL complete = any;
    for (UINT32 i = 0; i < g_PjlRequiredBaseItems.count && complete; i++)
        complete = ExcSessionIsRecorded(s, g_PjlRequiredBaseItems.items[i]);
    if (!complete) {
        Reset(s);
        return EXC_NO_COMMAND;
    }
    size_t n = strlen(text);
    if (n >= 0x7FFFF000) return EXC_ERROR;
    s->base = (char*)UtilAllocZero((DWORD)n + 1);
    if (!s->base) return EXC_ERROR;
    memcpy(s->base, text, n);
    s->baseLength = (INT32)n + 1;
    INT32 r = PjlBuildChange(s, NULL);
    if (changeLength) *changeLength = s->changeLength;
    return r;
}

INT32 ExcSessionGetBase(ExcSession* s, INT32 size, LPSTR buffer, INT32* length)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    return Deliver(s->base, s->base ? s->baseLength : 0, size, buffer, length);
}

// Whether an update of the row would change a setting that a lock holds: the row's own item, or
// for the booklet variable the binding it converts (the booklet kinds are bindings).
static BOOL UpdateMeetsLock(const ExcSession* s, const PjlCommandRow* row)
{
    UINT64 item = (row->flags & PJL_ROW_BOOKLET) == PJL_ROW_BOOKLET ? (UINT64)ITEM_vdmDuplexType : row->itemId;
    return item && item <= 0xFFFF && DmIsItemHeldByLock(s->context, (UINT16)item);
}

// The session's settings and its record of them, kept while one update is tried.
struct SessionCopy {
    BYTE* values = NULL;
    BYTE* recorded = NULL;
    INT32* record = NULL;
    ~SessionCopy()
    {
        if (values) UtilFreeGlobal(values);
        if (recorded) UtilFreeGlobal(recorded);
        if (record) UtilFreeGlobal(record);
    }
};

static BOOL TakeCopy(const ExcSession* s, SessionCopy* c)
{
    DWORD n = (DWORD)s->itemCount;
    c->values = (BYTE*)UtilAllocZero(VB_BLOCK_SIZE);
    c->recorded = (BYTE*)UtilAllocZero(n ? n : 1);
    c->record = (INT32*)UtilAllocZero((n ? n : 1) * (DWORD)sizeof(INT32));
    if (!c->values || !c->recorded || !c->record || !s->context->values) return FALSE;
    memcpy(c->values, s->context->values, VB_BLOCK_SIZE);
    if (n && s->recorded) memcpy(c->recorded, s->recorded, n);
    if (n && s->values) memcpy(c->record, s->values, n * sizeof(INT32));
    return TRUE;
}

static void PutCopyBack(ExcSession* s, const SessionCopy* c)
{
    DWORD n = (DWORD)s->itemCount;
    memcpy(s->context->values, c->values, VB_BLOCK_SIZE);
    if (n && s->recorded) memcpy(s->recorded, c->recorded, n);
    if (n && s->values) memcpy(s->values, c->record, n * sizeof(INT32));
}

// Applies the update's line unless the value it leaves is one the model answers by changing a
// setting a lock holds; then the session goes back to its state before the line. Without
// memory for the copy the line is not applied.
static void ApplyUnlessItMovesALock(ExcSession* s, const PjlCommandRow* row, const char* name, const char* value)
{
    SessionCopy copy;
    if (!ItemAnyLockBitSet(s->context)) {
        PjlApplyLine(s, row, name, value, PJL_MODE_UPDATE);
        return;
    }
    if (!TakeCopy(s, &copy)) return;
    PjlApplyLine(s, row, name, value, PJL_MODE_UPDATE);
    UINT64 item = row->itemId;
    if (item && item <= 0xFFFF && RuleItemChoiceMovesLock(s->context, (UINT16)item)) PutCopyBack(s, &copy);
}

INT32 ExcSessionUpdate(ExcSession* s, LPCSTR line, INT32* changeLength)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    if (!line) return EXC_DONE;
    if (changeLength) *changeLength = 0;
    if (s->change) UtilFreeGlobal(s->change);
    s->change = NULL;
    s->changeLength = 0;
    char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS];
    INT32 used = PjlParseSetLine(line, name, value);
    if (used < 0) return EXC_ERROR;
    if (used == 0) return EXC_DONE;
    const PjlCommandRow* row = PjlFindRowByName(s, name, PJL_ACCESS_JOB);
    if (!row || !ExcSessionIsChangeable(s, row)) return EXC_DONE;
    // A setting the administrator locked keeps its locked value: the update is refused like a
    // value the model undoes, and the change block gives the caller the line that stays. So is
    // a value whose model rules would change a locked setting (duplex locked on, a media type
    // the duplex unit cannot turn): the session is put back as it was before the line.
    if (!UpdateMeetsLock(s, row)) ApplyUnlessItMovesALock(s, row, name, value);
    INT32 r = PjlBuildChange(s, line);
    if (changeLength) *changeLength = s->changeLength;
    return r;
}

INT32 ExcSessionGetChange(ExcSession* s, INT32 size, LPSTR buffer, INT32* length)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    INT32 need = s->change ? s->changeLength : 0;
    INT32 r = Deliver(s->change, need, size, buffer, length);
    if (r != EXC_DONE) return r;
    if (s->change) UtilFreeGlobal(s->change);
    s->change = NULL;
    s->changeLength = 0;
    return EXC_DONE;
}

INT32 ExcSessionGetValues(ExcSession* s, LPCSTR name, INT32 onlyChangeable, INT32 size, LPSTR buffer, INT32* length)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    if (length) *length = 0;
    const PjlCommandRow* row = PjlFindRowByName(s, name, PJL_ACCESS_JOB);
    if (!row) return EXC_DONE;
    if (onlyChangeable && !ExcSessionIsChangeable(s, row)) return EXC_DONE;
    TextBuffer t;
    if (PjlTextInit(&t) != 0) return EXC_ERROR;
    INT32 r = PjlListValues(s, row, name, onlyChangeable, &t);
    if (r == 0 && t.length > 0) r = Deliver(t.data, t.length, size, buffer, length);
    PjlTextFree(&t);
    return r;
}

INT32 ExcSessionGetPrinterOption(ExcSession* s, LPCSTR name, INT32 size, LPSTR buffer, INT32* length)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    if (length) *length = 0;
    const PjlCommandRow* row = PjlFindRowByName(s, name, PJL_ACCESS_OPTION);
    if (!row || !row->values || !row->values->rows) return EXC_DONE;
    TextBuffer t;
    if (PjlTextInit(&t) != 0) return EXC_ERROR;
    BOOL ok = TRUE, any = FALSE;
    for (INT32 i = 0; i < row->values->count && ok; i++) {
        const PjlValueRow* v = &row->values->rows[i];
        if (!PjlValueIsSelectable(s->context, row, v)) continue;
        any = TRUE;
        ok = PjlTextAppend(&t, v->text) && PjlTextCountNul(&t);
    }
    if (ok && any) ok = PjlTextCountNul(&t);
    INT32 r = !ok ? EXC_ERROR : any ? Deliver(t.data, t.length, size, buffer, length) : EXC_DONE;
    PjlTextFree(&t);
    return r;
}

INT32 ExcSessionGetPrinterValue(ExcSession* s, LPCSTR name, INT32 size, LPSTR buffer, INT32* length)
{
    if (!ExcSessionIsLive(s)) return EXC_ERROR;
    if (length) *length = 0;
    const PjlCommandRow* row = PjlFindRowByName(s, name, PJL_ACCESS_PRINTER_VALUE);
    if (!row) return EXC_DONE;
    return PjlPrinterValueText(s->context, row, size, buffer, length);
}

// ---- the library -----------------------------------------------------------------------------

void ExcLibraryAttach(void)
{
    LiveLockMake();
    EnvInitLocks();
    // The pages' tables: which controls show an item, and the document page a control governs.
    PgTblInstall();
    // A failed step of the bidi module leaves its reason as the interface's last error.
    BidiSetFailureReporter(ApiSetLastErrorFromWin32);
}

void ExcLibraryDetach(void)
{
    BidiSetFailureReporter(NULL);
    DescFreeAllCachedImages();
    CtxCachePurge(TRUE);
    UiSetStaticPageTable(NULL);
    EnvTermLocks();
    LiveLockDelete();
}
