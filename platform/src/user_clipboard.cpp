// The clipboard stand-in: one process-wide text, offered as CF_UNICODETEXT and as CF_TEXT (in
// the ANSI code page), as Windows offers the one format for the other. A block handed to
// SetClipboardData belongs to the clipboard from then on; the blocks GetClipboardData answers
// belong to it too and stay valid until the text changes.
#include "user_internal.h"
#include <mutex>

namespace {
std::mutex g_clipLock;
bool g_clipOpen, g_clipHas;
std::u16string g_clipText;
HGLOBAL g_clipHandle;  // the CF_UNICODETEXT block
HGLOBAL g_ansiHandle;  // the CF_TEXT block

void DropBlocks()
{
    if (g_clipHandle) GlobalFree(g_clipHandle);
    if (g_ansiHandle) GlobalFree(g_ansiHandle);
    g_clipHandle = g_ansiHandle = NULL;
}

// The text of a block up to its first terminator (never past the block's size).
std::u16string WideOf(HGLOBAL mem)
{
    SIZE_T size = GlobalSize(mem);
    const WCHAR* p = (const WCHAR*)GlobalLock(mem);
    std::u16string text;
    for (SIZE_T i = 0; p && i < size / 2 && p[i]; i++) text.push_back(p[i]);
    if (p) GlobalUnlock(mem);
    return text;
}

bool AnsiOf(HGLOBAL mem, std::u16string* out)
{
    SIZE_T size = GlobalSize(mem);
    const char* p = (const char*)GlobalLock(mem);
    if (!p) return false;
    SIZE_T n = 0;
    while (n < size && p[n]) n++;
    out->clear();
    bool ok = true;
    if (n) {
        int need = MultiByteToWideChar(CP_ACP, 0, p, (int)n, NULL, 0);
        ok = need > 0;
        if (ok) {
            out->resize((size_t)need);
            MultiByteToWideChar(CP_ACP, 0, p, (int)n, (LPWSTR) & (*out)[0], need);
        }
    }
    GlobalUnlock(mem);
    return ok;
}
}  // namespace

std::u16string UserClipboardText(void)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    return g_clipHas ? g_clipText : std::u16string();
}

void UserResetClipboard(void)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    g_clipOpen = g_clipHas = false;
    g_clipText.clear();
    DropBlocks();
}

PLAT_EXPORT BOOL PlatUiSetClipboardText(LPCWSTR text)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    g_clipHas = text != NULL;
    g_clipText = text ? std::u16string((const char16_t*)text) : std::u16string();
    DropBlocks();
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI OpenClipboard(HWND owner)
{
    (void)owner;
    std::lock_guard<std::mutex> lock(g_clipLock);
    if (g_clipOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    g_clipOpen = true;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI CloseClipboard(void)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    if (!g_clipOpen) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    g_clipOpen = false;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI EmptyClipboard(void)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    if (!g_clipOpen) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    g_clipHas = false;
    g_clipText.clear();
    DropBlocks();
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    return g_clipHas && (format == CF_UNICODETEXT || format == CF_TEXT);
}

PLAT_EXPORT HANDLE WINAPI SetClipboardData(UINT format, HANDLE mem)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    if (!g_clipOpen || (format != CF_UNICODETEXT && format != CF_TEXT) || !mem) {
        SetLastError(g_clipOpen ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
        return NULL;
    }
    std::u16string text;
    if (format == CF_UNICODETEXT) text = WideOf((HGLOBAL)mem);
    else if (!AnsiOf((HGLOBAL)mem, &text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The clipboard owns the block from now on; the other format is made again when asked.
    HGLOBAL keep = (HGLOBAL)mem;
    if (g_clipHandle && g_clipHandle != keep) GlobalFree(g_clipHandle);
    if (g_ansiHandle && g_ansiHandle != keep) GlobalFree(g_ansiHandle);
    g_clipHandle = format == CF_UNICODETEXT ? keep : NULL;
    g_ansiHandle = format == CF_TEXT ? keep : NULL;
    g_clipText = text;
    g_clipHas = true;
    return mem;
}

PLAT_EXPORT HANDLE WINAPI GetClipboardData(UINT format)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    if (!g_clipOpen || !g_clipHas || (format != CF_UNICODETEXT && format != CF_TEXT)) {
        SetLastError(g_clipOpen ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
        return NULL;
    }
    if (format == CF_UNICODETEXT) {
        if (!g_clipHandle) {
            g_clipHandle = GlobalAlloc(GMEM_MOVEABLE, (g_clipText.size() + 1) * 2);
            if (!g_clipHandle) return NULL;
            WCHAR* p = (WCHAR*)GlobalLock(g_clipHandle);
            memcpy(p, g_clipText.c_str(), (g_clipText.size() + 1) * 2);
            GlobalUnlock(g_clipHandle);
        }
        return g_clipHandle;
    }
    if (!g_ansiHandle) {
        // Characters the code page lacks become its default character.
        int need = g_clipText.empty() ? 0
                                      : WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)g_clipText.c_str(), (int)g_clipText.size(),
                                                            NULL, 0, NULL, NULL);
        if (need < 0) return NULL;
        g_ansiHandle = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)need + 1);
        if (!g_ansiHandle) return NULL;
        char* p = (char*)GlobalLock(g_ansiHandle);
        if (need) WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)g_clipText.c_str(), (int)g_clipText.size(), p, need, NULL, NULL);
        p[need] = 0;
        GlobalUnlock(g_ansiHandle);
    }
    return g_ansiHandle;
}
