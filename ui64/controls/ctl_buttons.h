// Buttons of the property pages: check boxes (type 22, a 0/1 setting), radio buttons (type 41,
// the buttons of a group share one item whose value is the control id of the chosen button),
// and owner-drawn push buttons (type 21, and type 24 with a two-part label) that show the
// pictures of their node's options and run the description's actions for that node when
// clicked. A push button with step rows (auto-repeat) adds a step to other controls' values
// while it is held down. The push buttons' refresh is the static text refresh of the labels.
#pragma once
#include "controls/ctl_extra.h"
#include "pages/dlg_state.h"

// The two-part label (ButtonLabelExtra) and the step rows (StepButtonExtra) are extra data
// blocks of controls/ctl_extra.h.

// Label of a button that has no text (button label table).
#define CTL_LABEL_NONE 0xFFFFu

VPLX_BEGIN_DECLS
// Check box: refresh sets the check state to the option value; the command stores the inverse
// of the value when the box's state and the value disagree (1), else nothing (0); activate (a
// click on a picture standing for the box) toggles the value (1).
void CtlRefreshCheck(DriverContext* ctx, PageRow* page, ControlRow* control);
INT32 CtlCheckCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
INT32 CtlActivateCheck(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// Radio button: checked when the low 16 bits of the option value are its control id; the
// command stores the control id when the button's state and the value disagree (1), else 0;
// activate stores the control id (1).
void CtlRefreshRadio(DriverContext* ctx, PageRow* page, ControlRow* control);
INT32 CtlRadioCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
INT32 CtlActivateRadio(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// Push button init (type 21): with a row in the button label table the window text becomes
// that label's string (empty for CTL_LABEL_NONE). 1.
INT32 CtlInitButton(DriverContext* ctx, PageRow* page, ControlRow* control);
// Labelled button init (type 24): with its two-part label the window text becomes the first
// string, a blank and the second. 1.
INT32 CtlInitLabelButton(DriverContext* ctx, PageRow* page, ControlRow* control);
// Push button command: unless the node's active alert is shown, the node's actions run for
// the control's change kind. 1.
INT32 CtlButtonCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// WM_MEASUREITEM (the item is the button's client size) and WM_DRAWITEM (face, label and the
// pictures of the offered options): 1; other messages 0.
INT32 CtlButtonMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedure of types 21 and 24: the common subclass procedure for a window bound to a
// control row, else 0.
LRESULT CALLBACK CtlButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One step of an auto-repeat button: every step row's control on the page that has an item and
// a numeric node gets its option value + step, held to the node's range, stored without alerts.
// Rows whose control is missing are skipped. 1.
INT32 CtlApplyStepRows(DriverContext* ctx, PageRow* page, ControlRow* button);
VPLX_END_DECLS
