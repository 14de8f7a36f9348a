// The settings summary: the display conditions and line rules one by one, through a string
// provider that writes "<id>" for every string, so that a text shows which labels and option
// strings it chose; then the summaries as the user reads them, with the model's own language
// libraries: the texts of the four summary lists under three settings (golden files, one
// summary line a file line), and the German library's lines of the same summaries.
#include "feature_fixture.h"
#include <fstream>
#include <sstream>
#include "features/summary.h"
#include "features/options_tables.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_strings.h"
#include "description/desc_parse.h"
#include "description/desc_node_rules.h"
#include "settings/resources/res_display.h"

namespace {

INT32 IdStrings(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    std::string s = "<" + std::to_string(id) + ">";
    INT32 n = 0;
    for (; n < (INT32)s.size() && n + 1 < capacity; n++) buf[n] = (WCHAR)s[n];
    if (capacity > 0) buf[n] = 0;
    return n;
}

std::string Narrow(const std::u16string& s)
{
    std::string r;
    for (char16_t c : s) r += c < 0x80 ? (char)c : '~';
    return r;
}

std::string Utf8(const std::u16string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); i++) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) r += (char)c;
        else if (c < 0x800) r += {(char)(0xC0 | c >> 6), (char)(0x80 | (c & 0x3F))};
        else if (c < 0x10000) r += {(char)(0xE0 | c >> 12), (char)(0x80 | (c >> 6 & 0x3F)), (char)(0x80 | (c & 0x3F))};
        else
            r += {(char)(0xF0 | c >> 18), (char)(0x80 | (c >> 12 & 0x3F)), (char)(0x80 | (c >> 6 & 0x3F)),
                  (char)(0x80 | (c & 0x3F))};
    }
    return r;
}

class Summary : public FeatureTest {
public:
    void SetUp() override
    {
        FeatureTest::SetUp();
        ResSetStringProvider(IdStrings);
    }
    void TearDown() override
    {
        ResSetStringProvider(NULL);
        FeatureTest::TearDown();
    }
    std::string Text(const PgSummaryList* list, INT32 capacity = PG_SUMMARY_CHARS)
    {
        std::u16string buf((size_t)capacity, u'\0');
        INT32 n = PgSummaryBuildText(ctx_, list, buf.data(), capacity);
        EXPECT_GE(n, 0);
        buf.resize(n > 0 ? (size_t)n : 0);
        return Narrow(buf);
    }
    std::string Text(UINT16 page, UINT16 control) { return Text(PgSummaryFindList(page, control)); }
    // The settings of the three golden texts.
    void Apply(int setting)
    {
        if (setting >= 1) {
            for (UINT16 id :
                 {ITEM_vdmFuncSelectCover, ITEM_vdmFuncSelectMark, ITEM_vdmFuncSelectNup, ITEM_vdmFuncSelectWaterMark,
                  ITEM_vdmFuncSelectMargin, ITEM_vdmColorMatching, ITEM_vdmHFFuncSelectPage})
                Set(id, 1);
            Set(ITEM_vdmWmKind, 1);
            Set(ITEM_vdmICMType, 1);
            Set(ITEM_vdmOSKind, 2);
            Set(ITEM_vdmShiftDir, 3);
            Set(ITEM_vdmScaleType, 3);
        }
        if (setting >= 2) {
            Set(ITEM_vdmWmKind, 2);
            Set(ITEM_vdmColorMatching, 0);
            Set(ITEM_vdmFuncSelectCopyProtect, 1);
            Set(ITEM_vdmPrnMethod, 8);  // hold print, one of the print types the model offers
            // The paper feed unit, as the installed-options page writes the model's entry for it.
            Set(ITEM_vdmSourceOptionType1Step, 1);
            Set(ITEM_vdm1StepOptionNum, 2);
        }
    }
};

TEST_F(Summary, MatchingEntriesFollowTheMatchingSwitchAndTheEnvironment)
{
    const PgSummaryList* list = PgSummaryFindList(1020, 2248);
    ASSERT_NE(list, nullptr);
    auto count = [](const std::string& text, const std::string& label) {
        size_t n = 0;
        for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) n++;
        return n;
    };
    const struct {
        int matching, icm, os;
        size_t n243, n1113, n1125, n1104;
    } cases[] = {
        {0, 1, 2, 4, 0, 0, 0}, {1, 1, 2, 0, 4, 4, 0},
        {1, 1, 3, 0, 4, 4, 0}, {1, 1, 1, 0, 0, 0, 0},  // the environment hides them again
        {1, 0, 2, 0, 4, 0, 1},
    };
    for (const auto& c : cases) {
        Set(ITEM_vdmColorMatching, c.matching);
        Set(ITEM_vdmICMType, c.icm);
        Set(ITEM_vdmOSKind, c.os);
        std::string text = Text(list);
        SCOPED_TRACE(std::to_string(c.matching) + " " + std::to_string(c.icm) + " " + std::to_string(c.os));
        EXPECT_EQ(count(text, "<243>"), c.n243);
        EXPECT_EQ(count(text, "<1113>"), c.n1113);
        EXPECT_EQ(count(text, "<1125>"), c.n1125);
        EXPECT_EQ(count(text, "<1104>"), c.n1104);
    }
}

TEST_F(Summary, LineRules)
{
    const SummaryEntry last[] = {{1001, 0, ITEM_dmDefaultSource}, {1010, 0, ITEM_vdmCoverInputTray}};
    PgSummaryList list = {1, 1, 2, last};
    Set(ITEM_vdmFuncSelectCover, 1);
    std::string shown = Text(&list);
    EXPECT_EQ(shown.substr(0, 6), "<1001>");
    EXPECT_EQ(shown.find("\r\n<1010>"), shown.find("\r\n"));
    EXPECT_NE(shown.substr(shown.size() - 2), "\r\n");  // the last entry ends the text
    Set(ITEM_vdmFuncSelectCover, 0);
    std::string hidden = Text(&list);
    EXPECT_EQ(hidden.substr(hidden.size() - 2), "\r\n");  // the hidden last entry leaves the break
    EXPECT_EQ(hidden.find("<1010>"), std::string::npos);

    // Near the capacity the text ends with the mark and lists nothing more.
    std::vector<SummaryEntry> many(200, SummaryEntry{1001, 0, 0});
    PgSummaryList big = {1, 1, (INT16)many.size(), many.data()};
    std::string cut = Text(&big, 300);
    EXPECT_EQ(cut, "<1001>\r\n<1001>\r\n<1001>\r\n<1001>\r\n<1001>\r\n<1001>\r\n~~~~~etc");

    // A switch that is off shows its own display text instead of the value.
    const SummaryEntry scale[] = {{253, ITEM_vdmFuncSelectScale, ITEM_vdmScaleType}};
    PgSummaryList one = {1, 1, 1, scale};
    Set(ITEM_vdmScaleType, 3);
    Set(ITEM_vdmFuncSelectScale, 0);
    std::string off = Text(&one);
    Set(ITEM_vdmFuncSelectScale, 1);
    std::string on = Text(&one);
    EXPECT_NE(off, on);
    WCHAR sw[64] = {0}, val[64] = {0};
    ItemDisplayText(ctx_, (UINT16)ItemFindById(ctx_, ITEM_vdmFuncSelectScale)->symbolId, sw, 64);
    ItemDisplayText(ctx_, (UINT16)ItemFindById(ctx_, ITEM_vdmScaleType)->symbolId, val, 64);
    Set(ITEM_vdmFuncSelectScale, 0);
    ItemDisplayText(ctx_, (UINT16)ItemFindById(ctx_, ITEM_vdmFuncSelectScale)->symbolId, sw, 64);
    EXPECT_EQ(off, "<253>" + Narrow(sw));
    EXPECT_EQ(on, "<253>" + Narrow(val));
}

// An entry's switch is "an on/off setting": one the description gives no node of (black text,
// photo correction, bold text, colour processing, text as bitmaps on the Print Quality summary)
// shows the on or off text (string 370 or 371) of its value, never the bare number.
TEST_F(Summary, SwitchesWithoutANodeShowOnOrOff)
{
    const struct {
        UINT16 label, item;
    } cases[] = {
        {1101, ITEM_vdmCharBlack},    {1102, ITEM_vdmAutoCorrectPhoto},       {13182, ITEM_vdmQualityFuncEnhanceBOLD},
        {1106, ITEM_vdmColorProcess}, {13041, ITEM_vdmQualityFuncTextBitmap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(ItemGetFeatureNode(ctx_, (UINT16)ItemFindById(ctx_, c.item)->symbolId), nullptr);
        const SummaryEntry entry[] = {{c.label, c.item, 0}};
        PgSummaryList list = {1, 1, 1, entry};
        Set(c.item, 0);
        EXPECT_EQ(Text(&list), "<" + std::to_string(c.label) + "><371>");
        Set(c.item, 1);
        EXPECT_EQ(Text(&list), "<" + std::to_string(c.label) + "><370>");
    }
    // A switch with a node keeps its node's text (the scale switch's Boolean node).
    const SummaryEntry scale[] = {{253, ITEM_vdmFuncSelectScale, 0}};
    PgSummaryList one = {1, 1, 1, scale};
    ASSERT_NE(ItemGetFeatureNode(ctx_, (UINT16)ItemFindById(ctx_, ITEM_vdmFuncSelectScale)->symbolId), nullptr);
    Set(ITEM_vdmFuncSelectScale, 0);
    WCHAR sw[64] = {0};
    ItemDisplayText(ctx_, (UINT16)ItemFindById(ctx_, ITEM_vdmFuncSelectScale)->symbolId, sw, 64);
    EXPECT_EQ(Text(&one), "<253>" + Narrow(sw));
}

// A setting with a value map and no node of its own shows the string of its option, as a list
// does: the stored value becomes the option code of its map ("0->427 IDS_ICM_INTENT_GRAPHIC,
// 3->424"), the code passes the option-text table ("2515->13468", "2514->13467", "2669->92",
// "2672->92", "2673->13471") and the string of the result is loaded. A value the map does not
// offer (screening 0 or 257, page order 0) shows the text of an unknown value, string 96.
TEST_F(Summary, SettingsWithAValueMapAndNoNodeShowTheirOptionsString)
{
    const struct {
        UINT16 item;
        LONG_PTR stored;
        const char* text;
    } cases[] = {
        {ITEM_wdmICMIntentText, 0, "<427>"},    {ITEM_wdmICMIntentText, 3, "<424>"},
        {ITEM_wdmColorMatchingText, 0, "<96>"}, {ITEM_wdmColorMatchingText, 1, "<97>"},
        {ITEM_wdmColorModeText, 0, "<99>"},     {ITEM_wdmColorModeText, 255, "<923>"},
        {ITEM_wdmDitherTypeText, 259, "<93>"},  {ITEM_wdmDitherTypeText, 512, "<405>"},
        {ITEM_wdmDitherTypeText, 0, "<96>"},    {ITEM_wdmDitherTypeText, 257, "<96>"},
        {ITEM_vdmUIModeChange, 0, "<13468>"},   {ITEM_vdmUIModeChange, 1, "<13467>"},
        {ITEM_vdmLoadShare, 0, "<92>"},         {ITEM_vdmLoadShare, 16, "<92>"},
        {ITEM_vdmLoadShare, 17, "<13471>"},     {ITEM_vdmLoadShare, 2, "<13472>"},
        {ITEM_wdmNUPType, 0, "<96>"},           {ITEM_wdmNUPType, 33, "<209>"},
        {ITEM_wdmNUPType, 32769, "<222>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " = " + std::to_string(c.stored));
        ItemDescriptor* d = ItemFindById(ctx_, c.item);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(ItemGetFeatureNode(ctx_, (UINT16)d->symbolId), nullptr);
        ASSERT_TRUE(ItemWriteStoredValue(ctx_, d, c.stored));
        WCHAR buf[64] = {0};
        ItemDisplayText(ctx_, (UINT16)d->symbolId, buf, 64);
        EXPECT_EQ(Narrow(std::u16string(buf)), c.text);
    }
}

TEST_F(Summary, VersionPageLeavesAnEmptyLineForAnEmptyVersion)
{
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_vdmSystemVersion), u"");
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_vdmEmulationVersion), u"E1");
    std::string text = Text(4027, 3086);
    EXPECT_NE(text.find("\r\n\r\n<13334>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<13333>"), std::string::npos);
}

TEST_F(Summary, InstalledOptionsAndInsertedMedia)
{
    Set(ITEM_vdmSourceOptionType1Step, 1);
    Set(ITEM_vdm1StepOptionNum, 1);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPrinterMemory, 617, NULL));
    Set(ITEM_vdmOutputOptionTypeHDD, 0);
    std::string text = Text(4032, 3164);
    EXPECT_NE(text.find("<13442>\r\n<143>\r\n<617>\r\n<13443>"), std::string::npos) << text;

    const PgSummaryList* preset = PgSummaryFindList(1007, 2148);
    Set(ITEM_vdmFuncSelectCover, 1);
    Set(ITEM_vdmFuncSelectMark, 0);
    std::string cover = Text(preset);
    Set(ITEM_vdmFuncSelectCover, 0);
    Set(ITEM_vdmFuncSelectMark, 1);
    std::string mark = Text(preset);
    // One media line each: after the cover tray, or after the slip-sheet tray.
    EXPECT_NE(cover.find("<1011>"), std::string::npos);
    EXPECT_NE(cover.find("<1145>"), std::string::npos);
    EXPECT_LT(cover.find("<1145>"), cover.find("<1015>"));
    EXPECT_EQ(cover.find("<1145>", cover.find("<1015>")), std::string::npos);
    EXPECT_GT(mark.find("<1145>"), mark.find("<1016>"));
}

// The summary as the user reads it, with the model's own English strings: "the option's
// string" for a list setting, "string 370 (on) or 371 (off)" for an on/off setting, never the
// option's number nor "%d is not string-ID". Every entry of every list is built on its own under
// several settings (defaults; every switch of the lists on; landscape; the finisher installed;
// every option of a list setting in turn); the setting's own number is right only for a numeric
// setting.
class ShippedSummary : public Summary {
public:
    void SetUp() override
    {
        Summary::SetUp();
        ResSetStringProvider(NULL);
    }
    std::string Label(UINT16 id)
    {
        WCHAR buf[1025] = {0};
        ResLoadString(ctx_, id, buf, 1025, TRUE);
        return Narrow(std::u16string(buf));
    }
    std::u16string LabelText(UINT16 id)
    {
        WCHAR buf[1025] = {0};
        ResLoadString(ctx_, id, buf, 1025, TRUE);
        return std::u16string(buf);
    }
    std::u16string Wide(const PgSummaryList* list)
    {
        std::u16string buf((size_t)PG_SUMMARY_CHARS, u'\0');
        INT32 n = PgSummaryBuildText(ctx_, list, buf.data(), PG_SUMMARY_CHARS);
        EXPECT_GE(n, 0);
        buf.resize(n > 0 ? (size_t)n : 0);
        return buf;
    }
    // The summary one line a line, as the golden files hold it: each CR LF between two lines
    // becomes a line end, and the last line ends with one too.
    std::string Lines(const PgSummaryList* list)
    {
        std::string text = Utf8(Wide(list)), lines;
        for (size_t at = 0; at < text.size(); at++) {
            if (text.compare(at, 2, "\r\n") == 0) {
                lines += '\n';
                at++;
                continue;
            }
            EXPECT_TRUE(text[at] != '\r' && text[at] != '\n') << "a lone line break in:\n" << text;
            lines += text[at];
        }
        return lines + '\n';
    }
    // The lines of a text whose every line ends with a line end ("(no line end)" for a last
    // line without one).
    static std::vector<std::string> Split(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        if (at < text.size()) lines.push_back(text.substr(at) + "(no line end)");
        return lines;
    }
    UINT16 SymbolOf(UINT16 item) { return item ? (UINT16)ItemFindById(ctx_, item)->symbolId : 0; }
    // The kind of node the shown setting has (0: none).
    UINT16 KindOf(UINT16 item)
    {
        FeatureNode* n = ItemGetFeatureNode(ctx_, SymbolOf(item));
        return n ? DescNodeKind(n) : 0;
    }
    // The value part of an entry built alone; false when the entry is hidden.
    bool Value(const SummaryEntry& e, std::string* value)
    {
        // The installed-options block is a list of its own; the paper-region label is written as
        // the region's.
        if (e.label == 13442) return false;
        PgSummaryList one = {1, 1, 1, &e};
        UINT16 labelId = e.label == 13440 && ItemIsLetterPaperRegion(ctx_) ? 13628 : e.label;
        std::string text = Text(&one), label = Label(labelId);
        if (text.empty()) return false;
        if (text.size() < label.size()) return false;
        EXPECT_EQ(text.compare(0, label.size(), label), 0) << text;
        *value = text.substr(label.size());
        return true;
    }
    // Checks one entry; returns the item whose value it showed (0: none).
    UINT16 Check(const SummaryEntry& e, const std::string& when)
    {
        std::string value;
        if (!Value(e, &value)) return 0;
        LONG_PTR s = e.switchItem ? ItemGetOptionValueBySymbol(ctx_, SymbolOf(e.switchItem), NULL) : 1;
        UINT16 shown = s == 1 && e.valueItem ? e.valueItem : e.switchItem;
        if (!shown) return 0;
        ItemDescriptor* d = ItemFindById(ctx_, shown);
        UINT16 kind = KindOf(shown);
        bool named = kind == DESC_TYPE_PICKONE || kind == DESC_TYPE_PICKMANY || kind == DESC_TYPE_BOOLEAN ||
                     (kind == 0 && (shown == e.switchItem || (d->aux && d->aux->valueMap)));
        std::string where = when + ": label " + std::to_string(e.label) + " item " + std::to_string(shown) + " \"" + value +
                            "\"";
        EXPECT_EQ(value.find("is not string-ID"), std::string::npos) << where;
        if (named) {
            EXPECT_FALSE(value.empty()) << where;
            // A name may be a sample ("1" for plain page numbers); the setting's own number never is.
            LONG_PTR stored = ItemReadStoredValue(ctx_, d), option = ItemStoredToOptionValue(ctx_, d, stored);
            EXPECT_NE(value, std::to_string(stored)) << where;
            EXPECT_NE(value, std::to_string(option)) << where;
        }
        return shown;
    }
    void CheckLists(const std::string& when)
    {
        for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
            for (INT16 k = 0; k < l->count; k++) Check(l->entries[k], when + " page " + std::to_string(l->pageId));
    }
};

TEST_F(ShippedSummary, EveryLineShowsTheNameOfItsValue)
{
    CheckLists("defaults");
    for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
        for (INT16 k = 0; k < l->count; k++)
            if (l->entries[k].switchItem) Set(l->entries[k].switchItem, 1);
    Set(ITEM_vdmColorMatching, 1);
    Set(ITEM_vdmICMType, 1);
    Set(ITEM_vdmOSKind, 2);
    Set(ITEM_vdmFuncSelectCopyProtect, 1);
    const struct {
        const char* name;
        LONG_PTR orientation, finisher;
    } cases[] = {{"switches on, portrait", 1, 0},
                 {"landscape", 2, 0},
                 {"landscape, finisher", 2, 1},
                 {"portrait, finisher", 1, 1}};
    for (const auto& c : cases) {
        Set(ITEM_dmOrientation, c.orientation);
        Set(ITEM_vdmOutputOptionType14, c.finisher);  // the finisher (its feature VPD_OptionFin500)
        CheckLists(c.name);
        // Every option the model gives a list setting of the lists, in turn.
        for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
            for (INT16 k = 0; k < l->count; k++) {
                const SummaryEntry& e = l->entries[k];
                FeatureNode* n = e.valueItem ? ItemGetFeatureNode(ctx_, SymbolOf(e.valueItem)) : NULL;
                if (!n || DescNodeKind(n) != DESC_TYPE_PICKONE) continue;
                ItemDescriptor* d = ItemFindById(ctx_, e.valueItem);
                LONG_PTR kept = ItemReadStoredValue(ctx_, d);
                for (OptionRecord* o = (OptionRecord*)n->valueRecord; o; o = o->next) {
                    ItemSetOptionValue(ctx_, d, (LONG_PTR)(UINT16)o->value);
                    Check(e, std::string(c.name) + " option " + std::to_string((UINT16)o->value));
                }
                ItemWriteStoredValue(ctx_, d, kept);
            }
    }
}

// The status page's summary under the defaults, in the English library's words, as its list
// and display conditions give it: the list opens 1136 colour matching in the printer, 240 resolution, 241 edge
// smoothing, then "1101/vdmCharBlack/-, 1102/vdmAutoCorrectPhoto/-, 13182/vdmQualityFuncEnhanceBOLD/-"
// (13182 shown for the environment 1 or 2), each switch's on/off text ("Off": the model gives none
// of the three a node, and each holds its default 0); "1106/vdmColorProcess/-, 1107/-/-" writes the
// colour processing switch and then the label "Colour planes" alone ("An entry with neither symbol
// writes its label alone"); with colour matching off the four 243 lines (Matching) are shown and
// 1113 and 1125 hidden; the model's dithering default is IDS_DITHERING_AUTO_DOC (string 405,
// "Auto (documents)"); the blocks of the text, graphics and image settings open with the labels
// 1121 "Text", 1123 "Graphics" and 1124 "Images" alone on their lines.
TEST_F(ShippedSummary, StatusPageUnderTheDefaults)
{
    Set(ITEM_vdmOSKind, 2);
    Set(ITEM_vdmColorMatching, 0);
    std::string text = Text(1020, 2248);
    for (const char* lines : {"\r\nBlack text: Off\r\nPhoto correction: Off\r\nBold text: Off\r\n",
                              "\r\nColour processing: Off\r\nColour planes\r\n", "\r\nText as bitmaps: Off\r\n",
                              "\r\nDither: Auto (documents)\r\n", "\r\nText\r\n", "\r\nGraphics\r\n", "\r\nImages\r\n"})
        EXPECT_NE(text.find(lines), std::string::npos) << "\"" << lines << "\" in:\n" << text;
    size_t matching = 0;
    for (size_t at = text.find("\r\nMatching: "); at != std::string::npos; at = text.find("\r\nMatching: ", at + 1))
        matching++;
    EXPECT_EQ(matching, 4u) << text;
    EXPECT_EQ(text.find("Black text: 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("is not string-ID"), std::string::npos) << text;
}

// A few lines as the model and the strings compose them: the dithering default of the model
// ("IDS_DITHERING_AUTO_DOC", string 405), the interface mode's option 2515 shown through string
// 13468 and load sharing's 2669 through string 92, the text's colour matching 0 as option 96.
TEST_F(ShippedSummary, LinesComposedFromTheModelAndItsStrings)
{
    const struct {
        SummaryEntry entry;
        const char* value;
    } cases[] = {
        {{244, 0, ITEM_vdmDitherType}, "Auto (documents)"},
        {{13410, 0, ITEM_vdmUIModeChange}, "Tabs only"},
        {{13418, 0, ITEM_vdmLoadShare}, "Automatic"},
        {{243, 0, ITEM_wdmColorMatchingText}, "None"},
        {{245, 0, ITEM_wdmColorModeText}, "Black (K)"},
        {{244, 0, ITEM_wdmDitherTypeText}, "None"},  // 0 names no screen: the unknown value's text
    };
    for (const auto& c : cases) {
        std::string value;
        ASSERT_TRUE(Value(c.entry, &value)) << c.entry.label;
        EXPECT_EQ(value, c.value) << c.entry.label;
    }
    Set(ITEM_wdmDitherTypeText, 259);  // IDS_DITHERING_PHOTO (93)
    std::string value;
    ASSERT_TRUE(Value({244, 0, ITEM_wdmDitherTypeText}, &value));
    EXPECT_EQ(value, "Photo");
}

// The summaries as the user reads them, with the English library the shipped printer loads, on
// the shipped model, under three settings (Apply): the model's defaults; every summary's
// switches on (cover and slip sheets, N-up, text watermark, header and footer with page numbers,
// binding margin shifted right and up, independent scaling, colour matching by the printer
// driver's profiles in Windows 2000 or later); then an image watermark, colour matching off, copy
// protection, hold print and the paper feed unit. Each file holds one summary line a line;
// every line ends with a line end, and a summary whose last entry is hidden ends with an empty
// line (the break of its last written line). The lines follow these rules:
// - the entries of a summary come in the order of its list; an entry writes its label (the label
//   carries its own separator, "Colour: ") and then the value's display text while its switch is
//   on (or it has no switch), else the switch's own text; an entry with neither writes its label
//   alone ("Colour planes", "Text", an empty line for the spacer label);
// - display text: a listed option shows its option's string (the option code, through the
//   option-text table where it has a row: the TrueType choice 2286 shows string 263); an on/off
//   setting shows "On" or "Off", and so does a switch the model gives no node of its own; a
//   number shows its digits (lengths in dots: no page of the user interface was built); a text
//   setting its text (the header font and the copy protection font "Arial", the default face;
//   the driver version "9.00"); a setting with a value map but no node the string of its
//   option, or "None" (string 96) for a value its map does not offer (screening 0, page order
//   0); the watermark's name is the text of the name control of its kind (empty here);
// - an entry is hidden while its settings do not apply: the cover, slip-sheet and media lines
//   without their sheet, the N-up, watermark, header and footer, margin and copy protection lines
//   while their function is off, the watermark lines of the other kind, the binding margin's
//   across/down line of the other directions, the per-object matching lines ("Matching") while
//   colour matching is on and the profile lines ("Profile type", "Intent") while it is off or the
//   system is older, the print type's own lines (user id, document name) for the other print
//   types, the stored, hold, save and print-and-save switches while no hard disk is installed
//   (their rule), the companion program's line while it is not registered;
// - the version page leaves an empty line for each empty version text; the limitation status
//   page lists the installed options under their label, one a line (the paper feed unit, the
//   memory).
TEST_F(ShippedSummary, TheFourListsUnderThreeSettingsReadAsTheirGoldenTexts)
{
    for (int setting = 0; setting < 3; setting++) {
        Apply(setting);
        for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++) {
            std::string name = "summary_" + std::to_string(l->pageId) + "_" + std::to_string(setting) + ".txt";
            std::ifstream in(std::string(VPLX_FIXTURE_DIR) + "/" + name, std::ios::binary);
            ASSERT_TRUE(in.good()) << name;
            std::stringstream file;
            file << in.rdbuf();
            std::vector<std::string> want = Split(file.str()), got = Split(Lines(l));
            for (size_t i = 0; i < want.size() || i < got.size(); i++)
                EXPECT_EQ(i < got.size() ? got[i] : "(no line)", i < want.size() ? want[i] : "(no line)")
                    << name << ":" << i + 1;
        }
    }
}

// The German library for the four summaries under the same three settings: every line the
// English library writes is written in German too, with a label of its own where the English
// line has one; no line is empty where the English one is not and none shows an option's number
// ("is not string-ID").
TEST_F(ShippedSummary, TheGermanSummariesHaveEveryLineInGerman)
{
    // The German library beside the English one in the printer's driver folder.
    WCHAR dir[MAX_PATH];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed));
    std::u16string from = std::u16string(dir) + u"\\VX95R1gm.DLL", to = DriverDir() + u"VX95R1gm.DLL";
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << GetLastError();
    DriverContext* english = ctx_;
    DriverContext* german = OpenContext();
    ASSERT_NE(german, nullptr);
    ASSERT_TRUE(ItemSetStoredValueById(german, ITEM_vdmLanguageID, 4, NULL));  // German
    ResFreeModules(german);
    for (int setting = 0; setting < 3; setting++) {
        ctx_ = english;
        Apply(setting);
        ctx_ = german;
        Apply(setting);
        for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
            for (INT16 k = 0; k < l->count; k++) {
                const SummaryEntry& e = l->entries[k];
                PgSummaryList one = {1, 1, 1, &e};
                ctx_ = english;
                std::string en = Utf8(Wide(&one)), enLabel = Utf8(LabelText(e.label));
                ctx_ = german;
                std::string de = Utf8(Wide(&one)), deLabel = Utf8(LabelText(e.label));
                std::string where = "setting " + std::to_string(setting) + " page " + std::to_string(l->pageId) + " entry " +
                                    std::to_string(k) + " label " + std::to_string(e.label) + ": \"" + en + "\" / \"" + de +
                                    "\"";
                EXPECT_EQ(en.empty(), de.empty()) << where;  // both hidden or both shown
                if (en.empty()) continue;
                if (en == "\r\n") {  // the empty line of an empty version text
                    EXPECT_EQ(de, en) << where;
                    continue;
                }
                EXPECT_EQ(de.find("is not string-ID"), std::string::npos) << where;
                EXPECT_EQ(enLabel.empty(), deLabel.empty()) << where;
                EXPECT_EQ(de.compare(0, deLabel.size(), deLabel), 0) << where;
            }
    }
    ctx_ = english;
}

}  // namespace

// A colour plane's switch is shown under the label that names that plane ("  Cyan: ",
// "  Magenta: ", "  Yellow: ", "  Black: "), in every summary that lists the planes.
TEST(SummaryLabels, EachPlaneSwitchUnderTheLabelNamingItsPlane)
{
    const struct {
        UINT16 item;
        UINT16 label;
    } planes[] = {
        {ITEM_vdmPlaneUseCMYKCyan, 1108},
        {ITEM_vdmPlaneUseCMYKMagenta, 1109},
        {ITEM_vdmPlaneUseCMYKYellow, 1110},
        {ITEM_vdmPlaneUseCMYKBlack, 1111},
    };
    int seen = 0;
    for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
        for (INT16 e = 0; e < l->count; e++)
            for (const auto& p : planes)
                if (l->entries[e].switchItem == p.item) {
                    EXPECT_EQ(l->entries[e].label, p.label) << "page " << l->pageId << " entry " << e;
                    seen++;
                }
    // The status page and the limitation status page each list the four planes.
    EXPECT_GE(seen, 8);
}
