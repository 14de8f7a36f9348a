// The stamps module's dialog half: the watermark part of the edit page and the three watermark
// dialogs (text stamp, image stamp, overlay) that add to, edit and delete from the per-user
// watermark list; the font choices of the text-stamp, margin and copy-protection dialogs; the
// margin dialog's collapse of its corner-mark section; and the grey states of the list's buttons.
#pragma once
#include "modules/mod_common.h"
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// The module's dialog callback; non-zero when it handled the message.
INT32 PgStampDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                    void* priv);
// The module's event callback: event 3 (Delete greyed on the five fixed watermarks, the three
// add buttons greyed on a full list) and event 7 (the watermark and copy-protection previews
// over a page picture).
INT32 PgStampEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// Fills a font choice with the screen's TrueType families (vertical-writing "@" families left
// out), item data = position, and selects the family the font-name item names (exact
// comparison), else the default face, else the first entry; the position becomes the control's
// value and, unless the item's own name was found, the chosen name goes into the item. The
// number of entries.
INT32 PgStampFillFontChoice(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 nameItem);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgStampDrivenControls(INT32* count);
VPLX_END_DECLS
