// The printer-information record's texts and lists, addressed by their key names. The record
// belongs to the monitor; this library only replaces its texts and adds and frees its nodes,
// all on the global heap.
#include "pat_internal.h"

namespace {
// Finds a field of PrnInfoEx through a key name and a table of byte offsets, so one set of
// functions serves six texts and eleven linked lists. The list functions resolve the key with
// FindList, then reach the first node and the node count through Head and Count. The record stores
// chain and count separately, so adding or freeing nodes has to update both.
struct TextKey {
    const char* key;
    size_t offset;
};
const TextKey kTextKeys[] = {
    {"pModelName", offsetof(PrnInfoEx, modelName)},
    {"pMakerName", offsetof(PrnInfoEx, makerName)},
    {"pDescription", offsetof(PrnInfoEx, description)},
    {"pSYSVersion", offsetof(PrnInfoEx, sysVersion)},
    {"pMainProgVersion", offsetof(PrnInfoEx, mainProgVersion)},
    {"pVPSVersion", offsetof(PrnInfoEx, vpsVersion)},
};

struct ListKey {
    const char* key;
    size_t countOffset, headOffset;
    DWORD nodeSize;
};
// Head and Count cast whatever lies at these offsets, so a row must name a DWORD count and a
// pointer to nodes that begin with the PrnListNode fields.
const ListKey kListKeys[] = {
    {"pEngineStatus", offsetof(PrnInfoEx, engineCount), offsetof(PrnInfoEx, engineStates), sizeof(PrnEngineState)},
    {"pLoadedEmul", offsetof(PrnInfoEx, emulationCount), offsetof(PrnInfoEx, emulations), sizeof(PrnEmulation)},
    {"pLoadedFont", offsetof(PrnInfoEx, fontCount), offsetof(PrnInfoEx, fonts), sizeof(PrnSimpleNode)},
    {"pTrayInfo", offsetof(PrnInfoEx, trayCount), offsetof(PrnInfoEx, trays), sizeof(PrnTray)},
    {"pOutBinInfo", offsetof(PrnInfoEx, outBinCount), offsetof(PrnInfoEx, outBins), sizeof(PrnOutBin)},
    {"pDeviceInfo", offsetof(PrnInfoEx, deviceInfoCount), offsetof(PrnInfoEx, deviceInfo), sizeof(PrnSimpleNode)},
    {"pEmulUniqInfo", offsetof(PrnInfoEx, emulUniqueCount), offsetof(PrnInfoEx, emulUnique), sizeof(PrnEmulUnique)},
    {"pCounterInfo", offsetof(PrnInfoEx, counterCount), offsetof(PrnInfoEx, counters), sizeof(PrnValueNode)},
    {"pSupplyInfo", offsetof(PrnInfoEx, supplyCount), offsetof(PrnInfoEx, supplies), sizeof(PrnValueNode)},
    {"pColorCorrection", offsetof(PrnInfoEx, colourCorrectionCount), offsetof(PrnInfoEx, colourCorrection), 24},
    {"pCustomMediaInfo", offsetof(PrnInfoEx, customMediaCount), offsetof(PrnInfoEx, customMedia), 24},
};

const ListKey* FindList(const char* key)
{
    // By reference, so the address returned is that of the table row and outlives the call.
    for (const ListKey& k : kListKeys)
        if (!strcmp(k.key, key)) return &k;
    return NULL;
}

PrnListNode** Head(const PrnInfoEx* rec, const ListKey* k) { return (PrnListNode**)((BYTE*)rec + k->headOffset); }

DWORD* Count(const PrnInfoEx* rec, const ListKey* k) { return (DWORD*)((BYTE*)rec + k->countOffset); }
}

BOOL PrnRecordUsable(const PrnInfoEx* rec) { return rec && rec->size >= PRN_INFO_EX_MIN_SIZE; }

// Cuts the text to fit and terminates it: with size 4, "Tray" becomes "Tra". A NULL source gives
// an empty text, and size 0 leaves dest untouched.
void PatCopyText(char* dest, size_t size, const char* src)
{
    if (!size) return;
    size_t n = 0;
    if (src)
        while (n + 1 < size && src[n]) n++;
    memcpy(dest, src ? src : "", n);
    dest[n] = 0;
}

// Stores a text on the global heap (at most maxLen bytes of it); NULL when out of memory.
static char* PatDupText(const char* text, size_t maxLen)
{
    size_t n = 0;
    while (n < maxLen && text[n]) n++;
    // GPTR zero-fills the block, so the extra byte already terminates the copy.
    char* copy = (char*)GlobalAlloc(GPTR, n + 1);
    if (copy) memcpy(copy, text, n);
    return copy;
}

BOOL PrnSetText(PrnInfoEx* rec, const char* key, const char* text, size_t maxLen)
{
    for (const TextKey& k : kTextKeys) {
        if (strcmp(k.key, key)) continue;
        char** slot = (char**)((BYTE*)rec + k.offset);
        char* copy = NULL;
        // The copy is made before the old text is freed, so a failure keeps the old text and the
        // caller may even pass the text now stored. A NULL text empties the slot.
        if (text && !(copy = PatDupText(text, maxLen))) return FALSE;
        if (*slot) GlobalFree(*slot);
        *slot = copy;
        return TRUE;
    }
    return FALSE;
}

PrnListNode* PrnListAppend(PrnInfoEx* rec, const char* key, WORD id)
{
    const ListKey* k = FindList(key);
    if (!k) return NULL;
    PrnListNode** link = Head(rec, k);
    DWORD steps = 0;
    while (*link) {
        // Refuses to grow a list that already holds PRN_MAX_LIST nodes, and ends the walk on a
        // chain that loops.
        if (++steps >= PRN_MAX_LIST) return NULL;
        link = &(*link)->next;
    }
    // Zero-filled, so next is NULL and the new node ends the chain.
    PrnListNode* n = (PrnListNode*)GlobalAlloc(GPTR, k->nodeSize);
    if (!n) return NULL;
    n->id = id;
    *link = n;
    (*Count(rec, k))++;
    return n;
}

void PrnListClear(PrnInfoEx* rec, const char* key)
{
    const ListKey* k = FindList(key);
    if (!k) return;
    PrnListNode* n = *Head(rec, k);
    DWORD steps = 0;
    while (n && steps++ < PRN_MAX_LIST) {
        // Read before the node is freed, since its memory is gone afterwards.
        PrnListNode* next = n->next;
        GlobalFree(n);
        n = next;
    }
    *Head(rec, k) = NULL;
    *Count(rec, k) = 0;
}

PrnListNode* PrnListFind(const PrnInfoEx* rec, const char* key, WORD id)
{
    const ListKey* k = FindList(key);
    if (!k) return NULL;
    DWORD steps = 0;
    for (PrnListNode* n = *Head(rec, k); n; n = PRN_LIST_NEXT(n, steps))
        if (n->id == id) return n;
    return NULL;
}

// NULL means an unknown key, a full list or no memory. A newly added node has its id set and all
// other bytes zero.
PrnListNode* PrnListFindOrAppend(PrnInfoEx* rec, const char* key, WORD id)
{
    PrnListNode* n = PrnListFind(rec, key, id);
    return n ? n : PrnListAppend(rec, key, id);
}
