// The flag word of a devmode merge: the bits its callers pass, which the steps it runs read back
// from the context (CtxGetMergeFlags) at every layer; and the query the merge sends the feature
// modules. The merge itself is the session layer's (session/devmode_merge.h).
#pragma once

// The low four bits are the caller's fMode bits of the document-properties call.
#define DM_MERGE_UPDATE 0x1u
#define DM_MERGE_COPY 0x2u
#define DM_MERGE_PROMPT 0x4u                    // interactive: prompt item, job credentials, full refresh
#define DM_MERGE_MODIFY 0x8u                    // enables the merge (as does DM_MERGE_SHEET)
#define DM_MERGE_KEEP_PRN_METHOD 0x10000u       // the saved vdmLockPrnMethod is not put back
#define DM_MERGE_JOB_START 0x20000u             // image-form jobs, automatic output paper for custom sizes
#define DM_MERGE_KEEP_DISABLED_VALUES 0x80000u  // the repair keeps values a rule only disables
#define DM_MERGE_KEEP_NOTIFY_BITS 0x400000u     // items 562/563 keep the context's bits
#define DM_MERGE_SHEET 0x2000000u               // enables the merge; with PROMPT a user quality list rules
#define DM_MERGE_QUIET_LOAD 0x10000000u         // setting-file load: no prompt item, no class-1 load, no resolution sync
#define DM_MERGE_COMMON_BLOCK 0x40000000u       // the common settings block was applied

// Flag groups: a group is met when the flags hold any of its bits.
#define DM_MERGE_GROUP_LOCK 0xC220004u
#define DM_MERGE_GROUP_ACTION 0x1D220004u
#define DM_MERGE_GROUP_PLUGIN 0x10220004u
#define DM_MERGE_GROUP_TINT_BLOCK 0x1023000Cu

// ---- queries the merge sends to the feature modules (events: settings/context/context_event_ids.h) -------------------
enum {
    DM_QUERY_AFTER_QUALITY = 124,  // the quality module loads the entry the active setting holds
};
