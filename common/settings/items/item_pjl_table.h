// The PJL job-variable table, which the application library's PJL engine and the settings
// library's selectable-value lists read alike (rows in tables/pjl_rows.h), and its small
// companion tables.
#pragma once
#include "settings/context/context.h"
#include "settings/tables/pjl_rows.h"

VPLX_BEGIN_DECLS
// The PJL job-variable table (39 rows) and its row count.
const PjlCommandTable* TblGetFeatureValueTable(void);
INT32 TblGetFeatureValueCount(void);
// The number of value rows of one of the table's value lists, found by the list's identity;
// 0 for any other list (and for NULL).
INT32 TblGetValueNameListCount(const PjlValueList* list);  // For the other setting of a build switch.
VPLX_END_DECLS
