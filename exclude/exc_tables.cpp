// The application library's data accessors over the PJL engine's companion tables.
#include "exc_tables.h"
#include "settings/base/value_block.h"

const PjlItemList* ExcTblRequiredBaseItems(void) { return &g_PjlRequiredBaseItems; }
UINT32 ExcTblRequiredBaseItemCount(void) { return g_PjlRequiredBaseItems.count; }
const PjlItemPairList* ExcTblChangeAliases(void) { return &g_PjlChangeAliases; }
UINT32 ExcTblChangeAliasCount(void) { return g_PjlChangeAliases.count; }
const PjlWatermarkFieldList* ExcTblWatermarkFields(void) { return &g_PjlWatermarkFields; }
UINT32 ExcTblWatermarkFieldCount(void) { return g_PjlWatermarkFields.count; }

const char* ExcTblWatermarkKeyName(UINT32 index) { return index < 2 ? g_PjlWatermarkKeyNames[index] : NULL; }

UINT32 DmGetSection3Size(void) { return VB_SECTION3_SIZE; }

BYTE* CtxGetDevmodeSection3(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return NULL;
    BYTE* start = (BYTE*)ctx->values;
    UINT16 base = VbGetU16(start + VB_OFS_SECTION3_WORD);
    return base + VB_SECTION3_SIZE <= VB_BLOCK_SIZE ? start + base : NULL;
}
