// The list-like controls of the property pages: drop-down combo boxes (type 43 with texts, 48
// owner-drawn with pictures and greyed marks), list boxes (42), owner-drawn picture lists (47),
// the check list whose entries each stand for an on/off item (49) and the preset list (50).
//
// The entries are the options of the control's description node in list order, up to the
// first option code 0 and without the options the rules disable; each entry keeps its option
// code as item data, and its text is the string of that code. The entry whose code is the
// item's option value is selected (16-bit items compare the low 16 bits in the combo boxes).
// A choice goes through the value change of the pages, which runs the alerts and actions; an
// option the rules grey stays listed, and choosing it on a control with a greyed-information
// block shows the control's message and keeps the old value.
#pragma once
#include "pages/dlg_state.h"

// Control flag: the entries of a picture list are pictures only.
#define CTL_FLAG_PICTURES_ONLY 0x8000000u

// Record of EVENT_CONTROL_CHANGED: a combo box change took effect.
typedef struct _CtlControlEvent {
    ControlRow* control;
} CtlControlEvent;

// The greyed-information block (extra data kind 4), as read from the control's extra data.
typedef struct _CtlGreyedInfo {
    INT32 flag;        // non-zero: choosing a greyed option shows the control's message
    UINT16 pictureId;  // the information picture drawn beside greyed options (0: none)
} CtlGreyedInfo;

VPLX_BEGIN_DECLS
// ---- combo boxes (43, 48) -----------------------------------------------------------------
// Init: fills the list with the offered options, then CtlRefreshCombo; 0. Nothing without a
// control window or an item.
INT32 CtlInitCombo(DriverContext* ctx, PageRow* page, ControlRow* control);
// Selects the entry of the item's option value, or clears the selection when none has it.
void CtlRefreshCombo(DriverContext* ctx, PageRow* page, ControlRow* control);
// Type 48: selects the entry of the value only once the item was written; without a matching
// entry the selection stays.
void CtlRefreshWrittenCombo(DriverContext* ctx, PageRow* page, ControlRow* control);
// CBN_SELCHANGE on the context's current page: greyed choice, the same value again (its alerts
// and actions run), or a new value (event EVENT_CONTROL_CHANGED when it took effect); 1 when
// handled, else 0.
INT32 CtlComboCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// Type 48, WM_DRAWITEM: draws an entry (text, swatch or information picture, colours by the
// grey and selection state; an option without a text shows the picture its code names); 1
// when drawn, else 0.
INT32 CtlDrawComboItem(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);

// ---- list boxes (42, 47, 49) ---------------------------------------------------------------
// Type 42 init: fills the list (no selection is made); 0.
INT32 CtlInitList(DriverContext* ctx, PageRow* page, ControlRow* control);
// Selects the entry of the full 32-bit option value, or clears the selection.
void CtlRefreshList(DriverContext* ctx, PageRow* page, ControlRow* control);
// LBN_SELCHANGE: 0 when the chosen code is the value already; the greyed choice or a new value
// through the value change: 1.
INT32 CtlListCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// Types 47, 49 init: entries without texts, then CtlRefreshList; 0.
INT32 CtlInitPictureList(DriverContext* ctx, PageRow* page, ControlRow* control);
// Type 47: WM_DRAWITEM draws an entry (its picture with CTL_FLAG_PICTURES_ONLY, else its
// option's text when the option has one, after the greyed-information picture, and the
// picture its code names when it has none), and
// WM_CTLCOLORLISTBOX gives the list background (button face when greyed, else white); 1 when
// handled.
INT32 CtlDrawPictureListItem(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam);
// Type 49: draws the entries with their check marks and gives the list background (1); a
// space or a click toggles the item of the selected entry (the control's extra data is the
// array of the entries' item ids, ended by item id 0) and tells the sheet that something
// changed (0, so that the list's own handling goes on).
INT32 CtlCheckListMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                          LPARAM lParam);

// ---- preset list (50) ------------------------------------------------------------------------
// Init: one entry per offered option, at most as many as the per-user preset list holds, each
// with the preset's key as text; then CtlRefreshList; 0. Without a node the list is left alone.
INT32 CtlInitPresetList(DriverContext* ctx, PageRow* page, ControlRow* control);
// LBN_SELCHANGE: applies the chosen preset and runs its alerts; a refused preset restores the
// settings, beeps and falls back to the first entry. The page is refreshed; 1.
INT32 CtlPresetListCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// WM_DRAWITEM: draws an entry with the preset's name, the preset applied to the working
// settings for the drawing and taken back afterwards; 1 when drawn.
INT32 CtlDrawPresetListItem(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                            LPARAM lParam);

// ---- shared ------------------------------------------------------------------------------------
// The control's greyed-information block; FALSE when it has none.
BOOL CtlGetGreyedInfo(const ControlRow* control, CtlGreyedInfo* info);
VPLX_END_DECLS
