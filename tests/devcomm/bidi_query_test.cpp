// The bidi query against the module stand-in: the items and printer data a fixture answer gives,
// the feature-module events in their order, the printer-property items put back after a failed
// decoding, the support and model checks, hostile answers, the device code tables and two
// threads asking at once.
#include "bidi_fixture.h"
#include <thread>
#include <filesystem>
#include "devcomm/bidi.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_event_ids.h"
#include "session/ctx_open.h"
#include "settings/items/item_tables.h"

namespace {

// A printer with trays, options, memory and versions.
const char kFullPrinter[] = "model = NOVRA TQ K736\n"
                            "trays = 3, 4, 1, 5\n"
                            "papers = 23 58 22 0\n"
                            "media = 1 3 0 6\n"
                            "attributes = 0x1 0x4 0x208 0x0\n"
                            "options = 1 3 105 106\n"
                            "memory = 524288\n"
                            "system = SYS 1.23\n"
                            "emulation = EMU 4.5\n"
                            "other = OTHER-TEXT\n"
                            "memorytype = 2\n";

// Events the feature modules saw, with the answers a test module gives.
struct EventLog {
    std::vector<std::string> seen;
    INT32 details = 1;            // answer to 21
    UINT64 separatorFor = 0x200;  // event 8 answers yes for attribute words with one of these bits
} g_Events;

INT32 RecordEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    char line[64];
    switch (event) {
    case EVENT_TRAY_DETAILS:
        ((BidiAnswerEvent*)data)->answer = g_Events.details;
        snprintf(line, sizeof line, "21");
        break;
    case EVENT_TRAY_SEPARATOR: {
        BidiTraySeparatorEvent* e = (BidiTraySeparatorEvent*)data;
        e->answer = (e->attributes & g_Events.separatorFor) ? 1 : 0;
        snprintf(line, sizeof line, "8 %llx %llu", (unsigned long long)e->attributes, (unsigned long long)e->subKind);
        break;
    }
    case EVENT_CHAPTER_TRAY: {
        BidiChapterTrayEvent* e = (BidiChapterTrayEvent*)data;
        *e->functionByte |= BIDI_FUNC_SEPARATOR1;
        snprintf(line, sizeof line, "9 %llx %llu", (unsigned long long)e->attributes, (unsigned long long)e->trayValue);
        break;
    }
    default: snprintf(line, sizeof line, "%u", event); break;
    }
    if (event == 8 || event == 9 || event == 10 || event == 21 || event == 22) g_Events.seen.push_back(line);
    return 0;
}

class BidiQueryTest : public BidiTest {
protected:
    void SetUp() override
    {
        BidiTest::SetUp();
        g_Events = EventLog();
        UseRecorder();
    }
    void TearDown() override
    {
        DropRecorder();
        BidiSetStateOps(NULL);
        BidiTest::TearDown();
    }
    // The context's feature modules are replaced by one that records the events.
    void UseRecorder()
    {
        saved_ = ctx_->work->featureModules;
        row_ = FeatureModuleRow{0, NULL, NULL, NULL, RecordEvent};
        list_ = FeatureModuleList{&row_, 1};
        ctx_->work->featureModules = &list_;
    }
    void DropRecorder()
    {
        if (ctx_ && ctx_->work && ctx_->work->featureModules == &list_) ctx_->work->featureModules = saved_;
    }
    std::vector<BYTE> Section2()
    {
        BYTE* p = CtxGetDevmodeSection2(ctx_);
        return std::vector<BYTE>(p, p + DmGetSection2Size());
    }
    FeatureModuleList* saved_ = nullptr;
    FeatureModuleRow row_{};
    FeatureModuleList list_{};
};

TEST_F(BidiQueryTest, FullQueryGivesTheGoldenItemsAndPrinterData)
{
    Printer(kFullPrinter);
    for (UINT16 id : {10111, 10112, 10113, 10138}) Set(id, 0);
    Set(ITEM_vdmOutputOptionTypeHDD, 0);
    EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
    struct {
        UINT16 id;
        LONG_PTR want;
        const char* what;
    } golden[] = {
        {ITEM_vdmBiDirect, 1, "bidi on"},
        {10111, 1, "tray 1 present"},
        {10112, 1, "tray 2 present"},
        {10138, 1, "manual tray present"},
        {10113, 1, "tray 3 present"},
        {10114, 0, "tray 4 not reported"},
        {10175, 1, "tray 1 paper A4 (23)"},
        {10143, 0, "tray 1 portrait"},
        {10176, 3, "tray 2 paper (58)"},
        {10202, 1, "manual tray paper from the second list"},
        {10170, 0, "manual tray orientation stays 0"},
        {10177, 0, "tray 3 paper code 0 is an empty tray"},
        {10207, 1, "tray 1 media"},
        {10208, 2, "tray 2 media (3)"},
        {10234, 1, "manual media 0 becomes 1"},
        {10239, 1, "tray 1 locked"},
        {10240, 0, "tray 2 unlocked"},
        {10266, 0, "manual tray unlocked"},
        {ITEM_vdmSourceOptionTypeDuplex, 1, "duplex"},
        {ITEM_vdmOutputOptionTypeHDD, 1, "hard disk"},
        {ITEM_vdmSourceOptionType1Step, 1, "1-step"},
        {ITEM_vdm1StepOptionNum, 2, "1-step number from 106"},
        {ITEM_vdmPrinterMemory, 512, "524288 / 1024"},
        {ITEM_vdmMemoryType, 0, "memory type 2"},
        {ITEM_vdmCoverDefTray, 3, "cover candidate code 4"},
        {ITEM_vdmMPDefTray, 4, "mark sheet: the manual tray"},
        {ITEM_vdmReverseCoverDefTray, 4, "reverse cover: manual tray"},
        {ITEM_vdmTrayChapterSep1, 1u << 27, "separator 1: the manual tray's lock number"},
    };
    for (const auto& g : golden) EXPECT_EQ(Get(g.id), g.want) << g.what;
    EXPECT_EQ(Text(ITEM_vdmSystemVersion), "SYS 1.23");
    EXPECT_EQ(Text(ITEM_vdmEmulationVersion), "EMU 4.5");
    EXPECT_EQ(Text(ITEM_vdmOther), "OTHER-TEXT");
    // cover, mark sheet, reverse cover, separators 1-3 from the masks (and 1 from the chapter
    // module)
    const BYTE func = BIDI_FUNC_COVER | BIDI_FUNC_MARK_SHEET | BIDI_FUNC_REVERSE_COVER | BIDI_FUNC_SEPARATOR1 |
                      BIDI_FUNC_SEPARATOR2 | BIDI_FUNC_SEPARATOR3;
    EXPECT_EQ(DmGetCurBidiFunc(ctx_), func);
    EXPECT_EQ(PrinterData(u"BidiFlag"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(PrinterData(u"BidiFunc"), (std::vector<BYTE>{func}));
    // The printer-property items went to printer data.
    ItemDescriptor* memory = ItemFindById(ctx_, ITEM_vdmPrinterMemory);
    ASSERT_TRUE(memory && memory->keyName);
    std::vector<BYTE> saved = PrinterData(memory->keyName);
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0] | saved[1] << 8, 512);
    EXPECT_EQ(PrinterData(u"HDD"), (std::vector<BYTE>{1, 0, 0, 0}));
    // Probe and query: two opens, one request of the full mask, two closes.
    EXPECT_EQ(Count("open ok=1"), 2);
    EXPECT_EQ(Count("close"), 2);
    EXPECT_EQ(Count("request 0x2011c"), 1);
}

TEST_F(BidiQueryTest, EventsComeInOrder)
{
    Printer(kFullPrinter);
    ASSERT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
    const std::vector<std::string> want = {"21",      "10",    "8 1 1", "8 1 2",   "8 1 3",   "8 1 0",   "8 4 1",
                                           "8 4 2",   "8 4 3", "8 4 0", "8 208 1", "8 208 2", "8 208 3", "8 208 0",
                                           "9 208 4", "8 0 1", "8 0 2", "8 0 3",   "8 0 0",   "22"};
    EXPECT_EQ(g_Events.seen, want);
}

TEST_F(BidiQueryTest, WithoutTrayDetailsOnlyPresenceIsRead)
{
    Printer(kFullPrinter);
    g_Events.details = 0;
    Set(10175, 9);
    ASSERT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
    EXPECT_EQ(Get(10138), 1);
    EXPECT_EQ(Get(10175), 9) << "paper untouched";
    EXPECT_EQ(g_Events.seen, (std::vector<std::string>{"21", "22"}));
    EXPECT_EQ(Count("get 20"), 0);
}

TEST_F(BidiQueryTest, FailedDecodingPutsTheItemsBack)
{
    // The trays are decoded, then the option answer breaks.
    Printer(std::string(kFullPrinter) + "fail.get.2 = 50\n");
    Set(10112, 0);
    Set(ITEM_vdmSourceOptionTypeDuplex, 1);
    Set(ITEM_vdmPrinterMemory, 77);
    Set(ITEM_vdmBiDirect, 1);
    const std::vector<BYTE> before = Section2();
    EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx_), 0);
    EXPECT_EQ(Section2(), before);
    EXPECT_EQ(Get(ITEM_vdmBiDirect), 0);
    EXPECT_EQ(Text(ITEM_vdmSystemVersion), "");
    EXPECT_TRUE(PrinterData(u"BidiFlag").empty()) << "a failed query leaves BidiFlag";
    EXPECT_EQ(std::count(g_Events.seen.begin(), g_Events.seen.end(), "22"), 0);
}

TEST_F(BidiQueryTest, OutcomeByPrinterAndSwitches)
{
    struct Case {
        const char* what;
        std::string fixture;
        const char16_t* support;  // bIsBIDISupportForVPLX
        bool module;
        INT32 result;
        LONG_PTR biDirect;
        int opens;  // module opens
    } cases[] = {
        {"answers", kFullPrinter, NULL, true, 1, 1, 2},
        {"support switch 2", kFullPrinter, u"2", true, 1, 0, 0},
        {"support switch 1", kFullPrinter, u"1", true, 1, 1, 2},
        {"no module", kFullPrinter, NULL, false, 0, 0, 0},
        {"ok flag 0", "model = NOVRA TQ K736\nok = 0\n", NULL, true, 0, 0, 1},
        {"open refused", "model = NOVRA TQ K736\nfail.open = 21\n", NULL, true, 0, 0, 0},
        {"initialise refused", "model = NOVRA TQ K736\nfail.init = 21\n", NULL, true, 0, 0, 0},
        {"bad fixture", "model = NOVRA TQ K736\ntrays = 3 x\n", NULL, true, 0, 0, 0},
        {"request refused", "model = NOVRA TQ K736\nfail.request = 50\n", NULL, true, 0, 0, 2},
        {"request error 102 tolerated", "model = NOVRA TQ K736\nfail.request = 102\n", NULL, true, 1, 1, 2},
        {"model name refused", "model = NOVRA TQ K736\nfail.model = 50\n", NULL, true, 0, 0, 2},
        {"another model", "model = OTHER\n", NULL, true, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Printer(c.fixture);
        InstallModule(c.module);
        Switch(u"bIsBIDISupportForVPLX", c.support);
        ClearJournal();
        ItemSetString(ctx_, ItemFindById(ctx_, ITEM_vdmSystemVersion), u"old");
        EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx_), c.result);
        EXPECT_EQ(Get(ITEM_vdmBiDirect), c.biDirect);
        EXPECT_EQ(Count("open ok="), c.opens);
        EXPECT_EQ(Count("open ok="), Count("close")) << "every open is closed";
        if (!c.result) { EXPECT_EQ(Text(ITEM_vdmSystemVersion), ""); }
    }
}

TEST_F(BidiQueryTest, QueueWithoutBidiAttributeIsNotAsked)
{
    std::vector<BYTE> info(8192);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), (DWORD)info.size(), &needed));
    ((PRINTER_INFO_2W*)info.data())->Attributes &= ~(DWORD)PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
    DropRecorder();
    Reopen();
    Printer(kFullPrinter);
    EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx_), 0);
    EXPECT_EQ(Get(ITEM_vdmBiDirect), 0);
    EXPECT_EQ(Count("open"), 0);
}

TEST_F(BidiQueryTest, ModelCheck)
{
    struct Case {
        const char* what;
        const char16_t* models1;  // "Models1" entry
        const char16_t* models2;
        const char16_t* check;  // bIsBIDISupportForVPLXModel
        const char* printer;
        INT32 result;
    } cases[] = {
        {"no list, same model", NULL, NULL, NULL, "NOVRA TQ K736", 1},
        {"no list, other model", NULL, NULL, NULL, "OTHER", 0},
        {"no list, other model, check off", NULL, NULL, u"0", "OTHER", 1},
        {"list, second entry matches", u"FIRST", u"OTHER", NULL, "OTHER", 1},
        {"list, first entry matches", u"OTHER", NULL, NULL, "OTHER", 1},
        {"list, none matches", u"FIRST", u"SECOND", NULL, "OTHER", 0},
        {"list with the check off fails", u"OTHER", NULL, u"0", "OTHER", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelIni(u"Models1", c.models1);
        ModelIni(u"Models2", c.models2);
        Switch(u"bIsBIDISupportForVPLXModel", c.check);
        Printer(std::string("model = ") + c.printer + "\n");
        EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx_), c.result);
    }
}

TEST_F(BidiQueryTest, WithoutModelNameNoModuleIsLoaded)
{
    ModelIni(u"Models", NULL);
    Printer(kFullPrinter);
    EXPECT_EQ(BidiQueryModule(ctx_, BIDI_MODE_FULL_SILENT), 0);
    EXPECT_EQ(Count("open"), 0);
}

TEST_F(BidiQueryTest, PartialQueryReadsTheVersionsOnly)
{
    Printer(kFullPrinter);
    Set(10138, 0);
    const std::string other = Text(ITEM_vdmOther);
    EXPECT_EQ(BidiQueryDeviceInfoPartial(ctx_, NULL), 1);
    EXPECT_EQ(Text(ITEM_vdmSystemVersion), "SYS 1.23");
    EXPECT_EQ(Text(ITEM_vdmEmulationVersion), "EMU 4.5");
    EXPECT_EQ(Text(ITEM_vdmOther), other);
    EXPECT_EQ(Get(10138), 0);
    EXPECT_EQ(Count("request 0x104"), 1);
    EXPECT_TRUE(PrinterData(u"BidiFlag").empty());
}

TEST_F(BidiQueryTest, HostileAnswersStayInsideTheirBuffers)
{
    struct Case {
        const char* what;
        std::string extra;
        UINT16 id;
        LONG_PTR want;
        const char* text;
    } cases[] = {
        // The module claims more trays than it sent: only what the buffer holds is read.
        {"count above the buffer", "count.1 = 1000\n", 10138, 1, NULL},
        {"paper list shorter than the trays", "", 0, 0, NULL},
        {"16-character system version without terminator", "", ITEM_vdmSystemVersion, 0, "0123456789ABCDE"},
        {"memory type size 0 stops the extended step", "memorytype.size = 0\n", ITEM_vdmMemoryType, 1, NULL},
        // "Memory answer 262144: vdmPrinterMemory becomes 256": the answer is in kilobytes,
        // the item in megabytes. A size the model does not offer (it offers 256, 384 and 512
        // MB) is not believed: the stored size (64, set below) stays.
        {"memory 262144 KB is 256 MB", "memory = 262144\n", ITEM_vdmPrinterMemory, 256, NULL},
        {"memory 524288 KB is 512 MB", "memory = 524288\n", ITEM_vdmPrinterMemory, 512, NULL},
        {"memory 0 is refused", "memory = 0\n", ITEM_vdmPrinterMemory, 64, NULL},
        {"memory below a megabyte is refused", "memory = 1023\n", ITEM_vdmPrinterMemory, 64, NULL},
        {"memory 4294967295 is refused", "memory = 4294967295\n", ITEM_vdmPrinterMemory, 64, NULL},
        {"256 MB given in bytes is refused", "memory = 268435456\n", ITEM_vdmPrinterMemory, 64, NULL},
        {"128 MB, a size of the family this model does not offer, is refused", "memory = 131072\n", ITEM_vdmPrinterMemory,
         64, NULL},
        {"1200 MB, no size of the family, is refused", "memory = 1228800\n", ITEM_vdmPrinterMemory, 64, NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearJournal();
        Set(ITEM_vdmPrinterMemory, 64);
        std::string f = "model = NOVRA TQ K736\ntrays = 3 4 1\npapers = 23\nmedia = 1\nattributes = 0\n" + c.extra;
        if (c.text) f += "system = 0123456789ABCDEF\nunterminated = 1\n";
        else f += "system = S\nemulation = E\nmemorytype = 2\n";
        Printer(f);
        ASSERT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
        if (c.text) {
            EXPECT_EQ(Text(c.id), c.text) << "terminated inside the 16-byte item";
        } else if (c.id) {
            EXPECT_EQ(Get(c.id), c.want);
        }
        EXPECT_EQ(Get(10176), 0) << "tray 2 paper beyond the paper answer counts as 0";
        // A refused memory answer is told to the caller and spoils none of the other answers.
        UINT32 told = 0;
        BOOL refused = c.id == ITEM_vdmPrinterMemory && c.want == 64;
        EXPECT_EQ(BidiGetRefusedMemory(ctx_, &told), refused);
        if (refused) {
            EXPECT_EQ(std::to_string(told), c.extra.substr(9, c.extra.size() - 10));
            EXPECT_EQ(Get(10111), 1) << "tray 1 present";
        }
        if (std::string(c.what).find("size 0") != std::string::npos) { EXPECT_EQ(Count("ext 2 "), 0); }
    }
}

TEST_F(BidiQueryTest, NeighboursSeeTheOutcome)
{
    // Printer data that cannot be rewritten: the device section is saved instead of dropped.
    static int saves, deletes;
    saves = deletes = 0;
    BidiStateOps ops = *BidiGetStateOps();
    ops.rewriteBidiFlag = [](DriverContext*) -> BOOL { return FALSE; };
    ops.saveDeviceStateSection = [](DriverContext*) -> BOOL { return ++saves, TRUE; };
    ops.deleteDeviceStateSection = [](DriverContext*) -> BOOL { return ++deletes, TRUE; };
    BidiSetStateOps(&ops);
    Printer(kFullPrinter);
    ASSERT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(deletes, 0);
    ops.rewriteBidiFlag = BidiRewriteBidiFlag;
    BidiSetStateOps(&ops);
    ASSERT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(deletes, 1);
}

TEST_F(BidiQueryTest, TwoThreadsQueryAtOnce)
{
    DropRecorder();
    Printer(kFullPrinter);
    DriverContext* other = Open(0);
    ASSERT_NE(other, nullptr);
    int good[2] = {0, 0};
    auto run = [](DriverContext* c, int* n) {
        for (int i = 0; i < 8; i++) *n += BidiQueryDeviceInfoSilent(c);
    };
    std::thread a(run, ctx_, &good[0]), b(run, other, &good[1]);
    a.join();
    b.join();
    EXPECT_EQ(good[0], 8);
    EXPECT_EQ(good[1], 8);
    EXPECT_EQ(Stored(other, 10138), 1);
    EXPECT_EQ(Count("open ok=1"), 32);
    EXPECT_EQ(Count("close"), 32);
    CtxDestroy(other, CTX_RELEASE_DESTROY);
}

// ---- the device code tables ------------------------------------------------------------------------

TEST(BidiCodes, Lookups)
{
    struct {
        UINT32 code;
        UINT16 tray;
    } trays[] = {{3, 1}, {4, 3}, {5, 2}, {1, 4}, {2, 0}, {6, 0}, {0, 0}, {999, 0}};
    for (const auto& t : trays) EXPECT_EQ(BidiMapDeviceCode(t.code), t.tray) << t.code;
    struct {
        UINT32 code;
        UINT16 paper, orientation;
    } papers[] = {{0, 0, 0}, {1, 0, 0}, {2, 449, 0}, {23, 1, 0}, {22, 1, 1}, {284, 562, 0}, {109, 545, 1}, {9999, 0, 0}};
    for (const auto& p : papers) {
        UINT16 o = 7;
        EXPECT_EQ(BidiMapPaper(p.code, &o), p.paper) << p.code;
        EXPECT_EQ(o, p.orientation) << p.code;
    }
    struct {
        UINT32 code;
        UINT16 media;
    } media[] = {{0, 0}, {1, 1}, {6, 257}, {115, 1040}, {116, 0}};
    for (const auto& m : media) EXPECT_EQ(BidiMapMedia(m.code), m.media) << m.code;
    struct {
        UINT32 code;
        UINT16 item;
    } options[] = {{1, 10014}, {3, 10070}, {105, 10023}, {106, 10023}, {16, 10021}, {2, 0}};
    for (const auto& o : options) EXPECT_EQ(BidiMapOption(o.code), o.item) << o.code;
}

TEST(BidiCodes, PreferredTray)
{
    struct {
        std::vector<UINT32> candidates;
        UINT32 want;
    } cases[] = {{{4, 3}, 3}, {{0, 0}, 3}, {{}, 3}, {{101, 2, 0}, 2}, {{999, 101}, 101}, {{999}, 3}, {{1, 2}, 2}};
    for (const auto& c : cases) EXPECT_EQ(BidiPickPreferredTray(c.candidates.data(), (UINT)c.candidates.size()), c.want);
}

// No table holds one device code twice with different values (a lookup would be ambiguous), and
// every row of the tray tables addresses one tray slot in all its item columns.
TEST(BidiCodes, TablesAreConsistent)
{
    // The media list's row {292, 6} comes after {257, 6}: a lookup never reaches it, so code 6
    // is media 257 (the value the bidi media table gives). It is the one known shadowed row.
    auto check = [](const ItemCodePair* t, const char* name) {
        for (const ItemCodePair* a = t; a->itemId; a++)
            for (const ItemCodePair* b = a + 1; b->itemId; b++) {
                if (t == TblGetBidiCodeList(9) && a->code == 6 && a->itemId == 257 && b->itemId == 292) continue;
                EXPECT_FALSE(a->code == b->code && a->itemId != b->itemId)
                    << name << ": code " << a->code << " gives " << a->itemId << " and " << b->itemId;
            }
    };
    EXPECT_EQ(BidiMapMedia(6), 257);
    for (int l = 1; l <= 9; l++) check(TblGetBidiCodeList(l), "default list");
    for (int l = 1; l <= 6; l++) check(TblGetBidiCodeModelList(l), "model list");
    check(BidiOptionTable(), "option table");
    // Slot of each item column: present 10111 + t, orientation 10143 + t, paper 10175 + t,
    // media 10207 + t, lock 10239 + t.
    const UINT16 base[] = {0, 10111, 10143, 10175, 10207, 10239};
    for (int which = 0; which < 2; which++) {
        const ItemCodePair* present = which ? TblGetBidiCodeList(1) : TblGetBidiCodeModelList(1);
        for (const ItemCodePair* r = present; r->itemId; r++) {
            UINT slot = r->itemId - base[1];
            for (int col = 2; col <= 5; col++) {
                const ItemCodePair* t = which ? TblGetBidiCodeList(col) : TblGetBidiCodeModelList(col);
                UINT16 item = BidiLookup(t, r->code);
                EXPECT_EQ(item, base[col] + slot) << "code " << r->code << " column " << col;
            }
        }
    }
    // The manual tray is slot 27 (vdmTray28PaperManual), whichever table is consulted.
    EXPECT_EQ(BidiLookup(BidiTrayTable(BIDI_TRAY_PAPER), 1), ITEM_vdmTrayField27 - 10111 + 10175);
    EXPECT_EQ(BidiLookup(BidiTrayTable(BIDI_TRAY_PRESENT), 1), ITEM_vdmTrayField27);
}

}  // namespace
