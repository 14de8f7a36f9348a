// Splitting file names into directory, base name, stem and extension, and replacing the
// extension of a name.
#include "util.h"

static int NameLen(LPCWSTR s)
{
    int n = 0;
    while (s[n]) n++;
    return n;
}

LPCWSTR PathGetBaseName(LPCWSTR path)
{
    if (!path) return NULL;
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\') base = p + 1;
    return base;
}

LPCWSTR PathGetExt(LPCWSTR path, int* length)
{
    if (length) *length = 0;
    if (!path) return NULL;
    LPCWSTR base = PathGetBaseName(path);
    if (!*base) return path;
    LPCWSTR dot = NULL;
    for (LPCWSTR p = base; *p; p++)
        if (*p == '.') dot = p;
    if (!dot) return base;
    if (length) *length = NameLen(dot + 1);
    return dot + 1;
}

LPCWSTR PathGetStem(LPCWSTR path, int* length)
{
    if (length) *length = 0;
    if (!path) return NULL;
    LPCWSTR base = PathGetBaseName(path);
    if (!*base) return path;
    int n = 0;
    while (base[n] && base[n] != '.') n++;
    if (length) *length = n;
    return base;
}

BOOL PathHasShortExt(LPCWSTR path)
{
    if (!path) return FALSE;
    int stem = 0, ext = 0;
    PathGetStem(path, &stem);
    PathGetExt(path, &ext);
    return stem > 0 && ext >= 1 && ext <= 3;
}

int PathCheckShortExt(LPCWSTR path) { return PathHasShortExt(path) ? 1 : 0; }

int PathReplaceExt(LPWSTR out, LPCWSTR fileName, LPCWSTR ext)
{
    if (!out || !fileName || !ext || !*fileName) return 0;
    LPCWSTR base = PathGetBaseName(fileName);
    if (!*base) {
        out[0] = 0;
        return 0;
    }
    // Keep everything up to and including the last '.' of the base name; a base name
    // without one keeps all of the name and gets the '.' added.
    int keep = NameLen(fileName);
    int addDot = 1;
    for (LPCWSTR p = base; *p; p++)
        if (*p == '.') {
            keep = (int)(p - fileName) + 1;
            addDot = 0;
        }
    int extLen = NameLen(ext);
    if (keep + addDot + extLen + 1 > MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    // The output may be the input buffer itself: move, do not copy.
    if (out != fileName)
        for (int i = 0; i < keep; i++) out[i] = fileName[i];
    int n = keep;
    if (addDot) out[n++] = '.';
    for (int i = 0; i < extLen; i++) out[n++] = ext[i];
    out[n] = 0;
    return 1;
}

int PathReplaceExtQuality(LPWSTR out, LPCWSTR fileName) { return PathReplaceExt(out, fileName, TEXT("vsq")); }
