// The property pages' record of a driver context. See dlg_state.h.
#include "pages/dlg_state.h"
#include "pages/res_pictures.h"

static void ReleaseState(DriverContext* ctx)
{
    DialogState* s = ctx->work->dialog;
    ResEndPictureBatch(ctx, NULL, NULL);  // a batch left open gives back its DC and bitmap
    if (s->pictures.offscreenDC) {
        SelectObject(s->pictures.offscreenDC, s->pictures.savedBitmap);
        DeleteDC(s->pictures.offscreenDC);
    }
    if (s->pictures.offscreenBitmap) DeleteObject(s->pictures.offscreenBitmap);
    if (s->pictures.callerBitmap) DeleteObject(s->pictures.callerBitmap);
    if (s->tipTimer && s->tipPage) KillTimer(s->tipPage, s->tipTimer);
    if (s->tipWindow && IsWindow(s->tipWindow)) DestroyWindow(s->tipWindow);
    if (s->buttonFaceBrush) DeleteObject(s->buttonFaceBrush);
    if (s->whiteBrush) DeleteObject(s->whiteBrush);
    HeapFree(GetProcessHeap(), 0, s);
    ctx->work->dialog = NULL;
}

DialogState* DlgGetState(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    if (ctx->work->dialog) return ctx->work->dialog;
    DialogState* s = (DialogState*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *s);
    if (!s) return NULL;
    for (int i = 0; i < 6; i++) s->pictures.adjust[i] = 50;
    s->pictures.keyBackground = GetSysColor(COLOR_BTNFACE);
    ctx->work->dialog = s;
    return s;
}

void DlgInstallStateRelease(void) { UiSetDialogStateRelease(ReleaseState); }
