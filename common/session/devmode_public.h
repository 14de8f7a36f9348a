// The public fields of an incoming devmode taken into the context's devmode one by one, each
// checked against the model description, and the fields an administrator's lock holds.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The public-field merge: the fields incoming's dmFields names, each checked against the
// description, into current (the context's devmode). Nothing happens when either is NULL.
void DmMergePublicFields(DEVMODEW* current, DEVMODEW* incoming, DriverContext* ctx);
// Its print-quality part (incoming names DM_PRINTQUALITY, or the resolution is locked: then
// the quality is the locked resolution, lowered only by the paper's limit).
void DmMergePrintQuality(DEVMODEW* current, DEVMODEW* incoming, DriverContext* ctx);
// The public fields an administrator's lock holds: DM_DEFAULTSOURCE (tray lock), DM_COLOR
// (colour lock), DM_DUPLEX (duplex lock), DM_MEDIATYPE (media lock) and DM_PRINTQUALITY (the
// resolution lock, while its resolution id names a resolution). The merge never takes these
// from an incoming devmode, nor the duplex and media items behind them.
DWORD DmGetLockedFields(DriverContext* ctx);
// Under the resolution lock, the resolution id (vdmDstResolutionBoth) names the resolution that
// prints: the locked one, or the lower one the paper's limit left in dmPrintQuality. Nothing
// without the lock or when the locked id names no resolution.
void DmHoldLockedResolutionId(DriverContext* ctx);
// A context of a queue with locks holds the locked values from the start, as a merge would
// leave them: the lock data read into the items, the locked resolution as the job's resolution
// with its id, dmDuplex and dmMediaType from the items. Nothing while no lock bit is set.
void DmHoldQueueLocks(DriverContext* ctx);
VPLX_END_DECLS
