// Lookups in a resource bundle that is already known to be valid (PlatResBundleIsValid held for
// exactly these bytes, and they have not changed since): the bundle functions of vplxres.h
// without their own check of the whole directory, for the resource functions of a loaded
// module, which check its bundle once when they first read it (kernel_resource.cpp). Each
// answers as its vplxres.h namesake does on a valid bundle; entry and name offsets are still
// bounded by the bundle.
#pragma once
#include "internal.h"

// PlatResBundleTypeExists on a valid bundle.
BOOL PlatResValidTypeExists(const BYTE* image, DWORD type);
// PlatResBundleEntryData on a valid bundle: FALSE when entry is not one of its entries.
BOOL PlatResValidEntryData(const BYTE* image, const BYTE* entry, const BYTE** data, DWORD* length);
// PlatResBundleFindEx on a valid bundle of `size` bytes.
const BYTE* PlatResValidFindEx(const BYTE* image, SIZE_T size, DWORD type, LPCWSTR name, DWORD id, DWORD language,
                               DWORD* entryIndex);
// PlatResBundleEntryLanguage on a valid bundle.
DWORD PlatResValidEntryLanguage(const BYTE* image, const BYTE* entry);
