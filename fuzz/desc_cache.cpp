// Fuzz target of the description image's cache-file loader, over any bytes taken as a cache
// file.
//
// The input's size field, seal magic, layout and checksum are set to what the loader expects
// (a hostile writer can always give a file a right checksum), so that mutations reach the
// record check rather than stopping at the checksum; then the block is checked and relocated,
// and a block that passes is walked by the dump and every lookup, which must stay inside it.
// The rule area and the option records, which the load leaves for their first use, are then
// used (first the one or the other, as a bit of the seal's data-file time says): they check
// and every walk of them stays inside the block, or every accessor of them refuses.
// Descriptions reach the image builder through the desc_cache_build target.
#include <cstdint>
#include <cstring>
#include <vector>
#include "description/desc_image.h"
#include "description/desc_image_kinds.h"
#include "rules/rule_lookup.h"
#include "description/desc_services.h"
#include "description/desc_rules.h"

// What the walks read goes here, so that no read is left out.
static volatile UINT32 g_sink;

static UINT32 ProgramBytes(const ConditionProgram* program) { return program ? DescProgramLength(program) : 0; }

static UINT32 GroupBytes(const ActionGroupEntry* g)
{
    UINT32 n = 0;
    for (; g; g = g->next) {
        n += ProgramBytes(g->condition);
        for (const ActionEntry* a = g->actions; a; a = a->next) n += a->id;
    }
    return n;
}

// The first use of the rule area, which the load leaves unchecked: either it checks and every
// walk of it stays inside the block, or every way into it refuses.
static void WalkRules(const DescriptionImage* image)
{
    BOOL checked = DescImageRulesChecked(image);
    if (checked == DescImageRulesFailed(image) || checked != DescImageRulesChecked(image)) __builtin_trap();
    UINT32 sink = 0;
    for (const TemplateRecord* tpl : image->header.templates) {
        const ConditionProgram* condition = NULL;
        if (!tpl) continue;
        if (DescImageTemplateCondition(image, tpl, &condition) != (checked || !tpl->condition)) __builtin_trap();
        sink += ProgramBytes(condition);
    }
    for (const FeatureNode* n = image->header.firstNode; n; n = n->next)
        if (!checked && DescImageNodeRules(image, n)) __builtin_trap();
    if (!checked) {
        if (DescImageFirstRuleSet(image)) __builtin_trap();
        g_sink = sink;
        return;
    }
    for (const RuleSet* r = DescImageFirstRuleSet(image); r; r = r->next) {
        sink += ProgramBytes(r->disable) + ProgramBytes(r->grey) + ProgramBytes(r->lock);
        for (const OptionConditionEntry* e = r->options; e; e = e->next)
            sink += ProgramBytes(e->disable) + ProgramBytes(e->grey) + ProgramBytes(e->lock);
        for (const AlertEntry* a = r->alerts; a; a = a->next) {
            sink += ProgramBytes(a->condition);
            for (const AlertAnswerEntry* an = a->answers; an; an = an->next) sink += GroupBytes(an->actions);
        }
        sink += GroupBytes(r->actions) + GroupBytes(r->actions2);
    }
    g_sink = sink;
}

// The first use of the option records: either every node's options walk inside the block (the
// papers' printable areas, the trays' papers, the font tables' names with them), or no node of
// a list kind gives any.
static void WalkOptions(const DescriptionImage* image)
{
    UINT32 sink = 0;
    for (const FeatureNode* n = image->header.firstNode; n; n = n->next) {
        const void* value = DescNodeValue(n);
        if (DescValueLayoutOf(n->type) != DESC_VALUE_LIST) continue;
        if (!DescImageRulesChecked(image)) {
            if (value || !DescImageRulesFailed(image)) __builtin_trap();
            continue;
        }
        const BYTE kind = DescImageValueKind(n->type);
        for (const OptionRecord* o = (const OptionRecord*)value; o; o = o->next) {
            sink += (UINT32)o->value + (o->command ? (UINT32)strlen(o->command) : 0);
            if (kind == DRK_PAPER) {
                for (const PrintableAreaEntry* a = ((const PaperOptionRecord*)o)->areas; a; a = a->next)
                    sink += (UINT32)a->left;
            } else if (kind == DRK_SLOT) {
                const SlotOptionRecord* tray = (const SlotOptionRecord*)o;
                for (INT32 i = 0; i < tray->paperCount; i++) sink += tray->papers[i];
            } else if (kind == DRK_FONTTABLE) {
                const FontTableOptionRecord* f = (const FontTableOptionRecord*)o;
                for (INT32 i = 0; i < f->pairCount; i++) {
                    if (f->trueTypeNames[i]) sink += (UINT32)strlen(f->trueTypeNames[i]);
                    if (f->deviceNames[i]) sink += (UINT32)strlen(f->deviceNames[i]);
                }
            }
        }
    }
    g_sink = sink;
}

static void WalkImage(DescriptionImage* image, bool optionsFirst)
{
    if (optionsFirst) WalkOptions(image);
    WalkRules(image);
    if (!optionsFirst) WalkOptions(image);
    char* dump = DescDumpImage(image);
    if (!dump) __builtin_trap();
    DescFreeBlock(dump);
    DriverContext ctx;
    memset(&ctx, 0, sizeof ctx);
    ctx.image = image;
    static const UINT16 ranges[][2] = {{1, 696}, {697, 1543}, {10001, 10434}};
    for (auto& r : ranges)
        for (UINT32 id = r[0]; id <= r[1]; id++) {
            DescGetOptionCount((UINT16)id, &ctx);
            DescGetFeatureDefault((UINT16)id, &ctx);
        }
    DescGetOptionCount(1600, &ctx);
    DescGetActiveNode(1600, &ctx, DESC_TEST_DISABLED);
    for (const PaperOptionRecord* p = DescNextPaperOfSize(&ctx, NULL, 2100, 2970, TRUE); p;
         p = DescNextPaperOfSize(&ctx, p, 2100, 2970, TRUE)) {}
    INT32 n = 0;
    DescFreeBlock(DescListDeviceFonts(&ctx, &n));
    DescFreeBlock(DescListFontCartridges(&ctx, &n));
    DescFreeBlock(DescListFontSubstitutions(&ctx, &n));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE) {
        // Too short or too long for a block: refused on its size alone.
        DescCacheResult result;
        if (DescImageFromCacheBytes(data, size, &result) || result != DESC_CACHE_BAD_SIZE) __builtin_trap();
        return 0;
    }
    std::vector<BYTE> bytes(data, data + size);
    BYTE* seal = &bytes[size - DESC_SEAL_SIZE];
    const bool optionsFirst = seal[offsetof(DescImageSeal, dataTime)] & 1;
    DescWriteU32(&bytes[offsetof(DescImageHeader, imageSize)], (UINT32)size);
    DescWriteU32(seal + offsetof(DescImageSeal, magic), DESC_SEAL_MAGIC);
    DescWriteU32(seal + offsetof(DescImageSeal, layout), DESC_IMAGE_LAYOUT);
    DescWriteU64(seal + offsetof(DescImageSeal, checksum), DescImageChecksum(bytes.data(), size));
    DescCacheResult result;
    DescriptionImage* image = DescImageFromCacheBytes(bytes.data(), bytes.size(), &result);
    if (!image) {
        if (result != DESC_CACHE_MALFORMED && result != DESC_CACHE_UNREADABLE) __builtin_trap();
        return 0;
    }
    WalkImage(image, optionsFirst);
    DescFreeImage(image);
    return 0;
}
