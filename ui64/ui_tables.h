// The fixed numbers of the printer interface's answers and the static record of the
// document-start texts (ui_tables.cpp).
#pragma once
#include <windows.h>

enum {
    UI_PUBLIC_SIZE = 220,
    UI_PRIVATE_SIZE = 1016,
    UI_EXCHANGE_SIZE = UI_PUBLIC_SIZE + UI_PRIVATE_SIZE,
    UI_PUBLIC_SIZE_NT351 = 188,
    UI_BIN_NAME_CHARS = 24,
    UI_PAPER_NAME_CHARS = 64,
    UI_PERSONALITY_CHARS = 32,
    UI_TRAY_FIELDS = 32,
};
#define UI_PERSONALITY TEXT("VPLX")

// ---- the document-start texts (escape 122) -----------------------------------------------------------
// One row of the record the graphics library receives: a key, the id of the text in the
// printer's text library, and the text (at most 260 characters, zero-terminated and
// zero-filled). The rows are packed little-endian, 526 bytes each; the receiver copies the
// texts row by row in this order up to its end row, so the order is part of the format.
enum {
    DOC_TEXT_CHARS = 261,
    DOC_TEXT_ESCAPE = 122,
    DOC_TEXT_ROWS = 4,  // three texts and the end row (key 0)
};
#pragma pack(push, 1)
typedef struct _DocStartTextRow {
    UINT16 key;
    UINT16 stringId;
    WCHAR text[DOC_TEXT_CHARS];
} DocStartTextRow;
#pragma pack(pop)
static_assert(sizeof(DocStartTextRow) == 526, "DocStartTextRow: 526 packed bytes");
enum { DOC_TEXT_BLOCK_SIZE = DOC_TEXT_ROWS * sizeof(DocStartTextRow) };
static_assert(DOC_TEXT_BLOCK_SIZE == 2104, "the escape's input block");

VPLX_BEGIN_DECLS
// The static rows: keys 731, 733, 735 with texts 15000-15002, then the end row; empty texts.
const DocStartTextRow* DocGetStartTextTable(void);
// Fills the DOC_TEXT_ROWS rows of table with the static rows and the printer's three texts
// (empty when its text library cannot be found or loaded).
void DocBuildStartTexts(HANDLE printer, DocStartTextRow* table);
VPLX_END_DECLS
