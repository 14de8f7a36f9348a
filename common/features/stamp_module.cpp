// The stamps module without windows: query 327 keeps the watermark list in step with the
// current watermark.
#include "features/page_modules.h"
#include "settings/items/items.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/stamp_list.h"
#include "settings/context/context_query_ids.h"

INT32 PgStampQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    (void)priv;
    (void)rowPosition;
    if (code != QUERY_STORE_WATERMARK || !ctx) return 0;
    // The watermark in use goes back into its own entry of the list; an entry beyond the list
    // is left alone.
    LONG_PTR w = ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL);
    if (ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL) && w >= 0 && w < UsetGetStampCount(ctx))
        UsetSaveStampIndex(ctx, (INT32)w);
    return 1;
}
