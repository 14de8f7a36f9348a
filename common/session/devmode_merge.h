// Merging a devmode from outside into a driver context: the copy that decides how much of the
// incoming devmode is taken, the merge itself with what it asks of other parts of the driver,
// the remembered merge of a context asked the same again and again, and the user quality list
// the merge loads. The merge's flags are devmode_merge_flags.h; the public fields taken one by
// one are devmode_public.h; the derived fields it refreshes, devmode_derived.h.
#pragma once
#include "settings/context/context.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge_flags.h"

// ---- what the merge asks of other parts of the driver -----------------------------------------------
// Outside parts that the merge calls at fixed steps. A member left NULL means the part is not
// present: no job credentials are pulled, no plug-in is listed or found and none is probed.
typedef struct _DmMergeProviders {
    // Pulls the masked job-credential fields from the job-credential library into their items.
    UINT32 (*pullJobCredentials)(DriverContext* ctx, UINT32 mask);
    // Whether the queue's plug-in list holds the tint-block plug-in, and whether the driver
    // directory's plug-in list has it with an install path.
    BOOL (*isTintBlockListed)(DriverContext* ctx);
    BOOL (*findTintBlockPlugin)(DriverContext* ctx);
    // Probes the user-interface control plug-ins (items 541/542, copy protection).
    void (*probeUiControlPlugins)(DriverContext* ctx);
} DmMergeProviders;

// The job-credential fields the merge pulls.
#define DM_MERGE_JOBCRED_MASK 0x389Fu

VPLX_BEGIN_DECLS
// Installs the providers (NULL: none) and returns the previous ones. The library starts with
// DmDefaultMergeProviders(); only tests install others.
DmMergeProviders DmSetMergeProviders(const DmMergeProviders* providers);  // Test seam.
// The providers the library starts with: the job credentials pulled through JobCredPullFields,
// the tint-block tests and the control plug-in probe of the plug-in registry.
DmMergeProviders DmDefaultMergeProviders(void);  // Test seam.

// ---- the merge ---------------------------------------------------------------------------------------
// Merges the incoming devmode (or, for NULL, the context's own devmode) into the context's
// devmode and validates it field by field; 1, or 0 when memory runs out (the context's devmode
// is then unchanged). The devmode must hold the dmSize + dmDriverExtra bytes it claims.
BOOL DmMerge(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags);
// The same for a devmode in a buffer of known size. A devmode whose header does not fit the
// buffer, whose public part is too short to name its fields, or whose claimed sizes run past
// the buffer is not read beyond its header (DmIsReadableDevmode, devmode_copy.h): the merge
// then runs as for no devmode.
BOOL DmMergeSized(DriverContext* ctx, const void* devmode, SIZE_T size, UINT32 flags);
// What a merge with these flags reads from outside the context and its devmode: the tint-block
// plug-in's answers (in the queue's plug-in list, installed in the driver directory) when the
// flags ask for them, 0 otherwise, and whether the two companion programs are installed.
typedef struct _DmMergeSources {
    INT32 tintBlockListed;
    INT32 tintBlockInstalled;
    INT32 jobCombining;
    INT32 preview;
} DmMergeSources;
void DmReadMergeSources(DriverContext* ctx, UINT32 flags, DmMergeSources* sources);
// DmMergeSized that also gives what it read (`read` may be NULL; left as it was when the merge
// stopped before it read anything).
BOOL DmMergeSizedFrom(DriverContext* ctx, const void* devmode, SIZE_T size, UINT32 flags, DmMergeSources* read);
// The merge of a context that is asked the same again and again (a cached device-capabilities
// context): skipped when nothing it reads changed since the last merge of this context, which
// left the context's values as they are now and as they were before it (so a merge now would
// write the same bytes again). Its inputs are compared, not trusted: the flags, the incoming
// devmode's bytes, what DmReadMergeSources reads, the values; a merge that read a settings
// file, or that runs the lock, plug-in-probe or interactive steps, is never skipped. The
// answer is DmMerge's.
BOOL DmMergeRemembered(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags);
// Frees what DmMergeRemembered keeps in the context (at its destruction).
void DmForgetMerge(DriverContext* ctx);
// Turns skipping off (FALSE) or on again; the previous state. Every merge then runs in full.
BOOL DmSetMergeMemoEnabled(BOOL enabled);  // Test seam.

// ---- the user quality list --------------------------------------------------------------------------
// While a user quality set is selected, its setting file is loaded.
void DmLoadUserQualityList(DriverContext* ctx);
VPLX_END_DECLS
