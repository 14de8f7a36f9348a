// Items: lookup, typed access over every type code and section, list slots, value maps with
// their second lists, tampered section bases, strings, units, change flags, fonts and the
// derived predicates.
#include "settings_fixture.h"
#include "settings/devmode/devmode_fields.h"
#include <vector>
#include "settings/tables/name_tables.h"
#include "settings/base/storage_state.h"
#include "session/ctx_open.h"
#include "settings/base/template_context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_blocks.h"

class ItemsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        SettingsTest::TearDown();
    }
    BYTE* Raw(UINT section, UINT64 offset)
    {
        static const UINT base[4] = {0, 0, 1236, 6500};
        return VbBytes(ctx_->values) + base[section] + offset;
    }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    DriverContext* ctx_ = NULL;
};

TEST_F(ItemsTest, FindByIdIndexesBothRuns)
{
    struct Case {
        UINT16 id;
        int row;
    } cases[] = {
        {1, 0},     {1557, 1556}, {10001, 1557}, {10434, 1990}, {0, -1},
        {1558, -1}, {9999, -1},   {10000, -1},   {10435, -1},   {65535, -1},
    };
    for (const Case& k : cases) {
        for (DriverContext* c : {ctx_, (DriverContext*)NULL}) {
            ItemDescriptor* d = ItemFindById(c, k.id);
            if (k.row < 0) EXPECT_EQ(d, nullptr) << k.id;
            else {
                ASSERT_NE(d, nullptr) << k.id;
                EXPECT_EQ(d - CtxOrTemplate(c)->items->rows, k.row) << k.id;
                EXPECT_EQ(d->id, k.id);
            }
        }
    }
    // A table with a hole is still searched: move one row away from its place.
    ItemDescriptor saved = ctx_->items->rows[99];
    ctx_->items->rows[99].id = 0;
    EXPECT_EQ(ItemFindById(ctx_, 100), nullptr);
    ctx_->items->rows[99] = saved;
    ItemTable shifted = *ctx_->items;
    shifted.rows = ctx_->items->rows + 1;  // every id one row early
    shifted.count = ctx_->items->count - 1;
    ItemTable* real = ctx_->items;
    ctx_->items = &shifted;
    EXPECT_EQ(ItemFindById(ctx_, 500), &real->rows[499]);
    EXPECT_EQ(ItemFindById(ctx_, 10434), &real->rows[1990]);
    EXPECT_EQ(ItemFindById(ctx_, 2), &real->rows[1]);
    ctx_->items = real;
}

TEST_F(ItemsTest, FindBySymbolCode)
{
    EXPECT_EQ(ItemFindBySymbolCode(ctx_, 492), Item(ctx_, 37));
    EXPECT_EQ(ItemFindBySymbolCode(ctx_, 0), nullptr);
    // Environment items have no symbol in their rows; the symbol table names them.
    const SymbolRow* s = CtxFindSymbolByName("VPD_vdmQuirewell");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ItemFindBySymbolCode(ctx_, s->symbolId), Item(ctx_, 704));
}

// The index a page set-up builds for its many symbol lookups answers for every symbol code what
// the walk of the table answers: the first row with the symbol, else the symbol table's item.
TEST_F(ItemsTest, SymbolIndexAnswersAsTheTableWalk)
{
    // A second row with the symbol of item 37: the first row still answers.
    struct Restore {
        ItemDescriptor* row;
        ItemDescriptor saved;
        UINT32* index;
        ~Restore()
        {
            *row = saved;
            ItemFreeSymbolIndex(index);
        }
    } restore{&ctx_->items->rows[899], ctx_->items->rows[899], NULL};
    ctx_->items->rows[899].symbolId = 492;
    UINT32* index = restore.index = ItemBuildSymbolIndex(ctx_);
    ASSERT_NE(index, nullptr);
    // The symbol of every row, and codes spread over the whole range (the symbol table's own).
    std::vector<UINT32> codes = {0, 1, 0xFFFF};
    for (INT i = 0; i < ctx_->items->count; i++) codes.push_back((UINT32)ctx_->items->rows[i].symbolId);
    for (UINT32 code = 2; code < 0xFFFF; code += 29) codes.push_back(code);
    const SymbolRow* environment = CtxFindSymbolByName("VPD_vdmQuirewell");
    ASSERT_NE(environment, nullptr);
    codes.push_back(environment->symbolId);
    int found = 0;
    for (UINT32 code : codes) {
        ItemDescriptor* want = ItemFindBySymbolCode(ctx_, (UINT16)code);
        ASSERT_EQ(ItemFindBySymbolCodeIn(ctx_, index, (UINT16)code), want) << code;
        found += want != nullptr;
    }
    EXPECT_EQ(ItemFindBySymbolCodeIn(ctx_, index, 492), Item(ctx_, 37));
    EXPECT_EQ(ItemFindBySymbolCodeIn(ctx_, NULL, 492), Item(ctx_, 37));
    EXPECT_EQ(ItemFindBySymbolCodeIn(ctx_, index, (UINT16)environment->symbolId), Item(ctx_, 704));
    EXPECT_GT(found, 500);
}

// Every item of every type code and section: the value lands at the fixed section base plus
// the item's offset and reads back with the type's width and sign.
TEST_F(ItemsTest, TypedAccessOverEveryItem)
{
    std::map<std::pair<UINT, UINT>, int> seen;
    BYTE pattern[8192];
    for (size_t i = 0; i < sizeof pattern; i++) pattern[i] = (BYTE)(i * 7 + 3);
    for (INT i = 0; i < ctx_->items->count; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        UINT type = ITEM_TYPE(d->sizeType), section = ITEM_SECTION(d->sizeType), size = ITEM_SIZE(d->sizeType);
        if (ItemIsListId(d->id) || section == 0) continue;
        UINT16 id = (UINT16)d->id;
        BYTE* raw = Raw(section, d->offset);
        ASSERT_EQ(ItemValuePtr(ctx_, d), raw) << id;
        seen[{type >= 16 && type <= 47 ? 16 : type, section}]++;
        switch (type) {
        case ITYPE_S8:
            Set(id, 0x1FE);
            EXPECT_EQ(Get(id), -2) << id;
            EXPECT_EQ(raw[0], 0xFE);
            break;
        case ITYPE_U8:
            Set(id, 0x1FE);
            EXPECT_EQ(Get(id), 254) << id;
            break;
        case ITYPE_S16:
            Set(id, 0x18001);
            EXPECT_EQ(Get(id), -32767) << id;
            EXPECT_EQ(VbGetU16(raw), 0x8001);
            break;
        case ITYPE_U16:
            Set(id, 0x18001);
            EXPECT_EQ(Get(id), 0x8001) << id;
            break;
        case ITYPE_S32:
            Set(id, 0x180000001ll);
            EXPECT_EQ(Get(id), (LONG_PTR)(INT32)0x80000001) << id;
            break;
        case ITYPE_U32:
            Set(id, 0x180000001ll);
            EXPECT_EQ(Get(id), 0x80000001ll) << id;
            EXPECT_EQ(VbGetU32(raw), 0x80000001u);
            break;
        default:
            if (type >= 16 && type <= 47) {
                UINT bit = type - 16;
                ASSERT_LT(bit / 8, size) << id;
                std::vector<BYTE> before(raw, raw + size);
                Set(id, 5);
                EXPECT_EQ(Get(id), 1) << id;
                Set(id, 0);
                EXPECT_EQ(Get(id), 0) << id;
                before[bit / 8] &= (BYTE) ~(1u << (bit % 8));
                EXPECT_EQ(std::vector<BYTE>(raw, raw + size), before) << "only bit " << bit << " of item " << id;
            } else {
                ASSERT_LE(size, sizeof pattern);
                Set(id, (LONG_PTR)pattern);
                EXPECT_EQ(Get(id), (LONG_PTR)raw) << id;
                EXPECT_EQ(memcmp(raw, pattern, size), 0) << id;
                Set(id, 0);
                EXPECT_EQ(std::vector<BYTE>(raw, raw + size), std::vector<BYTE>(size, 0)) << id;
            }
        }
        EXPECT_EQ(d->stateBits & 3, 1u) << id;
    }
    // The catalogue uses these type codes in these sections.
    for (UINT type : {1u, 2u, 4u, 5u, 6u, 10u, 11u, 16u}) {
        int sections = 0;
        for (UINT s = 1; s <= 3; s++) sections += seen.count({type, s});
        EXPECT_GT(sections, 0) << "type " << type;
    }
    for (UINT s = 1; s <= 3; s++) {
        int n = 0;
        for (auto& [k, v] : seen) n += k.second == s ? v : 0;
        EXPECT_GT(n, 0) << "section " << s;
    }
}

TEST_F(ItemsTest, SignAndWidthEdgeCases)
{
    struct Case {
        UINT16 id;
        LONG_PTR write, read;
    } cases[] = {
        {37, 255, -1},         // s8
        {35, 255, 255},        // u8 vdmMachineID
        {8, 0xFFFF, -1},       // s16
        {92, 0xFFFF, 0xFFFF},  // u16
    };
    for (const Case& k : cases) {
        ItemDescriptor* d = Item(ctx_, k.id);
        Set(k.id, k.write);
        EXPECT_EQ(Get(k.id), k.read) << k.id << " type " << ITEM_TYPE(d->sizeType);
    }
}

TEST_F(ItemsTest, WritesMarkAndRaiseChangeKinds)
{
    ItemDescriptor* d = Item(ctx_, 8);
    ctx_->work->changed = 0;
    d->runtimeFlags = 0x20000;
    CtxAddChangeFlags(ctx_, 0);
    Set(8, 9);
    EXPECT_EQ(ctx_->work->changed, 1);
    EXPECT_EQ(d->stateBits & 3, 1u);
    EXPECT_EQ(CtxGetChangeFlags(ctx_), 0x20000u);
    // Reads mark nothing; applied writes mark nothing.
    ItemDescriptor* e = Item(ctx_, 11);
    Get(11);
    ASSERT_TRUE(ItemSetAppliedValueById(ctx_, 11, 77, NULL));
    EXPECT_EQ(e->stateBits & 3, 0u);
    EXPECT_EQ(ItemGetAppliedValueById(ctx_, 11, NULL), 77);
    EXPECT_NE(Get(11), 77);
    // Lock-default reads come from their own block.
    ItemWriteBlockValue(ctx_->work->defaultBlock, e, 0);
    EXPECT_EQ(ItemGetLockDefaultValueById(ctx_, 11, NULL), 0);
}

TEST_F(ItemsTest, ScaleHorizontalDrivesVerticalOnlyForScaleTypeOne)
{
    struct Case {
        LONG_PTR type;
        LONG_PTR v;
    } cases[] = {{1, 90}, {2, 100}, {0, 100}};
    for (const Case& k : cases) {
        Set(ITEM_vdmScaleType, k.type);
        Set(ITEM_vdmScaleV, 100);
        Set(ITEM_vdmScaleH, 90);
        EXPECT_EQ(Get(ITEM_vdmScaleV), k.v) << k.type;
    }
}

TEST_F(ItemsTest, ListItemsLiveInTheirSlots)
{
    struct Case {
        UINT16 id;
        int slot;
    } cases[] = {{10005, 0}, {10007, 1}, {10009, 2}, {10011, 3}, {8, 0}, {10004, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(ItemListSlot(ctx_->values, k.id), VbBytes(ctx_->values) + 1584 + 8 * k.slot) << k.id;
    EXPECT_EQ(ItemListSlot(NULL, 10005), nullptr);

    ctx_->work->changed = 0;
    ItemDescriptor* d = Item(ctx_, 10005);
    BYTE* valueSlot = ItemValuePtr(ctx_, d);  // the 4-byte slot of the row stays untouched
    UINT32 before = VbGetU32(valueSlot);
    void* table = UtilAllocZero(128);
    Set(10005, (LONG_PTR)table);
    EXPECT_EQ(VbGetPtr(ItemListSlot(ctx_->values, 10005)), table);
    EXPECT_EQ(Get(10005), (LONG_PTR)table);
    EXPECT_EQ(VbGetU32(valueSlot), before);
    EXPECT_EQ(ctx_->work->changed, 0);
    EXPECT_EQ(d->stateBits & 3, 0u);
    // The applied copy has slots of its own.
    EXPECT_NE(ItemGetAppliedValueById(ctx_, 10005, NULL), (LONG_PTR)table);
    // The context frees what its values hold when it is destroyed.
}

TEST_F(ItemsTest, AListWriteWithoutValuesIsRefusedBeforeAnyStore)
{
    DriverContext* bare = OpenUi(4);
    ASSERT_EQ(bare->values, nullptr);
    EXPECT_FALSE(ItemSetStoredValueById(bare, 10005, 0x1234, NULL));
    EXPECT_EQ(ItemGetStoredValueById(bare, 10005, NULL), 0);
    CtxDestroy(bare, CTX_RELEASE_DESTROY);
    // The template is never written.
    EXPECT_FALSE(ItemSetStoredValueById(NULL, 8, 9, NULL));
    EXPECT_FALSE(ItemSetStoredValueById(NULL, 10005, 0x1234, NULL));
}

TEST_F(ItemsTest, TamperedSectionBaseWordsAreRejected)
{
    struct Case {
        UINT16 word;
        UINT16 bad;
        UINT16 itemInSection;
        UINT16 itemElsewhere;
    } cases[] = {
        {363, 0xFFFF, 10012, 8},                             // section 2 word far past the block
        {363, 0, 10012, 8},                                  // section 2 word pointing at the devmode
        {365, 0xFFF0, 916, 10012},                           // section 3 word
        {365, 1236, 916, 8},       {361, 0x8000, 8, 10012},  // section 1 word
    };
    for (const Case& k : cases) {
        Set(k.itemInSection, 0);
        Set(k.itemElsewhere, 3);
        BYTE* w = VbBytes(ctx_->values) + k.word;
        VbPutU16(w, k.bad);
        // AddressSanitizer would report any access outside the block.
        EXPECT_FALSE(ItemSetStoredValueById(ctx_, k.itemInSection, 5, NULL)) << k.word;
        EXPECT_EQ(Get(k.itemInSection), 0) << k.word;
        EXPECT_EQ(ItemValuePtr(ctx_, Item(ctx_, k.itemInSection)), nullptr);
        EXPECT_EQ(Get(k.itemElsewhere), 3) << k.word;
        WCHAR buf[64];
        EXPECT_EQ(ItemGetString(ctx_, Item(ctx_, k.itemInSection), buf), nullptr);
        VbWriteSectionBases(ctx_->values);
        EXPECT_TRUE(ItemSetStoredValueById(ctx_, k.itemInSection, 5, NULL));
        EXPECT_EQ(VbGetU16(w), k.word == 361 ? 0 : k.word == 363 ? 1236 : 6500);
    }
    // A whole devmode copied in from outside with garbage in its header words.
    memset(VbBytes(ctx_->values) + 349, 0xEE, 20);
    EXPECT_EQ(Get(10012), 0);
    EXPECT_FALSE(ItemSetStoredValueById(ctx_, 916, 5, NULL));
    CtxPushDevmodeHistory(ctx_);
    CtxPopDevmodeHistory(ctx_, TRUE);
}

// ---- value maps ---------------------------------------------------------------------------------

static INT32 g_Landscape = 0;
static INT32 PrintPaperLandscape(DriverContext*) { return g_Landscape; }

TEST_F(ItemsTest, ValueMapsAndTheirSecondLists)
{
    ItemDescriptor* paper = Item(ctx_, 8);
    EXPECT_EQ(ItemStoredToOptionValue(ctx_, paper, 9), 41);
    EXPECT_EQ(ItemOptionToStoredValue(ctx_, paper, 41), 9);
    EXPECT_EQ(ItemOptionToStoredValue(ctx_, paper, 41 + 0x10000), 9);  // compared as 16 bits
    Set(8, 9);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, 8, NULL), 41);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, 8, 41, NULL));
    EXPECT_EQ(Get(8), 9);
    EXPECT_TRUE(ItemIsStoredValueListed(ctx_, paper, 9));
    // A stored value the model does not offer maps to itself and is not listed.
    const ItemValueMap* m = paper->aux->valueMap;
    for (; m->optionCode && m->optionCode != ITEM_OPTION_NOT_OFFERED; m++) {}
    ASSERT_EQ(m->optionCode, ITEM_OPTION_NOT_OFFERED);
    EXPECT_EQ(ItemStoredToOptionValue(ctx_, paper, m->storedValue), (LONG_PTR)m->storedValue);
    EXPECT_FALSE(ItemIsStoredValueListed(ctx_, paper, m->storedValue));
    // Without a map values pass unchanged.
    ItemDescriptor* copies = Item(ctx_, 12);
    EXPECT_EQ(ItemStoredToOptionValue(ctx_, copies, 7), 7);
    EXPECT_EQ(ItemOptionToStoredValue(ctx_, copies, 7), 7);
    EXPECT_FALSE(ItemIsStoredValueListed(ctx_, copies, 7));

    // The second lists: 92 and 94 by the orientation, 120 and 121 by the printed paper.
    CtxBuildHooks hooks = {.loadImage = FakeLoadImage,
                           .createDefault = CtxCreateBareBlock,
                           .isPrintPaperLandscape = PrintPaperLandscape};
    CtxSetBuildHooks(&hooks);
    struct Case {
        UINT16 id;
        bool byOrientation;
    } cases[] = {{92, true}, {94, true}, {120, false}, {121, false}};
    for (const Case& k : cases) {
        ItemDescriptor* d = Item(ctx_, k.id);
        const ItemValueMap* first = d->aux->valueMap;
        const ItemValueMap* second = first;
        while (second->optionCode) second++;
        second++;
        ASSERT_NE(second->optionCode, 0) << k.id << " has a second list";
        // A stored value whose option differs between the two lists.
        const ItemValueMap* pick = NULL;
        for (const ItemValueMap* s = second; s->optionCode && !pick; s++) {
            if (s->optionCode == ITEM_OPTION_NOT_OFFERED) continue;
            LONG_PTR inFirst = -1;
            for (const ItemValueMap* f = first; f->optionCode; f++)
                if (f->storedValue == s->storedValue && f->optionCode != ITEM_OPTION_NOT_OFFERED) {
                    inFirst = f->optionCode;
                    break;
                }
            if (inFirst != s->optionCode) pick = s;
        }
        ASSERT_NE(pick, nullptr) << k.id;
        if (k.byOrientation) Set(7, 1);
        else g_Landscape = 0;
        EXPECT_NE(ItemStoredToOptionValue(ctx_, d, pick->storedValue), pick->optionCode) << k.id;
        if (k.byOrientation) Set(7, 2);
        else g_Landscape = 1;
        EXPECT_EQ(ItemStoredToOptionValue(ctx_, d, pick->storedValue), pick->optionCode) << k.id;
        EXPECT_EQ(ItemOptionToStoredValue(ctx_, d, pick->optionCode), (LONG_PTR)pick->storedValue) << k.id;
        EXPECT_TRUE(ItemIsStoredValueListed(ctx_, d, pick->storedValue));
        Set(7, 1);
        g_Landscape = 0;
    }
}

TEST_F(ItemsTest, PerContextValueMapsAndControlForms)
{
    static const ItemValueMap map[] = {{0, 200, 0}, {1, 201, 0}, {0, 0, 0}};
    ItemDescriptor* d = Item(ctx_, 37);
    d->aux->valueMap = map;
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, 37, 201, NULL));
    EXPECT_EQ(Get(37), 1);
    EXPECT_EQ(Item(TblGetTemplateContext(), 37)->aux->valueMap != map, true);
    ControlRow control = {};
    control.symbolId = 492;
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, &control), 201);
    ASSERT_TRUE(ItemSetControlOptionValue(ctx_, &control, 200));
    EXPECT_EQ(Get(37), 0);
    ItemDescriptor* out = NULL;
    EXPECT_EQ(ItemGetOptionValueBySymbol(ctx_, 492, &out), 200);
    EXPECT_EQ(out, d);
}

// ---- strings -------------------------------------------------------------------------------------

TEST_F(ItemsTest, StringsKeepWithinTheItemAndConvertAnsi)
{
    // Find a narrow and a wide text item.
    ItemDescriptor *narrow = NULL, *wide = NULL, *number = Item(ctx_, 8);
    for (INT i = 0; i < ctx_->items->count; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        UINT t = ITEM_TYPE(d->sizeType), s = ITEM_SIZE(d->sizeType);
        if (!narrow && t == ITYPE_TEXT && s >= 8 && s <= 40) narrow = d;
        if (!wide && t == ITYPE_WTEXT && s >= 16 && s <= 80) wide = d;
    }
    ASSERT_TRUE(narrow && wide);
    UINT ns = ITEM_SIZE(narrow->sizeType), ws = ITEM_SIZE(wide->sizeType);
    std::u16string longText(300, u'é');
    std::vector<WCHAR> buf(600);

    ASSERT_NE(ItemSetString(ctx_, narrow, longText.c_str()), nullptr);
    BYTE* p = ItemValuePtr(ctx_, narrow);
    EXPECT_EQ(p[ns - 1], 0);
    EXPECT_EQ(p[ns - 2], 0xE9);  // é in code page 1252
    ItemGetString(ctx_, narrow, buf.data());
    EXPECT_EQ(std::u16string(buf.data()), std::u16string(ns - 1, u'é'));
    EXPECT_EQ(narrow->stateBits & 3, 1u);

    ASSERT_NE(ItemSetString(ctx_, wide, longText.c_str()), nullptr);
    ItemGetString(ctx_, wide, buf.data());
    EXPECT_EQ(std::u16string(buf.data()).size(), ws / 2 - 1);
    ItemSetString(ctx_, wide, u"ab");
    ItemGetString(ctx_, wide, buf.data());
    EXPECT_EQ(U8(buf.data()), "ab");
    // Zero-filled before the store: no leftovers of the longer text.
    EXPECT_EQ(VbGetU16(ItemValuePtr(ctx_, wide) + 6), 0);

    ItemGetString(ctx_, number, buf.data());
    EXPECT_EQ(U8(buf.data()), "wrong");
    EXPECT_EQ(ItemGetString(ctx_, NULL, buf.data()), nullptr);
    EXPECT_EQ(ItemGetString(ctx_, narrow, NULL), nullptr);
}

TEST_F(ItemsTest, NarrowStringsNeverSplitADoubleByteCharacter)
{
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.acp = 932;
    PlatSetMachineConfig(&cfg);
    ItemDescriptor* narrow = NULL;
    for (INT i = 0; i < ctx_->items->count && !narrow; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        if (ITEM_TYPE(d->sizeType) == ITYPE_TEXT && ITEM_SIZE(d->sizeType) % 2 == 1 && ITEM_SIZE(d->sizeType) >= 9)
            narrow = d;
    }
    ASSERT_NE(narrow, nullptr);
    UINT size = ITEM_SIZE(narrow->sizeType);
    // One ASCII letter, then double-byte characters: the last one that fits ends one byte short.
    std::u16string text = u"a" + std::u16string(size, u'漢');
    ItemSetString(ctx_, narrow, text.c_str());
    BYTE* p = ItemValuePtr(ctx_, narrow);
    UINT len = (UINT)strlen((const char*)p);
    EXPECT_EQ(len, size - 2);  // "a" and (size - 3) / 2 pairs: the next pair would need the last byte
    std::vector<WCHAR> buf(size + 1);
    ItemGetString(ctx_, narrow, buf.data());
    EXPECT_EQ(std::u16string(buf.data()), u"a" + std::u16string((size - 3) / 2, u'漢'));
}

TEST_F(ItemsTest, ResourceStringsGoIntoTextItems)
{
    ResSetStringProvider([](DriverContext*, UINT id, LPWSTR buf, INT32 cap) -> INT32 {
        if (id != 752) return 0;
        const char16_t s[] = u"Custom";
        memcpy(buf, s, sizeof s);
        return 6;
    });
    ItemDescriptor* wide = NULL;
    for (INT i = 0; i < ctx_->items->count && !wide; i++)
        if (ITEM_TYPE(ctx_->items->rows[i].sizeType) == ITYPE_WTEXT) wide = &ctx_->items->rows[i];
    ASSERT_TRUE(ItemSetOptionValueOrText(ctx_, (UINT16)wide->id, 752));
    WCHAR buf[600];
    ItemGetString(ctx_, wide, buf);
    EXPECT_EQ(U8(buf), "Custom(0.0 x 0.0)");                             // the custom size's name carries its size
    ASSERT_TRUE(ItemSetOptionValueOrText(ctx_, (UINT16)wide->id, 999));  // missing string: empty
    ItemGetString(ctx_, wide, buf);
    EXPECT_EQ(U8(buf), "");
    ASSERT_TRUE(ItemSetOptionValueOrText(ctx_, 8, 41));  // a number item takes the option value
    EXPECT_EQ(Get(8), 9);
    EXPECT_FALSE(ItemSetOptionValueOrText(ctx_, 9999, 1));
    ResSetStringProvider(NULL);
}

// ---- units -----------------------------------------------------------------------------------------

TEST_F(ItemsTest, DisplayUnitConversions)
{
    struct Case {
        UINT kind;
        UINT32 v, res, dots;
    } toDots[] = {
        {1, 2100, 1200, 9920}, {1, 2100, 600, 4960}, {2, 850, 1200, 10200},
        {1, 1, 1200, 4},       {1, 0, 1200, 0},      {3, 100, 1200, 0},
    };
    for (const Case& k : toDots) EXPECT_EQ(ItemDisplayUnitsToDots(k.kind, k.v, k.res), k.dots) << k.v;
    EXPECT_EQ(ItemDotsToDisplayUnits(1, 9920, 1200), 2100u);
    EXPECT_EQ(ItemDotsToDisplayUnits(2, 10200, 1200), 850u);
    EXPECT_EQ(ItemDotsToDisplayUnits(1, 4960, 600), 2100u);
    EXPECT_EQ(ItemDotsToDisplayUnits(0, 4960, 600), 0u);
    // No division by zero at any resolution.
    EXPECT_EQ(UnitDotsToTenthMm(100, 0), 0u);
    EXPECT_EQ(UnitDotsToHundredthInch(100, 50), 0u);
    EXPECT_EQ(UnitRescale(100, 0, 600), 0u);
    EXPECT_EQ(ItemDotsToDisplayUnits(1, 100, 0), 0u);
    // At the top of the range the search ends (the dots of a unit count no longer fit 32 bits).
    EXPECT_EQ(ItemDotsToDisplayUnits(1, 0xFFFFFFFFu, 1200), 909101411u);
    EXPECT_EQ(ItemDotsToDisplayUnits(2, 0xFFFFFFFFu, 1200), 357913942u);
    // Large values stay exact in 32 bits.
    EXPECT_EQ(UnitTenthMmToDots(100000, 1200), 472440u);

    Set(ITEM_vdmDspUnit, 0);
    EXPECT_TRUE(ItemIsUnitMillimetre(ctx_));
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, 0, 9920), 2100);
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, 0, -5), 0);
    EXPECT_EQ(ItemSetFromDisplayUnits(ctx_, 0, 2100), 9920);
    EXPECT_EQ(ItemSetFromDisplayUnits(ctx_, 0, -1), 0);
    EXPECT_EQ(ItemSetFromDisplayUnits(ctx_, 916, 2100), 9920);
    EXPECT_EQ(Get(916), 9920);
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, 916, 0), 2100);
}

TEST_F(ItemsTest, CustomSizeLimits)
{
    struct Case {
        LONG unit;
        UINT16 id;
        LONG lo, hi;
    } cases[] = {
        {0, 916, 700, 2160},
        {0, 917, 1480, 9000},
        {1, 916, 276, 850},
        {1, 917, 583, 3543},
    };
    for (const Case& k : cases) {
        Set(ITEM_vdmDspUnit, k.unit);
        LONG lo = -1, hi = -1;
        ASSERT_TRUE(ItemGetCustomSizeLimits(ctx_, k.id, &lo, &hi));
        EXPECT_EQ(lo, k.lo) << k.unit << " " << k.id;
        EXPECT_EQ(hi, k.hi) << k.unit << " " << k.id;
    }
    LONG lo, hi;
    EXPECT_FALSE(ItemGetCustomSizeLimits(ctx_, 8, &lo, &hi));
}

// ---- change flags ----------------------------------------------------------------------------------

TEST_F(ItemsTest, ChangeFlagWord)
{
    CtxAddChangeFlags(ctx_, 0);
    EXPECT_EQ(CtxAddChangeFlags(ctx_, 0x10000005), 0x10000005u);
    EXPECT_EQ(CtxAddChangeFlags(ctx_, 0x20000000), 0x30000005u);  // no low bits: the low word stays
    EXPECT_EQ(CtxAddChangeFlags(ctx_, 0x0003), 0x30000003u);      // low bits replace the low word
    EXPECT_EQ(CtxAddChangeFlags(ctx_, 0), 0u);
    CtxAddChangeFlags(ctx_, 0x30010000);
    CtxPushDevmodeHistory(ctx_);
    CtxClearChangeFlags(ctx_, 0x10010000);
    EXPECT_EQ(CtxGetChangeFlags(ctx_), 0x20000000u);
    EXPECT_EQ(ctx_->work->historyChangeMasks[0], 0x20010000u);  // only bits 28-31 there
    CtxSetFileLoadError(ctx_, 3);
    EXPECT_EQ(CtxGetFileLoadError(ctx_), 3);
}

// ---- fonts ------------------------------------------------------------------------------------------

static void PutName(BYTE* row, int at, const char16_t* s)
{
    for (int i = 0; s[i]; i++) VbPutU16(row + 2 * (at + i), s[i]);
}

TEST_F(ItemsTest, PrinterFontsAndSubstitution)
{
    BYTE* devices = (BYTE*)UtilAllocZero(2 * 68);
    BYTE* options = (BYTE*)UtilAllocZero(68);
    PutName(devices, 2, u"Courier");
    PutName(devices + 68, 2, u"Gothic");
    PutName(options, 2, u"Barcode");
    Set(10006, 2);
    Set(10007, (LONG_PTR)devices);
    Set(10008, 1);
    Set(10009, (LONG_PTR)options);
    EXPECT_EQ(DmGetPrinterFontCount(ctx_), 3);
    EXPECT_EQ(U8(DmGetPrinterFontName(ctx_, 1)), "Gothic");
    EXPECT_EQ(U8(DmGetPrinterFontName(ctx_, 2)), "Barcode");
    EXPECT_EQ(U8(DmGetPrinterFontName(ctx_, 3)), "");
    EXPECT_EQ(U8(DmGetPrinterFontName(ctx_, -1)), "");

    BYTE* table = (BYTE*)UtilAllocZero(2 * 128);
    PutName(table, 0, u"Arial");
    PutName(table, 32, u"Gothic");
    std::u16string full(32, u'W');  // a face name of the full 32 characters
    PutName(table + 128, 0, full.c_str());
    PutName(table + 128, 32, u"Courier");
    ASSERT_TRUE(DmReplaceFontTable(ctx_, 2, table));
    EXPECT_EQ(U8(DmLookupFontSubstitute(ctx_, u"Arial")), "Gothic");
    EXPECT_EQ(U8(DmLookupFontSubstitute(ctx_, full.c_str())), "Courier");
    EXPECT_EQ(U8(DmLookupFontSubstitute(ctx_, (full + u"X").c_str())), "Courier");  // printer font 0
    EXPECT_EQ(U8(DmLookupFontSubstitute(ctx_, u"arial")), "Courier");
    EXPECT_FALSE(DmReplaceFontTable(ctx_, 0, NULL));
    WCHAR name[32];
    Set(ITEM_vdmLanguageID, 1);  // English
    EXPECT_EQ(U8(UtilGetDefaultFontName(ctx_, name)), "Arial");
    Set(ITEM_vdmLanguageID, 0);  // Japanese
    EXPECT_EQ(U8(UtilGetDefaultFontName(ctx_, name)), "ＭＳ Ｐゴシック");
    // The saved copy and the values free their own lists when the context goes.
    CtxSaveDevmodeCopy(ctx_);
    EXPECT_NE(ItemGetAppliedValueById(ctx_, 10007, NULL), (LONG_PTR)devices);
}

// ---- derived items -----------------------------------------------------------------------------------

TEST_F(ItemsTest, AutomaticOutputPaper)
{
    struct Case {
        LONG_PTR driverType, locale, hidden16;
        INT64 sizeClass;
        INT32 paper;
    } cases[] = {
        {0, 0, 0, 0, DMPAPER_A3}, {0, 0, 0, 1, DMPAPER_A4},      {1, 1, 0, 0, DMPAPER_TABLOID}, {1, 1, 0, 1, DMPAPER_LETTER},
        {1, 1, 1, 1, DMPAPER_A4}, {0, 0, 1, 0, DMPAPER_TABLOID}, {1, 0, 0, 1, DMPAPER_A4},
    };
    for (const Case& k : cases) {
        Set(ITEM_vdmDriverType, k.driverType);
        Set(ITEM_vdmLocaleID, k.locale);
        Set(ITEM_vdmHiddenFunc16, k.hidden16);
        g_ModuleLog.sizeClassAnswer = k.sizeClass;
        EXPECT_EQ(ItemGetAutoOutputPaper(ctx_), k.paper) << k.driverType << k.locale << k.hidden16 << k.sizeClass;
    }
    Set(ITEM_vdmDriverType, 0);
    Set(ITEM_vdmHiddenFunc16, 0);
    g_ModuleLog.sizeClassAnswer = 0;  // automatic paper A3
    // Output paper: a fixed size is itself, 1024 follows dmPaperSize, 1025-1028 are automatic.
    Set(8, DMPAPER_A4);
    Set(ITEM_vdmOutPaperSize, 12);
    EXPECT_EQ(ItemGetOutputPaperSize(ctx_), 12);
    Set(ITEM_vdmOutPaperSize, 1026);
    EXPECT_EQ(ItemGetOutputPaperSize(ctx_), DMPAPER_A3);
    Set(ITEM_vdmOutPaperSize, 1024);
    EXPECT_EQ(ItemGetOutputPaperSize(ctx_), DMPAPER_A4);
    // Fit to the automatic paper: front function bit 0x8, the fit switch, a paper of the group.
    Set(ITEM_vdmFrontFunc, 0x8);
    Set(ITEM_vdmExtOutput2A4Fit, 1);
    Set(8, 267);
    EXPECT_TRUE(ItemNeedsFitToAutoPaper(ctx_));
    EXPECT_EQ(ItemGetOutputPaperSize(ctx_), DMPAPER_A3);
    Set(ITEM_vdmPrnMethod, 5);
    EXPECT_FALSE(ItemNeedsFitToAutoPaper(ctx_));
    Set(ITEM_vdmPrnMethod, 0);
    Set(ITEM_vdmFuncSelectScale, 1);
    Set(ITEM_vdmScaleType, 1);
    EXPECT_FALSE(ItemNeedsFitToAutoPaper(ctx_));
    Set(ITEM_vdmScaleType, 2);
    EXPECT_TRUE(ItemNeedsFitToAutoPaper(ctx_));
    Set(8, 12);  // in the other group
    EXPECT_FALSE(ItemNeedsFitToAutoPaper(ctx_));
}

TEST_F(ItemsTest, AuthenticationFieldsAndCharsets)
{
    ItemSetString(ctx_, Item(ctx_, 1112), u"user");
    ItemSetString(ctx_, Item(ctx_, 1114), u"key");
    ItemSetString(ctx_, Item(ctx_, 1113), u"");
    Set(10354, 0);
    EXPECT_EQ(ItemGetAuthFieldsFilled(ctx_, 7), 0);
    Set(10354, 1);
    Set(10355, 0);
    EXPECT_EQ(ItemGetAuthFieldsFilled(ctx_, 7), 1);
    Set(10355, 1);
    EXPECT_EQ(ItemGetAuthFieldsFilled(ctx_, 7), 5);
    EXPECT_EQ(ItemGetAuthFieldsFilled(ctx_, 6), 4);

    struct Case {
        UINT acp;
        UINT32 code;
    } cases[] = {{932, 1}, {1252, 2}, {1250, 3}, {1251, 5}, {936, 8}, {950, 9}, {949, 13}};
    for (const Case& k : cases) {
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.acp = k.acp;
        PlatSetMachineConfig(&cfg);
        EXPECT_EQ(ItemAcpCharsetCode(), k.code) << k.acp;
    }
    ItemSetAuthCharsets(ctx_, 3);
    EXPECT_EQ(Get(613), 13);
    EXPECT_EQ(Get(614), 13);
}

TEST_F(ItemsTest, TextFilterLocksAndSmallPredicates)
{
    struct Case {
        WCHAR c;
        int kind;
        BOOL ok;
    } cases[] = {
        {':', 1, TRUE}, {233, 1, TRUE},  {'"', 1, FALSE}, {9, 1, FALSE},   {8, 1, TRUE},
        {'"', 2, TRUE}, {256, 2, FALSE}, {31, 2, FALSE},  {'a', 3, FALSE}, {255, 1, TRUE},
    };
    for (const Case& k : cases) EXPECT_EQ(ItemIsTextCharAllowed(k.c, k.kind), k.ok) << (int)k.c << " " << k.kind;

    BOOL(*locks[])
    (DriverContext*) = {ItemIsDefaultLocked,   ItemIsTrayLocked,       ItemIsMediaLocked,
                        ItemIsNupKindLocked,   ItemIsNupKindAllLocked, ItemIsDuplexLocked,
                        ItemIsPrintTypeLocked, ItemIsResolutionLocked, ItemIsColorLocked};
    for (UINT16 i = 0; i < 9; i++) {
        EXPECT_FALSE(locks[i](ctx_));
        Set(10418 + i, 1);
        EXPECT_TRUE(locks[i](ctx_)) << 10418 + i;
        EXPECT_TRUE(ItemAnyLockBitSet(ctx_));
        Set(10418 + i, 0);
    }
    EXPECT_FALSE(ItemAnyLockBitSet(ctx_));
    Set(10433, 1);
    EXPECT_TRUE(ItemAnyLockBitSet(ctx_));

    struct Lang {
        LONG_PTR id;
        BOOL comma;
    } langs[] = {{0, FALSE}, {1, FALSE}, {2, TRUE}, {15, TRUE}, {16, FALSE}};
    for (const Lang& l : langs) {
        Set(ITEM_vdmLanguageID, l.id);
        EXPECT_EQ(ItemLanguageUsesDecimalComma(ctx_), l.comma) << l.id;
    }
    Set(1462, 1);
    EXPECT_EQ(ItemGetCustomFunc(ctx_, 1462), 1);
    EXPECT_EQ(ItemGetCustomFunc(ctx_, 8), 0);
    ItemSetUnlessCodeOne(1, 10014, 7, ctx_);
    EXPECT_EQ(Get(10014), 0);
    ItemSetUnlessCodeOne(2, 10014, 1, ctx_);
    EXPECT_EQ(Get(10014), 1);
}

// ---- model INI and the print-notification module --------------------------------------------------

TEST_F(ItemsTest, DriverIdComesFromTheModelIniInTheDriverDirectory)
{
    // Without driver information the driver directory is the 64-bit spool driver folder.
    WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3") + "/VX95D172.ini",
                  "[ZANDO NOVRA TQ K736 VPLX]\r\nDriverID=42\r\n");
    Set(684, 7);
    ASSERT_TRUE(ItemDriverIdLoad(ctx_));
    EXPECT_EQ(Get(684), 42);
    EXPECT_EQ(U8(ctx_->work->storage->modelIniPath), "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95D172.ini");
}

TEST_F(ItemsTest, PrintNotificationCapabilities)
{
    // 530 and 531 start as 1 and 0; -1 in the table means "left alone".
    struct Case {
        const char* ini;
        UINT32 flags;
        LONG_PTR s562, s563, v530, v531;
    } cases[] = {
        {NULL, 0, 0, 0, -1, -1},  // no module
        {"Capability=3\r\nValue=2\r\n", 0, 1, 1, 0, 1},
        {"Capability=1\r\nValue=2\r\n", 1, 1, 0, -1, -1},  // flags bit 0: capability only
        {"Capability=3\r\nFail=1\r\n", 0, 0, 0, -1, -1},
        {"Capability=2\r\nValue=2\r\nFail=2\r\n", 0, 0, 1, -1, -1},  // the value call fails
        {"Capability=3\r\nPrinter=Other\r\n", 0, 0, 0, 0, 0},
    };
    std::string sys = Host(u"C:\\Windows\\System32");
    for (const Case& k : cases) {
        const char* what = k.ini ? k.ini : "no module";
        if (k.ini) {
            WriteHostFile(sys + "/ZIRADev.dll", ReadHostFile(std::string(VPLX_BIN_DIR) + "/ZIRADev.dll"));
            WriteHostFile(sys + "/ZIRADev.ini", std::string("[Notification]\r\n") + k.ini);
        }
        Set(562, 1);
        Set(563, 1);
        Set(530, 1);
        Set(531, 0);
        ItemLoadPrintNotificationCaps(ctx_, k.flags);
        EXPECT_EQ(Get(562), k.s562) << what;
        EXPECT_EQ(Get(563), k.s563) << what;
        EXPECT_EQ(Get(530), k.v530 < 0 ? 1 : k.v530) << what;
        EXPECT_EQ(Get(531), k.v531 < 0 ? 0 : k.v531) << what;
    }
}
