// Item tips: the small pale-yellow popup that explains what the mouse rests on (the chosen
// entry of a combo box, an item of the preset icon list, a region of the printer picture, or
// a control with a tip string). A request prepares the tip hidden and starts a one-second
// timer on the page; when the timer fires with the mouse still over the control the tip shows.
// Nearly every other page event removes it. There is one tip per context.
#pragma once
#include "pages/dlg_state.h"

// The tip timer's id on the page window and its period.
enum { DLG_TIP_TIMER = 1, DLG_TIP_DELAY_MS = 1000 };
// The tip's background colour.
#define DLG_TIP_COLOUR 0xD8FFFFu

VPLX_BEGIN_DECLS
// DlgUpdateItemTip with the combo's current selection (entry -1); a NULL control removes the
// tip (a request that comes while a tip is still pending is ignored).
void DlgShowItemTipAt(DriverContext* ctx, ControlRow* control, HWND page, int x, int y);
// Replaces the tip: x and y are page client coordinates of the tip's top-left corner (for the
// icon list and the printer pictures the pointer position or the region's corner); entry is
// the combo entry to describe, -1 for the current selection. The same control with the same
// key (entry for combo types 43 and 48, y for the printer pictures 2067 and 3203, x for the
// others) keeps the tip as it is.
void DlgUpdateItemTip(DriverContext* ctx, ControlRow* control, HWND page, int x, int y, INT32 entry);
// The page's WM_TIMER for the tip timer: shows the pending tip when the cursor is still over
// the described control (a combo's dropped list counts); TRUE when the timer was the tip's.
BOOL DlgOnItemTipTimer(DriverContext* ctx, HWND page, UINT_PTR timer);
// TRUE while a tip (pending or shown) describes the control.
BOOL DlgItemTipDescribes(DriverContext* ctx, const ControlRow* control);
VPLX_END_DECLS
