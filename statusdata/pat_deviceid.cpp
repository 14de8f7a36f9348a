// The IEEE 1284 device-id string of the printer: fields "KEY:value;" with the maker (MFG),
// the model (MDL), the description (DES), the engine states with the online state (STS,
// "code/code,n,text") and the page counter (VIJ, "count/..."). Unknown keys are skipped.
#include "pat_internal.h"

namespace {
const size_t kFieldMax = 255;
const size_t kPartMax = 30;

struct Span {
    const char* p;
    size_t n;
};

// The part of `s` up to the first `stop` (or its end), and what follows the stop.
Span Until(Span* s, char stop)
{
    Span part = {s->p, 0};
    while (part.n < s->n && s->p[part.n] != stop) part.n++;
    size_t skip = part.n < s->n ? part.n + 1 : part.n;
    s->p += skip;
    s->n -= skip;
    return part;
}

Span Cut(Span s, size_t max)
{
    if (s.n > max) s.n = max;
    return s;
}

void Copy(char* out, size_t size, Span s)
{
    size_t n = s.n < size - 1 ? s.n : size - 1;
    memcpy(out, s.p, n);
    out[n] = 0;
}

BOOL Number(Span s, DWORD* out)
{
    while (s.n && s.p[0] == ' ') s.p++, s.n--;
    while (s.n && s.p[s.n - 1] == ' ') s.n--;
    UINT64 v = 0;
    if (!s.n || s.n > 10) return FALSE;
    for (size_t i = 0; i < s.n; i++) {
        if (s.p[i] < '0' || s.p[i] > '9') return FALSE;
        v = v * 10 + (UINT64)(s.p[i] - '0');
    }
    if (v > 0xFFFFFFFFu) return FALSE;
    *out = (DWORD)v;
    return TRUE;
}

// STS: the engine states, the error flag and the online state. FALSE for a malformed field;
// *err is set when the memory runs out.
BOOL Status(PrnInfoEx* rec, Span value, DWORD* err)
{
    Span codes = Cut(Until(&value, ','), kPartMax);
    Span online = Cut(Until(&value, ','), kPartMax);
    char text[kPartMax + 1];
    Copy(text, sizeof text, Cut(value, kPartMax));
    PrnListClear(rec, "pEngineStatus");
    BOOL error = FALSE;
    while (codes.n) {
        Span one = Until(&codes, '/');
        DWORD code;
        if (!one.n) continue;
        if (!Number(one, &code)) return FALSE;
        PrnEngineState* s = (PrnEngineState*)PrnListAppend(rec, "pEngineStatus", (WORD)code);
        if (!s) {
            *err = ERROR_NOT_ENOUGH_MEMORY;
            return FALSE;
        }
        s->code = code;
        PatCopyText(s->text, sizeof s->text, text);
        if ((code > 40000 && code < 50000) || code == 10002) error = TRUE;
    }
    rec->error = error ? 1 : 0;
    DWORD n;
    if (!online.n) return TRUE;
    if (!Number(online, &n)) return FALSE;
    rec->online = (BYTE)n;
    rec->offline = n != 1;
    return TRUE;
}

// VIJ: the counter before "/" becomes counter 1.
BOOL Counters(PrnInfoEx* rec, Span value, DWORD* err)
{
    PrnListClear(rec, "pCounterInfo");
    PrnListClear(rec, "pSupplyInfo");
    Span count = Cut(Until(&value, '/'), kPartMax);
    DWORD n;
    if (!Number(count, &n)) return FALSE;
    PrnValueNode* c = (PrnValueNode*)PrnListAppend(rec, "pCounterInfo", 1);
    if (!c) {
        *err = ERROR_NOT_ENOUGH_MEMORY;
        return FALSE;
    }
    c->value = n;
    // The values after the counter would go to the model's supply ids; this model has none.
    return TRUE;
}

BOOL SetText(PrnInfoEx* rec, const char* key, Span value, DWORD* err)
{
    char text[kFieldMax + 1];
    Copy(text, sizeof text, Cut(value, kFieldMax));
    if (PrnSetText(rec, key, text, kFieldMax)) return TRUE;
    *err = ERROR_NOT_ENOUGH_MEMORY;
    return FALSE;
}
}

DWORD PatParseDeviceId(PrnInfoEx* rec, const char* text, size_t length)
{
    Span rest = {text, length};
    const void* nul = memchr(text, 0, length);
    if (nul) rest.n = (size_t)((const char*)nul - text);
    while (rest.n) {
        // A field is KEY ':' value ';'; a field without its ':' is passed over.
        Span field = Until(&rest, ';');
        if (!memchr(field.p, ':', field.n)) continue;
        Span key = Until(&field, ':');
        while (key.n && key.p[0] == ' ') key.p++, key.n--;
        while (key.n && key.p[key.n - 1] == ' ') key.n--;
        char name[8];
        if (key.n >= sizeof name) continue;
        Copy(name, sizeof name, key);
        Span value = Cut(field, kFieldMax);
        DWORD err = 0;
        BOOL ok = TRUE;
        if (!strcmp(name, "MFG")) ok = SetText(rec, "pMakerName", value, &err);
        else if (!strcmp(name, "MDL")) {
            ok = SetText(rec, "pModelName", value, &err);
            if (ok) rec->modelIndex = PatModelIndex(rec->modelName);
        } else if (!strcmp(name, "DES")) ok = SetText(rec, "pDescription", value, &err);
        else if (!strcmp(name, "STS")) ok = Status(rec, value, &err);
        else if (!strcmp(name, "VIJ")) ok = Counters(rec, value, &err);
        // "CMD" names command sets of the model's command-set table, which is empty; other
        // keys are not read.
        if (!ok) return err;
    }
    return 0;
}
