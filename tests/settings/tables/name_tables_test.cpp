// Integrity and lookup tests of the static name tables: the symbol table, the two value-name
// tables, the value maps (checked against the value names) and the language table.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/value_map_data.h"
#include "test_root.h"

namespace {

void CollectLine(void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

std::vector<std::string> DumpSymbols()
{
    std::vector<std::string> lines;
    TblDumpSymbolTable(CollectLine, &lines);
    return lines;
}

std::vector<std::string> DumpValueNames(UINT index)
{
    std::vector<std::string> lines;
    EXPECT_TRUE(TblDumpValueNameTable(index, CollectLine, &lines));
    return lines;
}

std::string DumpMap(UINT16 itemId, const char* keyName)
{
    UINT n = 0;
    const ValueMapIndexRow* index = TblGetValueMapIndex(&n);
    for (UINT i = 0; i < n; i++) {
        if (index[i].itemId != itemId) continue;
        std::vector<std::string> lines;
        EXPECT_TRUE(TblDumpValueMap(itemId, keyName, index[i].map, index[i].listCount, CollectLine, &lines));
        return lines.size() == 1 ? lines[0] : std::string("(no line)");
    }
    return "(no map)";
}

// Every row of both value-name tables in search order.
std::vector<const ValueNameRow*> AllValueNames()
{
    std::vector<const ValueNameRow*> rows;
    for (UINT k = 0; k < 2; k++) {
        const ValueNameTable* t = TblGetValueNameTable(k);
        for (INT16 i = 0; i < t->count; i++) rows.push_back(&t->rows[i]);
    }
    return rows;
}

// "SymbolTable: {i16 count 1,828; ...}", its symbol ids 1 to the count.
constexpr UINT16 kSymbolCount = 1828;

bool IsCatalogueItemId(UINT id) { return (id >= 1 && id <= 1557) || (id >= 10001 && id <= 10434); }

// ---------------------------------------------------------------- symbol table

TEST(SymbolTable, Integrity)
{
    const SymbolTable* t = TblGetSymbolTable();
    ASSERT_EQ(t->count, kSymbolCount);

    std::set<UINT> ids, items;
    std::set<std::string> names;
    int namingItems = 0;
    for (INT16 i = 0; i < t->count; i++) {
        const SymbolRow& r = t->rows[i];
        ASSERT_NE(r.name, nullptr) << i;
        EXPECT_EQ(r.reserved, 0u) << r.name;
        EXPECT_TRUE(ids.insert(r.symbolId).second) << "repeated symbol id " << r.symbolId;
        EXPECT_TRUE(names.insert(r.name).second) << "repeated name " << r.name;
        if (r.itemId) {
            namingItems++;
            items.insert(r.itemId);
            EXPECT_TRUE(IsCatalogueItemId(r.itemId)) << r.name << " names item " << r.itemId;
        }
    }
    // 705 and 560, and the covers page's chapters switch and the chapter dialog's page text and its
    // kind, tray and print choices, which name the chapter switch and those chapter settings here.
    // And the Finishing page's folding switch and the folding dialog's fold types, corner and
    // punch choices, which name the folding settings here. And the covers page's back-cover and
    // reverse-cover switches, the back-cover and reverse-cover dialogs' tray choices and print
    // types and the Finishing page's separation-sheet switch and cycle, which name those settings
    // here. And the two watermark dialogs' two-plane boxes, which name the watermark's two-plane
    // printing here, and the back-cover and reverse-cover dialogs' outside boxes, which name the
    // covers' outside printing here, and the back-cover, chapter and reverse-cover dialogs' media
    // type choices, which name their media types here.
    EXPECT_EQ(namingItems, 729);
    EXPECT_EQ(items.size(), 582u);
    // The symbol ids are exactly 1 to the count.
    EXPECT_EQ(*ids.begin(), 1u);
    EXPECT_EQ(*ids.rbegin(), kSymbolCount);

    // Rows 0-18 are the only names of the environment items 704-722 (symbols 10-28); the
    // other rows follow in symbol-id order.
    for (int i = 0; i < 19; i++) {
        EXPECT_EQ(t->rows[i].itemId, 704 + i) << i;
        EXPECT_EQ(t->rows[i].symbolId, 10 + i) << i;
        EXPECT_EQ(std::strncmp(t->rows[i].name, "VPD_vdm", 7), 0) << t->rows[i].name;
    }
    EXPECT_STREQ(t->rows[0].name, "VPD_vdmQuirewell");
    EXPECT_STREQ(t->rows[18].name, "VPD_vdmBidiFunc");
    for (INT16 i = 20; i < t->count; i++) { EXPECT_LT(t->rows[i - 1].symbolId, t->rows[i].symbolId) << "row " << i; }

    // The alert messages 351-412 carry their message id as symbol id.
    for (UINT16 id = 351; id <= 412; id++) {
        const SymbolRow* r = CtxFindSymbolByCode(id);
        ASSERT_NE(r, nullptr) << id;
        std::string n = r->name;
        EXPECT_TRUE(n.size() > 7 && n.compare(n.size() - 7, 7, "Message") == 0) << n;
        EXPECT_EQ(r->itemId, 0) << n;
    }
}

TEST(SymbolTable, SpotRows)
{
    struct Case {
        UINT16 id;
        const char* name;
        UINT16 item;
    };
    const Case cases[] = {
        {1, "IDOKBUTTON", 0},
        {6, "IDYESBUTTON", 0},
        {10, "VPD_vdmQuirewell", 704},
        {28, "VPD_vdmBidiFunc", 722},
        {29, "VPD_ConvertDevmode", 0},
        {384, "VPD_OverlauIllegalMessage", 0},
        {408, "VPD_OverlayIllegalMessage", 0},
        {492, "VPD_IDC_PRESET_ICONLIST", 37},
        {1536, "VPD_IDC_COVER_STATIC_TRAY1_NORMAL5", 13},
        {1537, "VPD_IDC_COVER_STATIC_TRAY2_NORMAL5", 13},
        {1797, "VPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION", 10434},
        {1828, "VPD_IDD_DIALOG_FOLDING_HELP", 0},
    };
    for (const Case& c : cases) {
        const SymbolRow* byId = CtxFindSymbolByCode(c.id);
        ASSERT_NE(byId, nullptr) << c.id;
        EXPECT_STREQ(byId->name, c.name);
        EXPECT_EQ(byId->itemId, c.item) << c.name;
        EXPECT_EQ(CtxFindSymbolByName(c.name), byId) << c.name;
    }
}

TEST(SymbolTable, LookupsMatchScanAndMissWhereNothingMatches)
{
    const SymbolTable* t = TblGetSymbolTable();
    for (INT16 i = 0; i < t->count; i++) {
        const SymbolRow* r = &t->rows[i];
        EXPECT_EQ(CtxFindSymbolByName(r->name), r) << r->name;
        EXPECT_EQ(CtxFindSymbolByCode(r->symbolId), r) << r->symbolId;
        EXPECT_EQ(TblScanSymbolByName(r->name), r);
        EXPECT_EQ(TblScanSymbolByCode(r->symbolId), r);
    }
    const char* absent[] = {"", "vpd_vdmQuirewell", "VPD_vdmQuirewel", "VPD_vdmQuirewell ", "IDS_PAPERSIZE_A4"};
    for (const char* n : absent) {
        EXPECT_EQ(CtxFindSymbolByName(n), nullptr) << n;
        EXPECT_EQ(TblScanSymbolByName(n), nullptr) << n;
    }
    EXPECT_EQ(CtxFindSymbolByName(nullptr), nullptr);
    for (UINT16 id : {0, kSymbolCount + 1, 10001, 0xFFFF}) EXPECT_EQ(CtxFindSymbolByCode(id), nullptr) << id;
}

TEST(SymbolTable, FirstSymbolOfItem)
{
    struct Case {
        UINT16 item;
        const char* name;
    };
    const Case cases[] = {
        {704, "VPD_vdmQuirewell"},
        {722, "VPD_vdmBidiFunc"},
        {10207, "VPD_Tray1MediaType"},  // also named by symbols 70, 73 and 76
        {13, "VPD_IDC_PRESET_CHOICE_SOURCETRAY"},
        {37, "VPD_IDC_PRESET_ICONLIST"},
    };
    for (const Case& c : cases) {
        const SymbolRow* r = TblFindFirstSymbolOfItem(c.item);
        ASSERT_NE(r, nullptr) << c.item;
        EXPECT_STREQ(r->name, c.name);
    }
    EXPECT_EQ(TblFindFirstSymbolOfItem(0), nullptr);
    EXPECT_EQ(TblFindFirstSymbolOfItem(2), nullptr);  // an item no symbol names
}

TEST(SymbolTable, Dump)
{
    std::vector<std::string> lines = DumpSymbols();
    ASSERT_EQ(lines.size(), kSymbolCount);
    EXPECT_EQ(lines[0], "10 VPD_vdmQuirewell:704");
    EXPECT_EQ(lines[19], "1 IDOKBUTTON");
    EXPECT_EQ(lines.back(), "1828 VPD_IDD_DIALOG_FOLDING_HELP");
}

// ---------------------------------------------------------------- value-name tables

TEST(ValueNameTables, Integrity)
{
    const ValueNameTable* first = TblGetValueNameTable(0);
    const ValueNameTable* second = TblGetValueNameTable(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TblGetValueNameTable(2), nullptr);
    // 2992, and the seven values of the chapter dialog's kind and print choices here.
    EXPECT_EQ(first->count, 2999);
    // 1762, and the six trays of each of the back-cover and reverse-cover tray choices here; and
    // the 22 media types of each of the back-cover, chapter and reverse-cover media type choices.
    EXPECT_EQ(second->count, 1840);

    int kind1 = 0, kind0 = 0, kind0NoItem = 0;
    std::set<UINT> items;
    for (const ValueNameRow* r : AllValueNames()) {
        ASSERT_NE(r->name, nullptr);
        EXPECT_EQ(r->reserved, 0);
        EXPECT_EQ(r->reserved2, 0u);
        ASSERT_TRUE(r->kind == 0 || r->kind == 1) << r->name;
        if (r->itemId) {
            items.insert(r->itemId);
            EXPECT_TRUE(IsCatalogueItemId(r->itemId)) << r->name;
        }
        if (r->kind == 1) {
            kind1++;
            EXPECT_NE(r->itemId, 0) << r->name;
        } else {
            kind0++;
            kind0NoItem += r->itemId == 0;
            EXPECT_EQ(r->storedValue, 0) << r->name;
        }
    }
    // 4,204 and 550 (549 without item) of 146 items; the chapter dialog's seven kind and print
    // values of two more items; and the folding dialog's nine fold types, which carry the fold
    // type's stored values here; the back-cover and reverse-cover dialogs' twelve trays and five
    // print types, which carry the stored values of four more items here; the back-cover, chapter
    // and reverse-cover dialogs' 66 media types (the cover's media types) of three more items.
    EXPECT_EQ(kind1, 4303);
    EXPECT_EQ(kind0, 536);
    EXPECT_EQ(kind0NoItem, 535);
    EXPECT_EQ(items.size(), 156u);

    // The dmMediaType group runs across the boundary of the two tables.
    const ValueNameRow& last = first->rows[first->count - 1];
    const ValueNameRow& next = second->rows[0];
    EXPECT_EQ(last.itemId, 29);
    EXPECT_EQ(last.symbolId, 250);
    EXPECT_STREQ(last.name, "DMMEDIA_CARD");
    EXPECT_EQ(last.optionCode, 269);
    EXPECT_EQ(next.itemId, 29);
    EXPECT_EQ(next.symbolId, 250);
    EXPECT_STREQ(next.name, "DMMEDIA_TAB");
    EXPECT_EQ(next.optionCode, 270);
    EXPECT_EQ(next.storedValue, 270);
}

TEST(ValueNameTables, SpotRows)
{
    struct Case {
        UINT table;
        INT16 row;
        UINT16 item, sym, option;
        UINT32 kind;
        const char* name;
        INT64 stored;
    };
    const Case cases[] = {
        {0, 0, 704, 10, 0, 1, "VDMQUIREWELL_OFF", 0},
        {0, 8, 704, 10, 16, 1, "VDMQUIREWELL_MARVENTA3", 8},  // option 16 stored as 8
        {0, 71, 10175, 48, 41, 1, "IDS_PAPERSIZE_A4", 9},     // the first of the A4 names
        {0, 72, 10175, 48, 42, 1, "IDS_PAPERSIZE_A5", 11},
        {0, 98, 10176, 49, 41, 1, "IDS_PAPERSIZE_A4", 9},  // group 10176/49 repeats 10175/48
    };
    for (const Case& c : cases) {
        const ValueNameTable* t = TblGetValueNameTable(c.table);
        ASSERT_LT(c.row, t->count);
        const ValueNameRow& r = t->rows[c.row];
        EXPECT_EQ(r.itemId, c.item) << c.name;
        EXPECT_EQ(r.symbolId, c.sym) << c.name;
        EXPECT_EQ(r.optionCode, c.option) << c.name;
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_STREQ(r.name, c.name);
        EXPECT_EQ(r.storedValue, c.stored) << c.name;
    }

    // Option codes are unsigned 16-bit; the stored value equals the code where none is given.
    const ValueNameRow* draft = CtxFindValueSymbolByName("DMRES_DRAFT");
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->itemId, 14);
    EXPECT_EQ(draft->optionCode, 65535);
    EXPECT_EQ(draft->storedValue, 65535);

    const ValueNameRow* manual = CtxFindValueSymbolByName("Opt_Manual");
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->kind, 0u);
    EXPECT_EQ(manual->itemId, 0);
    EXPECT_EQ(manual->symbolId, 30);
    EXPECT_EQ(manual->optionCode, 9);

    const ValueNameRow* wrap = CtxFindValueSymbolByName("IDC_FOLDING_RADIO_WRAP");
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->kind, 1u);  // the fold type's letter fold here
    EXPECT_EQ(wrap->itemId, ITEM_vdmFoldingType);
    EXPECT_EQ(wrap->storedValue, 4);
    EXPECT_EQ(wrap->optionCode, 3221);
    EXPECT_GE(wrap, TblGetValueNameTable(1)->rows);  // a row of the second table

    // The only kind-0 row that carries an item id.
    const ValueNameRow* defstr = CtxFindValueSymbolByName("IDS_HF_STR_FORM_DEFSTR");
    ASSERT_NE(defstr, nullptr);
    EXPECT_EQ(defstr->kind, 0u);
    EXPECT_EQ(defstr->itemId, 114);
    EXPECT_EQ(defstr->optionCode, 744);
}

TEST(ValueNameTables, LookupByItemAndOption)
{
    const ValueNameRow* a4 = CtxFindValueSymbol(8, 41);
    ASSERT_NE(a4, nullptr);
    EXPECT_STREQ(a4->name, "IDS_PAPERSIZE_A4");
    EXPECT_EQ(a4->storedValue, 9);
    EXPECT_EQ(a4->kind, 1u);
    EXPECT_EQ(CtxFindValueSymbol(8, 9), nullptr);  // 9 is the stored value, not an option code

    const ValueNameRow* tab = CtxFindValueSymbol(29, 270);
    ASSERT_NE(tab, nullptr);
    EXPECT_STREQ(tab->name, "DMMEDIA_TAB");

    // Every (item, option) pair answers its first row in search order, as a scan does.
    std::map<std::pair<UINT, UINT>, const ValueNameRow*> firstRow;
    for (const ValueNameRow* r : AllValueNames()) firstRow.emplace(std::make_pair(r->itemId, r->optionCode), r);
    for (const auto& [key, row] : firstRow) {
        EXPECT_EQ(CtxFindValueSymbol(key.first, key.second), row) << key.first << "/" << key.second;
        EXPECT_EQ(TblScanValueSymbol(key.first, key.second), row);
    }
    EXPECT_EQ(CtxFindValueSymbol(0, 0), nullptr);
    EXPECT_EQ(CtxFindValueSymbol(0xFFFF, 0xFFFF), nullptr);
}

TEST(ValueNameTables, LookupByNameTakesFirstRowInTableOrder)
{
    // "IDS_PAPERSIZE_A4" stands in 13 groups; the first is that of item 10175 in the first table.
    int count = 0;
    for (const ValueNameRow* r : AllValueNames()) count += std::strcmp(r->name, "IDS_PAPERSIZE_A4") == 0;
    EXPECT_EQ(count, 13);
    const ValueNameRow* a4 = CtxFindValueSymbolByName("IDS_PAPERSIZE_A4");
    EXPECT_EQ(a4, &TblGetValueNameTable(0)->rows[71]);

    std::map<std::string, const ValueNameRow*> firstRow;
    int repeated = 0;
    for (const ValueNameRow* r : AllValueNames())
        if (!firstRow.emplace(r->name, r).second) repeated++;
    EXPECT_GT(repeated, 0);
    for (const auto& [name, row] : firstRow) {
        EXPECT_EQ(CtxFindValueSymbolByName(name.c_str()), row) << name;
        EXPECT_EQ(TblScanValueSymbolByName(name.c_str()), row) << name;
    }
    EXPECT_EQ(CtxFindValueSymbolByName(nullptr), nullptr);
    EXPECT_EQ(CtxFindValueSymbolByName(""), nullptr);
    EXPECT_EQ(CtxFindValueSymbolByName("ids_papersize_a4"), nullptr);
    EXPECT_EQ(CtxFindValueSymbolByName("VPD_vdmQuirewell"), nullptr);  // a symbol, not a value name
}

// Several threads make the first lookups of the process at once: the index is built once and
// every thread gets the scan's answer (each test runs in a process of its own under ctest).
TEST(ValueNameTables, FirstLookupsFromSeveralThreads)
{
    std::vector<const ValueNameRow*> rows = AllValueNames();
    const SymbolTable* st = TblGetSymbolTable();
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            for (size_t i = t; i < rows.size(); i += 3)
                wrong[t] += CtxFindValueSymbolByName(rows[i]->name) != TblScanValueSymbolByName(rows[i]->name);
            for (INT16 i = (INT16)t; i < st->count; i += 3)
                wrong[t] += CtxFindSymbolByName(st->rows[i].name) != &st->rows[i];
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 8; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(ValueNameTables, Dump)
{
    std::vector<std::string> first = DumpValueNames(0), second = DumpValueNames(1);
    ASSERT_EQ(first.size(), 2999u);
    ASSERT_EQ(second.size(), 1840u);
    EXPECT_EQ(first[0], "704/10: 0 VDMQUIREWELL_OFF");
    EXPECT_EQ(first[6], "704/10: 8 VDMQUIREWELL_MARVENTA2 =6");
    EXPECT_EQ(first[71], "10175/48: 41 IDS_PAPERSIZE_A4 =9");
    EXPECT_EQ(second[0], "29/250: 270 DMMEDIA_TAB");
    EXPECT_EQ(second.back(), "693/1819: 3228 IDS_FOLDING_RADIO_FOLD_NONE =8");
    std::vector<std::string> none;
    EXPECT_FALSE(TblDumpValueNameTable(2, CollectLine, &none));
    EXPECT_TRUE(none.empty());
}

// ---------------------------------------------------------------- value maps

TEST(ValueMaps, Integrity)
{
    UINT n = 0;
    const ValueMapIndexRow* index = TblGetValueMapIndex(&n);
    // 103, the chapter kind and print, and the fold type's (the folding dialog's radios store 0-8
    // here), and the back and reverse covers' trays and print types, and the back cover's,
    // chapters' and reverse cover's media types (the cover's map).
    ASSERT_EQ(n, 113u);
    UINT lists = 0, rows = 0;
    std::set<UINT> twoLists;
    for (UINT i = 0; i < n; i++) {
        const ValueMapIndexRow& x = index[i];
        if (i) { EXPECT_LT(index[i - 1].itemId, x.itemId); }
        EXPECT_TRUE(IsCatalogueItemId(x.itemId)) << x.itemId;
        EXPECT_EQ(TblFindStaticValueMap(x.itemId), x.map);
        ASSERT_TRUE(x.listCount == 1 || x.listCount == 2) << x.itemId;
        if (x.listCount == 2) twoLists.insert(x.itemId);
        lists += x.listCount;
        // Walk the lists: rows sorted by stored value without repeats, then the end row.
        const ItemValueMap* r = x.map;
        for (UINT l = 0; l < x.listCount; l++) {
            const ItemValueMap* start = r;
            bool offered = false;
            for (; r->optionCode != 0; r++) {
                ASSERT_LT((UINT)(r - x.map), x.rowCount) << x.itemId;
                EXPECT_EQ(r->reserved, 0) << x.itemId;
                offered |= r->optionCode != ITEM_OPTION_NOT_OFFERED;
                if (r != start && x.itemId != 928) { EXPECT_LT(r[-1].storedValue, r->storedValue) << x.itemId; }
            }
            EXPECT_TRUE(offered) << x.itemId;
            EXPECT_EQ(r->storedValue, 0u) << x.itemId;
            EXPECT_EQ(r->reserved, 0) << x.itemId;
            r++;
        }
        EXPECT_EQ((UINT)(r - x.map), x.rowCount) << x.itemId;
        rows += x.rowCount;
    }
    // 107 lists of 3,499 rows, the chapter kind's 4 and print's 3 rows, and the fold type's list
    // of its nine folds.
    EXPECT_EQ(lists, 117u);
    EXPECT_EQ(twoLists, (std::set<UINT>{92, 94, 120, 121}));
    // Map rows plus one end row per list (3515, and the back and reverse covers' trays of 49 rows
    // each and types of 4 and 2; the three media types of 73 rows each).
    EXPECT_EQ(rows, 3838u + 117u);
    EXPECT_EQ(TblFindStaticValueMap(0), nullptr);
    EXPECT_EQ(TblFindStaticValueMap(9), nullptr);
    EXPECT_EQ(TblFindStaticValueMap(10435), nullptr);
}

// The option code of a stored value in one list of a map, 0 when the value has no row.
UINT OptionOf(const ItemValueMap* list, UINT32 stored)
{
    for (; list->optionCode != 0; list++)
        if (list->storedValue == stored) return list->optionCode;
    return 0;
}

const ItemValueMap* SecondList(const ItemValueMap* map)
{
    while (map->optionCode != 0) map++;
    return map + 1;
}

TEST(ValueMaps, SpotRows)
{
    struct Case {
        UINT16 item;
        bool second;
        UINT32 stored;
        UINT option;
    };
    const Case cases[] = {
        {7, false, 1, 2026},
        {8, false, 9, 41},
        {8, false, 2, ITEM_OPTION_NOT_OFFERED},
        {8, false, 1024, ITEM_OPTION_NOT_OFFERED},
        {8, false, 513, ITEM_OPTION_NOT_OFFERED},
        {8, false, 516, 0},  // neither offered nor listed
        {46, false, 1024, 52},
        {87, false, 0, ITEM_OPTION_NOT_OFFERED},
        {92, false, 33, 6249},
        {92, true, 33, 6292},
        {92, true, 32772, ITEM_OPTION_NOT_OFFERED},
        {94, true, 1, 6343},
        {120, true, 3, 6401},
        {121, true, 68, 6364},
        {10012, false, 512, 617},
        {10175, false, 0, 1201},
        {10434, false, 19, 13222},
        {10434, false, 20, ITEM_OPTION_NOT_OFFERED},
    };
    for (const Case& c : cases) {
        const ItemValueMap* map = TblFindStaticValueMap(c.item);
        ASSERT_NE(map, nullptr) << c.item;
        EXPECT_EQ(OptionOf(c.second ? SecondList(map) : map, c.stored), c.option)
            << c.item << (c.second ? " second list " : " ") << c.stored;
    }
}

// Item 928 keeps the row 0->6137 eight times, while its value names give options 6137-6144,
// all with stored value 0: only option 6137 maps back to a stored value.
TEST(ValueMaps, Item928RepeatsItsOnlyRow)
{
    const ItemValueMap* map = g_ValueMap_928;
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(map[i].storedValue, 0u) << i;
        EXPECT_EQ(map[i].optionCode, 6137) << i;
    }
    EXPECT_EQ(map[8].optionCode, 0);
    for (UINT16 option = 6137; option <= 6144; option++) {
        const ValueNameRow* r = CtxFindValueSymbol(928, option);
        ASSERT_NE(r, nullptr) << option;
        EXPECT_EQ(r->kind, 1u);
        EXPECT_EQ(r->storedValue, 0);
    }
    EXPECT_STREQ(CtxFindValueSymbol(928, 6137)->name, "IDB_Q_E_CUS_1");
    EXPECT_EQ(DumpMap(928, "wdmUserSetType"),
              "928 `wdmUserSetType`: 0\u21926137 IDB_Q_E_CUS_1, 0\u21926137 IDB_Q_E_CUS_1, "
              "0\u21926137 IDB_Q_E_CUS_1, 0\u21926137 IDB_Q_E_CUS_1, 0\u21926137 IDB_Q_E_CUS_1, "
              "0\u21926137 IDB_Q_E_CUS_1, 0\u21926137 IDB_Q_E_CUS_1, 0\u21926137 IDB_Q_E_CUS_1");
}

// For every mapped item, the offered rows of its map and its kind-1 value names tie the same
// option codes to the same stored values. Some items have more value names than offered rows:
// further names for an offered stored value (aliases, pictures of the other orientation);
// those items and their count of extra pairs are listed here.
TEST(ValueMaps, OfferedRowsMatchValueNames)
{
    const std::map<UINT, size_t> extraNamePairs = {
        {8, 1},     {46, 1},    {54, 4},    {92, 33},   {94, 12},   {95, 3},    {120, 6},   {121, 16},
        {177, 2},   {181, 3},   {404, 4},   {405, 4},   {406, 4},   {407, 4},   {409, 4},   {522, 10},
        {928, 7},   {10175, 1}, {10176, 1}, {10177, 1}, {10178, 1}, {10200, 1}, {10202, 1}, {10207, 3},
        {10208, 3}, {10209, 3}, {10210, 3}, {10232, 3}, {10234, 3},
    };
    std::vector<const ValueNameRow*> names = AllValueNames();
    UINT n = 0;
    const ValueMapIndexRow* index = TblGetValueMapIndex(&n);
    for (UINT i = 0; i < n; i++) {
        const UINT item = index[i].itemId;
        std::set<std::pair<UINT, INT64>> offered;  // (option code, stored value)
        std::set<INT64> offeredValues;
        const ItemValueMap* r = index[i].map;
        for (UINT l = 0; l < index[i].listCount; l++, r++)
            for (; r->optionCode != 0; r++)
                if (r->optionCode != ITEM_OPTION_NOT_OFFERED) {
                    offered.insert({r->optionCode, r->storedValue});
                    offeredValues.insert(r->storedValue);
                }
        std::set<std::pair<UINT, INT64>> named;
        for (const ValueNameRow* v : names)
            if (v->itemId == item && v->kind == 1) named.insert({v->optionCode, v->storedValue});

        for (const auto& p : offered)
            EXPECT_TRUE(named.count(p)) << "item " << item << ": offered " << p.second << "->" << p.first
                                        << " has no value name";
        size_t extra = 0;
        for (const auto& p : named) {
            EXPECT_TRUE(offeredValues.count(p.second)) << "item " << item << ": value name of option " << p.first
                                                       << " stores " << p.second << ", which the map does not offer";
            extra += offered.count(p) == 0;
        }
        auto known = extraNamePairs.find(item);
        EXPECT_EQ(extra, known == extraNamePairs.end() ? 0u : known->second) << "item " << item;
    }
}

TEST(ValueMaps, Dump)
{
    EXPECT_EQ(DumpMap(7, "dmOrientation"),
              "7 `dmOrientation`: 1\u21922026 IDC_PRESET_RADIO_PORTRAIT, 2\u21922027 IDC_PRESET_RADIO_LANDSCAPE");
    EXPECT_EQ(DumpMap(13, "dmDefaultSource"),
              "13 `dmDefaultSource`: 1\u21922 IDS_SOURCE_TRAY1, 2\u21925 IDS_SOURCE_TRAY3, 3\u21923 IDS_SOURCE_TRAY2, "
              "4\u21928 IDS_SOURCE_MULTI, 7\u21921 IDS_SOURCE_AUTO, 11\u2192169 IDS_SOURCE_LCT, 256\u21926 "
              "IDS_SOURCE_TRAY4; not offered: 5-6,8-10,14-15,257-272,281-299");
    EXPECT_EQ(DumpMap(87, nullptr),
              "87: 1\u219262 IDS_SCALE_ZOOM, 2\u219261 IDS_SCALE_PAPER, 3\u219263 IDS_SCALE_INDEPENDENCE; not offered: 0");
    EXPECT_EQ(DumpMap(94, "vdmDuplexType"),
              "94 `vdmDuplexType`: first list: 1\u21926329 IDB_E_DUP_T_P, 2\u21926328 IDB_E_DUP_R_P, 3\u21926327 "
              "IDB_E_DUP_L_P, 17\u21926345 IDB_E_BOO_BT_L, 18\u21926333 IDB_E_BOO_BR_P, 19\u21926332 IDB_E_BOO_BL_P, "
              "20\u21926344 IDB_E_BOO_AT_L, 21\u21926331 IDB_E_BOO_AR_P, 22\u21926330 IDB_E_BOO_AL_P; not offered: 0. "
              "Second list: 1\u21926343 IDB_E_DUP_T_L, 2\u21926342 IDB_E_DUP_R_L, 3\u21926341 IDB_E_DUP_L_L, "
              "17\u21926345 IDB_E_BOO_BT_L, 18\u21926333 IDB_E_BOO_BR_P, 19\u21926332 IDB_E_BOO_BL_P, 20\u21926344 "
              "IDB_E_BOO_AT_L, 21\u21926331 IDB_E_BOO_AR_P, 22\u21926330 IDB_E_BOO_AL_P; not offered: 0");
    EXPECT_EQ(DumpMap(10434, "vdmLockDstResolutionBoth"),
              "10434 `vdmLockDstResolutionBoth`: 1\u2192435 IDS_RESOLUTION_300X300, 3\u2192341 IDS_RESOLUTION_600X600, "
              "4\u2192343 IDS_RESOLUTION_1200X1200, 6\u2192498 IDS_RESOLUTION_200X200, 17\u2192342 "
              "IDS_RESOLUTION_1200X600, 18\u2192434 IDS_RESOLUTION_1800X600, 19\u219213222 IDS_RESOLUTION_2400X600; "
              "not offered: 2,5,7,20,33-37");

    // Every map dumps within the line buffer; bad arguments are refused.
    UINT n = 0;
    const ValueMapIndexRow* index = TblGetValueMapIndex(&n);
    std::vector<std::string> lines;
    for (UINT i = 0; i < n; i++)
        EXPECT_TRUE(TblDumpValueMap(index[i].itemId, "key", index[i].map, index[i].listCount, CollectLine, &lines));
    EXPECT_EQ(lines.size(), 113u);
    EXPECT_FALSE(TblDumpValueMap(8, nullptr, nullptr, 1, CollectLine, &lines));
    EXPECT_FALSE(TblDumpValueMap(8, nullptr, g_ValueMap_8, 0, CollectLine, &lines));
    EXPECT_FALSE(TblDumpValueMap(8, nullptr, g_ValueMap_8, 3, CollectLine, &lines));
}

// ---------------------------------------------------------------- language table

TEST(LanguageTable, Integrity)
{
    const LanguageRow* t = TblGetLanguageTable();
    const char* codes[] = {"jp", "us", "cz", "dn", "gm", "sp", "fr", "it", "hn", "dt",
                           "nw", "pl", "pr", "fn", "sw", "cs", "ct", "kr", "ru"};
    const UINT16 ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 15};
    const UINT16 primaries[] = {0x11, 0x09, 0x05, 0x06, 0x07, 0x0A, 0x0C, 0x10, 0x0E, 0x13,
                                0x14, 0x15, 0x16, 0x0B, 0x1D, 0x04, 0x04, 0x12, 0x19};
    for (int i = 0; i < 19; i++) {
        EXPECT_EQ(t[i].id, ids[i]) << i;
        EXPECT_EQ(U8(t[i].code), codes[i]) << i;
        EXPECT_EQ(t[i].primary, primaries[i]) << i;
        EXPECT_EQ(t[i].sublanguage, i == 15 ? 2 : i == 16 ? 1 : 0) << i;
        EXPECT_EQ(t[i].group, (i == 0 || i >= 15) ? 9 : 1) << i;
    }
    EXPECT_EQ(t[19].id, LANGUAGE_ID_END);
    EXPECT_EQ(t[19].primary, 0xFFFF);
    EXPECT_EQ(t[19].sublanguage, 0xFFFF);
    EXPECT_EQ(t[19].group, 0xFFFF);
    EXPECT_EQ(t[19].code, nullptr);

    std::vector<std::string> lines;
    TblDumpLanguageTable(CollectLine, &lines);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "0 0 jp 0x11 0 9");
    EXPECT_EQ(lines[15], "15 16 cs 0x04 2 9");
    EXPECT_EQ(lines[18], "18 15 ru 0x19 0 9");
    EXPECT_EQ(lines[19], "end 0xFFFF");
}

TEST(LanguageTable, Lookups)
{
    // Each case calls one lookup and compares its answer, written as text.
    struct Case {
        const char* what;
        std::string (*run)();
        const char* expect;
    };
    const Case cases[] = {
        {"CodeOfId(15)", [] { return U8(TblLanguageCodeOfId(15)); }, "ru"},
        {"CodeOfId(0)", [] { return U8(TblLanguageCodeOfId(0)); }, "jp"},
        {"CodeOfId(19)", [] { return U8(TblLanguageCodeOfId(19)); }, "us"},
        {"CodeOfId(0xFFFF)", [] { return U8(TblLanguageCodeOfId(0xFFFF)); }, "us"},
        {"IdOfCode(CS)", [] { return std::to_string(TblLanguageIdOfCode(u"CS")); }, "16"},
        {"IdOfCode(Gm)", [] { return std::to_string(TblLanguageIdOfCode(u"Gm")); }, "4"},
        {"IdOfCode(xx)", [] { return std::to_string(TblLanguageIdOfCode(u"xx")); }, "1"},
        {"IdOfCode(empty)", [] { return std::to_string(TblLanguageIdOfCode(u"")); }, "1"},
        {"IdOfCode(jpn)", [] { return std::to_string(TblLanguageIdOfCode(u"jpn")); }, "1"},
        {"IdOfCode(null)", [] { return std::to_string(TblLanguageIdOfCode(nullptr)); }, "1"},
        {"Normalize(US)", [] { return U8(TblNormalizeLanguageCode(u"US")); }, "us"},
        {"Normalize(null)", [] { return U8(TblNormalizeLanguageCode(nullptr)); }, "us"},
        {"Normalize(kR)", [] { return U8(TblNormalizeLanguageCode(u"kR")); }, "kr"},
        {"IsLanguageId(19)", [] { return std::to_string(TblIsLanguageId(19)); }, "0"},
        {"IsLanguageId(15)", [] { return std::to_string(TblIsLanguageId(15)); }, "1"},
        {"IsLanguageId(0)", [] { return std::to_string(TblIsLanguageId(0)); }, "1"},
        {"IsLanguageId(0xFFFF)", [] { return std::to_string(TblIsLanguageId(0xFFFF)); }, "0"},
        {"IdOfLangId(4,0)", [] { return std::to_string(TblLanguageIdOfLangId(0x04, 0)); }, "16"},
        {"IdOfLangId(4,1)", [] { return std::to_string(TblLanguageIdOfLangId(0x04, 1)); }, "17"},
        {"IdOfLangId(4,2)", [] { return std::to_string(TblLanguageIdOfLangId(0x04, 2)); }, "16"},
        {"IdOfLangId(9,0)", [] { return std::to_string(TblLanguageIdOfLangId(0x09, 0)); }, "1"},
        {"IdOfLangId(9,1)", [] { return std::to_string(TblLanguageIdOfLangId(0x09, 1)); }, "65535"},
        {"IdOfLangId(0x19,0)", [] { return std::to_string(TblLanguageIdOfLangId(0x19, 0)); }, "15"},
        {"IdOfLangId(0x2A,0)", [] { return std::to_string(TblLanguageIdOfLangId(0x2A, 0)); }, "65535"},
        {"IdOfLangId(0xFFFF,0)", [] { return std::to_string(TblLanguageIdOfLangId(0xFFFF, 0)); }, "65535"},
        {"IdOfLcid(0x0804)", [] { return std::to_string(TblLanguageIdOfLcid(0x0804)); }, "16"},
        {"IdOfLcid(0x0404)", [] { return std::to_string(TblLanguageIdOfLcid(0x0404)); }, "17"},
        {"IdOfLcid(0x0409)", [] { return std::to_string(TblLanguageIdOfLcid(0x0409)); }, "65535"},
        {"IdOfLcid(0x0411)", [] { return std::to_string(TblLanguageIdOfLcid(0x0411)); }, "65535"},
        {"IdOfLcid(0x0007)", [] { return std::to_string(TblLanguageIdOfLcid(0x0007)); }, "4"},
        {"IdOfLcid(0x00020804)", [] { return std::to_string(TblLanguageIdOfLcid(0x00020804)); }, "16"},
        {"PrimaryId(17)",
         [] {
             UINT16 sub = 77;
             BYTE p = TblGetLanguagePrimaryId(17, &sub);
             return std::to_string(p) + " sub " + std::to_string(sub);
         },
         "4 sub 1"},
        {"PrimaryId(1)",
         [] {
             UINT16 sub = 77;
             BYTE p = TblGetLanguagePrimaryId(1, &sub);
             return std::to_string(p) + " sub " + std::to_string(sub);
         },
         "9 sub 0"},
        {"PrimaryId(0x111) compares the low 8 bits", [] { return std::to_string(TblGetLanguagePrimaryId(0x111, nullptr)); },
         "4"},
        {"PrimaryId(19)",
         [] {
             UINT16 sub = 77;
             BYTE p = TblGetLanguagePrimaryId(19, &sub);
             return std::to_string(p) + " sub " + std::to_string(sub);
         },
         "0 sub 0"},
        {"Sublang(16)", [] { return std::to_string(TblLanguageSublang(16)); }, "4"},
        {"Sublang(15)", [] { return std::to_string(TblLanguageSublang(15)); }, "25"},
        {"HelpId(VX95us.hlp)", [] { return std::to_string(TblHelpFileLanguageId(u"VX95us.hlp")); }, "1"},
        {"HelpId(path gm)", [] { return std::to_string(TblHelpFileLanguageId(u"C:\\drv\\VX95gm.chm")); }, "4"},
        {"HelpId(VX95JP.HLP)", [] { return std::to_string(TblHelpFileLanguageId(u"VX95JP.HLP")); }, "0"},
        {"HelpId(xx)", [] { return std::to_string(TblHelpFileLanguageId(u"VX95xx.hlp")); }, "1"},
        {"HelpCode(xx)", [] { return U8(TblHelpFileLanguageCode(u"VX95xx.hlp")); }, "us"},
        {"HelpCode(VX95CT.hlp)", [] { return U8(TblHelpFileLanguageCode(u"VX95CT.hlp")); }, "ct"},
        {"HelpId(last dot)", [] { return std::to_string(TblHelpFileLanguageId(u"a.ru.hlp")); }, "15"},
        {"HelpId(dot in folder only)", [] { return std::to_string(TblHelpFileLanguageId(u"D:\\x.cs\\help")); }, "1"},
        {"HelpId(one char before dot)", [] { return std::to_string(TblHelpFileLanguageId(u"C:\\gm\\s.hlp")); }, "1"},
        {"HelpId(no dot)", [] { return std::to_string(TblHelpFileLanguageId(u"VX95gm")); }, "1"},
        {"HelpId(empty)", [] { return std::to_string(TblHelpFileLanguageId(u"")); }, "1"},
        {"HelpId(null)", [] { return std::to_string(TblHelpFileLanguageId(nullptr)); }, "1"},
        {"HelpCode(null)", [] { return U8(TblHelpFileLanguageCode(nullptr)); }, "us"},
        {"HelpId(just ext)", [] { return std::to_string(TblHelpFileLanguageId(u"gm.")); }, "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expect) << c.what;

    // The code answers are the table's own strings, not copies.
    EXPECT_EQ(TblNormalizeLanguageCode(u"US"), TblLanguageCodeOfId(1));
    EXPECT_EQ(TblLanguageCodeOfId(99), TblGetLanguageTable()[1].code);
    EXPECT_EQ(TblHelpFileLanguageCode(u"VX95CT.hlp"), TblGetLanguageTable()[16].code);
}

}  // namespace
