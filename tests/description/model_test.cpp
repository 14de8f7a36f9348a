// The default model's description file: it parses with no line dropped, every name resolves
// in the driver's tables, and the features a page printer of this family needs are there.
#include "desc_fixture.h"
#include <map>
#include <set>

static const char* const kModelPath = VPLX_SOURCE_DIR "/models/VX95D171.vpd";

// A lookup that knows every name, numbering names in order of first use: the file's structure
// can be checked without the driver's tables.
static std::map<std::string, SymbolRow>* g_anySymbols;
static std::map<std::string, ValueNameRow>* g_anyValues;
static std::set<std::string>* g_names;

static const SymbolRow* AnySymbol(LPCSTR name)
{
    auto it = g_anySymbols->find(name);
    if (it == g_anySymbols->end()) {
        const char* stored = g_names->insert(name).first->c_str();
        UINT16 id = (UINT16)(g_anySymbols->size() + 1);
        it = g_anySymbols->emplace(name, SymbolRow{id, id, 0, stored}).first;
    }
    return &it->second;
}

static const ValueNameRow* AnyValue(LPCSTR name)
{
    auto it = g_anyValues->find(name);
    if (it == g_anyValues->end()) {
        const char* stored = g_names->insert(name).first->c_str();
        UINT16 code = (UINT16)(g_anyValues->size() + 1);
        it = g_anyValues->emplace(name, ValueNameRow{0, 0, code, 0, 1, 0, stored, code}).first;
    }
    return &it->second;
}

static const SymbolRow* NoSymbolCode(UINT16) { return nullptr; }
static const ValueNameRow* NoValueSymbol(UINT16, UINT16) { return nullptr; }

class ModelTest : public DescTest {
protected:
    void SetUp() override
    {
        DescTest::SetUp();
        text_ = ReadFile(kModelPath);
        ASSERT_FALSE(text_.empty()) << kModelPath;
    }
    std::string text_;
};

TEST_F(ModelTest, ParsesWithNoDroppedLine)
{
    std::map<std::string, SymbolRow> symbols;
    std::map<std::string, ValueNameRow> values;
    std::set<std::string> names;
    g_anySymbols = &symbols;
    g_anyValues = &values;
    g_names = &names;
    static const DescNameLookup any = {.findSymbolByName = AnySymbol,
                                       .findValueByName = AnyValue,
                                       .findSymbolByCode = NoSymbolCode,
                                       .findValueSymbol = NoValueSymbol};
    DescSetNameLookup(&any);
    ParsePtr p = ParseText(text_, 1252);
    ASSERT_TRUE(p);
    // Every line that starts a keyword (an asterisk not followed by a percent sign) is read
    // whole and accepted.
    UINT32 keywordLines = 0;
    for (size_t i = 0; i < text_.size(); i++)
        if ((i == 0 || text_[i - 1] == '\n') && text_[i] == '*' && i + 1 < text_.size() && text_[i + 1] != '%')
            keywordLines++;
    EXPECT_GT(keywordLines, 300u);
    EXPECT_EQ(p->stats.lines, keywordLines);
    EXPECT_EQ(p->stats.malformed, 0u);
    EXPECT_EQ(p->stats.refused, 0u);
    EXPECT_EQ(p->stats.unresolved, 0u);
    EXPECT_EQ(p->openName, nullptr) << "every block is closed";
    EXPECT_EQ(std::u16string(p->header->version), u"9.00") << "the driver's version text";
    EXPECT_EQ(std::u16string(p->header->uiResDllName), u"VX95R1us.DLL");
    EXPECT_EQ(p->header->deviceFontCount, 12);
    EXPECT_EQ(p->header->fontCartridgeCount, 2);

    // Every paper has its size and printable areas at 600 and 1200 dpi in both orientations.
    FeatureNode* paper = nullptr;
    for (FeatureNode* n = p->header->firstNode; n; n = n->next)
        if (n->key == symbols["VPD_IDC_PRESET_CHOICE_PAPERSIZE"].symbolId) paper = n;
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->type, DESC_TYPE_PICKPAGE);
    int papers = 0;
    for (auto* o = (PaperOptionRecord*)DescNodeValue(paper); o; o = o->next, papers++) {
        EXPECT_GT(o->width, 0);
        EXPECT_GT(o->length, 0);
        std::set<std::pair<int, int>> seen;
        for (PrintableAreaEntry* a = o->areas; a; a = a->next) {
            seen.insert({a->resolution, a->orientation});
            EXPECT_LT(a->left + a->printableWidth, a->paperWidth + 1);
            EXPECT_LT(a->top + a->printableLength, a->paperLength + 1);
        }
        EXPECT_EQ(seen.size(), 4u) << "paper option " << o->value;
    }
    EXPECT_EQ(papers, 13);

    int features = 0;
    for (FeatureNode* n = p->header->firstNode; n; n = n->next) features++;
    EXPECT_GE(features, 40);
}

// The names must resolve in the driver's own tables.
TEST_F(ModelTest, NamesResolveInTheDriverTables)
{
    DescSetNameLookup(nullptr);
    ParsePtr p = ParseText(text_, 1252);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->stats.malformed, 0u);
    EXPECT_EQ(p->stats.refused, 0u);
    EXPECT_EQ(p->stats.unresolved, 0u);
    // Spot checks against the tables: the paper feature (505) has A4 (option 41) as default, and
    // the slot of dmPaperSize holds, while the file is read, the last node of that item: the
    // Basic page's paper feature (544), which stands for it with the same options; the tray
    // feature sits in the slot of dmDefaultSource.
    FeatureNode* paper = p->header->firstNode;
    while (paper && paper->key != 505) paper = paper->next;
    ASSERT_TRUE(paper);
    FeatureNode* slot = p->header->slotsLow[8 - 1];
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->key, 544);
    EXPECT_EQ(slot->subKey, 505);
    EXPECT_EQ(DescNodeValue(slot), DescNodeValue(paper));
    OptionRecord* o = (OptionRecord*)DescNodeValue(paper);
    for (int i = 0; o && i < paper->defaultValue; i++) o = o->next;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->value, 41u);
    FeatureNode* tray = p->header->slotsLow[13 - 1];
    ASSERT_TRUE(tray);
    EXPECT_EQ(DESC_KIND(tray->type), DESC_TYPE_PICKSLOT);
    FeatureNode* tray2 = p->header->slotsHigh[10176 - 10001];
    ASSERT_TRUE(tray2);
    EXPECT_EQ(tray2->type & DESC_TYPE_IDENTITY, DESC_TYPE_IDENTITY);
    EXPECT_EQ(DescNodeValue(tray2), DescNodeValue(p->header->slotsHigh[10175 - 10001]));
}
