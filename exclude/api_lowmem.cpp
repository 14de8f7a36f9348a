// Memory below 4 GiB with a registry of live blocks (api_lowmem.h).
#include "api_lowmem.h"

static void* s_Live[API_LOWMEM_MAX_LIVE];
static INT32 s_LiveCount;
// Where the next search starts: the address after the last block taken.
static UINT_PTR s_Next = API_LOWMEM_FIRST;

static INT32 SlotOf(const void* block)
{
    for (INT32 i = 0; block && i < API_LOWMEM_MAX_LIVE; i++)
        if (s_Live[i] == block) return i;
    return -1;
}

void* ApiLowAlloc(SIZE_T bytes)
{
    if (!bytes || bytes > API_LOWMEM_STEP || s_LiveCount >= API_LOWMEM_MAX_LIVE) return NULL;
    const UINT_PTR span = API_LOWMEM_LAST - API_LOWMEM_FIRST;
    const UINT_PTR tries = span / API_LOWMEM_STEP;
    UINT_PTR at = s_Next;
    for (UINT_PTR n = 0; n < tries; n++) {
        if (at < API_LOWMEM_FIRST || at >= API_LOWMEM_LAST) at = API_LOWMEM_FIRST;
        void* p = VirtualAlloc((LPVOID)at, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (p && (UINT_PTR)p == at && (UINT_PTR)p + bytes <= 0xFFFFFFFFu) {
            for (INT32 i = 0; i < API_LOWMEM_MAX_LIVE; i++)
                if (!s_Live[i]) {
                    s_Live[i] = p;
                    s_LiveCount++;
                    s_Next = at + API_LOWMEM_STEP;
                    return p;
                }
            VirtualFree(p, 0, MEM_RELEASE);
            return NULL;
        }
        if (p) VirtualFree(p, 0, MEM_RELEASE);
        at += API_LOWMEM_STEP;
    }
    return NULL;
}

BOOL ApiLowFree(void* block)
{
    INT32 i = SlotOf(block);
    if (i < 0) return FALSE;
    s_Live[i] = NULL;
    s_LiveCount--;
    VirtualFree(block, 0, MEM_RELEASE);
    return TRUE;
}

BOOL ApiLowIsLive(const void* block) { return SlotOf(block) >= 0; }

INT32 ApiLowLiveCount(void) { return s_LiveCount; }
