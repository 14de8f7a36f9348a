// The stand-in's resource bundles (not a Win32 API): the file format that holds the resources of
// a module loaded as data, and the lookups the resource functions (FindResourceW, LoadStringW,
// ...) make in it. Tools and tests use these to check a bundle; driver code never calls them.
#pragma once
#include "windows.h"

#define PLAT_RES_HEADER_SIZE 16
#define PLAT_RES_ENTRY_SIZE 20
#define PLAT_RES_STRINGS_PER_BLOCK 16
// An entry id with this bit names the resource by text (the low bits are the name's offset).
#define PLAT_RES_NAMED_ID 0x80000000u
#define PLAT_RES_MAX_NAME 255
// Language argument of PlatResBundleFindEx that matches every entry.
#define PLAT_RES_ANY_LANGUAGE 0xFFFFFFFFu

VPLX_BEGIN_DECLS
// TRUE when the bytes are a bundle whose directory and every entry's data lie inside them.
BOOL PlatResBundleIsValid(const BYTE* image, SIZE_T size);
// The directory entry of the first resource with that integer type and id, or NULL (also for
// an invalid bundle). *entryIndex (when given) receives its position in the directory.
const BYTE* PlatResBundleFind(const BYTE* image, SIZE_T size, DWORD type, DWORD id, DWORD* entryIndex);
// TRUE when some entry has that type.
BOOL PlatResBundleTypeExists(const BYTE* image, SIZE_T size, DWORD type);
// The data of a directory entry of this bundle; FALSE when the entry is not one of its entries.
BOOL PlatResBundleEntryData(const BYTE* image, SIZE_T size, const BYTE* entry, const BYTE** data, DWORD* length);
// String `index` (0-15) of a string-table block: its length in UTF-16 units (0 for an empty
// slot) with *text at its first unit, or -1 when the block ends before it.
int PlatResStringFromBlock(const BYTE* block, DWORD blockSize, UINT index, const BYTE** text);
// The first entry of that type whose name (name != NULL, compared without regard to case) or
// integer id (name == NULL) and language (PLAT_RES_ANY_LANGUAGE: any) match, or NULL.
const BYTE* PlatResBundleFindEx(const BYTE* image, SIZE_T size, DWORD type, LPCWSTR name, DWORD id, DWORD language,
                                DWORD* entryIndex);
// The language of a directory entry, PLAT_RES_ANY_LANGUAGE when it is not one of its entries.
DWORD PlatResBundleEntryLanguage(const BYTE* image, SIZE_T size, const BYTE* entry);
// The bundle embedded in other bytes (a code module's file read as data): the first valid
// bundle found after its magic, with the bytes from there to the end in *bundleSize; or NULL.
const BYTE* PlatResBundleFindEmbedded(const BYTE* image, SIZE_T size, SIZE_T* bundleSize);
VPLX_END_DECLS
