// The page-number form names of the process: three localised texts that the user-interface
// library hands over at every document start (escape 122) and that header-template special 13
// writes for the page-number form settings that have one.
#pragma once
#include <windows.h>
#include <stddef.h>

#define PAGE_FORM_TEXT_CHARS 261
#define PAGE_FORM_ROW_BYTES 526
#define PAGE_FORM_ROWS 3

// A row {u16 key; u16 string id; WCHAR text[261]}; the rows end with a zero row.
typedef struct _PageFormNameRow {
    UINT16 key;       // option value of vdmHFPageForm
    UINT16 stringId;  // string of the language resource library
    WCHAR text[PAGE_FORM_TEXT_CHARS];
} PageFormNameRow;

static_assert(sizeof(PageFormNameRow) == PAGE_FORM_ROW_BYTES && offsetof(PageFormNameRow, text) == 4,
              "PageFormNameRow: 526-byte rows");

VPLX_BEGIN_DECLS
// The process-wide table: PAGE_FORM_ROWS rows and the zero row. Shared by every device of the
// process without a lock, as GDI and the applications' escapes use it.
extern PageFormNameRow PageFormNameTable[PAGE_FORM_ROWS + 1];

// Copies into each row of the table, up to its zero row, the text of the input row at the same
// position. The input is rows of 526 bytes at any alignment; `inputBytes` bounds what is read:
// rows that do not lie wholly inside it are left as they are. Every copied text is ended inside
// its row. Returns the number of rows copied.
INT32 EscCopyNameTable(PageFormNameRow* table, const void* input, SIZE_T inputBytes);
// The row whose key is the option value, or NULL.
PageFormNameRow* TplFindPageFormRow(UINT16 key);
VPLX_END_DECLS
