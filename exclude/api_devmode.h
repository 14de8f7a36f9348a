// Devmodes and quality data for applications: the handle's settings as a devmode an application
// may hand to the printing system (reloaded from the queue, the driver's defaults, validated, or
// the application's own devmode validated and completed), and a snapshot of the handle's
// print-quality settings that can be put back later.
//
// The devmode handed out is the context's devmode (DmGetExchangeSize bytes, the public part in
// the wide layout followed by the private part) as the operation leaves it. The job passwords a
// reload or a defaults operation pulls from the job-credential store stay in the context (the
// driver prints with them) but an application's copy has them blanked: the fields are kept,
// their bytes are zero. Only a caller inside the driver asks for the copy with them.
#pragma once
#include "api_entry.h"

// Operation flags of ApiGetDevmode (the first of 1, 2, 4 decides; the others modify).
enum {
    API_DM_RELOAD = 1,
    API_DM_DEFAULTS = 2,
    API_DM_VALIDATE = 4,
    API_DM_COMPLETE = 8,
    API_DM_DEVICE_TRAYS = 0x10,
    API_DM_NOTIFY_CAPS = 0x20,
    API_DM_PRESET_REFRESH = 0x40,
};
// Who receives the copy: an application (secrets blanked) or the driver itself.
enum { API_DM_FOR_APPLICATION = 0, API_DM_FOR_DRIVER = 1 };

VPLX_BEGIN_DECLS
// VPLXDrvGetDevmode: runs the operation on the handle's settings and answers DmGetExchangeSize
// (the devmode into `out` when given; the caller provides that many bytes); -1 for handle 0 (no
// last error), a queue that cannot be opened (100) or no operation flag (1).
INT32 ApiGetDevmode(ApiHandle handle, INT32 flags, BYTE* out, INT32 recipient);
// VPLXDrvGetDevmodeEx: flags with 1, 2 or 4 as ApiGetDevmode; exactly 8 merges the caller's
// devmode (`callerBytes` readable bytes at `caller`; a devmode whose sizes run past them is
// merged as none) and completes it; -1 with last error 5 without a caller devmode.
INT32 ApiGetDevmodeEx(ApiHandle handle, INT32 flags, BYTE* out, const BYTE* caller, SIZE_T callerBytes, INT32 recipient);
// The reload of ApiGetDevmode on a context of its own (the Exc family's driver devmode): the
// settings rebuilt from the queue's stored state, the devmode into `out` (DmGetExchangeSize
// bytes) for the recipient; the size.
INT32 ApiReloadContextDevmode(DriverContext* ctx, HANDLE printer, BYTE* out, INT32 recipient);
// The quality save area: copy of the value block (1), or the quality subset and the three macro
// items put back (1); 0 for handle 0 or a handle without a save area.
INT32 ApiSaveQualityData(ApiHandle handle);
INT32 ApiRestoreQualityData(ApiHandle handle);

// Applies a devmode (NULL: the context's own) keeping the sub-choices of greyed finishing
// functions and a custom size the caller's devmode gives (`bytes` readable bytes).
void ApiApplyDevmode(DriverContext* ctx, const BYTE* devmode, SIZE_T bytes);
// The merge step of ApiApplyDevmode: the devmode (NULL: a copy of the context's own) merged, a
// custom size it gives kept, and the rule actions of the media type's node run.
void ApiMergeDevmodeKeepCustomSize(DriverContext* ctx, const BYTE* devmode, SIZE_T bytes);
// The address of an item in a saved value block of `blockBytes` bytes (its section base from
// the saved devmode's private header plus the item's offset), or NULL for another section or an
// item that does not lie wholly inside the block.
BYTE* ApiSavedItemPtr(const ItemDescriptor* d, BYTE* block, SIZE_T blockBytes);
// The item's value in a saved block, typed as in the live block (the address for texts and
// other types); 0 when the item is not in the block.
LONG_PTR ApiReadSavedItemValue(const ItemDescriptor* d, BYTE* block, SIZE_T blockBytes);
// Zeroes the job passwords in a copy of the devmode (`bytes` bytes): those of the fields that lie
// in it. The number of fields blanked.
INT32 ApiBlankJobSecrets(DriverContext* ctx, BYTE* devmode, SIZE_T bytes);
VPLX_END_DECLS
