// The in-memory INI reader and the section line builder.
//
// Loading does the profile API's parsing once and writes its result as a canonical text: one
// "[name]" line per section that a lookup can find, one "key=value" (or bare "key") line per
// entry that a lookup can find, each ended by LF. Everything a profile lookup would never
// answer (comments, blank lines, nameless entries, entries before any section, the later of two
// equal sections or keys) is left out, so the lookup itself only compares names: a key is found
// here exactly when GetPrivateProfileStringW finds it, with the same value. Duplicates are told
// apart with a small hash set of the case-folded names, so loading stays linear.
#include "settings/base/vsu_ini.h"
#include "settings/base/util.h"

enum {
    LINE_OTHER = 0,
    LINE_SECTION = 1,
    LINE_ENTRY = 2,
    ENC_ANSI = 0,
    ENC_UTF8 = 1,
    ENC_UTF16LE = 2,
    ENC_UTF16BE = 3,
    LARGE_FILE_BYTES = 65536,
    MAX_FILE_BYTES = 0x10000000,  // 256 MiB: more is no settings file
};

// ---- characters --------------------------------------------------------------------------------------

BOOL VsuIsBlank(WCHAR c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A; }

// The upper-case form the profile API compares names by.
static WCHAR Fold(WCHAR c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? (WCHAR)(c - 'a' + 'A') : c;
    WCHAR upper = c;
    return LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &c, 1, &upper, 1) == 1 ? upper : c;
}

BOOL VsuSameName(const WCHAR* a, UINT32 an, const WCHAR* b, UINT32 bn)
{
    if (an != bn) return FALSE;
    for (UINT32 i = 0; i < an; i++)
        if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return FALSE;
    return TRUE;
}

// Trims blanks at both ends of [*start, *start + *n).
static void Trim(const WCHAR** start, UINT32* n)
{
    while (*n && VsuIsBlank(**start)) (*start)++, (*n)--;
    while (*n && VsuIsBlank((*start)[*n - 1])) (*n)--;
}

static UINT32 Length(LPCWSTR s)
{
    UINT32 n = 0;
    while (s[n]) n++;
    return n;
}

// ---- the set of names seen -----------------------------------------------------------------------------

// Names kept as (offset, length) into the output text; open addressing over a power of two.
typedef struct _NameSet {
    UINT32* slots;  // offset + 1, 0 for a free slot
    UINT32* lengths;
    UINT32 mask;
} NameSet;

static BOOL SetInit(NameSet* s, UINT32 expected)
{
    UINT32 n = 16;
    while (n < expected * 2 && n < 0x40000000u) n *= 2;
    s->slots = (UINT32*)UtilAllocZero(n * sizeof(UINT32));
    s->lengths = (UINT32*)UtilAllocZero(n * sizeof(UINT32));
    s->mask = n - 1;
    return s->slots && s->lengths;
}

static void SetFree(NameSet* s)
{
    UtilFreeGlobal(s->slots);
    UtilFreeGlobal(s->lengths);
}

// Forgets every name (a new section starts).
static void SetClear(NameSet* s) { ZeroMemory(s->slots, (s->mask + 1) * sizeof(UINT32)); }

static UINT32 Hash(const WCHAR* p, UINT32 n)
{
    UINT32 h = 2166136261u;
    for (UINT32 i = 0; i < n; i++) h = (h ^ Fold(p[i])) * 16777619u;
    return h;
}

// 1 when the name at text + offset was not in the set (it is added), 0 when it was.
static BOOL SetAdd(NameSet* s, const WCHAR* text, UINT32 offset, UINT32 n)
{
    for (UINT32 i = Hash(text + offset, n) & s->mask;; i = (i + 1) & s->mask) {
        if (!s->slots[i]) {
            s->slots[i] = offset + 1;
            s->lengths[i] = n;
            return TRUE;
        }
        if (VsuSameName(text + s->slots[i] - 1, s->lengths[i], text + offset, n)) return FALSE;
    }
}

// ---- canonical form --------------------------------------------------------------------------------------

typedef struct _Canon {
    WCHAR* out;
    UINT32 used;
    NameSet sections, keys;
    BOOL inSection;  // entries are kept (a first section is open)
} Canon;

static void Put(Canon* c, const WCHAR* p, UINT32 n)
{
    CopyMemory(c->out + c->used, p, (size_t)n * sizeof(WCHAR));
    c->used += n;
}

static void PutChar(Canon* c, WCHAR ch) { c->out[c->used++] = ch; }

// One decoded line (its text cut at a NUL).
static void CanonLine(Canon* c, const WCHAR* text, UINT32 n)
{
    for (UINT32 i = 0; i < n; i++)
        if (!text[i]) {
            n = i;
            break;
        }
    UINT32 b = 0;
    while (b < n && VsuIsBlank(text[b])) b++;
    if (b == n || text[b] == ';') return;
    if (text[b] == '[') {
        // The name runs to the line's last ']' (or its end when there is none after the '[').
        UINT32 close = n;
        for (UINT32 i = n; i-- > b + 1;)
            if (text[i] == ']') {
                close = i;
                break;
            }
        const WCHAR* name = text + b + 1;
        UINT32 len = close - b - 1;
        Trim(&name, &len);
        UINT32 at = c->used + 1;
        PutChar(c, '[');
        Put(c, name, len);
        if (!SetAdd(&c->sections, c->out, at, len)) {
            // A later section of a name seen before: never found, nor are its entries.
            c->used = at - 1;
            c->inSection = FALSE;
            return;
        }
        PutChar(c, ']');
        PutChar(c, '\n');
        SetClear(&c->keys);
        c->inSection = TRUE;
        return;
    }
    if (!c->inSection) return;
    const WCHAR* line = text + b;
    UINT32 rest = n - b, eq = 0;
    while (eq < rest && line[eq] != '=') eq++;
    const WCHAR* key = line;
    UINT32 keyLen = eq;
    Trim(&key, &keyLen);
    if (!keyLen) return;
    UINT32 at = c->used;
    Put(c, key, keyLen);
    if (!SetAdd(&c->keys, c->out, at, keyLen)) {
        c->used = at;
        return;
    }
    if (eq < rest) {
        const WCHAR* value = line + eq + 1;
        UINT32 valueLen = rest - eq - 1;
        Trim(&value, &valueLen);
        if (valueLen >= 2 && (value[0] == '"' || value[0] == '\'') && value[valueLen - 1] == value[0]) {
            value++;
            valueLen -= 2;
        }
        PutChar(c, '=');
        Put(c, value, valueLen);
    }
    PutChar(c, '\n');
}

static UINT32 UnitAt(const BYTE* p, int encoding)
{
    if (encoding == ENC_UTF16LE) return (UINT32)p[0] | ((UINT32)p[1] << 8);
    if (encoding == ENC_UTF16BE) return ((UINT32)p[0] << 8) | p[1];
    return p[0];
}

WCHAR* VsuParseText(const BYTE* bytes, DWORD size)
{
    if (!bytes) size = 0;
    if (size > MAX_FILE_BYTES) return NULL;
    int encoding = ENC_ANSI;
    DWORD start = 0;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) encoding = ENC_UTF16LE, start = 2;
    else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) encoding = ENC_UTF16BE, start = 2;
    else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) encoding = ENC_UTF8, start = 3;
    DWORD unit = encoding >= ENC_UTF16LE ? 2 : 1;
    DWORD end = start + (size - start) / unit * unit;  // an odd last byte of UTF-16 is dropped

    // A line decodes to at most one character per byte; the canonical line adds at most "[]\n"
    // (three characters) to it.
    UINT32 lines = 1;
    for (DWORD i = start; i < end; i += unit)
        if (UnitAt(bytes + i, encoding) == '\n' || UnitAt(bytes + i, encoding) == '\r') lines++;
    Canon c;
    ZeroMemory(&c, sizeof c);
    UINT64 room = (UINT64)(end - start) + 3ull * lines + 1;
    WCHAR* line = (WCHAR*)UtilAllocZero((DWORD)((end - start + 1) * sizeof(WCHAR)));
    c.out = (WCHAR*)UtilAllocZero((DWORD)(room * sizeof(WCHAR)));
    BOOL ok = line && c.out && SetInit(&c.sections, lines) && SetInit(&c.keys, lines);
    for (DWORD pos = start; ok && pos < end;) {
        DWORD i = pos;
        while (i < end && UnitAt(bytes + i, encoding) != '\n' && UnitAt(bytes + i, encoding) != '\r') i += unit;
        UINT32 n = 0;
        if (unit == 2) {
            for (DWORD k = pos; k < i; k += 2) line[n++] = (WCHAR)UnitAt(bytes + k, encoding);
        } else if (i > pos) {
            UINT cp = encoding == ENC_UTF8 ? CP_UTF8 : CP_ACP;
            int got = MultiByteToWideChar(cp, 0, (LPCSTR)bytes + pos, (int)(i - pos), line, (int)(end - start + 1));
            n = got > 0 ? (UINT32)got : 0;
        }
        CanonLine(&c, line, n);
        DWORD next = i;
        if (i < end) {
            next = i + unit;
            if (UnitAt(bytes + i, encoding) == '\r' && next < end && UnitAt(bytes + next, encoding) == '\n') next += unit;
        }
        pos = next;
    }
    UtilFreeGlobal(line);
    SetFree(&c.sections);
    SetFree(&c.keys);
    if (!ok) {
        UtilFreeGlobal(c.out);
        return NULL;
    }
    c.out[c.used] = 0;
    return c.out;
}

// ---- loading ------------------------------------------------------------------------------------------------

WCHAR* VsuReadFileText(LPCWSTR path, INT32 mode)
{
    if (!path || !path[0] || path[1] != ':') return NULL;
    UtilNoteFileRead();
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    WCHAR* text = NULL;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    if (size != INVALID_FILE_SIZE && !high && size <= MAX_FILE_BYTES && (mode == 0 || size >= LARGE_FILE_BYTES)) {
        BYTE* bytes = (BYTE*)UtilAllocZero(size + 1);
        if (bytes && (size == 0 || PathReadFile(h, bytes, size) == (int)size)) text = VsuParseText(bytes, size);
        UtilFreeGlobal(bytes);
    }
    CloseHandle(h);
    return text;
}

BOOL VsuFreeFileText(WCHAR* text)
{
    UtilFreeGlobal(text);
    return TRUE;
}

// ---- lookups -----------------------------------------------------------------------------------------------

const WCHAR* VsuNextLine(const WCHAR* position)
{
    if (!position) return NULL;
    while (*position && *position != '\n') position++;
    return *position ? position + 1 : position;
}

const WCHAR* VsuFindSection(LPCWSTR name, const WCHAR* text)
{
    if (!name || !text) return NULL;
    const WCHAR* want = name;
    UINT32 n = Length(name);
    Trim(&want, &n);
    for (const WCHAR* line = text; *line; line = VsuNextLine(line)) {
        if (line[0] != '[') continue;
        const WCHAR* close = line + 1;
        while (*close && *close != '\n') close++;
        // Canonical headers are "[name]" and a line end.
        UINT32 len = (UINT32)(close - line) - 2;
        if (close[-1] == ']' && VsuSameName(line + 1, len, want, n)) return VsuNextLine(line);
    }
    return NULL;
}

BOOL VsuMatchKey(LPCWSTR key, const WCHAR** position)
{
    if (!key || !position || !*position) return FALSE;
    const WCHAR* p = *position;
    const WCHAR* want = key;
    UINT32 n = Length(key);
    Trim(&want, &n);
    if (!n) return FALSE;
    for (UINT32 i = 0; i < n; i++)
        if (!p[i] || (p[i] != want[i] && Fold(p[i]) != Fold(want[i]))) return FALSE;
    if (p[n] != '=') return FALSE;
    *position = p + n + 1;
    return TRUE;
}

DWORD VsuCopyValue(LPWSTR out, const WCHAR* in, DWORD capacity)
{
    if (!out || !capacity) return 0;
    DWORD n = 0;
    while (in && n + 1 < capacity && in[n] && in[n] != '\r' && in[n] != '\n') {
        out[n] = in[n];
        n++;
    }
    out[n] = 0;
    return n;
}

// The default without its trailing blanks, cut to the buffer.
static DWORD CopyDefault(LPWSTR out, DWORD capacity, LPCWSTR def)
{
    ZeroMemory(out, (size_t)capacity * sizeof(WCHAR));
    if (!def) return 0;
    DWORD n = Length(def);
    while (n && VsuIsBlank(def[n - 1])) n--;
    if (n > capacity - 1) n = capacity - 1;
    CopyMemory(out, def, (size_t)n * sizeof(WCHAR));
    return n;
}

DWORD VsuGetKeyValue(LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD capacity, const WCHAR* section, UINT32* cursor)
{
    if (!out || !capacity || !cursor) return 0;
    if (!section || !key) {
        *cursor = 0;
        return CopyDefault(out, capacity, def);
    }
    const WCHAR* start = section + *cursor;
    const WCHAR* pos = start;
    BOOL wrapped = FALSE;
    for (;;) {
        if (!*pos || *pos == '[') {
            if (wrapped) {
                *cursor = 0;
                break;
            }
            wrapped = TRUE;
            pos = section;
            if (pos == start) break;
            continue;
        }
        if (wrapped && pos == start) break;
        const WCHAR* value = pos;
        if (VsuMatchKey(key, &value)) {
            DWORD n = VsuCopyValue(out, value, capacity);
            *cursor = (UINT32)(VsuNextLine(pos) - section);
            return n;
        }
        pos = VsuNextLine(pos);
    }
    return CopyDefault(out, capacity, def);
}

INT32 VsuReadSectionInt(LPCWSTR key, INT32 def, const WCHAR* section, UINT32* cursor)
{
    WCHAR text[64];
    if (!VsuGetKeyValue(key, TEXT(""), text, 64, section, cursor)) return def;
    // As the profile API reads a number: blanks, a sign, decimal digits or 0x, 0o, 0b and the
    // digits of that base, to the first other character; the value wraps at 32 bits.
    const WCHAR* p = text;
    while (VsuIsBlank(*p)) p++;
    BOOL negative = FALSE;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    UINT32 base = 10;
    if (p[0] == '0' && p[1]) {
        WCHAR b = (WCHAR)(p[1] | 0x20);
        base = b == 'x' ? 16 : b == 'o' ? 8 : b == 'b' ? 2 : 10;
        if (base != 10) p += 2;
    }
    UINT32 v = 0;
    for (; *p; p++) {
        WCHAR ch = *p;
        UINT32 d = (ch >= '0' && ch <= '9')   ? (UINT32)(ch - '0')
                   : (ch >= 'a' && ch <= 'f') ? (UINT32)(ch - 'a' + 10)
                   : (ch >= 'A' && ch <= 'F') ? (UINT32)(ch - 'A' + 10)
                                              : 99u;
        if (d >= base) break;
        v = v * base + d;
    }
    return (INT32)(negative ? 0u - v : v);
}

// ---- writing ------------------------------------------------------------------------------------------------

static BOOL HasLineEnd(LPCWSTR s)
{
    for (; *s; s++)
        if (*s == '\r' || *s == '\n') return TRUE;
    return FALSE;
}

// Whether the profile API would change the value on reading it back: blanks at an end, or a
// pair of quotes around it.
static BOOL NeedsQuotes(LPCWSTR value, UINT32 n)
{
    if (!n) return FALSE;
    if (VsuIsBlank(value[0]) || VsuIsBlank(value[n - 1])) return TRUE;
    return n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0];
}

BOOL VsuFormatValue(LPCWSTR value, LPWSTR out, UINT32 capacity)
{
    if (!value || !out || !capacity || HasLineEnd(value)) return FALSE;
    UINT32 n = Length(value);
    BOOL quote = NeedsQuotes(value, n);
    UINT32 need = n + (quote ? 2 : 0);
    if (need + 1 > capacity) return FALSE;
    UINT32 at = 0;
    if (quote) out[at++] = '"';
    CopyMemory(out + at, value, (size_t)n * sizeof(WCHAR));
    at += n;
    if (quote) out[at++] = '"';
    out[at] = 0;
    return TRUE;
}

BOOL VsuAppendKey(UINT32* cursor, LPCWSTR key, LPCWSTR value, LPWSTR buffer, UINT32 capacity)
{
    if (!cursor || !key || !value || !buffer) return FALSE;
    if (!key[0]) return TRUE;
    if (*cursor >= capacity || HasLineEnd(key) || HasLineEnd(value)) return FALSE;
    UINT32 keyLen = Length(key);
    const WCHAR* trimmed = key;
    UINT32 trimmedLen = keyLen;
    Trim(&trimmed, &trimmedLen);
    if (!trimmedLen || trimmed[0] == '[' || trimmed[0] == ';') return FALSE;
    for (UINT32 i = 0; i < keyLen; i++)
        if (key[i] == '=') return FALSE;
    UINT32 valueLen = Length(value);
    UINT32 quoted = NeedsQuotes(value, valueLen) ? 2 : 0;
    // The line and its terminator (the line end, split into one NUL, leaves room for the list's
    // final NUL).
    UINT64 end = (UINT64)*cursor + keyLen + 1 + valueLen + quoted + 2;
    if (end + 1 > capacity) return FALSE;
    LPWSTR p = buffer + *cursor;
    CopyMemory(p, key, (size_t)keyLen * sizeof(WCHAR));
    p += keyLen;
    *p++ = '=';
    if (quoted) *p++ = '"';
    CopyMemory(p, value, (size_t)valueLen * sizeof(WCHAR));
    p += valueLen;
    if (quoted) *p++ = '"';
    *p++ = '\r';
    *p++ = '\n';
    *p = 0;
    *cursor = (UINT32)(p - buffer);
    return TRUE;
}

DWORD VsuSplitLines(LPWSTR text, DWORD length)
{
    if (!text) return 0;
    WCHAR* copy = (WCHAR*)UtilAllocZero((length + 1) * sizeof(WCHAR));
    if (!copy) return 0;
    CopyMemory(copy, text, (size_t)length * sizeof(WCHAR));
    DWORD out = 0;
    for (DWORD i = 0; i < length; i++) {
        WCHAR c = copy[i];
        if (c == '\r' || c == '\n') {
            text[out++] = 0;
            if (i + 1 < length && (copy[i + 1] == '\r' || copy[i + 1] == '\n')) i++;
        } else {
            text[out++] = c;
        }
    }
    UtilFreeGlobal(copy);
    return out;
}
