// Stand-in for the printer maker's bidi module "vx4man64.dll" (driver directory).
//
// It answers as the printer described by the fixture file beside it, "vx4man64.txt" (format in
// vx4man_fixture.h), read anew at every open, so a test can change the printer between queries.
// Every open gets a session of its own; nothing the entries use is shared between sessions, so
// queries of several threads run side by side. One line per call goes to "vx4man64.log" beside
// the module: the entry, its codes and its answer.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "devcomm/bidi_iface.h"
#include "vx4man_fixture.h"

namespace {

HMODULE g_self;
CRITICAL_SECTION g_logLock;

struct Session {
    Fixture fix;
    UINT32 mask;
    BOOL prepared;
};

BOOL FileBeside(LPCWSTR name, LPWSTR out)
{
    DWORD n = GetModuleFileNameW(g_self, out, MAX_PATH);
    if (!n || n >= MAX_PATH) return FALSE;
    while (n > 0 && out[n - 1] != '\\') n--;
    int m = lstrlenW(name);
    if (n + m + 1 > MAX_PATH) return FALSE;
    memcpy(out + n, name, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

void Log(const char* fmt, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line - 2, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (n > (int)sizeof line - 3) n = sizeof line - 3;
    line[n++] = '\n';
    WCHAR path[MAX_PATH];
    if (!FileBeside(TEXT("vx4man64.log"), path)) return;
    EnterCriticalSection(&g_logLock);
    HANDLE h = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(h, line, (DWORD)n, &written, NULL);
        CloseHandle(h);
    }
    LeaveCriticalSection(&g_logLock);
}

// Reads and parses the fixture; FALSE (with the reason in the log) when it is missing or bad.
BOOL LoadFixture(Fixture* f)
{
    WCHAR path[MAX_PATH];
    if (!FileBeside(TEXT("vx4man64.txt"), path)) return FALSE;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        Log("fixture missing");
        return FALSE;
    }
    static const DWORD kMax = 64 * 1024;
    char* text = (char*)HeapAlloc(GetProcessHeap(), 0, kMax);
    DWORD got = 0;
    BOOL ok = text && ReadFile(h, text, kMax, &got, NULL) && got < kMax;
    CloseHandle(h);
    UINT32 line = 0;
    const char* reason = "too large";
    if (ok) ok = FixtureParse(text, got, f, &line, &reason);
    if (!ok) Log("fixture refused: line %u: %s", line, reason);
    if (text) HeapFree(GetProcessHeap(), 0, text);
    return ok;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// ---- the entries ------------------------------------------------------------------------------------

BOOL Open(LPCWSTR printer, BIDI_HANDLE* handle, INT32* ok)
{
    if (!printer || !handle || !ok) return Fail(ERROR_INVALID_PARAMETER);
    *handle = NULL;
    *ok = 0;
    Session* s = (Session*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Session));
    if (!s) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (!LoadFixture(&s->fix)) {
        HeapFree(GetProcessHeap(), 0, s);
        return Fail(ERROR_BAD_FORMAT);
    }
    if (s->fix.failOpen) {
        DWORD e = s->fix.failOpen;
        HeapFree(GetProcessHeap(), 0, s);
        Log("open failed %lu", (unsigned long)e);
        return Fail(e);
    }
    *handle = s;
    *ok = (INT32)s->fix.ok;
    Log("open ok=%u", s->fix.ok);
    return TRUE;
}

void Close(BIDI_HANDLE handle)
{
    Log("close");
    if (handle) HeapFree(GetProcessHeap(), 0, handle);
}

BOOL Request(BIDI_HANDLE handle, BIDI_HANDLE* request, UINT32 mask, UINT32* out)
{
    Session* s = (Session*)handle;
    if (!s || !request) return Fail(ERROR_INVALID_PARAMETER);
    Log("request 0x%x", mask);
    s->mask = mask;
    *request = s;
    if (out) *out = 0;
    return s->fix.failRequest ? Fail(s->fix.failRequest) : TRUE;
}

BOOL Prepare(BIDI_HANDLE handle, BIDI_HANDLE* request, UINT16 category, UINT32 one)
{
    Session* s = (Session*)handle;
    if (!s || !request) return Fail(ERROR_INVALID_PARAMETER);
    Log("prepare %u", category);
    *request = s;
    if (category != BIDI_CATEGORY_EXTENDED) return Fail(ERROR_INVALID_PARAMETER);
    s->prepared = TRUE;
    return s->fix.failPrepare ? Fail(s->fix.failPrepare) : TRUE;
}

BOOL ModelName(BIDI_HANDLE handle, UINT32 zero, LPWSTR buf, UINT32 chars)
{
    Session* s = (Session*)handle;
    if (!s || !buf || chars == 0) return Fail(ERROR_INVALID_PARAMETER);
    Log("model");
    if (s->fix.failModel) return Fail(s->fix.failModel);
    if (!s->fix.model.given) return Fail(ERROR_NOT_SUPPORTED);
    UINT32 n = (UINT32)strlen(s->fix.model.s);
    if (n + 1 > chars) return Fail(ERROR_INSUFFICIENT_BUFFER);
    for (UINT32 i = 0; i <= n; i++) buf[i] = (WCHAR)(unsigned char)s->fix.model.s[i];
    return TRUE;
}

const FixList* ListOf(const Fixture* f, UINT32 code)
{
    switch (code) {
    case BIDI_ANSWER_TRAYS: return &f->trays;
    case BIDI_ANSWER_TRAY_PAPER: return &f->papers;
    case BIDI_ANSWER_TRAY_MEDIA: return &f->media;
    case BIDI_ANSWER_TRAY_ATTR: return &f->attributes;
    case BIDI_ANSWER_OPTIONS: return &f->options;
    default: return NULL;
    }
}

// A text answer: its bytes with the terminator unless the fixture says otherwise.
UINT32 TextBytes(const Session* s, const FixText* t)
{
    return t->given ? (UINT32)strlen(t->s) + (s->fix.unterminated ? 0 : 1) : 0;
}

BOOL CopyText(const Session* s, const FixText* t, void* buf, UINT32 size)
{
    UINT32 n = TextBytes(s, t);
    if (size < n) return Fail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(buf, t->s, n);
    return TRUE;
}

INT32 Get(BIDI_HANDLE request, UINT32 code, void* buf, UINT32 size, UINT32* needed)
{
    Session* s = (Session*)request;
    if (!s || !needed) return Fail(ERROR_INVALID_PARAMETER), BIDI_GET_ERROR;
    const Fixture* f = &s->fix;
    // A partial request answers the system version alone.
    BOOL partial = s->mask == BIDI_MASK_PARTIAL;
    const FixList* list = partial ? NULL : ListOf(f, code);
    UINT32 bytes = 0;
    if (list && list->given) bytes = 4 * list->count;
    else if (code == BIDI_ANSWER_MEMORY && f->memoryGiven && !partial) bytes = 4;
    else if (code == BIDI_ANSWER_SYSTEM_VERSION) bytes = TextBytes(s, &f->system);
    *needed = bytes;
    UINT32 error;
    if (!buf) {
        Log("get %u probe %u", code, bytes);
        return 0;
    }
    Log("get %u size %u", code, size);
    if (FixtureCode(f->failGet, f->failGetCount, code, &error)) return Fail(error), BIDI_GET_ERROR;
    if (bytes == 0) return Fail(ERROR_NOT_SUPPORTED), BIDI_GET_ERROR;
    if (size < bytes) return Fail(ERROR_INSUFFICIENT_BUFFER), BIDI_GET_ERROR;
    if (list) {
        memcpy(buf, list->v, bytes);
        UINT32 count = list->count;
        FixtureCode(f->counts, f->countCount, code, &count);
        return (INT32)count;
    }
    if (code == BIDI_ANSWER_MEMORY) {
        memcpy(buf, &f->memory, 4);
        return 1;
    }
    return CopyText(s, &f->system, buf, size) ? 1 : BIDI_GET_ERROR;
}

BOOL GetExtended(BIDI_HANDLE request, UINT16 category, UINT32 subCode, void* buf, UINT32 size, UINT32* needed)
{
    Session* s = (Session*)request;
    if (!s || !needed) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    Log("ext %u %s", subCode, buf ? "data" : "probe");
    if (category != BIDI_CATEGORY_EXTENDED || !s->prepared) return Fail(ERROR_INVALID_PARAMETER);
    const Fixture* f = &s->fix;
    UINT32 error;
    if (FixtureCode(f->failExt, f->failExtCount, subCode, &error)) return Fail(error);
    if (subCode == BIDI_EXT_MEMORY_TYPE) {
        if (!f->memoryTypeGiven) return Fail(ERROR_NOT_SUPPORTED);
        *needed = f->memoryTypeSize;
        if (buf && size >= 4) memcpy(buf, &f->memoryType, 4);
        return TRUE;
    }
    const FixText* t = subCode == BIDI_EXT_EMULATION_VERSION ? &f->emulation : subCode == BIDI_EXT_OTHER ? &f->other : NULL;
    if (!t || !t->given) return Fail(ERROR_NOT_SUPPORTED);
    *needed = TextBytes(s, t);
    // The size probe reports the size and fails as access denied, as the printer's module does.
    if (!buf) return Fail(ERROR_ACCESS_DENIED);
    return CopyText(s, t, buf, size);
}

}  // namespace

extern "C" DECLSPEC_EXPORT BOOL ZandoInitializeBidiApiV2W(BidiEntryTable* table)
{
    if (!table) return Fail(ERROR_INVALID_PARAMETER);
    Fixture f;
    // A fixture that asks for it makes the initialisation fail (a missing one is the open's
    // failure).
    if (LoadFixture(&f) && f.failInit) return Fail(f.failInit);
    memset(table->head, 0, sizeof table->head);
    table->open = Open;
    table->close = Close;
    table->request = Request;
    table->prepare = Prepare;
    table->modelName = ModelName;
    table->unused = NULL;
    table->get = Get;
    table->getExtended = GetExtended;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = (HMODULE)instance;
        InitializeCriticalSection(&g_logLock);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_logLock);
    }
    return TRUE;
}
