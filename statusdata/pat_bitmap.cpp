// Status pictures: the layers that draw the printer in its most urgent state (the machine,
// its optional trays, pointers and icons), the named bitmap resources they refer to, and the
// palette export.
#include "pat_internal.h"

namespace {
const size_t kMaxCollected = 256;
// A collected layer becomes at most two drawing steps, a mask and an overlay, so twice 256 (512)
// slots always suffice and the output loop needs no bounds check.
const size_t kMaxEmitted = 2 * kMaxCollected;
const DWORD kCopy = SRCCOPY, kMask = SRCAND, kOverlay = SRCPAINT;

struct Collected {
    PatLayerRow layers[kMaxCollected];
    size_t count;
};

BOOL SameLayer(const PatLayerRow& a, const PatLayerRow& b)
{
    return !strcmp(a.name, b.name) && a.x == b.x && a.y == b.y && a.number == b.number;
}

// Keeps one copy of a layer that several codes or devices ask for. The row's rop plays no part in
// the comparison, and a layer beyond the 256th is dropped without an error.
void Add(Collected* c, const PatLayerRow& layer)
{
    for (size_t i = 0; i < c->count; i++)
        if (SameLayer(c->layers[i], layer)) return;
    if (c->count < kMaxCollected) c->layers[c->count++] = layer;
}

// Compacts the array in place and keeps the survivors in order, which matters because layers with
// the same number are drawn in the order they were collected.
void Remove(Collected* c, const BYTE* numbers, size_t n)
{
    size_t kept = 0;
    for (size_t i = 0; i < c->count; i++) {
        BOOL drop = FALSE;
        for (size_t k = 0; k < n; k++) drop = drop || c->layers[i].number == numbers[k];
        if (!drop) c->layers[kept++] = c->layers[i];
    }
    c->count = kept;
}

// TRUE when some picture list names the code exactly.
BOOL ListedExactly(DWORD code)
{
    for (size_t l = 0; l < kPatPictureListCount; l++)
        for (size_t r = 0; r < kPatPictureLists[l].count; r++)
            if (PatPatternIsExact(kPatPictureLists[l].rows[r].pattern, code)) return TRUE;
    return FALSE;
}

// The row of a list for a code, else the list's default row.
const PatPictureRow* RowFor(const PatPictureList& list, DWORD code, BOOL exact)
{
    for (size_t r = 0; r < list.count; r++) {
        const char* pattern = list.rows[r].pattern;
        // The default row is passed over here so that it is used only when no other row fits,
        // wherever it stands in the list.
        if (!strcmp(pattern, PAT_DEFAULT_PICTURE)) continue;
        if (exact ? PatPatternIsExact(pattern, code) : PatCodeMatches(pattern, code)) return &list.rows[r];
    }
    for (size_t r = 0; r < list.count; r++)
        if (!strcmp(list.rows[r].pattern, PAT_DEFAULT_PICTURE)) return &list.rows[r];
    return NULL;
}

void AddRow(Collected* c, const PatPictureRow* row)
{
    if (!row) return;
    // Unused slots of a row's fixed layer array have a NULL name.
    for (const PatLayerRow& layer : row->layers)
        if (layer.name) Add(c, layer);
}

const PatPictureList* ListOf(INT key)
{
    for (size_t l = 0; l < kPatPictureListCount; l++)
        if (kPatPictureLists[l].key == key) return &kPatPictureLists[l];
    return NULL;
}

void Collect(const PrnInfoEx* rec, const PatChosen* chosen, DWORD count, Collected* c)
{
    const PatPictureList* defaults = ListOf(PAT_PICTURE_DEFAULT_KEY);
    for (DWORD i = 0; i < count; i++) {
        DWORD code = chosen[i].code;
        // Exactness is decided over all lists together. If one list names the code exactly, a list
        // that only has a wildcard pattern for it gives its default row instead of the wildcard
        // row.
        BOOL exact = ListedExactly(code);
        if (defaults) AddRow(c, RowFor(*defaults, code, exact));
        DWORD steps = 0;
        for (const PrnSimpleNode* d = rec->deviceInfo; d; d = PRN_LIST_NEXT(d, steps)) {
            // The default list was already added above. Its key -2 reads as 65534 in a WORD, so a
            // device node with that id gets no list of its own.
            const PatPictureList* list = d->id != (WORD)PAT_PICTURE_DEFAULT_KEY ? ListOf(d->id) : NULL;
            if (list) AddRow(c, RowFor(*list, code, exact));
        }
    }
}

// The operation comes from the caller, which picks it by the parity of the layer number; the row's
// own rop is not read.
BitmapLayer MakeLayer(const char* name, const char* suffix, const PatLayerRow& row, DWORD rop)
{
    BitmapLayer l;
    memset(&l, 0, sizeof l);
    PatCopyText(l.name, sizeof l.name, name);
    if (suffix) PatCopyText(l.name + strlen(l.name), sizeof l.name - strlen(l.name), suffix);
    l.x = row.x;
    l.y = row.y;
    l.rop = rop;
    l.number = row.number;
    return l;
}

void FreeInfo(BitmapInfo* info)
{
    if (!info) return;
    if (info->entries) {
        for (DWORD i = 0; i < info->count; i++)
            if (info->entries[i].layers) GlobalFree(info->entries[i].layers);
        GlobalFree(info->entries);
    }
    GlobalFree(info);
}
}

// Collects the layers of the chosen states, drops those that don't suit the machine, then emits
// the rest by number. The caller owns the result and releases it with PatDisposeBitmapInfo. On
// failure it gets NULL and the last error is set.
extern "C" PATAPI BitmapInfo* WINAPI PatCreateBitmapInfo(DWORD kind, const StatusData* input, BYTE version)
{
    DWORD low = kind & 0xFFFF;
    if (!input || version != 3 || (low != 1 && low != 0x8000)) {
        PatFail(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PrnInfoEx merged;
    DWORD err = PatMergeStatusInput(kind, input, &merged);
    if (err) {
        PatFail(err);
        return NULL;
    }
    // A kind without a priority table chooses nothing: its picture holds no layers.
    PatChosen chosen[PAT_MAX_CHOSEN];
    DWORD count = 0;
    BOOL stated = PatChooseStates(kind, &merged, chosen, &count) == 0;
    // GPTR zeroes the block, so the layer count starts at 0.
    Collected* c = (Collected*)GlobalAlloc(GPTR, sizeof(Collected));
    BitmapLayer* out = (BitmapLayer*)GlobalAlloc(GPTR, sizeof(BitmapLayer) * kMaxEmitted);
    BitmapInfo* info = (BitmapInfo*)GlobalAlloc(GPTR, sizeof(BitmapInfo));
    BitmapInfoEntry* entry = (BitmapInfoEntry*)GlobalAlloc(GPTR, sizeof(BitmapInfoEntry));
    size_t emitted = 0;
    BOOL ok = c && out && info && entry;
    if (ok && stated) {
        Collect(&merged, chosen, count, c);
        // The two machines of the family without the colour unit have a base picture of their own.
        if (merged.modelName && (!strcmp(merged.modelName, "Brisel TQ K725DN") || !strcmp(merged.modelName, "TQ K725DN"))) {
            const BYTE base[] = {1};
            // The common layer 1 must go before the special one is added, or both would be drawn
            // as the base.
            Remove(c, base, 1);
            Add(c, PatLayerRow{"BM_BASE2", 0, 0, 0, 1});
        }
        // The cover states differ by emulation and by family.
        const BYTE pcl[] = {240, 242, 230, 232, 220}, plain[] = {244, 246, 234, 236, 224, 226};
        const BYTE second[] = {246, 230, 232, 234, 236}, first[] = {248, 240, 242, 244, 246};
        if (PatPclLoaded(&merged)) Remove(c, pcl, sizeof pcl);
        else Remove(c, plain, sizeof plain);
        if (kind & 0x80000000u) Remove(c, second, sizeof second);
        else Remove(c, first, sizeof first);
        // Bottom to top: odd layers are copied, even layers are laid over through their mask.
        for (int number = 1; number <= 254 && ok; number++)
            for (size_t i = 0; i < c->count && ok; i++) {
                const PatLayerRow& row = c->layers[i];
                if (row.number != number) continue;
                if (number % 2) {
                    out[emitted++] = MakeLayer(row.name, NULL, row, kCopy);
                } else if (strlen(row.name) >= 30) {
                    ok = FALSE;
                } else {
                    // The mask must come first: its AND blackens the picture's area, and the OR
                    // then fills it in. A layer "X" numbered 4 gives "X_B" with SRCAND, then "X"
                    // with SRCPAINT.
                    out[emitted++] = MakeLayer(row.name, "_B", row, kMask);
                    out[emitted++] = MakeLayer(row.name, NULL, row, kOverlay);
                }
            }
    }
    if (c) GlobalFree(c);
    BitmapLayer* layers = NULL;
    // The result gets a block of exactly the emitted size. With nothing emitted the call still
    // succeeds, with a count of 0 and NULL layers.
    if (ok && emitted) {
        layers = (BitmapLayer*)GlobalAlloc(GPTR, sizeof(BitmapLayer) * emitted);
        if (layers) memcpy(layers, out, sizeof(BitmapLayer) * emitted);
        else ok = FALSE;
    }
    if (out) GlobalFree(out);
    if (!ok) {
        if (layers) GlobalFree(layers);
        if (entry) GlobalFree(entry);
        if (info) GlobalFree(info);
        PatFail(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    // PatDisposeBitmapInfo tells the two kinds of block apart by these tags.
    entry->kind = PAT_BITMAP_ENTRY_KIND;
    entry->count = (DWORD)emitted;
    entry->layerSize = sizeof(BitmapLayer);
    entry->layers = layers;
    info->kind = PAT_BITMAP_INFO_KIND;
    info->count = 1;
    info->entrySize = sizeof(BitmapInfoEntry);
    info->entries = entry;
    PatSucceed();
    return info;
}

// Takes either a whole info or a single entry, told apart by the first byte. An entry released on
// its own must no longer be reachable from an info that is disposed later, or it would be freed
// twice.
extern "C" PATAPI BOOL WINAPI PatDisposeBitmapInfo(void* info)
{
    if (!info) return PatFail(ERROR_INVALID_PARAMETER);
    BYTE kind = *(const BYTE*)info;
    if (kind == PAT_BITMAP_INFO_KIND) {
        BitmapInfo* head = (BitmapInfo*)info;
        // Every entry is checked before anything is freed, so a refused call leaves the structure
        // intact.
        for (DWORD i = 0; i < head->count; i++)
            if (!head->entries || head->entries[i].kind != PAT_BITMAP_ENTRY_KIND) return PatFail(ERROR_INVALID_PARAMETER);
        FreeInfo(head);
        return PatSucceed();
    }
    if (kind == PAT_BITMAP_ENTRY_KIND) {
        BitmapInfoEntry* entry = (BitmapInfoEntry*)info;
        if (entry->layers) GlobalFree(entry->layers);
        GlobalFree(entry);
        return PatSucceed();
    }
    return PatFail(ERROR_INVALID_PARAMETER);
}

extern "C" PATAPI HBITMAP WINAPI PatLoadBitmap(LPCSTR name)
{
    if (!name) {
        PatFail(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The caller owns the returned bitmap and releases it with DeleteObject.
    HBITMAP b = LoadBitmapA((HINSTANCE)PatModule(), name);
    if (!b) {
        PatFail(PAT_ERROR_MISSING);
        return NULL;
    }
    PatSucceed();
    return b;
}

extern "C" PATAPI LPVOID WINAPI PatLoadDIBitmap(LPCSTR name)
{
    if (!name) {
        PatFail(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HMODULE m = PatModule();
    HRSRC r = FindResourceA(m, name, (LPCSTR)RT_BITMAP);
    // The pointer leads into the module's own resource data: it must not be freed and is valid
    // only while the module stays loaded.
    LPVOID dib = r ? LockResource(LoadResource(m, r)) : NULL;
    if (!dib) {
        PatFail(PAT_ERROR_MISSING);
        return NULL;
    }
    PatSucceed();
    return dib;
}

extern "C" PATAPI BOOL WINAPI PatGetPalette(LOGPALETTE* palette, DWORD* size)
{
    // A NULL palette is accepted only with a size of 0, which asks for the needed size. At least
    // one colour makes that 8 bytes or more, so such a call ends before the palette is written.
    if (!size || (*size && !palette)) return PatFail(ERROR_INVALID_PARAMETER);
    DWORD n = 0;
    while (kPatPaletteColours[n] != 0xFFFFFFFFu) n++;
    if (!n) return PatFail(PAT_ERROR_NO_COLOURS);
    // Two WORDs of header, then 4 bytes per colour: 16 colours need 68 bytes.
    DWORD need = 4 + 4 * n;
    if (*size < need) {
        *size = need;
        return PatFail(ERROR_INSUFFICIENT_BUFFER);
    }
    palette->palVersion = 0x300;
    palette->palNumEntries = (WORD)n;
    memcpy((BYTE*)palette + 4, kPatPaletteColours, 4 * n);
    return PatSucceed();
}
