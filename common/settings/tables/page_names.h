// The names of the property pages and the symbols of their controls with their dialog ids, as
// the page rows give them (generated from ui64/pages/page_rows.txt). The description's rule
// lines name pages and controls; every driver library resolves those names through this one
// table, so that the compiled description image and its cache file come out the same bytes
// whichever library builds them, with or without the property sheets.
#pragma once
#include "settings/tables/table_types.h"

// One page: its name, its dialog template id and its controls (count rows of the control
// names from first on).
typedef struct _PageNameRow {
    const char* name;
    UINT16 pageId;
    UINT16 firstControl;
    UINT16 controlCount;
} PageNameRow;

// One control of a page: the symbol of its row and its dialog control id.
typedef struct _PageControlName {
    UINT16 symbolId;
    UINT16 controlId;
} PageControlName;

VPLX_BEGIN_DECLS
// The pages in table order; *count receives their number.
const PageNameRow* TblPageNameRows(INT32* count);
// The controls of every page, page after page in control order.
const PageControlName* TblPageControlNames(void);
// The page of that name (strcmp), or NULL.
const PageNameRow* TblFindPageName(const char* name);
// The dialog id of the first control showing the symbol: on the page when one is given, else
// on the first page in table order that has one; FALSE when none does.
BOOL TblFindPageControl(const PageNameRow* page, UINT16 symbolId, UINT16* controlId);
VPLX_END_DECLS
