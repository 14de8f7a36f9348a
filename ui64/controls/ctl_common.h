// Small services the control dispatch, the common subclass procedure and the page refresh
// share: the hide and grey tests of a control row, the page repaint request, and the context
// and rows behind a control window.
#pragma once
#include "controls/ctl_dispatch.h"
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// Hide state 1 (bits 0-1 of the row's state).
BOOL CtlIsHidden(const ControlRow* control);
// Grey state 1 (bits 2-3); states 2 and 3 are not greyed.
BOOL CtlIsGreyed(const ControlRow* control);
// Posts WM_PAINT to the page's window (nothing without one).
void CtlPostPagePaint(PageRow* page);
// The context of the page window that is the control window's parent (its DWLP_USER), or NULL.
DriverContext* CtlContextOfControlWindow(HWND window);
VPLX_END_DECLS

VPLX_BEGIN_DECLS
// The hand and pressed cursors of the clickable controls and the lock overlays (cursors 8000
// and 8001 of the string library, the system's hand when the library has none). Showing the
// hand keeps the cursor it replaces; restoring puts that one back and forgets it.
void CtlShowHandCursor(DriverContext* ctx);
// The pressed cursor, only while the hand shows.
void CtlShowPressedCursor(DriverContext* ctx);
void CtlRestoreCursor(DriverContext* ctx);
// 0 none, 1 the hand, 2 the pressed cursor.
INT32 CtlCursorShown(DriverContext* ctx);
VPLX_END_DECLS

// The auto-repeat of step buttons: a push button whose extra data is of kind 5 repeats its
// step while held (timer 2 on the button, 100 ms, the first repeat after 3 ticks).
enum { CTL_REPEAT_TIMER = 2, CTL_REPEAT_PERIOD_MS = 100, CTL_REPEAT_DELAY_TICKS = 3, CTL_MSG_REPEAT = 0x8002 };
// Bounds of one repeat loop: the ticks and the messages it handles before it ends by itself.
enum { CTL_REPEAT_MAX_TICKS = 3000, CTL_REPEAT_MAX_MESSAGES = 100000 };

VPLX_BEGIN_DECLS
// One step of a held step button (the button family's step rows); non-zero when it stepped.
typedef INT32 (*CtlRepeatStepFn)(DriverContext* ctx, PageRow* page, ControlRow* control);
// Installs the step the repeat loop runs (NULL: the loop steps nothing); returns the previous.
CtlRepeatStepFn CtlSetRepeatStep(CtlRepeatStepFn step);
// TRUE for a push button whose extra data is of kind 5.
BOOL CtlIsRepeatButton(const ControlRow* control);
VPLX_END_DECLS
