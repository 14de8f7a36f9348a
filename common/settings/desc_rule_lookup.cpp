// The names the description's rule lines refer to besides items and values: property pages,
// their dialog controls and the alert messages, answered from the template context's page
// and message tables (the tables every context copies).
#include "description/desc_rules.h"
#include "static_tables.h"
#include "ui_services.h"

BOOL CtxRuleFindPage(LPCSTR name, UINT16* pageId)
{
    PageRow* page = CtxFindPageByName(NULL, name);
    if (!page) return FALSE;
    *pageId = page->pageId;
    return TRUE;
}

BOOL CtxRuleFindControl(LPCSTR pageName, LPCSTR name, UINT16* controlId)
{
    PageRow* page = NULL;
    if (pageName) {
        page = CtxFindPageByName(NULL, pageName);
        if (!page) return FALSE;
    }
    ControlRow* control = CtxFindControlBySymbolName(NULL, page, name);
    if (!control) return FALSE;
    *controlId = control->controlId;
    return TRUE;
}

BOOL CtxRuleFindMessage(LPCSTR name, UINT16* messageId)
{
    const MessageRow* row = CtxFindMessageByName(NULL, name);
    if (!row) return FALSE;
    *messageId = row->messageId;
    return TRUE;
}
