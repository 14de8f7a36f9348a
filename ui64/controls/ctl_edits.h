// The edit boxes of the property pages. Text edits (types 61, 62) show a string setting: the
// text limit and the password mark come from the description's string record (else from the
// item's size), line breaks of multi-line edits are kept in the setting as backslash and 'n',
// every change is stored as far as the item holds it (cut where the ANSI form would split a
// double-byte character), and blanks around the text are trimmed when the edit loses the focus.
//
// Numeric edits (type 63) show a number with the description's decimals and unit suffix, or a
// length in the display unit (tenths of a millimetre or hundredths of an inch) when the control
// asks for it. A keystroke that makes a length negative or too large for its item or for the
// settings model's units is undone; a typed number is stored while the user types (without
// alerts) only when it lies within the item's range, else it waits, so that the user can type
// on through smaller values; when the edit loses the focus the value is clamped into the range,
// stored and its alerts and actions run. The feature modules may show or compare other values
// (events below).
#pragma once
#include "controls/ctl_events.h"
#include "pages/dlg_state.h"

// Feature-module events of the numeric edits (38-41, 51) and their record CtlValueEvent:
// settings/context/context_event_records.h, through controls/ctl_events.h.

// Control flags read by the edits.
#define CTL_FLAG_TEXT_260 0x400000u         // a text limit above 260 becomes 260
#define CTL_FLAG_KEEP_BLANKS 0x800000u      // blanks around the text are kept
#define CTL_FLAG_DISPLAY_UNITS 0x80000000u  // the number is a length shown in the display unit

// Limits of a typed length: the largest whole millimetres and inches whose 1/1200-inch value
// fits a signed 32-bit integer.
#define CTL_MAX_WHOLE_MM 45455070
#define CTL_MAX_WHOLE_INCH 1789569
// Text limit of a numeric edit without a description node.
#define CTL_NUM_DEFAULT_LIMIT 6

VPLX_BEGIN_DECLS
// Init of types 61, 62: the text limit and the password character; 0.
INT32 CtlInitTextEdit(DriverContext* ctx, PageRow* page, ControlRow* control);
// Refresh of types 61, 62: shows the item's string (multi-line edits with real line breaks);
// nothing for a control whose text a feature module writes (extra data kind 4). The window
// text is set only when it differs.
void CtlRefreshTextEdit(DriverContext* ctx, PageRow* page, ControlRow* control);
// Command of types 61, 62: EN_CHANGE and EN_UPDATE store the text as far as the item holds it
// (1 when that changed the item; 0 when it held the text already, as after the refresh set it);
// EN_KILLFOCUS trims blanks and stores and shows the trimmed text (0). 0 for anything else and
// for items kept outside the settings sections.
INT32 CtlTextEditCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);

// Init of type 63: the text limit (the record's digits plus its suffix); 0.
INT32 CtlInitNumEdit(DriverContext* ctx, PageRow* page, ControlRow* control);
// Refresh of type 63: leaves a text that already says the current value (or that the user is
// typing), else shows the value formatted with its decimals and suffix; an empty unfocused
// display-unit edit shows (and stores) the value clamped into the description's range.
void CtlRefreshNumEdit(DriverContext* ctx, PageRow* page, ControlRow* control);
// Command of type 63: EN_CHANGE parses and stores the typed value (1 when stored; 0 when the
// keystroke was undone, the value is unchanged or outside the item's range); EN_UPDATE keeps a
// shown suffix from eating into the digits (0).
INT32 CtlNumEditCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// Message of type 63: WM_KILLFOCUS commits the value (clamped into the item's range) and runs
// its alerts and actions; always 0.
INT32 CtlNumEditMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
VPLX_END_DECLS
