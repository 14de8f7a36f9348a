// The value-name table of the macro names of the capability items: an option code of the print
// and balance macros and the string resource that names it.
#pragma once
#include <windows.h>

typedef struct _ApiMacroNameRow {
    UINT16 code;
    UINT16 stringId;
} ApiMacroNameRow;

#define API_MACRO_NAME_ROWS 57

VPLX_BEGIN_DECLS
// The rows, ended by a row of code 0 (API_MACRO_NAME_ROWS before it).
const ApiMacroNameRow* ApiMacroNameTable(void);
// The string id of the first row of that code; 0 when no row has it (or for code 0).
UINT16 ApiMacroNameString(UINT16 code);
VPLX_END_DECLS
