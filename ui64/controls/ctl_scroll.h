// Scroll bars, sliders and spins of the property pages: a numeric setting moved with a scroll
// bar. Types 23 and 81 are small vertical scroll bars used as spins beside a numeric edit
// (display units for lengths); type 82 is a plain horizontal scroll bar; type 84 a horizontal
// scroll bar the driver paints itself as a slider with a minus button, a plus button, a square
// thumb and an optional track picture, which runs right to left when a feature module says so
// (event 58); type 85 a trackbar. Ranges come from the node's numeric record (0-200 for the
// bars and -100 to 100 for spins without one); positions follow the item at every refresh.
#pragma once
#include "controls/ctl_extra.h"
#include "pages/dlg_state.h"

// Steps and track picture: ScrollStepExtra of controls/ctl_extra.h (kind 3).

// Feature-module events of the scroll types: 43 (a display-unit spin moved; CtlValueEvent with
// the position), 46 (a spin's range; CtlSpinRangeEvent) and 58 (whether a slider runs right to
// left; CtlValueEvent, a module sets its value non-zero): settings/context/context_event_records.h.

// What the common window procedure passes as lParam of WM_LBUTTONDOWN to a slider's message
// handler: the click's lParam (client coordinates), and the pressed-arrow overlay the handler
// made (NULL when the click is not on an arrow), which the caller destroys after the scroll
// bar's own click handling.
typedef struct _CtlSliderPress {
    LPARAM point;
    HWND overlay;
} CtlSliderPress;

VPLX_BEGIN_DECLS
// Scroll bars and sliders (types 82, 84): init sets the range (and switches the theme off for a
// slider): 1, 0 without control or item. Refresh sets the position (maximum - value for a
// reversed slider) and disables a greyed control; a slider is painted again.
INT32 CtlInitScrollBar(DriverContext* ctx, PageRow* page, ControlRow* control);
void CtlRefreshScrollBar(DriverContext* ctx, PageRow* page, ControlRow* control);
void CtlRefreshSlider(DriverContext* ctx, PageRow* page, ControlRow* control);
// WM_HSCROLL from this bar (not greyed): the new position by the scroll code, held to the
// range, stored with its alerts and actions and the page refreshed: 1; SB_ENDSCROLL, which
// follows every scroll, stores nothing: 1. WM_CTLCOLORSCROLLBAR of a slider with a track picture: the
// null brush as the page's dialog result: 1. WM_LBUTTONDOWN of a slider (lParam a
// CtlSliderPress): the pressed-arrow overlay over the arrow under the click, none elsewhere:
// 0. Else 0.
INT32 CtlScrollBarMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                          LPARAM lParam);
// Paints a slider left to right or right to left (minus and plus exchanged).
void CtlPaintSlider(DriverContext* ctx, PageRow* page, ControlRow* control);
void CtlPaintSliderReversed(DriverContext* ctx, PageRow* page, ControlRow* control);
void CtlDrawSlider(DriverContext* ctx, PageRow* page, ControlRow* control, INT32 reversed);
// The width of a horizontal scroll bar's arrow: each end button and the thumb of a slider.
INT32 CtlGetArrowWidth(void);
// 1 when a feature module makes this slider run right to left (event 58).
INT32 CtlIsSliderReversed(DriverContext* ctx, ControlRow* control);

// Trackbar (type 85): init sets range and position (1; 0 without control or item); refresh the
// position; WM_HSCROLL from it stores the position without alerts (1).
INT32 CtlInitTrackbar(DriverContext* ctx, PageRow* page, ControlRow* control);
void CtlRefreshTrackbar(DriverContext* ctx, PageRow* page, ControlRow* control);
INT32 CtlTrackbarMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);

// Spins (types 23, 81): init sets the range (a module's answer to event 46 wins) and refreshes:
// 0. Refresh sets the position (display units for controls with the display-unit flag) and
// disables a greyed spin. WM_VSCROLL from the spin (not greyed): up raises, down lowers by one,
// pages by the block's page step (0 without a track picture), held to the range, stored
// without alerts, the linked edit repainted and the sheet told of the change: 1.
INT32 CtlInitSpin(DriverContext* ctx, PageRow* page, ControlRow* control);
void CtlRefreshSpin(DriverContext* ctx, PageRow* page, ControlRow* control);
INT32 CtlSpinMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// The position of a scroll code: pos moved by line and page steps (the signs of a horizontal
// bar: left lowers, right raises; a vertical spin passes vertical = TRUE: up raises), the
// thumb's signed 16-bit position from the high word of wParam, SB_LEFT and SB_RIGHT one step
// of 1; then held to [minimum, maximum].
LONG CtlScrollPosition(UINT code, WPARAM wParam, LONG pos, LONG line, LONG page, LONG minimum, LONG maximum, BOOL vertical);
VPLX_END_DECLS
