// The static page and control tables of the property sheets: the 79 page rows with their
// control rows, generated at build time from page_rows.txt (gen_pages.py), and the page table
// that driver contexts copy. The rows are read-only; every context works on its own copy.
#pragma once
#include "settings/context/context_pages.h"

#define PG_STATIC_PAGE_COUNT 79

VPLX_BEGIN_DECLS
// The generated page rows in table order; *count (when given) receives their number.
const PageRow* PgTblStaticPageRows(INT32* count);
// Installs the static page table for the contexts created from now on; returns the previous one.
const PageTable* PgTblInstall(void);
// The static row of a page by its id, or NULL.
const PageRow* PgTblFindStaticPage(UINT16 pageId);
VPLX_END_DECLS
