// The paper codes that the paper geometry treats apart: the custom sizes, whose dimensions come
// from the custom-size slots instead of the description, and the output paper that follows the
// input paper.
#include "paper_items.h"
#include "settings/paper/paper_slots.h"

BOOL ItemIsPaperInCustomTable(LONG_PTR paperId, DriverContext* ctx)
{
    if (!paperId) return FALSE;
    INT32 rows = UsetGetPaperSlotRows(ctx);
    for (INT32 slot = 0; slot < rows; slot++)
        if (UsetSlotToPaperId((UINT16)slot, (UINT16)rows) == paperId) return TRUE;
    return FALSE;
}

BOOL ItemIsCustomPaperCode(LONG_PTR paperId)
{
    return UsetIsFreeSizePaper(paperId) || paperId == PAPER_CUSTOM_PRINT || paperId == PAPER_CUSTOM_PAGE;
}

BOOL ItemIsSameAsInputPaper(LONG_PTR paperCode) { return paperCode == PAPER_SAME_AS_INPUT; }
