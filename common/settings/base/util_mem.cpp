// Zero-filled global memory, the allocator of the whole settings library, and the
// conversions between ANSI text (the active ANSI code page) and UTF-16.
#include "util.h"

LPVOID UtilAllocZero(DWORD bytes)
{
    LPVOID p = (LPVOID)GlobalAlloc(GPTR, bytes);
    if (p) ZeroMemory(p, bytes);
    return p;
}

void UtilFreeGlobal(LPVOID block)
{
    if (block) GlobalFree((HGLOBAL)block);
}

LPWSTR UtilAnsiToWide(LPWSTR out, LPCSTR ansi, int capacity)
{
    if (!out) return NULL;
    if (!ansi) {
        if (capacity > 0) out[0] = 0;
        return out;
    }
    if (capacity <= 0) capacity = lstrlenA(ansi) + 1;

    // Convert the whole text aside, then keep what fits: MultiByteToWideChar fails instead
    // of cutting a text that is too long for its buffer.
    int need = MultiByteToWideChar(CP_ACP, 0, ansi, -1, NULL, 0);
    int n = 0;
    if (need > 0) {
        LPWSTR all = (LPWSTR)UtilAllocZero((DWORD)need * sizeof(WCHAR));
        if (all) {
            if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, all, need) > 0) {
                n = need < capacity ? need : capacity;
                CopyMemory(out, all, (size_t)n * sizeof(WCHAR));
            }
            UtilFreeGlobal(all);
        }
    }
    if (n < capacity) out[n] = 0;
    // A cut between the two halves of a surrogate pair would leave half a character.
    if (n >= capacity && capacity >= 2 && out[capacity - 2] >= 0xD800 && out[capacity - 2] <= 0xDBFF) out[capacity - 2] = 0;
    out[capacity - 1] = 0;
    return out;
}

LPSTR UtilWideToAnsi(LPSTR out, LPCWSTR wide, int capacity)
{
    if (!out) return NULL;
    if (!wide) {
        if (capacity > 0) out[0] = 0;
        return out;
    }
    if (capacity <= 0) capacity = lstrlenW(wide) + 1;
    ZeroMemory(out, (size_t)capacity);

    // The result always ends with a terminator inside the buffer: at most capacity - 1
    // bytes of text, cut only at a character boundary of the code page.
    int need = WideCharToMultiByte(CP_ACP, 0, wide, -1, NULL, 0, NULL, NULL);
    if (need <= 0) return out;
    LPSTR all = (LPSTR)UtilAllocZero((DWORD)need);
    if (!all) return out;
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, all, need, NULL, NULL) > 0) {
        UINT acp = GetACP();
        int limit = capacity - 1;
        int n = 0;
        while (n < need - 1) {
            int step = IsDBCSLeadByteEx(acp, (BYTE)all[n]) && n + 1 < need - 1 ? 2 : 1;
            if (n + step > limit) break;
            n += step;
        }
        CopyMemory(out, all, (size_t)n);
        out[n] = 0;
    }
    UtilFreeGlobal(all);
    return out;
}
