// The values of a PJL variable: which the model offers, which would keep the rest of the base
// as it is (a trial on the session's context, put back afterwards), the numeric limits after
// the paper rules, the printer-side value text and the value lists.
#include "pjl_engine.h"
#include <stdio.h>
#include <string.h>
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/util.h"
#include "rules/rule_lookup.h"
#include "rules/rule_finisher.h"
#include "rules/rule_values.h"
#include "description/desc_node_rules.h"

INT32 PjlValueIsSelectable(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow)
{
    if (!valueRow) return 0;
    if (valueRow->flags & PJL_VALUE_NEVER) return 0;
    if ((valueRow->flags & PJL_VALUE_ALIAS) && !valueRow->condition) return 0;
    return RuleTestConditionList(ctx, valueRow->condition) ? 1 : 0;
}

// What a trial puts back: the devmode part of the context and the recorded items.
typedef struct _TrialSave {
    BYTE* devmode;
    UINT devmodeSize;
    BYTE recorded[EXC_SESSION_ITEMS];
    INT32 values[EXC_SESSION_ITEMS];
} TrialSave;

static BOOL TrialBegin(ExcSession* s, TrialSave* save)
{
    save->devmodeSize = DmGetExchangeSize();
    save->devmode = (BYTE*)UtilAllocZero(save->devmodeSize);
    if (!save->devmode) return FALSE;
    memcpy(save->devmode, s->context->values, save->devmodeSize);
    memcpy(save->recorded, s->recorded, sizeof save->recorded);
    memcpy(save->values, s->values, sizeof save->values);
    return TRUE;
}

static void TrialEnd(ExcSession* s, TrialSave* save)
{
    memcpy(s->context->values, save->devmode, save->devmodeSize);
    memcpy(s->recorded, save->recorded, sizeof save->recorded);
    memcpy(s->values, save->values, sizeof save->values);
    UtilFreeGlobal(save->devmode);
    save->devmode = NULL;
}

static void TrialWrite(ExcSession* s, UINT32 item, INT32 value)
{
    if (item >= 1 && item <= EXC_CONTEXT_ITEMS) ItemSetStoredValueById(s->context, (UINT16)item, value, NULL);
    ExcSessionMark(s, item, value);
}

// 1 when choosing the value would leave every other variable of the base as it is; the
// context's devmode and the recorded items are the same before and after.
static INT32 PjlValueKeepsBase(ExcSession* s, const PjlCommandRow* row, const PjlValueRow* valueRow, INT32 value,
                               const char* text)
{
    if (!s || !s->base || !s->context || !row) return 0;
    if (valueRow && !PjlValueIsSelectable(s->context, row, valueRow)) return 0;
    if (s->itemCount != EXC_SESSION_ITEMS) return 0;
    TrialSave* save = (TrialSave*)UtilAllocZero(sizeof(TrialSave));
    if (!save) return 0;
    if (!TrialBegin(s, save)) {
        UtilFreeGlobal(save);
        return 0;
    }
    UINT32 item = (UINT32)row->itemId;
    TextBuffer candidate, current, diff;
    INT32 answer = 0;
    BOOL ready = PjlTextInit(&candidate) == 0;
    ready = (PjlTextInit(&current) == 0) && ready;
    ready = (PjlTextInit(&diff) == 0) && ready;
    if (!ready) goto done;
    if (valueRow) {
        if (!(valueRow->flags & PJL_VALUE_OFF)) TrialWrite(s, item, (INT32)valueRow->value);
        for (const ConditionChainEntry* a = valueRow->actions; a; a = a->next) TrialWrite(s, a->itemId, a->value);
        if (!PjlAppendSetLine(&candidate, row->name, valueRow->text)) goto done;
    } else {
        const FeatureNode* node = PjlFindItemNode(s->context, item, 0);
        if (item >= 1 && item <= EXC_CONTEXT_ITEMS) {
            ItemSetOptionValueById(s->context, (UINT16)item, value, NULL);
            ExcSessionMark(s, item, (INT32)ItemGetOptionValueById(s->context, (UINT16)item, NULL));
        }
        if (!PjlAppendNodeLine(&candidate, node, row->name, text)) goto done;
    }
    if ((row->flags & PJL_ROW_BOOKLET) == PJL_ROW_BOOKLET && ExcSessionIsRecorded(s, ITEM_vdmDuplexType))
        ItemSetStoredValueById(s->context, ITEM_vdmDuplexType,
                               (LONG_PTR)PjlBookletDuplexType(s, (UINT32)ExcSessionValue(s, ITEM_vdmDuplexType)), NULL);
    RuleResyncPaperAfterChange(s->context);
    ExcSessionRefresh(s);
    if (!PjlBuildCurrentLines(&current, s)) goto done;
    if (!PjlDiffLines(&diff, s->base, current.data, candidate.data)) goto done;
    answer = diff.length == 0;
done:
    PjlTextFree(&candidate);
    PjlTextFree(&current);
    PjlTextFree(&diff);
    TrialEnd(s, save);
    UtilFreeGlobal(save);
    return answer;
}

// The value the row's item would take for `value` after the paper rules ran (devmode restored).
static INT32 PjlClampNumeric(DriverContext* ctx, const PjlCommandRow* row, INT32 value)
{
    if (!ctx || !row || !(row->flags & (PJL_ROW_VALUE_LIST | PJL_ROW_DESCRIBED))) return value;
    if (row->itemId < 1 || row->itemId > EXC_CONTEXT_ITEMS) return value;
    UINT size = DmGetExchangeSize();
    BYTE* saved = (BYTE*)UtilAllocZero(size);
    if (!saved) return value;
    memcpy(saved, ctx->values, size);
    UINT16 item = (UINT16)row->itemId;
    if (row->flags & PJL_ROW_DESCRIBED) ItemSetOptionValueById(ctx, item, value, NULL);
    else ItemSetStoredValueById(ctx, item, value, NULL);
    RuleResyncPaperAfterChange(ctx);
    INT32 answer = (INT32)ItemGetOptionValueById(ctx, item, NULL);
    memcpy(ctx->values, saved, size);
    UtilFreeGlobal(saved);
    return answer;
}

// Appends a text and counts its NUL.
static BOOL AppendItem(TextBuffer* t, const char* text, BOOL* any)
{
    *any = TRUE;
    return PjlTextAppend(t, text) && PjlTextCountNul(t);
}

static BOOL AppendNumber(TextBuffer* t, INT32 n, BOOL* any)
{
    char number[16];
    snprintf(number, sizeof number, "%d", (int)n);
    return AppendItem(t, number, any);
}

INT32 PjlListValues(ExcSession* s, const PjlCommandRow* row, const char* name, INT32 onlyChangeable, TextBuffer* t)
{
    if (!s || !row || !s->context) return 0;
    DriverContext* ctx = s->context;
    BOOL any = FALSE, ok = TRUE;
    UINT32 item = (UINT32)row->itemId;
    if (!row->itemId && (row->flags & PJL_ROW_FORCEFEED) == PJL_ROW_FORCEFEED) {
        if (onlyChangeable) {
            const char* v = NULL;
            if (ExcSessionIsRecorded(s, g_PjlForceFeed.triggerItems[0]) ||
                ExcSessionIsRecorded(s, g_PjlForceFeed.triggerItems[1])) {
                UINT16 dir = RuleGetForceFeedDirection(ctx);
                v = g_PjlForceFeed.values[dir == RULE_FORCE_PORTRAIT ? 0 : dir == RULE_FORCE_LANDSCAPE ? 1 : 2];
            }
            if (v) ok = AppendItem(t, v, &any);
        } else {
            for (const char* v : g_PjlForceFeed.values) ok = ok && AppendItem(t, v, &any);
        }
    } else if (row->kind == PJL_KIND_ENUM && (row->flags & PJL_ROW_DESCRIBED)) {
        const FeatureNode* node = PjlFindItemNode(ctx, item, 0);
        const OptionRecord* o = node && (DESC_KIND(node->type) & DESC_TYPE_PICKONE)
                                    ? (const OptionRecord*)DescNodeValue(node)
                                    : NULL;
        for (; o && ok; o = o->next) {
            if (!o->command || !o->command[0]) continue;
            if (onlyChangeable && !PjlValueKeepsBase(s, row, NULL, (INT32)o->value, o->command)) continue;
            ok = AppendItem(t, o->command, &any);
        }
    } else if (row->kind == PJL_KIND_ENUM && row->values && row->values->rows) {
        for (INT32 i = 0; i < row->values->count && ok; i++) {
            const PjlValueRow* v = &row->values->rows[i];
            if (!onlyChangeable) {
                if (v->flags & PJL_VALUE_ALIAS) continue;
                if ((row->accessMask & PJL_ACCESS_OPTION) && !RuleTestMappedConditionList(ctx, v->condition)) continue;
            } else {
                if ((v->flags & PJL_VALUE_ALIAS) && !v->condition) continue;
                if (!PjlValueKeepsBase(s, row, v, 0, NULL)) continue;
            }
            ok = AppendItem(t, v->text, &any);
        }
    } else if (row->kind == PJL_KIND_ONOFF) {
        const FeatureNode* node = PjlFindItemNode(ctx, item, 0);
        const BooleanValueRecord* b = node && DESC_KIND(node->type) == DESC_TYPE_BOOLEAN
                                          ? (const BooleanValueRecord*)DescNodeValue(node)
                                          : NULL;
        if (b) {
            const char* texts[2] = {b->offCommand ? b->offCommand : "", b->onCommand ? b->onCommand : ""};
            for (INT32 k = 0; k < 2 && ok; k++) {
                if (onlyChangeable && !PjlValueKeepsBase(s, row, NULL, k, texts[k])) continue;
                ok = AppendItem(t, texts[k], &any);
            }
        }
    } else if (row->kind == PJL_KIND_NUMBER) {
        if (onlyChangeable && !RuleTestConditionList(ctx, PjlRowCondition(row))) return 0;
        const FeatureNode* node = PjlFindItemNode(ctx, item, 0);
        const NumericValueRecord* r = node && DESC_KIND(node->type) == DESC_TYPE_NUMERIC
                                          ? (const NumericValueRecord*)DescNodeValue(node)
                                          : NULL;
        if (r) {
            INT32 lo = r->minimum, hi = r->maximum;
            if (onlyChangeable) {
                lo = PjlClampNumeric(ctx, row, lo);
                hi = PjlClampNumeric(ctx, row, hi);
            }
            ok = AppendNumber(t, lo, &any) && AppendNumber(t, hi, &any) && AppendNumber(t, r->quoted6, &any);
        }
    }
    if (ok && any) ok = PjlTextCountNul(t);
    return ok ? 0 : -1;
}

INT32 PjlPrinterValueText(DriverContext* ctx, const PjlCommandRow* row, INT32 size, char* buffer, INT32* length)
{
    if (length) *length = 0;
    if (!ctx || !row || !row->itemId) return 0;
    UINT16 item = (UINT16)row->itemId;
    TextBuffer t;
    if (PjlTextInit(&t) != 0) return 0;
    BOOL ok = TRUE;
    if (row->flags & PJL_ROW_DESCRIBED) {
        const FeatureNode* node = PjlFindItemNode(ctx, item, 0);
        LONG_PTR value = row->kind == PJL_KIND_TEXT ? 0 : ItemGetOptionValueById(ctx, item, NULL);
        if (node) {
            if (row->kind == PJL_KIND_ENUM) {
                for (const OptionRecord* o =
                         DESC_KIND(node->type) & DESC_TYPE_PICKONE ? (const OptionRecord*)DescNodeValue(node) : NULL;
                     o; o = o->next)
                    if ((LONG_PTR)o->value == value) {
                        ok = PjlTextAppend(&t, o->command ? o->command : "");
                        break;
                    }
            } else if (row->kind == PJL_KIND_NUMBER) {
                char number[16];
                PjlNumberToText(ctx, node, (UINT32)value, number, sizeof number);
                ok = PjlTextAppend(&t, number);
            } else if (row->kind == PJL_KIND_TEXT) {
                ItemDescriptor* d = ItemFindById(ctx, item);
                BYTE* p = d ? ItemValuePtr(ctx, d) : NULL;
                if (p) {
                    char text[PJL_TOKEN_CHARS];
                    UINT n = 0, cap = ITEM_SIZE(d->sizeType);
                    UINT type = ITEM_TYPE(d->sizeType);
                    if (type == ITYPE_WTEXT || type == 13) {
                        WCHAR wide[PJL_TOKEN_CHARS];
                        UINT chars = cap / 2 < PJL_TOKEN_CHARS - 1 ? cap / 2 : PJL_TOKEN_CHARS - 1;
                        memcpy(wide, p, chars * sizeof(WCHAR));
                        wide[chars] = 0;
                        UtilWideToAnsi(text, wide, PJL_TOKEN_CHARS);
                    } else {
                        while (n < cap && n < PJL_TOKEN_CHARS - 1 && p[n]) {
                            text[n] = (char)p[n];
                            n++;
                        }
                        text[n] = 0;
                    }
                    if (text[0]) ok = PjlTextAppend(&t, "\"") && PjlTextAppend(&t, text) && PjlTextAppend(&t, "\"");
                }
            }
        }
    } else if (row->values && row->values->rows) {
        INT32 value = (INT32)ItemGetStoredValueById(ctx, item, NULL);
        for (INT32 i = 0; i < row->values->count; i++) {
            const PjlValueRow* v = &row->values->rows[i];
            if ((INT32)v->value == value || (v->flags & PJL_VALUE_OFF)) {
                ok = PjlTextAppend(&t, v->text);
                break;
            }
        }
    }
    INT32 result = 0;
    if (ok && t.length > 0) {
        INT32 need = t.length + 1;
        if (length) *length = need;
        if (need > size || !buffer) result = 1;
        else memcpy(buffer, t.data, (size_t)need);
    }
    PjlTextFree(&t);
    return result;
}
