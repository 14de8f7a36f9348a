// The hand and pressed cursors of the clickable controls. See ctl_common.h.
#include "controls/ctl_common.h"
#include "settings/resources/res_strings.h"

static HCURSOR LoadOrHand(DriverContext* ctx, UINT id)
{
    HMODULE m = ResGetStringModule(ctx);
    HCURSOR c = m ? LoadCursorW(m, MAKEINTRESOURCEW(id)) : NULL;
    return c ? c : LoadCursorW(NULL, IDC_HAND);
}

void CtlShowHandCursor(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return;
    if (!s->handCursor) s->handCursor = LoadOrHand(ctx, 8000);
    HCURSOR previous = SetCursor(s->handCursor);
    if (s->cursorShown == 0) s->savedCursor = previous;
    s->cursorShown = 1;
}

void CtlShowPressedCursor(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !s->cursorShown) return;
    if (!s->pressedCursor) s->pressedCursor = LoadOrHand(ctx, 8001);
    SetCursor(s->pressedCursor);
    s->cursorShown = 2;
}

void CtlRestoreCursor(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !s->cursorShown) return;
    SetCursor(s->savedCursor);
    s->savedCursor = NULL;
    s->cursorShown = 0;
}

INT32 CtlCursorShown(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    return s ? s->cursorShown : 0;
}
