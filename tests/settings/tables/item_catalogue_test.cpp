// The static item table: integrity of every row (ids, types, sections, the value-block
// layout recomputed from its rules, names, maps, allowed values), spot rows by value, the
// lookups and the one-line dump.
#include <gtest/gtest.h>
#include <windows.h>

#include <stddef.h>
#include <string.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "settings/tables/item_catalogue.h"
#include "settings/tables/value_maps.h"

namespace {

const StaticItemRow* Row(UINT id)
{
    const StaticItemRow* row = TblFindStaticItemById(id);
    EXPECT_NE(row, nullptr) << "item " << id;
    return row;
}

bool IsBit(const StaticItemRow* row) { return ITEM_TYPE(row->sizeType) >= ITYPE_BIT0; }

std::string Narrow(LPCWSTR s)
{
    std::string out;
    for (; s && *s; s++) out += (char)*s;
    return out;
}

// ---- ids --------------------------------------------------------------------------------

TEST(ItemTable, HoldsTwoDenseSortedIdRuns)
{
    ASSERT_EQ(TblGetStaticItemCount(), 1991);
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < 1991; i++) {
        UINT64 want = i < 1557 ? (UINT64)i + 1 : (UINT64)(i - 1557) + 10001;
        ASSERT_EQ(rows[i].id, want) << "row " << i;
    }
    EXPECT_EQ(TblGetStaticItemGap(), 1557);
}

TEST(ItemTable, FindsEveryIdAtItsRowAndRejectsOthers)
{
    struct Case {
        UINT id;
        INT row;
    } cases[] = {
        {1, 0},     {1557, 1556}, {10001, 1557}, {10434, 1990}, {722, 721},  {10005, 1561},     {0, -1},
        {1558, -1}, {9999, -1},   {10000, -1},   {10435, -1},   {65535, -1}, {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TblFindStaticItemIndex(c.id), c.row) << c.id;
        const StaticItemRow* row = TblFindStaticItemById(c.id);
        if (c.row < 0) EXPECT_EQ(row, nullptr) << c.id;
        else EXPECT_EQ(row, &TblGetStaticItemRows()[c.row]) << c.id;
    }
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < TblGetStaticItemCount(); i++)
        ASSERT_EQ(TblFindStaticItemById((UINT)rows[i].id), &rows[i]) << rows[i].id;
}

// ---- types, sections, flags, storage ------------------------------------------------------

UINT ExpectedSection(UINT64 id)
{
    if (id <= 722) return 1;
    if ((id >= 723 && id <= 1452) || (id >= 1544 && id <= 1557)) return 3;
    return 2;
}

TEST(ItemTable, RowFieldsAreConsistent)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < TblGetStaticItemCount(); i++) {
        const StaticItemRow& r = rows[i];
        SCOPED_TRACE("item " + std::to_string(r.id));
        UINT type = ITEM_TYPE(r.sizeType), size = ITEM_SIZE(r.sizeType);
        switch (type) {
        case ITYPE_S8:
        case ITYPE_U8: EXPECT_EQ(size, 1u); break;
        case ITYPE_S16:
        case ITYPE_U16: EXPECT_EQ(size, 2u); break;
        case ITYPE_S32:
        case ITYPE_U32: EXPECT_EQ(size, 4u); break;
        case ITYPE_TEXT: EXPECT_GE(size, 2u); break;
        case ITYPE_WTEXT:
            EXPECT_GE(size, 4u);
            EXPECT_EQ(size % 2, 0u);
            break;
        default:
            ASSERT_GE(type, (UINT)ITYPE_BIT0);
            ASSERT_LT(type, (UINT)ITYPE_BIT0 + 32);
            EXPECT_TRUE(size == 1 || size == 2 || size == 4);
            EXPECT_LT(type - ITYPE_BIT0, size * 8);
        }
        // Only size, type and section bits are used in the word.
        EXPECT_EQ(r.sizeType & ~(UINT64)0xFFFFFFFF, 0u);
        EXPECT_EQ((r.sizeType >> 16) & 0xFF, 0u);
        EXPECT_EQ(ITEM_SECTION(r.sizeType), ExpectedSection(r.id));
        EXPECT_EQ(r.reserved, 0u);
        EXPECT_TRUE(r.staticFlags == 0 || r.staticFlags == 0x4 || r.staticFlags == 0x10 || r.staticFlags == 0x40 ||
                    r.staticFlags == 0x44);
        EXPECT_LE(r.storeKind, 2u);
        if (r.storeKind == 0) {
            EXPECT_EQ(r.sectionName, nullptr);
            EXPECT_EQ(r.keyName, nullptr);
        }
        if (r.storeKind == 2) {
            EXPECT_NE(r.keyName, nullptr);
            EXPECT_EQ(r.sectionName, nullptr);  // INI entries go under the printer's name
        }
        if (r.sectionName) { EXPECT_NE(r.keyName, nullptr); }
        // Nameless items are the environment items and computed items of section 3.
        if (r.itemName == nullptr) { EXPECT_TRUE((r.id >= 704 && r.id <= 722) || ITEM_SECTION(r.sizeType) == 3); }
    }
}

TEST(ItemTable, CountsOfNamesSymbolsAndStorage)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    int nameless = 0, withSymbol = 0, notStored = 0, ini = 0, printerData = 0, mapped = 0;
    std::set<UINT64> symbols;
    for (INT i = 0; i < TblGetStaticItemCount(); i++) {
        const StaticItemRow& r = rows[i];
        nameless += r.itemName == nullptr;
        if (r.symbolId) {
            withSymbol++;
            EXPECT_TRUE(symbols.insert(r.symbolId).second) << "symbol " << r.symbolId << " twice";
        }
        notStored += r.storeKind == 0;
        ini += r.storeKind == 2;
        printerData += r.storeKind == 1 && r.keyName && ITEM_SECTION(r.sizeType) == 2;
        mapped += r.valueMap != nullptr;
    }
    EXPECT_EQ(nameless, 225);
    // 560, and the chapter switch and the chapter page, kind, tray and print, whose controls are
    // the covers page's chapters switch and the chapter dialog's page text and choices here.
    // And the folding switch, its fold type, corner and punch, whose controls are the Finishing
    // page's folding switch and the folding dialog's choices here. And the back-cover and
    // reverse-cover switches, trays and types and the separation sheets with their cycle, whose
    // controls are the covers page's switches, the back-cover and reverse-cover dialogs' tray
    // choices and print types and the Finishing page's separation-sheet switch and cycle here.
    // And the watermark's two-plane printing, whose control is the text watermark dialog's
    // two-plane box here. And the covers' outside printing, whose control is the back-cover
    // dialog's outside box here. And the back-cover, chapter and reverse-cover media types, whose
    // controls are those dialogs' media type choices here.
    EXPECT_EQ(withSymbol, 582);
    EXPECT_EQ(notStored, 120);
    EXPECT_EQ(ini, 20);
    // 76, and the folding unit's three folds, kept as the printer's installed options here.
    EXPECT_EQ(printerData, 79);
    // 103, the chapter kind and print, mapped here to the texts of the chapter dialog's choices,
    // and the fold type, whose radios store 0-8 here; and the back-cover and reverse-cover trays
    // and types, mapped here to the options of their dialogs' tray choices and print types; and
    // the back cover's, chapters' and reverse cover's media types, mapped as the cover's.
    EXPECT_EQ(mapped, 113);
}

// ---- layout of the value block -----------------------------------------------------------

// Places items one after the other: each at the first multiple of its alignment at or after
// the end of the previous one; a bit item continues the previous bit item's word when the
// words have the same size and its bit number is higher.
struct Layout {
    UINT64 pos;
    bool prevIsBit = false;
    UINT prevBitType = 0, prevBitSize = 0;
    UINT64 prevBitOffset = 0;

    explicit Layout(UINT64 start) : pos(start) {}

    static UINT Align(const StaticItemRow* r)
    {
        UINT type = ITEM_TYPE(r->sizeType), size = ITEM_SIZE(r->sizeType);
        if (type == ITYPE_TEXT || type == ITYPE_WTEXT) return 1;
        return size == 2 || size == 4 ? size : 1;
    }
    UINT64 Place(const StaticItemRow* r)
    {
        UINT type = ITEM_TYPE(r->sizeType), size = ITEM_SIZE(r->sizeType);
        UINT64 off;
        if (IsBit(r) && prevIsBit && prevBitSize == size && type > prevBitType) {
            off = prevBitOffset;
        } else {
            UINT a = Align(r);
            off = (pos + a - 1) / a * a;
        }
        if (IsBit(r)) {
            prevIsBit = true;
            prevBitType = type;
            prevBitSize = size;
            prevBitOffset = off;
        } else {
            prevIsBit = false;
        }
        if (off + size > pos) pos = off + size;
        return off;
    }
    // An item at a fixed place: it ends any bit word in progress.
    void Fixed(const StaticItemRow* r, UINT64 off)
    {
        prevIsBit = false;
        if (off + ITEM_SIZE(r->sizeType) > pos) pos = off + ITEM_SIZE(r->sizeType);
    }
};

void ExpectRun(Layout& layout, UINT first, UINT last)
{
    for (UINT id = first; id <= last; id++) {
        const StaticItemRow* r = Row(id);
        ASSERT_NE(r, nullptr);
        if (id == 940) {
            // Lies in the byte of item 939 instead of after it.
            EXPECT_EQ(r->offset, 1333u);
            EXPECT_EQ(Row(939)->offset, 1333u);
            layout.Fixed(r, 1333);
            continue;
        }
        EXPECT_EQ(r->offset, layout.Place(r)) << "item " << id;
    }
}

TEST(ItemLayout, DevmodePrivatePartFollowsTheRule)
{
    Layout s1(368);
    ExpectRun(s1, 35, 696);
    EXPECT_EQ(s1.pos, 1188u);
}

TEST(ItemLayout, SectionTwoFollowsTheRule)
{
    Layout first(0);
    ExpectRun(first, 10001, 10434);
    EXPECT_EQ(first.pos, 344u);
    Layout second(860);  // after the list-pointer block and its reserve
    ExpectRun(second, 1453, 1543);
    EXPECT_EQ(second.pos, 5264u);
}

TEST(ItemLayout, SectionThreeFollowsTheRule)
{
    Layout s3(0);
    ExpectRun(s3, 723, 1452);
    ExpectRun(s3, 1544, 1557);
    EXPECT_EQ(s3.pos, 4134u);
}

TEST(ItemLayout, PublicFieldsSitAtTheirDevmodeOffsets)
{
    struct Field {
        UINT id;
        size_t offset, size;
    } fields[] = {
#define F(id, name) {id, offsetof(DEVMODEW, name), sizeof(((DEVMODEW*)0)->name)}
        F(1, dmDeviceName),     F(2, dmSpecVersion),
        F(3, dmDriverVersion),  F(4, dmSize),
        F(5, dmDriverExtra),    F(6, dmFields),
        F(7, dmOrientation),    F(8, dmPaperSize),
        F(9, dmPaperLength),    F(10, dmPaperWidth),
        F(11, dmScale),         F(12, dmCopies),
        F(13, dmDefaultSource), F(14, dmPrintQuality),
        F(15, dmColor),         F(16, dmDuplex),
        F(17, dmYResolution),   F(18, dmTTOption),
        F(19, dmCollate),       F(20, dmFormName),
        F(21, dmLogPixels),     F(22, dmBitsPerPel),
        F(23, dmPelsWidth),     F(24, dmPelsHeight),
        F(25, dmDisplayFlags),  F(26, dmDisplayFrequency),
        F(27, dmICMMethod),     F(28, dmICMIntent),
        F(29, dmMediaType),     F(30, dmDitherType),
        F(31, dmReserved1),     F(32, dmReserved2),
        F(33, dmPanningWidth),  F(34, dmPanningHeight),
#undef F
    };
    for (const Field& f : fields) {
        const StaticItemRow* r = Row(f.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->offset, f.offset) << "item " << f.id;
        EXPECT_EQ(ITEM_SIZE(r->sizeType), f.size) << "item " << f.id;
    }
    // The environment bytes, one per item.
    for (UINT id = 705; id <= 722; id++) {
        EXPECT_EQ(Row(id)->offset, 1218u + (id - 705));
        EXPECT_EQ(ITEM_TYPE(Row(id)->sizeType), (UINT)ITYPE_U8);
    }
}

// No two items share a byte, except the bits of one word and item 940 in item 939's byte;
// reserved ranges stay free.
TEST(ItemLayout, ItemsDoNotOverlap)
{
    const UINT sizes[4] = {0, 1236, 5264, 4136};
    std::vector<const StaticItemRow*> owner[4];
    for (int s = 1; s <= 3; s++) owner[s].assign(sizes[s], nullptr);
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < TblGetStaticItemCount(); i++) {
        const StaticItemRow* r = &rows[i];
        UINT s = ITEM_SECTION(r->sizeType), size = ITEM_SIZE(r->sizeType);
        ASSERT_LE(r->offset + size, sizes[s]) << "item " << r->id;
        for (UINT64 b = r->offset; b < r->offset + size; b++) {
            const StaticItemRow* o = owner[s][b];
            if (o == nullptr) {
                owner[s][b] = r;
                continue;
            }
            bool sameWord = IsBit(r) && IsBit(o) && o->offset == r->offset && ITEM_SIZE(o->sizeType) == size &&
                            ITEM_TYPE(o->sizeType) != ITEM_TYPE(r->sizeType);
            bool known = r->id == 940 && o->id == 939;
            EXPECT_TRUE(sameWord || known) << "item " << r->id << " overlaps item " << o->id;
        }
    }
    // Private header fields outside the items: model tag, sizes, version, section bases.
    for (UINT b = 349; b < 367; b++) EXPECT_EQ(owner[1][b], nullptr) << "devmode byte " << b;
    for (UINT b = 1188; b < 1218; b++) EXPECT_EQ(owner[1][b], nullptr) << "devmode byte " << b;
    // The list-pointer block and its reserve in section 2.
    for (UINT b = 344; b < 860; b++) EXPECT_EQ(owner[2][b], nullptr) << "section-2 byte " << b;
}

// ---- names ------------------------------------------------------------------------------

TEST(ItemNames, IndexedLookupGivesTheFirstMatch)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    std::set<std::u16string> seen;
    for (INT i = 0; i < TblGetStaticItemCount(); i++) {
        if (rows[i].itemName == nullptr) continue;
        std::u16string name = rows[i].itemName;
        EXPECT_TRUE(seen.insert(name).second) << Narrow(rows[i].itemName) << " twice";
        const StaticItemRow* linear = TblFindStaticItemByItemNameLinear(rows[i].itemName);
        EXPECT_EQ(TblFindStaticItemByItemName(rows[i].itemName), linear) << Narrow(rows[i].itemName);
        // A copy of the text finds the row too: the lookup compares text, not addresses.
        EXPECT_EQ(TblFindStaticItemByItemName(name.c_str()), &rows[i]);
        EXPECT_EQ(TblGetStaticItemName((UINT)rows[i].id), rows[i].itemName);
    }
    EXPECT_EQ(seen.size(), 1991u - 225u);

    const char16_t* misses[] = {
        u"",          u"dmpapersize", u"dmPaperSiz", u"dmPaperSizeX", u"DMPAPERSIZE", u"VPD_vdmQuirewell",
        u"PrnMethod", u" dmPaperSize"};
    for (const char16_t* m : misses) {
        EXPECT_EQ(TblFindStaticItemByItemName(m), nullptr) << Narrow(m);
        EXPECT_EQ(TblFindStaticItemByItemNameLinear(m), nullptr) << Narrow(m);
    }
    EXPECT_EQ(TblFindStaticItemByItemName(nullptr), nullptr);
    EXPECT_EQ(TblFindStaticItemByItemName(u"vdmPresetNo"), Row(37));
    EXPECT_EQ(TblFindStaticItemByItemName(u"vdmLockDstResolutionBoth"), Row(10434));
    EXPECT_EQ(TblGetStaticItemName(704), nullptr);
    EXPECT_EQ(TblGetStaticItemName(0), nullptr);
}

// ---- value maps -------------------------------------------------------------------------

// Rows up to and including the end row (option code 0) of the list at map, or -1 when no end
// row comes within a sane bound.
int ListLength(const ItemValueMap* map)
{
    for (int i = 0; i < 4096; i++)
        if (map[i].optionCode == 0) return i + 1;
    return -1;
}

TEST(ItemMaps, EveryMappedItemPointsToClosedLists)
{
    std::ifstream refs(VPLX_SOURCE_DIR "/common/settings/tables/value_map_refs.txt");
    ASSERT_TRUE(refs.good());
    std::set<UINT64> listed;
    for (UINT64 id; refs >> id;) listed.insert(id);
    // 103, the chapter kind and print, the fold type and the back and reverse covers' trays and
    // types, and the back cover's, chapters' and reverse cover's media types (as above).
    EXPECT_EQ(listed.size(), 113u);

    std::set<UINT64> mapped;
    std::set<const ItemValueMap*> maps;
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < TblGetStaticItemCount(); i++) {
        const StaticItemRow& r = rows[i];
        if (r.valueMap == nullptr) continue;
        mapped.insert(r.id);
        EXPECT_TRUE(maps.insert(r.valueMap).second) << "item " << r.id << " shares a map";
        int first = ListLength(r.valueMap);
        ASSERT_GT(first, 0) << "item " << r.id;
        if (r.id == 92 || r.id == 94 || r.id == 120 || r.id == 121) {
            EXPECT_GT(ListLength(r.valueMap + first), 0) << "second list of item " << r.id;
        }
    }
    EXPECT_EQ(mapped, listed);
    EXPECT_EQ(Row(7)->valueMap, g_ValueMap_7);
    EXPECT_EQ(Row(8)->valueMap, g_ValueMap_8);
    EXPECT_EQ(Row(37)->valueMap, g_ValueMap_37);
    EXPECT_EQ(Row(928)->valueMap, g_ValueMap_928);
    EXPECT_EQ(Row(10434)->valueMap, g_ValueMap_10434);
}

// ---- allowed values ---------------------------------------------------------------------

TEST(AllowedValues, TableIsOrderedAndEveryRowNamesAnItem)
{
    const AllowedValueRow* table = TblGetAllowedValueTable();
    int rows = 0;
    UINT prev = 0;
    size_t values = 0;
    for (const AllowedValueRow* r = table; r->itemId != 0; r++, rows++) {
        EXPECT_GT(r->itemId, prev);
        prev = r->itemId;
        EXPECT_NE(TblFindStaticItemById(r->itemId), nullptr) << r->itemId;
        ASSERT_GT(r->count, 0u);
        ASSERT_NE(r->values, nullptr);
        for (UINT32 i = 1; i < r->count; i++) EXPECT_LT(r->values[i - 1], r->values[i]) << r->itemId;
        values += r->count;
        EXPECT_EQ(TblFindAllowedValues(r->itemId), r);
    }
    EXPECT_EQ(rows, TBL_ALLOWED_VALUE_ROWS);
    EXPECT_EQ(table[rows].count, 0u);
    EXPECT_EQ(table[rows].values, nullptr);
    EXPECT_EQ(values, 15068u);
}

TEST(AllowedValues, Membership)
{
    struct Case {
        UINT item;
        DWORD value;
        BOOL allowed;
    } cases[] = {
        {8, 513, TRUE},     {8, 9, FALSE},       {8, 256, TRUE},     {8, 516, FALSE}, {8, 562, TRUE}, {8, 563, FALSE},
        {14, 600, TRUE},    {14, 601, FALSE},    {36, 0, TRUE},      {36, 1, TRUE},   {36, 2, FALSE}, {954, 32769, TRUE},
        {954, 32772, TRUE}, {954, 32773, FALSE}, {954, 0, TRUE},     {1, 0, FALSE},  // no row
        {37, 0, FALSE},                                                              // no row
        {0, 0, FALSE},      {10434, 37, TRUE},   {10434, 38, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(TblIsValueAllowed(c.item, c.value), c.allowed) << c.item << "/" << c.value;
    EXPECT_EQ(TblFindAllowedValues(1), nullptr);
    ASSERT_NE(TblFindAllowedValues(46), nullptr);
    EXPECT_EQ(TblFindAllowedValues(46)->count, 118u + 1 + 5 + 10 + 1 + 4 + 46 + 5);
}

// ---- spot rows --------------------------------------------------------------------------

struct SpotRow {
    UINT id;
    const char16_t* name;
    UINT size, type, section;
    UINT64 offset, symbol, flags, storeKind;
    const char16_t* sectionName;
    const char16_t* keyName;
    bool map;
    const char* allowed;
};

const SpotRow kSpotRows[] = {
    {1, u"dmDeviceName", 64, ITYPE_WTEXT, 1, 0, 81, 0, 1, nullptr, nullptr, false, nullptr},
    {7, u"dmOrientation", 2, ITYPE_S16, 1, 76, 511, 0, 1, nullptr, nullptr, true, nullptr},
    {8, u"dmPaperSize", 2, ITYPE_S16, 1, 78, 505, 0, 1, nullptr, nullptr, true, "256,267-271,512-515,517-562"},
    {13, u"dmDefaultSource", 2, ITYPE_S16, 1, 88, 498, 0x4, 1, nullptr, nullptr, true, "256-272,281-299"},
    {37, u"vdmPresetNo", 1, ITYPE_S8, 1, 370, 492, 0, 1, nullptr, nullptr, true, nullptr},
    {697, u"vdmIniFileName", 16, ITYPE_TEXT, 1, 228, 86, 0, 1, nullptr, nullptr, false, nullptr},
    {698, u"vdmiCDCVerStr", 16, ITYPE_TEXT, 1, 244, 105, 0, 1, nullptr, nullptr, false, nullptr},
    {699, u"vdmiVPJLVerStr", 16, ITYPE_TEXT, 1, 260, 106, 0, 1, nullptr, nullptr, false, nullptr},
    {700, u"vdmVcomMark", 8, ITYPE_TEXT, 1, 276, 0, 0, 1, nullptr, nullptr, false, nullptr},
    {701, u"vdmVcomVersion", 1, ITYPE_U8, 1, 284, 0, 0, 1, nullptr, nullptr, false, nullptr},
    {702, u"vdmVcomMember", 32, ITYPE_TEXT, 1, 285, 0, 0, 1, nullptr, nullptr, false, nullptr},
    {703, u"vdmVcomCaps", 32, ITYPE_TEXT, 1, 317, 0, 0, 1, nullptr, nullptr, false, nullptr},
    {704, nullptr, 4, ITYPE_U32, 1, 224, 10, 0, 1, nullptr, nullptr, false, nullptr},
    {705, nullptr, 1, ITYPE_U8, 1, 1218, 11, 0, 1, nullptr, nullptr, false, nullptr},
    {706, nullptr, 1, ITYPE_U8, 1, 1219, 12, 0, 1, nullptr, nullptr, false, nullptr},
    {707, nullptr, 1, ITYPE_U8, 1, 1220, 13, 0, 1, nullptr, nullptr, false, nullptr},
    {708, nullptr, 1, ITYPE_U8, 1, 1221, 14, 0, 1, nullptr, nullptr, false, nullptr},
    {709, nullptr, 1, ITYPE_U8, 1, 1222, 15, 0, 1, nullptr, nullptr, false, nullptr},
    {710, nullptr, 1, ITYPE_U8, 1, 1223, 16, 0, 1, nullptr, nullptr, false, nullptr},
    {711, nullptr, 1, ITYPE_U8, 1, 1224, 17, 0, 1, nullptr, nullptr, false, nullptr},
    {712, nullptr, 1, ITYPE_U8, 1, 1225, 18, 0, 1, nullptr, nullptr, false, nullptr},
    {713, nullptr, 1, ITYPE_U8, 1, 1226, 19, 0, 1, nullptr, nullptr, false, nullptr},
    {714, nullptr, 1, ITYPE_U8, 1, 1227, 20, 0, 1, nullptr, nullptr, false, nullptr},
    {715, nullptr, 1, ITYPE_U8, 1, 1228, 21, 0, 1, nullptr, nullptr, false, nullptr},
    {716, nullptr, 1, ITYPE_U8, 1, 1229, 22, 0, 1, nullptr, nullptr, false, nullptr},
    {717, nullptr, 1, ITYPE_U8, 1, 1230, 23, 0, 1, nullptr, nullptr, false, nullptr},
    {718, nullptr, 1, ITYPE_U8, 1, 1231, 24, 0, 1, nullptr, nullptr, false, nullptr},
    {719, nullptr, 1, ITYPE_U8, 1, 1232, 25, 0, 1, nullptr, nullptr, false, nullptr},
    {720, nullptr, 1, ITYPE_U8, 1, 1233, 26, 0, 1, nullptr, nullptr, false, nullptr},
    {721, nullptr, 1, ITYPE_U8, 1, 1234, 27, 0, 1, nullptr, nullptr, false, nullptr},
    {722, nullptr, 1, ITYPE_U8, 1, 1235, 28, 0, 1, nullptr, nullptr, false, nullptr},
    {203, u"vdmUserCode", 9, ITYPE_TEXT, 1, 606, 796, 0, 1, u"PRINTLOG", u"UserCode", false, nullptr},
    {209, u"vdmPrnMethod", 1, ITYPE_U8, 1, 732, 517, 0, 2, nullptr, u"PrnMethod", true, "0-10"},
    {601, u"vdmPreviewPrint", 1, ITYPE_U8, 1, 1065, 1679, 0, 1, nullptr, u"PreviewPrint", false, nullptr},
    {739, nullptr, 4, ITYPE_BIT0 + 16, 3, 0, 102, 0, 0, nullptr, nullptr, false, nullptr},
    {940, u"wdmWmPosiTile", 1, ITYPE_BIT0 + 6, 3, 1333, 1065, 0x40, 1, nullptr, nullptr, false, nullptr},
    {954, u"wdmNUPType", 2, ITYPE_U16, 3, 1906, 610, 0, 0, nullptr, nullptr, true,
     "0-3,17-18,33-40,49,65-72,81,97-104,113,129-130,161-164,32769-32772"},
    {1453, u"wdmPrintPostTray1Name", 17, ITYPE_TEXT, 2, 860, 800, 0, 1, u"BINNAME", u"Tray1", false, nullptr},
    {1557, nullptr, 521, ITYPE_TEXT, 3, 3613, 1034, 0, 0, nullptr, nullptr, false, nullptr},
    {10001, u"vdmServerLogCode", 1, ITYPE_U8, 2, 0, 793, 0, 1, u"PRINTLOG", u"ServerUse", false, nullptr},
    {10005, u"vdmFontTable", 4, ITYPE_U32, 2, 16, 0, 0, 1, nullptr, nullptr, false, nullptr},
    {10434, u"vdmLockDstResolutionBoth", 2, ITYPE_U16, 2, 342, 1797, 0, 1, nullptr, u"LockResolutionBoth", true,
     "1-7,17-20,33-37"},
};

std::string Ranges(const AllowedValueRow* row)
{
    if (row == nullptr) return "";
    std::string out;
    for (UINT32 i = 0; i < row->count;) {
        UINT32 j = i;
        while (j + 1 < row->count && row->values[j + 1] == row->values[j] + 1) j++;
        if (!out.empty()) out += ",";
        out += std::to_string(row->values[i]);
        if (j > i) out += "-" + std::to_string(row->values[j]);
        i = j + 1;
    }
    return out;
}

bool SameText(LPCWSTR a, LPCWSTR b)
{
    if (a == nullptr || b == nullptr) return a == b;
    return std::u16string(a) == std::u16string(b);
}

TEST(ItemTable, SpotRowsByValue)
{
    for (const SpotRow& s : kSpotRows) {
        SCOPED_TRACE("item " + std::to_string(s.id));
        const StaticItemRow* r = Row(s.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->id, s.id);
        EXPECT_TRUE(SameText(r->itemName, s.name)) << Narrow(r->itemName);
        EXPECT_EQ(r->sizeType, ITEM_SIZETYPE(s.size, s.type, s.section));
        EXPECT_EQ(r->offset, s.offset);
        EXPECT_EQ(r->symbolId, s.symbol);
        EXPECT_EQ(r->staticFlags, s.flags);
        EXPECT_EQ(r->storeKind, s.storeKind);
        EXPECT_TRUE(SameText(r->sectionName, s.sectionName));
        EXPECT_TRUE(SameText(r->keyName, s.keyName));
        EXPECT_EQ(r->valueMap != nullptr, s.map);
        EXPECT_EQ(r->reserved, 0u);
        EXPECT_EQ(Ranges(TblFindAllowedValues(s.id)), s.allowed ? s.allowed : "");
    }
}

// ---- dump -------------------------------------------------------------------------------

LPCSTR SymbolNames(UINT id)
{
    switch (id) {
    case 704: return "VPD_vdmQuirewell";
    case 739: return "VPD_Fin500PortSet";
    case 1557: return "VPD_IDC_CMM_EDIT_FILE";
    }
    return nullptr;
}

TEST(ItemDump, RowsReadAsTheirCatalogueLines)
{
    struct Case {
        UINT id;
        TblItemSymbolNameFn names;
        const char* line;
    } cases[] = {
        {1, nullptr, "1 dmDeviceName wtext 64 at 0; sym 81"},
        {8, nullptr, "8 dmPaperSize s16 2 at 78; sym 505; allowed 256,267-271,512-515,517-562; map"},
        {13, nullptr, "13 dmDefaultSource s16 2 at 88; sym 498; flags 0x4; allowed 256-272,281-299; map"},
        {55, nullptr, "55 vdmFuncSelectScale b0 4 at 436; sym 553; flags 0x4"},
        {209, nullptr, "209 vdmPrnMethod u8 1 at 732; sym 517; INI printer name/\"PrnMethod\"; allowed 0-10; map"},
        {601, nullptr, "601 vdmPreviewPrint u8 1 at 1065; sym 1679; \"PreviewPrint\""},
        {704, SymbolNames, "704 (VPD_vdmQuirewell) u32 4 at 224; sym 10"},
        {723, SymbolNames, "723 - b0 4"},
        {739, SymbolNames, "739 (VPD_Fin500PortSet) b16 4; sym 102; none"},
        {739, nullptr, "739 - b16 4; sym 102; none"},
        {928, nullptr, "928 wdmUserSetType u16 2; sym 1404; flags 0x10; none; map"},
        {1453, nullptr, "1453 wdmPrintPostTray1Name text 17; sym 800; \"BINNAME\"/\"Tray1\""},
        {1557, SymbolNames, "1557 (VPD_IDC_CMM_EDIT_FILE) text 521; sym 1034; none"},
        {10003, nullptr, "10003 vdmLogCode text 9"},
        {10434, nullptr,
         "10434 vdmLockDstResolutionBoth u16 2; sym 1797; \"LockResolutionBoth\"; allowed 1-7,17-20,33-37; map"},
    };
    for (const Case& c : cases) {
        char buffer[512];
        memset(buffer, 'x', sizeof buffer);
        INT n = TblDumpItemRow(Row(c.id), c.names, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.line);
        EXPECT_EQ(n, (INT)strlen(c.line));
    }
}

TEST(ItemDump, EveryRowFitsAndShortBuffersFailCleanly)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    char buffer[512];
    for (INT i = 0; i < TblGetStaticItemCount(); i++)
        ASSERT_GT(TblDumpItemRow(&rows[i], nullptr, buffer, sizeof buffer), 0) << rows[i].id;

    const char* line = "8 dmPaperSize s16 2 at 78; sym 505; allowed 256,267-271,512-515,517-562; map";
    UINT len = (UINT)strlen(line);
    std::vector<char> exact(len + 1 + 8, 'x');
    EXPECT_EQ(TblDumpItemRow(Row(8), nullptr, exact.data(), len + 1), (INT)len);
    EXPECT_STREQ(exact.data(), line);
    EXPECT_EQ(exact[len + 1], 'x');  // nothing written past the given size
    for (UINT size : {len, 10u, 1u}) {
        std::vector<char> small(size + 8, 'x');
        EXPECT_EQ(TblDumpItemRow(Row(8), nullptr, small.data(), size), 0) << size;
        EXPECT_EQ(small[0], 0);
        EXPECT_EQ(small[size], 'x');
    }
    EXPECT_EQ(TblDumpItemRow(Row(8), nullptr, buffer, 0), 0);
    EXPECT_EQ(TblDumpItemRow(nullptr, nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(TblDumpItemRow(Row(8), nullptr, nullptr, 100), 0);
}

}  // namespace
