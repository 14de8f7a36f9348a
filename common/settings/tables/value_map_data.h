// Stored-value to option-code maps of the items that have one, and an index of them by
// item id. Each map lists its rows in stored-value order; a row with option code 0 ends a
// list, option code 0xFFFF marks a stored value the model does not offer. The maps of items
// 92, 94, 120 and 121 hold a second list directly after the end row of the first.
#pragma once
#include "settings/tables/table_types.h"

// One map per mapped item, named by the item id.
extern const ItemValueMap g_ValueMap_7[];
extern const ItemValueMap g_ValueMap_8[];
extern const ItemValueMap g_ValueMap_13[];
extern const ItemValueMap g_ValueMap_15[];
extern const ItemValueMap g_ValueMap_36[];
extern const ItemValueMap g_ValueMap_37[];
extern const ItemValueMap g_ValueMap_46[];
extern const ItemValueMap g_ValueMap_53[];
extern const ItemValueMap g_ValueMap_54[];
extern const ItemValueMap g_ValueMap_87[];
extern const ItemValueMap g_ValueMap_91[];
extern const ItemValueMap g_ValueMap_92[];
extern const ItemValueMap g_ValueMap_94[];
extern const ItemValueMap g_ValueMap_95[];
extern const ItemValueMap g_ValueMap_108[];
extern const ItemValueMap g_ValueMap_109[];
extern const ItemValueMap g_ValueMap_110[];
extern const ItemValueMap g_ValueMap_111[];
extern const ItemValueMap g_ValueMap_112[];
extern const ItemValueMap g_ValueMap_113[];
extern const ItemValueMap g_ValueMap_119[];
extern const ItemValueMap g_ValueMap_120[];
extern const ItemValueMap g_ValueMap_121[];
extern const ItemValueMap g_ValueMap_122[];
extern const ItemValueMap g_ValueMap_123[];
extern const ItemValueMap g_ValueMap_124[];
extern const ItemValueMap g_ValueMap_125[];
extern const ItemValueMap g_ValueMap_128[];
extern const ItemValueMap g_ValueMap_129[];
extern const ItemValueMap g_ValueMap_131[];
extern const ItemValueMap g_ValueMap_132[];
extern const ItemValueMap g_ValueMap_133[];
extern const ItemValueMap g_ValueMap_134[];
extern const ItemValueMap g_ValueMap_137[];
extern const ItemValueMap g_ValueMap_152[];
extern const ItemValueMap g_ValueMap_171[];
extern const ItemValueMap g_ValueMap_173[];
extern const ItemValueMap g_ValueMap_177[];
extern const ItemValueMap g_ValueMap_178[];
extern const ItemValueMap g_ValueMap_179[];
extern const ItemValueMap g_ValueMap_180[];
extern const ItemValueMap g_ValueMap_181[];
extern const ItemValueMap g_ValueMap_200[];
extern const ItemValueMap g_ValueMap_201[];
extern const ItemValueMap g_ValueMap_209[];
extern const ItemValueMap g_ValueMap_227[];
extern const ItemValueMap g_ValueMap_342[];
extern const ItemValueMap g_ValueMap_343[];
extern const ItemValueMap g_ValueMap_346[];
extern const ItemValueMap g_ValueMap_347[];
extern const ItemValueMap g_ValueMap_404[];
extern const ItemValueMap g_ValueMap_406[];
extern const ItemValueMap g_ValueMap_444[];
extern const ItemValueMap g_ValueMap_512[];
extern const ItemValueMap g_ValueMap_522[];
extern const ItemValueMap g_ValueMap_523[];
extern const ItemValueMap g_ValueMap_526[];
extern const ItemValueMap g_ValueMap_602[];
extern const ItemValueMap g_ValueMap_603[];
extern const ItemValueMap g_ValueMap_679[];
extern const ItemValueMap g_ValueMap_680[];
extern const ItemValueMap g_ValueMap_918[];
extern const ItemValueMap g_ValueMap_919[];
extern const ItemValueMap g_ValueMap_928[];
extern const ItemValueMap g_ValueMap_938[];
extern const ItemValueMap g_ValueMap_939[];
extern const ItemValueMap g_ValueMap_947[];
extern const ItemValueMap g_ValueMap_951[];
extern const ItemValueMap g_ValueMap_954[];
extern const ItemValueMap g_ValueMap_955[];
extern const ItemValueMap g_ValueMap_956[];
extern const ItemValueMap g_ValueMap_957[];
extern const ItemValueMap g_ValueMap_958[];
extern const ItemValueMap g_ValueMap_959[];
extern const ItemValueMap g_ValueMap_960[];
extern const ItemValueMap g_ValueMap_961[];
extern const ItemValueMap g_ValueMap_962[];
extern const ItemValueMap g_ValueMap_963[];
extern const ItemValueMap g_ValueMap_964[];
extern const ItemValueMap g_ValueMap_965[];
extern const ItemValueMap g_ValueMap_966[];
extern const ItemValueMap g_ValueMap_967[];
extern const ItemValueMap g_ValueMap_968[];
extern const ItemValueMap g_ValueMap_969[];
extern const ItemValueMap g_ValueMap_1110[];
extern const ItemValueMap g_ValueMap_1158[];
extern const ItemValueMap g_ValueMap_1162[];
extern const ItemValueMap g_ValueMap_10012[];
extern const ItemValueMap g_ValueMap_10175[];
extern const ItemValueMap g_ValueMap_10176[];
extern const ItemValueMap g_ValueMap_10177[];
extern const ItemValueMap g_ValueMap_10178[];
extern const ItemValueMap g_ValueMap_10200[];
extern const ItemValueMap g_ValueMap_10202[];
extern const ItemValueMap g_ValueMap_10207[];
extern const ItemValueMap g_ValueMap_10208[];
extern const ItemValueMap g_ValueMap_10209[];
extern const ItemValueMap g_ValueMap_10210[];
extern const ItemValueMap g_ValueMap_10232[];
extern const ItemValueMap g_ValueMap_10234[];
extern const ItemValueMap g_ValueMap_10276[];
extern const ItemValueMap g_ValueMap_10277[];
extern const ItemValueMap g_ValueMap_10434[];

// Index row: the item, its map, how many lists the map holds (1 or 2) and its row count
// including the end rows.
typedef struct _ValueMapIndexRow {
    UINT16 itemId;
    UINT16 listCount;
    UINT32 rowCount;
    const ItemValueMap* map;
} ValueMapIndexRow;

#define STATIC_VALUE_MAP_COUNT 103

VPLX_BEGIN_DECLS
// The index of all static value maps, sorted by item id; *count receives the row count.
const ValueMapIndexRow* TblGetValueMapIndex(UINT* count);
// The static value map of an item, or NULL when the item has none.
const ItemValueMap* TblFindStaticValueMap(UINT16 itemId);
VPLX_END_DECLS
