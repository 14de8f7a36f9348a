// The names the description's rule lines refer to besides items and values: property pages,
// their dialog controls and the alert messages. Pages and controls come from the page-name
// table that every driver library carries (never from the page table a library installs for
// its sheets), messages from the driver's message table: the image a description compiles
// to is then the same whichever library builds it.
#include "description/desc_rules.h"
#include "settings/tables/message_table.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/page_names.h"

BOOL DescRuleFindPage(LPCSTR name, UINT16* pageId)
{
    const PageNameRow* page = TblFindPageName(name);
    if (!page) return FALSE;
    *pageId = page->pageId;
    return TRUE;
}

BOOL DescRuleFindControl(LPCSTR pageName, LPCSTR name, UINT16* controlId)
{
    const PageNameRow* page = NULL;
    if (pageName) {
        page = TblFindPageName(pageName);
        if (!page) return FALSE;
    }
    const SymbolRow* symbol = CtxFindSymbolByName(name);
    return symbol && TblFindPageControl(page, symbol->symbolId, controlId);
}

BOOL DescRuleFindMessage(LPCSTR name, UINT16* messageId)
{
    const MessageRow* row = TblFindMessageByName(name);
    if (!row) return FALSE;
    *messageId = row->messageId;
    return TRUE;
}
