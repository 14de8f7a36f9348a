// The seal of a setting-file section: an opening key "VsuSeal=1" (after the header keys, which
// stay first) and a closing key
// "VsuSealEnd=<lines>,<characters>,<checksum>" that counts the section's lines before it and
// carries the XXH3-64 checksum of their canonical text (setting_file_seal.h). A reader that finds the
// opening key requires the closing one and checks it, so a file cut short or damaged in the
// middle is refused; a file without the opening key (written before seals existed, or by hand)
// is read as before. Readers that know nothing of seals skip both keys as unknown items.
// Lines after the closing key (a key written into the file by a later single write) are
// not covered and do not break the seal.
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
};

static const WCHAR kOpenKey[] = {'V', 's', 'u', 'S', 'e', 'a', 'l', 0};
static const WCHAR kCloseKey[] = {'V', 's', 'u', 'S', 'e', 'a', 'l', 'E', 'n', 'd', 0};

// The line at p names the key (any case) followed by '='.
static BOOL LineIs(const WCHAR* p, LPCWSTR key)
{
    const WCHAR* at = p;
    return VsuMatchKey(key, &at);
}

// A line of the setting-file header ("VsuVersion", "VsuMachine", "VsuLanguage", "VsuOSKind").
static BOOL IsHeaderLine(LPCWSTR line)
{
    static const WCHAR* const kHeader[] = {TEXT("VsuVersion"), TEXT("VsuMachine"), TEXT("VsuLanguage"), TEXT("VsuOSKind")};
    for (UINT i = 0; i < sizeof kHeader / sizeof kHeader[0]; i++)
        if (LineIs(line, kHeader[i])) return TRUE;
    return FALSE;
}

static BOOL AtSectionEnd(const WCHAR* p) { return !p || !*p || *p == '['; }

// The count, length and checksum of the section's lines before its closing key; the closing
// key's value into closeValue (empty when there is none). FALSE when the section has no
// opening key.
static BOOL Measure(const WCHAR* section, UINT32* lines, UINT32* chars, UINT64* sum, LPWSTR closeValue, DWORD capacity)
{
    BOOL sealed = FALSE;
    closeValue[0] = 0;
    *lines = 0;
    *chars = 0;
    XXH3_state_t* state = XXH3_createState();
    if (!state) return FALSE;
    XXH3_64bits_reset(state);
    for (const WCHAR* p = section; !AtSectionEnd(p); p = VsuNextLine(p)) {
        if (LineIs(p, kCloseKey)) {
            const WCHAR* at = p;
            VsuMatchKey(kCloseKey, &at);
            VsuCopyValue(closeValue, at, capacity);
            break;
        }
        if (LineIs(p, kOpenKey)) sealed = TRUE;
        const WCHAR* end = p;
        while (*end && *end != '\n') end++;
        XXH3_64bits_update(state, p, (size_t)(end - p) * sizeof(WCHAR));
        XXH3_64bits_update(state, "\n", 1);
        (*lines)++;
        *chars += (UINT32)(end - p);
    }
    *sum = (UINT64)XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return sealed;
}

static void FormatSeal(LPWSTR out, UINT capacity, UINT32 lines, UINT32 chars, UINT64 sum)
{
    StringCchPrintfW(out, capacity, TEXT("%lu,%lu,%08lX%08lX"), (unsigned long)lines, (unsigned long)chars, (unsigned long)(sum >> 32),
              (unsigned long)(sum & 0xFFFFFFFFu));
}

INT32 VsuCheckSectionSeal(const WCHAR* section)
{
    if (!section) return VSU_SEAL_NONE;
    WCHAR found[SEAL_VALUE_CHARS], want[SEAL_VALUE_CHARS];
    UINT32 lines, chars;
    UINT64 sum;
    if (!Measure(section, &lines, &chars, &sum, found, SEAL_VALUE_CHARS)) return VSU_SEAL_NONE;
    if (!found[0]) return VSU_SEAL_BROKEN;
    FormatSeal(want, ARRAYSIZE(want), lines, chars, sum);
    if (lstrcmpiW(found, want) == 0) return VSU_SEAL_INTACT;
    // Not the section that was sealed: lines lost before the closing key mean a damaged file;
    // a value changed or a key added since (single-key writes, or a change by hand) leaves every
    // sealed line's place and is taken as it is.
    UINT32 sealedLines = 0;
    const WCHAR* p = found;
    if (*p < '0' || *p > '9') return VSU_SEAL_BROKEN;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (sealedLines > 100000000u) return VSU_SEAL_BROKEN;
        sealedLines = sealedLines * 10 + (UINT32)(*p - '0');
    }
    if (*p != ',') return VSU_SEAL_BROKEN;
    return lines >= sealedLines ? VSU_SEAL_INTACT : VSU_SEAL_BROKEN;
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
    static const WCHAR kOpenLine[] = {'V', 's', 'u', 'S', 'e', 'a', 'l', '=', '1', 0};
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
    WCHAR found[SEAL_VALUE_CHARS], seal[SEAL_VALUE_CHARS];
    UINT32 lines, chars;
    UINT64 sum;
    ok = section && Measure(section, &lines, &chars, &sum, found, SEAL_VALUE_CHARS) && found[0];
    if (ok) {
        FormatSeal(seal, ARRAYSIZE(seal), lines, chars, sum);
        ok = IniWriteString(name, kCloseKey, seal, file);
    }
    VsuFreeFileText(text);
    return ok;
}
