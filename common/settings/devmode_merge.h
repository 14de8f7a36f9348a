// Merging a devmode from outside into a driver context: the flag word of the callers, the copy
// that decides how much of the incoming devmode is taken, the merge itself, the public fields
// taken one by one against the model description, the items derived from the devmode (paper
// geometry, resolution, environment bytes) and the small operations around them.
#pragma once
#include "context.h"
#include "devmode_layout.h"

// ---- merge flags --------------------------------------------------------------------------------
// The low four bits are the caller's fMode bits of the document-properties call.
#define DM_MERGE_UPDATE 0x1u
#define DM_MERGE_COPY 0x2u
#define DM_MERGE_PROMPT 0x4u               // interactive: prompt item, job credentials, full refresh
#define DM_MERGE_MODIFY 0x8u               // enables the merge (as does DM_MERGE_SHEET)
#define DM_MERGE_KEEP_PRN_METHOD 0x10000u  // the saved vdmLockPrnMethod is not put back
#define DM_MERGE_JOB_START 0x20000u        // image-form jobs, automatic output paper for custom sizes
#define DM_MERGE_KEEP_DISABLED_VALUES 0x80000u  // the repair keeps values a rule only disables
#define DM_MERGE_KEEP_NOTIFY_BITS 0x400000u     // items 562/563 keep the context's bits
#define DM_MERGE_SHEET 0x2000000u          // enables the merge; with PROMPT a user quality list rules
#define DM_MERGE_QUIET_LOAD 0x10000000u    // setting-file load: no prompt item, no class-1 load, no resolution sync
#define DM_MERGE_COMMON_BLOCK 0x40000000u  // the common settings block was applied

// Flag groups: a group is met when the flags hold any of its bits.
#define DM_MERGE_GROUP_LOCK 0xC220004u
#define DM_MERGE_GROUP_ACTION 0x1D220004u
#define DM_MERGE_GROUP_PLUGIN 0x10220004u
#define DM_MERGE_GROUP_TINT_BLOCK 0x1023000Cu

// ---- queries the merge sends to the feature modules (events: settings/event_ids.h) -------------------
enum {
    DM_QUERY_AFTER_QUALITY = 124,
};

// Event 32: the devmode, the item row the value is for, and the value a module may replace.
typedef struct _DmValueEventData {
    DEVMODEW* devmode;
    ItemDescriptor* row;
    UINT32 value;
    UINT32 reserved;
} DmValueEventData;
static_assert(sizeof(DmValueEventData) == 24, "DmValueEventData: three 64-bit fields");

// Events 44 and 45: the devmode and a field a module sets when it has dealt with the size.
typedef struct _DmDevmodeEventData {
    DEVMODEW* devmode;
    INT64 handled;
} DmDevmodeEventData;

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

// ---- copies between devmodes of different sizes ------------------------------------------------------
// Both devmodes must hold the sizes their headers claim (dmSize + dmDriverExtra bytes).
// The general copy: what fits of the source (public size 220 or a 0x320 devmode) into the target,
// which keeps its own size fields; bytes copied (public + private), or -1.
INT32 DmCopyDevmode(const DEVMODEW* source, DEVMODEW* target);
// The copy of the merge: the public part of any size, and the private part only when it has
// the current size and the source's dmDriverVersion is the target's; bytes copied, or -1 when
// only the public part was taken (the target keeps its own private part).
INT32 DmCopyIfSameVersion(const DEVMODEW* source, DEVMODEW* target);

// ---- the merge ---------------------------------------------------------------------------------------
// Merges the incoming devmode (or, for NULL, the context's own devmode) into the context's
// devmode and validates it field by field; 1, or 0 when memory runs out (the context's devmode
// is then unchanged). The devmode must hold the dmSize + dmDriverExtra bytes it claims.
BOOL DmMerge(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags);
// The same for a devmode in a buffer of known size. A devmode whose header does not fit the
// buffer, whose public part is too short to name its fields, or whose claimed sizes run past
// the buffer is not read beyond its header: the merge then runs as for no devmode.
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
// 1 when a devmode of that many bytes can be read as the merge reads it (the rule above).
BOOL DmIsReadableDevmode(const void* devmode, SIZE_T size);

// The duplex step of the public fields into items: dmDuplex into items 58 vdmFuncSelectDuplex and 94 vdmDuplexType, the type
// kept in the group of binding edges that dmDuplex and the orientation name.
void DmApplyDuplexToItems(DEVMODEW* current, DriverContext* ctx);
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

// ---- derived fields ------------------------------------------------------------------------------------
// DmRefreshDerivedItems, then dmDuplex and dmMediaType from the items.
void DmRefreshDerivedFields(DEVMODEW* devmode, DriverContext* ctx, int kind);
void DmSetDuplexFromItems(DEVMODEW* devmode, DriverContext* ctx);
void DmSetMediaTypeFromItem(DEVMODEW* devmode, DriverContext* ctx);

// ---- actions and small queries --------------------------------------------------------------------------
// Runs the action list of the description node of every item that has one, in item-table
// order; returns the number of item rows.
INT32 ItemRunAllActions(DriverContext* ctx);
// The action list's result for one item, or 0 when the item or its node is missing.
UINT16 ItemRunActions(DriverContext* ctx, UINT16 itemId);
// vdmWmID when the watermark function is on, else -1.
LONG_PTR ItemGetActiveWatermarkId(DriverContext* ctx);
// The option value of vdmUserPrintMacro minus 135 while vdmUseUserMacro is 1, else -1.
LONG_PTR ItemGetActiveUserMacroIndex(DriverContext* ctx);
BOOL ItemCanCollateNow(DriverContext* ctx);
void CtxNotifySettingsReloaded(DriverContext* ctx);   // event 11
// The user quality list: while a user quality set is selected, its setting file is loaded.
void DmLoadUserQualityList(DriverContext* ctx);
VPLX_END_DECLS
