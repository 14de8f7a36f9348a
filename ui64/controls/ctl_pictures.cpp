// Picture and icon controls. See ctl_pictures.h.
#include "controls/ctl_pictures.h"
#include "controls/ctl_options.h"
#include "description/desc_node_rules.h"
#include "pages/dlg_draw.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_event_ids.h"
#include "settings/resources/res_pictures.h"
#include <string.h>

namespace {

enum { ADJUST_NEUTRAL = 50, ADJUST_COUNT = 6, ADJUST_FIRST_WORD = 3 };
// Drawing flags of the layers over the first picture.
enum : UINT32 { FIRST_PICTURE = 0, LAYER = RES_PIC_TRANSPARENT };

BOOL IsPickOne(const FeatureNode* node) { return DescNodeKind(node) == DESC_TYPE_PICKONE; }

// Only the current option of a PickOne node that no other control stands for is shown.
BOOL OnlyCurrent(const ControlRow* control) { return IsPickOne(control->node) && control->linkedControlId == 0; }

BOOL HasOptions(const ControlRow* control) { return control && control->node && DescNodeValue(control->node); }

void ResetAdjustments(PictureState* ps)
{
    for (INT32 i = 0; i < ADJUST_COUNT; i++) ps->adjust[i] = ADJUST_NEUTRAL;
}

BOOL InList(const UINT16* list, UINT16 code)
{
    for (; *list; list++)
        if (*list == code) return TRUE;
    return FALSE;
}

}  // namespace

// 1 for a code of the portrait page pictures, 2 for the landscape ones, else 0.
static INT32 CtlPagePictureOrientation(UINT16 code)
{
    if (!code) return 0;
    if (InList(kCtlPortraitPictures, code)) return 1;
    if (InList(kCtlLandscapePictures, code)) return 2;
    return 0;
}

void CtlRefreshPicture(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)ctx, (void)page;
    if (control && control->window) InvalidateRect(control->window, NULL, FALSE);
}

void CtlDrawLayeredPicture(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* rect)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !HasOptions(control)) return;
    if (dc && !rect) dc = NULL;
    PictureState* ps = &s->pictures;
    COLORREF savedKey = ps->keyBackground;
    HDC savedCaller = ps->callerDC;
    BOOL onlyCurrent = OnlyCurrent(control);
    LONG_PTR current = onlyCurrent ? ItemGetControlOptionValue(ctx, control) : 0;
    // The six adjustments from the items the block names.
    const UINT16* adjust = (const UINT16*)CtlGetExtraData(control, 1);
    if (adjust) {
        for (INT32 i = 0; i < ADJUST_COUNT; i++) {
            UINT16 item = adjust[ADJUST_FIRST_WORD + i];
            ps->adjust[i] = (INT32)(item ? ItemGetOptionValueById(ctx, item, NULL) : 0) + ADJUST_NEUTRAL;
        }
        ps->adjustedRequest = 1;
    }
    if (dc) ps->callerDC = dc;
    else if (s->paintDC) ps->callerDC = s->paintDC;
    if (!dc && CtlGetExtraData(control, 8)) ps->keyBackground = RGB(255, 255, 255);
    // Where the pictures go, and the rectangle the modules draw their previews against.
    RECT area = {0, 0, 0, 0};
    if (dc) {
        area = *rect;
        OffsetRect(&area, -area.left, -area.top);
    } else if (control->window) {
        GetClientRect(control->window, &area);
    }
    HWND window = dc ? NULL : control->window;
    ResBeginPictureBatch(ctx);
    BOOL pagePictureFound = FALSE;
    UINT32 flags = FIRST_PICTURE;
    CtlOptionWalk walk;
    CtlBeginOptionWalk(&walk, control->node);
    BOOL offered = FALSE;
    for (UINT16 code; (code = CtlNextOption(ctx, &walk, &offered)) != 0;) {
        if (onlyCurrent && (LONG_PTR)code != current) continue;
        CtlPictureAdjustEvent e56 = {control, code, CTL_PICTURE_NO_OVERRIDE};
        CtxBroadcastEvent(ctx, EVENT_PICTURE_ADJUST, &e56);
        if (e56.override != CTL_PICTURE_NO_OVERRIDE) {
            ResetAdjustments(ps);
            ps->adjust[0] = (INT32)(INT64)e56.override + ADJUST_NEUTRAL;
            ps->adjustedRequest = 1;
        }
        if (!offered) continue;
        ResDrawPictureControl(ctx, page, control, window, dc ? rect : NULL, code, flags, FALSE);
        INT32 orientation = pagePictureFound ? 0 : CtlPagePictureOrientation(code);
        if (orientation) {
            pagePictureFound = TRUE;
            INT32 layout = TblFindPictureLayoutIndex(code);
            CtlPagePictureEvent e7 = {control,
                                      orientation == 1 ? (UINT64)CTL_PREVIEW_BOX_SHORT
                                                       : (UINT64)CTL_PREVIEW_BOX_LANDSCAPE_LONG,
                                      orientation == 1 ? (UINT64)CTL_PREVIEW_BOX_LONG : (UINT64)CTL_PREVIEW_BOX_SHORT,
                                      dc,
                                      &area,
                                      (UINT64)(layout > 0 ? layout : 0)};
            CtxBroadcastEvent(ctx, EVENT_PAGE_PICTURE, &e7);
        }
        if (IsPickOne(control->node)) break;
        flags = LAYER;
        ps->adjustedRequest = 0;
    }
    if (control->controlId == 0) {
        CtlUnnamedPictureEvent e29 = {control, &area, 0};
        CtxBroadcastEvent(ctx, EVENT_UNNAMED_PICTURE, &e29);
    }
    ResEndPictureBatch(ctx, window, dc ? rect : NULL);
    ps->callerDC = savedCaller;
    ps->adjustedRequest = 0;
    ResetAdjustments(ps);
    ps->keyBackground = savedKey;
}

void CtlRefreshIcon(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!HasOptions(control) || !control->window) return;
    BOOL onlyCurrent = OnlyCurrent(control);
    LONG_PTR current = onlyCurrent ? ItemGetControlOptionValue(ctx, control) : 0;
    CtlOptionWalk walk;
    CtlBeginOptionWalk(&walk, control->node);
    for (UINT16 code; (code = CtlNextOfferedOption(ctx, &walk)) != 0;) {
        if (onlyCurrent && (LONG_PTR)code != current) continue;
        ResDrawIconOnWindow(ctx, control->window, code);
        if (IsPickOne(control->node)) break;
    }
}
