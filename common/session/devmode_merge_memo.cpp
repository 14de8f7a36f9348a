// The remembered merge: a context asked the same again and again (a device-capabilities context
// borrowed from its cache at every call) merges the same devmode each time. When the last merge
// of the context found the values as it left them, nothing of the context changed since, and
// nothing the merge reads from outside changed, a merge now would write the same bytes again:
// it is skipped. Everything it depends on is compared, not trusted.
#include "devmode_merge.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"

typedef struct _DmMergeMemo {
    BOOL valid;  // the last merge may stand for the next one
    UINT32 flags;
    SIZE_T incomingSize;  // bytes of the incoming devmode; 0 for none
    DmMergeSources sources;
    BYTE incoming[VB_EXCHANGE_SIZE];
    BYTE values[VB_BLOCK_SIZE];  // the values the last merge left
    BYTE before[VB_BLOCK_SIZE];  // the values before the merge that runs
} DmMergeMemo;

static BOOL g_memoEnabled = TRUE;

BOOL DmSetMergeMemoEnabled(BOOL enabled)
{
    BOOL old = g_memoEnabled;
    g_memoEnabled = enabled;
    return old;
}

// The steps that read the printer's data and files on their own (locks, the stored item class,
// the control plug-ins, the job credentials, a job's own settings) are not remembered.
static BOOL Rememberable(UINT32 flags)
{
    const UINT32 own = DM_MERGE_GROUP_LOCK | DM_MERGE_GROUP_PLUGIN | DM_MERGE_PROMPT | DM_MERGE_JOB_START |
                       DM_MERGE_QUIET_LOAD;
    return (flags & (DM_MERGE_MODIFY | DM_MERGE_SHEET)) && !(flags & own);
}

void DmForgetMerge(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->document) return;
    UtilFreeGlobal(ctx->work->document->mergeMemo);
    ctx->work->document->mergeMemo = NULL;
}

static BOOL SameInputs(DriverContext* ctx, const DmMergeMemo* m, const DEVMODEW* devmode, SIZE_T size, UINT32 flags)
{
    if (!m->valid || m->flags != flags || m->incomingSize != size) return FALSE;
    if (size && memcmp(m->incoming, devmode, size) != 0) return FALSE;
    if (memcmp(m->values, VbBytes(ctx->values), VB_BLOCK_SIZE) != 0) return FALSE;
    DmMergeSources now;
    DmReadMergeSources(ctx, flags, &now);
    return memcmp(&now, &m->sources, sizeof now) == 0;
}

BOOL DmMergeRemembered(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags)
{
    SIZE_T size = devmode ? (SIZE_T)devmode->dmSize + devmode->dmDriverExtra : 0;
    if (!g_memoEnabled || !ctx || !ctx->work || !ctx->work->document || !ctx->values || !Rememberable(flags) ||
        size > VB_EXCHANGE_SIZE) {
        DmForgetMerge(ctx);
        return DmMerge(ctx, devmode, flags);
    }
    DocumentState* doc = ctx->work->document;
    if (!doc->mergeMemo) doc->mergeMemo = (DmMergeMemo*)UtilAllocZero(sizeof(DmMergeMemo));
    DmMergeMemo* m = doc->mergeMemo;
    if (!m) return DmMerge(ctx, devmode, flags);
    if (SameInputs(ctx, m, devmode, size, flags)) return TRUE;

    m->valid = FALSE;
    memcpy(m->before, VbBytes(ctx->values), VB_BLOCK_SIZE);
    LONG reads = UtilFileReadCount();
    if (!DmMergeSizedFrom(ctx, devmode, size, flags, &m->sources)) return FALSE;
    // Only a merge that read no settings file, applied no common settings block (which may ask
    // the printer) and left the values as it found them stands for the next one.
    BOOL fixed = memcmp(m->before, VbBytes(ctx->values), VB_BLOCK_SIZE) == 0;
    m->valid = fixed && UtilFileReadCount() == reads && !(CtxGetMergeFlags(ctx) & DM_MERGE_COMMON_BLOCK);
    m->flags = flags;
    m->incomingSize = size;
    if (size) memcpy(m->incoming, devmode, size);
    memcpy(m->values, VbBytes(ctx->values), VB_BLOCK_SIZE);
    return TRUE;
}
