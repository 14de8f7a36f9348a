// Support of the fuzz targets that check which settings a load reached: the value bytes of every
// item of a context (list slots left out: they hold addresses), and the check that only the
// items of a given set differ between two of them.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <map>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "settings/context/context.h"
#include "settings/items/items.h"

namespace fuzzitems {

// The value bytes of each item of the context by id.
struct ItemBytes {
    std::map<UINT16, std::vector<BYTE>> values;

    explicit ItemBytes(DriverContext* ctx)
    {
        for (INT i = 0; i < ctx->items->count; i++) {
            const ItemDescriptor* d = &ctx->items->rows[i];
            UINT size = ITEM_SIZE(d->sizeType);
            if (ItemIsListId(d->id) || !size) continue;
            const BYTE* p = ItemValuePtr(ctx, d);
            if (p) values[(UINT16)d->id].assign(p, p + size);
        }
    }
};

// Aborts, naming the first item, when an item outside `allowed` differs between the two.
inline void CheckOnlyChanged(const ItemBytes& before, const ItemBytes& after, const std::set<UINT16>& allowed,
                             const char* what)
{
    for (const auto& [id, bytes] : before.values) {
        auto it = after.values.find(id);
        if (it == after.values.end() || it->second == bytes || allowed.count(id)) continue;
        fprintf(stderr, "%s changed setting %u, which it does not carry\n", what, (unsigned)id);
        abort();
    }
}

}  // namespace fuzzitems
