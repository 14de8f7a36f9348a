// The administrator limits' half with windows: the limitation dialog, where the administrator
// sets the lock bits and confirms them, and the limitation status page's summary.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Page 4031: WM_INITDIALOG shows the locked values' texts, the N-up text and the current
// preset's name and comment; OK asks for confirmation (string 12034, OK and Cancel) and, when
// given, keeps the locked resolution and marks the locks changed (0, the dialog closes);
// Cancel of the question keeps the dialog open (1). The resolution lock box (3147) runs its
// command and sets the resolution lock from its check; the every-N-up box (3151), when its
// check differs from its setting, runs its command, flips the setting and refreshes the N-up
// text and the page; the default button (3158) runs its command and refreshes both (1 each).
// Page 4032: WM_PAINT of the status list
// (3164) builds its summary. Every other message: 0.
INT32 PgLimitOnDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                      void* priv);
// The N-up text of the dialog (3150): every N-up kind the rules leave selectable, one per line,
// while every N-up choice is locked; else the locked N-up kind's text.
void PgLimitShowNupText(DriverContext* ctx, PageRow* page);
// The codes only the property sheets send: 318-322 load the locked copy of watermark 0-4 (while
// the document default is locked), 323 puts the queue's default settings back, 326 keeps the
// print type under the lock unless it is proof, merge or form overlay. Every other code:
// PgLimitQuery's answer.
INT32 PgLimitOnQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// Events 61 (save every watermark's locked copy, the settings as they were afterwards), 62
// (delete the copies), 63 and 64 (strip the "Lock" entries from a bundle's preset and quality
// files; data: the address of the bundle file's path): 1. Every other event: PgLimitEvent's answer.
INT32 PgLimitOnEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// The section of watermark index's locked copy: "Stamp<index><language>Lock" into buf (at least
// 48 characters); buf.
LPWSTR PgLimitStampLockSection(DriverContext* ctx, INT32 index, LPWSTR buf);
// Whether the limitation dialog was confirmed since the flag was last cleared, and its clearing
// (the device sheet's apply reads and clears it).
BOOL PgLimitLocksChanged(DriverContext* ctx);
void PgLimitClearLocksChanged(DriverContext* ctx);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgLimitDrivenControls(INT32* count);
VPLX_END_DECLS
