// Corrupted and hostile cache files. Any change of a cache file's bytes fails its checksum and
// the file is rebuilt; a hostile block with a right checksum still has every reference, count
// and text checked before it is followed: a block that fails is rejected (and its file deleted),
// never used.
#include "image_fixture.h"
#include "rules/rule_eval.h"
#include "rules/rule_option_tests.h"
#include "description/desc_image.h"
#include <atomic>
#include <functional>
#include <thread>

namespace {

// Offsets of the records of the model's block, found through its relocated image (a block and
// its relocated image have the records at the same offsets).
struct Layout {
    UINT64 firstNode = 0, secondNode = 0, lastNode = 0, afterSlotted = 0;
    UINT64 booleanNode = 0, pickOneNode = 0;
    UINT64 trayOption = 0, fontTableOption = 0, pickPageOption = 0;
    UINT64 firstRuleSet = 0, conditionEntry = 0;
    UINT64 jobStart = 0, commandNode = 0, stringNode = 0;
    UINT64 program = 0, programLength = 0;
    UINT64 deviceFonts = 0;
};

void Put64(std::string& b, UINT64 at, UINT64 v) { memcpy(&b[at], &v, 8); }
void Put32(std::string& b, UINT64 at, UINT32 v) { memcpy(&b[at], &v, 4); }
void Put16(std::string& b, UINT64 at, UINT16 v) { memcpy(&b[at], &v, 2); }
UINT64 Get64(const std::string& b, UINT64 at)
{
    UINT64 v;
    memcpy(&v, &b[at], 8);
    return v;
}
// Where the section of a record kind starts in a block.
UINT64 SectionStart(const std::string& b, BYTE kind)
{
    UINT32 index = DescImageSectionIndex(kind);
    if (index == 0) return DESC_HEADER_SIZE;
    UINT32 end;
    memcpy(&end, &b[b.size() - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE + 4 * (index - 1)], 4);
    return end;
}

}  // namespace

class CorruptCacheTest : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        text_ = ModelText();
        block_ = Block(text_);
        ASSERT_FALSE(block_.empty());
        image_ = Build(text_);
        ASSERT_TRUE(image_);
        const DescriptionImage* im = image_.get();
        const DescImageHeader& h = im->header;
        std::vector<const FeatureNode*> nodes;
        for (const FeatureNode* n = h.firstNode; n; n = n->next) nodes.push_back(n);
        ASSERT_GT(nodes.size(), 3u);
        at_.firstNode = OffsetIn(im, nodes[0]);
        at_.secondNode = OffsetIn(im, nodes[1]);
        at_.lastNode = OffsetIn(im, nodes.back());
        // The node after the first one that an item's slot names: a list starting there leaves
        // that slot naming a node outside it.
        for (size_t i = 0; i + 1 < nodes.size() && !at_.afterSlotted; i++) {
            UINT32 slot = DescImageSlotOffset(nodes[i]->itemId);
            if (slot && *(FeatureNode* const*)((const BYTE*)&h + slot) == nodes[i])
                at_.afterSlotted = OffsetIn(im, nodes[i + 1]);
        }
        ASSERT_TRUE(at_.afterSlotted);
        for (const FeatureNode* n : nodes) {
            UINT16 kind = DESC_KIND(n->type);
            if (kind == DESC_TYPE_BOOLEAN && DescNodeValue(n) && !at_.booleanNode) at_.booleanNode = OffsetIn(im, n);
            if (n->type == DESC_TYPE_PICKONE && !n->subKey && DescNodeValue(n) && !at_.pickOneNode)
                at_.pickOneNode = OffsetIn(im, n);
            if (kind == DESC_TYPE_PICKSLOT) at_.trayOption = OffsetIn(im, DescNodeValue(n));
            if (kind == DESC_TYPE_FONTTBL) {
                const FontTableOptionRecord* f = (const FontTableOptionRecord*)DescNodeValue(n);
                while (f && !f->pairCount) f = f->next;
                at_.fontTableOption = OffsetIn(im, f);
            }
            if (kind == DESC_TYPE_PICKPAGE) at_.pickPageOption = OffsetIn(im, DescNodeValue(n));
        }
        at_.firstRuleSet = OffsetIn(im, h.firstRuleSet);
        for (const RuleSet* r = h.firstRuleSet; r && !at_.conditionEntry; r = r->next)
            if (r->options && r->options->next) at_.conditionEntry = OffsetIn(im, r->options);
        const TemplateRecord* job = h.templates[DESC_TPL_JOBSTART];
        at_.jobStart = OffsetIn(im, job);
        for (const TemplateNode* t = job->thenFirst; t; t = t->next) {
            if (t->kind == DESC_TNODE_COMMAND && !at_.commandNode) at_.commandNode = OffsetIn(im, t);
            if (t->kind == DESC_TNODE_STRING && t->string.text && !at_.stringNode) at_.stringNode = OffsetIn(im, t);
        }
        const ConditionOp* program = at_.conditionEntry
                                         ? ((const OptionConditionEntry*)((const BYTE*)im + at_.conditionEntry))->disable
                                         : nullptr;
        at_.program = OffsetIn(im, program);
        at_.programLength = program ? DescProgramLength(program) : 0;
        at_.deviceFonts = OffsetIn(im, h.deviceFonts);
        for (UINT64 v :
             {at_.booleanNode, at_.pickOneNode, at_.trayOption, at_.fontTableOption, at_.pickPageOption, at_.firstRuleSet,
              at_.conditionEntry, at_.jobStart, at_.commandNode, at_.stringNode, at_.program, at_.deviceFonts})
            ASSERT_NE(v, 0u);
    }
    // The model as a queue's data file; returns the block stamped for it, as the driver writes
    // the cache file (kCache).
    std::string QueueFiles()
    {
        PutFile(kData, text_);
        return Stamped(block_, kData, u"9.00");
    }
    // The good cache file changed by corrupt and sealed again, as a hostile writer would, then
    // the description loaded.
    DescriptionImage* LoadHostile(const std::string& good, const std::function<void(std::string&)>& corrupt,
                                  DescLoadReport* report)
    {
        std::string bad = good;
        corrupt(bad);
        Reseal(bad);
        PutFile(kCache, bad);
        return DescLoadImageFromFile(kData, u"9.00", report);
    }
    static constexpr const char16_t* kData = u"C:\\Queue\\VX95D171.vpd";
    static constexpr const char16_t* kCache = u"C:\\Queue\\VX95D171.BCS";
    std::string text_, block_;
    ImagePtr image_;
    Layout at_;
};

// Every node of a list kind gives no options (and says why); the others keep their values.
static void ExpectNoOptions(const DescriptionImage* image)
{
    for (const FeatureNode* n = image->header.firstNode; n; n = n->next) {
        SetLastError(0);
        const void* value = DescNodeValue(n);
        if (DescValueLayoutOf(n->type) != DESC_VALUE_LIST || !n->valueRecord) {
            EXPECT_EQ(value, n->valueRecord);
            continue;
        }
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_CORRUPT);
    }
}

// An image whose rule area or option records fail their check at the first use (of a node's
// options first when byOptions is set): every way into the two refuses (and says why), again on
// a second call, and the rest of the image still reads.
static void ExpectRulesRefused(const DescriptionImage* image, bool byOptions = false)
{
    EXPECT_FALSE(DescImageRulesFailed(image)) << "nothing is checked before the first use";
    for (int round = 0; round < 2; round++) {
        if (byOptions) ExpectNoOptions(image);
        SetLastError(0);
        EXPECT_FALSE(DescImageRulesChecked(image));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_CORRUPT);
        ExpectNoOptions(image);
        EXPECT_TRUE(DescImageRulesFailed(image));
        EXPECT_EQ(DescImageFirstRuleSet(image), nullptr);
        for (const FeatureNode* n = image->header.firstNode; n; n = n->next)
            EXPECT_EQ(DescImageNodeRules(image, n), nullptr);
        // A template with a condition may not be expanded; one without holds always.
        for (const TemplateRecord* tpl : image->header.templates) {
            if (!tpl) continue;
            const ConditionProgram* condition = (const ConditionProgram*)1;
            EXPECT_EQ(DescImageTemplateCondition(image, tpl, &condition) != FALSE, tpl->condition == nullptr);
            EXPECT_EQ(condition, nullptr);
        }
    }
    char* dump = DescDumpImage(image);
    ASSERT_NE(dump, nullptr);
    EXPECT_NE(strstr(dump, "rule-area fails its check"), nullptr);
    DescFreeBlock(dump);
}

// The header size field is kept equal to the length unless a case is about sizes.
static void FixSize(std::string& b) { Put32(b, offsetof(DescImageHeader, imageSize), (UINT32)b.size()); }

TEST_F(CorruptCacheTest, CorruptedBlocksAreRejected)
{
    const UINT64 size = block_.size();
    const Layout& a = at_;
    // Where a case is refused: at the load, or (the rule area) at the first use of the image's
    // rules: the load passes, every accessor of the rule area refuses, and the next load of the
    // description replaces the image.
    // An option record's fault is refused at the first use of the options of any node (or of
    // the rules, whichever comes first).
    const int kFirstUse = 1, kAtOptions = 2;
    struct Case {
        const char* name;
        DescCacheResult result;
        std::function<void(std::string&)> corrupt;
        int atFirstUse = 0;
    };
    const Case cases[] = {
        // Sizes
        {"header only", DESC_CACHE_BAD_SIZE,
         [](std::string& b) {
             b.resize(DESC_HEADER_SIZE);
             FixSize(b);
         }},
        {"shorter than its size field", DESC_CACHE_BAD_SIZE, [](std::string& b) { b.resize(b.size() - 8); }},
        {"longer than its size field", DESC_CACHE_BAD_SIZE, [](std::string& b) { b.append(8, '\0'); }},
        {"cut short with a matching size field", DESC_CACHE_CHECKSUM,
         [](std::string& b) {
             b.resize(b.size() - 64);
             FixSize(b);
         }},
        {"cut in the middle", DESC_CACHE_CHECKSUM,
         [](std::string& b) {
             b.resize(b.size() / 2 & ~(size_t)7);
             FixSize(b);
         }},
        {"cut in the middle, seal kept", DESC_CACHE_MALFORMED,
         [](std::string& b) {
             std::string seal = b.substr(b.size() - DESC_SEAL_SIZE);
             b.resize(b.size() / 2 & ~(size_t)7);
             b += seal;
             FixSize(b);
         }},
        {"seal without its magic", DESC_CACHE_CHECKSUM, [](std::string& b) { Put32(b, b.size() - DESC_SEAL_SIZE, 0); }},
        {"block of another layout", DESC_CACHE_OTHER_BUILD,
         [](std::string& b) { Put32(b, b.size() - DESC_SEAL_SIZE + 4, DESC_IMAGE_LAYOUT + 1); }},
        // Header
        {"reserved header field set", DESC_CACHE_MALFORMED, [](std::string& b) { Put32(b, 36, 1); }},
        {"version text without terminator", DESC_CACHE_MALFORMED,
         [](std::string& b) {
             for (int i = 0; i < 16; i++) Put16(b, 2 * i, 'V');
         }},
        {"node list starting in the header", DESC_CACHE_MALFORMED,
         [](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), 8); }},
        {"node list starting past the end", DESC_CACHE_MALFORMED,
         [size](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), size + 8); }},
        {"node list starting at the last bytes", DESC_CACHE_MALFORMED,
         [size](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), size - DESC_SEAL_SIZE - 8); }},
        {"node list starting in the seal", DESC_CACHE_MALFORMED,
         [size](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), size - DESC_SEAL_SIZE); }},
        {"node list starting misaligned", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), a.firstNode + 4); }},
        {"huge reference", DESC_CACHE_MALFORMED,
         [](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), ~(UINT64)0); }},
        {"slot naming an option", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, DescImageSlotOffset(8), a.pickPageOption); }},
        {"slot naming a node of another item", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, DescImageSlotOffset(8), a.booleanNode); }},
        {"slot naming a node outside the list", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, offsetof(DescImageHeader, firstNode), a.afterSlotted); }},
        {"negative device-font count", DESC_CACHE_MALFORMED,
         [](std::string& b) { Put32(b, offsetof(DescImageHeader, deviceFontCount), 0xFFFFFFFFu); }},
        {"device-font count past its list", DESC_CACHE_MALFORMED,
         [](std::string& b) { Put32(b, offsetof(DescImageHeader, deviceFontCount), 1000000); }},
        {"device-font count without a list", DESC_CACHE_MALFORMED,
         [](std::string& b) { Put64(b, offsetof(DescImageHeader, deviceFonts), 0); }},
        {"device-font list without a count", DESC_CACHE_MALFORMED,
         [](std::string& b) { Put32(b, offsetof(DescImageHeader, deviceFontCount), 0); }},
        {"device-font list shared with the cartridges", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, offsetof(DescImageHeader, fontCartridges), a.deviceFonts); }},
        {"library name without terminator", DESC_CACHE_MALFORMED,
         [size](std::string& b) {
             // The text runs up to the seal, which is no part of it.
             UINT64 at = size - DESC_SEAL_SIZE - 8;
             Put64(b, offsetof(DescImageHeader, uiResDllName), at);
             Put64(b, at, 0x4141414141414141ull);
         }},
        {"library name in the seal", DESC_CACHE_MALFORMED,
         [size](std::string& b) { Put64(b, offsetof(DescImageHeader, uiResDllName), size - 32); }},
        // Feature nodes
        {"node linked to itself", DESC_CACHE_MALFORMED, [a](std::string& b) { Put64(b, a.firstNode, a.firstNode); }},
        {"last node linked to the first", DESC_CACHE_MALFORMED, [a](std::string& b) { Put64(b, a.lastNode, a.firstNode); }},
        {"node value of another type", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put16(b, a.pickOneNode + offsetof(FeatureNode, type), DESC_TYPE_BOOLEAN); }},
        {"node value inside its own node", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.booleanNode + offsetof(FeatureNode, valueRecord), a.booleanNode + 8); }},
        {"node without value type holding one", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put16(b, a.pickOneNode + offsetof(FeatureNode, type), 0); }},
        {"node rule set not a rule set", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.booleanNode + offsetof(FeatureNode, ruleSet), a.conditionEntry); }},
        {"option linked to itself", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.pickPageOption, a.pickPageOption); }, kAtOptions},
        {"option linked to the record after it", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.pickPageOption, a.pickPageOption + sizeof(PaperOptionRecord)); }, kAtOptions},
        // The record right before is the usual link, taken without the whole test: not for the
        // first record of a section, whose record before lies in another section.
        {"first option of its section linked to the record before", DESC_CACHE_MALFORMED,
         [](std::string& b) {
             UINT64 first = SectionStart(b, DRK_PAPER);
             Put64(b, first, first - sizeof(PaperOptionRecord));
         },
         kAtOptions},
        {"first node of its section linked to the record before", DESC_CACHE_MALFORMED,
         [](std::string& b) {
             UINT64 first = SectionStart(b, DRK_NODE);
             Put64(b, first, first - sizeof(FeatureNode));
         }},
        {"negative tray paper count", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put32(b, a.trayOption + offsetof(SlotOptionRecord, paperCount), 0xFFFFFFFFu); }, kAtOptions},
        {"tray paper count past the block", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put32(b, a.trayOption + offsetof(SlotOptionRecord, paperCount), 0x7FFFFFFF); }, kAtOptions},
        {"tray papers over the next records", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put32(b, a.trayOption + offsetof(SlotOptionRecord, paperCount), 64); }, kAtOptions},
        {"tray paper count without papers", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.trayOption + offsetof(SlotOptionRecord, papers), 0); }, kAtOptions},
        {"font-table pair count past its arrays", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put32(b, a.fontTableOption + offsetof(FontTableOptionRecord, pairCount), 100000); },
         kAtOptions},
        {"font-table names shared by both arrays", DESC_CACHE_MALFORMED,
         [a](std::string& b) {
             Put64(b, a.fontTableOption + offsetof(FontTableOptionRecord, deviceNames),
                   Get64(b, a.fontTableOption + offsetof(FontTableOptionRecord, trueTypeNames)));
         },
         kAtOptions},
        {"command text past the end", DESC_CACHE_MALFORMED,
         [a, size](std::string& b) { Put64(b, a.pickPageOption + offsetof(OptionRecord, command), size); }, kAtOptions},
        {"paper option's printable areas naming a node", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.pickPageOption + offsetof(PaperOptionRecord, areas), a.firstNode); }, kAtOptions},
        {"font-table name naming a node", DESC_CACHE_MALFORMED,
         [a](std::string& b) {
             Put64(b, Get64(b, a.fontTableOption + offsetof(FontTableOptionRecord, trueTypeNames)), a.firstNode);
         },
         kAtOptions},
        {"option list linked into the nodes", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.pickPageOption, a.firstNode); }, kFirstUse},
        // The way into the options is checked at the load: a node's first option must be one.
        {"node's first option inside an option record", DESC_CACHE_MALFORMED,
         [a](std::string& b) {
             Put64(b, a.pickOneNode + offsetof(FeatureNode, valueRecord),
                   Get64(b, a.pickOneNode + offsetof(FeatureNode, valueRecord)) + 8);
         }},
        {"node's first option a paper option", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.pickOneNode + offsetof(FeatureNode, valueRecord), a.pickPageOption); }},
        {"command text inside a record", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.pickPageOption + offsetof(OptionRecord, command), a.firstNode + 8); }, kAtOptions},
        // Rules
        {"rule sets not contiguous", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.firstRuleSet, a.firstRuleSet + 2 * sizeof(RuleSet)); }, kFirstUse},
        {"rule set linked to itself", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.firstRuleSet, a.firstRuleSet); }, kFirstUse},
        {"plain offset where a tagged one belongs", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.firstRuleSet + offsetof(RuleSet, itemRef), a.conditionEntry); }, kFirstUse},
        {"tagged offset with other low bits", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.firstRuleSet + offsetof(RuleSet, itemRef), a.conditionEntry * 16 + 3); },
         kFirstUse},
        {"tagged offset beyond 32 bits", DESC_CACHE_MALFORMED,
         [a](std::string& b) {
             Put64(b, a.firstRuleSet + offsetof(RuleSet, itemRef), ((UINT64)1 << 40) + a.conditionEntry * 16 + 1);
         },
         kFirstUse},
        // A tagged zero is no "none": left alone it would stay in the image as the address 1.
        {"tagged zero where none belongs", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.firstRuleSet + offsetof(RuleSet, alertRef), DESC_TAGGED(0)); }, kFirstUse},
        {"rule entry linked to itself", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.conditionEntry, DESC_TAGGED(a.conditionEntry)); }, kFirstUse},
        // A contiguous link has one right value: the next record's offset, tagged.
        {"rule entry linked to the next one untagged", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.conditionEntry, a.conditionEntry + sizeof(OptionConditionEntry)); }, kFirstUse},
        {"rule entry linked to the next one with other low bits", DESC_CACHE_MALFORMED,
         [a](std::string&
                 b) { Put64(b, a.conditionEntry, DESC_TAGGED(a.conditionEntry + sizeof(OptionConditionEntry)) + 2); },
         kFirstUse},
        {"rule entry linked past the next one", DESC_CACHE_MALFORMED,
         [a](std::string&
                 b) { Put64(b, a.conditionEntry, DESC_TAGGED(a.conditionEntry + 2 * sizeof(OptionConditionEntry))); },
         kFirstUse},
        {"condition naming a rule entry", DESC_CACHE_MALFORMED,
         [a](std::string&
                 b) { Put64(b, a.conditionEntry + offsetof(OptionConditionEntry, disableRef), DESC_TAGGED(a.firstRuleSet)); },
         kFirstUse},
        {"condition naming the inside of a program", DESC_CACHE_MALFORMED,
         [a](std::string&
                 b) { Put64(b, a.conditionEntry + offsetof(OptionConditionEntry, disableRef), DESC_TAGGED(a.program + 8)); },
         kFirstUse},
        // A program reference's unit is tested with its tag: every offset inside a unit.
        {"condition naming a program's second op", DESC_CACHE_MALFORMED,
         [a](std::string&
                 b) { Put64(b, a.conditionEntry + offsetof(OptionConditionEntry, disableRef), DESC_TAGGED(a.program + 4)); },
         kFirstUse},
        {"condition naming a program's second byte", DESC_CACHE_MALFORMED,
         [a](std::string&
                 b) { Put64(b, a.conditionEntry + offsetof(OptionConditionEntry, disableRef), DESC_TAGGED(a.program + 1)); },
         kFirstUse},
        {"rule set naming a program's last bytes", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.firstRuleSet + offsetof(RuleSet, greyRef), DESC_TAGGED(a.program + 7)); },
         kFirstUse},
        {"program without its end", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put32(b, a.program + a.programLength - 4, 0x00050001u); }, kFirstUse},
        {"program with an unknown op", DESC_CACHE_MALFORMED, [a](std::string& b) { Put16(b, a.program, 9); }, kFirstUse},
        // Templates
        {"template node of an unknown kind", DESC_CACHE_MALFORMED, [a](std::string& b) { Put64(b, a.stringNode + 8, 7); }},
        {"template that contains itself", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.commandNode + 16, a.jobStart); }},
        {"template used twice", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, offsetof(DescImageHeader, templates) + 8, a.jobStart); }},
        {"template condition not tagged", DESC_CACHE_MALFORMED, [a](std::string& b) { Put64(b, a.jobStart, a.program); }},
        {"template condition past the programs", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.jobStart, DESC_TAGGED(SectionStart(b, DRK_CONDITION))); }},
        {"template condition inside a program", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.jobStart, DESC_TAGGED(a.program + 8)); }, kFirstUse},
        {"command string longer than the block", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.stringNode + 16, (UINT64)1 << 40); }},
        {"command string over the next record", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.stringNode + 16, 4096); }},
        {"command string without terminator", DESC_CACHE_MALFORMED,
         [a](std::string& b) { Put64(b, a.stringNode + 16, Get64(b, a.stringNode + 16) - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = block_;
        c.corrupt(bytes);
        // A hostile writer gives the block a right checksum.
        Reseal(bytes);
        ASSERT_NE(bytes, block_);
        DescCacheResult result = DESC_CACHE_USED;
        DescriptionImage* image = DescImageFromCacheBytes((const BYTE*)bytes.data(), bytes.size(), &result);
        if (!c.atFirstUse) {
            EXPECT_EQ(image, nullptr);
            DescFreeImage(image);
            EXPECT_EQ(result, c.result);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(result, DESC_CACHE_USED);
        ExpectRulesRefused(image, c.atFirstUse == kAtOptions);
        DescFreeImage(image);
    }
    // The untouched block passes, its rule area too.
    ImagePtr good(DescImageFromCacheBytes((const BYTE*)block_.data(), block_.size(), nullptr));
    ASSERT_TRUE(good);
    EXPECT_FALSE(DescImageRulesFailed(good.get()));
    EXPECT_TRUE(DescImageRulesChecked(good.get()));
    EXPECT_NE(DescImageFirstRuleSet(good.get()), nullptr);
}

TEST_F(CorruptCacheTest, RejectedCacheFileIsDeletedAndRebuilt)
{
    const char16_t* cache = kCache;
    const std::string good = QueueFiles();
    ASSERT_FALSE(good.empty());
    DescLoadReport report;
    DescriptionImage* image = LoadHostile(
        good, [this](std::string& b) { Put64(b, at_.lastNode, at_.firstNode); }, &report);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(report.cache, DESC_CACHE_MALFORMED);
    EXPECT_TRUE(report.cacheDeleted);
    EXPECT_EQ(report.source, DESC_SOURCE_PARSED);
    EXPECT_EQ(FileBytes(cache), good);
}

// A cache file whose rule area or option records are hostile (with a right checksum) loads, as
// both are only checked at their first use: there the lookups by name find nothing, the
// features show no options and the option tests read no rule; the image keeps its state for
// every later caller, and the next load of the description takes it out of the list, deletes
// the cache file and parses the data file again.
TEST_F(CorruptCacheTest, RuleAreaRefusedAtFirstUseIsRebuiltAtTheNextLoad)
{
    const struct {
        const char* name;
        std::function<void(std::string&)> corrupt;
        bool byOptions;  // the first use is a feature's options, else a lookup of the rules
    } cases[] = {
        {"rule entry linked to itself",
         [this](std::string& b) { Put64(b, at_.conditionEntry, DESC_TAGGED(at_.conditionEntry)); }, false},
        {"option linked to itself", [this](std::string& b) { Put64(b, at_.pickPageOption, at_.pickPageOption); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescFreeAllCachedImages();
        const char16_t* data = kData;
        const char16_t* cache = kCache;
        const std::string good = QueueFiles();
        ASSERT_FALSE(good.empty());
        DescLoadReport report;
        DescriptionImage* image = LoadHostile(good, c.corrupt, &report);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(report.source, DESC_SOURCE_CACHE);
        EXPECT_EQ(report.cache, DESC_CACHE_USED);
        const RuleSet* named = image_->header.firstRuleSet;
        ASSERT_NE(named, nullptr);
        DriverContext ctx = {};
        ctx.image = image;
        if (c.byOptions) {
            EXPECT_EQ(DescGetOptionCount(8, &ctx), 0);
            EXPECT_EQ(DescNextPaperOfSize(&ctx, NULL, 2100, 2970, TRUE), nullptr);
        }
        EXPECT_EQ(DescFindRuleSetByNameIndex(named->symbolId, &ctx), nullptr);
        EXPECT_TRUE(DescImageRulesFailed(image));
        EXPECT_EQ(DescGetOptionCount(8, &ctx), 0);
        for (const FeatureNode* n = image->header.firstNode; n; n = n->next) {
            EXPECT_EQ(RuleIsOptionDisabled(n, 0, &ctx), 0u);
            EXPECT_EQ(DescGetNodeOptionConditions(image, n), nullptr);
        }
        // The same image from the list would be refused again: the next load replaces it.
        DescriptionImage* again = DescLoadImageFromFile(data, u"9.00", &report);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, image);
        EXPECT_EQ(report.source, DESC_SOURCE_PARSED);
        EXPECT_EQ(report.cache, DESC_CACHE_MALFORMED);
        EXPECT_TRUE(report.cacheDeleted);
        EXPECT_TRUE(report.cacheWritten);
        EXPECT_EQ(FileBytes(cache), good);
        EXPECT_EQ(DescImageCacheCount(), 1);
        EXPECT_EQ(DumpOf(again), DumpOf(image_.get()));
        ctx.image = again;
        EXPECT_NE(DescFindRuleSetByNameIndex(named->symbolId, &ctx), nullptr);
        // The refused image stays readable outside its rule area for the contexts that hold it.
        EXPECT_EQ(image->header.firstNode->key, again->header.firstNode->key);
        // From the list now, and the cache file loads (and checks at first use) in a new process.
        EXPECT_EQ(DescLoadImageFromFile(data, u"9.00", &report), again);
        EXPECT_EQ(report.source, DESC_SOURCE_LIST);
        DescFreeAllCachedImages();
        DescriptionImage* fresh = DescLoadImageFromFile(data, u"9.00", &report);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(report.source, DESC_SOURCE_CACHE);
        EXPECT_EQ(DumpOf(fresh), DumpOf(image_.get()));
        EXPECT_FALSE(DescImageRulesFailed(fresh));
        ctx.image = fresh;
        EXPECT_GT(DescGetOptionCount(8, &ctx), 0);
    }
}

// An image shared by threads that all make the first use of its rule area at once: the check
// runs once, every thread waits for it and gets its verdict, and the good image's rules read
// the same as those of the parsed one.
TEST_F(CorruptCacheTest, ThreadsMeetingAtTheFirstUseAllGetOneVerdict)
{
    std::string bad = block_;
    Put64(bad, at_.conditionEntry, DESC_TAGGED(at_.conditionEntry));
    Reseal(bad);
    const std::string expected = DumpOf(image_.get());
    for (const std::string* bytes : {&block_, &bad}) {
        const bool good = bytes == &block_;
        SCOPED_TRACE(good ? "good rule area" : "hostile rule area");
        for (int round = 0; round < 20; round++) {
            ImagePtr image(DescImageFromCacheBytes((const BYTE*)bytes->data(), bytes->size(), nullptr));
            ASSERT_TRUE(image);
            std::atomic<int> ready{0}, passed{0}, sets{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; t++)
                threads.emplace_back([&] {
                    ready++;
                    while (ready.load() < 4) {}
                    if (DescImageRulesChecked(image.get())) passed++;
                    for (const RuleSet* r = DescImageFirstRuleSet(image.get()); r; r = r->next) sets++;
                });
            for (std::thread& t : threads) t.join();
            EXPECT_EQ(passed.load(), good ? 4 : 0);
            EXPECT_EQ(DescImageRulesFailed(image.get()), !good);
            if (good) {
                int parsed = 0;
                for (const RuleSet* r = image_->header.firstRuleSet; r; r = r->next) parsed++;
                EXPECT_EQ(sets.load(), 4 * parsed);
                if (round == 0) { EXPECT_EQ(DumpOf(image.get()), expected); }
            } else {
                EXPECT_EQ(sets.load(), 0);
            }
        }
    }
}

// A cache file changed anywhere (a header field, a command text, a record's reference, the
// seal, the checksum itself) is rejected by its checksum, nothing of it is used, and the file
// is rebuilt: the image, with its command texts, is the description's.
TEST_F(CorruptCacheTest, EditedCacheFileIsRejectedAndRebuilt)
{
    const char16_t* data = kData;
    const char16_t* cache = kCache;
    const std::string good = QueueFiles();
    ASSERT_FALSE(good.empty());
    const std::string dump = DumpOf(image_.get());
    const UINT64 seal = good.size() - DESC_SEAL_SIZE;
    const size_t command = good.find("@PJL SET COLORSELECT");
    ASSERT_NE(command, std::string::npos);
    const Layout& a = at_;
    struct Edit {
        const char* name;
        UINT64 at;
        BYTE value;  // xor-ed into the byte
    };
    const Edit edits[] = {
        {"version text", 2, 0x01},
        {"block size", offsetof(DescImageHeader, imageSize) + 1, 0x01},
        {"reserved field", offsetof(DescImageHeader, reserved), 0x01},
        {"node list head", offsetof(DescImageHeader, firstNode), 0x08},
        {"item slot", DescImageSlotOffset(8), 0x08},
        {"slot of an item without a node", DescImageSlotOffset(1543), 0x10},
        {"library name", offsetof(DescImageHeader, uiResDllName), 0x08},
        {"job template", offsetof(DescImageHeader, templates), 0x08},
        {"device font list", offsetof(DescImageHeader, deviceFonts), 0x08},
        {"first rule set", offsetof(DescImageHeader, firstRuleSet), 0x48},
        {"device font count", offsetof(DescImageHeader, deviceFontCount), 0x01},
        {"cartridge count", offsetof(DescImageHeader, fontCartridgeCount), 0x01},
        {"command text (COLORSELECT to COLORSELEXT)", command + 18, 'C' ^ 'X'},
        {"node link", a.secondNode, 0x08},
        {"option value", a.pickPageOption + offsetof(OptionRecord, value), 0x01},
        {"paper width", a.pickPageOption + offsetof(PaperOptionRecord, width), 0x80},
        {"rule reference", a.firstRuleSet + offsetof(RuleSet, itemRef), 0x10},
        {"condition program", a.program + 2, 0x01},
        {"seal magic", seal, 0x01},
        {"seal layout", seal + offsetof(DescImageSeal, layout), 0x01},
        {"stamped data size", seal + offsetof(DescImageSeal, dataSize), 0x01},
        {"stamped data time", seal + offsetof(DescImageSeal, dataTime) + 3, 0x01},
        {"stamped driver version", seal + offsetof(DescImageSeal, driverVersion), 0x01},
        {"checksum itself", seal + offsetof(DescImageSeal, checksum) + 7, 0x80},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        ASSERT_LT(e.at, good.size());
        std::string bytes = good;
        bytes[e.at] = (char)(bytes[e.at] ^ e.value);
        DescCacheResult result;
        EXPECT_EQ(DescImageFromCacheBytes((const BYTE*)bytes.data(), bytes.size(), &result), nullptr);
        // A changed size field fails the size test first; everything else the checksum.
        EXPECT_EQ(result, e.at < 36 && e.at >= 32 ? DESC_CACHE_BAD_SIZE : DESC_CACHE_CHECKSUM);
        DescFreeAllCachedImages();
        PutFile(cache, bytes);
        DescLoadReport report;
        DescriptionImage* image = DescLoadImageFromFile(data, u"9.00", &report);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(report.source, DESC_SOURCE_PARSED);
        EXPECT_EQ(report.cache, result);
        EXPECT_EQ(DumpOf(image), dump);
        EXPECT_EQ(FileBytes(cache), good);
    }
}

// Single-byte flips all over the block, and changes of several bytes at once: none is ever
// accepted.
TEST_F(CorruptCacheTest, NoChangedByteIsEverAccepted)
{
    std::string bytes = block_;
    int tried = 0;
    auto rejected = [&](const char* what, UINT64 at) {
        DescCacheResult result = DESC_CACHE_USED;
        DescriptionImage* image = DescImageFromCacheBytes((const BYTE*)bytes.data(), bytes.size(), &result);
        DescFreeImage(image);
        tried++;
        if (image || (result != DESC_CACHE_CHECKSUM && result != DESC_CACHE_BAD_SIZE)) {
            ADD_FAILURE() << what << " at " << at << " accepted or misreported (" << result << ")";
            return false;
        }
        return true;
    };
    // Every byte of the header and of the seal, and every 7th byte between them.
    for (UINT64 at = 0; at < bytes.size(); at += (at < DESC_HEADER_SIZE || at >= bytes.size() - DESC_SEAL_SIZE) ? 1 : 7) {
        for (BYTE bit : {(BYTE)0x01, (BYTE)0x80}) {
            bytes[at] = (char)(bytes[at] ^ bit);
            bool ok = rejected("flip", at);
            bytes[at] = block_[at];
            if (!ok) return;
        }
    }
    // Several bytes at once: runs of 2 to 64 bytes overwritten with a pattern.
    UINT32 seed = 12345;
    for (int i = 0; i < 300; i++) {
        seed = seed * 1103515245u + 12345u;
        UINT64 at = DESC_HEADER_SIZE + seed % (bytes.size() - DESC_HEADER_SIZE - 64);
        UINT64 n = 2 + (seed >> 20) % 63;
        for (UINT64 k = 0; k < n; k++) bytes[at + k] = (char)(bytes[at + k] ^ (BYTE)(0x5A + k));
        bool ok = rejected("run", at);
        bytes = block_;
        if (!ok) return;
    }
    EXPECT_GT(tried, 10000);
}

// The words of the block are shared out among kWordShards tests, word i going to the test
// i % kWordShards, so that each takes about as long as the others: every accepted block is
// dumped whole, which is most of the time, and the parts of the block differ in how many of
// their words are accepted. Each test is a ctest entry of its own (tests/suite_costs.txt), so
// that ctest -j runs them side by side; the test program alone runs them all.
constexpr int kWordShards = 8;

class CorruptCacheWordsTest : public CorruptCacheTest, public testing::WithParamInterface<int> {};

// Every 8-byte word of the block overwritten with values a hostile file would hold: the block
// is rejected, or it is accepted and every walk of it stays inside it (the sanitizers watch).
TEST_P(CorruptCacheWordsTest, OverwrittenWordsNeverLeadOutsideTheBlock)
{
    const int shard = GetParam();
    DriverContext ctx = {};
    int accepted = 0, rejected = 0;
    std::string bytes = block_;
    // The option records are checked at their first use: a word of theirs that does not check
    // is refused there, by every way into them, instead of by the load.
    const UINT64 optionsFrom = SectionStart(block_, DRK_AREA), optionsTo = SectionStart(block_, DRK_BOOLEAN);
    const UINT64 first = DESC_HEADER_SIZE - 64;
    for (UINT64 at = first + 8 * shard; at + 8 <= block_.size(); at += 8 * kWordShards) {
        UINT64 original = Get64(block_, at);
        // A reference to the word itself (plain and tagged), and another value.
        UINT64 other = (at / 8) % 3 == 0 ? ~original : (at / 8) % 3 == 1 ? original + 8 : 8;
        for (UINT64 v : {at, DESC_TAGGED(at), other}) {
            if (v == original) continue;
            Put64(bytes, at, v);
            Reseal(bytes);
            DescriptionImage* image = DescImageFromCacheBytes((const BYTE*)bytes.data(), bytes.size(), nullptr);
            if (image && at >= optionsFrom && at < optionsTo && !DescImageRulesChecked(image)) {
                rejected++;
                ctx.image = image;
                for (UINT16 id : {(UINT16)8, (UINT16)10014}) EXPECT_LE(DescGetOptionCount(id, &ctx), 0);
                DescFreeImage(image);
            } else if (image) {
                accepted++;
                char* dump = DescDumpImage(image);
                EXPECT_NE(dump, nullptr);
                DescFreeBlock(dump);
                ctx.image = image;
                for (UINT16 id : {(UINT16)7, (UINT16)8, (UINT16)13, (UINT16)38, (UINT16)10014, (UINT16)1600})
                    DescGetOptionCount(id, &ctx), DescGetFeatureDefault(id, &ctx);
                INT32 n = 0;
                DescFreeBlock(DescListDeviceFonts(&ctx, &n));
                DescFreeBlock(DescListFontSubstitutions(&ctx, &n));
                DescFreeImage(image);
            } else {
                rejected++;
            }
        }
        Put64(bytes, at, original);
    }
    EXPECT_GT(rejected, 0);
    EXPECT_GT(accepted, 0);  // words that hold plain numbers (option values, sizes) may change
}

INSTANTIATE_TEST_SUITE_P(Shard, CorruptCacheWordsTest, testing::Range(0, kWordShards));

namespace {

// A watch that holds the check to its word: every range it is told of is still the original
// bytes, and the told offset only grows.
struct WatchedBlock {
    const std::string* original;
    const BYTE* block;
    UINT64 seen = 0;
    int calls = 0;
};

void CheckUnchanged(void* context, UINT64 upTo)
{
    WatchedBlock* w = (WatchedBlock*)context;
    w->calls++;
    ASSERT_GE(upTo, w->seen);
    ASSERT_LE(upTo, w->original->size());
    EXPECT_EQ(memcmp(w->block + w->seen, w->original->data() + w->seen, upTo - w->seen), 0)
        << "bytes " << w->seen << "-" << upTo << " changed before they were seen";
    w->seen = upTo;
}

}  // namespace

// The checksum is taken through the check's watch: every byte must reach it unchanged, whether
// the check passes or stops at a bad record (early, in the middle, at the header's end), and a
// block relocated so is the one the plain relocation gives.
TEST_F(CorruptCacheTest, TheWatchSeesEveryByteBeforeTheCheckChangesIt)
{
    const Layout& a = at_;
    const struct {
        const char* name;
        bool passes;
        std::function<void(std::string&)> corrupt;
    } cases[] = {
        {"untouched block", true, [](std::string&) {}},
        {"rule entry linked past the next one", false,
         [a](std::string& b) { Put64(b, a.conditionEntry, DESC_TAGGED(a.conditionEntry + 80)); }},
        {"last node linked to the first", false, [a](std::string& b) { Put64(b, a.lastNode, a.firstNode); }},
        {"device-font count past its list", false,
         [](std::string& b) { Put32(b, offsetof(DescImageHeader, deviceFontCount), 1000); }},
    };
    BYTE* block = (BYTE*)DescAllocBlock(block_.size());
    ASSERT_NE(block, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = block_;
        c.corrupt(bytes);
        memcpy(block, bytes.data(), bytes.size());
        WatchedBlock w;
        w.original = &bytes;
        w.block = block;
        EXPECT_EQ(DescRelocateImageWatched(block, bytes.size(), CheckUnchanged, &w) != FALSE, c.passes);
        EXPECT_GT(w.calls, 2);
        EXPECT_EQ(memcmp(block + w.seen, bytes.data() + w.seen, bytes.size() - w.seen), 0) << "past " << w.seen;
        if (!c.passes) continue;
        const std::string watched((const char*)block, bytes.size());
        memcpy(block, bytes.data(), bytes.size());
        ASSERT_TRUE(DescRelocateImage(block, bytes.size()));
        EXPECT_EQ(std::string((const char*)block, bytes.size()), watched);
    }
    DescFreeBlock(block);
}

// The load in one pass gives the reasons the separate tests give: a wrong checksum first, then
// the records; for the model's block (hashed whole before the check) and for one of some
// hundred kilobytes (hashed part by part as the check goes).
TEST_F(CorruptCacheTest, OnePassLoadGivesTheChecksumFirst)
{
    std::string large = text_;
    const size_t command = large.find("@PJL SET COLORSELECT = ");
    ASSERT_NE(command, std::string::npos);
    large.insert(command + 5, std::string(400000, 'x'));
    const struct {
        const char* name;
        bool badRecord;  // else the last byte the checksum covers is changed
        bool reseal;
        DescCacheResult result;
    } cases[] = {
        {"bad record, checksum renewed", true, true, DESC_CACHE_MALFORMED},
        {"bad record, checksum kept", true, false, DESC_CACHE_CHECKSUM},
        {"last byte before the checksum, renewed", false, true, DESC_CACHE_USED},
        {"last byte before the checksum, kept", false, false, DESC_CACHE_CHECKSUM},
    };
    for (const std::string* text : {&text_, &large}) {
        const std::string good = text == &text_ ? block_ : Block(*text);
        ImagePtr image = Build(*text);
        ASSERT_TRUE(image);
        SCOPED_TRACE(good.size());
        ASSERT_TRUE(text == &text_ || good.size() > 4 * block_.size());
        const FeatureNode* last = image->header.firstNode;
        while (last->next) last = last->next;
        const UINT64 lastNode = OffsetIn(image.get(), last);
        const UINT64 firstNode = OffsetIn(image.get(), image->header.firstNode);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::string bytes = good;
            if (c.badRecord) Put64(bytes, lastNode, firstNode);
            else bytes[bytes.size() - DESC_SEAL_SIZE + offsetof(DescImageSeal, checksum) - 1] ^= 0x5A;
            if (c.reseal) Reseal(bytes);
            BYTE* block = (BYTE*)DescAllocBlock(bytes.size());
            ASSERT_NE(block, nullptr);
            memcpy(block, bytes.data(), bytes.size());
            EXPECT_EQ(DescRelocateSealedImage(block, bytes.size()), c.result);
            DescFreeBlock(block);
        }
        BYTE* block = (BYTE*)DescAllocBlock(good.size());
        memcpy(block, good.data(), good.size());
        EXPECT_EQ(DescRelocateSealedImage(block, good.size()), DESC_CACHE_USED);
        DescFreeBlock(block);
    }
}
