// The bidi module stand-in's fixture parser (the format is in vx4man_fixture.h).
#include "vx4man_fixture.h"
#include <string.h>

namespace {

struct Cursor {
    const char* p;
    const char* end;
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

void Trim(const char** b, const char** e)
{
    while (*b < *e && IsSpace(**b)) (*b)++;
    while (*e > *b && (IsSpace((*e)[-1]) || (*e)[-1] == '\r')) (*e)--;
}

bool Same(const char* b, const char* e, const char* word)
{
    size_t n = strlen(word);
    return (size_t)(e - b) == n && memcmp(b, word, n) == 0;
}

// A number of the whole span: decimal or 0x hexadecimal, at most 32 bits.
bool Number(const char* b, const char* e, UINT32* out)
{
    if (b >= e) return false;
    UINT64 v = 0;
    int base = 10;
    if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        base = 16;
        b += 2;
    }
    for (; b < e; b++) {
        int d;
        char c = *b;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFull) return false;
    }
    *out = (UINT32)v;
    return true;
}

bool List(const char* b, const char* e, FixList* out)
{
    out->count = 0;
    while (b < e) {
        while (b < e && (IsSpace(*b) || *b == ',')) b++;
        if (b >= e) break;
        const char* s = b;
        while (b < e && !IsSpace(*b) && *b != ',') b++;
        if (out->count >= FIX_LIST_MAX || !Number(s, b, &out->v[out->count])) return false;
        out->count++;
    }
    out->given = TRUE;
    return true;
}

bool Text(const char* b, const char* e, FixText* out, size_t max)
{
    if ((size_t)(e - b) > max) return false;
    for (const char* p = b; p < e; p++)
        if ((unsigned char)*p < 0x20 || (unsigned char)*p > 0x7E) return false;
    memcpy(out->s, b, e - b);
    out->s[e - b] = 0;
    out->given = TRUE;
    return true;
}

bool Flag(const char* b, const char* e, UINT32* out) { return Number(b, e, out) && *out <= 1; }

bool CodeEntry(FixCode* table, UINT32* n, const char* codeB, const char* codeE, const char* vb, const char* ve)
{
    UINT32 code, value;
    if (!Number(codeB, codeE, &code) || !Number(vb, ve, &value) || *n >= FIX_CODES_MAX) return false;
    for (UINT32 i = 0; i < *n; i++)
        if (table[i].code == code) return false;
    table[*n].code = code;
    table[*n].value = value;
    (*n)++;
    return true;
}

// A failure entry needs a non-zero error.
bool Error(const char* b, const char* e, UINT32* out, bool* seen)
{
    if (*seen) return false;
    *seen = true;
    return Number(b, e, out) && *out != 0;
}

}  // namespace

BOOL FixtureCode(const FixCode* table, UINT32 n, UINT32 code, UINT32* value)
{
    for (UINT32 i = 0; i < n; i++)
        if (table[i].code == code) {
            *value = table[i].value;
            return TRUE;
        }
    return FALSE;
}

BOOL FixtureParse(const char* text, size_t size, Fixture* f, UINT32* lineOut, const char** reason)
{
    memset(f, 0, sizeof *f);
    f->ok = 1;
    f->memoryTypeSize = 4;
    bool seenOk = false, seenUnterminated = false, seenTypeSize = false;
    bool seenFail[5] = {};
    const char* p = text;
    const char* end = text + size;
    UINT32 line = 0;
    while (p < end) {
        line++;
        const char* e = (const char*)memchr(p, '\n', end - p);
        const char* next = e ? e + 1 : end;
        if (!e) e = end;
        const char* b = p;
        p = next;
        Trim(&b, &e);
        if (b == e || *b == '#') continue;
        if (memchr(b, 0, e - b)) return *lineOut = line, *reason = "a NUL byte in the line", FALSE;
        const char* eq = (const char*)memchr(b, '=', e - b);
        if (!eq) return *lineOut = line, *reason = "no '=' in the line", FALSE;
        const char *kb = b, *ke = eq, *vb = eq + 1, *ve = e;
        Trim(&kb, &ke);
        Trim(&vb, &ve);
        bool good;
        FixText* text = Same(kb, ke, "model") ? &f->model : Same(kb, ke, "system") ? &f->system
                      : Same(kb, ke, "emulation") ? &f->emulation : Same(kb, ke, "other") ? &f->other : NULL;
        FixList* list = Same(kb, ke, "trays") ? &f->trays : Same(kb, ke, "papers") ? &f->papers
                      : Same(kb, ke, "media") ? &f->media : Same(kb, ke, "attributes") ? &f->attributes
                      : Same(kb, ke, "options") ? &f->options : NULL;
        if (text) good = !text->given && Text(vb, ve, text, text == &f->model ? 32 : FIX_TEXT_MAX);
        else if (list) good = !list->given && List(vb, ve, list);
        else if (Same(kb, ke, "memory")) good = !f->memoryGiven && Number(vb, ve, &f->memory) && (f->memoryGiven = TRUE);
        else if (Same(kb, ke, "memorytype"))
            good = !f->memoryTypeGiven && Number(vb, ve, &f->memoryType) && (f->memoryTypeGiven = TRUE);
        else if (Same(kb, ke, "memorytype.size"))
            good = !seenTypeSize && (seenTypeSize = true) && Number(vb, ve, &f->memoryTypeSize) && f->memoryTypeSize <= 4;
        else if (Same(kb, ke, "ok")) good = !seenOk && (seenOk = true) && Flag(vb, ve, &f->ok);
        else if (Same(kb, ke, "unterminated")) good = !seenUnterminated && (seenUnterminated = true) && Flag(vb, ve, &f->unterminated);
        else if (Same(kb, ke, "fail.init")) good = Error(vb, ve, &f->failInit, &seenFail[0]);
        else if (Same(kb, ke, "fail.open")) good = Error(vb, ve, &f->failOpen, &seenFail[1]);
        else if (Same(kb, ke, "fail.model")) good = Error(vb, ve, &f->failModel, &seenFail[2]);
        else if (Same(kb, ke, "fail.request")) good = Error(vb, ve, &f->failRequest, &seenFail[3]);
        else if (Same(kb, ke, "fail.prepare")) good = Error(vb, ve, &f->failPrepare, &seenFail[4]);
        else if (ke - kb > 6 && memcmp(kb, "count.", 6) == 0) good = CodeEntry(f->counts, &f->countCount, kb + 6, ke, vb, ve);
        else if (ke - kb > 9 && memcmp(kb, "fail.get.", 9) == 0) {
            good = CodeEntry(f->failGet, &f->failGetCount, kb + 9, ke, vb, ve) && f->failGet[f->failGetCount - 1].value;
        } else if (ke - kb > 9 && memcmp(kb, "fail.ext.", 9) == 0) {
            good = CodeEntry(f->failExt, &f->failExtCount, kb + 9, ke, vb, ve) && f->failExt[f->failExtCount - 1].value;
        } else {
            return *lineOut = line, *reason = "an unknown key", FALSE;
        }
        if (!good) return *lineOut = line, *reason = "a bad or repeated value", FALSE;
    }
    return TRUE;
}
