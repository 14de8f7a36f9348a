// Version resources: GetFileVersionInfoSize/GetFileVersionInfo read a file's RT_VERSION
// resource by loading the file as data (nothing in it runs), and VerQueryValue walks the
// VS_VERSIONINFO tree of the block. Each tree node is {u16 length, u16 value length, u16 type,
// NUL-terminated UTF-16 key, padding to 4 bytes, value, padding, children}; every step stays
// inside the lengths of the block and of the node's parent.
#include "internal.h"
#include <winver.h>

namespace {
// The version block of a file: its bytes copied into `out`. FALSE with the last error set.
BOOL ReadVersionBlock(LPCWSTR file, std::string& out)
{
    if (!file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMODULE m = LoadLibraryExW(file, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!m) {
        DWORD e = GetLastError();
        SetLastError(e == ERROR_MOD_NOT_FOUND ? ERROR_FILE_NOT_FOUND : e);
        return FALSE;
    }
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    const BYTE* data = r ? (const BYTE*)LockResource(LoadResource(m, r)) : NULL;
    DWORD size = r ? SizeofResource(m, r) : 0;
    DWORD error = GetLastError();
    if (data && size) out.assign((const char*)data, size);
    FreeLibrary(m);
    if (!data || !size) {
        SetLastError(error == ERROR_RESOURCE_DATA_NOT_FOUND ? ERROR_RESOURCE_TYPE_NOT_FOUND : error);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

std::u16string Wide(LPCSTR s)
{
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
    std::u16string w(n > 0 ? (size_t)n : 1, 0);
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    w.resize(PlatWcsLen(w.c_str()));
    return w;
}

WORD Word(const BYTE* p)
{
    WORD v;
    memcpy(&v, p, 2);
    return v;
}

struct Node {
    size_t start, end;         // the node within the block
    size_t value, valueBytes;  // its value
    WORD type, valueLength;
    size_t children;  // first child
    std::u16string key;
};

// Reads the node at `start` that must end by `limit`; FALSE for a malformed node.
bool ReadNode(const BYTE* block, size_t start, size_t limit, Node& n)
{
    if (start + 6 > limit) return false;
    size_t length = Word(block + start);
    if (length < 6 || length > limit - start) return false;
    n.start = start;
    n.end = start + length;
    n.valueLength = Word(block + start + 2);
    n.type = Word(block + start + 4);
    n.key.clear();
    size_t p = start + 6;
    for (;;) {
        if (p + 2 > n.end) return false;
        WCHAR c = Word(block + p);
        p += 2;
        if (!c) break;
        n.key.push_back(c);
    }
    p = (p + 3) & ~size_t(3);
    n.valueBytes = n.type == 1 ? (size_t)n.valueLength * 2 : n.valueLength;
    if (p > n.end || n.valueBytes > n.end - p) {
        // A text value that runs to the node's end without padding is still read.
        if (p > n.end) p = n.end;
        n.valueBytes = n.end - p;
    }
    n.value = p;
    n.children = (p + n.valueBytes + 3) & ~size_t(3);
    if (n.children > n.end) n.children = n.end;
    return true;
}

// The node at the path, or FALSE.
bool FindPath(const BYTE* block, const std::u16string& path, Node& found)
{
    Node cur;
    if (!ReadNode(block, 0, Word(block), cur)) return false;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '\\') i++;
        if (i >= path.size()) break;
        size_t j = path.find(u'\\', i);
        if (j == std::u16string::npos) j = path.size();
        std::u16string want = path.substr(i, j - i);
        i = j;
        bool hit = false;
        for (size_t c = cur.children; c + 6 <= cur.end;) {
            Node child;
            if (!ReadNode(block, c, cur.end, child)) return false;
            if (PlatWcsICmp(child.key.c_str(), want.c_str()) == 0) {
                cur = child;
                hit = true;
                break;
            }
            c = (child.end + 3) & ~size_t(3);
        }
        if (!hit) return false;
    }
    found = cur;
    return true;
}

BOOL Query(LPCVOID pBlock, const std::u16string& sub, LPVOID* buffer, PUINT len, bool textAllowed)
{
    if (!pBlock || !buffer || !len) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BYTE* block = (const BYTE*)pBlock;
    Node n;
    if (!FindPath(block, sub, n) || (n.type == 1 && !textAllowed) || (!n.valueBytes && n.type != 1)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    *buffer = (LPVOID)(block + n.value);
    *len = n.type == 1 ? (UINT)(n.valueBytes / 2) : (UINT)n.valueBytes;
    return TRUE;
}
}

PLAT_EXPORT DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle) *lpdwHandle = 0;
    std::string block;
    if (!ReadVersionBlock(lptstrFilename, block)) return 0;
    return (DWORD)block.size();
}

PLAT_EXPORT DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (!lptstrFilename) {
        if (lpdwHandle) *lpdwHandle = 0;
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return GetFileVersionInfoSizeW(Wide(lptstrFilename).c_str(), lpdwHandle);
}

PLAT_EXPORT BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData)
{
    if (!lpData || !dwLen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string block;
    if (!ReadVersionBlock(lptstrFilename, block)) return FALSE;
    size_t n = block.size() < dwLen ? block.size() : dwLen;
    memcpy(lpData, block.data(), n);
    // The root's length is cut with the copy, so that a walk never leaves the caller's buffer.
    if (n >= 2 && Word((const BYTE*)block.data()) > n) {
        WORD cut = (WORD)n;
        memcpy(lpData, &cut, 2);
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData)
{
    if (!lptstrFilename) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return GetFileVersionInfoW(Wide(lptstrFilename).c_str(), dwHandle, dwLen, lpData);
}

PLAT_EXPORT BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen)
{
    if (!lpSubBlock) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Query(pBlock, lpSubBlock, lplpBuffer, puLen, true);
}

PLAT_EXPORT BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen)
{
    if (!lpSubBlock) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Query(pBlock, Wide(lpSubBlock), lplpBuffer, puLen, false);
}
