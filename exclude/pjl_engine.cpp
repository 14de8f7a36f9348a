// The PJL command engine: rows and nodes, recording, applying lines, regenerating them, the
// change computation and the rebuilt base.
#include "pjl_engine.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/util.h"
#include "rules/rule_lookup.h"
#include "rules/rule_finisher.h"
#include "rules/rule_values.h"
#include "description/desc_image.h"

// Run-time flag of a descriptor whose value is a length in device dots.
#define ITEM_RUNTIME_LENGTH_IN_DOTS 0x80000000ull

// ---- rows and nodes ------------------------------------------------------------------------

const PjlCommandRow* PjlFindRowByName(const ExcSession* s, const char* name, UINT64 mask)
{
    if (!name) return NULL;
    const PjlCommandTable* t = TblGetFeatureValueTable();
    for (UINT32 i = 0; i < t->count; i++)
        if (strcmp(t->rows[i].name, name) == 0) return (t->rows[i].accessMask & mask) ? &t->rows[i] : NULL;
    return NULL;
}

const PjlCommandRow* PjlFindRowByItem(UINT32 item, UINT64 mask)
{
    const PjlCommandTable* t = TblGetFeatureValueTable();
    for (UINT32 i = 0; i < t->count; i++)
        if (t->rows[i].itemId == item) return (t->rows[i].accessMask & mask) ? &t->rows[i] : NULL;
    return NULL;
}

// Among the value rows of that text the first whose condition holds; else the first of that
// text; NULL when the text is not in the list.
static const PjlValueRow* PjlFindValueRow(DriverContext* ctx, const PjlCommandRow* row, const char* text)
{
    if (!row || !row->values || !row->values->rows || !text) return NULL;
    const PjlValueRow* first = NULL;
    for (INT32 i = 0; i < row->values->count; i++) {
        const PjlValueRow* v = &row->values->rows[i];
        if (strcmp(v->text, text) != 0) continue;
        if (!first) first = v;
        if (RuleTestConditionList(ctx, v->condition)) return v;
    }
    return first;
}

const FeatureNode* PjlFindItemNode(DriverContext* ctx, UINT32 item, UINT16 subKey)
{
    if (!ctx || !ctx->image) return NULL;
    const FeatureNode *firstOfItem = NULL, *lastOfKey = NULL;
    for (const FeatureNode* n = ctx->image->header.firstNode; n; n = n->next) {
        if (n->itemId != item) continue;
        if (!firstOfItem) firstOfItem = n;
        if (n->subKey != subKey) continue;
        if (n->commands) return n;
        lastOfKey = n;
    }
    return lastOfKey ? lastOfKey : firstOfItem;
}

// The option list of a list node, or NULL.
static const OptionRecord* NodeOptions(const FeatureNode* n)
{
    return n && DESC_KIND(n->type) & DESC_TYPE_PICKONE ? (const OptionRecord*)DescNodeValue(n) : NULL;
}

static const BooleanValueRecord* NodeBoolean(const FeatureNode* n)
{
    return n && DESC_KIND(n->type) == DESC_TYPE_BOOLEAN ? (const BooleanValueRecord*)DescNodeValue(n) : NULL;
}

static const NumericValueRecord* NodeNumeric(const FeatureNode* n)
{
    return n && DESC_KIND(n->type) == DESC_TYPE_NUMERIC ? (const NumericValueRecord*)DescNodeValue(n) : NULL;
}

static const char* Text(const char* s) { return s ? s : ""; }

// ---- numbers -------------------------------------------------------------------------------

// Whether the node's item is a length in dots (then the resolution joins the ratio) and the
// current resolution; FALSE when either is not known.
static BOOL DotsResolution(DriverContext* ctx, const FeatureNode* node, UINT32* resolution)
{
    ItemDescriptor* d = ItemFindBySymbolCode(ctx, node->key);
    if (!d || !(d->runtimeFlags & ITEM_RUNTIME_LENGTH_IN_DOTS)) return FALSE;
    *resolution = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmDstResolutionW, NULL);
    return *resolution != 0;
}

// a * b / c in unsigned 32 bits, the product held at the top of the range.
static UINT32 MulDivU32(UINT32 a, UINT32 b, UINT32 c)
{
    UINT64 p = (UINT64)a * b;
    if (p > 0xFFFFFFFFull) p = 0xFFFFFFFFull;
    return c ? (UINT32)(p / c) : (UINT32)p;
}

static UINT32 PjlNumberFromText(DriverContext* ctx, const FeatureNode* node, const char* text)
{
    UINT32 t = (UINT32)atol(Text(text));
    if (!t) return 0;
    const NumericValueRecord* r = NodeNumeric(node);
    UINT32 n = r ? (UINT16)r->quoted7 : 0, d = r ? (UINT16)r->quoted8 : 0;
    if (!n || !d) return t;
    UINT32 res = 0, v;
    if (DotsResolution(ctx, node, &res)) v = MulDivU32(MulDivU32(t, d, 1), UNIT_DOTS_PER_INCH, (UINT32)MulDivU32(n, res, 1));
    else v = MulDivU32(t, d, n);
    return v ? v : 1;
}

void PjlNumberToText(DriverContext* ctx, const FeatureNode* node, UINT32 value, char* out, INT32 capacity)
{
    if (capacity <= 0) return;
    UINT32 v = value;
    const NumericValueRecord* r = NodeNumeric(node);
    UINT32 n = r ? (UINT16)r->quoted7 : 0, d = r ? (UINT16)r->quoted8 : 0;
    if (value && n && d) {
        UINT32 res = 0;
        if (DotsResolution(ctx, node, &res)) v = MulDivU32(MulDivU32(value, n, 1), res, MulDivU32(d, UNIT_DOTS_PER_INCH, 1));
        else v = MulDivU32(value, n, d);
        if (!v) v = 1;
    }
    snprintf(out, (size_t)capacity, "%u", (unsigned)v);
}

// ---- recording -----------------------------------------------------------------------------

void ExcSessionMark(ExcSession* s, UINT32 item, INT32 value)
{
    if (!s || !s->recorded || item < 1 || item > (UINT32)s->itemCount) return;
    s->recorded[item - 1] = 1;
    s->values[item - 1] = value;
}

BOOL ExcSessionIsRecorded(const ExcSession* s, UINT32 item)
{
    return s && s->recorded && item >= 1 && item <= (UINT32)s->itemCount && s->recorded[item - 1];
}

INT32 ExcSessionValue(const ExcSession* s, UINT32 item) { return ExcSessionIsRecorded(s, item) ? s->values[item - 1] : 0; }

// Items of description-defined rows are kept as option values, all others as stored values.
static BOOL ItemUsesOptionForm(UINT32 item)
{
    const PjlCommandRow* row = PjlFindRowByItem(item, 7);
    return row && (row->flags & PJL_ROW_DESCRIBED);
}

// The item's current value in the recorded form (see the file comment); 0 for ids past 722.
static INT32 ExcSessionReadItem(ExcSession* s, UINT32 item)
{
    if (!s || !s->context || item < 1 || item > EXC_CONTEXT_ITEMS) return 0;
    if (ItemUsesOptionForm(item)) return (INT32)ItemGetOptionValueById(s->context, (UINT16)item, NULL);
    return (INT32)ItemGetStoredValueById(s->context, (UINT16)item, NULL);
}

static void WriteItem(ExcSession* s, UINT32 item, INT32 value)
{
    if (item < 1 || item > EXC_CONTEXT_ITEMS || !s->context) return;
    if (ItemUsesOptionForm(item)) ItemSetOptionValueById(s->context, (UINT16)item, value, NULL);
    else ItemSetStoredValueById(s->context, (UINT16)item, value, NULL);
}

// Base mode: marks and (items up to 722) writes. Update mode: nothing when recorded with the
// same value; else marks, writes, runs the item's node actions and refreshes.
static void ExcSessionSetItem(ExcSession* s, UINT32 item, INT32 value, INT32 mode)
{
    if (!s) return;
    if (mode == PJL_MODE_UPDATE && ExcSessionIsRecorded(s, item) && ExcSessionValue(s, item) == value) return;
    ExcSessionMark(s, item, value);
    // A base line of a setting an administrator's lock holds is recorded as the caller wrote it
    // and leaves the locked value in place: the change block then gives the locked line, as for
    // a value the model's rules change. Otherwise the adjusted base would keep "TRAY = ALL" under
    // the tray lock while every job of the queue is fed from tray 1.
    if (mode == PJL_MODE_BASE && s->context && item <= 0xFFFF && DmIsItemHeldByLock(s->context, (UINT16)item)) return;
    WriteItem(s, item, value);
    if (mode != PJL_MODE_UPDATE || item > EXC_CONTEXT_ITEMS) return;
    const FeatureNode* node = PjlFindItemNode(s->context, item, 0);
    if (node) RuleRunNodeActions(node, s->context);
    ExcSessionRefresh(s);
}

// The duplex-type base of a booklet value; FALSE when no pair has it.
static BOOL BookletBase(UINT32 booklet, UINT32* base)
{
    for (const PjlBookletPair& p : g_PjlBookletPairs)
        if (p.bookletValue == booklet) {
            *base = p.duplexBase;
            return TRUE;
        }
    return FALSE;
}

UINT32 PjlBookletDuplexType(const ExcSession* s, UINT32 t)
{
    if (!ExcSessionIsRecorded(s, EXC_ITEM_BOOKLET)) return t;
    UINT32 offset = (t == 2 || t == 18 || t == 21) ? 1 : (t == 3 || t == 19 || t == 22) ? 2 : 0;
    UINT32 base = 0;
    if (!BookletBase((UINT32)ExcSessionValue(s, EXC_ITEM_BOOKLET), &base)) return t;
    return base + offset;
}

void ExcSessionRefresh(ExcSession* s)
{
    if (!s || !s->recorded) return;
    for (UINT32 id = 1; id <= EXC_CONTEXT_ITEMS && id <= (UINT32)s->itemCount; id++)
        if (s->recorded[id - 1]) s->values[id - 1] = ExcSessionReadItem(s, id);
    if (ExcSessionIsRecorded(s, ITEM_vdmDuplexType) && ExcSessionIsRecorded(s, EXC_ITEM_BOOKLET)) {
        UINT32 d = (UINT32)ExcSessionValue(s, ITEM_vdmDuplexType);
        UINT32 base = (d == 2 || d == 18 || d == 21) ? d - 1 : (d == 3 || d == 19 || d == 22) ? d - 2 : d;
        for (const PjlBookletPair& p : g_PjlBookletPairs)
            if (p.duplexBase == base) {
                ExcSessionMark(s, EXC_ITEM_BOOKLET, (INT32)p.bookletValue);
                break;
            }
    }
}

INT32 ExcSessionIsChangeable(const ExcSession* s, const PjlCommandRow* row)
{
    if (!row) return 0;
    if (!row->itemId) return (row->flags & PJL_ROW_CHANGEABLE) ? 1 : 0;
    return ExcSessionIsRecorded(s, (UINT32)row->itemId) ? 1 : 0;
}

void ExcSessionClear(ExcSession* s)
{
    if (!s) return;
    if (s->recorded) memset(s->recorded, 0, (size_t)s->itemCount);
    if (s->values) memset(s->values, 0, (size_t)s->itemCount * sizeof(INT32));
    if (s->change) UtilFreeGlobal(s->change);
    s->change = NULL;
    s->changeLength = 0;
    if (s->base) UtilFreeGlobal(s->base);
    s->base = NULL;
    s->baseLength = 0;
}

// ---- applying lines ------------------------------------------------------------------------

static void ApplyBooklet(ExcSession* s, INT32 b, INT32 mode)
{
    if (ExcSessionIsRecorded(s, ITEM_vdmDuplexType)) {
        ExcSessionSetItem(s, EXC_ITEM_BOOKLET, b, mode);
        ExcSessionSetItem(s, ITEM_vdmDuplexType,
                          (INT32)PjlBookletDuplexType(s, (UINT32)ExcSessionValue(s, ITEM_vdmDuplexType)), mode);
    }
    ExcSessionSetItem(s, EXC_ITEM_BOOKLET, b, mode);
}

INT32 PjlApplyLine(ExcSession* s, const PjlCommandRow* row, const char* name, const char* valueText, INT32 mode)
{
    if (!s || !row || !row->itemId || !valueText) return 0;
    UINT32 item = (UINT32)row->itemId;
    if (row->flags & PJL_ROW_DESCRIBED) {
        const FeatureNode* node = PjlFindItemNode(s->context, item, 0);
        if (!node || item > EXC_CONTEXT_ITEMS) return 0;
        LONG_PTR v = 0;
        switch (row->kind) {
        case PJL_KIND_ENUM:
            for (const OptionRecord* o = NodeOptions(node); o; o = o->next)
                if (o->command && strcmp(o->command, valueText) == 0) {
                    v = (LONG_PTR)o->value;
                    break;
                }
            break;
        case PJL_KIND_ONOFF: {
            const BooleanValueRecord* b = NodeBoolean(node);
            v = b && strcmp(Text(b->onCommand), valueText) == 0;
            break;
        }
        case PJL_KIND_NUMBER: v = (LONG_PTR)PjlNumberFromText(s->context, node, valueText); break;
        default:
            // Text variables are printer-side values only: nothing of a job sets them.
            return 0;
        }
        ItemSetOptionValueById(s->context, (UINT16)item, v, NULL);
        ExcSessionMark(s, item, (INT32)ItemGetOptionValueById(s->context, (UINT16)item, NULL));
        return 0;
    }
    if (row->kind != PJL_KIND_ENUM && row->kind != PJL_KIND_ONOFF) return 0;
    const PjlValueRow* vr = PjlFindValueRow(s->context, row, valueText);
    if (!vr) return 0;
    for (const ConditionChainEntry* a = vr->actions; a; a = a->next) ExcSessionSetItem(s, a->itemId, a->value, mode);
    if (vr->flags & PJL_VALUE_OFF) {
        ExcSessionMark(s, item, ExcSessionReadItem(s, item));
        return 0;
    }
    INT32 value = (INT32)vr->value;
    if ((row->flags & PJL_ROW_BOOKLET) == PJL_ROW_BOOKLET) {
        ApplyBooklet(s, value, mode);
        return 0;
    }
    if ((row->flags & PJL_ROW_BINDING) == PJL_ROW_BINDING) value = (INT32)PjlBookletDuplexType(s, (UINT32)value);
    ExcSessionSetItem(s, item, value, mode);
    return 0;
}

// ---- regenerating lines ----------------------------------------------------------------------

BOOL PjlAppendNodeValue(TextBuffer* t, DriverContext* ctx, UINT32 kind, const FeatureNode* node, UINT32 item, INT32 value)
{
    switch (kind) {
    case PJL_KIND_ENUM:
        for (const OptionRecord* o = NodeOptions(node); o; o = o->next)
            if ((INT32)o->value == value) return PjlTextAppend(t, Text(o->command));
        return TRUE;
    case PJL_KIND_ONOFF: {
        const BooleanValueRecord* b = NodeBoolean(node);
        return !b || PjlTextAppend(t, Text(value ? b->onCommand : b->offCommand));
    }
    case PJL_KIND_NUMBER: {
        char number[16];
        PjlNumberToText(ctx, node, (UINT32)value, number, sizeof number);
        return PjlTextAppend(t, number);
    }
    case PJL_KIND_TEXT: {
        ItemDescriptor* d = ItemFindById(ctx, (UINT16)item);
        BYTE* p = d ? ItemValuePtr(ctx, d) : NULL;
        if (!p) return TRUE;
        UINT type = ITEM_TYPE(d->sizeType), size = ITEM_SIZE(d->sizeType);
        char text[PJL_TOKEN_CHARS];
        if (type == ITYPE_WTEXT || type == 13) {
            WCHAR wide[PJL_TOKEN_CHARS];
            UINT chars = size / 2 < PJL_TOKEN_CHARS - 1 ? size / 2 : PJL_TOKEN_CHARS - 1;
            memcpy(wide, p, chars * sizeof(WCHAR));
            wide[chars] = 0;
            UtilWideToAnsi(text, wide, PJL_TOKEN_CHARS);
        } else {
            UINT n = 0;
            while (n < size && n < PJL_TOKEN_CHARS - 1 && p[n]) {
                text[n] = (char)p[n];
                n++;
            }
            text[n] = 0;
        }
        if (!text[0]) return TRUE;
        return PjlTextAppend(t, "\"") && PjlTextAppend(t, text) && PjlTextAppend(t, "\"");
    }
    }
    return TRUE;
}

BOOL PjlAppendNodeLine(TextBuffer* t, const FeatureNode* node, const char* name, const char* valueText)
{
    const OptionCommandRecord* c = node ? node->commands : NULL;
    if (c && (Text(c->first)[0] || Text(c->second)[0]))
        return PjlTextAppend(t, Text(c->first)) && PjlTextAppend(t, Text(valueText)) && PjlTextAppend(t, Text(c->second));
    // A node without command pair gets the engine's own set line, and none without a value.
    if (!valueText || !valueText[0]) return TRUE;
    return PjlAppendSetLine(t, name, valueText);
}

// The line of a described variable: its value formatted through the node, then framed.
static BOOL AppendNodeLine(TextBuffer* t, DriverContext* ctx, const PjlCommandRow* row, UINT32 item, INT32 value)
{
    const FeatureNode* node = PjlFindItemNode(ctx, item, 0);
    if (!node) return TRUE;
    TextBuffer formatted;
    if (PjlTextInit(&formatted) != 0) return FALSE;
    BOOL ok = PjlAppendNodeValue(&formatted, ctx, row->kind, node, item, value) &&
              PjlAppendNodeLine(t, node, row->name, formatted.data);
    PjlTextFree(&formatted);
    return ok;
}

// The first value row that matches the recorded value (or is an off row) and whose recorded
// action items all hold their action values.
static const PjlValueRow* MatchingValueRow(const ExcSession* s, const PjlCommandRow* row, INT32 value)
{
    if (!row->values || !row->values->rows) return NULL;
    for (INT32 i = 0; i < row->values->count; i++) {
        const PjlValueRow* v = &row->values->rows[i];
        if ((INT32)v->value != value && !(v->flags & PJL_VALUE_OFF)) continue;
        BOOL holds = TRUE;
        for (const ConditionChainEntry* a = v->actions; a && holds; a = a->next)
            if (a->itemId >= 1 && a->itemId <= 723 && ExcSessionIsRecorded(s, a->itemId) &&
                ExcSessionValue(s, a->itemId) != a->value)
                holds = FALSE;
        if (holds) return v;
    }
    return NULL;
}

BOOL PjlBuildCurrentLines(TextBuffer* t, ExcSession* s)
{
    BYTE done[EXC_SESSION_ITEMS];
    memset(done, 0, sizeof done);
    for (UINT32 id = 1; id <= EXC_SESSION_ITEMS; id++) {
        if (!ExcSessionIsRecorded(s, id)) continue;
        UINT32 item = id;
        const PjlCommandRow* row = PjlFindRowByItem(id, PJL_ACCESS_JOB);
        if (!row)
            for (UINT32 k = 0; k < g_PjlChangeAliases.count; k++)
                if (g_PjlChangeAliases.rows[k].from == id) {
                    item = g_PjlChangeAliases.rows[k].to;
                    row = PjlFindRowByItem(item, PJL_ACCESS_JOB);
                    break;
                }
        if (!row || item < 1 || item > EXC_SESSION_ITEMS || done[item - 1]) continue;
        done[item - 1] = 1;
        INT32 value = ExcSessionValue(s, item);
        BOOL ok = TRUE;
        if (row->flags & PJL_ROW_DESCRIBED) {
            ok = AppendNodeLine(t, s->context, row, item, value);
        } else if (row->kind == PJL_KIND_ENUM || row->kind == PJL_KIND_ONOFF) {
            const PjlValueRow* v = MatchingValueRow(s, row, value);
            if (v) ok = PjlAppendSetLine(t, row->name, v->text);
        } else {
            char number[16];
            snprintf(number, sizeof number, "%d", (int)value);
            ok = PjlAppendSetLine(t, row->name, number);
        }
        if (!ok) return FALSE;
    }
    return PjlTextCountNul(t);
}

// ---- FORCEFEED -------------------------------------------------------------------------------

static BOOL ForceFeedTriggered(const ExcSession* s)
{
    return ExcSessionIsRecorded(s, g_PjlForceFeed.triggerItems[0]) ||
           ExcSessionIsRecorded(s, g_PjlForceFeed.triggerItems[1]);
}

// The FORCEFEED value the settings call for (NULL when no trigger item is recorded).
static const char* ForceFeedValue(ExcSession* s)
{
    if (!ForceFeedTriggered(s)) return NULL;
    UINT16 dir = RuleGetForceFeedDirection(s->context);
    if (dir == RULE_FORCE_PORTRAIT) return g_PjlForceFeed.values[0];
    if (dir == RULE_FORCE_LANDSCAPE) return g_PjlForceFeed.values[1];
    return g_PjlForceFeed.values[2];
}

// ---- change computation and base -------------------------------------------------------------

// The rebuilt base: the base's lines in order, with the current value where the current lines
// hold the variable, the update's (or the base's) value for job variables missing there when
// there is an update, dropped otherwise. FALSE when memory runs out.
static BOOL PjlMergeBase(TextBuffer* out, const ExcSession* s, const char* base, const char* current, const char* update)
{
    char n[PJL_TOKEN_CHARS], b[PJL_TOKEN_CHARS], v[PJL_TOKEN_CHARS];
    for (const char* p = base; p;) {
        INT32 used = PjlParseSetLine(p, n, b);
        if (used <= 0) break;
        p += used;
        if (PjlFindLineValue(current, n, v)) {
            if (!PjlAppendSetLine(out, n, v)) return FALSE;
        } else if (update && PjlFindRowByName(s, n, PJL_ACCESS_JOB)) {
            if (!PjlAppendSetLine(out, n, PjlFindLineValue(update, n, v) ? v : b)) return FALSE;
        }
    }
    return TRUE;
}

// Replaces a stored text (base or change block) by a copy of the buffer's text with its NUL.
static BOOL StoreText(char** slot, INT32* length, const char* text, INT32 textLength)
{
    char* copy = (char*)UtilAllocZero((DWORD)textLength + 1);
    if (!copy) return FALSE;
    memcpy(copy, text, (size_t)textLength);
    if (*slot) UtilFreeGlobal(*slot);
    *slot = copy;
    *length = textLength + 1;
    return TRUE;
}

INT32 PjlBuildChange(ExcSession* s, const char* update)
{
    if (!s || !s->context) return -1;
    RuleResyncPaperAfterChange(s->context);
    ExcSessionRefresh(s);
    TextBuffer current, change;
    if (PjlTextInit(&current) != 0) return -1;
    if (PjlTextInit(&change) != 0) {
        PjlTextFree(&current);
        return -1;
    }
    INT32 result = -1;
    BOOL forceRequest = FALSE;
    char n[PJL_TOKEN_CHARS], v[PJL_TOKEN_CHARS], b[PJL_TOKEN_CHARS];
    if (!PjlBuildCurrentLines(&current, s)) goto done;
    if (ForceFeedTriggered(s) && PjlFindLineValue(s->base, g_PjlForceFeed.name, b)) {
        if (update && PjlParseSetLine(update, n, v) > 0 && strcmp(n, g_PjlForceFeed.name) == 0) {
            forceRequest = TRUE;
        } else {
            PjlTextTruncate(&current, current.length - 1);
            if (!PjlAppendSetLine(&current, g_PjlForceFeed.name, ForceFeedValue(s)) || !PjlTextCountNul(&current)) goto done;
        }
    }
    if (!forceRequest && !PjlDiffLines(&change, s->base, current.data, update)) goto done;
    if (forceRequest && strcmp(v, b) != 0 && !PjlAppendSetLine(&change, g_PjlForceFeed.name, b)) goto done;
    result = 0;
    if (change.length > 0) {
        if (!StoreText(&s->change, &s->changeLength, change.data, change.length)) {
            result = -1;
            goto done;
        }
        result = 1;
    }
    if (!forceRequest) {
        TextBuffer merged;
        if (PjlTextInit(&merged) == 0) {
            if (PjlMergeBase(&merged, s, s->base, current.data, update)) {
                if (merged.length == 0) {
                    if (s->base) UtilFreeGlobal(s->base);
                    s->base = NULL;
                    s->baseLength = 0;
                } else {
                    // A failed copy leaves the previous base in place.
                    StoreText(&s->base, &s->baseLength, merged.data, merged.length);
                }
            }
            PjlTextFree(&merged);
        }
    }
done:
    PjlTextFree(&current);
    PjlTextFree(&change);
    return result;
}
