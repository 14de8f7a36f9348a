// The resource directory of a data bundle: the file format that stands in for the resource
// section of a Windows module here. A language resource library is built as such a bundle
// (tools/resbundle) and loaded with LoadLibraryW as data; the resource functions find their
// entries with PlatResBundleFind.
//
// Layout (little-endian):
//   0   8 bytes  magic "VPLXRES1"
//   8   u32      entry count
//   12  u32      reserved, 0
//   16  count entries of 20 bytes: u32 type, u32 id, u32 language, u32 data offset, u32 data size
//   ... data of the entries, anywhere after the directory
// Types and ids are the integer resource types and names (RT_STRING 6: block (string id / 16) + 1
// holding 16 strings, each a u16 length and that many UTF-16 units, as in a module's string
// table). An id with bit 31 set names the resource by text: its low 31 bits are the offset, in
// the bundle, of a NUL-terminated UTF-16 name of at most 255 units (names compare without
// regard to case, as a module's resource names do). The language is a LANGID; 0 is neutral.
// Entries are searched in file order; the first one of the type, name and language wins.
#include "internal.h"
#include "resource_bundle_valid.h"
#include <vplxres.h>

static const BYTE g_Magic[8] = {'V', 'P', 'L', 'X', 'R', 'E', 'S', '1'};

static UINT32 ReadU32(const BYTE* p)
{
    UINT32 v;
    memcpy(&v, p, sizeof v);
    return v;
}

// The name of a named entry id, copied into `out` (256 units with the terminator) when given.
// FALSE when the name does not lie inside the bundle or has no terminator within 256 units.
static BOOL NamedIdText(const BYTE* image, SIZE_T size, UINT32 id, WCHAR* out)
{
    SIZE_T offset = id & ~PLAT_RES_NAMED_ID;
    for (SIZE_T i = 0; i <= PLAT_RES_MAX_NAME; i++) {
        SIZE_T at = offset + i * 2;
        if (at > size || size - at < 2) return FALSE;
        WCHAR c;
        memcpy(&c, image + at, 2);
        if (out) out[i] = c;
        if (!c) return TRUE;
    }
    return FALSE;
}

// ASCII and Latin-1 case folding, enough for resource names.
static WCHAR FoldName(WCHAR c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return (WCHAR)(c - 0x20);
    return c;
}

PLAT_EXPORT BOOL PlatResBundleIsValid(const BYTE* image, SIZE_T size)
{
    if (!image || size < PLAT_RES_HEADER_SIZE || memcmp(image, g_Magic, sizeof g_Magic)) return FALSE;
    UINT64 count = ReadU32(image + 8);
    if (count > (size - PLAT_RES_HEADER_SIZE) / PLAT_RES_ENTRY_SIZE) return FALSE;
    for (UINT64 i = 0; i < count; i++) {
        const BYTE* e = image + PLAT_RES_HEADER_SIZE + i * PLAT_RES_ENTRY_SIZE;
        UINT64 offset = ReadU32(e + 12), length = ReadU32(e + 16);
        if (offset > size || length > size - offset) return FALSE;
        UINT32 id = ReadU32(e + 4);
        if ((id & PLAT_RES_NAMED_ID) && !NamedIdText(image, size, id, NULL)) return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT const BYTE* PlatResBundleFind(const BYTE* image, SIZE_T size, DWORD type, DWORD id, DWORD* entryIndex)
{
    if (!PlatResBundleIsValid(image, size)) return NULL;
    UINT32 count = ReadU32(image + 8);
    for (UINT32 i = 0; i < count; i++) {
        const BYTE* e = image + PLAT_RES_HEADER_SIZE + (SIZE_T)i * PLAT_RES_ENTRY_SIZE;
        if (ReadU32(e) == type && ReadU32(e + 4) == id) {
            if (entryIndex) *entryIndex = i;
            return e;
        }
    }
    return NULL;
}

BOOL PlatResValidTypeExists(const BYTE* image, DWORD type)
{
    UINT32 count = ReadU32(image + 8);
    for (UINT32 i = 0; i < count; i++)
        if (ReadU32(image + PLAT_RES_HEADER_SIZE + (SIZE_T)i * PLAT_RES_ENTRY_SIZE) == type) return TRUE;
    return FALSE;
}

PLAT_EXPORT BOOL PlatResBundleTypeExists(const BYTE* image, SIZE_T size, DWORD type)
{
    return PlatResBundleIsValid(image, size) && PlatResValidTypeExists(image, type);
}

BOOL PlatResValidEntryData(const BYTE* image, const BYTE* entry, const BYTE** data, DWORD* length)
{
    if (!entry) return FALSE;
    SIZE_T first = PLAT_RES_HEADER_SIZE, end = first + (SIZE_T)ReadU32(image + 8) * PLAT_RES_ENTRY_SIZE;
    if (entry < image + first || entry >= image + end || (SIZE_T)(entry - image - first) % PLAT_RES_ENTRY_SIZE) return FALSE;
    if (data) *data = image + ReadU32(entry + 12);
    if (length) *length = ReadU32(entry + 16);
    return TRUE;
}

PLAT_EXPORT BOOL PlatResBundleEntryData(const BYTE* image, SIZE_T size, const BYTE* entry, const BYTE** data, DWORD* length)
{
    return PlatResBundleIsValid(image, size) && PlatResValidEntryData(image, entry, data, length);
}

PLAT_EXPORT int PlatResStringFromBlock(const BYTE* block, DWORD blockSize, UINT index, const BYTE** text)
{
    // Strings 0 .. index-1 of the block are skipped by their lengths; a block that ends early
    // holds no string at that index.
    SIZE_T pos = 0;
    if (!block || index > 15) return -1;
    for (UINT i = 0;; i++) {
        if (pos + 2 > blockSize) return -1;
        UINT16 n;
        memcpy(&n, block + pos, 2);
        pos += 2;
        if ((SIZE_T)n * 2 > blockSize - pos) return -1;
        if (i == index) {
            if (text) *text = block + pos;
            return n;
        }
        pos += (SIZE_T)n * 2;
    }
}

const BYTE* PlatResValidFindEx(const BYTE* image, SIZE_T size, DWORD type, LPCWSTR name, DWORD id, DWORD language,
                               DWORD* entryIndex)
{
    if (!name && (id & PLAT_RES_NAMED_ID)) return NULL;
    UINT32 count = ReadU32(image + 8);
    for (UINT32 i = 0; i < count; i++) {
        const BYTE* e = image + PLAT_RES_HEADER_SIZE + (SIZE_T)i * PLAT_RES_ENTRY_SIZE;
        if (ReadU32(e) != type) continue;
        if (language != PLAT_RES_ANY_LANGUAGE && ReadU32(e + 8) != language) continue;
        UINT32 entryId = ReadU32(e + 4);
        if (name) {
            WCHAR text[PLAT_RES_MAX_NAME + 1];
            if (!(entryId & PLAT_RES_NAMED_ID) || !NamedIdText(image, size, entryId, text)) continue;
            SIZE_T k = 0;
            while (text[k] && name[k] && FoldName(text[k]) == FoldName(name[k])) k++;
            if (text[k] || name[k]) continue;
        } else if (entryId != id) {
            continue;
        }
        if (entryIndex) *entryIndex = i;
        return e;
    }
    return NULL;
}

PLAT_EXPORT const BYTE* PlatResBundleFindEx(const BYTE* image, SIZE_T size, DWORD type, LPCWSTR name, DWORD id,
                                            DWORD language, DWORD* entryIndex)
{
    if (!PlatResBundleIsValid(image, size)) return NULL;
    return PlatResValidFindEx(image, size, type, name, id, language, entryIndex);
}

DWORD PlatResValidEntryLanguage(const BYTE* image, const BYTE* entry)
{
    if (!PlatResValidEntryData(image, entry, NULL, NULL)) return PLAT_RES_ANY_LANGUAGE;
    return ReadU32(entry + 8);
}

PLAT_EXPORT DWORD PlatResBundleEntryLanguage(const BYTE* image, SIZE_T size, const BYTE* entry)
{
    if (!PlatResBundleIsValid(image, size)) return PLAT_RES_ANY_LANGUAGE;
    return PlatResValidEntryLanguage(image, entry);
}

PLAT_EXPORT const BYTE* PlatResBundleFindEmbedded(const BYTE* image, SIZE_T size, SIZE_T* bundleSize)
{
    // A module file mapped as data carries its resources as one embedded bundle: the first
    // place where the magic starts a valid bundle.
    if (!image) return NULL;
    for (SIZE_T at = 0; size >= sizeof g_Magic && at <= size - sizeof g_Magic;) {
        const void* hit = memmem(image + at, size - at, g_Magic, sizeof g_Magic);
        if (!hit) break;
        SIZE_T pos = (SIZE_T)((const BYTE*)hit - image);
        if (PlatResBundleIsValid(image + pos, size - pos)) {
            if (bundleSize) *bundleSize = size - pos;
            return image + pos;
        }
        at = pos + 1;
    }
    return NULL;
}
