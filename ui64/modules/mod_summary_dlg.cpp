// The settings summary's half with windows (mod_summary_dlg.h); the text itself comes from the
// window-less builder (features/summary.h).
#include "modules/mod_summary_dlg.h"
#include "features/summary.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

enum { PLAIN_CHARS = 1025 };

// In a multi-line control the two characters "\n" of a text stand for a line break.
static void ExpandLineBreaks(LPWSTR text)
{
    INT32 n = lstrlenW(text);
    for (INT32 i = 0; i + 1 < n; i++) {
        if (text[i] != '\\' || text[i + 1] != 'n') continue;
        text[i] = '\r';
        text[i + 1] = '\n';
        i++;
    }
}

void PgSummaryBuild(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!ctx || !page || !control || !control->window) return;
    const PgSummaryList* list = PgSummaryFindList(page->pageId, control->controlId);
    INT32 capacity = list ? PG_SUMMARY_CHARS : PLAIN_CHARS;
    if (!list && control->item && ItemStringCapacity(control->item) > (UINT)capacity)
        capacity = (INT32)ItemStringCapacity(control->item);
    LPWSTR text = (LPWSTR)UtilAllocZero((SIZE_T)capacity * sizeof(WCHAR));
    LPWSTR shown = (LPWSTR)UtilAllocZero((SIZE_T)capacity * sizeof(WCHAR));
    if (text && shown) {
        if (list) {
            PgSummaryBuildText(ctx, list, text, capacity);
        } else if (!control->item || !ItemGetString(ctx, control->item, text)) {
            GetWindowTextW(control->window, text, capacity);
        }
        text[capacity - 1] = 0;
        GetWindowTextW(control->window, shown, capacity);
        if (GetWindowLongW(control->window, GWL_STYLE) & ES_MULTILINE) ExpandLineBreaks(text);
        if (lstrcmpW(text, shown) != 0) SetWindowTextW(control->window, text);
    }
    UtilFreeGlobal(text);
    UtilFreeGlobal(shown);
}

INT32 PgSummaryDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                      void* priv)
{
    if (!page || !control) return 0;
    if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
    if (page->pageId == PAGE_STATUS && control->controlId == CTL_STATUS_LIST && message == WM_PAINT)
        PgSummaryBuild(ctx, page, control);
    return 0;
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_STATUS, CTL_STATUS_LIST}};

const ModControlRef* PgSummaryDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
