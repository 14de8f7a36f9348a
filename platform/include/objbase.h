// The task allocator of the component object services: blocks that one library allocates
// and another frees (a known-folder path, for example).
#pragma once
#include "winnt.h"
#include "windef.h"

VPLX_BEGIN_DECLS
// A block of cb bytes (not cleared), or NULL.
LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb);
// Frees a block of CoTaskMemAlloc; NULL is ignored.
void WINAPI CoTaskMemFree(LPVOID pv);
VPLX_END_DECLS
