// The value records and item slots of the parse state and of the compiled image, and the
// command texts they hold.
#include "desc_value_dump.h"

void DescTextPutCommand(DescText* t, const char* s)
{
    if (s) DescTextPutBytes(t, s, strlen(s));
    else DescTextPut(t, "-", 1);
}

static void DumpOptions(DescText* t, const FeatureNode* node, const DescValueDumpStyle* style)
{
    UINT16 kind = DESC_KIND(node->type);
    for (const OptionRecord* o = (const OptionRecord*)DescNodeValue(node); o; o = o->next) {
        DescTextPut(t, "  option ", 9);
        style->putValue(t, node->itemId, o->value);
        DescTextPut(t, " ", 1);
        DescTextPutCommand(t, o->command);
        DescTextPut(t, "\n", 1);
        if (kind == DESC_TYPE_PICKPAGE) {
            const PaperOptionRecord* p = (const PaperOptionRecord*)o;
            DescTextPrintf(t, "    size %d x %d\n", p->width, p->length);
            for (const PrintableAreaEntry* a = p->areas; a; a = a->next) {
                DescTextPrintf(t, "    area %u dpi ", (unsigned)a->resolution);
                style->putOrientation(t, a->orientation);
                if (a->conditionSymbol) {
                    DescTextPut(t, " if ", 4);
                    DescTextPutSymbol(t, a->conditionSymbol);
                    DescTextPrintf(t, " = %u", (unsigned)a->conditionValue);
                }
                DescTextPrintf(t, ": left %d top %d printable %d x %d paper %d x %d\n", a->left, a->top, a->printableWidth,
                               a->printableLength, a->paperWidth, a->paperLength);
            }
        } else if (kind == DESC_TYPE_PICKSLOT) {
            const SlotOptionRecord* s = (const SlotOptionRecord*)o;
            DescTextPrintf(t, "    papers %d:", s->paperCount);
            for (INT32 i = 0; i < s->paperCount; i++) DescTextPrintf(t, " %u", (unsigned)s->papers[i]);
            DescTextPut(t, "\n", 1);
        } else if (kind == DESC_TYPE_FONTTBL) {
            const FontTableOptionRecord* f = (const FontTableOptionRecord*)o;
            for (INT32 i = 0; i < f->pairCount; i++) {
                DescTextPut(t, "    substitute ", 15);
                DescTextPutCommand(t, f->trueTypeNames[i]);
                DescTextPut(t, " -> ", 4);
                DescTextPutCommand(t, f->deviceNames[i]);
                DescTextPut(t, "\n", 1);
            }
        }
    }
}

void DescDumpValueRecord(DescText* t, const FeatureNode* node, const DescValueDumpStyle* style)
{
    if (!DescNodeValue(node)) return;
    switch (DescValueLayoutOf(node->type)) {
    case DESC_VALUE_LIST: DumpOptions(t, node, style); break;
    case DESC_VALUE_BOOLEAN: {
        const BooleanValueRecord* b = (const BooleanValueRecord*)DescNodeValue(node);
        DescTextPrintf(t, "  boolean default %lld on ", (long long)b->defaultValue);
        DescTextPutCommand(t, b->onCommand);
        DescTextPut(t, " off ", 5);
        DescTextPutCommand(t, b->offCommand);
        DescTextPut(t, "\n", 1);
        break;
    }
    case DESC_VALUE_NUMERIC: {
        const NumericValueRecord* n = (const NumericValueRecord*)DescNodeValue(node);
        DescTextPrintf(t, "  numeric %d \"%d %d %d %d %d %d %d %d\"\n", n->leading, n->quoted1, n->defaultValue, n->minimum,
                       n->maximum, n->quoted5, n->quoted6, n->quoted7, n->quoted8);
        break;
    }
    case DESC_VALUE_STRING: {
        const StringValueRecord* s = (const StringValueRecord*)DescNodeValue(node);
        DescTextPrintf(t, "  string default %u number %u charset 0x%X display 0x%X\n", (unsigned)s->defaultValue,
                       (unsigned)s->number, (unsigned)s->charSet, (unsigned)s->displayFlags);
        break;
    }
    default: break;
    }
}

void DescDumpSlots(DescText* t, const DescImageHeader* h)
{
    DescTextPut(t, "slots", 5);
    static const struct {
        UINT16 first;
        UINT16 count;
        size_t offset;
    } ranges[] = {
        {1, DESC_SLOTS_LOW, offsetof(DescImageHeader, slotsLow)},
        {697, DESC_SLOTS_MID, offsetof(DescImageHeader, slotsMid)},
        {10001, DESC_SLOTS_HIGH, offsetof(DescImageHeader, slotsHigh)},
    };
    for (size_t r = 0; r < 3; r++) {
        FeatureNode* const* slots = (FeatureNode* const*)((const BYTE*)h + ranges[r].offset);
        for (UINT16 i = 0; i < ranges[r].count; i++) {
            if (!slots[i]) continue;
            DescTextPrintf(t, " %u:%u", (unsigned)(ranges[r].first + i), (unsigned)slots[i]->key);
            if (slots[i]->subKey) DescTextPrintf(t, "/%u", (unsigned)slots[i]->subKey);
        }
    }
    DescTextPut(t, "\n", 1);
}

void DescDumpFontList(DescText* t, const char* title, DeviceFontEntry* const* list, INT32 count)
{
    DescTextPrintf(t, "%s %d\n", title, count);
    for (INT32 i = 0; list && i < count; i++) {
        DescTextPrintf(t, "  %d ", list[i]->id);
        DescTextPutCommand(t, list[i]->name);
        DescTextPut(t, "\n", 1);
    }
}
