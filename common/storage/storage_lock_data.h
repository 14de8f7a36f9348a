// The administrator's locks kept as printer data of the queue: the locked value of each active
// lock (brought into a context's items when a devmode is merged, written by the limit page),
// the frozen default settings of the default lock, the lock bytes read straight from printer
// data, and the queue's authentication mode.
//
// The values are outside input. Each lock applies on its own: a locked value that cannot be
// read leaves that lock's items unapplied and the other locks applied, so one missing value
// never opens every lock. The stored default settings are a whole value block whose list-pointer
// slots would be addresses of another process: they are stored as zeros and cleared on load.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// How a locked resolution applies: 0 a list of choices, 1 a numeric value, -1 not usable.
INT32 PrnDataGetResolutionLockMode(DriverContext* ctx);

// The locked values of every active lock from the queue's printer data (4-byte values
// "LockTrayData", "LockMediaData", "LockPrnMethodData" into 209 and 689, "LockColorData",
// "LockNUPPOSTKindData" and "LockNUPTypeData" with 56 := 1, "LockDuplexTypeData" with 58 := 1,
// the resolution from item 10434), then query 312. A lock whose value is missing or of another
// size stays unapplied, the others apply: 1 when every active lock applied, else 0.
INT32 PrnDataReadLockData(HANDLE printer, DriverContext* ctx);

// Writes the lock data value of every active lock from its item; 0 at the first failed write.
INT32 PrnDataWriteLock(HANDLE printer, DriverContext* ctx);

// "LockDefaultData" (a whole value block of DmGetBufferSize bytes, its list-pointer slots
// zeroed) to and from the context's default block; 0 without a block, for a value of another
// size, or a failed read or write.
INT32 PrnDataReadLockDefault(HANDLE printer, DriverContext* ctx);
INT32 PrnDataSetLockDefault(HANDLE printer, DriverContext* ctx);

// Item 10418: "vdmLock000InfoBit", 10426: "vdmLock001InfoBit", exactly one byte into buf; 1 when
// read, 0 for another id, a NULL buffer or a failed read.
INT32 PrnDataGetLockInfoBits(HANDLE printer, BYTE* buf, UINT16 itemId);

// "AuthenticationMode" (4 bytes) into buf; 1 when read.
INT32 PrnDataGetAuthenticationMode(HANDLE printer, void* buf);
VPLX_END_DECLS
