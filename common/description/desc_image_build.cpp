// Building the description image from a parse state: the header, then the rule area, the
// feature area and the text area, every reference an offset from the block's start. The
// records of one kind lie together in a section of their own (desc_image_kinds.h gives the
// order), each at the next multiple of 8 bytes, in the order the writer makes them: so every
// list link of the feature area reaches a record written before it (a lower offset), the
// entries of a rule line and the rule sets lie one after the other, and the paper and name
// arrays stand in the order of the records that own them. The same writer runs
// twice: once without a block to learn the size of every section, once into the zero-filled
// block, so the two passes cannot disagree and identical parse states give identical bytes.
// The block ends with its section table and its seal (desc_image_seal.cpp).
#include "desc_image_kinds.h"

// ---------------------------------------------------------------------------------------------
// Writer

// First record of each id (16-bit ids of the rule lines), by table.
enum {
    MAP_JUDGE,  // program of the first Judge with the id
    MAP_ITEM,   // first entry of the first Item line with the id
    MAP_ACTION,
    MAP_TRANSACT,
    MAP_ALERTACTION,
    MAP_ALERT,
    MAP_RULESET,    // first rule set of a symbol id
    MAP_KEY_VALUE,  // value offset recorded for a sharing key (feature area)
    MAP_COUNT
};
#define MAP_IDS 65536u
// A line whose id is known but that has no entry (its references resolve to 0).
#define MAP_EMPTY 1u

typedef struct _ImageWriter {
    BYTE* base;               // NULL while measuring
    UINT64 start[DRK_COUNT];  // offset of each kind's section (all at the header's end while measuring)
    UINT64 used[DRK_COUNT];   // bytes taken in each section so far
    UINT64 total;             // bytes of the whole block so far, header, section table and seal included
    BOOL failed;              // memory ran out or the image is too large
    UINT32* maps;             // MAP_COUNT * MAP_IDS offsets
    BYTE* keyInTable;         // sharing keys of the nodes at the front of the list
    BYTE* keyKind;            // record kind of the value recorded for a key
} ImageWriter;

static UINT64 Round8(UINT64 n) { return (n + 7) & ~(UINT64)7; }

// The offset of a new record of `size` bytes (rounded up to 8) at the end of its kind's section;
// 0 once the block would grow past DESC_IMAGE_MAX_SIZE.
static UINT32 Reserve(ImageWriter* w, BYTE kind, UINT64 size)
{
    UINT64 n = Round8(size);
    if (w->failed || DescImageSectionIndex(kind) >= DESC_SECTION_COUNT || w->total + n > DESC_IMAGE_MAX_SIZE) {
        w->failed = TRUE;
        return 0;
    }
    UINT64 off = w->start[kind] + w->used[kind];
    w->used[kind] += n;
    w->total += n;
    return (UINT32)off;
}

static void PutBytes(ImageWriter* w, UINT32 off, const void* src, UINT64 n)
{
    if (w->base && !w->failed && n) memcpy(w->base + off, src, (size_t)n);
}
static void PutU64(ImageWriter* w, UINT32 off, UINT64 v)
{
    if (w->base && !w->failed) DescWriteU64(w->base + off, v);
}
static void PutU32(ImageWriter* w, UINT32 off, UINT32 v)
{
    if (w->base && !w->failed) DescWriteU32(w->base + off, v);
}
static void PutU16(ImageWriter* w, UINT32 off, UINT16 v)
{
    if (w->base && !w->failed) DescWriteU16(w->base + off, v);
}

static UINT32 WriteText(ImageWriter* w, const char* text)
{
    if (!text) return 0;
    UINT64 n = strlen(text) + 1;
    UINT32 off = Reserve(w, DRK_TEXT, n);
    PutBytes(w, off, text, n);
    return off;
}

static UINT32 WriteWide(ImageWriter* w, LPCWSTR text)
{
    if (!text) return 0;
    UINT64 n = 0;
    while (text[n]) n++;
    n = (n + 1) * sizeof(WCHAR);
    UINT32 off = Reserve(w, DRK_WTEXT, n);
    PutBytes(w, off, text, n);
    return off;
}

static UINT32* Map(ImageWriter* w, int table) { return w->maps + (size_t)table * MAP_IDS; }

// Remembers the first record of an id (MAP_EMPTY for a line without entries).
static void MapFirst(ImageWriter* w, int table, INT64 id, UINT32 off)
{
    if (id <= 0 || id >= (INT64)MAP_IDS) return;
    UINT32* slot = &Map(w, table)[id];
    if (!*slot) *slot = off ? off : MAP_EMPTY;
}

// Tagged offset of the first record of a reference's id, 0 when none.
static UINT64 Resolve(ImageWriter* w, int table, UINT64 ref)
{
    UINT32 off = Map(w, table)[DESC_REF_ID(ref)];
    return off > MAP_EMPTY ? DESC_TAGGED(off) : 0;
}

// The elements of a list whose records start with their next field, in list order, as a new
// array (NULL for an empty list; sets failed when memory runs out).
static void** CollectList(ImageWriter* w, const void* first, UINT32* count)
{
    UINT32 n = 0;
    for (const void* p = first; p; p = (const void*)DescReadU64((const BYTE*)p)) n++;
    *count = n;
    if (!n) return NULL;
    void** items = (void**)DescAllocZero((SIZE_T)n * sizeof(void*));
    if (!items) {
        w->failed = TRUE;
        *count = 0;
        return NULL;
    }
    UINT32 i = 0;
    for (const void* p = first; p; p = (const void*)DescReadU64((const BYTE*)p)) items[i++] = (void*)p;
    return items;
}

// ---------------------------------------------------------------------------------------------
// Rule area

// The entries of every line of a rule list, one after the other; each list remembers its first
// entry in its map. write fills one entry at off from the parse-time entry.
typedef void (*EntryWriter)(ImageWriter* w, UINT32 off, const void* entry);

static void WriteRuleLists(ImageWriter* w, const DescRuleList* list, int table, BYTE kind, EntryWriter write)
{
    UINT32 entrySize = DescImageRecordSize(kind);
    for (; list; list = list->next) {
        UINT32 first = 0;
        for (const BYTE* e = (const BYTE*)list->first; e; e = (const BYTE*)DescReadU64(e)) {
            UINT32 off = Reserve(w, kind, entrySize);
            if (w->failed) return;
            if (!first) first = off;
            write(w, off, e);
            // The entries of a line lie one after the other.
            PutU64(w, off, DescReadU64(e) ? DESC_TAGGED(off + entrySize) : 0);
        }
        MapFirst(w, table, list->id, first);
    }
}

static void WriteCondition(ImageWriter* w, UINT32 off, const void* entry)
{
    const OptionConditionEntry* e = (const OptionConditionEntry*)entry;
    PutU64(w, off + 8, Resolve(w, MAP_JUDGE, e->disableRef));
    PutU64(w, off + 16, Resolve(w, MAP_JUDGE, e->greyRef));
    PutU64(w, off + 24, Resolve(w, MAP_JUDGE, e->lockRef));
    PutU16(w, off + 32, e->optionValue);
}

static void WriteAction(ImageWriter* w, UINT32 off, const void* entry)
{
    const ActionEntry* e = (const ActionEntry*)entry;
    PutU16(w, off + 8, e->id);
    PutU16(w, off + 10, e->kind);
    PutU32(w, off + 16, (UINT32)e->value);
}

static void WriteGroup(ImageWriter* w, UINT32 off, const void* entry)
{
    const ActionGroupEntry* e = (const ActionGroupEntry*)entry;
    PutU64(w, off + 8, Resolve(w, MAP_JUDGE, e->judgeRef));
    PutU64(w, off + 16, Resolve(w, MAP_ACTION, e->actionRef));
}

static void WriteAnswer(ImageWriter* w, UINT32 off, const void* entry)
{
    const AlertAnswerEntry* e = (const AlertAnswerEntry*)entry;
    PutU16(w, off + 8, e->answer);
    PutU64(w, off + 16, Resolve(w, MAP_TRANSACT, e->transactRef));
    PutU16(w, off + 24, e->pageId);
    PutU16(w, off + 26, e->controlId);
}

static void WriteAlert(ImageWriter* w, UINT32 off, const void* entry)
{
    const AlertEntry* e = (const AlertEntry*)entry;
    PutU64(w, off + 8, Resolve(w, MAP_JUDGE, e->judgeRef));
    PutU16(w, off + 16, e->messageId);
    PutU16(w, off + 18, e->icon);
    PutU16(w, off + 20, e->buttons);
    PutU16(w, off + 22, e->mode);
    PutU64(w, off + 24, Resolve(w, MAP_ALERTACTION, e->alertActionRef));
}

// Returns the offset of the first rule set (0 when there is none).
static UINT32 WriteRuleArea(ImageWriter* w, const DescParseState* s)
{
    for (const JudgeRecord* j = s->judges; j; j = j->next) {
        if (!j->program) continue;
        UINT32 length = DescProgramLength(j->program);
        UINT32 off = Reserve(w, DRK_PROGRAM, length);
        PutBytes(w, off, j->program, length);
        MapFirst(w, MAP_JUDGE, j->id, off);
    }
    WriteRuleLists(w, s->items, MAP_ITEM, DRK_CONDITION, WriteCondition);
    WriteRuleLists(w, s->actions, MAP_ACTION, DRK_ACTION, WriteAction);
    WriteRuleLists(w, s->transacts, MAP_TRANSACT, DRK_GROUP, WriteGroup);
    WriteRuleLists(w, s->alertActions, MAP_ALERTACTION, DRK_ANSWER, WriteAnswer);
    WriteRuleLists(w, s->alerts, MAP_ALERT, DRK_ALERT, WriteAlert);
    UINT32 first = 0;
    for (const RuleSet* r = s->exclusives; r && !w->failed; r = r->next) {
        UINT32 off = Reserve(w, DRK_RULESET, sizeof(RuleSet));
        if (!first) first = off;
        PutU64(w, off + 0, r->next ? off + (UINT32)sizeof(RuleSet) : 0);
        PutU64(w, off + 8, Resolve(w, MAP_JUDGE, r->disableRef));
        PutU64(w, off + 16, Resolve(w, MAP_JUDGE, r->greyRef));
        PutU64(w, off + 24, Resolve(w, MAP_ITEM, r->itemRef));
        PutU64(w, off + 32, Resolve(w, MAP_ALERT, r->alertRef));
        PutU64(w, off + 40, Resolve(w, MAP_TRANSACT, r->transactRef));
        PutU64(w, off + 48, Resolve(w, MAP_TRANSACT, r->transact2Ref));
        PutU64(w, off + 56, Resolve(w, MAP_JUDGE, r->lockRef));
        PutU16(w, off + 64, r->symbolId);
        if (r->symbolId && !Map(w, MAP_RULESET)[r->symbolId]) Map(w, MAP_RULESET)[r->symbolId] = off;
    }
    return first;
}

// ---------------------------------------------------------------------------------------------
// Feature area

// Printable areas of a paper option: written from the last to the first, each linked to its
// successor; returns the offset of the first.
static UINT32 WriteAreas(ImageWriter* w, const PrintableAreaEntry* first)
{
    UINT32 n = 0;
    for (const PrintableAreaEntry* a = first; a; a = a->next) n++;
    if (!n) return 0;
    UINT32 start = Reserve(w, DRK_AREA, (UINT64)n * sizeof(PrintableAreaEntry));
    if (w->failed) return 0;
    UINT32 k = 0;
    for (const PrintableAreaEntry* a = first; a; a = a->next, k++) {
        UINT32 off = start + (n - 1 - k) * (UINT32)sizeof(PrintableAreaEntry);
        PrintableAreaEntry copy = *a;
        copy.next = NULL;
        PutBytes(w, off, &copy, sizeof copy);
        PutU64(w, off, a->next ? off - (UINT32)sizeof(PrintableAreaEntry) : 0);
    }
    return start + (n - 1) * (UINT32)sizeof(PrintableAreaEntry);
}

// One option record of a list kind, with the data it owns written before it.
static UINT32 WriteOption(ImageWriter* w, BYTE kind, const OptionRecord* o, UINT32 next)
{
    switch (kind) {
    case DRK_PAPER: {
        const PaperOptionRecord* p = (const PaperOptionRecord*)o;
        UINT32 areas = WriteAreas(w, p->areas);
        UINT32 command = WriteText(w, p->command);
        UINT32 off = Reserve(w, DRK_PAPER, sizeof(PaperOptionRecord));
        PutU64(w, off + 8, p->value);
        PutU64(w, off + 16, command);
        PutU32(w, off + 24, (UINT32)p->width);
        PutU32(w, off + 28, (UINT32)p->length);
        PutU64(w, off + 32, areas);
        PutU64(w, off, next);
        return off;
    }
    case DRK_SLOT: {
        const SlotOptionRecord* s = (const SlotOptionRecord*)o;
        INT32 count = s->papers && s->paperCount > 0 ? s->paperCount : 0;
        UINT32 papers = 0;
        if (count) {
            papers = Reserve(w, DRK_U16S, (UINT64)count * sizeof(UINT16));
            PutBytes(w, papers, s->papers, (UINT64)count * sizeof(UINT16));
        }
        UINT32 command = WriteText(w, s->command);
        UINT32 off = Reserve(w, DRK_SLOT, sizeof(SlotOptionRecord));
        PutU64(w, off + 8, s->value);
        PutU64(w, off + 16, command);
        PutU32(w, off + 24, (UINT32)count);
        PutU64(w, off + 32, papers);
        PutU64(w, off, next);
        return off;
    }
    case DRK_FONTTABLE: {
        const FontTableOptionRecord* f = (const FontTableOptionRecord*)o;
        INT32 count = f->pairCount > 0 ? f->pairCount : 0;
        UINT32 trueType = 0, device = 0;
        if (count) {
            // The names pair by pair, then the two arrays.
            UINT32* offs = (UINT32*)DescAllocZero((SIZE_T)count * 2 * sizeof(UINT32));
            if (!offs) {
                w->failed = TRUE;
                return 0;
            }
            for (INT32 i = 0; i < count; i++) {
                offs[2 * i] = f->trueTypeNames ? WriteText(w, f->trueTypeNames[i]) : 0;
                offs[2 * i + 1] = f->deviceNames ? WriteText(w, f->deviceNames[i]) : 0;
            }
            trueType = Reserve(w, DRK_TEXTREFS, (UINT64)count * 8);
            device = Reserve(w, DRK_TEXTREFS, (UINT64)count * 8);
            for (INT32 i = 0; i < count; i++) {
                PutU64(w, trueType + 8 * (UINT32)i, offs[2 * i]);
                PutU64(w, device + 8 * (UINT32)i, offs[2 * i + 1]);
            }
            DescFreeBlock(offs);
        }
        UINT32 command = WriteText(w, f->command);
        UINT32 off = Reserve(w, DRK_FONTTABLE, sizeof(FontTableOptionRecord));
        PutU64(w, off + 8, f->value);
        PutU64(w, off + 16, command);
        PutU32(w, off + 24, (UINT32)count);
        PutU64(w, off + 32, trueType);
        PutU64(w, off + 40, device);
        PutU64(w, off, next);
        return off;
    }
    default: {
        UINT32 command = WriteText(w, o->command);
        UINT32 off = Reserve(w, DRK_OPTION, sizeof(OptionRecord));
        PutU64(w, off + 8, o->value);
        PutU64(w, off + 16, command);
        PutU64(w, off, next);
        return off;
    }
    }
}

// The value data of a base node; returns the offset of its first option or its record.
static UINT32 WriteValue(ImageWriter* w, const FeatureNode* node)
{
    if (!node->valueRecord) return 0;
    BYTE kind = DescImageValueKind(node->type);
    switch (kind) {
    case DRK_OPTION:
    case DRK_PAPER:
    case DRK_SLOT:
    case DRK_FONTTABLE: {
        UINT32 count;
        void** options = CollectList(w, node->valueRecord, &count);
        UINT32 next = 0;
        for (UINT32 k = count; k-- > 0 && !w->failed;) next = WriteOption(w, kind, (const OptionRecord*)options[k], next);
        DescFreeBlock(options);
        return next;
    }
    case DRK_BOOLEAN: {
        const BooleanValueRecord* b = (const BooleanValueRecord*)node->valueRecord;
        UINT32 on = WriteText(w, b->onCommand);
        UINT32 off = WriteText(w, b->offCommand);
        UINT32 rec = Reserve(w, DRK_BOOLEAN, sizeof(BooleanValueRecord));
        PutU64(w, rec, (UINT64)b->defaultValue);
        PutU64(w, rec + 8, on);
        PutU64(w, rec + 16, off);
        return rec;
    }
    case DRK_NUMERIC: {
        UINT32 rec = Reserve(w, DRK_NUMERIC, sizeof(NumericValueRecord));
        PutBytes(w, rec, node->valueRecord, sizeof(NumericValueRecord));
        return rec;
    }
    case DRK_STRING: {
        UINT32 rec = Reserve(w, DRK_STRING, sizeof(StringValueRecord));
        PutBytes(w, rec, node->valueRecord, sizeof(StringValueRecord));
        return rec;
    }
    default: return 0;
    }
}

static UINT16 SharingKey(const FeatureNode* n) { return (n->type & DESC_TYPE_IDENTITY) ? n->subKey : n->key; }

// Writes the nodes; fills the node list head and the item slots of the header.
static void WriteFeatureArea(ImageWriter* w, const DescParseState* s, BYTE* header)
{
    UINT32 count;
    void** file = CollectList(w, s->header->firstNode, &count);
    if (!count) return;
    // Image order: every node with a sub-key that stands after a base node moves to the head, one
    // after the other (so they end up in reverse order); the rest keep their order.
    FeatureNode** order = (FeatureNode**)DescAllocZero((SIZE_T)count * sizeof(FeatureNode*));
    UINT32* offs = (UINT32*)DescAllocZero((SIZE_T)count * sizeof(UINT32));
    if (!order || !offs) {
        w->failed = TRUE;
        DescFreeBlock(file);
        DescFreeBlock(order);
        DescFreeBlock(offs);
        return;
    }
    UINT32 firstBase = count;
    for (UINT32 i = 0; i < count; i++)
        if (!((FeatureNode*)file[i])->subKey) {
            firstBase = i;
            break;
        }
    UINT32 moved = 0;
    for (UINT32 i = count; i-- > firstBase;)
        if (((FeatureNode*)file[i])->subKey) order[moved++] = (FeatureNode*)file[i];
    UINT32 n = moved;
    for (UINT32 i = 0; i < count; i++) {
        FeatureNode* node = (FeatureNode*)file[i];
        if (i < firstBase || !node->subKey) order[n++] = node;
    }
    // The front of the list (every node with a sub-key) names the keys whose values it shares.
    UINT32* keyValue = Map(w, MAP_KEY_VALUE);
    for (UINT32 i = 0; i < count && order[i]->subKey; i++) w->keyInTable[SharingKey(order[i])] = 1;

    UINT32 next = 0;
    for (UINT32 i = count; i-- > 0 && !w->failed;) {
        const FeatureNode* node = order[i];
        BYTE kind = DescImageValueKind(node->type);
        UINT32 value = 0;
        if (!node->subKey) {
            value = WriteValue(w, node);
            if (w->keyInTable[node->key]) {
                keyValue[node->key] = value;
                w->keyKind[node->key] = kind;
            }
        } else {
            // A variant or Identity node uses the value of the base node of its sharing key,
            // provided that value is of the record kind its own type reads.
            UINT16 share = SharingKey(node);
            if (w->keyKind[share] == kind) value = keyValue[share];
        }
        UINT32 commands = 0;
        if (node->commands) {
            UINT32 first = WriteText(w, node->commands->first);
            UINT32 second = WriteText(w, node->commands->second);
            commands = Reserve(w, DRK_COMMANDS, sizeof(OptionCommandRecord));
            PutU64(w, commands, first);
            PutU64(w, commands + 8, second);
        }
        UINT32 off = Reserve(w, DRK_NODE, sizeof(FeatureNode));
        PutU64(w, off, next);
        PutU64(w, off + 8, commands);
        PutU64(w, off + 16, Map(w, MAP_RULESET)[node->key]);
        PutU64(w, off + 24, value);
        PutU16(w, off + 32, node->key);
        PutU16(w, off + 34, node->subKey);
        PutU16(w, off + 36, node->itemId);
        PutU16(w, off + 38, node->type);
        PutU16(w, off + 40, node->defaultValue);
        offs[i] = off;
        next = off;
    }
    if (header && !w->failed) {
        DescWriteU64(header + offsetof(DescImageHeader, firstNode), offs[0]);
        // Slots: the first base node in file order of the item; for an item with only variants
        // or Identity nodes, the first of those in file order (the nodes that stood before the
        // first base node keep their order, the moved ones stand reversed).
        for (int pass = 0; pass < 3; pass++) {
            for (UINT32 k = 0; k < count; k++) {
                UINT32 i = k;
                if (pass == 0 && order[i]->subKey) continue;                  // base nodes
                if (pass == 1 && (i < moved || !order[i]->subKey)) continue;  // nodes before the first base
                if (pass == 2) {                                              // moved nodes, file order
                    if (k >= moved) break;
                    i = moved - 1 - k;
                }
                UINT32 slot = DescImageSlotOffset(order[i]->itemId);
                if (slot && !DescReadU64(header + slot)) DescWriteU64(header + slot, offs[i]);
            }
        }
    }
    DescFreeBlock(file);
    DescFreeBlock(order);
    DescFreeBlock(offs);
}

// ---------------------------------------------------------------------------------------------
// Text area

typedef struct _TextArea {
    const DescParseState* state;
    UINT32* stringOffsets;  // of every CommandString, in list order
} TextArea;

static UINT32 WriteTemplate(ImageWriter* w, TextArea* t, const TemplateRecord* tpl);

static UINT32 WriteBranch(ImageWriter* w, TextArea* t, const TemplateNode* first)
{
    UINT32 count;
    void** nodes = CollectList(w, first, &count);
    UINT32 next = 0;
    for (UINT32 k = count; k-- > 0 && !w->failed;) {
        const TemplateNode* n = (const TemplateNode*)nodes[k];
        BYTE nodeKind = DescImageTemplateNodeKind(n->kind);
        UINT32 size = DescImageRecordSize(nodeKind);
        if (!size || (n->kind == DESC_TNODE_COMMAND && !n->command)) continue;
        UINT32 sub = n->kind == DESC_TNODE_COMMAND ? WriteTemplate(w, t, n->command) : 0;
        if (n->kind == DESC_TNODE_COMMAND && !sub) continue;
        UINT32 off = Reserve(w, nodeKind, size);
        PutU64(w, off, next);
        PutU64(w, off + 8, n->kind);
        switch (n->kind) {
        case DESC_TNODE_GROUP:
            PutU16(w, off + 16, n->group.featureKey);
            PutU16(w, off + 18, (UINT16)n->group.subKey);
            break;
        case DESC_TNODE_STRING: {
            // The first command string with the node's number gives its text and length; without
            // one the node keeps the number and has no text.
            INT32 number = (INT32)n->string.length;
            UINT64 length = n->string.length;
            UINT32 text = 0;
            UINT32 index = 0;
            for (const CommandStringNode* c = t->state->commandStrings; c; c = c->next, index++) {
                if (c->number == number) {
                    length = (UINT64)c->length;
                    text = t->stringOffsets ? t->stringOffsets[index] : 0;
                    break;
                }
            }
            PutU64(w, off + 16, length);
            PutU64(w, off + 24, text);
            break;
        }
        case DESC_TNODE_COMMAND: PutU64(w, off + 16, sub); break;
        default: break;
        }
        next = off;
    }
    DescFreeBlock(nodes);
    return next;
}

static UINT32 WriteTemplate(ImageWriter* w, TextArea* t, const TemplateRecord* tpl)
{
    if (!tpl) return 0;
    UINT32 thenFirst = WriteBranch(w, t, tpl->thenFirst);
    UINT32 elseFirst = WriteBranch(w, t, tpl->elseFirst);
    UINT32 off = Reserve(w, DRK_TEMPLATE, sizeof(TemplateRecord));
    PutU64(w, off, Resolve(w, MAP_JUDGE, tpl->conditionId));
    PutU64(w, off + 8, thenFirst);
    PutU64(w, off + 16, elseFirst);
    return off;
}

// A font list: per entry its name and its 16-byte entry, then the array; the count written.
static UINT32 WriteFontList(ImageWriter* w, DeviceFontEntry* const* list, INT32 count, INT32* written)
{
    *written = 0;
    if (!list || count <= 0) return 0;
    UINT32* offs = (UINT32*)DescAllocZero((SIZE_T)count * sizeof(UINT32));
    if (!offs) {
        w->failed = TRUE;
        return 0;
    }
    INT32 n = 0;
    for (INT32 i = 0; i < count; i++) {
        if (!list[i]) continue;
        UINT32 name = WriteText(w, list[i]->name);
        UINT32 off = Reserve(w, DRK_FONT, sizeof(DeviceFontEntry));
        PutU32(w, off, (UINT32)list[i]->id);
        PutU64(w, off + 8, name);
        offs[n++] = off;
    }
    UINT32 array = n ? Reserve(w, DRK_FONTREFS, (UINT64)n * 8) : 0;
    for (INT32 i = 0; i < n; i++) PutU64(w, array + 8 * (UINT32)i, offs[i]);
    DescFreeBlock(offs);
    *written = n;
    return array;
}

static void WriteTextArea(ImageWriter* w, const DescParseState* s, BYTE* header)
{
    TextArea t = {s, NULL};
    UINT32 count = 0;
    for (const CommandStringNode* c = s->commandStrings; c; c = c->next) count++;
    if (count) {
        t.stringOffsets = (UINT32*)DescAllocZero((SIZE_T)count * sizeof(UINT32));
        if (!t.stringOffsets) {
            w->failed = TRUE;
            return;
        }
    }
    UINT32 index = 0;
    for (const CommandStringNode* c = s->commandStrings; c; c = c->next, index++) {
        UINT32 length = c->length > 0 ? (UINT32)c->length : 0;
        UINT32 off = length ? Reserve(w, DRK_BYTES, length) : 0;
        PutBytes(w, off, c->text, length);
        t.stringOffsets[index] = off;
    }
    const DescImageHeader* h = s->header;
    UINT32 uiRes = WriteWide(w, h->uiResDllName);
    UINT32 excDep = WriteWide(w, h->excDepDllName);
    UINT32 templates[DESC_TPL_COUNT];
    for (int i = 0; i < DESC_TPL_COUNT; i++) templates[i] = WriteTemplate(w, &t, h->templates[i]);
    INT32 fontCount, cartridgeCount;
    UINT32 fonts = WriteFontList(w, h->deviceFonts, h->deviceFontCount, &fontCount);
    UINT32 cartridges = WriteFontList(w, h->fontCartridges, h->fontCartridgeCount, &cartridgeCount);
    DescFreeBlock(t.stringOffsets);
    if (!header || w->failed) return;
    DescWriteU64(header + offsetof(DescImageHeader, uiResDllName), uiRes);
    DescWriteU64(header + offsetof(DescImageHeader, excDepDllName), excDep);
    for (int i = 0; i < DESC_TPL_COUNT; i++)
        DescWriteU64(header + offsetof(DescImageHeader, templates) + 8 * i, templates[i]);
    DescWriteU64(header + offsetof(DescImageHeader, deviceFonts), fonts);
    DescWriteU64(header + offsetof(DescImageHeader, fontCartridges), cartridges);
    DescWriteU32(header + offsetof(DescImageHeader, deviceFontCount), (UINT32)fontCount);
    DescWriteU32(header + offsetof(DescImageHeader, fontCartridgeCount), (UINT32)cartridgeCount);
}

// ---------------------------------------------------------------------------------------------

// One pass of the writer. Measuring (block NULL), every section starts at the header's end, so
// that no offset is 0 and the pass takes the same paths as the writing one; writing, the
// sections lie one after the other with the sizes the measuring pass found (sizes, by kind).
// The bytes each section took go to used. Returns the block's size (0 on failure).
static UINT64 WriteImage(const DescParseState* s, BYTE* block, const UINT64* sizes, UINT32* maps, BYTE* keys, UINT64* used)
{
    memset(maps, 0, (size_t)MAP_COUNT * MAP_IDS * sizeof(UINT32));
    memset(keys, 0, 2 * MAP_IDS);
    ImageWriter w;
    memset(&w, 0, sizeof w);
    w.base = block;
    w.maps = maps;
    w.keyInTable = keys;
    w.keyKind = keys + MAP_IDS;
    w.total = DESC_HEADER_SIZE + DESC_SECTIONS_SIZE + DESC_SEAL_SIZE;
    UINT64 at = DESC_HEADER_SIZE;
    for (UINT32 i = 0; i < DESC_SECTION_COUNT; i++) {
        BYTE kind = DescImageSectionKind(i);
        w.start[kind] = at;
        if (sizes) at += sizes[kind];
    }
    BYTE* header = block;
    UINT32 ruleSets = WriteRuleArea(&w, s);
    WriteFeatureArea(&w, s, header);
    WriteTextArea(&w, s, header);
    if (w.failed) return 0;
    memcpy(used, w.used, sizeof w.used);
    if (header) {
        BYTE* table = block + w.total - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE;
        for (UINT32 i = 0; i < DESC_SECTION_COUNT; i++) {
            BYTE kind = DescImageSectionKind(i);
            DescWriteU32(table + 4 * i, (UINT32)(w.start[kind] + w.used[kind]));
        }
        BYTE* seal = table + DESC_SECTIONS_SIZE;
        DescWriteU32(seal + offsetof(DescImageSeal, magic), DESC_SEAL_MAGIC);
        DescWriteU32(seal + offsetof(DescImageSeal, layout), DESC_IMAGE_LAYOUT);
        memcpy(header, s->header->version, sizeof s->header->version);
        DescWriteU16(header + 30, 0);  // the version text always ends inside its 16 characters
        DescWriteU32(header + offsetof(DescImageHeader, imageSize), (UINT32)w.total);
        DescWriteU64(header + offsetof(DescImageHeader, firstRuleSet), ruleSets);
    }
    return w.total;
}

BYTE* DescBuildImageBlock(const DescParseState* state)
{
    if (!state || !state->header) return NULL;
    UINT32* maps = (UINT32*)DescAllocZero((SIZE_T)MAP_COUNT * MAP_IDS * sizeof(UINT32));
    BYTE* keys = (BYTE*)DescAllocZero(2 * MAP_IDS);
    BYTE* block = NULL;
    if (maps && keys) {
        UINT64 sizes[DRK_COUNT], used[DRK_COUNT];
        UINT64 size = WriteImage(state, NULL, NULL, maps, keys, sizes);
        if (size) block = (BYTE*)DescAllocImageBlock((SIZE_T)size, TRUE);
        if (block && (WriteImage(state, block, sizes, maps, keys, used) != size || memcmp(sizes, used, sizeof used) ||
                      !DescStampImageBlock(block, NULL))) {
            DescFreeImageBlock(block);
            block = NULL;
        }
    }
    DescFreeBlock(maps);
    DescFreeBlock(keys);
    return block;
}
