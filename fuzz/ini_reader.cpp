// Fuzz target of the in-memory INI reader: the input is an INI file's bytes. The seals of the
// file and of each section are tested (setting_file_seal.h). Every section
// header of the canonical text is looked up and a vocabulary of keys read with one cursor per
// section at several buffer sizes; every answer must be terminated inside its buffer, the
// cursor must stay inside the section, and a line built from each value must be accepted
// unless the value holds a line end.
#include <windows.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"

static void Check(bool ok)
{
    if (!ok) abort();
}

static size_t Length(const WCHAR* s)
{
    size_t n = 0;
    while (s[n]) n++;
    return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    WCHAR* text = VsuParseText(data, (DWORD)size);
    if (!text) return 0;
    // The seals of the whole file: a broken one is named, within its buffer.
    WCHAR broken[16];
    broken[15] = 0x7777;
    INT32 seals = VsuCheckFileSeals(text, broken, 15);
    Check(seals == VSU_SEAL_BROKEN || seals == VSU_SEAL_NONE || seals == VSU_SEAL_INTACT);
    Check(broken[15] == 0x7777 && Length(broken) < 15);
    if (seals != VSU_SEAL_BROKEN) Check(broken[0] == 0);
    static const char16_t* const keys[] = {u"a", u"A", u"key", u"k", u"", u" a ", u"x=y", u"\u00e9"};
    static const DWORD capacities[] = {1, 2, 7, 300};
    WCHAR name[300];
    for (const WCHAR* line = text; *line; line = VsuNextLine(line)) {
        if (line[0] != '[') continue;
        size_t n = 0;
        while (line[1 + n] && line[1 + n] != '\n' && n + 1 < 300) name[n] = line[1 + n], n++;
        if (n && name[n - 1] == ']') n--;
        name[n] = 0;
        const WCHAR* section = VsuFindSection(name, text);
        if (!section) continue;
        INT32 seal = VsuCheckSectionSeal(section);
        Check(seal == VSU_SEAL_BROKEN || seal == VSU_SEAL_NONE || seal == VSU_SEAL_INTACT);
        size_t sectionLength = Length(section);
        UINT32 cursor = 0;
        for (const char16_t* key : keys)
            for (DWORD cap : capacities) {
                WCHAR out[301];
                out[cap] = 0x7777;
                DWORD got = VsuGetKeyValue(key, u"def", out, cap, section, &cursor);
                Check(got < cap && out[got] == 0 && out[cap] == 0x7777);
                Check(cursor <= sectionLength);
                VsuReadSectionInt(key, 0, section, &cursor);
                WCHAR lines[700];
                UINT32 at = 0;
                BOOL ok = VsuAppendKey(&at, u"Key", out, lines, 700);
                Check(ok && at <= 700);
                VsuSplitLines(lines, at);
            }
    }
    VsuFreeFileText(text);
    return 0;
}
