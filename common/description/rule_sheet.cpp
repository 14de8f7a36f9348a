// The sheet's orientation as the finisher and tray rules see it.
#include "rule_sheet.h"
#include "settings/items.h"

enum { ITEM_FUNC_SELECT_NUP = 56, ITEM_FUNC_SELECT_DUPLEX = 58 };

// N-up layouts that put two pages side by side and so turn the sheet.
static BOOL IsTurningNupType(UINT32 t)
{
    return (t >= 1 && t <= 18) || (t >= 161 && t <= 164) || t == 129 || t == 130;
}

INT32 RuleIsPrintPaperLandscape(DriverContext* ctx)
{
    LONG_PTR o = ItemGetStoredValueById(ctx, ITEM_DM_ORIENTATION, NULL);
    if (ItemGetStoredValueById(ctx, ITEM_FUNC_SELECT_NUP, NULL) == 1 &&
        IsTurningNupType((UINT32)ItemGetStoredValueById(ctx, ITEM_NUP_TYPE, NULL)))
        return o == DMORIENT_PORTRAIT;
    if (ItemGetStoredValueById(ctx, ITEM_FUNC_SELECT_DUPLEX, NULL) == 1 &&
        (UINT32)ItemGetStoredValueById(ctx, ITEM_DUPLEX_TYPE, NULL) > 16)
        return o == DMORIENT_PORTRAIT;
    return o != DMORIENT_PORTRAIT;
}
