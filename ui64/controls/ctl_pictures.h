// Picture and icon controls (types 2 and 3): a picture control shows, one over the other, the
// bitmaps of its node's options (only the current one for a PickOne node that no other
// control stands for), colour-adjusted when the control names the six adjustment items; after
// the first page picture the feature modules draw their previews over it (event 7). Icon
// controls draw the icon of the current option. The preset list draws its presets' pictures
// with the same routine into its own DC.
#pragma once
#include "pages/dlg_state.h"

// Portrait page pictures give a preview box of this size, landscape ones the same turned.
enum { CTL_PREVIEW_BOX_SHORT = 50, CTL_PREVIEW_BOX_LONG = 69, CTL_PREVIEW_BOX_LANDSCAPE_LONG = 68 };

// Record of event 7: the box the preview fills, the target DC (NULL: the control's window),
// the picture's rectangle moved to the origin, the page picture's row in the layout table.
typedef struct _CtlPagePictureEvent {
    ControlRow* control;
    UINT64 boxWidth;
    UINT64 boxHeight;
    HDC targetDC;
    RECT* picture;
    UINT64 layoutIndex;
} CtlPagePictureEvent;
static_assert(sizeof(CtlPagePictureEvent) == 48, "CtlPagePictureEvent: six 64-bit fields");

// Record of event 29.
typedef struct _CtlUnnamedPictureEvent {
    ControlRow* control;
    RECT* picture;
    UINT64 reserved;  // 0
} CtlUnnamedPictureEvent;
static_assert(sizeof(CtlUnnamedPictureEvent) == 24, "CtlUnnamedPictureEvent: three 64-bit fields");

// Record of event 56: a module that answers writes the adjustment (-50..50) into override;
// 0xFFFF means no answer.
typedef struct _CtlPictureAdjustEvent {
    ControlRow* control;
    UINT64 optionCode;
    UINT64 override;
} CtlPictureAdjustEvent;
static_assert(sizeof(CtlPictureAdjustEvent) == 24, "CtlPictureAdjustEvent: three 64-bit fields");
#define CTL_PICTURE_NO_OVERRIDE 0xFFFFu

VPLX_BEGIN_DECLS
// Refresh of a picture control: invalidates its window without erasing; the paint of the
// common window procedure draws it (CtlDrawLayeredPicture).
void CtlRefreshPicture(DriverContext* ctx, PageRow* page, ControlRow* control);
// Draws the control's pictures: with dc and rect into that rectangle of dc, else into the
// control's window. Nothing without a node with options. The six adjustments and the key
// background colour are as before afterwards.
void CtlDrawLayeredPicture(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* rect);
// Refresh of an icon control: the icon of the current option (of every offered option for a
// node that is not PickOne, or when another control stands for the icon) at the window's origin.
void CtlRefreshIcon(DriverContext* ctx, PageRow* page, ControlRow* control);
// The page pictures by orientation, each list ended by 0 (ctl_picture_data.cpp).
extern const UINT16 kCtlPortraitPictures[];
extern const UINT16 kCtlLandscapePictures[];
VPLX_END_DECLS
