// Building and freeing the all-capabilities record (api_allcaps.h).
#include "api_allcaps.h"
#include <string.h>
#include "api_lowmem.h"
#include "settings/base/util.h"

#define API_ALLCAPS_MAX_ENTRIES 4096

static BYTE* At(AllCapsRecord* r, UINT32 offset) { return (BYTE*)r + offset; }

static INT32 Scalar(const AllCapsRecord* r, UINT32 capability)
{
    INT32 n = 0;
    const ApiAllCapsGroup* g = ApiAllCapsGroups(&n);
    for (INT32 i = 0; i < n; i++)
        if (g[i].capability == capability && g[i].kind == API_ALLCAPS_SCALAR) {
            INT32 v;
            memcpy(&v, (const BYTE*)r + g[i].offset, sizeof v);
            return v;
        }
    return 0;
}

static void FreeArrays(AllCapsRecord* r)
{
    INT32 n = 0;
    const ApiAllCapsGroup* g = ApiAllCapsGroups(&n);
    for (INT32 i = 0; i < n; i++) {
        if (g[i].kind != API_ALLCAPS_LIST) continue;
        void* p;
        memcpy(&p, At(r, g[i].listOffset), sizeof p);
        if (p) UtilFreeGlobal(p);
    }
    if (r->supported) UtilFreeGlobal(r->supported);
}

INT32 ApiFreeAllCaps(void* record)
{
    if (!record) return 1;
    if (!ApiLowIsLive(record)) return 0;
    FreeArrays((AllCapsRecord*)record);
    ApiLowFree(record);
    return 1;
}

// One group; FALSE fails the record.
static BOOL FillGroup(ApiHandle handle, AllCapsRecord* r, const ApiAllCapsGroup* g)
{
    switch (g->kind) {
    case API_ALLCAPS_SCALAR: {
        INT32 v = ApiCapsGet(handle, g->capability, NULL);
        memcpy(At(r, g->offset), &v, sizeof v);
        return TRUE;
    }
    case API_ALLCAPS_PAIR16:
    case API_ALLCAPS_PAIR32: {
        BYTE pair[8] = {0};
        ApiCapsGet(handle, g->capability, pair);
        memcpy(At(r, g->offset), pair, g->kind == API_ALLCAPS_PAIR16 ? 4 : 8);
        return TRUE;
    }
    case API_ALLCAPS_LIST: {
        INT32 count = ApiCapsGet(handle, g->capability, NULL);
        if (count == 0) return TRUE;
        if (count < 0 || count > API_ALLCAPS_MAX_ENTRIES) return FALSE;
        void* array = UtilAllocZero((DWORD)count * g->elementBytes);
        if (!array) return FALSE;
        memcpy(At(r, g->listOffset), &array, sizeof array);  // freed with the record from here on
        INT32 got = ApiCapsGet(handle, g->capability, array);
        if (got < 1) return FALSE;
        if (got > count) got = count;
        memcpy(At(r, g->offset), &got, sizeof got);
        return TRUE;
    }
    }
    return FALSE;
}

UINT32 ApiBuildAllCaps(ApiHandle handle)
{
    AllCapsRecord* r = (AllCapsRecord*)ApiLowAlloc(sizeof(AllCapsRecord));
    if (!r) {
        ApiSetLastError(handle, API_ERR_GENERAL);
        return 0;
    }
    memset(r, 0, sizeof *r);
    BOOL ok = FALSE;
    INT32 size = ApiCapsSupportedBitmap(handle, NULL);
    if (size >= 1) r->supported = (BYTE*)UtilAllocZero((DWORD)size);
    if (r->supported && ApiCapsSupportedBitmap(handle, r->supported) >= 1) {
        ok = TRUE;
        INT32 n = 0;
        const ApiAllCapsGroup* g = ApiAllCapsGroups(&n);
        for (INT32 i = 0; i < n && ok; i++) {
            if (g[i].version && ApiGetCurrentVersion() < g[i].version) continue;
            if (g[i].statusId > (UINT32)size * 8 || !ApiBitmapHas(r->supported, g[i].statusId)) continue;
            if (g[i].onlyIf && !Scalar(r, g[i].onlyIf)) continue;
            ok = FillGroup(handle, r, &g[i]);
        }
    }
    if (!ok) {
        FreeArrays(r);
        ApiLowFree(r);
        ApiSetLastError(handle, API_ERR_GENERAL);
        return 0;
    }
    return (UINT32)(UINT_PTR)r;
}
