// The driver's constant tables, their lookups and accessors, the private devmode fields and
// the fixed switches of this build.
#include "settings_fixture.h"
#include "settings/devmode/devmode_fields.h"
#include "install/inst_server_lists.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_layout.h"
#include "rules/rule_accessors.h"
#include "settings/items/items.h"
#include "storage/storage_vsu_select.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/item_catalogue.h"
#include "session/ctx_open.h"
#include "settings/tables/message_table.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_pictures.h"
#include "settings/caps/caps_resolutions.h"

class StaticTablesTest : public SettingsTest {};

// A context reads its own copy of the model record: the private header and the common block
// it writes, and the model code the rules see, follow the copy; the format checks keep judging
// against the model this driver was built for, so a header written from a changed copy fails
// them at the field that differs.
TEST_F(StaticTablesTest, ContextModelRecordDrivesItsReaders)
{
    DriverContext* c = OpenUi();
    // A devmode of this model: its sizes, machine id and driver type; the header is written below.
    alignas(8) BYTE bytes[VDM_SIZE] = {};
    DEVMODEW* dm = (DEVMODEW*)bytes;
    dm->dmSize = VDM_PUBLIC_SIZE;
    dm->dmDriverExtra = VDM_PRIVATE_SIZE;
    bytes[VDM_OFS_MACHINE_ID] = (BYTE)MiGetNumber(NULL, MI_MODEL_CODE);
    DmDevmodePrivateHeaderInit(dm, c);
    ASSERT_EQ(DmCheckFormatOf(dm, DM_CHECK_CURRENT_FORMAT), DMFMT_OK);
    DmFormatReference before;
    DmGetFormatReference(&before);

    struct Header {
        int slot;
        UINT64 value;
        UINT offset;
        DmFormatResult result;
    } headers[] = {
        {MI_MODEL_TAG, 0x12345678, VDM_OFS_MODEL_TAG, DMFMT_MODEL_TAG},
        {MI_DEVMODE_VERSION, 321, VDM_OFS_VERSION, DMFMT_VERSION},
    };
    for (const Header& h : headers) {
        UINT64 own = c->modelInfo->slot[h.slot].number;
        c->modelInfo->slot[h.slot].number = h.value;
        DmDevmodePrivateHeaderInit(dm, c);
        EXPECT_EQ(VbGetU32(bytes + h.offset), (UINT32)h.value) << h.slot;
        EXPECT_EQ(DmCheckFormatOf(dm, DM_CHECK_CURRENT_FORMAT), h.result) << h.slot;
        c->modelInfo->slot[h.slot].number = own;
        DmDevmodePrivateHeaderInit(dm, c);
        EXPECT_EQ(DmCheckFormatOf(dm, DM_CHECK_CURRENT_FORMAT), DMFMT_OK) << h.slot;
    }
    DmFormatReference after;
    DmGetFormatReference(&after);
    EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);

    c->modelInfo->slot[MI_MODEL_CODE].number = 145;
    EXPECT_EQ(RuleGetModelCode(c), 145u);
    EXPECT_EQ(RuleGetModelCode(NULL), before.modelCode);

    // The common block's texts, cut to their 16-byte fields.
    struct Text {
        int slot;
        const char16_t* value;
        UINT offset;
        const char* stored;
    } texts[] = {
        {MI_SETTINGS_INI, u"OTHER.ini", VDM_OFS_INI_FILE_NAME, "OTHER.ini"},
        {MI_CDC_VERSION, u"02.50", VDM_OFS_CDC_VERSION, "02.50"},
        {MI_VPJL_VERSION, u"0123456789abcdefXYZ", VDM_OFS_VPJL_VERSION, "0123456789abcde"},
    };
    for (const Text& t : texts) c->modelInfo->slot[t.slot].text = t.value;
    DmInitCommonBlock(c);
    for (const Text& t : texts) {
        EXPECT_STREQ((const char*)VbBytes(c->values) + t.offset, t.stored) << t.slot;
        EXPECT_EQ(U8(MiGetText(c, t.slot)), U8(t.value)) << t.slot;
        EXPECT_NE(U8(MiGetText(NULL, t.slot)), U8(t.value)) << t.slot;  // the template keeps its own
    }
    // Slots beyond the record read as nothing.
    for (int slot : {-1, MODEL_INFO_SLOTS, 1000}) {
        EXPECT_EQ(MiGetNumber(c, slot), 0u) << slot;
        EXPECT_EQ(MiGetText(c, slot), nullptr) << slot;
    }
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST(StaticTables, MessagesAndNameLookups)
{
    EXPECT_EQ(CtxMessageCount(NULL), 62);
    const MessageRow* a = CtxFindMessageById(NULL, 384);
    const MessageRow* b = CtxFindMessageById(NULL, 408);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->stringId, 10059);
    EXPECT_EQ(b->stringId, 10059);
    EXPECT_STREQ(a->name, "VPD_OverlauIllegalMessage");
    EXPECT_EQ(CtxFindMessageById(NULL, 394)->stringId, CtxFindMessageById(NULL, 404)->stringId);
    EXPECT_EQ(CtxFindMessageByName(NULL, "VPD_ResoLockOn1200Message")->messageId, 412);
    EXPECT_EQ(CtxFindMessageByName(NULL, "VPD_NoSuchMessage"), nullptr);
    EXPECT_EQ(CtxFindMessageById(NULL, 350), nullptr);
    EXPECT_EQ(CtxGetMessageRow(NULL, 0)->messageId, 351);
    EXPECT_EQ(CtxGetMessageRow(NULL, 61)->messageId, 412);
    EXPECT_EQ(CtxGetMessageRow(NULL, 62), nullptr);
    // Every message name is a symbol with the message id as its symbol id.
    for (INT32 i = 0; i < CtxMessageCount(NULL); i++) {
        const MessageRow* m = CtxGetMessageRow(NULL, i);
        const SymbolRow* s = CtxFindSymbolByName(m->name);
        ASSERT_NE(s, nullptr) << m->name;
        EXPECT_EQ(s->symbolId, m->messageId) << m->name;
    }
    const ValueNameRow* v = CtxFindValueSymbol(8, 41);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->name, "IDS_PAPERSIZE_A4");
    EXPECT_EQ(v->storedValue, 9);
    EXPECT_EQ(CtxFindValueSymbol(8, 9), nullptr);
    EXPECT_EQ(U8(ItemGetKeyName(NULL, 8)), "dmPaperSize");
    EXPECT_EQ(ItemGetKeyName(NULL, 704), nullptr);
    EXPECT_EQ(ItemGetKeyName(NULL, 9999), nullptr);
}

TEST(StaticTables, CommandItemMap)
{
    const CommandItemRow* r = TblGetCommandItemMap();
    int n = 0;
    std::map<UINT16, int> itemUses;
    bool has11922 = false;
    UINT16 last = 0;
    for (; r[n].commandId; n++) {
        itemUses[r[n].itemId]++;
        has11922 |= r[n].commandId == 11922;
        EXPECT_GT(r[n].commandId, last);
        last = r[n].commandId;
    }
    EXPECT_EQ(n, 1976);
    EXPECT_FALSE(has11922);
    EXPECT_EQ(itemUses[31], 2);
    EXPECT_EQ(itemUses[32], 2);
    EXPECT_EQ(itemUses[33], 1);
    struct Pair {
        UINT16 cmd, item;
    } pairs[] = {
        {10000, 35},   {10651, 686},   {10652, 697},   {10894, 939},  {10895, 941},  {11169, 1216},
        {11170, 1250}, {11414, 10001}, {11847, 10434}, {11848, 1218}, {11880, 1},    {11912, 31},
        {11916, 687},  {11921, 692},   {11923, 693},   {11927, 1494}, {11976, 1543},
    };
    for (const Pair& p : pairs) {
        const CommandItemRow* found = NULL;
        for (const CommandItemRow* x = TblGetCommandItemMap(); x->commandId && !found; x++)
            if (x->commandId == p.cmd) found = x;
        ASSERT_NE(found, nullptr) << p.cmd;
        EXPECT_EQ(found->itemId, p.item) << p.cmd;
    }
}

TEST(StaticTables, SmallTables)
{
    const CustomMediaRow* m = TblGetCustomMediaTable();
    EXPECT_EQ(m[0].n, 1);
    EXPECT_EQ(m[0].stringId, 13708);
    EXPECT_EQ(m[15].quotItem, 1511);
    EXPECT_EQ(m[15].nameItem, 1527);
    EXPECT_EQ(m[15].charSetItem, 1543);
    EXPECT_EQ(m[16].n, 0);

    struct Res {
        UINT16 id, dpi;
    } res[] = {{6, 200}, {5, 2400}, {33, 150}, {37, 1200}, {20, 600}};
    for (const Res& r : res) {
        const ResolutionRow* row = CapsFindResolutionRow(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_EQ(row->xdpi, r.dpi);
        EXPECT_EQ(row->ydpi, r.dpi);
    }
    EXPECT_EQ(CapsFindResolutionRow(0), nullptr);
    EXPECT_EQ(CapsFindResolutionRow(7), nullptr);
    EXPECT_EQ(CapsResolutionIdByDpi(600), 3);
    EXPECT_EQ(CapsNextResolutionIdByDpi(600, 3), 17);
    EXPECT_EQ(CapsNextResolutionIdByDpi(600, 36), 20);
    EXPECT_EQ(CapsNextResolutionIdByDpi(600, 20), 0);
    EXPECT_EQ(CapsResolutionIdByDpi(999), 0);

    EXPECT_EQ(TblGetCustomSizeLimits()[0].maxLength, 42518u);
    EXPECT_EQ(TblGetCustomSizeLimits()[7].minWidth2, 9920u);
    EXPECT_EQ(TblGetCustomSizeLimits()[8].key1, 0);
    EXPECT_EQ(TblGetIndexSubstitutions()[0].listIndex, 0);
    EXPECT_EQ(TblGetDriverCustomSizeLimits()[0].table, nullptr);

    INT32 count = 0;
    const NupRow* nup = TblGetNupTable(&count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(nup[4].pagesPerSheet, 16u);
    EXPECT_NE(TblGetNupTable(NULL), nullptr);
    for (UINT32 c : {132u, 133u, 134u, 142u, 137u, 138u, 12u, 145u}) EXPECT_TRUE(TblIsListedOptionCode(c)) << c;
    for (UINT32 c : {0u, 135u, 146u}) EXPECT_FALSE(TblIsListedOptionCode(c)) << c;

    EXPECT_EQ(TblGetItemControlCount(), 11);
    const ItemPlacementRow* p = TblFindItemPlacement(209);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pageId, 1002);
    EXPECT_EQ(p->controlId, 2041);
    EXPECT_EQ(TblFindItemPlacement(37)->controlId, 2001);
    EXPECT_EQ(TblFindItemPlacement(9), nullptr);

    const ItemCodePair* codes = TblGetOptionCodeMap();
    EXPECT_EQ(codes[2].itemId, 10023u);
    EXPECT_EQ(codes[3].code, 105u);
    EXPECT_EQ(codes[5].itemId, 0u);
    EXPECT_FALSE(TblSubDialogMarksChanged(1020));
    EXPECT_FALSE(TblSubDialogMarksChanged(1025));
    EXPECT_TRUE(TblSubDialogMarksChanged(1021));
}

TEST(StaticTables, BidiCodeLists)
{
    struct Len {
        int list;
        int pairs;
    } generic[] = {{1, 13}, {2, 13}, {3, 13}, {4, 13}, {5, 13}, {6, 13}, {7, 62}, {8, 35}, {9, 63}};
    for (const Len& l : generic) {
        int n = 0;
        for (const ItemCodePair* p = TblGetBidiCodeList(l.list); p->itemId || p->code; p++) n++;
        EXPECT_EQ(n, l.pairs) << "list " << l.list;
    }
    struct Len models[] = {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 5}, {6, 4}};
    for (const Len& l : models) {
        int n = 0;
        for (const ItemCodePair* p = TblGetBidiCodeModelList(l.list); p->itemId; p++) n++;
        EXPECT_EQ(n, l.pairs) << "model list " << l.list;
    }
    EXPECT_EQ(TblGetBidiCodeList(0), nullptr);
    EXPECT_EQ(TblGetBidiCodeModelList(7), nullptr);
    // The first pair of list 7 maps device code 0 to 2048, so the end is the pair {0, 0} only.
    EXPECT_EQ(TblGetBidiCodeList(7)[0].itemId, 2048u);
    EXPECT_EQ(TblGetBidiCodeList(7)[0].code, 0u);
    EXPECT_EQ(TblGetBidiCodeList(5)[12].itemId, 10252u);
    EXPECT_EQ(TblGetBidiCodeModelList(5)[3].itemId, 10242u);
    EXPECT_EQ(TblGetBidiCodeList(9)[62].itemId, 1040u);
}

TEST(StaticTables, IndexedValueLists)
{
    struct Case {
        UINT32 index, value;
        BOOL in;
    } cases[] = {
        {0, 17, TRUE},
        {0, 18, FALSE},
        {1, 22, TRUE},
        {2, 10004, TRUE},
        {2, 10010, FALSE},
        {5, 10355, TRUE},
        {5, 10012, FALSE},
        {7, 10109, TRUE},
        {7, 10290, TRUE},
        {7, 10200, FALSE},
        {8, 10174, TRUE},
        {12, 20, TRUE},
        {13, 20, FALSE},
        {100, 1, FALSE},
        // Both ends of list 2 (10004-10009) and of list 5 (10001-10011, 10354, 10355), and one past each.
        {2, 10003, FALSE},
        {2, 10009, TRUE},
        {5, 10000, FALSE},
        {5, 10001, TRUE},
        {5, 10354, TRUE},
        {5, 10356, FALSE},
    };
    for (const Case& k : cases) EXPECT_EQ(TblIsValueInIndexedList(k.index, k.value), k.in) << k.index << " " << k.value;
    struct Count {
        UINT32 index, n;
    } counts[] = {{0, 3},   {1, 6},  {2, 6}, {3, 5},  {4, 5},  {5, 13}, {6, 32},
                  {7, 128}, {8, 64}, {9, 2}, {10, 2}, {11, 1}, {12, 1}};
    for (const Count& c : counts) {
        const IndexedValueList* l = TblGetIndexedValueList(c.index);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->marker, 0xFFFF);
        EXPECT_EQ(l->count, c.n) << c.index;
    }
    EXPECT_EQ(TblGetIndexedValueList(13), nullptr);
}

// The build switches by what they gate: the Latin-1 text filter, the custom paper items of the
// setting files and the server sync; and no switch answers beyond its range.
TEST(StaticTables, BuildSwitchesGateTheirCode)
{
    EXPECT_EQ(ItemIsTextCharAllowed(0xE9, 2), TblTestFeatureBit(FEATURE_BIT_LATIN1_TEXT));
    EXPECT_TRUE(ItemIsTextCharAllowed(0xE9, 2));
    const ItemDescriptor* customPaper = ItemFindById(NULL, ITEM_wdmCustomMediaDataNum);
    ASSERT_NE(customPaper, nullptr);
    EXPECT_TRUE(TblIsFeatureEnabled(NULL, FEATURE_CUSTOM_PAPER, 0));
    EXPECT_FALSE(TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER));
    EXPECT_FALSE(VsuIsCustomPaperItem(NULL, customPaper));  // the bitmap leaves custom paper out
    EXPECT_EQ(InstRunServerSync(FEATURE_BIT_SERVER_SYNC - 1, 0, NULL), 0);
    EXPECT_EQ(InstRunServerSync(FEATURE_BIT_SERVER_SYNC, 0, NULL), 0);  // runs; without a server it finds nothing
    for (UINT n = 32; n < 64; n++) EXPECT_FALSE(TblTestFeatureBit(n)) << n;
    EXPECT_FALSE(TblTestFeatureBit(0xFFFFFFFF));
    EXPECT_FALSE(TblIsFeatureEnabled(NULL, 6, 0));
    EXPECT_TRUE(TblIsBuildSwitchOn(1));
    for (UINT n : {0u, 2u, 8u, 9u, 0xFFFFFFFFu}) EXPECT_FALSE(TblIsBuildSwitchOn(n)) << n;
}

TEST(StaticTables, PrivateDevmodeFields)
{
    alignas(8) BYTE dm[1236] = {};
    DEVMODEW* d = (DEVMODEW*)dm;
    DmStoreHidden2FuncBits(d, 0x00010080);
    EXPECT_EQ(DmGetHidden2FuncBits(d), 0x00010080u);
    EXPECT_EQ(VbGetU32(dm + 896), 0x00010080u);
    VbPutU32(dm + 1020, 0x1);
    DmStoreJobErrBit(d, 2);
    EXPECT_EQ(DmGetSupportFunc2Bits(d), 0x3u);
    DmStoreJobErrBit(d, 1);  // bit 1 of the value is clear
    EXPECT_EQ(DmGetSupportFunc2Bits(d), 0x1u);
    DmStoreJobCompleteBit(d, 2);
    EXPECT_EQ(DmGetSupportFunc2Bits(d), 0x0u);
    EXPECT_EQ(DmStoreCallSrc(d, 0x101), d);
    EXPECT_EQ(dm[1219], 1);  // the low bits that fit
    EXPECT_EQ(DmGetCallSrc(d), 1u);
    DmStoreQualityFuncBits(d, 0x12345);
    EXPECT_EQ(DmGetQualityFuncBits(d), 0x2345u);
    DmStoreFrontFunc(d, 0xDEADBEEF);
    EXPECT_EQ(VbGetU32(dm + 852), 0xDEADBEEFu);
    struct Field {
        int offset;
        UINT32 (*get)(const DEVMODEW*);
    } fields[] = {
        {368, DmGetMachineId},   {811, DmGetDriverType},     {810, DmGetMachineTypeBits},
        {446, DmGetNUPPOSTKind}, {1178, DmGetLockPrnMethod}, {1220, DmGetOsKind},
        {1233, DmGetTSE},        {1234, DmGetAdmin},         {1235, DmGetBidiFunc},
    };
    for (const Field& f : fields) {
        dm[f.offset] = 0xA5;
        EXPECT_EQ(f.get(d), 0xA5u) << f.offset;
    }
    VbPutU16(dm + 92, 2);
    EXPECT_EQ(DmGetColor(d), 2u);
    VbPutU32(dm + 349, 0x76697270);
    EXPECT_EQ(DmGetModelId(d), 0x76697270u);
    EXPECT_EQ(DmGetMachineId(NULL), 0u);
    EXPECT_EQ(DmStoreTSE(NULL, 1), nullptr);
    EXPECT_EQ(DmGetPublicSize(), 220u);
    EXPECT_EQ(DmGetPrivateSize(), 1016u);
    EXPECT_EQ(DmGetExchangeSize(), 1236u);
    EXPECT_EQ(DmGetSection2Size(), 5264u);
    EXPECT_EQ(DmGetBufferSize(), 10636u);
    EXPECT_EQ(DmPrivatePart(d), dm + 220);
}

TEST_F(StaticTablesTest, ContextFieldAccessorsAndEnvironmentBytes)
{
    DriverContext* c = OpenUi();
    struct Env {
        void (*set)(DriverContext*, UINT32);
        int offset;
        UINT16 item;
    } env[] = {
        {DmSetCurMVInstalled, 1218, 705},  {DmSetCurCallSrc, 1219, 706},
        {DmSetCurOsKind, 1220, 707},       {DmSetCurBatchInst, 1221, 708},
        {DmSetCurPrintLog, 1222, 709},     {DmSetCurBiDirect, 1223, 710},
        {DmSetCurNoPermission, 1224, 711}, {DmSetCurPresentUIMode, 1225, 712},
        {DmSetCurBidiSupport, 1226, 713},  {DmSetCurServerClientMode, 1227, 714},
        {DmSetCurUserCodeFix, 1228, 715},  {DmSetCurUserCodeGet, 1229, 716},
        {DmSetCurQWInstalled, 1230, 717},  {DmSetCurPropertyType, 1231, 718},
        {DmSetCurUserCodeDll, 1232, 719},  {DmSetCurTSE, 1233, 720},
        {DmSetCurAdmin, 1234, 721},        {DmSetCurBidiFunc, 1235, 722},
    };
    for (const Env& e : env) {
        e.set(c, 0x102);
        EXPECT_EQ(VbBytes(c->values)[e.offset], 2) << e.offset;
        EXPECT_EQ(ItemGetStoredValueById(c, e.item, NULL), 2) << e.item;  // the same byte as the item
    }
    EXPECT_EQ(DmGetCurBidiFunc(c), 2u);
    EXPECT_EQ(DmGetCurTSE(NULL), 0u);
    DmSetCurAdmin(NULL, 1);  // no context: nothing
    EXPECT_EQ((BYTE*)CtxGetDevmode(c), VbBytes(c->values));
    EXPECT_EQ(CtxGetDevmodePrivate(c), VbBytes(c->values) + 220);
    VbPutU16(VbBytes(c->values) + 363, 0xFFFF);  // a tampered base word does not move section 2
    EXPECT_EQ(CtxGetDevmodeSection2(c), VbBytes(c->values) + 1236);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(StaticTablesTest, PaperGroupsFinishersAndContextHelpers)
{
    DriverContext* c = OpenUi();
    // Automatic paper A4 (small class, not the Letter region): the first group.
    g_ModuleLog.sizeClassAnswer = 1;
    EXPECT_TRUE(TblIsPaperInAutoGroup(c, 3));
    EXPECT_FALSE(TblIsPaperInAutoGroup(c, 267));
    EXPECT_FALSE(TblIsPaperInAutoGroup(c, 1027));
    // Automatic paper A3: the second group.
    g_ModuleLog.sizeClassAnswer = 0;
    EXPECT_TRUE(TblIsPaperInAutoGroup(c, 267));
    EXPECT_FALSE(TblIsPaperInAutoGroup(c, 8));
    EXPECT_FALSE(TblIsPaperInAutoGroup(c, 0));

    EXPECT_EQ(TblFindInstalledFinisher(c)->optionItem, 0xFFFF);
    ItemSetStoredValueById(c, 10082, 1, NULL);
    ItemSetStoredValueById(c, 10090, 1, NULL);
    EXPECT_EQ(TblFindInstalledFinisher(c)->optionItem, 10082);
    EXPECT_TRUE(TblIsFinisherCode(36, ' '));
    EXPECT_FALSE(TblIsFinisherCode(36, 'x'));
    EXPECT_TRUE(TblIsFinisherCode(37, 'x'));
    EXPECT_FALSE(TblIsFinisherCode(FINISHER_NO_CODE, 'x'));

    // The bidi decoder's one-step option count.
    struct Step {
        UINT16 item;
        UINT32 code;
        INT32 state, newState;
        LONG_PTR value;
    } steps[] = {
        {10023, 105, 0, 1, 1}, {10023, 106, 1, 2, 2}, {10023, 30, 2, 2, 2}, {10023, 106, 2, 2, 2}, {10024, 106, 0, 0, 2},
    };
    for (const Step& s : steps) {
        INT32 state = s.state;
        ItemSet1StepOptionNum(s.item, s.code, &state, c);
        EXPECT_EQ(state, s.newState) << s.code;
        EXPECT_EQ(ItemGetStoredValueById(c, 10110, NULL), s.value) << s.code;
    }

    // The default device code text follows vdmDriverType.
    ASSERT_TRUE(ItemSetDefaultOther(c));
    ItemDescriptor* other = Item(c, 10274);
    EXPECT_STREQ((const char*)ItemValuePtr(c, other), "3b52c4e90a6f2d");
    ItemSetStoredValueById(c, 242, 1, NULL);
    ItemSetDefaultOther(c);
    EXPECT_STREQ((const char*)ItemValuePtr(c, other), "3b51c4e90a6f2d");

    // Computed values of the modules.
    ItemSetStoredValueById(c, 12, 2, NULL);
    ItemSetStoredValueById(c, 411, 3, NULL);
    EXPECT_EQ(CtxGetModuleComputedValue(c, 1404), 1);
    ItemSetStoredValueById(c, 12, 3, NULL);
    EXPECT_EQ(CtxGetModuleComputedValue(c, 1404), 0);
    EXPECT_EQ(CtxGetModuleComputedValue(c, 1300), 0);
    EXPECT_EQ(CtxGetModuleComputedValue(c, 100), 0);

    // Control texts and labels.
    ControlRow control = {};
    control.controlId = 2937;
    EXPECT_EQ(TblGetControlTextId(&control, 13138), 7446);
    control.state = 0x4;  // greyed
    EXPECT_EQ(TblGetControlTextId(&control, 13138), 7450);
    EXPECT_EQ(TblGetControlTextId(&control, 1), 0);
    EXPECT_EQ(TblGetControlTipId(&control, 13138), 0);
    control.controlId = 2140;
    CtxSetControlLabelId(c, &control);
    EXPECT_EQ(c->work->pendingLabelId, 13191);
    control.controlId = 2002;
    CtxSetControlLabelId(c, &control);
    EXPECT_EQ(c->work->pendingLabelId, 0xFFFF);
    control.controlId = 1;
    CtxSetControlLabelId(c, &control);
    EXPECT_EQ(c->work->pendingLabelId, 0);
    CtxSetControlLabelId(c, NULL);
    CtxClearControlLabelId(c);
    EXPECT_EQ(c->work->pendingLabelId, 0);
    UtilEmptyHook(0, c);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST(StaticTables, TemplateContext)
{
    DriverContext* t = TblGetTemplateContext();
    EXPECT_EQ(t, TblGetTemplateContext());
    EXPECT_EQ(t->printer, nullptr);
    EXPECT_EQ(t->image, nullptr);
    EXPECT_EQ(t->items->count, TBL_STATIC_ITEM_COUNT);
    EXPECT_EQ(t->symbols, TblGetSymbolTable());
    EXPECT_EQ(t->valueNames1, TblGetValueNameTable(0));
    EXPECT_EQ(t->valueNames2, TblGetValueNameTable(1));
    EXPECT_EQ(t->messages, TblGetMessageTable());
    EXPECT_EQ(t->modelInfo, TblGetModelInfo());
    EXPECT_NE(t->values, nullptr);
    EXPECT_EQ(CtxOrTemplate(NULL), t);
    EXPECT_EQ(ItemGetStoredValueById(NULL, 8, NULL), 0);
    // Every row mirrors its static row.
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < t->items->count; i++) {
        const ItemDescriptor& d = t->items->rows[i];
        ASSERT_EQ(d.id, rows[i].id);
        ASSERT_EQ(d.sizeType, rows[i].sizeType);
        ASSERT_EQ(d.offset, rows[i].offset);
        ASSERT_EQ(d.stateBits, rows[i].staticFlags & 0x3FF);
        ASSERT_EQ(d.aux->valueMap, rows[i].valueMap);
        ASSERT_EQ(d.aux->itemName, rows[i].itemName);
    }
}

TEST(StaticTables, PictureTables)
{
    // Item sizes of owner-drawn controls, found by control id.
    struct Size {
        UINT16 id;
        INT16 w, h;
    } sizes[] = {{2001, 108, 107}, {2009, 16, 14}, {2085, 77, 78}};
    for (const Size& s : sizes) {
        const ControlItemSizeRow* r = TblFindControlItemSize(s.id);
        ASSERT_NE(r, nullptr) << s.id;
        EXPECT_EQ(r->width, s.w);
        EXPECT_EQ(r->height, s.h);
    }
    EXPECT_EQ(TblFindControlItemSize(0), nullptr);
    EXPECT_EQ(TblFindControlItemSize(2002), nullptr);
    int n = 0;
    for (const ControlItemSizeRow* r = TblGetControlItemSizes(); r->controlId; r++) {
        EXPECT_EQ(TblFindControlItemSize(r->controlId), r) << "control " << r->controlId << " listed twice";
        n++;
    }
    EXPECT_GE(n, 3);

    // Every page picture of the orientation lists has a layout row with its key colour.
    const PictureLayoutRow* layouts = TblGetPictureLayouts();
    for (UINT16 id = 6001; id <= 6046; id++) {
        INT32 i = TblFindPictureLayoutIndex(id);
        ASSERT_GE(i, 0) << id;
        EXPECT_EQ(layouts[i].bitmapId, id);
        EXPECT_EQ(layouts[i].kind, PICTURE_LAYOUT_KEY_COLOUR);
    }
    EXPECT_GE(TblFindPictureLayoutIndex(7414), 0);
    EXPECT_GE(TblFindPictureLayoutIndex(7415), 0);
    EXPECT_EQ(TblFindPictureLayoutIndex(0), -1);
    EXPECT_EQ(TblFindPictureLayoutIndex(6047), -1);

    // Each region selects an option of its combo's item, its rectangle is well formed and
    // every item it depends on is a settings item.
    struct Regions {
        const PictureRegion* rows;
        UINT16 item;
        int minRows;
    } tables[] = {{TblGetPictureHitRegions2007(189), 13, 4}, {TblGetPictureHitRegions2066(0), 53, 2}};
    EXPECT_EQ(TblGetPictureHitRegions2007(189), TblGetPictureHitRegions2007(7));
    for (const Regions& t : tables) {
        int rows = 0;
        for (const PictureRegion* r = t.rows; r->value; r++, rows++) {
            const ValueNameRow* v = TblScanValueSymbol(t.item, r->value);
            EXPECT_NE(v, nullptr) << "item " << t.item << " has no option " << r->value;
            EXPECT_LT(r->rect.left, r->rect.right);
            EXPECT_LT(r->rect.top, r->rect.bottom);
            if (r->conditionItem) { EXPECT_NE(ItemFindById(NULL, r->conditionItem), nullptr) << r->conditionItem; }
            if (r->compareItem) { EXPECT_NE(ItemFindById(NULL, r->compareItem), nullptr) << r->compareItem; }
            for (const PictureRegionShift* s = r->shifts; s && s->itemId; s++)
                EXPECT_NE(ItemFindById(NULL, s->itemId), nullptr) << s->itemId;
            // No two regions of a table select the same option.
            for (const PictureRegion* o = t.rows; o != r; o++) EXPECT_NE(o->value, r->value);
        }
        EXPECT_GE(rows, t.minRows) << "item " << t.item;
    }
}
