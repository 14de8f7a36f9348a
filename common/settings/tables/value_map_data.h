// Stored-value to option-code maps of the items that have one, and an index of them by
// item id. Each map lists its rows in stored-value order; a row with option code 0 ends a
// list, option code 0xFFFF marks a stored value the model does not offer. The maps of items
// 92, 94, 120 and 121 hold a second list directly after the end row of the first.
#pragma once
#include "settings/tables/table_types.h"

// One map per mapped item, named by the item id.
#include "settings/tables/value_maps.h"

// Index row: the item, its map, how many lists the map holds (1 or 2) and its row count
// including the end rows.
typedef struct _ValueMapIndexRow {
    UINT16 itemId;
    UINT16 listCount;
    UINT32 rowCount;
    const ItemValueMap* map;
} ValueMapIndexRow;

#define STATIC_VALUE_MAP_COUNT 113

VPLX_BEGIN_DECLS
// The index of all static value maps, sorted by item id; *count receives the row count.
const ValueMapIndexRow* TblGetValueMapIndex(UINT* count);
// The static value map of an item, or NULL when the item has none.
const ItemValueMap* TblFindStaticValueMap(UINT16 itemId);
VPLX_END_DECLS
