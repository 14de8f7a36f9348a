// The font-substitution module's event without windows.
#include "font_substitution.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/context/context_pages.h"
#include "settings/context/context_event_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"

INT32 PgFontEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (event != EVENT_CONTROL_STATE || !ctx || !data) return 0;
    ControlStateEvent* e = (ControlStateEvent*)data;
    if (!e->control || e->control->controlId != CTL_TTF_PRINTER_FONTS) return 0;
    if (DmGetCurCallSrc(ctx) == 0 || (e->page && e->page->pageId == PAGE_USER_TTF)) {
        e->control->state = (e->control->state & ~CONTROL_STATE_GREY_MASK) | (1u << CONTROL_STATE_GREY_SHIFT);
        e->handled = 1;
    }
    return 1;
}
