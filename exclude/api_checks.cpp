// Text, path, file and font checks of the interface, and the bidi error mapping.
#include "api_checks.h"
#include <string.h>
#include "api_tables.h"
#include "settings/context/context_api.h"
#include "settings/base/util.h"

#define API_PATH_CHARS 260
#define API_FACE_CHARS 32

static INT32 ApiIsValidPathChars(LPCSTR s, BOOL allowBackslash)
{
    if (!s) return 0;
    for (const BYTE* p = (const BYTE*)s; *p; p++) {
        if (IsDBCSLeadByte(*p)) {
            if (!p[1]) break;
            p++;
            continue;
        }
        switch (*p) {
        case '/':
        case ':':
        case ';':
        case ',':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|': return 0;
        case '\\':
            if (!allowBackslash) return 0;
            break;
        }
    }
    return 1;
}

INT32 ApiIsValidFileName(LPCSTR s) { return ApiIsValidPathChars(s, FALSE); }

INT32 ApiIsValidPathSpec(LPCSTR s)
{
    if (!s) return 0;
    size_t n = strlen(s);
    if (n > 1 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) s += 2;
    return ApiIsValidPathChars(s, TRUE);
}

// The byte after the last backslash that is not a trail byte; NULL without one.
static LPCSTR LastBackslash(LPCSTR s)
{
    LPCSTR last = NULL;
    for (const BYTE* p = (const BYTE*)s; *p; p++) {
        if (IsDBCSLeadByte(*p)) {
            if (!p[1]) break;
            p++;
            continue;
        }
        if (*p == '\\') last = (LPCSTR)p;
    }
    return last;
}

LPCSTR ApiPathBaseName(LPCSTR s)
{
    if (!s) return s;
    LPCSTR b = LastBackslash(s);
    return b ? b + 1 : s;
}

LPCSTR ApiPathExtension(LPCSTR s, INT32* length)
{
    if (length) *length = 0;
    if (!s || !LastBackslash(s)) return s;
    LPCSTR base = ApiPathBaseName(s);
    LPCSTR dot = NULL;
    for (const BYTE* p = (const BYTE*)base; *p; p++) {
        if (IsDBCSLeadByte(*p)) {
            if (!p[1]) break;
            p++;
            continue;
        }
        if (*p == '.') dot = (LPCSTR)p;
    }
    if (!dot) return s;
    if (length) *length = (INT32)strlen(dot + 1);
    return dot + 1;
}

static BOOL IsVpo(LPCSTR ext, INT32 length)
{
    return length == 3 && (ext[0] | 0x20) == 'v' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'o';
}

INT32 ApiIsVpoPath(LPCSTR s)
{
    if (!ApiIsValidPathSpec(s) || !LastBackslash(s)) return 0;
    if (!ApiIsValidFileName(ApiPathBaseName(s))) return 0;
    INT32 length = 0;
    LPCSTR ext = ApiPathExtension(s, &length);
    return IsVpo(ext, length) ? 1 : 0;
}

INT32 ApiStrHasChar(LPCSTR s, char c) { return s && strchr(s, c) && c ? 1 : 0; }
INT32 ApiIsKindOneToThree(INT32 kind) { return kind >= 1 && kind <= 3; }

INT32 PathIsAbsolute(LPCWSTR path)
{
    if (!path || !path[0]) return 0;
    if (path[1] == u':' && path[2] == u'\\') return 1;
    return path[0] == u'\\' && path[1] == u'\\';
}

static BOOL ToWide(LPCSTR s, LPWSTR out)
{
    if (!s || !MultiByteToWideChar(CP_ACP, 0, s, -1, out, API_PATH_CHARS)) return FALSE;
    out[API_PATH_CHARS - 1] = 0;
    return TRUE;
}

// The bitmap file header (14 bytes) and the info header's size behind it must say 40.
static BOOL IsBitmapWithInfoHeader(LPCWSTR path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BYTE head[18] = {0};
    DWORD read = 0;
    BOOL ok = ReadFile(h, head, sizeof head, &read, NULL) && read == sizeof head && head[0] == 'B' && head[1] == 'M';
    CloseHandle(h);
    // A shorter file leaves the rest of the header unread: its size is never looked at.
    if (!ok) return FALSE;
    UINT32 infoSize = 0;
    memcpy(&infoSize, head + 14, sizeof infoSize);
    return infoSize == 40;
}

INT32 ApiCheckWatermarkImage(DriverContext* ctx, INT32 kind, LPCSTR path)
{
    WCHAR wide[API_PATH_CHARS];
    if (!ToWide(path, wide) || !PathIsAbsolute(wide)) return 0;
    if (kind == 2) return IsBitmapWithInfoHeader(wide) ? 1 : 0;
    if (kind == 3) {
        INT32 length = 0;
        LPCSTR ext = ApiPathExtension(path, &length);
        return PathFileExists(wide) && IsVpo(ext, length) ? 1 : 0;
    }
    return 0;
}

// The folder part of a path (up to its last backslash, without it); FALSE without one.
static BOOL FolderOf(LPCWSTR path, LPWSTR folder)
{
    size_t last = 0, n = 0;
    BOOL found = FALSE;
    for (; path[n]; n++)
        if (path[n] == u'\\') {
            last = n;
            found = TRUE;
        }
    if (!found || last == 0 || last >= API_PATH_CHARS) return FALSE;
    memcpy(folder, path, last * sizeof(WCHAR));
    folder[last] = 0;
    // "C:\x": the folder is the drive's root, which exists or cannot be made.
    return !(last == 2 && path[1] == u':');
}

// Makes a new file at the path, runs `probe` on it while it exists and removes it again; the
// folder is made first when it is missing and removed afterwards. TRUE when the file could be
// made (and the probe, when given, succeeded).
typedef BOOL (*ProbeFn)(LPCWSTR path, void* arg);
static BOOL WithNewFile(LPCWSTR path, ProbeFn probe, void* arg)
{
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           NULL);
    BOOL madeFolder = FALSE;
    WCHAR folder[API_PATH_CHARS];
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return FALSE;
        if (!FolderOf(path, folder) || !CreateDirectoryW(folder, NULL)) return FALSE;
        madeFolder = TRUE;
        h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) {
            RemoveDirectoryW(folder);
            return FALSE;
        }
    }
    BOOL ok = probe ? probe(path, arg) : TRUE;
    CloseHandle(h);
    DeleteFileW(path);
    if (madeFolder) RemoveDirectoryW(folder);
    return ok;
}

INT32 ApiCheckWritablePath(LPCSTR path, LPSTR fullPath)
{
    WCHAR wide[API_PATH_CHARS];
    if (!ToWide(path, wide) || !wide[0]) return 0;
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
        // An existing file is opened for writing, neither created nor truncated.
        HANDLE h = CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) return 0;
        CloseHandle(h);
    } else if (!WithNewFile(wide, NULL, NULL)) {
        return 0;
    }
    if (fullPath) {
        WCHAR full[API_PATH_CHARS];
        DWORD n = GetFullPathNameW(wide, API_PATH_CHARS, full, NULL);
        if (!n || n >= API_PATH_CHARS) return 0;
        memset(fullPath, 0, API_PATH_CHARS);
        if (!WideCharToMultiByte(CP_ACP, 0, full, -1, fullPath, API_PATH_CHARS, NULL, NULL)) return 0;
        fullPath[API_PATH_CHARS - 1] = 0;
    }
    return 1;
}

static BOOL ShortName(LPCWSTR path, void* out)
{
    DWORD n = GetShortPathNameW(path, (LPWSTR)out, API_PATH_CHARS);
    return n > 0 && n < API_PATH_CHARS;
}

INT32 ApiGetShortPathName(LPCWSTR path, LPWSTR out)
{
    if (!path || !out) return 0;
    out[0] = 0;
    if (ShortName(path, out)) return 1;
    DWORD e = GetLastError();
    if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return 0;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return 0;
    if (!WithNewFile(path, ShortName, out)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

typedef struct _FontSearch {
    LPCWSTR face;
    BOOL found;
} FontSearch;

// The enumeration's callback: a TrueType family whose face name is the asked one exactly (the
// enumeration matches without case) and is no vertical font ('@').
static int CALLBACK NoteTrueType(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM param)
{
    (void)metrics;
    FontSearch* search = (FontSearch*)param;
    if (!(type & TRUETYPE_FONTTYPE) || !font || font->lfFaceName[0] == '@') return 1;
    UINT i = 0;
    while (i < LF_FACESIZE && font->lfFaceName[i] && font->lfFaceName[i] == search->face[i]) i++;
    if (i == LF_FACESIZE || font->lfFaceName[i] != search->face[i]) return 1;
    search->found = TRUE;
    return 0;
}

// Asks the display's font enumeration for the face in any character set. A face the
// enumeration cannot be asked about (no device context) counts as not installed.
static INT32 EnumerateFonts(LPCWSTR face)
{
    LOGFONTW want;
    memset(&want, 0, sizeof want);
    UINT n = (UINT)lstrlenW(face);
    if (!n || n >= LF_FACESIZE) return 0;
    memcpy(want.lfFaceName, face, (n + 1) * sizeof(WCHAR));
    want.lfCharSet = DEFAULT_CHARSET;
    HDC dc = CreateCompatibleDC(NULL);
    if (!dc) return 0;
    FontSearch search = {face, FALSE};
    EnumFontFamiliesExW(dc, &want, NoteTrueType, (LPARAM)&search, 0);
    DeleteDC(dc);
    return search.found ? 1 : 0;
}
static ApiFontServices g_Fonts = {EnumerateFonts};

ApiFontServices ApiSetFontServices(const ApiFontServices* services)
{
    ApiFontServices old = g_Fonts;
    g_Fonts.isTrueTypeFaceInstalled = services && services->isTrueTypeFaceInstalled ? services->isTrueTypeFaceInstalled
                                                                                    : EnumerateFonts;
    return old;
}

INT32 ApiIsFontInstalled(DriverContext* ctx, LPCSTR face)
{
    if (!face || !face[0] || face[0] == '@') return 0;
    WCHAR wide[API_FACE_CHARS];
    if (!MultiByteToWideChar(CP_ACP, 0, face, -1, wide, API_FACE_CHARS)) return 0;
    wide[API_FACE_CHARS - 1] = 0;
    return g_Fonts.isTrueTypeFaceInstalled(wide) ? 1 : 0;
}

INT32 ApiSetLastErrorFromWin32(DriverContext* ctx)
{
    INT32 code = ApiMapBidiError((INT32)GetLastError(), NULL);
    ApiContextState* st = ApiGetContextState(ctx);
    if (st) st->lastError = code;
    return code;
}
