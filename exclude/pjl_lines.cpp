// The "@PJL SET" lines as text: buffer, grammar, lookup, writing and difference.
#include "pjl_lines.h"
#include <string.h>
#include "settings/base/util.h"

INT32 PjlTextInit(TextBuffer* t)
{
    t->length = 0;
    t->data = (char*)UtilAllocZero(PJL_TEXT_STEP);
    t->capacity = t->data ? PJL_TEXT_STEP : 0;
    return t->data ? 0 : -1;
}

void PjlTextFree(TextBuffer* t)
{
    if (t->data) UtilFreeGlobal(t->data);
    t->data = NULL;
    t->capacity = 0;
    t->length = 0;
}

// Makes room for `more` bytes and a NUL behind the current text, in steps of PJL_TEXT_STEP.
static BOOL Reserve(TextBuffer* t, INT32 more)
{
    if (more < 0 || t->length < 0) return FALSE;
    INT64 need = (INT64)t->length + more + 1;
    if (need > 0x7FFFF000) return FALSE;
    if (t->data && need <= t->capacity) return TRUE;
    INT64 cap = t->capacity > 0 ? t->capacity : 0;
    while (cap < need) cap += PJL_TEXT_STEP;
    char* grown = (char*)UtilAllocZero((DWORD)cap);
    if (!grown) return FALSE;
    if (t->data) {
        memcpy(grown, t->data, (size_t)t->length);
        UtilFreeGlobal(t->data);
    }
    t->data = grown;
    t->capacity = (INT32)cap;
    return TRUE;
}

BOOL PjlTextAppendBytes(TextBuffer* t, const char* text, INT32 bytes)
{
    if (!Reserve(t, bytes)) return FALSE;
    if (bytes) memcpy(t->data + t->length, text, (size_t)bytes);
    t->length += bytes;
    t->data[t->length] = 0;
    return TRUE;
}

BOOL PjlTextAppend(TextBuffer* t, const char* text)
{
    size_t n = text ? strlen(text) : 0;
    if (n > 0x7FFFF000) return FALSE;
    return PjlTextAppendBytes(t, text, (INT32)n);
}

BOOL PjlTextCountNul(TextBuffer* t)
{
    if (!Reserve(t, 1)) return FALSE;
    t->data[t->length] = 0;
    t->length++;
    t->data[t->length] = 0;
    return TRUE;
}

void PjlTextTruncate(TextBuffer* t, INT32 length)
{
    if (!t->data || length < 0 || length >= t->length) return;
    t->length = length;
    t->data[length] = 0;
}

static inline BOOL IsBlank(char c) { return c == ' ' || c == '\t'; }

static const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p)) p++;
    return p;
}

// Copies a token (up to a blank, a line end or the NUL) into `out`; NULL when it does not fit.
static const char* CopyToken(const char* p, char* out)
{
    INT32 n = 0;
    while (*p && !IsBlank(*p) && *p != '\r' && *p != '\n') {
        if (n >= PJL_TOKEN_CHARS - 1) {
            out[n] = 0;
            return NULL;
        }
        out[n++] = *p++;
    }
    out[n] = 0;
    return p;
}

INT32 PjlParseSetLine(const char* text, char* name, char* value)
{
    name[0] = 0;
    value[0] = 0;
    if (!text) return 0;
    const char* p = SkipBlanks(text);
    if (!*p) return 0;
    if (strncmp(p, "@PJL", 4) != 0) return -1;
    p = SkipBlanks(p + 4);
    if (strncmp(p, "SET", 3) != 0) return -1;
    p = SkipBlanks(p + 3);
    p = CopyToken(p, name);
    if (!p) return -1;
    p = SkipBlanks(p);
    if (*p != '=') return -1;
    p = SkipBlanks(p + 1);
    p = CopyToken(p, value);
    if (!p) return -1;
    p = SkipBlanks(p);
    if (p[0] != '\r' || p[1] != '\n') return -1;
    p += 2;
    if (p - text > 0x7FFFFFFF) return -1;
    return (INT32)(p - text);
}

BOOL PjlFindLineValue(const char* text, const char* name, char* value)
{
    char n[PJL_TOKEN_CHARS];
    value[0] = 0;
    if (!text) return FALSE;
    for (const char* p = text;;) {
        INT32 used = PjlParseSetLine(p, n, value);
        if (used <= 0) break;
        if (strcmp(n, name) == 0) return TRUE;
        p += used;
    }
    value[0] = 0;
    return FALSE;
}

BOOL PjlAppendSetLine(TextBuffer* t, const char* name, const char* value)
{
    INT32 at = t->length;
    if (PjlTextAppend(t, "@PJL SET ") && PjlTextAppend(t, name) && PjlTextAppend(t, " = ") && PjlTextAppend(t, value) &&
        PjlTextAppend(t, " \r\n"))
        return TRUE;
    PjlTextTruncate(t, at);
    return FALSE;
}

BOOL PjlDiffLines(TextBuffer* out, const char* base, const char* current, const char* update)
{
    if (!base || !current) return TRUE;
    char n[PJL_TOKEN_CHARS], v[PJL_TOKEN_CHARS], b[PJL_TOKEN_CHARS], u[PJL_TOKEN_CHARS];
    for (const char* p = current;;) {
        INT32 used = PjlParseSetLine(p, n, v);
        if (used <= 0) break;
        p += used;
        if (!PjlFindLineValue(base, n, b)) continue;
        BOOL asked = PjlFindLineValue(update, n, u);
        BOOL emit = strcmp(v, b) != 0 ? !(asked && strcmp(u, v) == 0) : (asked && strcmp(u, v) != 0);
        if (emit && !PjlAppendSetLine(out, n, v)) return FALSE;
    }
    return TRUE;
}
