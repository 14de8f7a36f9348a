// The default devmode of the embedded default model: the private header, the format checks,
// DmCreateDefault in every creation mode against the queue's stored devmode, the environment
// bytes, the description defaults of every item and the public-field checks.
#include "devmode_fixture.h"
#include "settings/tables/item_catalogue.h"
#include <algorithm>
#include <functional>
#include "settings/base/util.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/tables/name_tables.h"
#include "session/ctx_open.h"
#include "settings/items/item_nodes.h"
#include "settings/base/language.h"
#include "description/desc_parse.h"
#include "settings/base/template_context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"

namespace {

// The characters a text item holds beside its terminator.
size_t TextChars(const ItemDescriptor* d)
{
    UINT size = ITEM_SIZE(d->sizeType);
    return ITEM_TYPE(d->sizeType) == ITYPE_WTEXT ? size / 2 - 1 : size - 1;
}

std::string Hex(const BYTE* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// ---- the private header --------------------------------------------------------------------------

TEST_F(DevmodeTest, PrivateHeaderBytesAfterADefaultBuild)
{
    std::vector<BYTE> dm = DefaultDevmode();
    ASSERT_EQ(dm.size(), (size_t)VDM_SIZE);
    const std::string zeros32(64, '0');
    const std::string golden = "56504c58"                           // 220 "VPLX"
                               "00000000"                           // 224 flags word
                               "5658393544313730 2e696e6900000000"  // 228 "VX95D170.ini"
                               "30312e3030000000 0000000000000000"  // 244 "01.00"
                               "30312e3030000000 0000000000000000"  // 260 "01.00"
                               "0000000000000000"                   // 276 no "VCOMMON" without user interface
                               "00"                                 // 284 common block version 0 (likewise)
                               + zeros32 + zeros32 +                // 285, 317 the two 32-byte blocks
                               "70726976"                           // 349 model tag "priv"
                               "f8030000"                           // 353 private size 1,016
                               "42010000"                           // 357 version 322
                               "0000"
                               "d404"
                               "6419"  // 361 section bases 0, 1,236, 6,500
                               "00";   // 367 reserved
    std::string expected;
    for (char c : golden)
        if (c != ' ') expected += c;
    EXPECT_EQ(Hex(dm.data() + VDM_OFS_SIGNATURE, VDM_OFS_SETTINGS - VDM_OFS_SIGNATURE), expected);
    // The public part carries the driver's sizes and versions.
    const DEVMODEW* pub = (const DEVMODEW*)dm.data();
    EXPECT_EQ(pub->dmSpecVersion, 0x401);
    EXPECT_EQ(pub->dmDriverVersion, 0x400);
    EXPECT_EQ(pub->dmSize, VDM_PUBLIC_SIZE);
    EXPECT_EQ(pub->dmDriverExtra, VDM_PRIVATE_SIZE);
    EXPECT_TRUE(DmIsCurrentFormat(pub));
}

// ---- format checks ----------------------------------------------------------------------------------

TEST_F(DevmodeTest, FormatCheckMatrix)
{
    const std::vector<BYTE> base = DefaultDevmode();
    ASSERT_EQ(base.size(), (size_t)VDM_SIZE);
    struct Row {
        const char* name;
        std::function<void(BYTE*)> change;
        BOOL current, sameSizeAndModel, sameModel;
    };
    const Row rows[] = {
        {"as built", [](BYTE*) {}, 1, 1, 1},
        {"other signature (not compared)", [](BYTE* b) { memcpy(b + VDM_OFS_SIGNATURE, "ABCD", 4); }, 1, 1, 1},
        {"other model tag", [](BYTE* b) { DmWriteU32(b, VDM_OFS_MODEL_TAG, 0x76697271); }, 0, 0, 0},
        {"other private size", [](BYTE* b) { DmWriteU32(b, VDM_OFS_PRIVATE_SIZE, 1024); }, 0, 0, 1},
        {"older version", [](BYTE* b) { DmWriteU32(b, VDM_OFS_VERSION, 321); }, 0, 1, 1},
        {"newer version", [](BYTE* b) { DmWriteU32(b, VDM_OFS_VERSION, 323); }, 0, 1, 1},
        {"other machine id", [](BYTE* b) { b[VDM_OFS_MACHINE_ID] = 188; }, 0, 0, 0},
        {"sub-model driver type 1", [](BYTE* b) { b[VDM_OFS_DRIVER_TYPE] = 1; }, 0, 0, 0},
        {"sub-model driver type 2", [](BYTE* b) { b[VDM_OFS_DRIVER_TYPE] = 2; }, 0, 0, 0},
        {"private part too short", [](BYTE* b) { DmWriteU16(b, VDM_OFS_DRIVER_EXTRA, 500); }, 0, 0, 0},
        {"old version and other size",
         [](BYTE* b) {
             DmWriteU32(b, VDM_OFS_VERSION, 300);
             DmWriteU32(b, VDM_OFS_PRIVATE_SIZE, 1000);
         },
         0, 0, 1},
    };
    for (const Row& r : rows) {
        std::vector<BYTE> b = base;
        r.change(b.data());
        const DEVMODEW* dm = (const DEVMODEW*)b.data();
        EXPECT_EQ(DmIsCurrentFormat(dm), r.current) << r.name;
        EXPECT_EQ(DmIsSameSizeAndModel(dm), r.sameSizeAndModel) << r.name;
        EXPECT_EQ(DmIsSameModel(dm), r.sameModel) << r.name;
    }
    EXPECT_FALSE(DmIsCurrentFormat(nullptr));
    EXPECT_FALSE(DmIsSameSizeAndModel(nullptr));
    EXPECT_FALSE(DmIsSameModel(nullptr));
}

TEST_F(DevmodeTest, FormatChecksUseTheTemplateModelNotTheContexts)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> dm((BYTE*)ctx->values, (BYTE*)ctx->values + VDM_SIZE);
    // A context whose own record names another model does not change what is current.
    ctx->modelInfo->slot[MI_MODEL_TAG].number = 0x12345678;
    EXPECT_TRUE(DmIsCurrentFormat((const DEVMODEW*)dm.data()));
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// ---- DmCreateDefault per creation mode and stored devmode -------------------------------------------------

// Marks of a stored devmode that a default build never produces.
const short kMarkCopies = 7;
const BYTE kMarkBidiFunc = 0x5A;

TEST_F(DevmodeTest, CreateDefaultPerModeAndStoredDevmode)
{
    const std::vector<BYTE> built = DefaultDevmode();
    ASSERT_EQ(built.size(), (size_t)VDM_SIZE);
    enum Stored { NONE, WRONG_SIZE, OTHER_MODEL, OLDER_VERSION, CURRENT };
    struct Expect {
        Stored stored;
        const char* name;
        BOOL takenModes0to2, takenMode3;
    };
    const Expect table[] = {
        {NONE, "none", 0, 0},
        {WRONG_SIZE, "wrong size", 0, 0},
        {OTHER_MODEL, "other model", 0, 0},
        {OLDER_VERSION, "older version", 1, 0},
        {CURRENT, "current", 1, 1},
    };
    for (const Expect& e : table) {
        // The stored devmode: the built default with marks, section words that are not the
        // context's, and the variation of the row.
        std::vector<BYTE> stored = built;
        DEVMODEW* s = (DEVMODEW*)stored.data();
        s->dmCopies = kMarkCopies;
        stored[VDM_ENV_OFFSET(VDM_ENV_BIDI_FUNC)] = kMarkBidiFunc;
        DmWriteU16(stored.data(), VDM_OFS_SECTION2_WORD, 0x7777);
        DmWriteU16(stored.data(), VDM_OFS_SECTION3_WORD, 0xFFFF);
        if (e.stored == WRONG_SIZE) {
            s->dmDriverExtra = 1000;
            stored.resize(VDM_PUBLIC_SIZE + 1000);
        }
        if (e.stored == OTHER_MODEL) stored[VDM_OFS_MACHINE_ID] = 188;
        if (e.stored == OLDER_VERSION) DmWriteU32(stored.data(), VDM_OFS_VERSION, 321);
        StoreDevmode(e.stored == NONE ? nullptr : stored.data());

        for (int mode = 0; mode <= 3; mode++) {
            SCOPED_TRACE(testing::Message() << e.name << ", mode " << mode);
            DriverContext* ctx = Open(mode);
            ASSERT_NE(ctx, nullptr);
            const BYTE* b = (const BYTE*)ctx->values;
            const DEVMODEW* dm = (const DEVMODEW*)b;
            BOOL taken = mode < 3 ? e.takenModes0to2 : e.takenMode3;
            EXPECT_EQ(dm->dmCopies, taken ? kMarkCopies : 1);
            EXPECT_EQ(b[VDM_ENV_OFFSET(VDM_ENV_BIDI_FUNC)], taken ? kMarkBidiFunc : 0);
            EXPECT_EQ(DmReadU32(b, VDM_OFS_VERSION), (e.stored == OLDER_VERSION && taken) ? 321u : 322u);
            // Whatever was taken, the section bases are the context's own.
            EXPECT_EQ(DmReadU16(b, VDM_OFS_SECTION1_WORD), 0);
            EXPECT_EQ(DmReadU16(b, VDM_OFS_SECTION2_WORD), 1236);
            EXPECT_EQ(DmReadU16(b, VDM_OFS_SECTION3_WORD), 6500);
            // Section 3 carries the description defaults in every case.
            WCHAR version[16] = {};
            ItemGetString(ctx, ItemFindById(ctx, 1250), version);
            EXPECT_EQ(std::u16string(version), u"9.00");
            EXPECT_TRUE(DmIsSameSizeAndModel(dm));
            CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        }
    }
}

TEST_F(DevmodeTest, CreateDefaultRestoresTheContextsBlockAndOwnsNothingOfIt)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    SettingsValueBlock* own = ctx->values;
    std::vector<BYTE> before((BYTE*)own, (BYTE*)own + VDM_BLOCK_SIZE);
    SettingsValueBlock* fresh = DmCreateDefault(ctx, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, own);
    EXPECT_EQ(ctx->values, own);
    EXPECT_EQ(0, memcmp(before.data(), own, VDM_BLOCK_SIZE));
    EXPECT_TRUE(DmIsCurrentFormat((const DEVMODEW*)fresh));
    UtilFreeGlobal(fresh);
    EXPECT_EQ(DmCreateDefault(nullptr, 0), nullptr);
    EXPECT_EQ(DmCreateDefault(TblGetTemplateContext(), 0), nullptr);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// A stored devmode whose sizes claim more than the spooler holds is not read past its end.
TEST_F(DevmodeTest, StoredDevmodeShorterThanItsSizesIsIgnored)
{
    std::vector<BYTE> dm = DefaultDevmode();
    DEVMODEW* s = (DEVMODEW*)dm.data();
    s->dmCopies = kMarkCopies;
    s->dmDriverExtra = 100;  // stored as 320 bytes
    StoreDevmode(dm.data());
    s->dmDriverExtra = VDM_PRIVATE_SIZE;
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(((DEVMODEW*)ctx->values)->dmCopies, 1);
    EXPECT_FALSE(DmCopyPrinterDevmode(ctx));
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// ---- environment bytes ---------------------------------------------------------------------------------------

TEST_F(DevmodeTest, EnvironmentBytesFollowMachineQueueAndLogon)
{
    struct Row {
        const char* name;
        std::function<void(DevmodeTest*, HANDLE*)> setup;
        BYTE expected[VDM_ENVIRONMENT_COUNT];
    };
    //                       705 706 707 708 709 710 711 712 713 714 715 716 717 718 719 720 721 722
    const Row rows[] = {
        {"plain local queue", [](DevmodeTest*, HANDLE*) {}, {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"bidirectional queue",
         [](DevmodeTest* t, HANDLE* h) { *h = t->AddPrinter(u"VPLX Bidi", PRINTER_ATTRIBUTE_ENABLE_BIDI); },
         {0, 1, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"companion programs registered (never reported without user interface)",
         [](DevmodeTest*, HANDLE*) {
             HKEY k;
             DWORD one = 1;
             RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Quirewell", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                             &k, NULL);
             RegSetValueExW(k, u"INSTALL_COUNT", 0, REG_DWORD, (const BYTE*)&one, 4);
             RegCloseKey(k);
             RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Preview", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                             &k, NULL);
             RegSetValueExW(k, u"VERSION", 0, REG_DWORD, (const BYTE*)&one, 4);
             RegCloseKey(k);
         },
         {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"companion value too long",
         [](DevmodeTest*, HANDLE*) {
             HKEY k;
             RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Quirewell", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                             &k, NULL);
             RegSetValueExW(k, u"INSTALL_COUNT", 0, REG_SZ, (const BYTE*)u"12345", 12);
             RegCloseKey(k);
         },
         {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"Windows NT 4",
         [](DevmodeTest*, HANDLE*) {
             PLAT_MACHINE_CONFIG c;
             PlatGetMachineConfig(&c);
             c.osMajor = 4;
             c.osMinor = 0;
             PlatSetMachineConfig(&c);
         },
         {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"Terminal Server of Windows 2000",
         [](DevmodeTest*, HANDLE*) {
             PLAT_MACHINE_CONFIG c;
             PlatGetMachineConfig(&c);
             c.osMajor = 5;
             c.osMinor = 0;
             c.productType = VER_NT_SERVER;
             c.suiteMask |= VER_SUITE_TERMINAL;
             PlatSetMachineConfig(&c);
         },
         {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {"user without administrator rights",
         [](DevmodeTest*, HANDLE*) {
             PLAT_MACHINE_CONFIG c;
             PlatGetMachineConfig(&c);
             c.administrator = FALSE;
             PlatSetMachineConfig(&c);
         },
         {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HANDLE h = printer_;
        r.setup(this, &h);
        ASSERT_NE(h, nullptr);
        EnvResetCachedAnswers();
        DriverContext* ctx = CtxCreate({.printer = h, .secondPrinter = h, .kind = CTX_KIND_UI});
        ASSERT_NE(ctx, nullptr);
        const BYTE* env = (const BYTE*)ctx->values + VDM_OFS_ENVIRONMENT;
        EXPECT_EQ(Hex(env, VDM_ENVIRONMENT_COUNT), Hex(r.expected, VDM_ENVIRONMENT_COUNT));
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        // Back to the plain machine for the next row.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant");
        PLAT_MACHINE_CONFIG c;
        PlatDefaultMachineConfig(&c);
        c.administrator = TRUE;
        PlatSetMachineConfig(&c);
    }
    EnvResetCachedAnswers();
}

TEST_F(DevmodeTest, EnvironmentSettersWriteOneByteEach)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    struct Pair {
        void (*off)(DriverContext*);
        void (*on)(DriverContext*);
        int index;
        BYTE offValue, onValue;
    };
    const Pair pairs[] = {
        {DmSetCurMVInstalledOff, DmSetCurMVInstalledOn, VDM_ENV_MV_INSTALLED, 0, 1},
        {DmSetCurCallSrcOff, DmSetCurCallSrcOn, VDM_ENV_CALL_SRC, 0, 1},
        {DmSetCurOsKindPreNt5, DmSetCurOsKindNt5, VDM_ENV_OS_KIND, 1, 2},
        {DmSetCurBatchInstOff, DmSetCurBatchInstOn, VDM_ENV_BATCH_INST, 0, 1},
        {DmSetCurPrintLogOff, DmSetCurPrintLogOn, VDM_ENV_PRINT_LOG, 0, 1},
        {DmSetCurBiDirectOff, DmSetCurBiDirectOn, VDM_ENV_BI_DIRECT, 0, 1},
        {DmSetCurNoPermissionOff, DmSetCurNoPermissionOn, VDM_ENV_NO_PERMISSION, 0, 1},
        {DmSetCurPresentUIModeOff, DmSetCurPresentUIModeOn, VDM_ENV_PRESENT_UI_MODE, 0, 1},
        {DmSetCurBidiSupportOff, DmSetCurBidiSupportOn, VDM_ENV_BIDI_SUPPORT, 0, 1},
        {DmSetCurServerClientModeOff, DmSetCurServerClientModeOn, VDM_ENV_SERVER_CLIENT_MODE, 0, 1},
        {DmSetCurUserCodeFixOff, DmSetCurUserCodeFixOn, VDM_ENV_USER_CODE_FIX, 0, 1},
        {DmSetCurUserCodeGetOff, DmSetCurUserCodeGetOn, VDM_ENV_USER_CODE_GET, 0, 1},
        {DmSetCurQWInstalledOff, DmSetCurQWInstalledOn, VDM_ENV_QW_INSTALLED, 0, 1},
        {DmSetCurPropertyTypeOff, DmSetCurPropertyTypeOn, VDM_ENV_PROPERTY_TYPE, 0, 1},
        {DmSetCurUserCodeDllOff, DmSetCurUserCodeDllOn, VDM_ENV_USER_CODE_DLL, 0, 1},
    };
    BYTE* block = (BYTE*)ctx->values;
    for (const Pair& p : pairs) {
        std::vector<BYTE> before(block, block + VDM_BLOCK_SIZE);
        p.on(ctx);
        EXPECT_EQ(block[VDM_ENV_OFFSET(p.index)], p.onValue) << p.index;
        p.off(ctx);
        EXPECT_EQ(block[VDM_ENV_OFFSET(p.index)], p.offValue) << p.index;
        // Nothing else of the block changes.
        before[VDM_ENV_OFFSET(p.index)] = p.offValue;
        EXPECT_EQ(0, memcmp(before.data(), block, VDM_BLOCK_SIZE)) << p.index;
    }
    // The template's shared block is never written.
    DmSetCurCallSrcOn(TblGetTemplateContext());
    EXPECT_EQ(((BYTE*)TblGetTemplateContext()->values)[VDM_ENV_OFFSET(VDM_ENV_CALL_SRC)], 0);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// ---- description defaults of every item ----------------------------------------------------------------------------

TEST_F(DevmodeTest, EveryItemCarriesItsDescriptionDefault)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    DmSetDefaultsFromDescription(ctx);
    // Items that the description step sets from elsewhere than their own default.
    const UINT16 fromElsewhere[] = {37, 115, 169, 170, 525, 613, 614, 684, 686};
    int compared = 0, withNode = 0;
    for (int i = 0; i < TblGetStaticItemCount(); i++) {
        const StaticItemRow& r = TblGetStaticItemRows()[i];
        UINT16 id = (UINT16)r.id;
        if (std::find(std::begin(fromElsewhere), std::end(fromElsewhere), id) != std::end(fromElsewhere)) continue;
        if (id >= 10004 && id <= 10009) continue;  // the font lists keep their own values
        ItemDescriptor* d = ItemFindById(ctx, id);
        ASSERT_NE(d, nullptr) << id;
        DmFeatureFacts f;
        if (DmGetFeatureFacts(ctx, id, &f)) withNode++;
        LONG_PTR def = DmGetFeatureDefault(ctx, id);
        UINT type = ITEM_TYPE(d->sizeType);
        if (type == ITYPE_TEXT || type == ITYPE_WTEXT) {
            // Text items hold the resource string whose number the default is.
            WCHAR want[1100] = {}, have[1100] = {};
            ResLoadString(ctx, (UINT)def, want, 1100, TRUE);
            ItemGetString(ctx, d, have);
            std::u16string w(want);
            EXPECT_EQ(std::u16string(have), w.substr(0, TextChars(d))) << "item " << id;
        } else {
            LONG_PTR want = ItemOptionToStoredValue(ctx, d, def);
            ItemDescriptor probe = *d;
            // Compare in the item's own width: what the setter could store.
            alignas(8) BYTE scratch[VDM_BLOCK_SIZE] = {};
            VbWriteSectionBases((SettingsValueBlock*)scratch);
            ItemWriteBlockValue((SettingsValueBlock*)scratch, &probe, want);
            EXPECT_EQ(ItemReadStoredValue(ctx, d), ItemReadBlockValue((SettingsValueBlock*)scratch, &probe))
                << "item " << id;
        }
        compared++;
    }
    EXPECT_GT(compared, 1900);
    EXPECT_GE(withNode, 30);
    // The model's own choices arrive as stored devmode values.
    const DEVMODEW* dm = (const DEVMODEW*)ctx->values;
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm->dmPrintQuality, 600);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// The description default of an item read straight from its node: the value of the default
// option of a list, the default of a Boolean, Numeric or String node; 0 without a node.
LONG_PTR NodeDefault(DriverContext* ctx, UINT16 id)
{
    const FeatureNode* n = DescFindFeatureNode(id, ctx);
    const void* v = n ? DescNodeValue(n) : nullptr;
    if (!v) return 0;
    switch (n->type & 0xFF) {
    case DESC_TYPE_PICKONE: {
        const OptionRecord* o = (const OptionRecord*)v;
        for (UINT16 i = 0; o && i < n->defaultValue; i++) o = o->next;
        return o ? (LONG_PTR)(INT32)o->value : 0;
    }
    case DESC_TYPE_BOOLEAN: return (LONG_PTR)(INT32)((const BooleanValueRecord*)v)->defaultValue;
    case DESC_TYPE_NUMERIC: return ((const NumericValueRecord*)v)->defaultValue;
    case DESC_TYPE_STRING: return ((const StringValueRecord*)v)->defaultValue;
    default: return 0;
    }
}

// The description defaults set one step after the other, each item looked up by its id: the
// private header; every row in table order (item 37 the preset default less 119, or 118 less
// 119 without a node; the font lists 10004-10009 left alone; every other item its default
// through the option-or-text setter); the language, the font face, the character sets and the
// driver id.
void SetDescriptionDefaultsItemByItem(DriverContext* ctx)
{
    DmDevmodePrivateHeaderInit((DEVMODEW*)ctx->values, ctx);
    for (INT i = 0; i < ctx->items->count; i++) {
        UINT16 id = (UINT16)ctx->items->rows[i].id;
        if (id == 37) {
            LONG_PTR def = DescFindFeatureNode(id, ctx) ? NodeDefault(ctx, id) : 118;
            ItemSetOptionValueById(ctx, id, def - 119, nullptr);
        } else if (id < 10004 || id > 10009) {
            ItemSetOptionValueOrText(ctx, id, NodeDefault(ctx, id));
        }
    }
    UINT16 language = TblGetDriverHelpLanguageId(ctx);
    ItemSetStoredValueById(ctx, 169, language, nullptr);
    ItemSetStoredValueById(ctx, 170, language, nullptr);
    WCHAR face[64];
    UtilGetDefaultFontName(ctx, face);
    ItemSetString(ctx, ItemFindById(ctx, 115), face);
    ItemSetString(ctx, ItemFindById(ctx, 525), face);
    ItemSetAcpCharset(ctx, 613);
    ItemSetAcpCharset(ctx, 614);
    ItemDriverIdLoad(ctx);
    ItemSetAcpCharset(ctx, 686);
}

// The whole value block the description step builds, byte for byte, equals the one the steps
// build item by item; so do the rows' state bits and the context's change flags.
void ExpectDescriptionDefaultsAsItemByItem(DriverContext* ctx)
{
    auto build = [ctx](bool itemByItem, std::vector<UINT64>* bits, UINT32* changes) {
        memset(ctx->values, 0, VDM_BLOCK_SIZE);
        for (INT i = 0; i < ctx->items->count; i++) ctx->items->rows[i].stateBits = 0;
        ctx->work->changeFlags = 0;
        if (itemByItem) SetDescriptionDefaultsItemByItem(ctx);
        else DmSetDefaultsFromDescription(ctx);
        bits->clear();
        for (INT i = 0; i < ctx->items->count; i++) bits->push_back(ctx->items->rows[i].stateBits);
        *changes = ctx->work->changeFlags;
        return std::vector<BYTE>((BYTE*)ctx->values, (BYTE*)ctx->values + VDM_BLOCK_SIZE);
    };
    std::vector<UINT64> bitsA, bitsB;
    UINT32 changesA = 0, changesB = 0;
    std::vector<BYTE> a = build(false, &bitsA, &changesA);
    std::vector<BYTE> b = build(true, &bitsB, &changesB);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) {
            ADD_FAILURE() << "first difference at byte " << i;
            break;
        }
    EXPECT_TRUE(bitsA == bitsB);
    EXPECT_EQ(changesA, changesB);
    // Not an empty comparison: the step writes settings past the private header.
    EXPECT_GT(std::count_if(a.begin() + VDM_OFS_SETTINGS, a.end(), [](BYTE x) { return x != 0; }), 8);
}

TEST_F(DevmodeTest, DescriptionDefaultsEqualTheItemByItemSteps)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    ExpectDescriptionDefaultsAsItemByItem(ctx);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(DevmodeTest, ItemsSetFromElsewhere)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    DmSetDefaultsFromDescription(ctx);
    WCHAR face[64] = {};
    ItemGetString(ctx, ItemFindById(ctx, 115), face);
    EXPECT_EQ(std::u16string(face), u"Arial");
    ItemGetString(ctx, ItemFindById(ctx, 525), face);
    EXPECT_EQ(std::u16string(face), u"Arial");
    EXPECT_EQ(Stored(ctx, 169), 1);  // the driver has no help file: "us"
    EXPECT_EQ(Stored(ctx, 170), 1);
    EXPECT_EQ(Stored(ctx, 613), (LONG_PTR)ItemAcpCharsetCode());
    EXPECT_EQ(Stored(ctx, 686), (LONG_PTR)ItemAcpCharsetCode());
    // The model's default favourite is the first of the user's list (stored 0, option 119).
    EXPECT_EQ(Stored(ctx, 37), 0);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(DevmodeTest, PrinterHelpFileChoosesTheLanguage)
{
    const char16_t help[] = u"VX95H1gm.hlp";
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"HelpFileName", REG_SZ, (LPBYTE)help, sizeof help), (DWORD)ERROR_SUCCESS);
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    LONG_PTR de = (LONG_PTR)TblLanguageIdOfCode(u"gm");
    ASSERT_NE(de, 1);
    EXPECT_EQ(Stored(ctx, 169), de);
    EXPECT_EQ(Stored(ctx, 170), de);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// ---- public fields ---------------------------------------------------------------------------------------------

// A description of a few public-field features, to check the fields against nodes of each kind.
const char kPublicFieldsDescription[] = "*FileVersion: 9.00\r\n"
                                        "*UIResDLLName: \"VX95R1us.DLL\"\r\n"
                                        "*OpenUI *VPD_SrcPaperLengthMM: Numeric\r\n"
                                        "*NumericValue: 0 \"3 0 0 9000 1 1 1 1\"\r\n"
                                        "*CloseUI: *VPD_SrcPaperLengthMM\r\n"
                                        "*OpenUI *VPD_SrcPaperWidthMM: Numeric\r\n"
                                        "*NumericValue: 0 \"3 0 0 9000 1 1 1 1\"\r\n"
                                        "*CloseUI: *VPD_SrcPaperWidthMM\r\n"
                                        "*OpenUI *VPD_PrintQuality: Numeric\r\n"
                                        "*NumericValue: 0 \"4 600 300 1200 1 1 1 1\"\r\n"
                                        "*CloseUI: *VPD_PrintQuality\r\n"
                                        "*OpenUI *VPD_IDC_PRINTTYPE_EDIT_USERID: String\r\n"
                                        "*DefaultVPD_IDC_PRINTTYPE_EDIT_USERID: IDS_FREESIZE_STATUS_PAPER\r\n"
                                        "*StringValue: 8 ASCII\r\n"
                                        "*CloseUI: *VPD_IDC_PRINTTYPE_EDIT_USERID\r\n"
                                        "*OpenUI *VPD_IDC_PRESET_ICONLIST: PickOne\r\n"
                                        "*DefaultVPD_IDC_PRESET_ICONLIST: IDS_PRESET_KEY3\r\n"
                                        "*VPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY1: \"\"\r\n"
                                        "*VPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY2: \"\"\r\n"
                                        "*VPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY3: \"\"\r\n"
                                        "*CloseUI: *VPD_IDC_PRESET_ICONLIST\r\n"
                                        "*OpenUI *VPD_MachineColor: Boolean\r\n"
                                        "*DefaultVPD_MachineColor: True\r\n"
                                        "*CloseUI: *VPD_MachineColor\r\n";

class PublicFieldTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        WriteDescription(kPublicFieldsDescription);
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        dm_ = (DEVMODEW*)ctx_->values;
    }
    void TearDown() override
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        DevmodeTest::TearDown();
    }
    DriverContext* ctx_ = nullptr;
    DEVMODEW* dm_ = nullptr;
};

// A text item's default is the number of a string of the language library.
TEST_F(PublicFieldTest, TextDefaultsLoadTheirStrings)
{
    EXPECT_EQ(DmGetFeatureDefault(ctx_, 202), 752);
    ItemDescriptor* d = ItemFindById(ctx_, 202);
    ASSERT_NE(d, nullptr);
    WCHAR text[64] = {};
    ItemGetString(ctx_, d, text);
    std::u16string want = std::u16string(u"Custom Size").substr(0, TextChars(d));
    EXPECT_EQ(std::u16string(text), want);
    EXPECT_FALSE(want.empty());
}

// The same for a description of a few features of each kind, a preset list with a default
// past its first option among them.
TEST_F(PublicFieldTest, DescriptionDefaultsEqualTheItemByItemSteps)
{
    ASSERT_NE(DescFindFeatureNode(37, ctx_), nullptr);
    EXPECT_EQ(DmGetFeatureDefault(ctx_, 37), 121);
    ExpectDescriptionDefaultsAsItemByItem(ctx_);
}

TEST_F(PublicFieldTest, PaperDimensions)
{
    ASSERT_TRUE(DmGetFeatureFacts(ctx_, 9, nullptr));
    struct Row {
        short length, width;
        short wantLength, wantWidth;
        DWORD wantFields;
    };
    const DWORD L = DM_PAPERLENGTH, W = DM_PAPERWIDTH;
    // dmFields has no node (no symbol names item 6), so every check starts from the model's
    // 0x7F03, which holds neither bit; the dimension steps then set or clear them.
    const Row rows[] = {
        {0, 0, 0, 0, 0},       // zero stays untouched
        {-5, 100, 0, 100, 0},  // negative: 0; the width then has no partner
        {2970, 2100, 2970, 2100, L | W},
        {2970, 0, 2970, 0, 0},  // positive without a width: no length bit
        {0, 2100, 0, 2100, 0},
        {-1, -1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        dm_->dmPaperLength = r.length;
        dm_->dmPaperWidth = r.width;
        dm_->dmFields = L | W;
        DmCheckPublicFields(dm_, ctx_);
        EXPECT_EQ(dm_->dmPaperLength, r.wantLength) << r.length << "x" << r.width;
        EXPECT_EQ(dm_->dmPaperWidth, r.wantWidth) << r.length << "x" << r.width;
        EXPECT_EQ(dm_->dmFields & (L | W), r.wantFields) << r.length << "x" << r.width;
    }
}

TEST_F(PublicFieldTest, PrintQualityAndYResolution)
{
    struct Row {
        short quality;
        short wantQuality;
    };
    const Row rows[] = {{-3, -3}, {-4, -4}, {-5, 600}, {1200, 1200}, {1201, 600}, {299, 600}, {0, 600}};
    for (const Row& r : rows) {
        dm_->dmPrintQuality = r.quality;
        dm_->dmFields &= ~DM_PRINTQUALITY;
        DmCheckPublicFields(dm_, ctx_);
        EXPECT_EQ(dm_->dmPrintQuality, r.wantQuality) << r.quality;
        EXPECT_TRUE(dm_->dmFields & DM_PRINTQUALITY);
        // No node for dmYResolution: it follows the checked print quality.
        EXPECT_EQ(dm_->dmYResolution, dm_->dmPrintQuality) << r.quality;
    }
}

TEST_F(PublicFieldTest, FieldsWithoutNodesTakeTheModelDefaults)
{
    dm_->dmOrientation = 2;
    dm_->dmPaperSize = 8;
    dm_->dmScale = 50;
    dm_->dmCopies = 3;
    dm_->dmDefaultSource = 2;
    dm_->dmColor = 1;
    dm_->dmDuplex = 2;
    dm_->dmTTOption = 1;
    dm_->dmICMMethod = 3;
    dm_->dmMediaType = 3;
    dm_->dmFields = 0;
    lstrcpynW(dm_->dmFormName, u"Letter", CCHFORMNAME);
    DmCheckPublicFields(dm_, ctx_);
    // The description gives none of these items a node.
    EXPECT_EQ(dm_->dmOrientation, 1);
    EXPECT_EQ(dm_->dmPaperSize, 9);
    EXPECT_EQ(dm_->dmScale, 100);
    EXPECT_EQ(dm_->dmCopies, 1);
    EXPECT_EQ(dm_->dmDefaultSource, 7);
    EXPECT_EQ(dm_->dmColor, 2);
    EXPECT_EQ(dm_->dmDuplex, 1);
    EXPECT_EQ(dm_->dmTTOption, 3);
    EXPECT_EQ(dm_->dmICMMethod, 1u);
    EXPECT_EQ(dm_->dmMediaType, 1u);
    EXPECT_EQ(std::u16string(dm_->dmFormName), u"A4");
    // The model's fields word; the steps of these fields set bits it holds already, and
    // collation and the form name have none.
    EXPECT_EQ(dm_->dmFields, 0x7F03u);
    // Without vdmSortType in the description collating is not possible.
    EXPECT_EQ(dm_->dmCollate, 0);
}

TEST_F(DevmodeTest, DefaultModelKeepsItsListFields)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    DEVMODEW* dm = (DEVMODEW*)ctx->values;
    // Values the model's nodes offer are kept and their bits set.
    dm->dmOrientation = 2;
    dm->dmPaperSize = 8;
    dm->dmCopies = 999;
    dm->dmDefaultSource = 3;
    dm->dmFields = 0;
    DmCheckPublicFields(dm, ctx);
    EXPECT_EQ(dm->dmOrientation, 2);
    EXPECT_EQ(dm->dmPaperSize, 8);
    EXPECT_EQ(dm->dmCopies, 999);
    EXPECT_EQ(dm->dmDefaultSource, 3);
    // The copies node's range ends at 999.
    dm->dmCopies = 1000;
    DmCheckPublicFields(dm, ctx);
    EXPECT_EQ(dm->dmCopies, 1);
    // vdmSortType offers sorting: collating is possible and follows vdmFuncSelectSort.
    dm->dmFields &= ~DM_COLLATE;
    ItemSetStoredValueById(ctx, 61, 1, NULL);
    DmCheckPublicFields(dm, ctx);
    EXPECT_TRUE(dm->dmFields & DM_COLLATE);
    EXPECT_EQ(dm->dmCollate, 1);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace

namespace {

struct HookLog {
    int walks = 0, refreshes = 0, lastWalkMode = -1, lastRefreshKind = -1;
} g_Hooks;
void RecordWalk(DriverContext*, int mode)
{
    g_Hooks.walks++;
    g_Hooks.lastWalkMode = mode;
}
void RecordRefresh(DEVMODEW*, DriverContext*, int kind)
{
    g_Hooks.refreshes++;
    g_Hooks.lastRefreshKind = kind;
}

// The fallback walk and the derived-field refresh run where the default build has them: both
// for a build from the description, only the refresh (kind 1) for a stored devmode taken in
// creation mode 1, neither for one taken in mode 0 or 2.
TEST_F(DevmodeTest, DefaultBuildRunsTheFinishingSteps)
{
    std::vector<BYTE> stored = DefaultDevmode();
    DmDefaultHooks hooks = {.fallbackWalk = RecordWalk, .refreshDerivedFields = RecordRefresh};
    DmSetDefaultHooks(&hooks);
    struct Row {
        bool store;
        int mode;
        int walks, refreshes;
    };
    const Row rows[] = {{false, 0, 1, 1}, {false, 3, 1, 1}, {true, 0, 0, 0},
                        {true, 1, 0, 1},  {true, 2, 0, 0},  {true, 3, 1, 1}};
    for (const Row& r : rows) {
        StoreDevmode(r.store ? stored.data() : nullptr);
        g_Hooks = HookLog();
        DriverContext* ctx = Open(r.mode);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(g_Hooks.walks, r.walks) << r.store << " mode " << r.mode;
        EXPECT_EQ(g_Hooks.refreshes, r.refreshes) << r.store << " mode " << r.mode;
        if (r.walks) { EXPECT_EQ(g_Hooks.lastWalkMode, 1); }
        if (r.refreshes) { EXPECT_EQ(g_Hooks.lastRefreshKind, REFRESH_KIND_DEFAULTS); }
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
    DmSetDefaultHooks(NULL);
}

// The refresh of the derived fields puts the default device code back into vdmOther for the
// defaults, a sheet's close and the document sheet's apply; the setting-file save and the merge
// leave the text as it is.
TEST_F(DevmodeTest, RefreshKindsThatPutBackTheDefaultDeviceCode)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmOther);
    ASSERT_NE(d, nullptr);
    auto text = [&] {
        std::u16string buf(ItemStringCapacity(d) + 1, 0);
        ItemGetString(ctx, d, buf.data());
        return U8(buf.c_str());
    };
    // The default build ends in the refresh of the defaults: vdmOther holds the default code.
    const std::string defaultCode = text();
    ASSERT_FALSE(defaultCode.empty());
    ASSERT_NE(defaultCode, "CHANGED");
    const struct {
        int kind;
        bool putsBack;
    } rows[] = {
        {REFRESH_KIND_SETTINGS_FILE_SAVE, false}, {REFRESH_KIND_DEFAULTS, true},       {REFRESH_KIND_MERGE, false},
        {REFRESH_KIND_SHEET_CLOSE, true},         {REFRESH_KIND_DOCUMENT_APPLY, true},
    };
    for (const auto& r : rows) {
        ASSERT_NE(ItemSetString(ctx, d, u"CHANGED"), nullptr);
        ASSERT_EQ(text(), "CHANGED");
        DmRefreshDerivedFields(CtxGetDevmode(ctx), ctx, r.kind);
        EXPECT_EQ(text(), r.putsBack ? defaultCode : std::string("CHANGED")) << "kind " << r.kind;
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace
