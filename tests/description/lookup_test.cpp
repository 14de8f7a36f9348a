// Lookups in a bound description image: features by item id (slots and the node list), types,
// defaults, options and their count, active nodes, printable areas and paper sizes, papers by
// size, font lists and the language resource library.
#include "image_fixture.h"
#include "settings/items/items.h"
#include "rules/rule_eval.h"
#include "session/ctx_open.h"
#include "rules/rule_lookup.h"

static UINT16 Code(const char* valueName)
{
    const ValueNameRow* row = DescGetNameLookup()->findValueByName(valueName);
    EXPECT_NE(row, nullptr) << valueName;
    return row ? row->optionCode : 0;
}

static UINT16 ItemOf(const char* name)
{
    const SymbolRow* row = DescGetNameLookup()->findSymbolByName(name);
    EXPECT_NE(row, nullptr) << name;
    return row ? row->itemId : 0;
}

static UINT16 Key(const char* name)
{
    const SymbolRow* row = DescGetNameLookup()->findSymbolByName(name);
    return row ? row->symbolId : 0;
}

// A context that holds nothing but an image: enough for the lookups that read no item.
struct ImageContext {
    DriverContext ctx = {};
    explicit ImageContext(DescriptionImage* image) { ctx.image = image; }
    DriverContext* operator&() { return &ctx; }
};

class LookupTest : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        model_ = Build(ModelText());
        ASSERT_TRUE(model_);
    }
    ImagePtr model_;
};

TEST_F(LookupTest, FeaturesOfTheDefaultModel)
{
    ImageContext c(model_.get());
    struct Row {
        const char* feature;
        UINT16 type, raw;
        INT32 count;
        const char* defaultName;  // NULL: the number below
        INT32 defaultNumber;
    };
    const Row rows[] = {
        {"VPD_IDC_PRESET_CHOICE_PAPERSIZE", 0x101, 0x101, 13, "IDS_PAPERSIZE_A4", 0},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", 0x201, 0x201, 6, "IDS_SOURCE_AUTO", 0},
        {"VPD_RADIOLIST_8", 0x401, 0x401, 3, "IDC_USER_TTF_RADIO_TABLE", 0},
        {"VPD_IDC_OPTION_CHOICE_TOTALRAM", 1, 1, 3, "IDS_OPTION_RAM256", 0},
        {"VPD_OptionDuplex", 4, 4, 0, NULL, 1},
        {"VPD_Option1Step", 4, 4, 0, NULL, 0},
        {"VPD_IDC_PRESET_EDIT_COPIES", 8, 8, 0, NULL, 1},
        {"VPD_IDC_PRINTTYPE_EDIT_USERID", 0x10, 0x10, 0, NULL, 0},
        // Identity nodes: the flags show only in the raw type; the options are tray 1's.
        {"VPD_Tray2PaperSize", 1, 0x1001, 13, "IDS_PAPERSIZE_A4", 0},
        {"VPD_MultiMediaType", 1, 0x1001, 13, "IDS_MEDIATYPE_NORMAL", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.feature);
        UINT16 item = ItemOf(r.feature);
        FeatureNode* node = DescFindFeatureNode(item, &c);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->itemId, item);
        EXPECT_EQ(DescGetFeatureType(item, &c), r.type);
        EXPECT_EQ(DescGetFeatureTypeRaw(item, &c), r.raw);
        EXPECT_EQ(DescGetOptionCount(item, &c), r.count);
        INT32 expected = r.defaultName ? Code(r.defaultName) : r.defaultNumber;
        EXPECT_EQ(DescGetFeatureDefault(item, &c), expected);
        INT16 index = -7;
        void* list = DescGetOptionList(item, &c, &index);
        EXPECT_EQ(list, DescNodeValue(node));
        if (r.type & DESC_TYPE_PICKONE) EXPECT_EQ(index, (INT16)node->defaultValue);
        else EXPECT_EQ(index, -7);  // written only for the PickOne family
        EXPECT_EQ(DescGetNodeForItem(item, &c), node);
    }
}

TEST_F(LookupTest, MissingNodesAndImagesGiveNeutralAnswers)
{
    ImageContext c(model_.get());
    ImageContext none(nullptr);
    for (UINT16 item : {(UINT16)0, (UINT16)696, (UINT16)1600, (UINT16)20000}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(DescFindFeatureNode(item, &c), nullptr);
        EXPECT_EQ(DescGetFeatureType(item, &c), 0);
        EXPECT_EQ(DescGetFeatureTypeRaw(item, &c), 0);
        EXPECT_EQ(DescGetFeatureDefault(item, &c), 0);
        EXPECT_EQ(DescGetOptionCount(item, &c), -1);
        INT16 index = 5;
        EXPECT_EQ(DescGetOptionList(item, &c, &index), nullptr);
        EXPECT_EQ(index, 5);
        EXPECT_EQ(DescGetActiveNode(item, &c, DESC_TEST_DISABLED), nullptr);
    }
    EXPECT_EQ(DescFindFeatureNode(8, &none), nullptr);
    EXPECT_EQ(DescFindFeatureNode(8, nullptr), nullptr);
    EXPECT_EQ(DescGetUiResDllName(&none), nullptr);
    EXPECT_EQ(U8(DescGetUiResDllName(&c)), "VX95R1us.DLL");
    INT32 count = 9;
    EXPECT_EQ(DescListDeviceFonts(&none, &count), nullptr);
    EXPECT_EQ(DescListFontCartridges(&none, &count), nullptr);
    EXPECT_EQ(DescListFontSubstitutions(&none, &count), nullptr);
    EXPECT_EQ(count, 9);
    RECT area = {1, 2, 3, 4};
    DescPaperSize size = {5, 6};
    EXPECT_EQ(DescGetPrintableArea(&none, &area, &size, 41), 0);
    EXPECT_EQ(DescGetPaperSize(&none, &size, 0), 0);
    EXPECT_EQ(area.left, 1);
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(DescListLength(nullptr), 0);
}

TEST_F(LookupTest, DefaultIndexPastTheOptionsGivesZero)
{
    ImageContext c(model_.get());
    FeatureNode* node = DescFindFeatureNode(ItemOf("VPD_IDC_OPTION_CHOICE_TOTALRAM"), &c);
    ASSERT_NE(node, nullptr);
    node->defaultValue = 2;
    EXPECT_EQ(DescGetFeatureDefault(node->itemId, &c), Code("IDS_OPTION_RAM512"));
    node->defaultValue = 3;
    EXPECT_EQ(DescGetFeatureDefault(node->itemId, &c), 0);
}

TEST_F(LookupTest, ItemsWithoutSlotTakeTheFirstNodeOfTheList)
{
    // VPD_IDC_OPTION_CHOICE_SOURCE names an item without a header slot; its variant stands
    // first in the image, so it is the answer.
    const char text[] = "*FileVersion: 9.00\r\n"
                        "*OpenUI *VPD_IDC_OPTION_CHOICE_SOURCE: PickOne\r\n"
                        "*VPD_IDC_OPTION_CHOICE_SOURCE IDS_SOURCE_TRAY1: \"1\"\r\n"
                        "*VPD_IDC_OPTION_CHOICE_SOURCE IDS_SOURCE_TRAY2: \"2\"\r\n"
                        "*CloseUI: *VPD_IDC_OPTION_CHOICE_SOURCE\r\n"
                        "*OpenUI *VPD_IDC_OPTION_CHOICE_SOURCE 3: PickOne\r\n"
                        "*CloseUI: *VPD_IDC_OPTION_CHOICE_SOURCE\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    ImageContext c(image.get());
    UINT16 item = ItemOf("VPD_IDC_OPTION_CHOICE_SOURCE");
    ASSERT_EQ(DescImageSlotOffset(item), 0u);
    FeatureNode* node = DescFindFeatureNode(item, &c);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->subKey, 3);
    EXPECT_EQ(DescGetOptionCount(item, &c), 2);
}

// ---- active nodes -------------------------------------------------------------------------------

static UINT16 g_disabledKey, g_greyedKey;
static INT32 FakeDisabled(DriverContext*, const RuleSet* rules, UINT16 option)
{
    return rules && option == 0 && rules->symbolId == g_disabledKey;
}
static INT32 FakeGreyed(DriverContext*, const RuleSet* rules, UINT16 option)
{
    return rules && option == 0 && rules->symbolId == g_greyedKey;
}

TEST_F(LookupTest, ActiveNodeIsTheFirstOfTheItemThatPassesItsRules)
{
    // Two features of one item (1556), each with a rule set.
    const char text[] = "*FileVersion: 9.00\r\n"
                        "*OpenUI *VPD_IDC_CMM_EDIT_NAME: String\r\n"
                        "*CloseUI: *VPD_IDC_CMM_EDIT_NAME\r\n"
                        "*OpenUI *VPD_IDC_CMM_EDIT_NAME2: String\r\n"
                        "*CloseUI: *VPD_IDC_CMM_EDIT_NAME2\r\n"
                        "*Exclusive: { {VPD_IDC_CMM_EDIT_NAME NULL NULL NULL NULL NULL NULL NULL}\r\n"
                        "  {VPD_IDC_CMM_EDIT_NAME2 NULL NULL NULL NULL NULL NULL NULL} }\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    ImageContext c(image.get());
    const UINT16 item = ItemOf("VPD_IDC_CMM_EDIT_NAME");
    ASSERT_EQ(item, ItemOf("VPD_IDC_CMM_EDIT_NAME2"));
    const UINT16 first = Key("VPD_IDC_CMM_EDIT_NAME"), second = Key("VPD_IDC_CMM_EDIT_NAME2");
    RuleActiveNodeTests tests = {FakeDisabled, FakeGreyed};
    RuleSetActiveNodeTests(&tests);
    struct Case {
        UINT16 disabled, greyed;
        UINT32 tests;
        UINT16 expectKey;  // 0: no node
    } cases[] = {
        {0, 0, DESC_TEST_DISABLED | DESC_TEST_GREYED, first},
        {first, 0, 0, first},  // no tests asked: the item's node as it is
        {first, 0, DESC_TEST_DISABLED, second},
        {first, 0, DESC_TEST_GREYED, first},
        {0, first, DESC_TEST_GREYED, second},
        {first, second, DESC_TEST_DISABLED | DESC_TEST_GREYED, 0},
        {second, 0, DESC_TEST_DISABLED, first},
    };
    for (const Case& k : cases) {
        g_disabledKey = k.disabled;
        g_greyedKey = k.greyed;
        FeatureNode* n = DescGetActiveNode(item, &c, k.tests);
        if (!k.expectKey) {
            EXPECT_EQ(n, nullptr);
            continue;
        }
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->key, k.expectKey);
    }
}

// ---- items of a real context ------------------------------------------------------------------

class ContextLookupTest : public ModelPrinterTest {
protected:
    void SetUp() override
    {
        ModelPrinterTest::SetUp();
        ctx_ = Open(printer_);
        ASSERT_NE(ctx_, nullptr);
        bound_ = ctx_->image;
    }
    void TearDown() override
    {
        if (ctx_) {
            ctx_->image = bound_;
            CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        }
        ModelPrinterTest::TearDown();
    }
    void Set(UINT16 item, const char* valueName)
    {
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, item, Code(valueName), NULL)) << item << " " << valueName;
        ASSERT_EQ(ItemGetOptionValueById(ctx_, item, NULL), Code(valueName));
    }
    DriverContext* ctx_ = nullptr;
    DescriptionImage* bound_ = nullptr;
};

TEST_F(ContextLookupTest, PrintableAreaAtTheResolutionAndOrientation)
{
    Set(38, "VDMRESO_600DPI");
    Set(7, "IDC_PRESET_RADIO_PORTRAIT");
    RECT r;
    DescPaperSize s;
    ASSERT_EQ(DescGetPrintableArea(ctx_, &r, &s, Code("IDS_PAPERSIZE_A4")), 1);
    EXPECT_EQ(r.left, 99);
    EXPECT_EQ(r.top, 99);
    EXPECT_EQ(r.right, 99 + 4763);
    EXPECT_EQ(r.bottom, 99 + 6818);
    EXPECT_EQ(s.width, 4961);
    EXPECT_EQ(s.length, 7016);
    Set(7, "IDC_PRESET_RADIO_LANDSCAPE");
    Set(38, "VDMRESO_1200DPI");
    ASSERT_EQ(DescGetPrintableArea(ctx_, &r, &s, 0x10000u | Code("IDS_PAPERSIZE_A4")), 1);  // low 16 bits count
    EXPECT_EQ(r.right, 198 + 13635);
    EXPECT_EQ(r.bottom, 198 + 9525);
    EXPECT_EQ(s.width, 14031);
    // A paper the feature does not have.
    r = {1, 2, 3, 4};
    EXPECT_EQ(DescGetPrintableArea(ctx_, &r, &s, Code("IDS_SOURCE_TRAY1")), 0);
    EXPECT_EQ(r.left, 1);
}

TEST_F(ContextLookupTest, PrintableAreaOfTheOtherOrientationOrUnderACondition)
{
    const char text[] =
        "*FileVersion: 9.00\r\n"
        "*OpenUI *VPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\r\n"
        "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\r\n"
        "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\r\n"
        "*PageMMValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"2100 2970\"\r\n"
        // A4 is given only for portrait.
        "*PageValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: VDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT "
        "\"10 20 4000 6000 4961 7016\"\r\n"
        // A3 has a wider area while the duplex unit is absent.
        "*PageValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: VDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT "
        "VPD_OptionDuplex False \"1 1 7000 9000 7016 9921\"\r\n"
        "*PageValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: VDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT "
        "\"99 99 6818 9723 7016 9921\"\r\n"
        "*CloseUI: *VPD_IDC_PRESET_CHOICE_PAPERSIZE\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    ctx_->image = image.get();
    Set(38, "VDMRESO_600DPI");
    Set(7, "IDC_PRESET_RADIO_LANDSCAPE");
    RECT r;
    DescPaperSize s;
    ASSERT_EQ(DescGetPrintableArea(ctx_, &r, &s, Code("IDS_PAPERSIZE_A4")), 1);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 20 + 6000);
    EXPECT_EQ(r.bottom, 10 + 4000);
    EXPECT_EQ(s.width, 7016);
    EXPECT_EQ(s.length, 4961);
    // No entry at another resolution.
    Set(38, "VDMRESO_1200DPI");
    EXPECT_EQ(DescGetPrintableArea(ctx_, &r, &s, Code("IDS_PAPERSIZE_A4")), 0);

    Set(38, "VDMRESO_600DPI");
    Set(7, "IDC_PRESET_RADIO_PORTRAIT");
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ItemOf("VPD_OptionDuplex"), 0, NULL));
    ASSERT_EQ(DescGetPrintableArea(ctx_, &r, &s, Code("IDS_PAPERSIZE_A3")), 1);
    EXPECT_EQ(r.left, 1);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ItemOf("VPD_OptionDuplex"), 1, NULL));
    ASSERT_EQ(DescGetPrintableArea(ctx_, &r, &s, Code("IDS_PAPERSIZE_A3")), 1);
    EXPECT_EQ(r.left, 99);
}

TEST_F(ContextLookupTest, PaperSizeOfTheSelectedPaperTurnsWithTheOrientation)
{
    Set(8, "IDS_PAPERSIZE_A4");
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 7, 1, NULL));
    DescPaperSize s = {};
    ASSERT_EQ(DescGetPaperSize(ctx_, &s, 0), 1);
    EXPECT_EQ(s.width, 2100);
    EXPECT_EQ(s.length, 2970);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 7, 2, NULL));
    ASSERT_EQ(DescGetPaperSize(ctx_, &s, 8), 1);
    EXPECT_EQ(s.width, 2970);
    EXPECT_EQ(s.length, 2100);
    // The paper of another item: the tray's loaded paper.
    UINT16 tray = ItemOf("VPD_Tray1PaperSize");
    Set(tray, "IDS_PAPERSIZE_A3");
    ASSERT_EQ(DescGetPaperSize(ctx_, &s, tray), 1);
    EXPECT_EQ(s.width, 4200);
    // An item whose value is no paper option.
    EXPECT_EQ(DescGetPaperSize(ctx_, &s, ItemOf("VPD_IDC_PRESET_CHOICE_SOURCETRAY")), 0);
}

static INT32 g_sawFreeSizeType;
static DriverContext* g_freeCtx;
static INT32 FreeSizeDisabled(DriverContext* ctx, const RuleSet* rules, UINT16)
{
    g_sawFreeSizeType = (INT32)ItemGetStoredValueById(ctx, 1019, NULL);
    g_freeCtx = ctx;
    return 0;
}

TEST_F(ContextLookupTest, FreeSizeFieldsAreLookedUpWithTheFreeSizeTypeSet)
{
    const char text[] = "*FileVersion: 9.00\r\n"
                        "*OpenUI *VPD_IDC_FREE_EDIT_WIDTH1: Numeric\r\n"
                        "*NumericValue: 0 \"1 2100 1000 3000\"\r\n"
                        "*CloseUI: *VPD_IDC_FREE_EDIT_WIDTH1\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    ctx_->image = image.get();
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 1019, 3, NULL));
    RuleActiveNodeTests tests = {FreeSizeDisabled, NULL};
    RuleSetActiveNodeTests(&tests);
    g_sawFreeSizeType = -1;
    FeatureNode* node = DescGetNodeForItem(340, ctx_);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->itemId, 340);
    EXPECT_EQ(g_sawFreeSizeType, 1);
    EXPECT_EQ(g_freeCtx, ctx_);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, 1019, NULL), 3);  // put back
    EXPECT_EQ(DescGetFeatureDefault(340, ctx_), 2100);
}

TEST_F(ContextLookupTest, ActiveNodeUsesTheRuleEvaluatorByDefault)
{
    // The first of the two features of item 1556 is disabled without the duplex unit and
    // greyed with it.
    const char text[] = "*FileVersion: 9.00\r\n"
                        "*OpenUI *VPD_OptionDuplex: Boolean\r\n"
                        "*DefaultVPD_OptionDuplex: True\r\n"
                        "*CloseUI: *VPD_OptionDuplex\r\n"
                        "*OpenUI *VPD_IDC_CMM_EDIT_NAME: String\r\n"
                        "*CloseUI: *VPD_IDC_CMM_EDIT_NAME\r\n"
                        "*OpenUI *VPD_IDC_CMM_EDIT_NAME2: String\r\n"
                        "*CloseUI: *VPD_IDC_CMM_EDIT_NAME2\r\n"
                        "*Judge 1=NoDuplex: VPD_OptionDuplex == 0\r\n"
                        "*Judge 2=Duplex: VPD_OptionDuplex == 1\r\n"
                        "*Exclusive: { {VPD_IDC_CMM_EDIT_NAME NoDuplex Duplex NULL NULL NULL NULL NULL} }\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    ctx_->image = image.get();
    UINT16 item = ItemOf("VPD_IDC_CMM_EDIT_NAME"), duplex = ItemOf("VPD_OptionDuplex");
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, duplex, 0, NULL));
    FeatureNode* n = DescGetActiveNode(item, ctx_, DESC_TEST_DISABLED);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->key, Key("VPD_IDC_CMM_EDIT_NAME2"));
    EXPECT_EQ(DescGetActiveNode(item, ctx_, DESC_TEST_GREYED)->key, Key("VPD_IDC_CMM_EDIT_NAME"));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, duplex, 1, NULL));
    EXPECT_EQ(DescGetActiveNode(item, ctx_, DESC_TEST_DISABLED)->key, Key("VPD_IDC_CMM_EDIT_NAME"));
    EXPECT_EQ(DescGetActiveNode(item, ctx_, DESC_TEST_GREYED)->key, Key("VPD_IDC_CMM_EDIT_NAME2"));
}

// ---- papers by size ---------------------------------------------------------------------------

TEST_F(LookupTest, PaperBySizeInEitherOrientationWithinTheTolerance)
{
    ImageContext c(model_.get());
    const UINT16 a4 = Code("IDS_PAPERSIZE_A4");
    struct Case {
        INT16 width, length;
        BOOL tolerant;
        bool findsA4;
    } cases[] = {
        {2100, 2970, FALSE, true}, {2970, 2100, FALSE, true}, {2110, 2980, FALSE, false},
        {2110, 2980, TRUE, true},  {2980, 2110, TRUE, true},  {2117, 2987, TRUE, true},
        {2118, 2970, TRUE, false}, {2090, 2970, TRUE, false}, {2100, 2969, TRUE, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.length << (k.tolerant ? " tolerant" : " exact"));
        bool found = false;
        for (const PaperOptionRecord* p = DescNextPaperOfSize(&c, nullptr, k.width, k.length, k.tolerant); p;
             p = DescNextPaperOfSize(&c, p, k.width, k.length, k.tolerant)) {
            EXPECT_TRUE((p->width <= k.width && k.width <= p->width + (k.tolerant ? 17 : 0)) ||
                        (p->width <= k.length && k.length <= p->width + (k.tolerant ? 17 : 0)));
            if (p->value == a4) found = true;
        }
        EXPECT_EQ(found, k.findsA4);
    }
}

// ---- fonts ----------------------------------------------------------------------------------------

TEST_F(LookupTest, FontListsOfTheDefaultModel)
{
    ImageContext c(model_.get());
    INT32 count = -1;
    DescFontRow* fonts = DescListDeviceFonts(&c, &count);
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(count, 12);
    EXPECT_EQ(fonts[0].id, 1);
    EXPECT_EQ(U8(fonts[0].name), "Courier");
    EXPECT_EQ(fonts[11].id, 12);
    EXPECT_EQ(U8(fonts[11].name), "OCR-B");
    GlobalFree(fonts);
    // The cartridges report their own count.
    DescFontRow* cartridges = DescListFontCartridges(&c, &count);
    ASSERT_NE(cartridges, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cartridges[1].id, 102);
    EXPECT_EQ(U8(cartridges[1].name), "Barcode EAN");
    GlobalFree(cartridges);
    DescFontSubstitutionRow* subs = DescListFontSubstitutions(&c, &count);
    ASSERT_NE(subs, nullptr);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(U8(subs[0].trueTypeName), "Arial");
    EXPECT_EQ(U8(subs[0].deviceName), "Helvetica");
    EXPECT_EQ(U8(subs[5].deviceName), "Dingbats");
    GlobalFree(subs);
    // Without rows: no array, a count of 0 for the lists; the substitution count is left alone.
    ImagePtr bare = Build("*FileVersion: 9.00\r\n*DeviceFonts: IDList { }\r\n");
    ASSERT_TRUE(bare);
    ImageContext b(bare.get());
    count = 5;
    EXPECT_EQ(DescListDeviceFonts(&b, &count), nullptr);
    EXPECT_EQ(count, 0);
    count = 5;
    EXPECT_EQ(DescListFontSubstitutions(&b, &count), nullptr);
    EXPECT_EQ(count, 5);
}

TEST_F(LookupTest, FontNamesAreCutToThirtyOneCharacters)
{
    std::string longName(40, 'F');
    ImagePtr image = Build("*FileVersion: 9.00\r\n*DeviceFonts: IDList { {\"" + longName + "\" 70001} }\r\n");
    ASSERT_TRUE(image);
    ImageContext c(image.get());
    INT32 count = 0;
    DescFontRow* rows = DescListDeviceFonts(&c, &count);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rows[0].id, (UINT16)70001);  // the low 16 bits
    EXPECT_EQ(U8(rows[0].name), std::string(31, 'F'));
    GlobalFree(rows);
}

TEST(ConditionMapping, InstalledOptionItemsMapOntoTheirSupportItems)
{
    const struct {
        UINT16 item, mapped;
    } cases[] = {
        {10014, 244}, {10045, 275}, {10046, 276}, {10077, 307}, {10078, 308}, {10109, 339}, {10290, 412}, {10321, 443},
        {10322, 479}, {10353, 510}, {10013, 0},   {10110, 0},   {10289, 0},   {10354, 0},   {8, 0},       {0, 0},
    };
    for (auto& c : cases) EXPECT_EQ(RuleMapConditionItem(c.item), c.mapped) << c.item;
}

TEST_F(ContextLookupTest, NodeByItemRowFollowsTheContextsItemTable)
{
    const char text[] = "*FileVersion: 9.00\r\n"
                        "*OpenUI *VPD_IDC_FREE_EDIT_WIDTH1: Numeric\r\n"
                        "*NumericValue: 0 \"1 2100 1000 3000\"\r\n"
                        "*CloseUI: *VPD_IDC_FREE_EDIT_WIDTH1\r\n";
    ImagePtr image = Build(text);
    ASSERT_TRUE(image);
    ctx_->image = image.get();
    INT32 row = -1;
    for (INT32 i = 0; i < ctx_->items->count; i++)
        if (ctx_->items->rows[i].id == 340) row = i;
    ASSERT_GE(row, 0);
    FeatureNode* node = DescGetNodeByItemRow(ctx_, row);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->itemId, 340);
    EXPECT_EQ(DescGetNodeByItemRow(ctx_, 0), nullptr);  // item 1 has no node here
    EXPECT_EQ(DescGetNodeByItemRow(ctx_, -1), nullptr);
    EXPECT_EQ(DescGetNodeByItemRow(ctx_, ctx_->items->count), nullptr);
}
