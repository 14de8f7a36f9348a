// The values the rules allow, for the status handlers.
#include "api_allowed.h"
#include <string.h>
#include "pjl_engine.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"
#include "rules/rule_lookup.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"

// The variables of the job and printer-option parts of the table.
#define API_PJL_ACCESS 3u

INT32 ItemGetValueSelectStateActive(ItemDescriptor* row, UINT16 id, LONG_PTR value, DriverContext* ctx)
{
    if (!row || !ctx) return ISEL_NO;
    return ItemGetValueSelectState(row, id, value, ctx, DescGetNodeForItem(id, ctx));
}

INT32 PjlGetAllowedValueNames(DriverContext* ctx, UINT16 id, INT32 capacity, LPSTR buffer, INT32* length)
{
    if (length) *length = 0;
    const PjlCommandRow* row = ctx ? PjlFindRowByItem(id, API_PJL_ACCESS) : NULL;
    if (!row || !row->values || !row->values->rows) return -1;
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return -1;
    TextBuffer t;
    if (PjlTextInit(&t) != 0) return -1;
    // The value list's own count (the value-name list's count belongs to the other setting of
    // that build switch).
    BOOL ok = TRUE;
    for (INT32 i = 0; ok && i < row->values->count; i++) {
        const PjlValueRow* v = &row->values->rows[i];
        if (v->flags & (PJL_VALUE_NEVER | PJL_VALUE_ALIAS)) continue;
        if (!ItemIsValueSelectable(d, id, (LONG_PTR)v->value, ctx)) continue;
        ok = PjlTextAppend(&t, v->text) && PjlTextCountNul(&t);
    }
    if (ok && t.length > 0) ok = PjlTextCountNul(&t);
    if (!ok) {
        PjlTextFree(&t);
        return -1;
    }
    INT32 need = t.length, r = 0;
    if (length) *length = need;
    if (need && (!buffer || need > capacity)) r = 1;
    else if (need) memcpy(buffer, t.data, (size_t)need);
    PjlTextFree(&t);
    return r;
}
