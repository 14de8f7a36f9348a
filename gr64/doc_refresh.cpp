// The settings refresh at the start of every document: the application's devmode (the
// device's copy of it) is merged into the context again with the document-start flags, so
// that the document prints with what the application asked for on top of the settings as
// they stand now, and the preview flag of the document is set.
#include "out_channel.h"
#include "settings/devmode_merge.h"
#include "settings/items.h"

#define DOC_ITEM_PREVIEW_FLAG 561   // vdmFunc2SelectPreviewFlag

INT32 DocRefreshSettings(DriverContext* ctx, const BYTE* devmodeCopy, UINT32 flags, HANDLE printer, DWORD jobId)
{
    if (!ctx) return 1;
    // A failed merge leaves the context as it stands; the document goes on with it.
    DmMerge(ctx, (const DEVMODEW*)devmodeCopy, flags);
    ItemSetStoredValueById(ctx, DOC_ITEM_PREVIEW_FLAG, 1, NULL);
    return 1;
}
