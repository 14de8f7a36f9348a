// Decoding devmodes given as bytes: the verdict on what they are, and a listing of their
// items. Every read is bounded by the number of bytes given and by the sizes the devmode
// claims; the items are read from a private copy placed in a value block of their own.
#include "devmode_decode.h"
#include "devmode.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/tables/item_catalogue.h"
#include "settings/base/template_context.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The devmode's items run from 1 to vdmBidiFunc; the public ones end with dmPanningHeight.
enum { LAST_PUBLIC_ITEM = ITEM_dmPanningHeight, LAST_DEVMODE_ITEM = ITEM_vdmBidiFunc };
enum { DUMP_LINE = 512 };

BOOL DmDecodeDevmode(const BYTE* data, SIZE_T size, DmDecodeInfo* info)
{
    DmDecodeInfo scratch;
    DmDecodeInfo* r = info ? info : &scratch;
    memset(r, 0, sizeof *r);
    r->size = size;
    r->format = DMFMT_NULL;
    if (!data || size < VDM_PUBLIC_HEADER_BYTES) {
        r->verdict = DMDEC_TOO_SHORT;
        return FALSE;
    }
    r->publicSize = DmReadU16(data, VDM_OFS_DM_SIZE);
    r->privateSize = DmReadU16(data, VDM_OFS_DRIVER_EXTRA);
    // The dmSpecVersion a public size implies; another size keeps its own.
    UINT own = DmReadU16(data, VDM_OFS_SPEC_VERSION);
    r->specVersion = r->publicSize == 188 ? 0x320 : r->publicSize == 212 ? 0x400 : r->publicSize == 220 ? 0x401 : own;
    if (!r->specVersion || r->publicSize < VDM_PUBLIC_HEADER_BYTES) {
        r->verdict = DMDEC_NOT_PUBLICLY_VALID;
        return FALSE;
    }
    if ((SIZE_T)r->publicSize + r->privateSize > size) {
        r->verdict = DMDEC_TRUNCATED;
        return FALSE;
    }
    if (size >= VDM_OFS_SIGNATURE + 4) r->signature = !memcmp(data + VDM_OFS_SIGNATURE, VDM_SIGNATURE, 4);
    if ((SIZE_T)r->publicSize + r->privateSize >= VDM_FORMAT_CHECK_EXTENT) {
        r->modelTag = DmReadU32(data, VDM_OFS_MODEL_TAG);
        r->headerPrivateSize = DmReadU32(data, VDM_OFS_PRIVATE_SIZE);
        r->version = DmReadU32(data, VDM_OFS_VERSION);
        r->machineId = DmReadU8(data, VDM_OFS_MACHINE_ID);
        r->driverType = DmReadU8(data, VDM_OFS_DRIVER_TYPE);
    }
    r->format = DmCheckFormatOf(data, DM_CHECK_CURRENT_FORMAT);
    r->sameModel = DmCheckFormatOf(data, DM_CHECK_SAME_MODEL) == DMFMT_OK;
    if (!r->privateSize) r->verdict = DMDEC_NO_PRIVATE_PART;
    else if (r->publicSize != VDM_PUBLIC_SIZE) r->verdict = DMDEC_OTHER_PUBLIC_SIZE;
    else if (r->privateSize != VDM_PRIVATE_SIZE) r->verdict = DMDEC_OTHER_PRIVATE_SIZE;
    else if (r->format != DMFMT_OK) r->verdict = DMDEC_FORMAT;
    else r->verdict = DMDEC_CURRENT;
    return r->verdict == DMDEC_CURRENT;
}

void DmDescribeVerdict(const DmDecodeInfo* r, char* out, UINT capacity)
{
    if (!out || !capacity) return;
    out[0] = 0;
    if (!r) return;
    DmFormatReference ref;
    DmGetFormatReference(&ref);
    switch (r->verdict) {
    case DMDEC_CURRENT:
        snprintf(out, capacity, "a devmode of this driver in the current format (version %u)", (unsigned)r->version);
        break;
    case DMDEC_TOO_SHORT:
        snprintf(out, capacity, "not a devmode: %lu bytes, fewer than the %u of a devmode header", (unsigned long)r->size,
                 (unsigned)VDM_PUBLIC_HEADER_BYTES);
        break;
    case DMDEC_NOT_PUBLICLY_VALID:
        snprintf(out, capacity, "not a devmode: public size %u with spec version 0x%X", r->publicSize, r->specVersion);
        break;
    case DMDEC_TRUNCATED:
        snprintf(out, capacity, "not of this driver: its sizes (%u + %u bytes) exceed the %lu bytes given", r->publicSize,
                 r->privateSize, (unsigned long)r->size);
        break;
    case DMDEC_NO_PRIVATE_PART:
        snprintf(out, capacity, "not of this driver: a public devmode of %u bytes without private part", r->publicSize);
        break;
    case DMDEC_OTHER_PUBLIC_SIZE:
        snprintf(out, capacity, "not of this driver: public part of %u bytes (spec version 0x%X); this driver's is %u",
                 r->publicSize, r->specVersion, (unsigned)VDM_PUBLIC_SIZE);
        break;
    case DMDEC_OTHER_PRIVATE_SIZE:
        snprintf(out, capacity, "not of this driver: private part of %u bytes; this driver's is %u%s", r->privateSize,
                 (unsigned)VDM_PRIVATE_SIZE, r->signature ? " (it carries the VPLX signature)" : "");
        break;
    case DMDEC_FORMAT:
        switch (r->format) {
        case DMFMT_MODEL_TAG:
            snprintf(out, capacity, "not of this driver: model tag 0x%08X, this driver's is 0x%08X", (unsigned)r->modelTag,
                     (unsigned)ref.modelTag);
            break;
        case DMFMT_PRIVATE_SIZE:
            snprintf(out, capacity, "not in this driver's format: its header names a private size of %u, not %u",
                     (unsigned)r->headerPrivateSize, (unsigned)VDM_PRIVATE_SIZE);
            break;
        case DMFMT_VERSION:
            snprintf(out, capacity, "of this model, but devmode version %u; the current version is %u", (unsigned)r->version,
                     (unsigned)ref.version);
            break;
        case DMFMT_MACHINE_ID:
            snprintf(out, capacity, "not of this model: machine id %u, this model's is %u", (unsigned)r->machineId,
                     (unsigned)ref.modelCode);
            break;
        case DMFMT_SUB_MODEL:
            snprintf(out, capacity, "not of this model: driver type %u, this model's sub-model wants %u",
                     (unsigned)r->driverType, (unsigned)ref.subModel);
            break;
        default: snprintf(out, capacity, "not of this driver: %s", DmFormatResultText(r->format)); break;
        }
        break;
    }
}

// ---- value names ------------------------------------------------------------------------------

// Kind-1 value-name rows sorted by item and stored value (first table first, table order kept
// among equals), built once.
typedef struct _ValueNameKey {
    UINT16 itemId;
    INT64 stored;
    UINT32 order;
    const char* name;
} ValueNameKey;

static int CompareKeys(const void* a, const void* b)
{
    const ValueNameKey* x = (const ValueNameKey*)a;
    const ValueNameKey* y = (const ValueNameKey*)b;
    if (x->itemId != y->itemId) return x->itemId < y->itemId ? -1 : 1;
    if (x->stored != y->stored) return x->stored < y->stored ? -1 : 1;
    return x->order < y->order ? -1 : x->order > y->order;
}

typedef struct _ValueNameIndex {
    ValueNameKey* keys;
    UINT32 count;
} ValueNameIndex;

static ValueNameIndex BuildIndex(void)
{
    ValueNameIndex idx = {NULL, 0};
    UINT32 total = 0;
    for (UINT t = 0; t < 2; t++) total += (UINT32)TblGetValueNameTable(t)->count;
    idx.keys = (ValueNameKey*)malloc(sizeof(ValueNameKey) * (total ? total : 1));
    if (!idx.keys) return idx;
    for (UINT t = 0; t < 2; t++) {
        const ValueNameTable* vn = TblGetValueNameTable(t);
        for (INT i = 0; i < vn->count; i++) {
            const ValueNameRow* row = &vn->rows[i];
            if (row->kind != 1) continue;
            ValueNameKey k = {row->itemId, row->storedValue, idx.count, row->name};
            idx.keys[idx.count++] = k;
        }
    }
    qsort(idx.keys, idx.count, sizeof(ValueNameKey), CompareKeys);
    return idx;
}

const char* DmValueNameOf(UINT16 itemId, INT64 stored)
{
    static const ValueNameIndex idx = BuildIndex();  // thread-safe once
    UINT32 lo = 0, hi = idx.count;
    while (lo < hi) {
        UINT32 mid = lo + (hi - lo) / 2;
        const ValueNameKey* k = &idx.keys[mid];
        if (k->itemId < itemId || (k->itemId == itemId && k->stored < stored)) lo = mid + 1;
        else hi = mid;
    }
    if (lo < idx.count && idx.keys[lo].itemId == itemId && idx.keys[lo].stored == stored) return idx.keys[lo].name;
    return NULL;
}

// ---- listing ---------------------------------------------------------------------------------------

// Text of a text item, bounded by the field; bytes outside printable ASCII as \xNN or \uNNNN.
static void FormatText(const BYTE* p, UINT size, BOOL wide, char* out, UINT capacity)
{
    UINT n = 0;
    out[n++] = '"';
    for (UINT i = 0; wide ? i + 1 < size : i < size; i += wide ? 2 : 1) {
        UINT c = wide ? (UINT)DmReadU16(p, i) : p[i];
        if (!c) break;
        char chunk[12];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') snprintf(chunk, sizeof chunk, "%c", (char)c);
        else if (wide) snprintf(chunk, sizeof chunk, "\\u%04X", c);
        else snprintf(chunk, sizeof chunk, "\\x%02X", c);
        UINT len = (UINT)strlen(chunk);
        if (n + len + 2 >= capacity) break;
        memcpy(out + n, chunk, len);
        n += len;
    }
    out[n++] = '"';
    out[n] = 0;
}

BOOL DmIsSecretItem(UINT16 itemId)
{
    LPCWSTR key = ItemGetKeyName(TblGetTemplateContext(), itemId);
    if (!key) return FALSE;
    char name[64];
    UtilWideToAnsi(name, key, sizeof name);
    return strstr(name, "Password") != NULL || strstr(name, "NetworkKey") != NULL;
}

// A secret text by its length only.
static void FormatSecret(const BYTE* p, UINT size, BOOL wide, char* out, UINT capacity)
{
    UINT chars = 0;
    if (wide) {
        while (2 * chars + 1 < size && DmReadU16(p, 2 * chars)) chars++;
    } else {
        while (chars < size && p[chars]) chars++;
    }
    if (chars) snprintf(out, capacity, "(set, %u character%s)", chars, chars == 1 ? "" : "s");
    else snprintf(out, capacity, "(not set)");
}

static void Line(TblDumpLineFn fn, void* user, const char* text)
{
    if (fn) fn(user, text);
}

INT DmDumpDevmode(const BYTE* data, SIZE_T size, TblDumpLineFn fn, void* user)
{
    DmDecodeInfo info;
    DmDecodeDevmode(data, size, &info);
    char line[DUMP_LINE];
    DmDescribeVerdict(&info, line, sizeof line);
    Line(fn, user, line);
    if (info.verdict == DMDEC_TOO_SHORT || info.verdict == DMDEC_NOT_PUBLICLY_VALID) return 0;

    // The devmode's own bytes in a value block of this layout: its items are read there.
    // Only what the devmode holds is copied: public items beyond its public part and the
    // private items of any other private part are not listed.
    SettingsValueBlock* block = (SettingsValueBlock*)UtilAllocZero(VDM_BLOCK_SIZE);
    if (!block) return 0;
    SIZE_T held = size < (SIZE_T)VDM_SIZE ? size : (SIZE_T)VDM_SIZE;
    memcpy(block, data, held);
    VbWriteSectionBases(block);
    // Public items are listed as far as the public part and the bytes given both reach.
    UINT publicEnd = info.publicSize < (UINT)VDM_PUBLIC_SIZE ? info.publicSize : (UINT)VDM_PUBLIC_SIZE;
    if (publicEnd > held) publicEnd = (UINT)held;
    BOOL privateItems = info.verdict != DMDEC_TRUNCATED && info.sameModel && info.publicSize == VDM_PUBLIC_SIZE &&
                        info.privateSize == VDM_PRIVATE_SIZE;
    if (!privateItems) {
        snprintf(line, sizeof line, "(public fields only: there is no private part of this model)");
        Line(fn, user, line);
    }

    DriverContext* tpl = TblGetTemplateContext();
    INT listed = 0;
    for (UINT id = 1; id <= LAST_DEVMODE_ITEM; id++) {
        if (id > LAST_PUBLIC_ITEM && !privateItems) break;
        ItemDescriptor* d = ItemFindById(tpl, (UINT16)id);
        if (!d || ITEM_SECTION(d->sizeType) != 1) continue;
        UINT size1 = ITEM_SIZE(d->sizeType), type = ITEM_TYPE(d->sizeType);
        if (id <= LAST_PUBLIC_ITEM && d->offset + size1 > publicEnd) continue;
        // The header words and the signature are not items; a private item's bytes lie in
        // the copied devmode by the layout checks of the tables.
        const char* name = NULL;
        char nameBuf[64];
        LPCWSTR key = ItemGetKeyName(tpl, (UINT16)id);
        if (key) {
            UtilWideToAnsi(nameBuf, key, sizeof nameBuf);
            name = nameBuf;
        } else {
            const SymbolRow* s = TblFindFirstSymbolOfItem((UINT16)id);
            name = s ? s->name : "-";
        }
        char value[256];
        const BYTE* p = VbBytes(block) + d->offset;
        if ((type == ITYPE_TEXT || type == 7 || type == ITYPE_WTEXT || type == 8) && DmIsSecretItem((UINT16)id)) {
            FormatSecret(p, size1, type == ITYPE_WTEXT || type == 8, value, sizeof value);
        } else if (type == ITYPE_TEXT || type == 7) {
            FormatText(p, size1, FALSE, value, sizeof value);
        } else if (type == ITYPE_WTEXT || type == 8) {
            FormatText(p, size1, TRUE, value, sizeof value);
        } else {
            LONG_PTR v = ItemReadBlockValue(block, d);
            const char* vn = DmValueNameOf((UINT16)id, (INT64)v);
            if (id == 6) snprintf(value, sizeof value, "0x%08lX", (unsigned long)(UINT32)v);
            else if (vn) snprintf(value, sizeof value, "%ld %s", (long)v, vn);
            else snprintf(value, sizeof value, "%ld", (long)v);
        }
        snprintf(line, sizeof line, "%5u %-32s %s", id, name, value);
        Line(fn, user, line);
        listed++;
    }
    UtilFreeGlobal(block);
    return listed;
}
