// The page table over the generated page rows (page_rows_gen.cpp) and its lookups.
#include "pages/page_tables.h"

static PageTable s_StaticPages;

// The static page table over those rows (the table UiSetStaticPageTable installs).
static const PageTable* PgTblGetStaticPageTable(void)
{
    if (!s_StaticPages.rows) {
        INT32 count = 0;
        const PageRow* rows = PgTblStaticPageRows(&count);
        s_StaticPages.count = (INT16)count;
        s_StaticPages.rows = (PageRow*)rows;  // never written: contexts write their own copies
    }
    return &s_StaticPages;
}

const PageTable* PgTblInstall(void) { return UiSetStaticPageTable(PgTblGetStaticPageTable()); }

const PageRow* PgTblFindStaticPage(UINT16 pageId)
{
    INT32 count = 0;
    const PageRow* rows = PgTblStaticPageRows(&count);
    for (INT32 i = 0; i < count; i++)
        if (rows[i].pageId == pageId) return &rows[i];
    return NULL;
}
