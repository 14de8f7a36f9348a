// The PJL job-variable table (rows, value lists, actions, conditions, companion tables) and the
// selectable values of a feature: condition chains, mapped chains, lock overrides, N-up locks,
// the two-call pattern and the collate capability.
#include "settings_fixture.h"
#include <vplxplat.h>
#include <map>
#include <set>
#include <vector>
#include "rules/rule_values.h"
#include "settings/items/item_pjl_table.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"

namespace {

// "item=value" entries, each prefixed by its flags when they are not 0 ("1:", "2:").
std::string ChainText(const ConditionChainEntry* e)
{
    std::string s;
    for (int guard = 0; e && guard < 64; e = e->next, guard++) {
        if (!s.empty()) s += " ";
        if (e->flags) s += std::to_string(e->flags) + ":";
        s += std::to_string(e->itemId) + "=" + std::to_string(e->value);
    }
    return s;
}

// "TEXT=value" per row, off rows prefixed "!", aliases "~".
std::string ListText(const PjlValueList* list)
{
    std::string s;
    for (INT32 i = 0; i < list->count; i++) {
        const PjlValueRow& v = list->rows[i];
        if (i) s += " ";
        if (v.flags & PJL_VALUE_OFF) s += "!";
        if (v.flags & PJL_VALUE_ALIAS) s += "~";
        if (v.flags & ~(UINT64)(PJL_VALUE_OFF | PJL_VALUE_ALIAS)) s += "?";
        s += std::string(v.text) + "=" + std::to_string(v.value);
    }
    return s;
}

const PjlCommandRow* RowByName(const char* name)
{
    const PjlCommandTable* t = TblGetFeatureValueTable();
    for (UINT32 i = 0; i < t->count; i++)
        if (!strcmp(t->rows[i].name, name)) return &t->rows[i];
    return nullptr;
}

const PjlValueRow* ValueRow(const char* variable, const char* text)
{
    const PjlCommandRow* r = RowByName(variable);
    if (!r || !r->values) return nullptr;
    for (INT32 i = 0; i < r->values->count; i++)
        if (!strcmp(r->values->rows[i].text, text)) return &r->values->rows[i];
    return nullptr;
}

const char* kTrayPapers =
    "NONE=0 A4=9 A5=11 A6=70 JPOST=43 JPOSTD=82 JISB5=13 JISB6=88 LETTER=1 LEGAL=5 HALFLETTER=6 CUSTOM=256";
const char* kTrayPapersNoPost =
    "NONE=0 A4=9 A5=11 A6=70 JPOSTD=82 JISB5=13 JISB6=88 LETTER=1 LEGAL=5 HALFLETTER=6 CUSTOM=256";
const char* kMedia = "PLAINORRECYCLED=300 AUTO=301 PLAIN=1 RECYCLED=260 SPECIAL=258 SPECIAL2=291 SPECIAL3=298 COLOR=264 "
                     "LETTERHEAD=265 LABELS=262 TRANSPARENCY=2 PLAINDUPLEXBACKSIDE=513 THIN=271 THICK=257 THICK2=293 "
                     "THICKDUPLEXBACKSIDE=515 GLOSSY=3 ENVELOPE=276 COATED=302 THICKDUPLEXBACKSIDE2=519";
const char* kPageSizes = "A0=267 A1=268 A2=66 A3=8 A4=9 A5=11 A6=70 JPOST=43 JPOSTD=82 JISB1=270 JISB2=271 JISB3=269 "
                         "JISB4=12 JISB5=13 JISB6=88 LETTER=1 LEGAL=5 HALFLETTER=6 LEDGER=3 CUSTOM=256";
const char* kOutPapers = "SAME=1024 A4=9 A5=11 A6=70 JPOST=43 JPOSTD=82 JISB5=13 JISB6=88 LETTER=1 LEGAL=5 HALFLETTER=6 "
                         "CUSTOM=448 ~CUSTOM=384 ~CUSTOM=385 ~CUSTOM=386 ~CUSTOM=387 ~CUSTOM=388 ~CUSTOM=389 ~CUSTOM=390 "
                         "~CUSTOM=391 ~CUSTOM=392 ~CUSTOM=393";
const char* kBindings = "LEFT=3 RIGHT=2 TOP=1 ~LEFT=19 ~RIGHT=18 ~TOP=17 ~LEFT=22 ~RIGHT=21 ~TOP=20";
const char* kNupLayouts =
    "2IN1P1=1 2IN1P2=2 ~2IN1P1=3 4IN1P1=33 4IN1P2=37 4IN1P3=34 4IN1P4=38 9IN1P1=65 9IN1P2=69 9IN1P3=66 "
    "9IN1P4=70 16IN1P1=97 16IN1P2=101 16IN1P3=98 16IN1P4=102 !OFF=0";
const char* kResolutions = "600=600 1200=1200";

struct RowCase {
    const char* name;
    UINT64 item, kind, flags, access;
    const char* itemName;  // key name of the item; nullptr for the rows without one
    const char* values;    // nullptr: no value list
};

const RowCase kRows[PJL_COMMAND_ROWS] = {
    {"COLLATE", 119, 1, 1, 3, "vdmSortType", "SORT=1 !OFF=0"},
    {"OUTBIN", 53, 1, 1, 3, "vdmOutputTrayID", "UPPER=2"},
    {"TRAY", 13, 1, 1, 3, "dmDefaultSource", "ALL=7 TRAY1=1 TRAY2=3 TRAY3=2 MULTI=4"},
    {"DUPLEX", 58, 1, 1, 3, "vdmFuncSelectDuplex", "ON=1 OFF=0"},
    {"MEMORYSIZE", 10012, 1, 2, 4, "vdmPrinterMemory", nullptr},
    {"USERCODE", 203, 16, 2, 4, "vdmUserCode", nullptr},
    {"TRAYPAPER1", 10175, 1, 1, 4, "vdmTray1Paper", kTrayPapers},
    {"TRAYPAPER2", 10176, 1, 1, 4, "vdmTray2Paper", kTrayPapersNoPost},
    {"TRAYPAPER3", 10177, 1, 1, 4, "vdmTray3Paper", kTrayPapersNoPost},
    {"MANUALPAPER", 10202, 1, 1, 4, "vdmTray28PaperManual", kTrayPapers},
    {"TRAYPAPERORIENT1", 10143, 1, 1, 4, "vdmTrayOrient0", "PORTRAIT=0"},
    {"TRAYPAPERORIENT2", 10144, 1, 1, 4, "vdmTrayOrient1", "PORTRAIT=0"},
    {"TRAYPAPERORIENT3", 10145, 1, 1, 4, "vdmTrayOrient2", "PORTRAIT=0"},
    {"MANUALPAPERORIENT", 10170, 1, 1, 4, "vdmTrayOrient27", "PORTRAIT=0"},
    {"TRAYPAPERMEDIA1", 10207, 1, 1, 4, "vdmTray1Media", kMedia},
    {"TRAYPAPERMEDIA2", 10208, 1, 1, 4, "vdmTray2Media", kMedia},
    {"TRAYPAPERMEDIA3", 10209, 1, 1, 4, "vdmTray3Media", kMedia},
    {"MANUALPAPERMEDIA", 10234, 1, 1, 4, "vdmTray28MediaManual", kMedia},
    {"APLPAGESIZE", 8, 1, 1, 1, "dmPaperSize", kPageSizes},
    {"APLPAGELAYOUT", 7, 1, 1, 1, "dmOrientation", "PORTRAIT=1 LANDSCAPE=2"},
    {"PAPER", 46, 1, 1, 3, "vdmOutPaperSize", kOutPapers},
    {"COPIES", 12, 8, 2, 1, "dmCopies", nullptr},
    {"SCALETYPE", 87, 1, 1, 1, "vdmScaleType", "PAPERDEFSCALE=2 PAPERSCALE=1 !OFF=0"},
    {"PAPERSCALEH", 90, 8, 2, 1, "vdmScaleV", ""},
    {"PAPERSCALEW", 89, 8, 2, 1, "vdmScaleH", ""},
    {"BINDING", 94, 1, 0x10801, 1, "vdmDuplexType", kBindings},
    {"MARGINODD", 98, 8, 2, 1, "vdmMarginOdd", nullptr},
    {"MARGINEVEN", 99, 8, 2, 1, "vdmMarginEven", nullptr},
    {"NUP", 92, 1, 1, 1, "vdmNUPType", kNupLayouts},
    {"NUPENCLOSURE", 93, 1, 1, 1, "vdmNUPLine", "CHAINSTITCH=1 OFF=0"},
    {"MEDIATYPE", 54, 1, 1, 1, "vdmMediaType", kMedia},
    {"DSTRESOLUTIONH", 39, 1, 1, 1, "vdmDstResolutionH", kResolutions},
    {"DSTRESOLUTIONW", 38, 1, 1, 1, "vdmDstResolutionW", kResolutions},
    {"SRCRESOLUTIONH", 17, 1, 1, 1, "dmYResolution", kResolutions},
    {"SRCRESOLUTIONW", 14, 1, 1, 1, "dmPrintQuality", kResolutions},
    {"COLORSELECT", 15, 1, 1, 1, "dmColor", "MONO=1 COLOR=2"},
    {"SIMPLEXBINDING", 95, 1, 1, 1, "vdmShiftDir", "LEFT=3 RIGHT=2 TOP=1 BOTTOM=4"},
    {"FORCEFEED", 0, 1, 0x10100, 1, nullptr, nullptr},
    {"BOOKLET", 724, 1, 0x11001, 1, nullptr, "BOOKLETF=2 BOOKLETC=1 OFF=0"},
};

}  // namespace

TEST(PjlTable, RowsInOrder)
{
    const PjlCommandTable* t = TblGetFeatureValueTable();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 39u);
    EXPECT_EQ(TblGetFeatureValueCount(), 39);
    for (UINT32 i = 0; i < t->count; i++) {
        const PjlCommandRow& r = t->rows[i];
        const RowCase& k = kRows[i];
        SCOPED_TRACE(k.name);
        EXPECT_STREQ(r.name, k.name);
        EXPECT_EQ(r.itemId, k.item);
        EXPECT_EQ(r.kind, k.kind);
        EXPECT_EQ(r.flags, k.flags);
        EXPECT_EQ(r.accessMask, k.access);
        // The item exists in the catalogue under the name the variable is documented with.
        if (k.itemName) { EXPECT_EQ(U8(ItemGetKeyName(NULL, (UINT16)k.item)), k.itemName); }
        if (!k.values) {
            EXPECT_EQ(r.values, nullptr);
        } else {
            ASSERT_NE(r.values, nullptr);
            EXPECT_EQ(ListText(r.values), k.values);
        }
    }
}

TEST(PjlTable, ValueListsAndTheirCounts)
{
    // Lists in the order of the list registry, with the variables that share them.
    struct ListCase {
        INT32 count;
        std::vector<const char*> users;
    } lists[PJL_VALUE_LISTS] = {
        {2, {"COLLATE"}},
        {1, {"OUTBIN"}},
        {5, {"TRAY"}},
        {2, {"DUPLEX"}},
        {3, {"BOOKLET"}},
        {12, {"TRAYPAPER1", "MANUALPAPER"}},
        {11, {"TRAYPAPER2", "TRAYPAPER3"}},
        {1, {"TRAYPAPERORIENT1", "TRAYPAPERORIENT2", "TRAYPAPERORIENT3", "MANUALPAPERORIENT"}},
        {20, {"APLPAGESIZE"}},
        {2, {"APLPAGELAYOUT"}},
        {22, {"PAPER"}},
        {3, {"SCALETYPE"}},
        {9, {"BINDING"}},
        {16, {"NUP"}},
        {2, {"NUPENCLOSURE"}},
        {20, {"TRAYPAPERMEDIA1", "TRAYPAPERMEDIA2", "TRAYPAPERMEDIA3", "MANUALPAPERMEDIA", "MEDIATYPE"}},
        {2, {"DSTRESOLUTIONH", "DSTRESOLUTIONW", "SRCRESOLUTIONH", "SRCRESOLUTIONW"}},
        {2, {"COLORSELECT"}},
        {4, {"SIMPLEXBINDING"}},
    };
    std::set<const PjlValueList*> seen;
    for (UINT i = 0; i < PJL_VALUE_LISTS; i++) {
        const PjlValueList* l = g_PjlValueLists[i];
        EXPECT_EQ(TblGetValueNameListCount(l), lists[i].count) << "list " << i;
        for (const char* user : lists[i].users) EXPECT_EQ(RowByName(user)->values, l) << user;
        EXPECT_TRUE(seen.insert(l).second) << "list " << i << " registered twice";
    }
    // Every list the rows use is registered, except the range record of the scale factors.
    const PjlCommandTable* t = TblGetFeatureValueTable();
    for (UINT32 i = 0; i < t->count; i++) {
        const PjlValueList* l = t->rows[i].values;
        if (!l) continue;
        if (l->count == 0) {
            EXPECT_EQ(TblGetValueNameListCount(l), 0) << t->rows[i].name;
            EXPECT_EQ(ChainText(l->condition), "87=1") << t->rows[i].name;
        } else {
            EXPECT_TRUE(seen.count(l)) << t->rows[i].name;
            EXPECT_EQ(l->condition, nullptr) << t->rows[i].name;
        }
    }
    EXPECT_EQ(RowByName("PAPERSCALEH")->values, RowByName("PAPERSCALEW")->values);
    // Not one of the table's lists: 0, even with the same contents.
    PjlValueList copy = *g_PjlValueLists[0];
    EXPECT_EQ(TblGetValueNameListCount(&copy), 0);
    EXPECT_EQ(TblGetValueNameListCount(NULL), 0);
}

TEST(PjlTable, ActionsAndConditionsOfEveryValue)
{
    // "VARIABLE/TEXT=value" -> {actions, condition}; every value not listed has neither.
    std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"COLLATE/SORT=1", {"61=1", "10070=1 10012=256 10012=384 10012=512"}},
        {"COLLATE/OFF=0", {"61=0", ""}},
        {"TRAY/TRAY2=3", {"", "10023=1"}},
        {"TRAY/TRAY3=2", {"", "1:10023=1 10110=2"}},
        {"DUPLEX/ON=1", {"", "10014=1"}},
        {"SCALETYPE/PAPERDEFSCALE=2", {"55=1", ""}},
        {"SCALETYPE/PAPERSCALE=1", {"55=1", ""}},
        {"SCALETYPE/OFF=0", {"55=0", ""}},
        {"BOOKLET/BOOKLETF=2", {"", "58=1"}},
        {"BOOKLET/BOOKLETC=1", {"", "58=1"}},
        {"NUP/OFF=0", {"56=0", ""}},
        {"NUPENCLOSURE/CHAINSTITCH=1", {"", "56=1"}},
        {"NUPENCLOSURE/OFF=0", {"", "56=1"}},
    };
    for (const char* v : {"LEFT=3", "RIGHT=2", "TOP=1", "LEFT=19", "RIGHT=18", "TOP=17", "LEFT=22", "RIGHT=21", "TOP=20"})
        expected[std::string("BINDING/") + v] = {"", "58=1"};
    for (const char* v : {"LEFT=3", "RIGHT=2", "TOP=1", "BOTTOM=4"})
        expected[std::string("SIMPLEXBINDING/") + v] = {"", "58=0"};
    struct Nup {
        const char* values[4];
        int kind;
    } nups[] = {
        {{"2IN1P1=1", "2IN1P2=2", "2IN1P1=3", nullptr}, 1},
        {{"4IN1P1=33", "4IN1P2=37", "4IN1P3=34", "4IN1P4=38"}, 2},
        {{"9IN1P1=65", "9IN1P2=69", "9IN1P3=66", "9IN1P4=70"}, 3},
        {{"16IN1P1=97", "16IN1P2=101", "16IN1P3=98", "16IN1P4=102"}, 4},
    };
    for (const Nup& n : nups)
        for (const char* v : n.values)
            if (v) expected[std::string("NUP/") + v] = {"91=" + std::to_string(n.kind) + " 56=1", ""};
    for (const char* var : {"DSTRESOLUTIONH", "DSTRESOLUTIONW", "SRCRESOLUTIONH", "SRCRESOLUTIONW"}) {
        expected[std::string(var) + "/600=600"] = {"178=17 176=0", ""};
        expected[std::string(var) + "/1200=1200"] = {"178=18 176=0", ""};
    }

    size_t matched = 0;
    const PjlCommandTable* t = TblGetFeatureValueTable();
    for (UINT32 i = 0; i < t->count; i++) {
        const PjlValueList* l = t->rows[i].values;
        for (INT32 k = 0; l && k < l->count; k++) {
            const PjlValueRow& v = l->rows[k];
            std::string key = std::string(t->rows[i].name) + "/" + v.text + "=" + std::to_string(v.value);
            auto it = expected.find(key);
            std::pair<std::string, std::string> want = it == expected.end() ? std::make_pair(std::string(), std::string())
                                                                            : it->second;
            if (it != expected.end()) matched++;
            EXPECT_EQ(ChainText(v.actions), want.first) << key;
            EXPECT_EQ(ChainText(v.condition), want.second) << key;
        }
    }
    EXPECT_EQ(matched, expected.size());
}

TEST(PjlTable, CompanionTables)
{
    ASSERT_EQ(g_PjlRequiredBaseItems.count, 4u);
    EXPECT_EQ(std::vector<UINT32>(g_PjlRequiredBaseItems.items, g_PjlRequiredBaseItems.items + 4),
              (std::vector<UINT32>{8, 7, 46, 13}));
    ASSERT_EQ(g_PjlChangeAliases.count, 1u);
    EXPECT_EQ(g_PjlChangeAliases.rows[0].from, 61u);
    EXPECT_EQ(g_PjlChangeAliases.rows[0].to, 119u);

    ASSERT_EQ(g_PjlWatermarkFields.count, 18u);
    const UINT32 items[18] = {929, 930, 941, 942, 943, 0, 939, 935, 937, 952, 938, 944, 945, 946, 951, 948, 949, 950};
    const UINT32 keys[18] = {0, 1, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const UINT32 kinds[18] = {16, 16, 4, 8, 8, 0x100, 1, 4, 8, 8, 1, 8, 16, 8, 1, 8, 8, 8};
    for (int i = 0; i < 18; i++) {
        const PjlWatermarkField& f = g_PjlWatermarkFields.rows[i];
        EXPECT_EQ(f.itemId, items[i]) << i;
        EXPECT_EQ(f.key, keys[i]) << i;
        EXPECT_EQ(f.kind, kinds[i]) << i;
        EXPECT_EQ(f.skipCount, i == 2 ? 2u : 0u) << i;
    }
    EXPECT_STREQ(g_PjlWatermarkKeyNames[0], "WMKORDER");
    EXPECT_STREQ(g_PjlWatermarkKeyNames[1], "PAPER");

    EXPECT_STREQ(g_PjlForceFeed.values[0], "SEF");
    EXPECT_STREQ(g_PjlForceFeed.values[1], "LEF");
    EXPECT_STREQ(g_PjlForceFeed.values[2], "ALL");
    EXPECT_STREQ(g_PjlForceFeed.name, RowByName("FORCEFEED")->name);
    EXPECT_EQ(g_PjlForceFeed.triggerItems[0], 63);
    EXPECT_EQ(g_PjlForceFeed.triggerItems[1], 62);

    const UINT32 pairs[3][2] = {{0, 1}, {1, 17}, {2, 20}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g_PjlBookletPairs[i].bookletValue, pairs[i][0]);
        EXPECT_EQ(g_PjlBookletPairs[i].duplexBase, pairs[i][1]);
    }
}

TEST(PjlTable, LockOverrideTable)
{
    ASSERT_EQ(RuleGetLockOverrideCount(), 8);
    const LockOverrideRow* o = RuleGetLockOverrideTable();
    const UINT16 rows[8][3] = {
        {13, 10419, 1202}, {54, 10420, 1203},  {91, 10421, 1204},    {0, 10422, 1205},
        {58, 10423, 1206}, {689, 10424, 1207}, {10434, 10425, 1208}, {15, 10426, 1209},
    };
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(o[i].featureItem, rows[i][0]) << i;
        EXPECT_EQ(o[i].lockItem, rows[i][1]) << i;
        EXPECT_EQ(o[i].lockedValueItem, rows[i][2]) << i;
        EXPECT_EQ(o[i].reserved, 0) << i;
    }
}

// ---- with a context -------------------------------------------------------------------------------

class SelectableValuesTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
        // A known starting point: no locks, no options, functions off.
        for (UINT16 id = 10418; id <= 10433; id++) Set(id, 0);
        for (UINT16 id : {10070, 10012, 10023, 10110, 10014, 58, 56, 87, 244, 279}) Set(id, 0);
        for (UINT16 id = 1202; id <= 1209; id++) Set(id, 0);
    }
    void TearDown() override
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        SettingsTest::TearDown();
    }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    std::vector<INT32> List(UINT16 id, BOOL excludeOff = FALSE)
    {
        INT32 n = -1;
        INT32 r = RuleCollectSelectableValues(ctx_, id, 0, NULL, &n, excludeOff);
        EXPECT_EQ(r, n > 0 ? 1 : 0) << id;
        std::vector<INT32> v(n > 0 ? n : 0);
        INT32 m = -1;
        EXPECT_EQ(RuleCollectSelectableValues(ctx_, id, n, v.data(), &m, excludeOff), 0) << id;
        EXPECT_EQ(m, n) << id;
        return v;
    }
    DriverContext* ctx_ = NULL;
};

// A chain of {next (ignored), flags, item, value} entries, linked where it is walked (so that
// copies stay sound).
struct Chain {
    std::vector<ConditionChainEntry> e;
    Chain(std::initializer_list<ConditionChainEntry> list) : e(list) {}
    const ConditionChainEntry* First()
    {
        for (size_t i = 0; i < e.size(); i++) e[i].next = i + 1 < e.size() ? &e[i + 1] : NULL;
        return e.empty() ? NULL : &e[0];
    }
};

TEST_F(SelectableValuesTest, ConditionChainsOfTheTable)
{
    const ConditionChainEntry* sort = ValueRow("COLLATE", "SORT")->condition;
    struct SortCase {
        LONG_PTR hdd, memory;
        INT32 holds;
    } sorts[] = {
        {1, 0, 1}, {0, 256, 1}, {0, 384, 1}, {0, 512, 1}, {0, 128, 0}, {0, 0, 0}, {1, 512, 1},
    };
    for (const SortCase& k : sorts) {
        Set(10070, k.hdd);
        Set(10012, k.memory);
        EXPECT_EQ(RuleTestConditionList(ctx_, sort), k.holds) << k.hdd << " " << k.memory;
    }
    const ConditionChainEntry* tray3 = ValueRow("TRAY", "TRAY3")->condition;
    struct TrayCase {
        LONG_PTR oneStep, steps;
        INT32 holds;
    } trays[] = {{1, 2, 1}, {1, 1, 0}, {0, 2, 0}, {0, 0, 0}};
    for (const TrayCase& k : trays) {
        Set(10023, k.oneStep);
        Set(10110, k.steps);
        EXPECT_EQ(RuleTestConditionList(ctx_, tray3), k.holds) << k.oneStep << " " << k.steps;
    }
    EXPECT_EQ(RuleTestConditionList(ctx_, NULL), 1);
}

TEST_F(SelectableValuesTest, ConditionChainWalk)
{
    // Items A, B, C hold plain 32-bit numbers; each case sets them and walks a chain that
    // tests A = 1, B = 1, C = 1 with the given flags.
    enum { A = 1202, B = 1203, C = 1205 };
    struct Case {
        const char* what;
        std::vector<UINT32> flags;  // of the entries on A, B, C (in that order; fewer = shorter chain)
        LONG_PTR a, b, c;
        INT32 holds;
    } cases[] = {
        {"single holds", {0}, 1, 0, 0, 1},
        {"single fails", {0}, 0, 0, 0, 0},
        {"or: first", {0, 0, 0}, 1, 0, 0, 1},
        {"or: last", {0, 0, 0}, 0, 0, 1, 1},
        {"or: none", {0, 0, 0}, 0, 0, 0, 0},
        {"must hold, then or", {1, 0, 0}, 1, 0, 1, 1},
        {"must hold fails", {1, 0, 0}, 0, 1, 1, 0},
        {"two must hold", {1, 1, 0}, 1, 1, 1, 1},
        {"second must hold fails", {1, 1, 0}, 1, 0, 1, 0},
        {"last must hold fails", {0, 1}, 0, 0, 0, 0},
        {"last must hold holds", {0, 1}, 0, 1, 0, 1},
        // A holding alternative passes over the entries after it up to a must-hold entry,
        // and over that entry too: the rest of the chain decides.
        {"alternative passes over must hold", {0, 1, 0}, 1, 0, 1, 1},
        {"alternative, rest fails", {0, 1, 0}, 1, 1, 0, 0},
        // Groups: A and B joined, or C.
        {"group holds", {2, 0, 0}, 1, 1, 0, 1},
        {"group half, or holds", {2, 0, 0}, 1, 0, 1, 1},
        {"group fails first, or holds", {2, 0, 0}, 0, 1, 1, 1},
        {"group fails, or fails", {2, 0, 0}, 0, 1, 0, 0},
        {"group half, or fails", {2, 0, 0}, 1, 0, 0, 0},
        // A group that ends with a must-hold entry: its failure fails the chain.
        {"must-hold group fails", {2, 1, 0}, 0, 1, 1, 0},
        {"must-hold group holds", {2, 1, 0}, 1, 1, 1, 1},
        {"must-hold group, rest fails", {2, 1, 0}, 1, 1, 0, 0},
        {"group at the end holds", {0, 2, 0}, 0, 1, 1, 1},
        {"group at the end fails", {0, 2, 0}, 0, 1, 0, 0},
    };
    const UINT32 items[3] = {A, B, C};
    for (const Case& k : cases) {
        Set(A, k.a);
        Set(B, k.b);
        Set(C, k.c);
        std::vector<ConditionChainEntry> e;
        for (size_t i = 0; i < k.flags.size(); i++) e.push_back({NULL, k.flags[i], items[i], 1});
        for (size_t i = 0; i + 1 < e.size(); i++) e[i].next = &e[i + 1];
        EXPECT_EQ(RuleTestConditionList(ctx_, &e[0]), k.holds) << k.what;
    }
    // The stored value compared with the entry's value zero-extended: -1 is 0xFFFFFFFF.
    Set(A, 0xFFFFFFFF);
    Chain minus{{NULL, 0, A, -1}};
    EXPECT_EQ(RuleTestConditionList(ctx_, minus.First()), 1);
    // An id that names no item reads as 0.
    Chain none{{NULL, 0, 70000, 0}};
    EXPECT_EQ(RuleTestConditionList(ctx_, none.First()), 1);
}

TEST_F(SelectableValuesTest, MappedConditionChains)
{
    // 10014 vdmSourceOptionTypeDuplex maps onto 244 vdmInOptionSupportDuplex, 10049 onto 279.
    Chain duplex{{NULL, 0, 10014, 1}};
    Set(10014, 1);
    Set(244, 0);
    EXPECT_EQ(RuleTestMappedConditionList(ctx_, duplex.First()), 0);
    EXPECT_EQ(RuleTestConditionList(ctx_, duplex.First()), 1);
    Set(10014, 0);
    Set(244, 1);
    EXPECT_EQ(RuleTestMappedConditionList(ctx_, duplex.First()), 1);
    EXPECT_EQ(RuleTestConditionList(ctx_, duplex.First()), 0);

    Chain fin{{NULL, 1, 10049, 1}, {NULL, 0, 10014, 1}};
    Set(279, 1);
    EXPECT_EQ(RuleTestMappedConditionList(ctx_, fin.First()), 1);
    Set(279, 0);
    EXPECT_EQ(RuleTestMappedConditionList(ctx_, fin.First()), 0);

    // Entries without a mapping are passed over, whatever their flags and values.
    Set(13, 7);
    struct Case {
        const char* what;
        Chain chain;
        INT32 holds;
    } cases[] = {
        {"unmapped must-hold that fails", Chain{{NULL, 1, 13, 99}, {NULL, 0, 10014, 1}}, 1},
        {"unmapped alternative that holds", Chain{{NULL, 0, 13, 7}, {NULL, 0, 10046, 1}}, 0},
        {"only unmapped", Chain{{NULL, 0, 13, 99}, {NULL, 1, 8, 12345}}, 1},
        {"unmapped between", Chain{{NULL, 0, 10046, 1}, {NULL, 0, 13, 99}, {NULL, 0, 10014, 1}}, 1},
    };
    Set(244, 1);  // 10014 holds in the mapped form
    Set(276, 0);  // 10046 fails
    for (Case& k : cases) EXPECT_EQ(RuleTestMappedConditionList(ctx_, k.chain.First()), k.holds) << k.what;
    EXPECT_EQ(RuleTestMappedConditionList(ctx_, NULL), 1);
}

TEST_F(SelectableValuesTest, FindRowByItemAndAccess)
{
    struct Case {
        UINT16 item;
        UINT64 bits;
        const char* name;
    } cases[] = {
        {119, 1, "COLLATE"},      {119, 2, "COLLATE"}, {119, 4, nullptr},      {10012, 1, nullptr},
        {10012, 4, "MEMORYSIZE"}, {724, 1, "BOOKLET"}, {0, 1, nullptr},        {120, 1, nullptr},
        {121, 7, nullptr},        {46, 1, "PAPER"},    {90, 1, "PAPERSCALEH"}, {89, 1, "PAPERSCALEW"},
    };
    // Rows without the printer-option bit are found whatever their range condition says.
    Set(87, 2);
    for (const Case& k : cases) {
        const PjlCommandRow* r = RuleFindFeatureValueRow(ctx_, k.item, k.bits);
        if (!k.name) {
            EXPECT_EQ(r, nullptr) << k.item << "/" << k.bits;
        } else {
            ASSERT_NE(r, nullptr) << k.item;
            EXPECT_STREQ(r->name, k.name);
        }
    }
}

TEST_F(SelectableValuesTest, SortTypeAndCollate)
{
    Set(10012, 128);
    EXPECT_EQ(List(119), (std::vector<INT32>{0}));
    EXPECT_FALSE(ItemCanCollate(ctx_));
    EXPECT_EQ(List(119, TRUE), std::vector<INT32>{});
    EXPECT_EQ(RuleValueIsSelectableByTable(ctx_, 119), 0);

    Set(10070, 1);
    EXPECT_EQ(List(119), (std::vector<INT32>{1, 0}));
    EXPECT_TRUE(ItemCanCollate(ctx_));
    EXPECT_EQ(List(119, TRUE), (std::vector<INT32>{1}));
    EXPECT_EQ(RuleValueIsSelectableByTable(ctx_, 119), 1);

    Set(10070, 0);
    Set(10012, 384);
    EXPECT_EQ(List(119), (std::vector<INT32>{1, 0}));
    EXPECT_TRUE(ItemCanCollate(ctx_));
}

TEST_F(SelectableValuesTest, TrayConditionsAndTrayLock)
{
    EXPECT_EQ(List(13), (std::vector<INT32>{7, 1, 4}));
    Set(10023, 1);
    EXPECT_EQ(List(13), (std::vector<INT32>{7, 1, 3, 4}));
    Set(10110, 2);
    EXPECT_EQ(List(13), (std::vector<INT32>{7, 1, 3, 2, 4}));

    // Locked to tray 2: the single locked value, even though its condition fails.
    Set(10023, 0);
    Set(1202, 3);
    EXPECT_EQ(List(13), (std::vector<INT32>{7, 1, 4}));  // the lock bit is still clear
    Set(10419, 1);
    EXPECT_EQ(List(13), (std::vector<INT32>{3}));
    EXPECT_EQ(List(13, TRUE), (std::vector<INT32>{3}));
    // A locked value the list does not hold: the ordinary conditions decide.
    Set(1202, 99);
    EXPECT_EQ(List(13), (std::vector<INT32>{7, 1, 4}));

    // The same for the colour and the duplex function.
    Set(10426, 1);
    Set(1209, 2);
    EXPECT_EQ(List(15), (std::vector<INT32>{2}));
    Set(10423, 1);
    Set(1206, 0);
    EXPECT_EQ(List(58), (std::vector<INT32>{0}));
    EXPECT_EQ(RuleValueIsSelectableByTable(ctx_, 58), 1);  // 0 is an ordinary value of DUPLEX
}

TEST_F(SelectableValuesTest, NupLocks)
{
    const std::vector<INT32> all = {1, 2, 3, 33, 37, 34, 38, 65, 69, 66, 70, 97, 101, 98, 102};
    std::vector<INT32> withOff = all;
    withOff.push_back(0);
    EXPECT_EQ(List(92), withOff);
    EXPECT_EQ(List(92, TRUE), all);

    // Another lock bit alone does not narrow the N-up layouts.
    Set(10418, 1);
    EXPECT_EQ(List(92), withOff);

    Set(10421, 1);
    Set(1204, 2);
    EXPECT_EQ(List(92), (std::vector<INT32>{33, 37, 34, 38}));
    Set(1204, 1);
    EXPECT_EQ(List(92), (std::vector<INT32>{1, 2, 3}));
    Set(1204, 7);
    EXPECT_EQ(List(92), std::vector<INT32>{});
    Set(10422, 1);
    EXPECT_EQ(List(92), all);

    // Direct: other rows pass; a value row without actions passes unless it is off.
    const PjlCommandRow* nup = RowByName("NUP");
    const PjlCommandRow* tray = RowByName("TRAY");
    PjlValueRow bare = {0, 5, "X", NULL, NULL};
    PjlValueRow off = {PJL_VALUE_OFF, 0, "OFF", NULL, NULL};
    Set(10422, 0);
    EXPECT_EQ(RuleNupLockAllowsValue(ctx_, nup, &bare), 1);
    EXPECT_EQ(RuleNupLockAllowsValue(ctx_, nup, &off), 0);
    EXPECT_EQ(RuleNupLockAllowsValue(ctx_, tray, &off), 1);
    EXPECT_EQ(RuleIsFeatureValueSelectable(ctx_, nup, NULL), 0);
    EXPECT_EQ(RuleIsFeatureValueSelectable(ctx_, NULL, &bare), 0);
    Set(10421, 0);
    EXPECT_EQ(RuleNupLockAllowsValue(ctx_, nup, &off), 1);
}

TEST_F(SelectableValuesTest, EmptyResultsAndCapacity)
{
    // Items without a row, rows without a list and the range record give nothing.
    INT32 buf[4] = {-7, -7, -7, -7};
    for (UINT16 id : {120, 121, 0, 12, 10012, 90, 203}) {
        INT32 n = -1;
        EXPECT_EQ(RuleListSelectableValues(ctx_, id, 4, buf, &n), 0) << id;
        EXPECT_EQ(n, 0) << id;
        EXPECT_EQ(RuleValueIsSelectableByTable(ctx_, id), 0) << id;
    }
    EXPECT_EQ(buf[0], -7);
    // A list whose values all fail their conditions: 0 and nothing written.
    Set(58, 0);
    INT32 n = -1;
    EXPECT_EQ(RuleListSelectableValues(ctx_, 94, 4, buf, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(buf[0], -7);

    // The two-call pattern on the five trays.
    Set(10023, 1);
    Set(10110, 2);
    struct Case {
        INT32 capacity;
        bool array;
        INT32 result;
        bool copied;
    } cases[] = {
        {0, false, 1, false}, {0, true, 1, false}, {4, true, 1, false},  {100, false, 1, false},
        {5, true, 0, true},   {6, true, 0, true},  {-1, true, 1, false},
    };
    for (const Case& k : cases) {
        INT32 out[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
        n = -1;
        EXPECT_EQ(RuleListSelectableValues(ctx_, 13, k.capacity, k.array ? out : NULL, &n), k.result) << k.capacity;
        EXPECT_EQ(n, 5) << k.capacity;
        if (k.copied) {
            EXPECT_EQ(std::vector<INT32>(out, out + 6), (std::vector<INT32>{7, 1, 3, 2, 4, -7}));
        } else {
            EXPECT_EQ(out[0], -7) << k.capacity;
        }
    }
    // Without an out count the call still answers.
    EXPECT_EQ(RuleListSelectableValues(ctx_, 13, 0, NULL, NULL), 1);
    // No scratch memory: -1, count 0, the caller's array untouched.
    INT32 out[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    n = -1;
    PlatSetTestAllocFailure(0, 1);
    EXPECT_EQ(RuleListSelectableValues(ctx_, 13, 8, out, &n), -1);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(RuleListSelectableValues(ctx_, 13, 8, out, &n), 0);
}

TEST_F(SelectableValuesTest, BindingAndAliasesFollowTheirConditions)
{
    Set(58, 1);
    EXPECT_EQ(List(94), (std::vector<INT32>{3, 2, 1, 19, 18, 17, 22, 21, 20}));
    EXPECT_EQ(List(95), std::vector<INT32>{});
    Set(58, 0);
    EXPECT_EQ(List(95), (std::vector<INT32>{3, 2, 1, 4}));
    // The free sizes of the output paper have no condition: they are values like any other.
    EXPECT_EQ(List(46).size(), 22u);
    // The scale type lists its off value unless asked not to.
    EXPECT_EQ(List(87), (std::vector<INT32>{2, 1, 0}));
    EXPECT_EQ(List(87, TRUE), (std::vector<INT32>{2, 1}));
}
