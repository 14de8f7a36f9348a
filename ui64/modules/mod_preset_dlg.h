// The presets module's dialog half: the maintenance dialog (reorder, delete, import, refresh,
// rename), the save-preset dialog's OK, the preset choices, name edits and Maintenance buttons of
// the document pages, and the main page's buttons. The list edits themselves are window-less
// (features/preset_module.h).
#pragma once
#include "modules/mod_common.h"
#include "pages/dlg_state.h"

// Private messages of the preset pages.
enum {
    PG_PRESET_MSG_DUPLICATE = 0x8004,   // wParam: the position of a duplicate name
    PG_PRESET_MSG_FOCUS_NAME = 0x8007,  // focus the page's name field after an alert
};
// Change-word requests between the preset pages.
#define PG_PRESET_CHANGE_NEW 0x10000000u          // the sheet's save button asks for a new preset
#define PG_PRESET_CHANGE_RUN_ACTIONS 0x20000000u  // | control id: run that control's actions on open
#define PG_PRESET_CHANGE_REPLACE 0x40000000u      // the edit sheet offers replacing the current preset
#define PG_PRESET_CHANGE_SAVE_NEW 0x80000000u     // the edit sheet offers saving a new preset
// Characters of a chosen preset file's path (the terminator not counted).
#define PG_PRESET_PATH_CHARS 1025

VPLX_BEGIN_DECLS
// The module's dialog callback; non-zero when it handled the message.
INT32 PgPresetDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                     void* priv);
// The duplicate-name search (index -1: every pair; index >= 0: the text of the maintenance
// dialog's name edit against every other entry). On a find, posts PG_PRESET_MSG_DUPLICATE with
// the found position to dialog. The found position, or -1.
INT32 PgPresetNotifyDuplicateName(DriverContext* ctx, HWND dialog, INT32 index);
// The Name (field 1) or Comment (field 2) of the entry shown at position of a preset list or
// choice: the entry's list key is its text when that is a list key, else the key of its item
// data (an option value 119-134). At most capacity - 1 characters (and never more than 1,025)
// are read into out, empty when missing. The length; 0 for a bad field, position or key.
INT32 PgPresetReadListField(DriverContext* ctx, HWND list, INT32 position, INT32 field, LPWSTR out, INT32 capacity);
// The buffer of the work area that holds what the last open or save file dialog chose: one
// path, or for several files the folder and each name ended by a NUL and a final NUL (a name
// may hold blanks). NULL without a context.
LPWSTR PgPresetChosenFilePath(DriverContext* ctx);
// The offset in characters of the first file name in that buffer; the file dialog sets it.
void PgPresetSetChosenFileNameOffset(DriverContext* ctx, INT32 offset);
INT32 PgPresetChosenFileNameOffset(DriverContext* ctx);
// The Load button's import: every file the open-file dialog chose, while the list has room,
// becomes a new entry; the last one imported is applied and selected in the page's list. The
// number imported.
INT32 PgPresetImportFileList(DriverContext* ctx, PageRow* page);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgPresetDrivenControls(INT32* count);
VPLX_END_DECLS
