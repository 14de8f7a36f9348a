// Pages of the process at an address of the caller's choice: VirtualAlloc and VirtualFree of
// the Windows memory API (on Windows they come with windows.h through memoryapi.h). The
// stand-in keeps them in a header of their own.
#pragma once
#include "windows.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_RELEASE 0x00008000

VPLX_BEGIN_DECLS
// MEM_RESERVE | MEM_COMMIT (or MEM_COMMIT alone, which reserves too), PAGE_READWRITE,
// PAGE_READONLY or PAGE_NOACCESS; the pages are zero. A NULL address lets the system choose;
// any other address (rounded down to 64 KiB) is taken exactly or the call fails with
// ERROR_INVALID_ADDRESS, never mapping over memory in use. VirtualFree takes only MEM_RELEASE
// with size 0 of an address VirtualAlloc returned.
LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect);
BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);
VPLX_END_DECLS
