// The header-template expander: the two passes over a template, the node walk, item
// references, the cursor every piece of text goes through, and the value formatters.
#include "tpl_expand.h"
#include <strsafe.h>
#include <string.h>
#include "rules/rule_eval.h"
#include "settings/items/items.h"
#include "settings/tables/table_types.h"
#include "pjl_text.h"

// Declared ahead of their code, which comes after their first use.
static INT32 TplExpandGroup(DriverContext* ctx, const TemplateRecord* group, TplCursor* cursor, INT32 depth);
static INT32 TplExpandList(DriverContext* ctx, const TemplateNode* first, TplCursor* cursor, INT32 depth);
static INT32 TplExpandItem(DriverContext* ctx, const TemplateNode* node, TplCursor* cursor);
static INT32 TplFormatBoolean(const TplItemRef* ref, TplCursor* cursor);
static INT32 TplFormatNumeric(const TplItemRef* ref, TplCursor* cursor);

const TplFormatterRow TplFormatterTable[TPL_FORMATTER_ROWS + 1] = {
    {DESC_TYPE_PICKONE, TplFormatPickOne},  {DESC_TYPE_BOOLEAN, TplFormatBoolean},
    {DESC_TYPE_NUMERIC, TplFormatNumeric},  {DESC_TYPE_STRING, TplFormatString},
    {DESC_TYPE_PICKPAGE, TplFormatPickOne}, {DESC_TYPE_PICKSLOT, TplFormatPickOne},
    {DESC_TYPE_FONTTBL, TplFormatPickOne},  {0, NULL},
};

// ---- the cursor ---------------------------------------------------------------------------------

static void TplAppend(TplCursor* cursor, const void* bytes, SIZE_T length)
{
    if (!length) return;
    if (length > (SIZE_T)(0x7FFFFFFF - cursor->count)) {
        cursor->overflow = TRUE;
        return;
    }
    if (cursor->buffer) {
        // The write pass never goes past the size the size pass found.
        SIZE_T room = (SIZE_T)(cursor->capacity - cursor->count);
        if (length > room) {
            cursor->overflow = TRUE;
            memcpy(cursor->buffer + cursor->count, bytes, room);
            cursor->count = cursor->capacity;
            return;
        }
        memcpy(cursor->buffer + cursor->count, bytes, length);
    }
    cursor->count += (INT32)length;
}

void TplAppendText(TplCursor* cursor, const char* text)
{
    if (text) TplAppend(cursor, text, strlen(text));
}

void TplAppendNumber(TplCursor* cursor, INT32 number)
{
    char digits[16];
    StringCchPrintfA(digits, sizeof digits, "%d", number);
    TplAppendText(cursor, digits);
}

void TplCloseQuotedLine(TplCursor* cursor)
{
    if (cursor->count <= 0) return;
    if (cursor->buffer && !cursor->overflow) cursor->buffer[cursor->count - 1] = '"';
    TplAppendText(cursor, " \r\n");
}

static INT32 TplEmitValueN(const OptionCommandRecord* commands, const char* text, SIZE_T length, TplCursor* cursor)
{
    if (commands) TplAppendText(cursor, commands->first);
    if (text) TplAppend(cursor, text, length);
    if (commands) TplAppendText(cursor, commands->second);
    return 0;
}

INT32 TplEmitValue(const OptionCommandRecord* commands, const char* text, TplCursor* cursor)
{
    return TplEmitValueN(commands, text, text ? strlen(text) : 0, cursor);
}

INT32 TplEmitNumber(const OptionCommandRecord* commands, INT32 number, TplCursor* cursor)
{
    char digits[16];
    StringCchPrintfA(digits, sizeof digits, "%d", number);
    return TplEmitValue(commands, digits, cursor);
}

// The safe form of an outside text into `safe` (PJL_TEXT_VALUE_LIMIT bytes); its length.
static DWORD SafeText(const char* text, SIZE_T length, BYTE* safe)
{
    if (!text) return 0;
    DWORD n = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : (DWORD)length;
    return PjlMakeSafeText((const BYTE*)text, n, GetACP(), safe, PJL_TEXT_VALUE_LIMIT);
}

void TplAppendOutsideText(TplCursor* cursor, const char* text, SIZE_T length)
{
    BYTE safe[PJL_TEXT_VALUE_LIMIT];
    TplAppend(cursor, safe, SafeText(text, length, safe));
}

INT32 TplEmitOutsideValue(const OptionCommandRecord* commands, const char* text, SIZE_T length, TplCursor* cursor)
{
    BYTE safe[PJL_TEXT_VALUE_LIMIT];
    DWORD n = SafeText(text, length, safe);
    return TplEmitValueN(commands, (const char*)safe, n, cursor);
}

INT32 TplEmitQuotedOutsideValue(const OptionCommandRecord* commands, const char* text, SIZE_T length, TplCursor* cursor)
{
    BYTE quoted[PJL_TEXT_VALUE_LIMIT + 2];
    DWORD n = SafeText(text, length, quoted + 1);
    quoted[0] = '"';
    quoted[n + 1] = '"';
    return TplEmitValueN(commands, (const char*)quoted, n + 2, cursor);
}

void TplEmitPjlSet(const char* key, const char* value, TplCursor* cursor)
{
    if (!key || !value) return;
    TplAppendText(cursor, "@PJL SET ");
    TplAppendText(cursor, key);
    TplAppendText(cursor, " = ");
    TplAppendText(cursor, value);
    TplAppendText(cursor, " \r\n");
}

// ---- the passes and the node walk ---------------------------------------------------------------

INT32 TplExpand(DriverContext* ctx, const TemplateRecord* group, INT32 length, BYTE* buffer, INT32* count)
{
    TplCursor cursor = {0, NULL, 0, FALSE};
    BOOL write = length > 0 && buffer;
    if (write) {
        cursor.buffer = buffer;
        cursor.capacity = length;
    }
    INT32 result = TplExpandGroup(ctx, group, &cursor, 0);
    if (cursor.overflow) result = -1;
    if (count) *count = cursor.count;
    if (!write) return result < 0 ? -1 : cursor.count > 0 ? 1 : 0;
    if (result < 0) return -1;
    buffer[cursor.count] = 0;
    return 0;
}

// The then-list when the group has no condition or it holds, else the else-list; 0 and nothing
// for an absent group or list, else the list's result.
static INT32 TplExpandGroup(DriverContext* ctx, const TemplateRecord* group, TplCursor* cursor, INT32 depth)
{
    if (!group) return 0;
    if (depth >= TPL_MAX_DEPTH) return -1;
    // A condition the image cannot vouch for (its rule area failed its check) fails the expansion.
    const ConditionProgram* condition;
    if (!DescImageTemplateCondition(ctx ? ctx->image : NULL, group, &condition)) return -1;
    BOOL holds = !condition || RuleEvaluate(condition, ctx) != 0;
    return TplExpandList(ctx, holds ? group->thenFirst : group->elseFirst, cursor, depth);
}

// Expands the nodes of a list in turn; -1 as soon as one fails, else the last node's result.
static INT32 TplExpandList(DriverContext* ctx, const TemplateNode* first, TplCursor* cursor, INT32 depth)
{
    INT32 result = 0;
    for (const TemplateNode* n = first; n; n = n->next) {
        switch (n->kind) {
        case DESC_TNODE_GROUP: result = TplExpandItem(ctx, n, cursor); break;
        case DESC_TNODE_STRING:
            // The length counts the terminating zero; the text may hold zero bytes of its own.
            if (n->string.text && n->string.length > 1) TplAppend(cursor, n->string.text, (SIZE_T)(n->string.length - 1));
            break;
        case DESC_TNODE_COMMAND: result = TplExpandGroup(ctx, n->command, cursor, depth + 1); break;
        case DESC_TNODE_FONT: result = TplDeviceFontLine(ctx, cursor); break;
        default: result = -1; break;
        }
        if (result == -1) return -1;
    }
    return result;
}

const FeatureNode* TplFindFeatureNode(UINT16 symbolId, UINT16 subKey, DriverContext* ctx)
{
    if (!ctx || !ctx->image) return NULL;
    for (const FeatureNode* n = ctx->image->header.firstNode; n; n = n->next)
        if (n->key == symbolId && (n->subKey == subKey || (n->type & DESC_TYPE_IDENTITY))) return n;
    return NULL;
}

// A GroupType node: the text of the setting whose symbol id the node names.
static INT32 TplExpandItem(DriverContext* ctx, const TemplateNode* node, TplCursor* cursor)
{
    UINT16 symbolId = node->group.featureKey;
    TplItemRef ref;
    ref.ctx = ctx;
    ref.row = ItemFindBySymbolCode(ctx, symbolId);
    ref.node = TplFindFeatureNode(symbolId, (UINT16)node->group.subKey, ctx);
    ref.subKey = node->group.subKey;
    if (!ref.row || !ref.node) return -1;
    ref.value = ItemGetOptionValue(ctx, ref.row);

    UINT16 special = TplItemSpecialNumber((UINT16)ref.row->id);
    if (special && TplExpandSpecial(&ref, special, cursor)) return 0;

    UINT32 type = ref.node->type & ~(UINT32)DESC_TYPE_IDENTITY;
    if (type & DESC_TYPE_UNKNOWN) return 0;
    INT32 result = 0;
    for (const TplFormatterRow* f = TplFormatterTable; f->format; f++) {
        if (f->type == type) {
            result = f->format(&ref, cursor);
            break;
        }
    }
    if (type == DESC_TYPE_FONTTBL) TplSubstFontLine(&ref, cursor);
    return result;
}

// ---- formatters ---------------------------------------------------------------------------------

const OptionRecord* TplFindOption(const FeatureNode* node, LONG_PTR value)
{
    if (!node || !(node->type & DESC_TYPE_PICKONE)) return NULL;
    UINT64 wanted = (UINT16)value;
    for (const OptionRecord* o = (const OptionRecord*)DescNodeValue(node); o; o = o->next)
        if (o->value == wanted) return o;
    return NULL;
}

INT64 TplScaleNumeric(const NumericValueRecord* scale, INT64 value)
{
    UINT16 numerator = (UINT16)scale->quoted7, denominator = (UINT16)scale->quoted8;
    if (!denominator) return value;
    return value * numerator / denominator;
}

INT32 TplFormatPickOne(const TplItemRef* ref, TplCursor* cursor)
{
    const OptionRecord* o = TplFindOption(ref->node, ref->value);
    if (o && o->command) TplEmitValue(ref->node->commands, o->command, cursor);
    return 0;
}

static INT32 TplFormatBoolean(const TplItemRef* ref, TplCursor* cursor)
{
    const BooleanValueRecord* b = (const BooleanValueRecord*)DescNodeValue(ref->node);
    if (!b) return 0;
    const char* command = ref->value ? b->onCommand : b->offCommand;
    if (command) TplEmitValue(ref->node->commands, command, cursor);
    return 0;
}

static INT32 TplFormatNumeric(const TplItemRef* ref, TplCursor* cursor)
{
    const NumericValueRecord* r = (const NumericValueRecord*)DescNodeValue(ref->node);
    if (!r) return 0;
    INT64 n = TplScaleNumeric(r, (INT64)ref->value);
    return TplEmitNumber(ref->node->commands, (INT32)(UINT32)(UINT64)n, cursor);
}

INT32 TplFormatString(const TplItemRef* ref, TplCursor* cursor)
{
    if (!ref->value) return -1;
    UINT size = ITEM_SIZE(ref->row->sizeType);
    UINT type = ITEM_TYPE(ref->row->sizeType);
    // A String feature bound to a number setting has no text to show (its value is no address).
    if ((type >= ITYPE_S8 && type <= ITYPE_U32) || (type >= ITYPE_BIT0 && type <= 47)) return 0;
    if (type == ITYPE_WTEXT || type == 13) {
        // The setting's text need not end inside the item: it is measured within its size and
        // copied behind a terminator before the conversion.
        const BYTE* p = (const BYTE*)ref->value;
        UINT chars = 0;
        while (chars < size / 2 && (p[2 * chars] | p[2 * chars + 1])) chars++;
        if (!chars) return 0;
        LPWSTR wide = (LPWSTR)UtilAllocZero((chars + 1) * sizeof(WCHAR));
        LPSTR ansi = (LPSTR)UtilAllocZero(2 * chars + 2);
        if (wide && ansi) {
            memcpy(wide, p, chars * sizeof(WCHAR));
            UtilWideToAnsi(ansi, wide, (int)(2 * chars + 2));
            if (ansi[0]) TplEmitOutsideValue(ref->node->commands, ansi, strlen(ansi), cursor);
        }
        UtilFreeGlobal(wide);
        UtilFreeGlobal(ansi);
        return 0;
    }
    const char* text = (const char*)ref->value;
    SIZE_T length = 0;
    while (length < size && text[length]) length++;
    if (length) TplEmitOutsideValue(ref->node->commands, text, length, cursor);
    return 0;
}
