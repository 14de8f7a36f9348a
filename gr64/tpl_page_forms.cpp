// The process-wide page-number form names and their copy from escape 122.
#include "tpl_page_forms.h"
#include "settings/resources/res_string_ids.h"
#include <string.h>

PageFormNameRow PageFormNameTable[PAGE_FORM_ROWS + 1] = {
    {731, STR_PAGE_FORM_PAGE_N, {0}},    // IDS_HF_PAGE_FORM_ALPHABET
    {733, STR_PAGE_FORM_DASHED, {0}},    // IDS_HF_PAGE_FORM_ALPHABETDOT
    {735, STR_PAGE_FORM_OF_TOTAL, {0}},  // IDS_HF_PAGE_FORM_CHAR
    {0, 0, {0}},
};

INT32 EscCopyNameTable(PageFormNameRow* table, const void* input, SIZE_T inputBytes)
{
    if (!table || !input) return 0;
    const BYTE* in = (const BYTE*)input;
    INT32 copied = 0;
    for (PageFormNameRow* row = table; row->key; row++, copied++) {
        SIZE_T at = (SIZE_T)copied * PAGE_FORM_ROW_BYTES;
        if (inputBytes < at + PAGE_FORM_ROW_BYTES) break;
        memcpy(row->text, in + at + offsetof(PageFormNameRow, text), sizeof row->text);
        row->text[PAGE_FORM_TEXT_CHARS - 1] = 0;
    }
    return copied;
}

PageFormNameRow* TplFindPageFormRow(UINT16 key)
{
    if (!key) return NULL;
    for (PageFormNameRow* row = PageFormNameTable; row->key; row++)
        if (row->key == key) return row;
    return NULL;
}
