// The "@PJL SET" lines of one stored watermark: the rows of the watermark table that belong to
// the asked kind, each written through its item's description node, the page-range rows passed
// over when the watermark is on every page.
#include "pjl_engine.h"
#include <string.h>
#include "settings/items/items.h"
#include "settings/tables/pjl_rows.h"

// The page-range switch: its skip count only applies while it is off.
#define PJL_WM_ITEM_PAGE 941u

// The node text before the value without a closing double quote, the value, the node text after
// it without an opening one. A value that adds nothing takes the row's text out again.
static BOOL AppendFieldLine(TextBuffer* t, DriverContext* ctx, const PjlWatermarkField* f, INT32 value)
{
    const FeatureNode* node = PjlFindItemNode(ctx, f->itemId, 0);
    if (!node) return TRUE;
    const char* first = node->commands && node->commands->first ? node->commands->first : "";
    const char* second = node->commands && node->commands->second ? node->commands->second : "";
    INT32 start = t->length;
    INT32 n = (INT32)strlen(first);
    if (n && first[n - 1] == '"') n--;
    if (!PjlTextAppendBytes(t, first, n)) return FALSE;
    INT32 before = t->length;
    if (!PjlAppendNodeValue(t, ctx, f->kind, node, f->itemId, value)) {
        PjlTextTruncate(t, start);
        return FALSE;
    }
    if (t->length == before) {
        PjlTextTruncate(t, start);
        return TRUE;
    }
    if (second[0] == '"') second++;
    if (!PjlTextAppend(t, second)) {
        PjlTextTruncate(t, start);
        return FALSE;
    }
    return TRUE;
}

INT32 PjlAppendWatermarkLines(TextBuffer* t, DriverContext* ctx, UINT32 key)
{
    if (!t || !ctx) return -1;
    const PjlWatermarkFieldList* list = &g_PjlWatermarkFields;
    INT32 start = t->length;
    for (UINT32 i = 0; i < list->count; i++) {
        const PjlWatermarkField* f = &list->rows[i];
        if (f->key != key && f->key != PJL_WM_KEY_BOTH) continue;
        INT32 value = 0;
        BOOL ok;
        if (f->kind == PJL_WM_FIXED_LINE) {
            ok = PjlAppendSetLine(t, g_PjlWatermarkKeyNames[0], g_PjlWatermarkKeyNames[1]);
        } else {
            value = (INT32)ItemGetOptionValueById(ctx, (UINT16)f->itemId, NULL);
            ok = AppendFieldLine(t, ctx, f, value);
        }
        if (!ok) {
            PjlTextTruncate(t, start);
            return -1;
        }
        if (f->skipCount && !(f->itemId == PJL_WM_ITEM_PAGE && value != 0)) i += f->skipCount;
    }
    if (t->length > start && !PjlTextCountNul(t)) {
        PjlTextTruncate(t, start);
        return -1;
    }
    return 0;
}
