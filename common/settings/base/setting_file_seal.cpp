// The seal of a setting-file section: an opening key "VsuSeal=2" (after the header keys, which
// stay first) and a closing key "VsuSealEnd=<lines>,<characters>,<checksum>" over the lines
// before it (setting_file_seal.h). A reader that finds either key requires both and the
// checksum to match, so a section cut short, a line lost, a digit changed or a byte flipped is
// refused; a section without them (written before seals existed, by hand or by another program)
// is read as before. Readers that know nothing of seals skip both keys as unknown items, and the
// driver's earlier builds take a section of this seal as they take their own.
//
// What the checksum covers is what a reader can take from the lines: every line before the
// closing key without its line end, except blank lines, comment lines (';') and the
// "VsuOSKind" line, which no load tests or reads (a section without it, or with another value,
// is the same section). Lines after the closing key (a key written into the file by a later
// single write) are not covered and do not break the seal.
//
// Sections sealed by earlier builds carry "VsuSeal=1": their checksum covers every line before
// the closing key as the file holds it, line end included. They are checked the same strict way;
// one whose "VsuOSKind" line was taken out is checked as if it were still there.
#include <windows.h>
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/util.h"
#include <xxhash.h>
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    SEAL_VALUE_CHARS = 64,
    SECTION_START_CHARS = 65536,
    SEAL_FORMAT_WHOLE_LINES = 1,  // earlier builds: every line as written
    SEAL_FORMAT_READ_LINES = 2,   // this build: the lines a reader takes
    OS_KIND_DIGITS = 10,          // the values an earlier build can have written
};

static const WCHAR kOpenKey[] = {'V', 's', 'u', 'S', 'e', 'a', 'l', 0};
static const WCHAR kCloseKey[] = {'V', 's', 'u', 'S', 'e', 'a', 'l', 'E', 'n', 'd', 0};
static const WCHAR kOsKindKey[] = {'V', 's', 'u', 'O', 'S', 'K', 'i', 'n', 'd', 0};

// The line at p names the key (any case) followed by '='.
static BOOL LineIs(const WCHAR* p, LPCWSTR key)
{
    const WCHAR* at = p;
    return VsuMatchKey(key, &at);
}

// A line of the setting-file header ("VsuVersion", "VsuMachine", "VsuLanguage", "VsuOSKind").
static BOOL IsHeaderLine(LPCWSTR line)
{
    static const WCHAR* const kHeader[] = {TEXT("VsuVersion"), TEXT("VsuMachine"), TEXT("VsuLanguage"), kOsKindKey};
    for (UINT i = 0; i < sizeof kHeader / sizeof kHeader[0]; i++)
        if (LineIs(line, kHeader[i])) return TRUE;
    return FALSE;
}

static BOOL AtSectionEnd(const WCHAR* p) { return !p || !*p || *p == '['; }

// The end of the line at p (its LF or the terminator).
static const WCHAR* LineEnd(const WCHAR* p)
{
    while (*p && *p != '\n') p++;
    return p;
}

// What a section's seal says of it: its format (0 without an opening key, -1 for one of no
// format this build knows), the closing key's value (empty without one), and the count, length
// and checksum of the covered lines.
typedef struct _SealMeasure {
    INT32 format;
    WCHAR closeValue[SEAL_VALUE_CHARS];
    UINT32 lines;
    UINT32 chars;
    UINT64 sum;
    BOOL hasOsKind;  // a "VsuOSKind" line stands before the closing key
} SealMeasure;

typedef struct _SealHash {
    XXH3_state_t* state;
    UINT32 lines;
    UINT32 chars;
} SealHash;

static void HashLine(SealHash* h, const WCHAR* p, size_t n)
{
    XXH3_64bits_update(h->state, p, n * sizeof(WCHAR));
    XXH3_64bits_update(h->state, "\n", 1);
    h->lines++;
    h->chars += (UINT32)n;
}

// The format of an opening key's value: "1" or "2", else -1.
static INT32 OpenFormat(const WCHAR* line)
{
    const WCHAR* at = line;
    VsuMatchKey(kOpenKey, &at);
    WCHAR value[8];
    VsuCopyValue(value, at, ARRAYSIZE(value));
    INT32 n = lstrlenW(value);
    while (n > 0 && (value[n - 1] == '\r' || value[n - 1] == ' ')) value[--n] = 0;
    if (n == 1 && value[0] == '1') return SEAL_FORMAT_WHOLE_LINES;
    if (n == 1 && value[0] == '2') return SEAL_FORMAT_READ_LINES;
    return -1;
}

// Measures the section in the given format. With an earlier build's format and osKindLine, that
// line is counted just before the opening key (where those builds wrote it).
static BOOL Measure(const WCHAR* section, INT32 format, LPCWSTR osKindLine, SealMeasure* m)
{
    m->format = 0;
    m->closeValue[0] = 0;
    m->lines = m->chars = 0;
    m->sum = 0;
    m->hasOsKind = FALSE;
    SealHash h = {XXH3_createState(), 0, 0};
    if (!h.state) return FALSE;
    XXH3_64bits_reset(h.state);
    for (const WCHAR* p = section; !AtSectionEnd(p); p = VsuNextLine(p)) {
        if (LineIs(p, kCloseKey)) {
            const WCHAR* at = p;
            VsuMatchKey(kCloseKey, &at);
            VsuCopyValue(m->closeValue, at, SEAL_VALUE_CHARS);
            break;
        }
        const WCHAR* end = LineEnd(p);
        if (LineIs(p, kOpenKey)) {
            if (!m->format) m->format = OpenFormat(p);
            if (osKindLine) {
                // The earlier build's line ended as the opening key's does.
                WCHAR line[32];
                BOOL cr = end > p && end[-1] == '\r';
                StringCchPrintfW(line, ARRAYSIZE(line), TEXT("%s%s"), osKindLine, cr ? TEXT("\r") : TEXT(""));
                HashLine(&h, line, (size_t)lstrlenW(line));
            }
        }
        BOOL osKind = LineIs(p, kOsKindKey);
        if (osKind) m->hasOsKind = TRUE;
        if (format == SEAL_FORMAT_WHOLE_LINES) {
            HashLine(&h, p, (size_t)(end - p));
            continue;
        }
        const WCHAR* last = end;
        if (last > p && last[-1] == '\r') last--;
        if (last == p || *p == ';' || osKind) continue;
        HashLine(&h, p, (size_t)(last - p));
    }
    m->lines = h.lines;
    m->chars = h.chars;
    m->sum = (UINT64)XXH3_64bits_digest(h.state);
    XXH3_freeState(h.state);
    return TRUE;
}

static void FormatSeal(LPWSTR out, UINT capacity, UINT32 lines, UINT32 chars, UINT64 sum)
{
    StringCchPrintfW(out, capacity, TEXT("%lu,%lu,%08lX%08lX"), (unsigned long)lines, (unsigned long)chars,
                     (unsigned long)(sum >> 32), (unsigned long)(sum & 0xFFFFFFFFu));
}

// The measure's seal matches its closing key (trailing blanks and CR of the value aside).
static BOOL Matches(SealMeasure* m)
{
    WCHAR want[SEAL_VALUE_CHARS];
    FormatSeal(want, ARRAYSIZE(want), m->lines, m->chars, m->sum);
    INT32 n = lstrlenW(m->closeValue);
    while (n > 0 && (m->closeValue[n - 1] == '\r' || m->closeValue[n - 1] == ' ')) m->closeValue[--n] = 0;
    return lstrcmpiW(m->closeValue, want) == 0;
}

INT32 VsuCheckSectionSeal(const WCHAR* section)
{
    if (!section) return VSU_SEAL_NONE;
    SealMeasure m;
    // The format is known only once the opening key was seen: a first pass in this build's.
    if (!Measure(section, SEAL_FORMAT_READ_LINES, NULL, &m)) return VSU_SEAL_BROKEN;
    // No key of a seal: a section that was never sealed.
    if (!m.format && !m.closeValue[0]) return VSU_SEAL_NONE;
    // One key without the other, or a format this build does not know: a seal that cannot be
    // checked is a damaged one.
    if (m.format <= 0 || !m.closeValue[0]) return VSU_SEAL_BROKEN;
    if (m.format == SEAL_FORMAT_READ_LINES) return Matches(&m) ? VSU_SEAL_INTACT : VSU_SEAL_BROKEN;
    if (!Measure(section, SEAL_FORMAT_WHOLE_LINES, NULL, &m)) return VSU_SEAL_BROKEN;
    if (Matches(&m)) return VSU_SEAL_INTACT;
    if (m.hasOsKind) return VSU_SEAL_BROKEN;
    // An earlier build's section without its "VsuOSKind" line: whole when one of the values
    // that line can have makes the checksum right.
    for (UINT kind = 0; kind < OS_KIND_DIGITS; kind++) {
        WCHAR line[24];
        StringCchPrintfW(line, ARRAYSIZE(line), TEXT("%s=%u"), kOsKindKey, kind);
        if (!Measure(section, SEAL_FORMAT_WHOLE_LINES, line, &m)) return VSU_SEAL_BROKEN;
        if (Matches(&m)) return VSU_SEAL_INTACT;
    }
    return VSU_SEAL_BROKEN;
}

INT32 VsuCheckFileSeals(const WCHAR* text, LPWSTR brokenSection, DWORD capacity)
{
    if (brokenSection && capacity) brokenSection[0] = 0;
    if (!text) return VSU_SEAL_NONE;
    INT32 result = VSU_SEAL_NONE;
    for (const WCHAR* p = text; p && *p; p = VsuNextLine(p)) {
        if (*p != '[') continue;
        const WCHAR* body = VsuNextLine(p);
        INT32 r = VsuCheckSectionSeal(body);
        if (r == VSU_SEAL_BROKEN) {
            if (brokenSection && capacity) {
                DWORD n = 0;
                for (const WCHAR* q = p + 1; *q && *q != ']' && *q != '\n' && n + 1 < capacity; q++) brokenSection[n++] = *q;
                brokenSection[n] = 0;
            }
            return VSU_SEAL_BROKEN;
        }
        if (r == VSU_SEAL_INTACT) result = VSU_SEAL_INTACT;
    }
    return result;
}

// The section as the profile API lists it, in a buffer that holds it whole; NULL when it does
// not fit in the largest buffer or memory runs out.
static LPWSTR ReadSectionList(LPCWSTR file, LPCWSTR name, DWORD* used)
{
    for (DWORD capacity = SECTION_START_CHARS; capacity <= 16u * SECTION_START_CHARS; capacity *= 2) {
        LPWSTR list = (LPWSTR)UtilAllocZero((capacity + 2) * sizeof(WCHAR));
        if (!list) return NULL;
        DWORD n = IniGetSection(name, list, capacity, file);
        if (n + 2 < capacity) {
            *used = n;
            return list;
        }
        UtilFreeGlobal(list);
    }
    return NULL;
}

BOOL VsuSealSection(LPCWSTR file, LPCWSTR name)
{
    if (!file || !name || !name[0]) return FALSE;
    DWORD used = 0;
    LPWSTR list = ReadSectionList(file, name, &used);
    if (!list) return FALSE;
    // The entries again with the opening key first and a closing key of fixed width last; the
    // closing key then gets its value in place, so nothing before it moves.
    static const WCHAR kOpenLine[] = {'V', 's', 'u', 'S', 'e', 'a', 'l', '=', '2', 0};
    WCHAR placeholder[SEAL_VALUE_CHARS + 16];
    StringCchPrintfW(placeholder, ARRAYSIZE(placeholder), TEXT("%s=%s"), kCloseKey, TEXT("0,0,0000000000000000"));
    DWORD capacity = used + (DWORD)lstrlenW(kOpenLine) + (DWORD)lstrlenW(placeholder) + 4;
    LPWSTR out = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    BOOL ok = out != NULL;
    if (ok) {
        DWORD at = 0;
        BOOL opened = FALSE;
        for (LPCWSTR line = list; *line; line += lstrlenW(line) + 1) {
            if (LineIs(line, kOpenKey) || LineIs(line, kCloseKey)) continue;
            // The header keys stay first, as every reader expects them; the opening key follows.
            if (!opened && !IsHeaderLine(line)) {
                lstrcpyW(out + at, kOpenLine);
                at += (DWORD)lstrlenW(kOpenLine) + 1;
                opened = TRUE;
            }
            lstrcpyW(out + at, line);
            at += (DWORD)lstrlenW(line) + 1;
        }
        if (!opened) {
            lstrcpyW(out + at, kOpenLine);
            at += (DWORD)lstrlenW(kOpenLine) + 1;
        }
        lstrcpyW(out + at, placeholder);
        at += (DWORD)lstrlenW(placeholder) + 1;
        out[at] = 0;
        ok = IniWriteSection(name, out, file);
    }
    UtilFreeGlobal(out);
    UtilFreeGlobal(list);
    if (!ok) return FALSE;
    WCHAR* text = VsuReadFileText(file, 0);
    const WCHAR* section = VsuFindSection(name, text);
    SealMeasure m;
    ok = section && Measure(section, SEAL_FORMAT_READ_LINES, NULL, &m) && m.format == SEAL_FORMAT_READ_LINES &&
         m.closeValue[0];
    if (ok) {
        WCHAR seal[SEAL_VALUE_CHARS];
        FormatSeal(seal, ARRAYSIZE(seal), m.lines, m.chars, m.sum);
        ok = IniWriteString(name, kCloseKey, seal, file);
    }
    VsuFreeFileText(text);
    return ok;
}
