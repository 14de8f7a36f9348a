// Memory whose address fits a 32-bit result: the all-capabilities record is handed to the
// application as a u32 and comes back as one, so it must lie below 4 GiB. Blocks are taken
// from the system at fixed addresses in the low 2 GiB (VirtualAlloc with an explicit address,
// which either gives exactly that address or fails), one block per record, and every live
// block is kept in a registry: only a block of the registry is ever freed.
//
// The registry is guarded by the caller (the machine-wide mutex of the capability query).
#pragma once
#include <windows.h>

// The address window the blocks are placed in, and the live blocks at most.
#define API_LOWMEM_FIRST 0x20000000u
#define API_LOWMEM_LAST 0x7FFF0000u
#define API_LOWMEM_STEP 0x10000u
#define API_LOWMEM_MAX_LIVE 256

VPLX_BEGIN_DECLS
// A zeroed block of `bytes` (at most one step) below 4 GiB, registered; NULL when none can be
// had (the window is full, the registry is full, or the system refuses).
void* ApiLowAlloc(SIZE_T bytes);
// Frees a registered block: TRUE; FALSE (nothing done) for NULL or an address that is no live
// block of the registry.
BOOL ApiLowFree(void* block);
// Whether the address is a live registered block.
BOOL ApiLowIsLive(const void* block);
INT32 ApiLowLiveCount(void);
VPLX_END_DECLS
