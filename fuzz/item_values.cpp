// Fuzz target: a devmode from outside copied over a context's settings, then every item read
// and written through typed access, strings read, a history snapshot taken and restored and
// the applied copy saved. Typed access must never leave the value block whatever the header
// words, counts and texts of the devmode hold.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "bare_context.h"
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/items/item_blocks.h"

using fuzzbare::Context;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    if (!ctx || !ctx->values) return 0;
    BYTE* block = VbBytes(ctx->values);
    memset(block, 0, VB_EXCHANGE_SIZE);
    VbWriteSectionBases(ctx->values);
    // Only the devmode part ever comes from outside.
    if (size) memcpy(block, data, size < (size_t)VB_EXCHANGE_SIZE ? size : (size_t)VB_EXCHANGE_SIZE);
    std::vector<WCHAR> text(4096);
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (ItemIsListId(d->id)) continue;
        UINT type = ITEM_TYPE(d->sizeType);
        if (type == ITYPE_TEXT || type == ITYPE_WTEXT) {
            ItemGetString(ctx, d, text.data());
            ItemSetString(ctx, d, u"fuzz");
        } else if ((type >= 1 && type <= 6) || (type >= 16 && type <= 47)) {
            LONG_PTR v = ItemReadStoredValue(ctx, d);
            ItemGetOptionValue(ctx, d);
            ItemWriteStoredValue(ctx, d, v);
        }
    }
    DmGetPrinterFontCount(ctx);
    CtxPushDevmodeHistory(ctx);
    CtxPopDevmodeHistory(ctx, TRUE);
    CtxSaveDevmodeCopy(ctx);
    ItemGetOutputPaperSize(ctx);
    return 0;
}
