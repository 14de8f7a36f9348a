// Special items of the header templates: settings whose template text is computed rather than
// taken from the description's commands (the date line and time, lengths in device dots, the
// driver and printer names, file paths, the page-number form text, the chapter lines and the
// colour-matching data file). Each handler writes its text through the node's prefix and
// suffix where it has a value.
#include "tpl_expand.h"
#include <winddi.h>
#include <strsafe.h>
#include <string.h>
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/table_types.h"
#include "tpl_page_forms.h"
#include "settings/resources/res_strings.h"

#define TPL_PATH_BYTES 260

typedef struct _TplSpecialRow {
    UINT16 itemId;
    UINT16 special;
} TplSpecialRow;

// The items of the catalogue that carry a special number.
static const TplSpecialRow s_specialRows[] = {
    {ITEM_dmDeviceName, 3},  // driver-name line, then the printer name
    {ITEM_vdmShiftMarginX, 9},
    {ITEM_vdmShiftMarginY, 10},
    {ITEM_vdmMarginOdd, 2},
    {ITEM_vdmMarginEven, 2},
    {ITEM_vdmHFPageForm, 13},
    {ITEM_vdmTime, 1},  // date line, then the time
    {ITEM_vdmIniFileName, 5},
    {ITEM_wdmColorProfilePath, 102},
    {ITEM_wdmLogFileName, 6},
    {ITEM_wdmDriverFileName, 7},
    {ITEM_wdmDitherFileName, 12},
    // The chapters switch: its line, then the chapter lines of the chapter table. No other
    // setting is the chapter table's way into the job header.
    {ITEM_vdmFuncSelectChapter, 11},
    {0, 0},
};

UINT16 TplItemSpecialNumber(UINT16 itemId)
{
    for (const TplSpecialRow* r = s_specialRows; r->itemId; r++)
        if (r->itemId == itemId) return r->special;
    return 0;
}

// A wide text (a path) as at most 260 bytes of ANSI text, made safe and emitted between the
// prefix and suffix when it is not empty.
static void EmitWidePath(const TplItemRef* ref, LPCWSTR text, TplCursor* cursor)
{
    if (!text || !text[0]) return;
    char ansi[TPL_PATH_BYTES + 1];
    UtilWideToAnsi(ansi, text, sizeof ansi);
    if (ansi[0]) TplEmitOutsideValue(ref->node->commands, ansi, strlen(ansi), cursor);
}

// A wide name as ANSI text in a new block (free with UtilFreeGlobal); NULL for an empty text
// or when memory runs out.
static LPSTR AnsiName(LPCWSTR text)
{
    if (!text || !text[0]) return NULL;
    int length = lstrlenW(text);
    LPSTR ansi = (LPSTR)UtilAllocZero((DWORD)(2 * length + 3));
    if (ansi) UtilWideToAnsi(ansi, text, 2 * length + 3);
    if (ansi && ansi[0]) return ansi;
    UtilFreeGlobal(ansi);
    return NULL;
}

// Special 1: the DATE line, then the time as the reference's value.
static void DateAndTime(const TplItemRef* ref, TplCursor* cursor)
{
    ENG_TIME_FIELDS t;
    memset(&t, 0, sizeof t);
    EngQueryLocalTime(&t);
    char text[40];
    StringCchPrintfA(text, sizeof text, "\"%04d/%02d/%02d\"", (int)t.usYear, (int)t.usMonth, (int)t.usDay);
    TplAppendText(cursor, "@PJL SET DATE = ");
    TplAppendText(cursor, text);
    TplAppendText(cursor, " \r\n");
    StringCchPrintfA(text, sizeof text, "\"%02d:%02d:%02d\"", (int)t.usHour, (int)t.usMinute, (int)t.usSecond);
    TplEmitValue(ref->node->commands, text, cursor);
}

// Specials 2, 9 and 10: a length of the settings (1/1200 inch, scaled by the feature's
// NumericValue) in dots of the output resolution; the shift margins are negated for the shift
// directions that point back.
static void LengthInDots(const TplItemRef* ref, UINT16 special, TplCursor* cursor)
{
    const FeatureNode* node = ref->node;
    if (DESC_KIND(node->type) != DESC_TYPE_NUMERIC || !DescNodeValue(node)) return;
    const NumericValueRecord* scale = (const NumericValueRecord*)DescNodeValue(node);
    INT64 resolution = (INT16)ItemGetStoredValueById(ref->ctx, ITEM_vdmDstResolutionW, NULL);
    INT64 n = TplScaleNumeric(scale, (INT64)ref->value * resolution) / UNIT_DOTS_PER_INCH;
    LONG_PTR direction = ItemGetStoredValueById(ref->ctx, ITEM_vdmShiftDir, NULL);
    if ((special == 9 && (direction == 2 || direction == 4)) || (special == 10 && (direction == 3 || direction == 4)))
        n = -n;
    TplEmitNumber(node->commands, (INT32)(UINT32)(UINT64)n, cursor);
}

// Special 3: the driver-name line, then the quoted printer name as the reference's value. Both
// names come from outside (the installer and the user) and are made safe.
static void Names(const TplItemRef* ref, TplCursor* cursor)
{
    LPSTR driver = AnsiName(LocGetDriverName(ref->ctx));
    if (driver) {
        TplAppendText(cursor, "@PJL SET VPLXDRIVERNAME = ");
        TplEmitQuotedOutsideValue(NULL, driver, strlen(driver), cursor);
        TplAppendText(cursor, " \r\n");
        UtilFreeGlobal(driver);
    }
    LPSTR printer = AnsiName(LocGetPrinterName(ref->ctx));
    if (printer) {
        TplEmitQuotedOutsideValue(ref->node->commands, printer, strlen(printer), cursor);
        UtilFreeGlobal(printer);
    }
}

// The queue's printer data "LogFileName" into buf (260 characters and a terminator); FALSE
// when it cannot be read.
static BOOL ReadLogFileName(DriverContext* ctx, WCHAR buf[TPL_PATH_BYTES + 1])
{
    memset(buf, 0, (TPL_PATH_BYTES + 1) * sizeof(WCHAR));
    if (!ctx || !ctx->printer) return FALSE;
    WCHAR name[] = TEXT("LogFileName");
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(ctx->printer, name, &type, (LPBYTE)buf, TPL_PATH_BYTES * sizeof(WCHAR), &needed);
    buf[TPL_PATH_BYTES] = 0;
    return rc == ERROR_SUCCESS;
}

// Specials 6 and 7: the log file name, for 7 with its last three characters made "DLL".
static void LogFileName(const TplItemRef* ref, BOOL asLibrary, TplCursor* cursor)
{
    WCHAR name[TPL_PATH_BYTES + 1];
    if (!ReadLogFileName(ref->ctx, name) || !name[0]) return;
    char ansi[TPL_PATH_BYTES + 1];
    UtilWideToAnsi(ansi, name, sizeof ansi);
    SIZE_T length = strlen(ansi);
    if (!length) return;
    if (asLibrary && length > 3) memcpy(ansi + length - 3, "DLL", 3);
    TplEmitOutsideValue(ref->node->commands, ansi, length, cursor);
}

// Special 8: the setting's ANSI text without "-", "(" and ")".
static void TextWithoutPunctuation(const TplItemRef* ref, TplCursor* cursor)
{
    if (!ref->value) return;
    const ItemDescriptor* d = ref->node->itemId ? ItemFindById(ref->ctx, ref->node->itemId) : NULL;
    if (!d) d = ref->row;
    UINT type = ITEM_TYPE(d->sizeType);
    if ((type >= ITYPE_S8 && type <= ITYPE_U32) || (type >= ITYPE_BIT0 && type <= 47)) return;
    const char* text = (const char*)ItemReadStoredValue(ref->ctx, d);
    UINT size = ITEM_SIZE(d->sizeType);
    if (!text || !size) return;
    char* kept = (char*)UtilAllocZero(size + 1);
    if (!kept) return;
    UINT n = 0;
    for (UINT i = 0; i < size && text[i]; i++)
        if (text[i] != '-' && text[i] != '(' && text[i] != ')') kept[n++] = text[i];
    if (n) TplEmitOutsideValue(ref->node->commands, kept, n, cursor);
    UtilFreeGlobal(kept);
}

// Special 13: the localised name of a page-number form that has one, else the option's command.
static void PageForm(const TplItemRef* ref, TplCursor* cursor)
{
    const OptionRecord* o = TplFindOption(ref->node, ref->value);
    if (!o || !o->command) return;
    PageFormNameRow* row = TplFindPageFormRow((UINT16)ref->value);
    if (!row) {
        TplEmitValue(ref->node->commands, o->command, cursor);
        return;
    }
    row->text[0] = 0;
    ResLoadString(ref->ctx, row->stringId, row->text, PAGE_FORM_TEXT_CHARS - 1, FALSE);
    char ansi[TPL_PATH_BYTES + 1];
    UtilWideToAnsi(ansi, row->text, sizeof ansi);
    TplEmitOutsideValue(ref->node->commands, ansi, strlen(ansi), cursor);
}

BOOL TplExpandSpecial(const TplItemRef* ref, UINT16 special, TplCursor* cursor)
{
    WCHAR dir[MAX_PATH];
    switch (special) {
    case 1: DateAndTime(ref, cursor); return TRUE;
    case 2:
    case 9:
    case 10: LengthInDots(ref, special, cursor); return TRUE;
    case 3: Names(ref, cursor); return TRUE;
    case 5: EmitWidePath(ref, LocGetUserIniPath(ref->ctx), cursor); return TRUE;
    case 6:
    case 7: LogFileName(ref, special == 7, cursor); return TRUE;
    case 8: TextWithoutPunctuation(ref, cursor); return TRUE;
    case 11: TplChapterLines(ref, cursor); return TRUE;
    case 12:
        if (LocGetDriverDir(ref->ctx, dir, MAX_PATH)) EmitWidePath(ref, dir, cursor);
        return TRUE;
    case 13: PageForm(ref, cursor); return TRUE;
    case 101: TplColorDataFileV1(ref, cursor); return TRUE;
    case 102: TplColorDataFileV2(ref, cursor); return TRUE;
    default: return FALSE;
    }
}
