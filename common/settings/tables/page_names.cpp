// Lookups over the page-name table (page_names.h).
#include <string.h>
#include "settings/tables/page_names.h"

const PageNameRow* TblFindPageName(const char* name)
{
    if (!name) return NULL;
    INT32 count = 0;
    const PageNameRow* rows = TblPageNameRows(&count);
    for (INT32 i = 0; i < count; i++)
        if (rows[i].name && !strcmp(rows[i].name, name)) return &rows[i];
    return NULL;
}

static BOOL FindOnPage(const PageNameRow* page, UINT16 symbolId, UINT16* controlId)
{
    const PageControlName* c = TblPageControlNames() + page->firstControl;
    for (UINT16 i = 0; i < page->controlCount; i++) {
        if (c[i].symbolId != symbolId) continue;
        *controlId = c[i].controlId;
        return TRUE;
    }
    return FALSE;
}

BOOL TblFindPageControl(const PageNameRow* page, UINT16 symbolId, UINT16* controlId)
{
    if (page) return FindOnPage(page, symbolId, controlId);
    INT32 count = 0;
    const PageNameRow* rows = TblPageNameRows(&count);
    for (INT32 i = 0; i < count; i++)
        if (FindOnPage(&rows[i], symbolId, controlId)) return TRUE;
    return FALSE;
}
