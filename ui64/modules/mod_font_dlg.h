// The TrueType font substitution's half with windows: the substitution page (1009) and the
// TrueType options dialog (4004), where each TrueType font of the system is given the printer
// font that replaces it. Every choice installs a new substitution table at once; the settings
// history and Cancel of the sheet bring the previous table back.
//
// A row of the TrueType list is the face name padded with blanks to 31 characters, " > ", and
// the printer font from character 34.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"
#include <windows.h>

#define PG_FONT_FACE_CHARS 32
#define PG_FONT_PRINTER_AT 34

// The enumeration's record: the context, the list or combo box to fill and a text buffer.
typedef struct _PgFontEnumRecord {
    DriverContext* ctx;
    ControlRow* control;
    LPWSTR text;  // PG_FONT_ROW_CHARS characters
} PgFontEnumRecord;
#define PG_FONT_ROW_CHARS 80

VPLX_BEGIN_DECLS
INT32 PgFontDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                   void* priv);
// The row text of a face and its printer font into row (PG_FONT_ROW_CHARS characters).
void PgFontFormatRow(LPCWSTR face, LPCWSTR printerFont, LPWSTR row);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgFontDrivenControls(INT32* count);
VPLX_END_DECLS
