// The stand-in's resource bundles (not a Win32 API): the file format that holds the resources of
// a module loaded as data, and the lookups the resource functions (FindResourceW, LoadStringW,
// ...) make in it. Tools and tests use these to check a bundle; driver code never calls them.
#pragma once
#include "windows.h"

#define PLAT_RES_HEADER_SIZE 16
#define PLAT_RES_ENTRY_SIZE 20
#define PLAT_RES_STRINGS_PER_BLOCK 16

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
VPLX_END_DECLS
