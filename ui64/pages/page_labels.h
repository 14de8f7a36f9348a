// Which control of a page names each setting control beside it: the check box's own text, the
// label before a choice or list, the group box around a list of radio buttons. Generated at
// build time from page_rows.txt (gen_pages.py --labels); the words themselves are read from the
// language library's dialog template of the page, so that they are the display language's.
#pragma once
#include "settings/context/context.h"

typedef struct _PgLabelRow {
    UINT16 symbolId;          // the setting control's symbol (its item is the symbol's item)
    UINT16 pageId;            // the page whose dialog template holds the texts
    UINT16 textControlId;     // the control whose text names the setting; 0: the page's caption
    UINT16 headingControlId;  // the check box the label is indented under; 0: none
} PgLabelRow;

VPLX_BEGIN_DECLS
// The rows, one per setting control of each page in table order; *count (when given) receives
// their number.
const PgLabelRow* PgLabelRows(INT32* count);
VPLX_END_DECLS
