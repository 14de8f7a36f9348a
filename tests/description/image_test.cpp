// The compiled description image: the round trip parse -> image -> cache file -> load, the
// same bytes from the same text, the order of nodes and the slots, shared values, record
// alignment, rule references, templates, and the cache-file path.
#include "image_fixture.h"
#include <vector>

static UINT16 Key(const char* name)
{
    const SymbolRow* row = DescGetNameLookup()->findSymbolByName(name);
    EXPECT_NE(row, nullptr) << name;
    return row ? row->symbolId : 0;
}

static UINT16 ItemOf(const char* name)
{
    const SymbolRow* row = DescGetNameLookup()->findSymbolByName(name);
    return row ? row->itemId : 0;
}

static std::vector<const FeatureNode*> Nodes(const DescriptionImage* image)
{
    std::vector<const FeatureNode*> out;
    for (const FeatureNode* n = image->header.firstNode; n; n = n->next) out.push_back(n);
    return out;
}

static const FeatureNode* SlotOf(const DescriptionImage* image, UINT16 itemId)
{
    DriverContext ctx = {};
    ctx.image = const_cast<DescriptionImage*>(image);
    return DescFindFeatureNode(itemId, &ctx);
}

// ---- round trip -----------------------------------------------------------------------------

static const char kSmall[] =
    "*FileVersion: 9.00\r\n"
    "*UIResDLLName: \"VX95R1us.DLL\"\r\n"
    "*OpenUI *VPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\r\n"
    "*OptionCommand: {\"@PJL SET PAPER = \" \"<0D0A>\"}\r\n"
    "*DefaultVPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\r\n"
    "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\r\n"
    "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\r\n"
    "*PageMMValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"2100 2970\"\r\n"
    "*PageValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: VDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT "
    "\"99 99 4763 6818 4961 7016\"\r\n"
    "*CloseUI: *VPD_IDC_PRESET_CHOICE_PAPERSIZE\r\n"
    "*DeviceFonts: IDList { {\"Courier\" 1} {\"Times\" 3} }\r\n";

struct RoundTripCase {
    const char* name;
    std::string (*text)();
};

static std::string SmallText() { return kSmall; }
static std::string RulesText() { return ReadFile(VPLX_FIXTURE_DIR "/rules.vpd"); }

TEST_F(ImageTest, RoundTripThroughTheCacheFileGivesTheSameImage)
{
    const RoundTripCase cases[] = {{"default model", ModelText}, {"rules fixture", RulesText}, {"small", SmallText}};
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text();
        ASSERT_FALSE(text.empty());
        // The same text gives the same bytes, every time.
        std::string block = Block(text);
        ASSERT_GT(block.size(), (size_t)DESC_HEADER_SIZE);
        EXPECT_EQ(Block(text), block);
        ImagePtr built = Build(text);
        ASSERT_TRUE(built);
        std::string dump = DumpOf(built.get());
        ASSERT_FALSE(dump.empty());

        DescDeleteCacheFile(u"C:\\RT\\model.vpd");
        PutFile(u"C:\\RT\\model.vpd", text);
        DescLoadReport first, second;
        DescriptionImage* parsed = DescLoadImageFromFile(u"C:\\RT\\model.vpd", u"9.00", &first);
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(first.source, DESC_SOURCE_PARSED);
        EXPECT_TRUE(first.cacheWritten);
        // The cache file is the block, byte for byte, with the stamp of the data file.
        EXPECT_EQ(FileBytes(u"C:\\RT\\model.BCS"), Stamped(block, u"C:\\RT\\model.vpd", u"9.00"));
        EXPECT_EQ(DumpOf(parsed), dump);

        DescFreeAllCachedImages();
        DescriptionImage* loaded = DescLoadImageFromFile(u"C:\\RT\\model.vpd", u"9.00", &second);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(second.source, DESC_SOURCE_CACHE);
        EXPECT_EQ(DumpOf(loaded), dump);
        DescFreeAllCachedImages();

        // The cache bytes load the same image from memory too, and are left as they were.
        DescCacheResult result;
        ImagePtr fromBytes(DescImageFromCacheBytes((const BYTE*)block.data(), block.size(), &result));
        ASSERT_TRUE(fromBytes);
        EXPECT_EQ(result, DESC_CACHE_USED);
        EXPECT_EQ(DumpOf(fromBytes.get()), dump);
    }
}

TEST_F(ImageTest, DefaultModelKeepsEveryNodeRuleSetAndTemplate)
{
    std::string text = ModelText();
    ParsePtr state = ParseText(text, 1252);
    ASSERT_TRUE(state);
    ImagePtr image(DescImageFromParseState(state.get()));
    ASSERT_TRUE(image);
    size_t parsedNodes = 0, ruleSets = 0, imageRuleSets = 0;
    for (const FeatureNode* n = state->header->firstNode; n; n = n->next) parsedNodes++;
    for (const RuleSet* r = state->exclusives; r; r = r->next) ruleSets++;
    for (const RuleSet* r = image->header.firstRuleSet; r; r = r->next) imageRuleSets++;
    EXPECT_EQ(Nodes(image.get()).size(), parsedNodes);
    EXPECT_EQ(imageRuleSets, ruleSets);
    EXPECT_GT(ruleSets, 10u);
    for (int t = 0; t < DESC_TPL_COUNT; t++) EXPECT_NE(image->header.templates[t], nullptr) << t;
    EXPECT_EQ(image->header.deviceFontCount, 12);
    EXPECT_EQ(image->header.fontCartridgeCount, 2);
    EXPECT_EQ(U8(image->header.version), "9.00");
    EXPECT_EQ(U8(image->header.uiResDllName), "VX95R1us.DLL");
    EXPECT_EQ(image->header.excDepDllName, nullptr);
    // Every node's rule set is the one of its feature.
    for (const FeatureNode* n : Nodes(image.get()))
        if (n->ruleSet) { EXPECT_EQ(n->ruleSet->symbolId, n->key); }
    // The paper and tray features keep their items' slots from the Basic page's features that
    // stand for them.
    const FeatureNode* paper = image->header.slotsLow[8 - 1];
    const FeatureNode* tray = image->header.slotsLow[13 - 1];
    ASSERT_TRUE(paper && tray);
    EXPECT_EQ(paper->key, 505);
    EXPECT_EQ(tray->type, DESC_TYPE_PICKSLOT);
}

// ---- nodes, slots and shared values ------------------------------------------------------

static const char kNodes[] =
    "*FileVersion: 9.00\r\n"
    // An Identity node before the feature it stands for: nothing to share when it is read.
    "*OpenUI *VPD_Tray2PaperSize: Identity *VPD_Tray1PaperSize\r\n"
    "*CloseUI: *VPD_Tray2PaperSize\r\n"
    "*OpenUI *VPD_Tray1PaperSize: PickOne\r\n"
    "*DefaultVPD_Tray1PaperSize: IDS_PAPERSIZE_A4\r\n"
    "*VPD_Tray1PaperSize IDS_PAPERSIZE_A3: \"A3\"\r\n"
    "*VPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"A4\"\r\n"
    "*CloseUI: *VPD_Tray1PaperSize\r\n"
    "*OpenUI *VPD_Tray3PaperSize: Identity *VPD_Tray1PaperSize\r\n"
    "*CloseUI: *VPD_Tray3PaperSize\r\n"
    "*OpenUI *VPD_Tray4PaperSize: Identity *VPD_Tray1PaperSize\r\n"
    "*OptionCommand: {\"@PJL SET TRAYPAPER4 = \" \"<0D0A>\"}\r\n"
    "*CloseUI: *VPD_Tray4PaperSize\r\n"
    "*OpenUI *VPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\r\n"
    "*VPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"TRAY1\"\r\n"
    "*VPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY2: \"TRAY2\"\r\n"
    "*SlotPaper VPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: {IDS_PAPERSIZE_A3 IDS_PAPERSIZE_A4 "
    "IDS_PAPERSIZE_A5}\r\n"
    "*CloseUI: *VPD_IDC_PRESET_CHOICE_SOURCETRAY\r\n"
    "*OpenUI *VPD_PrintQuality: PickOne\r\n"
    "*DefaultVPD_PrintQuality: DMRESO_600DPI\r\n"
    "*VPD_PrintQuality DMRESO_600DPI: \"600\"\r\n"
    "*VPD_PrintQuality DMRESO_1200DPI: \"1200\"\r\n"
    "*CloseUI: *VPD_PrintQuality\r\n"
    "*OpenUI *VPD_PrintQuality 2: PickOne\r\n"
    "*OptionCommand: {\"@PJL VARIANT \" \"<0D0A>\"}\r\n"
    "*CloseUI: *VPD_PrintQuality\r\n";

TEST_F(ImageTest, NodesWithSubKeysStandFirstAndShareTheirBaseValues)
{
    ImagePtr image = Build(kNodes);
    ASSERT_TRUE(image);
    std::vector<const FeatureNode*> n = Nodes(image.get());
    ASSERT_EQ(n.size(), 7u);
    // The variants and Identity nodes after the first base node move to the head, the last one
    // first; the Identity node that stood before it keeps its place in front of the base nodes.
    const UINT16 pq = Key("VPD_PrintQuality"), tray1 = Key("VPD_Tray1PaperSize");
    const std::vector<std::pair<UINT16, UINT16>> order = {{pq, 2},
                                                          {Key("VPD_Tray4PaperSize"), tray1},
                                                          {Key("VPD_Tray3PaperSize"), tray1},
                                                          {Key("VPD_Tray2PaperSize"), tray1},
                                                          {tray1, 0},
                                                          {Key("VPD_IDC_PRESET_CHOICE_SOURCETRAY"), 0},
                                                          {pq, 0}};
    for (size_t i = 0; i < order.size(); i++) {
        EXPECT_EQ(n[i]->key, order[i].first) << i;
        EXPECT_EQ(n[i]->subKey, order[i].second) << i;
    }
    // Shared option lists: the variant with its base, the Identity nodes with tray 1.
    EXPECT_EQ(DescNodeValue(n[0]), DescNodeValue(n[6]));
    EXPECT_EQ(DescNodeValue(n[1]), DescNodeValue(n[4]));
    EXPECT_EQ(DescNodeValue(n[2]), DescNodeValue(n[4]));
    EXPECT_NE(DescNodeValue(n[4]), nullptr);
    // The Identity node read before its feature has no options of its own type: it gets none
    // rather than a list its type word does not describe.
    EXPECT_EQ(n[3]->type, DESC_TYPE_IDENTITY);
    EXPECT_EQ(DescNodeValue(n[3]), nullptr);
    // Each node has its own command record.
    ASSERT_NE(n[0]->commands, nullptr);
    EXPECT_STREQ(n[0]->commands->first, "@PJL VARIANT ");
    EXPECT_EQ(n[6]->commands, nullptr);
    EXPECT_STREQ(n[1]->commands->first, "@PJL SET TRAYPAPER4 = ");
}

// The value writers are those of PickOne, PickMany, Boolean, Numeric, String, PickPage,
// PickSlot and FontTbl, chosen "by its type word with the two flags cleared"; "A type without a
// writer gives the node no value", so a type word that joins two kinds keeps no options.
TEST_F(ImageTest, OnlyATypeWordOfOneKindGivesItsNodeAValue)
{
    const struct {
        const char* type;
        UINT16 word;
        const char* option;  // the option word of the feature's option lines
        bool value;
    } cases[] = {
        {"PickOne", DESC_TYPE_PICKONE, "DMRESO_600DPI", true},
        {"PickMany", DESC_TYPE_PICKMANY, "DMRESO_600DPI", true},
        {"PickOne|TypeUnknown", DESC_TYPE_PICKONE | DESC_TYPE_UNKNOWN, "DMRESO_600DPI", true},
        {"Boolean", DESC_TYPE_BOOLEAN, "True", true},
        {"PickOne|PickMany", DESC_TYPE_PICKONE | DESC_TYPE_PICKMANY, "DMRESO_600DPI", false},
        {"PickPage|PickSlot", DESC_TYPE_PICKPAGE | DESC_TYPE_PICKSLOT, "DMRESO_600DPI", false},
        {"Boolean|Numeric", DESC_TYPE_BOOLEAN | DESC_TYPE_NUMERIC, "True", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string text = std::string("*FileVersion: 9.00\r\n*OpenUI *VPD_PrintQuality: ") + c.type +
                                 "\r\n*VPD_PrintQuality " + c.option +
                                 ": \"ON\"\r\n*VPD_PrintQuality DMRESO_1200DPI: \"1200\"\r\n"
                                 "*CloseUI: *VPD_PrintQuality\r\n";
        ImagePtr image = Build(text);
        ASSERT_TRUE(image);
        const FeatureNode* node = SlotOf(image.get(), ItemOf("VPD_PrintQuality"));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->type, c.word);
        EXPECT_EQ(DescNodeValue(node) != nullptr, c.value);
        // The block's check agrees with the builder, for the cache file as for the parse.
        const std::string block = Block(text);
        DescCacheResult result;
        ImagePtr loaded(DescImageFromCacheBytes((const BYTE*)block.data(), block.size(), &result));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(result, DESC_CACHE_USED);
        EXPECT_EQ(DumpOf(loaded.get()), DumpOf(image.get()));
    }
}

TEST_F(ImageTest, SlotsNameTheFirstBaseNodeElseTheFirstIdentityNode)
{
    ImagePtr image = Build(kNodes);
    ASSERT_TRUE(image);
    struct {
        const char* feature;
        UINT16 subKeyOwner;
    } cases[] = {
        {"VPD_PrintQuality", 0},                               // the base node, not its variant
        {"VPD_Tray1PaperSize", 0}, {"VPD_Tray2PaperSize", 1},  // only an Identity node: it gets the slot
        {"VPD_Tray3PaperSize", 1}, {"VPD_Tray4PaperSize", 1}, {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.feature);
        UINT16 item = ItemOf(c.feature);
        ASSERT_NE(DescImageSlotOffset(item), 0u);
        const FeatureNode* slot = SlotOf(image.get(), item);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->itemId, item);
        EXPECT_EQ(slot->subKey != 0, c.subKeyOwner != 0);
        if (!c.subKeyOwner) { EXPECT_EQ(slot->key, Key(c.feature)); }
    }
}

TEST_F(ImageTest, EveryRecordStartsAtAMultipleOfEight)
{
    ImagePtr image = Build(kNodes);
    ASSERT_TRUE(image);
    const FeatureNode* tray = SlotOf(image.get(), ItemOf("VPD_IDC_PRESET_CHOICE_SOURCETRAY"));
    ASSERT_NE(tray, nullptr);
    // Options are written from the last, each record in the section of its kind: TRAY2 first,
    // then TRAY1 right after it; each command text (6 bytes) is padded to 8, and so are the
    // three papers of TRAY1 (6 bytes), the only paper array, which alone fill their section.
    const SlotOptionRecord* t1 = (const SlotOptionRecord*)DescNodeValue(tray);
    ASSERT_NE(t1, nullptr);
    ASSERT_EQ(t1->paperCount, 3);
    const SlotOptionRecord* t2 = t1->next;
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->paperCount, 0);
    EXPECT_EQ((const BYTE*)t1, (const BYTE*)t2 + sizeof(SlotOptionRecord));
    EXPECT_EQ((const BYTE*)t1->command, (const BYTE*)t2->command + 8);
    EXPECT_EQ(OffsetIn(image.get(), t1->papers) % 8, 0u);
    const std::string block = Block(kNodes);
    ASSERT_FALSE(block.empty());
    const BYTE* table = (const BYTE*)block.data() + block.size() - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE;
    UINT32 papers = DescImageSectionIndex(DRK_U16S);
    ASSERT_GT(papers, 0u);
    EXPECT_EQ(DescReadU32(table + 4 * papers) - DescReadU32(table + 4 * (papers - 1)), 8u);
    EXPECT_EQ(DescReadU32(table + 4 * papers), OffsetIn(image.get(), t1->papers) + 8);
    for (const FeatureNode* n : Nodes(image.get())) {
        EXPECT_EQ(OffsetIn(image.get(), n) % 8, 0u);
        if (n->commands) { EXPECT_EQ(OffsetIn(image.get(), n->commands) % 8, 0u); }
        if (DescValueLayoutOf(n->type) != DESC_VALUE_LIST) continue;
        for (const OptionRecord* o = (const OptionRecord*)DescNodeValue(n); o; o = o->next)
            EXPECT_EQ(OffsetIn(image.get(), o) % 8, 0u);
    }
    EXPECT_EQ(image->header.imageSize % 8, 0);
}

// ---- rules ------------------------------------------------------------------------------------

TEST_F(ImageTest, RuleReferencesResolveToTheFirstRecordOfTheirId)
{
    ImagePtr image = Build(RulesText());
    ASSERT_TRUE(image);
    std::vector<const RuleSet*> sets;
    for (const RuleSet* r = image->header.firstRuleSet; r; r = r->next) sets.push_back(r);
    ASSERT_EQ(sets.size(), 3u);
    // Rule sets are contiguous.
    EXPECT_EQ((const BYTE*)sets[1], (const BYTE*)sets[0] + sizeof(RuleSet));
    EXPECT_EQ((const BYTE*)sets[2], (const BYTE*)sets[1] + sizeof(RuleSet));
    // The Transact "Repair" serves two rule sets and an alert answer: one list, converted once.
    ASSERT_NE(sets[0]->actions, nullptr);
    EXPECT_EQ(sets[0]->actions, sets[2]->actions);
    ASSERT_NE(sets[1]->alerts, nullptr);
    ASSERT_NE(sets[1]->alerts->answers, nullptr);
    EXPECT_EQ(sets[1]->alerts->answers->actions, sets[0]->actions);
    const ActionGroupEntry* g = sets[0]->actions;
    ASSERT_NE(g->condition, nullptr);
    ASSERT_NE(g->actions, nullptr);
    EXPECT_EQ(g->actions->id, ItemOf("VPD_PrintQuality"));
    ASSERT_NE(g->next, nullptr);
    EXPECT_EQ(g->next->next, nullptr);
    // Judge8 is never defined: "the Judge reference ... the tagged offset of the program of the
    // first Judge with that id (0 when none)", so its group has no condition ("absent =
    // always"); Action3 is there.
    EXPECT_EQ(g->next->condition, nullptr);
    ASSERT_NE(g->next->actions, nullptr);
    // The per-option conditions of QualityRules with their Judges; Judge9 names nothing and
    // NotHi names the refused Judge 6, so those conditions are absent.
    const OptionConditionEntry* e = sets[0]->options;
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->disable, nullptr);
    EXPECT_EQ(e->grey, nullptr);
    EXPECT_EQ(e->lock, nullptr);
    ASSERT_NE(e->next, nullptr);
    EXPECT_EQ(e->next->grey, nullptr);
    EXPECT_EQ(e->next->next, nullptr);
    // The duplex rule set: Booklet disables, NotHi (refused) greys nothing, Judge3 locks.
    EXPECT_NE(sets[1]->disable, nullptr);
    EXPECT_EQ(sets[1]->grey, nullptr);
    // Every program is whole inside the image.
    EXPECT_TRUE(DescValidateProgram(e->disable));
    EXPECT_TRUE(DescValidateProgram(sets[1]->disable));
    EXPECT_TRUE(DescValidateProgram(sets[1]->lock));
    EXPECT_EQ(sets[2]->symbolId, Key("VPD_ConvertDevmode"));
}

TEST_F(ImageTest, BlockHoldsTaggedOffsetsBetweenRuleRecords)
{
    std::string block = Block(RulesText());
    ASSERT_FALSE(block.empty());
    UINT64 first;
    memcpy(&first, block.data() + offsetof(DescImageHeader, firstRuleSet), 8);
    ASSERT_GE(first, (UINT64)DESC_HEADER_SIZE);
    ASSERT_LT(first + 3 * sizeof(RuleSet), block.size());
    UINT64 next, transact, item;
    memcpy(&next, block.data() + first, 8);
    memcpy(&item, block.data() + first + 24, 8);
    memcpy(&transact, block.data() + first + 40, 8);
    // The rule set's next is a plain offset, its references are offset * 16 + 1.
    EXPECT_EQ(next, first + sizeof(RuleSet));
    EXPECT_EQ(item & 0xF, 1u);
    EXPECT_EQ(transact & 0xF, 1u);
    EXPECT_GE(item >> 4, (UINT64)DESC_HEADER_SIZE);
    EXPECT_LT(item >> 4, first);  // the entries stand before the rule sets
}

TEST_F(ImageTest, DescriptionWithoutRuleSetsKeepsItsJudgesForTheTemplates)
{
    const char text[] =
        "*FileVersion: 9.00\r\n"
        "*OpenUI *VPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\r\n"
        "*DefaultVPD_IDC_EDIT_CHOICE_DUPLEX: False\r\n"
        "*CloseUI: *VPD_IDC_EDIT_CHOICE_DUPLEX\r\n"
        "*CommandString 1: \"DUPLEX <0D0A>\"\r\n"
        "*Judge 1=DuplexOn: VPD_IDC_EDIT_CHOICE_DUPLEX == 1\r\n"
        "*CommandGroup: JobStart { Command : DuplexOn { Type : StringType 1 } Else { Type : StringType 9 } }\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->header.firstRuleSet, nullptr);
    const TemplateRecord* job = image->header.templates[DESC_TPL_JOBSTART];
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->thenFirst, nullptr);
    ASSERT_EQ(job->thenFirst->kind, (UINT64)DESC_TNODE_COMMAND);
    const TemplateRecord* cond = job->thenFirst->command;
    ASSERT_NE(cond->condition, nullptr);
    EXPECT_EQ(Postfix(cond->condition), "@" + std::to_string(ItemOf("VPD_IDC_EDIT_CHOICE_DUPLEX")) + " 1 ==");
    // The program lies in the rule area, right after the header.
    EXPECT_EQ(OffsetIn(image.get(), cond->condition), (UINT64)DESC_HEADER_SIZE);
    ASSERT_NE(cond->thenFirst, nullptr);
    EXPECT_EQ(std::string(cond->thenFirst->string.text, cond->thenFirst->string.length), std::string("DUPLEX \r\n", 10));
    // A command string that no line defines: the node keeps its number and has no text.
    ASSERT_NE(cond->elseFirst, nullptr);
    EXPECT_EQ(cond->elseFirst->string.text, nullptr);
    EXPECT_EQ(cond->elseFirst->string.length, 9u);
}

TEST_F(ImageTest, CommandStringsKeepTheirOwnNulBytes)
{
    ImagePtr image = Build(RulesText());
    ASSERT_TRUE(image);
    const TemplateRecord* pageEnd = image->header.templates[DESC_TPL_PAGEEND];
    ASSERT_NE(pageEnd, nullptr);
    const TemplateNode* n = pageEnd->thenFirst;
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->kind, (UINT64)DESC_TNODE_COMMAND);
    const TemplateNode* s = n->command->thenFirst;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->kind, (UINT64)DESC_TNODE_STRING);
    EXPECT_EQ(std::string(s->string.text, s->string.length), std::string("\0holds NUL bytes\0\0", 18));
}

TEST_F(ImageTest, DescriptionWithoutFeaturesGivesAnImageOfItsHeader)
{
    ImagePtr image = Build("*FileVersion: 9.00\r\n*% nothing else\r\n");
    ASSERT_TRUE(image);
    // The header and the seal.
    EXPECT_EQ(image->header.imageSize, DESC_IMAGE_MIN_SIZE);
    EXPECT_EQ(image->header.firstNode, nullptr);
    EXPECT_EQ(image->header.firstRuleSet, nullptr);
    EXPECT_EQ(U8(image->header.version), "9.00");
    // Such a block is a valid cache file; its header alone is not.
    std::string block = Block("*FileVersion: 9.00\r\n");
    DescCacheResult result;
    ImagePtr loaded(DescImageFromCacheBytes((const BYTE*)block.data(), block.size(), &result));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(result, DESC_CACHE_USED);
    block.resize(DESC_HEADER_SIZE);
    UINT32 size = DESC_HEADER_SIZE;
    memcpy(&block[offsetof(DescImageHeader, imageSize)], &size, 4);
    EXPECT_EQ(DescImageFromCacheBytes((const BYTE*)block.data(), block.size(), &result), nullptr);
    EXPECT_EQ(result, DESC_CACHE_BAD_SIZE);
}

// ---- the cache path ---------------------------------------------------------------------------

TEST_F(ImageTest, CachePathReplacesTheExtensionOfTheFileName)
{
    std::u16string longName(DESC_CACHE_PATH_CHARS, u'a');
    std::u16string fits = u"C:\\" + std::u16string(DESC_CACHE_PATH_CHARS - 1 - 3 - 4, u'b');
    const struct {
        std::u16string data;
        std::u16string cache;  // empty: no cache path
    } cases[] = {
        {u"C:\\Drivers\\VX95D171.vpd", u"C:\\Drivers\\VX95D171.BCS"},
        {u"C:\\Drivers\\VX95D171", u"C:\\Drivers\\VX95D171.BCS"},
        {u"C:\\Drivers\\VX95D171.", u"C:\\Drivers\\VX95D171.BCS"},
        {u"C:\\Drivers\\model.v2.vpd", u"C:\\Drivers\\model.v2.BCS"},
        // A '.' in a folder name is no extension of the file.
        {u"C:\\Drivers.v2\\VX95D171", u"C:\\Drivers.v2\\VX95D171.BCS"},
        {u"C:\\" + longName, u""},
        {fits, fits + u".BCS"},
        {fits + u"c", u""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(U8(c.data.c_str()));
        EXPECT_EQ(CachePath(c.data.c_str()), c.cache);
    }
}
