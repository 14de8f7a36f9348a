// The two font lines of the job header: the printer's device fonts the job may use
// ("@PJL SET DEVFONTID") and the TrueType faces printed with device fonts instead
// ("@PJL SET SUBFONTTABLE"), both from the font lists of the settings.
#include "tpl_expand.h"
#include <string.h>
#include "settings/items/items.h"

#define TPL_FONT_NAME_CHARS 32
#define TPL_FONT_ID_NONE 0xFFFF

// A name field of a font list row (32 characters, not necessarily ended) as at most 32 bytes
// of ANSI text.
static void FontNameToAnsi(const BYTE* field, char out[TPL_FONT_NAME_CHARS + 1])
{
    WCHAR name[TPL_FONT_NAME_CHARS + 1];
    memcpy(name, field, TPL_FONT_NAME_CHARS * sizeof(WCHAR));
    name[TPL_FONT_NAME_CHARS] = 0;
    UtilWideToAnsi(out, name, TPL_FONT_NAME_CHARS + 1);
}

INT32 TplDeviceFontLine(DriverContext* ctx, TplCursor* cursor)
{
    if (!cursor) return 0;
    INT32 count = (INT16)ItemGetStoredValueById(ctx, ITEM_vdmDeviceFontNum, NULL);
    const BYTE* list = (const BYTE*)ItemGetStoredValueById(ctx, ITEM_vdmDeviceFont, NULL);
    if (!list || count <= 0) return 0;
    TplAppendText(cursor, "@PJL SET DEVFONTID = \"");
    for (INT32 i = 0; i < count; i++) {
        const BYTE* row = list + (SIZE_T)i * PRINTER_FONT_ROW_BYTES;
        UINT32 idWord;
        memcpy(&idWord, row, sizeof idWord);
        UINT16 id = (UINT16)idWord;
        if (id == TPL_FONT_ID_NONE) continue;
        char name[TPL_FONT_NAME_CHARS + 1];
        FontNameToAnsi(row + 4, name);
        TplAppendNumber(cursor, id);
        TplAppendText(cursor, "+");
        TplAppendOutsideText(cursor, name, strlen(name));
        TplAppendText(cursor, "/");
    }
    TplCloseQuotedLine(cursor);
    return 0;
}

INT32 TplSubstFontLine(const TplItemRef* ref, TplCursor* cursor)
{
    const FontTableOptionRecord* o = (const FontTableOptionRecord*)TplFindOption(ref->node, ref->value);
    if (!o || !o->pairCount) return 0;
    INT32 count = (INT16)ItemGetStoredValueById(ref->ctx, ITEM_vdmFontTableNum, NULL);
    const BYTE* list = (const BYTE*)ItemGetStoredValueById(ref->ctx, ITEM_vdmFontTable, NULL);
    if (!list || count <= 0) return 0;
    TplAppendText(cursor, "@PJL SET SUBFONTTABLE = \"");
    for (INT32 i = 0; i < count; i++) {
        const BYTE* row = list + (SIZE_T)i * FONT_TABLE_ROW_BYTES;
        char first[TPL_FONT_NAME_CHARS + 1], second[TPL_FONT_NAME_CHARS + 1];
        FontNameToAnsi(row, first);
        FontNameToAnsi(row + TPL_FONT_NAME_CHARS * sizeof(WCHAR), second);
        TplAppendOutsideText(cursor, first, strlen(first));
        TplAppendText(cursor, "+");
        TplAppendOutsideText(cursor, second, strlen(second));
        TplAppendText(cursor, "/");
    }
    TplCloseQuotedLine(cursor);
    return 0;
}
