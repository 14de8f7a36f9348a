// Support of the fuzz targets that check which settings a load reached: a copy of a context's
// value block, and the check that only the items of a given set differ between the copy and
// the context (list slots left out: they hold addresses).
#pragma once
#include <windows.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "settings/base/value_block.h"
#include "settings/context/context.h"
#include "settings/items/items.h"

namespace fuzzitems {

// The value block of the context as it was.
struct ItemBytes {
    std::vector<BYTE> block;
    explicit ItemBytes(DriverContext* ctx) : block((const BYTE*)ctx->values, (const BYTE*)ctx->values + VB_BLOCK_SIZE) {}
};

// Aborts, naming the first item, when an item outside `allowed` differs between the copy and
// the context now.
inline void CheckOnlyChanged(const ItemBytes& before, DriverContext* ctx, const std::set<UINT16>& allowed, const char* what)
{
    SettingsValueBlock* was = (SettingsValueBlock*)before.block.data();
    for (INT i = 0; i < ctx->items->count; i++) {
        const ItemDescriptor* d = &ctx->items->rows[i];
        UINT size = ITEM_SIZE(d->sizeType);
        if (ItemIsListId(d->id) || !size || allowed.count((UINT16)d->id)) continue;
        const BYTE* now = ItemValuePtr(ctx, d);
        const BYTE* then = ItemBlockValuePtr(was, d);
        if (!now || !then || memcmp(now, then, size) == 0) continue;
        fprintf(stderr, "%s changed setting %u, which it does not carry\n", what, (unsigned)d->id);
        abort();
    }
}

}  // namespace fuzzitems
