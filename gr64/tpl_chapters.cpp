// The chapter lines of the job header (special 11): the chapter trays with their duplex mode,
// then per chapter its page, range and tray, from the chapter table of the covers settings.
#include "tpl_chapters.h"
#include <strsafe.h>
#include "rules/rule_lookup.h"
#include "settings/items/items.h"

TplChapterRecord* TplChapterRecordAt(DriverContext* ctx, INT32 index)
{
    void** table = CtxGetChapterTableSlot(ctx);
    if (!table || index < 0) return NULL;
    if (index >= (INT32)(UINT16)ItemGetStoredValueById(ctx, ITEM_wdmChapterNum, NULL)) return NULL;
    if (!*table) {
        UINT32 records = (UINT32)(UINT16)ItemGetStoredValueById(ctx, ITEM_wdmChapterMax, NULL) + 1;
        *table = UtilAllocZero(records * (DWORD)sizeof(TplChapterRecord));
        if (!*table) return NULL;
    }
    // The table may have been made for fewer chapters than the count now names.
    if ((SIZE_T)(index + 1) * sizeof(TplChapterRecord) > GlobalSize(*table)) return NULL;
    return (TplChapterRecord*)*table + index;
}

const char* TplItemOptionText(DriverContext* ctx, UINT16 itemId, LONG_PTR storedValue)
{
    const FeatureNode* node = DescFindFeatureNode(itemId, ctx);
    if (!node) return NULL;
    switch (DescGetFeatureTypeLow(itemId, ctx)) {
    case DESC_TYPE_PICKONE: {
        const ItemDescriptor* d = ItemFindById(ctx, itemId);
        for (const OptionRecord* o = (const OptionRecord*)DescNodeValue(node); o; o = o->next)
            if (ItemOptionToStoredValue(ctx, d, (LONG_PTR)o->value) == storedValue) return o->command;
        return NULL;
    }
    case DESC_TYPE_BOOLEAN: {
        const BooleanValueRecord* b = (const BooleanValueRecord*)DescNodeValue(node);
        return b ? (storedValue ? b->onCommand : b->offCommand) : NULL;
    }
    default: return NULL;
    }
}

// The numbers of a page range: "n" or "n-m" (blanks allowed around them).
static void ParseRange(const WCHAR* range, INT32* first, INT32* second)
{
    INT32 values[2] = {0, 0};
    BOOL seen[2] = {FALSE, FALSE};
    int part = 0;
    for (int i = 0; i < TPL_CHAPTER_RANGE_CHARS && range[i]; i++) {
        WCHAR c = range[i];
        if (c >= '0' && c <= '9') {
            if (values[part] < 100000000) values[part] = values[part] * 10 + (c - '0');
            seen[part] = TRUE;
        } else if (c == '-' && part == 0) {
            part = 1;
        }
    }
    *first = values[0];
    *second = seen[1] ? values[1] : values[0];
}

// A key name with its 1-based number behind it.
static void KeyWithNumber(char* out, SIZE_T size, const char* key, INT32 number)
{
    StringCchPrintfA(out, size, "%s%d", key, number);
}

static void PjlSetNumber(const char* key, INT32 keyNumber, INT32 value, TplCursor* cursor)
{
    char name[48], text[16];
    KeyWithNumber(name, sizeof name, key, keyNumber);
    StringCchPrintfA(text, sizeof text, "%d", value);
    TplEmitPjlSet(name, text, cursor);
}

static void PjlSetText(const char* key, INT32 keyNumber, const char* value, TplCursor* cursor)
{
    char name[48];
    KeyWithNumber(name, sizeof name, key, keyNumber);
    TplEmitPjlSet(name, value, cursor);
}

// "CHAPTERPAGETRAY<n> = CHAPTERPRINTTRAY<k>" for a chapter whose tray was collected.
static void PageTray(INT32 chapter, INT32 trayIndex, TplCursor* cursor)
{
    if (trayIndex <= 0) return;
    char value[48];
    KeyWithNumber(value, sizeof value, "CHAPTERPRINTTRAY", trayIndex);
    PjlSetText("CHAPTERPAGETRAY", chapter, value, cursor);
}

void TplChapterLines(const TplItemRef* ref, TplCursor* cursor)
{
    DriverContext* ctx = ref->ctx;
    const FeatureNode* node = ref->node;
    if (DESC_KIND(node->type) != DESC_TYPE_BOOLEAN || !DescNodeValue(node)) return;
    const BooleanValueRecord* b = (const BooleanValueRecord*)DescNodeValue(node);
    const char* command = ref->value ? b->onCommand : b->offCommand;
    INT32 chapters = (UINT16)ItemGetStoredValueById(ctx, ITEM_wdmChapterNum, NULL);
    INT32 trayMax = (UINT16)ItemGetStoredValueById(ctx, ITEM_wdmChapterTrayMax, NULL);
    if (!ref->value || !chapters || !trayMax) {
        if (command) TplEmitValue(node->commands, command, cursor);
        return;
    }

    // The distinct trays of the copy and range chapters, in order of first use, with the print
    // mode of their first chapter (a later chapter's non-zero mode replaces it). At most
    // trayMax of them; a chapter on a tray beyond those gets no tray line.
    INT16* trays = (INT16*)UtilAllocZero((DWORD)trayMax * sizeof(INT16));
    BYTE* modes = (BYTE*)UtilAllocZero((DWORD)trayMax);
    INT32* trayOf = (INT32*)UtilAllocZero((DWORD)chapters * sizeof(INT32));
    if (!trays || !modes || !trayOf) {
        UtilFreeGlobal(trays);
        UtilFreeGlobal(modes);
        UtilFreeGlobal(trayOf);
        return;
    }
    if (command) TplEmitValue(node->commands, command, cursor);
    INT32 trayCount = 0, scanned = 0;
    for (; scanned < chapters; scanned++) {
        const TplChapterRecord* c = TplChapterRecordAt(ctx, scanned);
        if (!c) break;
        if (c->kind != 0 && c->kind != 3) continue;
        INT32 k = 0;
        while (k < trayCount && trays[k] != c->tray) k++;
        if (k < trayCount) {
            if (c->printMode) modes[k] = c->printMode;
        } else if (trayCount < trayMax) {
            trays[trayCount] = c->tray;
            modes[trayCount] = c->printMode;
            trayCount++;
        } else {
            continue;
        }
        trayOf[scanned] = k + 1;
    }

    BOOL duplex = ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, NULL) != 0;
    for (INT32 k = 0; k < trayCount; k++) {
        PjlSetText("CHAPTERPRINTTRAY", k + 1, TplItemOptionText(ctx, ITEM_wdmChapterTray, trays[k]), cursor);
        PjlSetText("CHAPTERPRINTDUPLEX", k + 1, duplex && modes[k] == 1 ? "ON" : "OFF", cursor);
    }
    for (INT32 i = 0; i < scanned; i++) {
        const TplChapterRecord* c = TplChapterRecordAt(ctx, i);
        if (!c) break;
        INT32 n = i + 1;
        if (c->kind == 3) {
            INT32 first, second;
            ParseRange(c->range, &first, &second);
            PjlSetNumber("CHAPTERPAGESTART", n, first, cursor);
            PjlSetNumber("CHAPTERPAGEEND", n, second, cursor);
            PageTray(n, trayOf[i], cursor);
            continue;
        }
        PjlSetNumber("CHAPTERPAGENUMBER", n, c->page, cursor);
        if (c->kind == 0) {
            PjlSetText("CHAPTERPAGE", n, c->printMode == 1 || c->printMode == 2 ? "COPY" : "BLANK", cursor);
            PageTray(n, trayOf[i], cursor);
        } else {
            PjlSetText("CHAPTERPAGE", n, "BREAK", cursor);
        }
    }
    UtilFreeGlobal(trays);
    UtilFreeGlobal(modes);
    UtilFreeGlobal(trayOf);
}
