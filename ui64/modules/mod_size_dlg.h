// The custom-size module's dialog half: the display-unit dialog, the dialog of the ten stored
// custom sizes (an owner-drawn slot list whose current slot follows the edits) and the custom
// size input dialog, which keeps the inch-exact copy in step in inch mode.
#pragma once
#include "modules/mod_common.h"
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// The module's dialog callback; non-zero when it handled the message.
INT32 PgSizeDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                   void* priv);
// The stored-size dialog's current slot (0 to the slot count - 1); 0 without a context.
INT32 PgSizeCurrentSlot(DriverContext* ctx);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgSizeDrivenControls(INT32* count);
VPLX_END_DECLS
