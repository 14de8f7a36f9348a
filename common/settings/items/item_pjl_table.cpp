// The getters of the PJL job-variable table.
// The PJL command sessions that read the table are the application library's (exclude/pjl_*,
// exclude/exc_*).
#include "item_pjl_table.h"

const PjlCommandTable* TblGetFeatureValueTable(void) { return &g_PjlCommandTable; }

INT32 TblGetFeatureValueCount(void) { return PJL_COMMAND_ROWS; }

INT32 TblGetValueNameListCount(const PjlValueList* list)
{
    if (!list) return 0;
    for (UINT i = 0; i < PJL_VALUE_LISTS; i++)
        if (g_PjlValueLists[i] == list) return list->count;
    return 0;
}
