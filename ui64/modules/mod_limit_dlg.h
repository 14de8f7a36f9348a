// The administrator limits' half with windows: the limitation dialog, where the administrator
// sets the lock bits and confirms them, and the limitation status page's summary.
#pragma once
#include "settings/context.h"

VPLX_BEGIN_DECLS
// Page 4031: WM_INITDIALOG shows the locked values' texts, the N-up text and the current
// preset's name and comment; OK asks for confirmation (string 12034, OK and Cancel) and, when
// given, keeps the locked resolution and marks the locks changed (0, the dialog closes);
// Cancel of the question keeps the dialog open (1). Page 4032: WM_PAINT of the status list
// (3164) builds its summary. Every other message: 0.
INT32 PgLimitOnDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void* priv);
// The N-up text of the dialog (3150): every N-up kind the rules leave selectable, one per line,
// while every N-up choice is locked; else the locked N-up kind's text.
void PgLimitShowNupText(DriverContext* ctx, PageRow* page);
// Whether the limitation dialog was confirmed since the flag was last cleared, and its clearing
// (the device sheet's apply reads and clears it).
BOOL PgLimitLocksChanged(DriverContext* ctx);
void PgLimitClearLocksChanged(DriverContext* ctx);
VPLX_END_DECLS
