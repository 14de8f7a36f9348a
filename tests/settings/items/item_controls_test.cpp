// The rules behind the property pages' controls and the texts and limits the pages show: option
// codes of node entries, disabled features and options, the grey state with and without a
// feature module that decides it, the changed tests that find written items in the node's
// programs, control locks, display texts of every node kind, and the limits of numeric
// controls. The default model is extended by a few blocks for the cases it lacks.
#include "rule_fixture.h"
#include <map>
#include <string>
#include <vector>
#include "features/module_table.h"
#include "settings/context/context_pages.h"
#include "settings/context/context_event_ids.h"
#include "session/ctx_open.h"
#include "rules/rule_option_tests.h"
#include "settings/resources/res_strings.h"
#include "settings/resources/res_display.h"
#include "settings/items/items.h"

namespace {

// Blocks the model lacks: a length edit with a unit text, per-option grey, disable and lock
// programs on a list feature with a whole-feature lock, and per-option rules on a Boolean
// feature (which the disable test of a control must not ask).
const char kExtraBlocks[] = "*OpenUI *VPD_IDC_FREESIZE_EDIT_WIDTH_MM: Numeric\r\n"
                            "*NumericValue: 13500 \"4 9920 3306 10204 1 1 1 1\"\r\n"
                            "*CloseUI: *VPD_IDC_FREESIZE_EDIT_WIDTH_MM\r\n"
                            "*Item 90=ColorRules: {\r\n"
                            "    {IDS_MONO NoFeedUnit DuplexOn NupOn}\r\n"
                            "    {IDS_COLOR NULL NULL NULL}\r\n"
                            "}\r\n"
                            "*Item 91=HddRules: {\r\n"
                            "    {IDS_COLOR NoFeedUnit NULL NULL}\r\n"
                            "}\r\n"
                            "*Exclusive: { {VPD_IDC_PRESET_CHOICE_COLOR NULL NULL ColorRules NULL NULL NULL SortOn} }\r\n"
                            "*Exclusive: { {VPD_OptionHDD NULL NULL HddRules NULL NULL NULL NULL} }\r\n";

// The model's own rule set of the colour (the administrator's colour lock) gives way to the
// fixture's: a feature takes the first rule set of its name.
std::string WithoutModelColourRules(std::string model)
{
    const std::string line = "*Exclusive: { {VPD_IDC_PRESET_CHOICE_COLOR ";
    size_t at = model.find(line);
    if (at != std::string::npos) model.erase(at, model.find('\n', at) + 1 - at);
    return model;
}

// Resource strings the stub knows; every other id is missing.
std::map<UINT, std::u16string> g_Strings;

INT32 StubStrings(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    auto it = g_Strings.find(id);
    if (it == g_Strings.end() || capacity <= 0) return 0;
    INT32 n = (INT32)it->second.size();
    if (n > capacity - 1) n = capacity - 1;
    memcpy(buf, it->second.data(), n * sizeof(WCHAR));
    buf[n] = 0;
    return n;
}

// A feature module that decides the grey state of one control id.
UINT16 g_ModuleControlId;
UINT32 g_ModuleState;
PageRow* g_ModuleSawPage;
int g_ModuleEvents;

INT32 StateModule(DriverContext*, UINT event, void* data, void*)
{
    if (event != EVENT_CONTROL_STATE) return 0;
    g_ModuleEvents++;
    ControlStateEvent* e = (ControlStateEvent*)data;
    g_ModuleSawPage = e->page;
    EXPECT_EQ(e->handled, 0u);
    if (e->control->controlId != g_ModuleControlId) return 0;
    e->control->state = (e->control->state & ~CONTROL_STATE_GREY_MASK) | (g_ModuleState << CONTROL_STATE_GREY_SHIFT);
    e->handled = 1;
    return 1;
}

// The custom-size module's limits for one control id (maximum first), in 1/1200 inch.
BOOL SizeLimits(DriverContext*, const ControlRow* control, LONG* first, LONG* second)
{
    if (control->controlId != 4242) return FALSE;
    *first = 10205;
    *second = 3307;
    return TRUE;
}

// The stamp pages' name controls: character stamp, image stamp, overlay.
ControlRow g_StampControls[3];
PageRow g_StampPage;
PageTable g_StampPages;

void BuildStampPage()
{
    const UINT16 symbols[3] = {1071, 1104, 1073};  // wdmWmCharName, wdmWmImageName, wdmWmChar
    const UINT16 ids[3] = {2310, 2339, 2584};
    for (int i = 0; i < 3; i++) {
        g_StampControls[i] = ControlRow{};
        g_StampControls[i].symbolId = symbols[i];
        g_StampControls[i].controlId = ids[i];
    }
    g_StampPage = PageRow{};
    g_StampPage.pageId = 1022;
    g_StampPage.name = "VPD_IDD_DIALOG_STAMP_CHAR";
    g_StampPage.controls = g_StampControls;
    g_StampPage.controlCount = 3;
    g_StampPages.count = 1;
    g_StampPages.rows = &g_StampPage;
}

class ItemControlsTest : public RuleModelTest {
protected:
    void SetUp() override
    {
        RuleModelTest::SetUp();
        if (HasFatalFailure()) return;
        // The extended model, the stamp page and the deciding module, on a new context.
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = nullptr;
        DescFreeParseState(model_);
        model_ = ParseAndLinkRules(WithoutModelColourRules(ReadModelFile()) + kExtraBlocks);
        ASSERT_NE(model_, nullptr);
        BuildStampPage();
        UiSetStaticPageTable(&g_StampPages);
        g_ModuleControlId = 0;
        g_ModuleState = 0;
        g_ModuleSawPage = nullptr;
        g_ModuleEvents = 0;
        PgRegisterFeatureModule(FM_CUSTOM_SIZE, NULL, NULL, StateModule);
        g_Strings = {
            {370, u"On"},
            {371, u"Off"},
            {96, u"unknown"},
            {13479, u"Portrait"},
            {13480, u"Landscape"},
            {13500, u" mm"},
            {OptionOf("DMRESO_600DPI"), u"600 dpi"},
            {OptionOf("IDS_PAPERSIZE_A4"), u"A4 210 x 297 mm"},
        };
        ResSetStringProvider(StubStrings);
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
        Set("VPD_OptionDuplex", 1);
        Set("VPD_Option1Step", 1);
        SetNamed("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
        SetNamed("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
        Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 0);
        Set("VPD_IDC_EDIT_CHOICE_NUP", 0);
        Set("VPD_IDC_FINISH_CHOICE_SORT", 0);
        Set("VPD_IDC_FINISH_CHOICE_STAPLE", 0);
        ClearWriteMarkers();
    }
    void TearDown() override
    {
        ResSetStringProvider(NULL);
        PgSetSizeControlLimitsSource(NULL);
        RuleModelTest::TearDown();
    }
    // What a refresh of the pages does: forget which items were written.
    void ClearWriteMarkers()
    {
        for (INT16 i = 0; i < ctx_->items->count; i++) ctx_->items->rows[i].stateBits &= ~ITEM_STATE_WRITTEN_MASK;
    }
    // A control of a feature's item with its node filled, as the pages build it.
    ControlRow Control(const char* feature, UINT16 controlId, UINT32 state = 0)
    {
        ControlRow c = {};
        c.symbolId = SymbolOf(feature);
        c.controlId = controlId;
        c.node = ItemGetFeatureNode(ctx_, c.symbolId);
        c.state = state;
        return c;
    }
    std::u16string Display(UINT16 symbolId, INT32 size = 256)
    {
        std::vector<WCHAR> buf(size + 8, u'#');
        INT32 n = ItemDisplayText(ctx_, symbolId, buf.data(), size);
        std::u16string text(buf.data());
        EXPECT_EQ((size_t)n, text.size());
        EXPECT_LT(n, size);
        for (int i = size; i < size + 8; i++) EXPECT_EQ(buf[i], u'#') << "written past the buffer";
        return text;
    }
    std::u16string Display(const char* feature, INT32 size = 256) { return Display(SymbolOf(feature), size); }
};

std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? (char)c : '?';
    return out;
}

// ---- nodes and their entries ----------------------------------------------------------------------

TEST_F(ItemControlsTest, NodeValuesFollowTheNodeKind)
{
    EXPECT_EQ(ItemGetFeatureNode(ctx_, SymbolOf("VPD_RADIOLIST_1")), Node("VPD_RADIOLIST_1"));
    EXPECT_EQ(ItemGetFeatureNode(ctx_, SymbolOf("VPD_StampKind")), nullptr);
    EXPECT_EQ(ItemGetFeatureNode(NULL, SymbolOf("VPD_RADIOLIST_1")), nullptr);

    // A list node: its options in order, then none.
    FeatureNode* orientation = Node("VPD_RADIOLIST_1");
    const void* first = DescNodeValue(orientation);
    EXPECT_EQ(ItemGetNodeValue(orientation, first), OptionOf("IDC_PRESET_RADIO_PORTRAIT"));
    EXPECT_EQ(DescGetNodeOptionConditions(ctx_->image, orientation), nullptr)
        << "a node without rules has no option conditions";
    const void* second = ItemGetNodeValueRecord(orientation, first);
    EXPECT_EQ(ItemGetNodeValue(orientation, second), OptionOf("IDC_PRESET_RADIO_LANDSCAPE"));
    EXPECT_EQ(ItemGetNodeValueRecord(orientation, second), nullptr);

    // A tray list (PickSlot) is of the list kind and hands out the head of its option rules.
    FeatureNode* tray = Node("VPD_IDC_PRESET_CHOICE_SOURCETRAY");
    EXPECT_EQ(ItemGetNodeValue(tray, DescNodeValue(tray)), OptionOf("IDS_SOURCE_AUTO"));
    const OptionConditionEntry* conditions = DescGetNodeOptionConditions(ctx_->image, tray);
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions, tray->ruleSet->options);
    EXPECT_EQ(conditions->optionValue, OptionOf("IDS_SOURCE_AUTO"));

    // A String node reads the u16 at the start of its record and has no next entry.
    FeatureNode* userId = Node("VPD_IDC_PRINTTYPE_EDIT_USERID");
    StringValueRecord text = {0x1234, 8, 2, 0};
    EXPECT_EQ(ItemGetNodeValue(userId, &text), 0x1234);
    EXPECT_EQ(ItemGetNodeValueRecord(userId, &text), nullptr);
    StringValueRecord empty = {0, 8, 2, 0};
    EXPECT_EQ(ItemGetNodeValue(userId, &empty), 0);

    // Boolean and Numeric nodes have no option codes.
    for (const char* f : {"VPD_IDC_EDIT_CHOICE_DUPLEX", "VPD_IDC_PRESET_EDIT_COPIES"}) {
        FeatureNode* n = Node(f);
        EXPECT_EQ(ItemGetNodeValue(n, DescNodeValue(n)), 0) << f;
        EXPECT_EQ(ItemGetNodeValueRecord(n, DescNodeValue(n)), nullptr) << f;
    }
    EXPECT_EQ(ItemGetNodeValue(NULL, first), 0);
    EXPECT_EQ(ItemGetNodeValue(orientation, NULL), 0);
}

// ---- disabled features and options ----------------------------------------------------------------

TEST_F(ItemControlsTest, NodeDisableAsksTheFeatureThenTheOption)
{
    FeatureNode* duplex = Node("VPD_IDC_EDIT_CHOICE_DUPLEX");      // disabled without a duplex unit
    FeatureNode* tray = Node("VPD_IDC_PRESET_CHOICE_SOURCETRAY");  // the bypass tray needs its option
    FeatureNode* hdd = Node("VPD_OptionHDD");                      // Boolean with rules per option
    FeatureNode* orientation = Node("VPD_RADIOLIST_1");            // no rules
    const UINT16 multi = OptionOf("IDS_SOURCE_MULTI"), color = OptionOf("IDS_COLOR");
    struct Case {
        const char* what;
        const FeatureNode* node;
        UINT16 option;
        const char* setting;
        UINT32 value;
        UINT32 expected;
    } cases[] = {
        {"no node", nullptr, ITEM_OPTION_ALWAYS_DISABLED, nullptr, 0, 0},
        {"the always-disabled option", orientation, ITEM_OPTION_ALWAYS_DISABLED, nullptr, 0, 1},
        {"a node without rules", orientation, OptionOf("IDC_PRESET_RADIO_PORTRAIT"), nullptr, 0, 0},
        {"feature disabled", duplex, 0, "VPD_OptionDuplex", 0, 1},
        {"feature allowed", duplex, 0, "VPD_OptionDuplex", 1, 0},
        {"option disabled", tray, multi, "VPD_OptionMultiTray", 0, 1},
        {"option allowed", tray, multi, "VPD_OptionMultiTray", 1, 0},
        {"a Boolean node's option rules are not asked", hdd, color, "VPD_Option1Step", 0, 0},
    };
    for (const Case& k : cases) {
        if (k.setting) Set(k.setting, k.value);
        EXPECT_EQ(ItemIsNodeDisabled(ctx_, k.node, k.option), k.expected) << k.what;
    }
    // The Boolean node's entry itself would hold: only the kind keeps the test away.
    EXPECT_EQ(RuleIsOptionDisabled(hdd, color, ctx_), 1u);

    Set("VPD_OptionDuplex", 0);
    EXPECT_EQ(ItemIsRuleIdDisabled(ctx_, SymbolOf("VPD_IDC_EDIT_CHOICE_DUPLEX")), 1u);
    EXPECT_EQ(ItemIsRuleIdDisabled(ctx_, 0), 0u);
    EXPECT_EQ(ItemIsRuleIdDisabled(ctx_, SymbolOf("VPD_StampKind")), 0u);
    Set("VPD_OptionDuplex", 1);
    EXPECT_EQ(ItemIsRuleIdDisabled(ctx_, SymbolOf("VPD_IDC_EDIT_CHOICE_DUPLEX")), 0u);
}

// ---- grey state -------------------------------------------------------------------------------------

TEST_F(ItemControlsTest, ControlStateComesFromTheModuleOrTheRules)
{
    const UINT16 mono = OptionOf("IDS_MONO"), color = OptionOf("IDS_COLOR");
    g_ModuleControlId = 777;
    g_ModuleState = 3;
    PageRow page = {};
    struct Case {
        const char* what;
        const char* feature;  // NULL: a control without a node
        UINT16 controlId;
        UINT32 duplex;  // VPD_IDC_EDIT_CHOICE_DUPLEX
        UINT32 storedState;
        UINT32 expected;
    } cases[] = {
        {"feature greyed", "VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", 1, 0, 0x0, 1},
        {"feature not greyed", "VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", 1, 1, 0x4, 0},
        {"option greyed", "VPD_IDC_PRESET_CHOICE_COLOR", mono, 1, 0x0, 1},
        {"option not greyed", "VPD_IDC_PRESET_CHOICE_COLOR", mono, 0, 0x4, 0},
        {"option without a grey program", "VPD_IDC_PRESET_CHOICE_COLOR", color, 1, 0x0, 0},
        {"no node: the stored bits", nullptr, 5, 0, 0x8 | 0x1, 2},
        {"the module decides", "VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", 777, 0, 0x4 | 0x2, 3},
    };
    for (const Case& k : cases) {
        Set("VPD_IDC_EDIT_CHOICE_DUPLEX", k.duplex);
        ControlRow c = k.feature ? Control(k.feature, k.controlId, k.storedState) : ControlRow{};
        if (!k.feature) c.controlId = k.controlId, c.state = k.storedState;
        c.flags = 0xABCD;
        g_ModuleSawPage = nullptr;
        EXPECT_EQ(ItemComputeControlState(ctx_, &page, &c), k.expected) << k.what;
        EXPECT_EQ(c.state, k.storedState) << k.what << ": the stored state is put back";
        EXPECT_EQ(g_ModuleSawPage, &page) << k.what << ": the event carries the page";
    }
    EXPECT_EQ(g_ModuleEvents, (int)(sizeof cases / sizeof cases[0]));
    EXPECT_EQ(ItemComputeControlState(ctx_, &page, NULL), 0u);
}

TEST_F(ItemControlsTest, ChangedTestsFindWrittenItemsInTheNodePrograms)
{
    PageRow page = {};
    // Duplex type is greyed while duplex is off; its grey program reads the duplex item.
    ControlRow type = Control("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", 1, 1u << CONTROL_STATE_GREY_SHIFT);
    EXPECT_FALSE(ItemControlStateChanged(ctx_, &page, &type)) << "greyed and stored as greyed, nothing written";
    type.state = 0;
    EXPECT_TRUE(ItemControlStateChanged(ctx_, &page, &type)) << "the state differs from the stored one";
    type.state = 1u << CONTROL_STATE_GREY_SHIFT;
    Set("VPD_IDC_PRESET_EDIT_COPIES", 3);
    EXPECT_FALSE(ItemControlStateChanged(ctx_, &page, &type)) << "an item the programs do not read";
    Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 0);
    EXPECT_TRUE(ItemControlStateChanged(ctx_, &page, &type)) << "the grey program reads a written item";
    ClearWriteMarkers();

    // The colour control of its own option has no grey program, but the other option's reads
    // the duplex item: the list's greyed entries may need drawing again.
    ControlRow color = Control("VPD_IDC_PRESET_CHOICE_COLOR", OptionOf("IDS_COLOR"));
    EXPECT_FALSE(ItemControlStateChanged(ctx_, &page, &color));
    Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 0);
    EXPECT_TRUE(ItemControlStateChanged(ctx_, &page, &color));
    ClearWriteMarkers();

    // Disable: duplex is disabled without its unit (stored bits 0-1).
    ControlRow duplex = Control("VPD_IDC_EDIT_CHOICE_DUPLEX", 1);
    EXPECT_FALSE(ItemControlDisableChanged(ctx_, &duplex));
    Set("VPD_OptionDuplex", 1);
    EXPECT_TRUE(ItemControlDisableChanged(ctx_, &duplex)) << "the disable program reads a written item";
    ClearWriteMarkers();
    Set("VPD_OptionDuplex", 0);
    ClearWriteMarkers();
    EXPECT_TRUE(ItemControlDisableChanged(ctx_, &duplex)) << "disabled now, stored as enabled";
    duplex.state = 1;
    EXPECT_FALSE(ItemControlDisableChanged(ctx_, &duplex));
    // The always-disabled option against the stored state, without any program.
    ControlRow always = Control("VPD_RADIOLIST_1", ITEM_OPTION_ALWAYS_DISABLED);
    EXPECT_TRUE(ItemControlDisableChanged(ctx_, &always));
    always.state = 1;
    EXPECT_FALSE(ItemControlDisableChanged(ctx_, &always));
    EXPECT_FALSE(ItemControlStateChanged(ctx_, &page, NULL));
    EXPECT_FALSE(ItemControlDisableChanged(ctx_, NULL));
}

// ---- locks ------------------------------------------------------------------------------------------

TEST_F(ItemControlsTest, ControlLockComesFromTheOptionTheFeatureOrTheLockItem)
{
    const UINT16 mono = OptionOf("IDS_MONO"), color = OptionOf("IDS_COLOR");
    const UINT16 kLockDuplex = 10423;
    struct Case {
        const char* what;
        const char* feature;  // NULL: no node
        UINT16 controlId;
        UINT16 lockMessage;
        UINT16 lockItem;
        std::vector<std::pair<const char*, UINT32>> settings;
        LONG_PTR lockItemValue;
        BOOL expected;
    } cases[] = {
        {"option lock holds", "VPD_IDC_PRESET_CHOICE_COLOR", mono, 9, 0, {{"VPD_IDC_EDIT_CHOICE_NUP", 1}}, 0, TRUE},
        {"option lock does not hold",
         "VPD_IDC_PRESET_CHOICE_COLOR",
         mono,
         9,
         kLockDuplex,
         {{"VPD_IDC_FINISH_CHOICE_SORT", 1}},
         1,
         FALSE},
        {"an option entry without lock beats the feature lock",
         "VPD_IDC_PRESET_CHOICE_COLOR",
         color,
         9,
         0,
         {{"VPD_IDC_FINISH_CHOICE_SORT", 1}},
         0,
         FALSE},
        {"feature lock of an option without entry",
         "VPD_IDC_PRESET_CHOICE_COLOR",
         5,
         9,
         0,
         {{"VPD_IDC_FINISH_CHOICE_SORT", 1}},
         0,
         TRUE},
        {"model's feature lock holds",
         "VPD_IDC_FINISH_CHOICE_SORT",
         1,
         9,
         0,
         {{"VPD_IDC_FINISH_CHOICE_STAPLE", 1}},
         0,
         TRUE},
        {"model's feature lock does not hold", "VPD_IDC_FINISH_CHOICE_SORT", 1, 9, kLockDuplex, {}, 1, FALSE},
        {"no lock rules: the lock item", "VPD_RADIOLIST_1", 1, 9, kLockDuplex, {}, 1, TRUE},
        {"no lock rules: the lock item is 0", "VPD_RADIOLIST_1", 1, 9, kLockDuplex, {}, 0, FALSE},
        {"no node: the lock item", nullptr, 1, 9, kLockDuplex, {}, 1, TRUE},
        {"no lock item", nullptr, 1, 9, 0, {}, 1, FALSE},
        {"no lock message", "VPD_IDC_PRESET_CHOICE_COLOR", mono, 0, kLockDuplex, {{"VPD_IDC_EDIT_CHOICE_NUP", 1}}, 1, FALSE},
    };
    for (const Case& k : cases) {
        Set("VPD_IDC_EDIT_CHOICE_NUP", 0);
        Set("VPD_IDC_FINISH_CHOICE_SORT", 0);
        Set("VPD_IDC_FINISH_CHOICE_STAPLE", 0);
        for (const auto& s : k.settings) Set(s.first, s.second);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, kLockDuplex, k.lockItemValue, NULL));
        ControlRow c = k.feature ? Control(k.feature, k.controlId) : ControlRow{};
        c.controlId = k.controlId;
        c.lockMessageId = k.lockMessage;
        c.lockItemId = k.lockItem;
        EXPECT_EQ(ItemIsControlLocked(ctx_, &c), k.expected) << k.what;
    }
    EXPECT_FALSE(ItemIsControlLocked(ctx_, NULL));
}

// ---- display texts -----------------------------------------------------------------------------------

TEST_F(ItemControlsTest, DisplayTextByNodeKind)
{
    ItemDescriptor* width = Item(ctx_, 916);
    ASSERT_NE(width, nullptr);
    const UINT16 widthSymbol = SymbolOf("VPD_IDC_FREESIZE_EDIT_WIDTH_MM");
    const UINT16 colorCode = OptionOf("IDS_COLOR");
    ASSERT_EQ(colorCode, 38);
    struct Case {
        const char* what;
        const char* feature;
        LONG_PTR option;    // set as option value
        LONG_PTR unit;      // vdmDspUnit: 0 mm, 1 inch
        LONG_PTR language;  // vdmLanguageID: 2-15 write a decimal comma
        BOOL displayUnits;  // run-time flag bit 31 of item 916
        std::u16string expected;
    } cases[] = {
        {"substituted option text", "VPD_RADIOLIST_1", 2026, 0, 1, FALSE, u"Portrait"},
        {"substituted option text", "VPD_RADIOLIST_1", 2027, 0, 1, FALSE, u"Landscape"},
        {"an option's own string", "VPD_PrintQuality", OptionOf("DMRESO_600DPI"), 0, 1, FALSE, u"600 dpi"},
        {"a paper list is a list too", "VPD_IDC_PRESET_CHOICE_PAPERSIZE", OptionOf("IDS_PAPERSIZE_A4"), 0, 1, FALSE,
         u"A4 210 x 297 mm"},
        {"an option without a string", "VPD_IDC_PRESET_CHOICE_COLOR", colorCode, 0, 1, FALSE, u"38 is not string-ID"},
        {"on", "VPD_IDC_EDIT_CHOICE_DUPLEX", 1, 0, 1, FALSE, u"On"},
        {"off", "VPD_IDC_EDIT_CHOICE_DUPLEX", 0, 0, 1, FALSE, u"Off"},
        {"a plain number without unit text", "VPD_IDC_PRESET_EDIT_COPIES", 12, 0, 1, FALSE, u"12"},
        {"a plain number with its unit text", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 9920, 0, 1, FALSE, u"9920 mm"},
        {"a length in millimetres", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 9920, 0, 1, TRUE, u"210.0 mm"},
        {"a length in inches", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 10200, 1, 1, TRUE, u"8.50 mm"},
        {"inches with two digits", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 9920, 1, 1, TRUE, u"8.27 mm"},
        {"a decimal comma", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 9920, 0, 3, TRUE, u"210,0 mm"},
        {"the last language with a comma", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 10200, 1, 15, TRUE, u"8,50 mm"},
        {"no comma past the languages", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 10200, 1, 16, TRUE, u"8.50 mm"},
        {"a number of an item without node", "VPD_IDC_BASIC_EDIT_COPIES", 7, 0, 1, FALSE, u"7"},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, k.unit, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, k.language, NULL));
        width->runtimeFlags = k.displayUnits ? ITEM_RT_DISPLAY_UNITS : 0;
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ItemOf(k.feature), k.option, NULL)) << k.what;
        EXPECT_EQ(Narrow(Display(k.feature)), Narrow(k.expected)) << k.what;
    }
    EXPECT_EQ(ItemGetFeatureNode(ctx_, widthSymbol)->type, DESC_TYPE_NUMERIC);

    // A text item.
    ASSERT_NE(ItemSetString(ctx_, Item(ctx_, ItemOf("VPD_IDC_PRINTTYPE_EDIT_USERID")), u"JOB42"), nullptr);
    EXPECT_EQ(Narrow(Display("VPD_IDC_PRINTTYPE_EDIT_USERID")), "JOB42");
}

TEST_F(ItemControlsTest, DisplayTextOfTheStampItems)
{
    ASSERT_EQ(ItemGetFeatureNode(ctx_, SymbolOf("VPD_StampKind")), nullptr);
    ASSERT_NE(ItemSetString(ctx_, Item(ctx_, 931), u"Confidential"), nullptr);  // behind control 2310
    ASSERT_NE(ItemSetString(ctx_, Item(ctx_, 932), u"Logo"), nullptr);          // 2339
    ASSERT_NE(ItemSetString(ctx_, Item(ctx_, 929), u"Overlay"), nullptr);       // 2584
    const UINT16 kind = SymbolOf("VPD_StampKind"), id = SymbolOf("VPD_IDC_EDIT_CHOICE_STAMP_TYPE");
    struct Case {
        LONG_PTR kindValue;
        std::u16string kindText, idText;
    } cases[] = {
        {1, u"文字ｽﾀﾝﾌﾟ", u"Confidential"}, {2, u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ", u"Logo"}, {3, u"合成", u"Overlay"},
        {0, u"unknown", u"unknown"},        {4, u"unknown", u"unknown"},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, 117, k.kindValue, NULL));
        EXPECT_TRUE(Display(kind) == k.kindText) << "kind " << k.kindValue;
        EXPECT_TRUE(Display(id) == k.idText) << "id of kind " << k.kindValue;
    }
}

TEST_F(ItemControlsTest, DisplayTextIsCutToTheBuffer)
{
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ItemOf("VPD_RADIOLIST_1"), 2026, NULL));
    EXPECT_EQ(Narrow(Display("VPD_RADIOLIST_1", 5)), "Port");
    EXPECT_EQ(Narrow(Display("VPD_RADIOLIST_1", 1)), "");
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ItemOf("VPD_IDC_PRESET_CHOICE_COLOR"), OptionOf("IDS_COLOR"), NULL));
    EXPECT_EQ(Narrow(Display("VPD_IDC_PRESET_CHOICE_COLOR", 6)), "38 is");
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, 117, 2, NULL));
    EXPECT_TRUE(Display(SymbolOf("VPD_StampKind"), 3) == u"ｲﾒ");
    Item(ctx_, 916)->runtimeFlags = ITEM_RT_DISPLAY_UNITS;
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 916, 9920, NULL));
    EXPECT_EQ(Narrow(Display("VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 8)), "210.0 m") << "the unit is cut too";
    ASSERT_NE(ItemSetString(ctx_, Item(ctx_, ItemOf("VPD_IDC_PRINTTYPE_EDIT_USERID")), u"ABCDEFGH"), nullptr);
    EXPECT_EQ(Narrow(Display("VPD_IDC_PRINTTYPE_EDIT_USERID", 4)), "ABC");

    WCHAR guard[2] = {u'#', u'#'};
    EXPECT_EQ(ItemDisplayText(ctx_, SymbolOf("VPD_RADIOLIST_1"), guard, 0), 0);
    EXPECT_EQ(guard[0], u'#') << "a buffer of no characters is not written";
    EXPECT_EQ(ItemDisplayText(ctx_, SymbolOf("VPD_RADIOLIST_1"), NULL, 10), 0);
}

// ---- control limits ------------------------------------------------------------------------------------

TEST_F(ItemControlsTest, ControlLimitsFromTheModuleOrTheNodeRange)
{
    PgSetSizeControlLimitsSource(SizeLimits);
    struct Case {
        const char* what;
        const char* feature;  // NULL: no node
        UINT16 controlId;
        LONG unit;
        BOOL found;
        LONG minimum, maximum;
    } cases[] = {
        // The module's limits are converted without correction.
        {"module, millimetres", nullptr, 4242, 0, TRUE, 700, 2161},
        {"module, inches", nullptr, 4242, 1, TRUE, 276, 851},
        // The node's range is rounded inwards.
        {"node range, millimetres", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 1, 0, TRUE, 700, 2160},
        {"node range, inches", "VPD_IDC_FREESIZE_EDIT_WIDTH_MM", 1, 1, TRUE, 276, 850},
        {"no range on a list node", "VPD_RADIOLIST_1", 1, 0, FALSE, -5, -5},
        {"no node", nullptr, 1, 0, FALSE, -5, -5},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, k.unit, NULL));
        ControlRow c = k.feature ? Control(k.feature, k.controlId) : ControlRow{};
        c.controlId = k.controlId;
        LONG lo = -5, hi = -5;
        EXPECT_EQ(ItemGetControlLimits(ctx_, &c, &lo, &hi), k.found) << k.what;
        EXPECT_EQ(lo, k.minimum) << k.what;
        EXPECT_EQ(hi, k.maximum) << k.what;
    }
    EXPECT_FALSE(ItemGetControlLimits(ctx_, NULL, NULL, NULL));
}

}  // namespace
