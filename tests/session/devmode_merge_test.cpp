// The devmode merge against the embedded default model: what the merge flags enable, the
// version paths of an incoming devmode (same version, upgrade through the conversion rule,
// newer, foreign), the fields the context keeps, the locks and plug-ins, the derived items
// after the merge, the events sent to the feature modules, and devmodes whose sizes lie.
#include "merge_fixture.h"
#include <functional>
#include <string>
#include "rules/rule_lookup.h"
#include "settings/paper/paper_items.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/value_block.h"
#include "features/module_table.h"
#include "settings/items/items.h"
#include "rule_fixture.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/devmode/devmode_derived.h"
#include "rules/rule_item_actions.h"
#include "rules/rule_values.h"
#include "settings/base/template_context.h"
#include "session/devmode_merge.h"

namespace {

enum {
    kDuplexOn = 58,
    kSort = 61,
    kSrcLength = 40,
    kDstLength = 47,
    kPaperA3 = 8,
    kPaperA4 = 9,
    kPaperA6 = 70,
    kSourceMulti = 4,
    kEmfSpool = 193,
    kStaple = 63,
};

std::vector<LONG_PTR> Six(DriverContext* ctx, UINT16 first)
{
    std::vector<LONG_PTR> v;
    for (UINT16 i = 0; i < 6; i++) v.push_back(Stored(ctx, (UINT16)(first + i)));
    return v;
}

// ---- flags ----------------------------------------------------------------------------------------------

TEST_F(MergeTest, FlagsWithoutAnEnablingBitLeaveTheContextUntouched)
{
    std::vector<BYTE> in = Incoming();
    Pub(in)->dmOrientation = DMORIENT_LANDSCAPE;
    CtxSetMergeFlags(ctx_, 0x123);
    std::vector<BYTE> before((BYTE*)ctx_->values, (BYTE*)ctx_->values + VDM_BLOCK_SIZE);
    for (UINT32 flags : {0u, 0x4u, 0x10000000u, 0x20000u, 0x40000000u, 0xFDFFFFF7u}) {
        SCOPED_TRACE(flags);
        events_.clear();
        EXPECT_TRUE(Merge(in, flags));
        EXPECT_EQ(memcmp(before.data(), ctx_->values, VDM_BLOCK_SIZE), 0);
        EXPECT_EQ(CtxGetMergeFlags(ctx_), 0x123u);
        EXPECT_TRUE(events_.empty());
    }
}

TEST_F(MergeTest, FlagsAreKeptAndSetThePromptItem)
{
    struct Row {
        UINT32 flags;
        LONG_PTR before, after;  // item 1010 wdmCtrlWorkPrompt
    };
    const Row rows[] = {
        {0x2000000, 1, 0},   // document sheet
        {0x2000004, 0, 1},   // interactive
        {0x1000008, 1, 0},   // device capabilities
        {0x10000008, 1, 1},  // quiet setting-file load: untouched
        {0x10000008, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        Set(1010, r.before);
        EXPECT_TRUE(DmMerge(ctx_, NULL, r.flags));
        EXPECT_EQ(Get(1010), r.after);
        EXPECT_EQ(CtxGetMergeFlags(ctx_), r.flags);  // kept until the next merge
    }
}

TEST_F(MergeTest, JobStartFlagHandlesImageFormJobs)
{
    for (UINT32 flags : {0x2000000u, 0x2020000u}) {
        SCOPED_TRACE(flags);
        Reopen();
        Set(1159, 1);  // wdmImageFormJob
        std::vector<BYTE> in = Incoming();
        SetIn(ctx_, in, ITEM_vdmFuncSelectScale, 1);
        SetIn(ctx_, in, ITEM_vdmOutPaperSize, kPaperA3);
        SetIn(ctx_, in, ITEM_vdmExtOutput2A4Fit, 1);
        ASSERT_TRUE(Merge(in, flags));
        BOOL job = (flags & DM_MERGE_JOB_START) != 0;
        EXPECT_EQ(Get(ITEM_vdmFuncSelectScale), job ? 0 : 1);
        EXPECT_EQ(Get(ITEM_vdmOutPaperSize), job ? PAPER_SAME_AS_INPUT : kPaperA3);
        EXPECT_EQ(Get(ITEM_vdmExtOutput2A4Fit), job ? 0 : 1);
    }
}

TEST_F(MergeTest, NotificationBitsAndThePrintMethodLock)
{
    struct Row {
        const char* name;
        UINT32 flags;
        LONG_PTR printTypeLock, incomingPreview;
        LONG_PTR complete, error, prnMethod;  // items 562, 563, 689 afterwards
    };
    // The context holds 562 = 1, 563 = 0, 689 = 3; the incoming devmode 0, 1 and 5.
    const Row rows[] = {
        {"bits from the devmode", 0x2000000, 0, 0, 0, 1, 5},
        {"bits kept", 0x2400000, 0, 0, 1, 0, 5},
        {"print method put back under its lock", 0x2000000, 1, 0, 0, 1, 3},
        {"0x10000 keeps the devmode's print method", 0x2010000, 1, 0, 0, 1, 5},
        {"preview devmodes keep theirs", 0x2000000, 1, 1, 0, 1, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        Set(562, 1);
        Set(563, 0);
        Set(689, 3);
        Set(10424, r.printTypeLock);
        std::vector<BYTE> in = Incoming();
        SetIn(ctx_, in, 562, 0);
        SetIn(ctx_, in, 563, 1);
        SetIn(ctx_, in, 689, 5);
        SetIn(ctx_, in, 561, r.incomingPreview);
        ASSERT_TRUE(Merge(in, r.flags));
        EXPECT_EQ(Get(562), r.complete);
        EXPECT_EQ(Get(563), r.error);
        EXPECT_EQ(Get(689), r.prnMethod);
    }
}

// The action lists of the description run only for the callers of the action group: A6 paper
// cannot be printed on both sides, so the paper's actions switch duplex off and pick the bypass.
TEST_F(MergeTest, ActionGroupRunsTheDescriptionsActionLists)
{
    for (UINT32 flags : {0x2000000u, 0x2000004u, 0x1000008u}) {
        SCOPED_TRACE(flags);
        Reopen();
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmPaperSize = kPaperA6;
        Pub(in)->dmFields &= ~(DWORD)DM_DUPLEX;
        SetIn(ctx_, in, kDuplexOn, 1);
        ASSERT_TRUE(Merge(in, flags));
        BOOL actions = (flags & DM_MERGE_GROUP_ACTION) != 0;
        EXPECT_EQ(Dm()->dmPaperSize, kPaperA6);
        EXPECT_EQ(Get(kDuplexOn), actions ? 0 : 1);
        EXPECT_EQ(Get(13), actions ? kSourceMulti : 7);
    }
}

TEST_F(MergeTest, LockGroupReadsTheLockedValues)
{
    const BYTE media[4] = {2, 0, 0, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"LockMediaData", REG_BINARY, (LPBYTE)media, 4), (DWORD)ERROR_SUCCESS);
    struct Row {
        UINT32 flags;
        BOOL connection;
        LONG_PTR media;
        BOOL lockEvents;
    };
    const Row rows[] = {
        {0x2000000, FALSE, 300, FALSE},  // no lock-group bit: not read
        {0x4000008, FALSE, 2, FALSE},    // devmode conversion
        {0x8000008, TRUE, 2, TRUE},      // printability query on a connection
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        Reopen();
        Set(10420, 1);  // vdmLock000InfoBitMedia
        if (r.connection) ctx_->work->identity.serverKind = 1;
        events_.clear();
        ASSERT_TRUE(DmMerge(ctx_, NULL, r.flags));
        EXPECT_EQ(Get(54), r.media);
        int presetLocks = EventAt(events_, EVENT_QUALITY_LOCKS), qualityLocks = EventAt(events_, EVENT_PRESET_LOCKS);
        EXPECT_EQ(presetLocks >= 0, r.lockEvents);
        EXPECT_EQ(qualityLocks >= 0, r.lockEvents);
        if (r.lockEvents) { EXPECT_LT(presetLocks, qualityLocks); }
        EXPECT_EQ(Get(714), r.connection ? 1 : 0);  // vdmServerClientMode follows the queue
    }
}

// ---- versions of the incoming devmode ----------------------------------------------------------------

TEST_F(MergeTest, VersionPathsOfTheIncomingDevmode)
{
    struct Row {
        const char* name;
        std::function<void(std::vector<BYTE>&)> change;
        BOOL privateTaken;
        LONG_PTR staple;  // item 63 afterwards: the conversion rule turns it off (no finisher)
        UINT32 version;   // of the context's devmode afterwards
    };
    const Row rows[] = {
        {"current", [](std::vector<BYTE>&) {}, TRUE, 1, 322},
        {"older minor: upgraded", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_VERSION, 321); }, TRUE, 0, 322},
        {"older minor 300: upgraded", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_VERSION, 300); }, TRUE, 0,
         322},
        {"newer minor: as it is", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_VERSION, 323); }, TRUE, 1, 323},
        {"newer major: as it is", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_VERSION, 401); }, TRUE, 1, 401},
        {"major 2: foreign", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_VERSION, 250); }, FALSE, 0, 322},
        {"other model tag: foreign", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_MODEL_TAG, 0x12345678); },
         FALSE, 0, 322},
        {"other machine: foreign", [](std::vector<BYTE>& b) { b[VDM_OFS_MACHINE_ID] = 188; }, FALSE, 0, 322},
        {"sub-model: foreign", [](std::vector<BYTE>& b) { b[VDM_OFS_DRIVER_TYPE] = 1; }, FALSE, 0, 322},
        {"garbage private part: foreign",
         [](std::vector<BYTE>& b) { memset(b.data() + VDM_PUBLIC_SIZE, 0xA5, VDM_PRIVATE_SIZE); }, FALSE, 0, 322},
        {"other driver version: public part only", [](std::vector<BYTE>& b) { Pub(b)->dmDriverVersion = 0x401; }, FALSE, 0,
         322},
        {"other private size: public part only",
         [](std::vector<BYTE>& b) {
             Pub(b)->dmDriverExtra = 1000;
             b.resize(VDM_PUBLIC_SIZE + 1000);
         },
         FALSE, 0, 322},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmOrientation = DMORIENT_LANDSCAPE;
        Pub(in)->dmFields = DM_ORIENTATION;
        SetIn(ctx_, in, kSort, 1);
        SetIn(ctx_, in, kStaple, 1);
        SetIn(ctx_, in, 706, 0);  // an environment byte the context keeps
        r.change(in);
        ASSERT_TRUE(Merge(in, 0x2000000));
        EXPECT_EQ(Dm()->dmOrientation, DMORIENT_LANDSCAPE);  // the public part always counts
        EXPECT_EQ(Get(kSort), r.privateTaken ? 1 : 0);
        EXPECT_EQ(Get(kStaple), r.staple);
        EXPECT_EQ(DmReadU32(ctx_->values, VDM_OFS_VERSION), r.version);
        EXPECT_EQ(Get(706), 1);
        EXPECT_TRUE(VbSectionBaseIsValid(ctx_->values, 2) && VbSectionBaseIsValid(ctx_->values, 3));
    }
}

TEST_F(MergeTest, MachineBoundFieldsStayTheContexts)
{
    const UINT16 kept[] = {706, 707, 708, 709, 710, 711, 718, 720, 721, 722};
    const UINT16 fromDevmode[] = {715, 716, 719};
    for (BOOL foreign : {FALSE, TRUE}) {
        SCOPED_TRACE(foreign ? "foreign" : "current");
        Reopen();
        std::vector<BYTE> in = Incoming();
        for (UINT16 id : kept) {
            Set(id, 1);
            SetIn(ctx_, in, id, 0);
        }
        for (UINT16 id : fromDevmode) {
            Set(id, 0);
            SetIn(ctx_, in, id, 1);
        }
        Set(ITEM_vdmFrontFunc, 0x1234);
        SetIn(ctx_, in, ITEM_vdmFrontFunc, 0x55);
        SetIn(ctx_, in, 714, 1);
        SetIn(ctx_, in, 705, 1);
        SetIn(ctx_, in, 717, 1);
        Set(36, 1);  // vdmUIModeChange: vdmPresentUIMode follows it
        SetIn(ctx_, in, 36, 1);
        if (foreign) DmWriteU32(in.data(), VDM_OFS_MODEL_TAG, 1);
        ASSERT_TRUE(Merge(in, 0x2000000));
        for (UINT16 id : kept) EXPECT_EQ(Get(id), 1) << id;
        for (UINT16 id : fromDevmode) EXPECT_EQ(Get(id), foreign ? 0 : 1) << id;
        EXPECT_EQ(Get(ITEM_vdmFrontFunc), 0x1234);
        EXPECT_EQ(Get(714), 0);  // a local queue
        EXPECT_EQ(Get(705), 0);  // no companion program on this machine
        EXPECT_EQ(Get(717), 0);
        EXPECT_EQ(Get(712), 1);
        EXPECT_EQ(Get(713), 0);  // no bidirectional support
    }
}

TEST_F(MergeTest, CompanionProgramsSetTheirEnvironmentBytes)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Quirewell", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                              &key, NULL),
              ERROR_SUCCESS);
    DWORD one = 1;
    ASSERT_EQ(RegSetValueExW(key, u"INSTALL_COUNT", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000000));
    EXPECT_EQ(Get(717), 1);
    EXPECT_EQ(Get(705), 0);
}

// ---- derived items and events ------------------------------------------------------------------------------

TEST_F(MergeTest, PaperGeometryIsDerivedFromTheMergedDevmode)
{
    struct Row {
        UINT32 flags;
        short orientation;
        std::vector<LONG_PTR> source;
        short length, width;
    };
    const Row rows[] = {
        {0x2000004, DMORIENT_PORTRAIT, {9921, 7016, 9723, 6818, 99, 99}, 4200, 2970},
        {0x2000000, DMORIENT_PORTRAIT, {9921, 7016, 9723, 6818, 99, 99}, 4200, 2970},
        {0x2000004, DMORIENT_LANDSCAPE, {7016, 9921, 6818, 9723, 99, 99}, 2970, 4200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags + 10 * r.orientation);
        Reopen();
        std::vector<BYTE> in = Incoming();
        DEVMODEW* d = Pub(in);
        d->dmPaperSize = kPaperA3;
        d->dmOrientation = r.orientation;
        d->dmPrintQuality = 600;
        d->dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
        ASSERT_TRUE(Merge(in, r.flags));
        EXPECT_EQ(Get(38), 600);
        EXPECT_EQ(Get(39), 600);
        EXPECT_EQ(Six(ctx_, kSrcLength), r.source);
        EXPECT_EQ(Six(ctx_, kDstLength), r.source);  // the output paper is the input paper
        EXPECT_EQ(Dm()->dmPaperLength, r.length);
        EXPECT_EQ(Dm()->dmPaperWidth, r.width);
        EXPECT_EQ(Dm()->dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), (DWORD)DM_PAPERSIZE);
        EXPECT_EQ(Get(kEmfSpool), 1);
        EXPECT_EQ(Get(989), 0);
    }
}

// The interactive merge ends with the full refresh, which writes dmDuplex back from the items.
TEST_F(MergeTest, InteractiveMergeRefreshesDuplexFromTheItems)
{
    for (UINT32 flags : {0x2000000u, 0x2000004u}) {
        SCOPED_TRACE(flags);
        Reopen();
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmDuplex = DMDUP_VERTICAL;
        Pub(in)->dmFields &= ~(DWORD)DM_DUPLEX;  // dmDuplex itself is not named
        SetIn(ctx_, in, kDuplexOn, 1);
        SetIn(ctx_, in, ITEM_vdmDuplexType, 3);
        ASSERT_TRUE(Merge(in, flags));
        // Portrait with a type of group B: flipped on the short edge.
        EXPECT_EQ(Dm()->dmDuplex, (flags & DM_MERGE_PROMPT) ? DMDUP_VERTICAL : DMDUP_SIMPLEX);
    }
}

TEST_F(MergeTest, EventsToTheFeatureModulesInOrder)
{
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000004));
    const UINT order[] = {EVENT_QUALITY_CHANGED, EVENT_QUALITY_RELOADED, 1000 + DM_QUERY_AFTER_QUALITY, EVENT_MERGED,
                          EVENT_DERIVED_REFRESHED};
    int last = -1;
    for (UINT e : order) {
        int at = EventAt(std::vector<UINT>(events_.begin() + (last + 1), events_.end()), e);
        ASSERT_GE(at, 0) << e;
        last += at + 1;
    }
    EXPECT_EQ(EventAt(events_, EVENT_PROPOSE_VALUE), -1);  // the quality was valid
    EXPECT_EQ(EventAt(events_, EVENT_CUSTOM_SIZE_IN), -1);
    EXPECT_EQ(EventAt(events_, EVENT_QUALITY_LOCKS), -1);  // a local queue

    // Without the full refresh there is no event 53 after event 52.
    events_.clear();
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000000));
    int merged = EventAt(events_, EVENT_MERGED);
    ASSERT_GE(merged, 0);
    EXPECT_EQ(EventAt(std::vector<UINT>(events_.begin() + merged, events_.end()), EVENT_DERIVED_REFRESHED), -1);

    // A user size that arrives is offered to the custom-size module.
    std::vector<BYTE> in = Incoming();
    Pub(in)->dmPaperSize = DMPAPER_USER;
    Pub(in)->dmPaperLength = 2500;
    Pub(in)->dmPaperWidth = 1500;
    Pub(in)->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    events_.clear();
    ASSERT_TRUE(Merge(in, 0x2000000));
    EXPECT_GE(EventAt(events_, EVENT_CUSTOM_SIZE_IN), 0);
}

TEST_F(MergeTest, EventMergedCarriesTheFlags)
{
    static UINT64 seen;
    seen = 0;
    struct Module {
        static INT32 Event(DriverContext*, UINT event, void* data, void*)
        {
            if (event == EVENT_MERGED) seen = *(UINT64*)data;
            return 0;
        }
    };
    PgRegisterFeatureModule(FM_LIMITS, NULL, NULL, Module::Event);
    Reopen();
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x8000008));
    EXPECT_EQ(seen, 0x8000008u);
}

// ---- plug-ins and providers ---------------------------------------------------------------------------------

int g_tintListed, g_tintFound, g_probes, g_credentials;
BOOL TintListed(DriverContext*)
{
    g_tintListed++;
    return TRUE;
}
BOOL TintFound(DriverContext*)
{
    g_tintFound++;
    return TRUE;
}
BOOL TintMissing(DriverContext*)
{
    g_tintFound++;
    return FALSE;
}
void Probe(DriverContext*) { g_probes++; }
UINT32 Credentials(DriverContext*, UINT32)
{
    g_credentials++;
    return 0;
}

TEST_F(MergeTest, TintBlockPluginTakesOverTheCopyProtectionPage)
{
    struct Row {
        UINT32 flags;
        BOOL installed;
        int asked;
        LONG_PTR tint;
    };
    const Row rows[] = {
        {0x2000008, TRUE, 1, 1},
        {0x2000008, FALSE, 1, 0},
        {0x2000000, TRUE, 0, 0},  // outside the tint-block group: nobody is asked
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags + r.installed);
        DmMergeProviders p = {};
        p.isTintBlockListed = TintListed;
        p.findTintBlockPlugin = r.installed ? TintFound : TintMissing;
        DmSetMergeProviders(&p);
        g_tintListed = g_tintFound = 0;
        Reopen();
        Set(540, 1);
        std::vector<BYTE> in = Incoming();
        SetIn(ctx_, in, 60, 1);
        SetIn(ctx_, in, 68, 1);
        SetIn(ctx_, in, 56, 1);
        SetIn(ctx_, in, 91, 10);
        SetIn(ctx_, in, 540, 1);
        ASSERT_TRUE(Merge(in, r.flags));
        EXPECT_EQ(g_tintListed, r.asked);
        EXPECT_EQ(Get(540), r.asked ? r.tint : 1);
        if (r.tint) {
            EXPECT_EQ(ctx_->work->document->tintBlockListed, 1);
            EXPECT_EQ(ctx_->work->document->tintBlockInstalled, 1);
            EXPECT_EQ(Get(79), 1);
            EXPECT_EQ(Get(60), 0);
            EXPECT_EQ(Get(68), 0);
            EXPECT_EQ(Get(56), 0);
            EXPECT_EQ(Get(91), 1);
            EXPECT_EQ(Get(ITEM_vdmNUPType), 1);  // portrait
        }
    }
}

TEST_F(MergeTest, PluginProbesAndTheUserInterfacePartsOfTheMerge)
{
    DmMergeProviders p = {};
    p.probeUiControlPlugins = Probe;
    p.pullJobCredentials = Credentials;
    DmSetMergeProviders(&p);
    g_probes = g_credentials = 0;
    // A common settings block that asks to be applied.
    DmWriteU8(ctx_->values, VDM_OFS_VCOM_MEMBER + 1, 1);
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000004));
    EXPECT_EQ(g_probes, 1);
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000008));  // outside the plug-in group
    EXPECT_EQ(g_probes, 1);
    // This build has no user interface: no common block, no job credentials.
    EXPECT_FALSE(CtxGetMergeFlags(ctx_) & DM_MERGE_COMMON_BLOCK);
    EXPECT_EQ(g_credentials, 0);
}

// ---- sizes that lie ------------------------------------------------------------------------------------------

TEST_F(MergeTest, TruncatedAndLyingDevmodesAreReadOnlyWithinTheirBytes)
{
    struct Row {
        const char* name;
        std::function<void(std::vector<BYTE>&)> change;
        BOOL publicTaken, privateTaken;
    };
    const Row rows[] = {
        {"whole devmode", [](std::vector<BYTE>&) {}, TRUE, TRUE},
        {"shorter than its header", [](std::vector<BYTE>& b) { b.resize(60); }, FALSE, FALSE},
        {"cut inside the private part", [](std::vector<BYTE>& b) { b.resize(1000); }, FALSE, FALSE},
        {"dmSize past the buffer", [](std::vector<BYTE>& b) { Pub(b)->dmSize = 0xFFFF; }, FALSE, FALSE},
        {"dmDriverExtra past the buffer", [](std::vector<BYTE>& b) { Pub(b)->dmDriverExtra = 1017; }, FALSE, FALSE},
        {"public part too short to name its fields", [](std::vector<BYTE>& b) { Pub(b)->dmSize = 40; }, FALSE, FALSE},
        {"public part only",
         [](std::vector<BYTE>& b) {
             Pub(b)->dmDriverExtra = 0;
             b.resize(VDM_PUBLIC_SIZE);
         },
         TRUE, FALSE},
        {"public part of 212 bytes",
         [](std::vector<BYTE>& b) {
             b.erase(b.begin() + 212, b.begin() + VDM_PUBLIC_SIZE);
             Pub(b)->dmSize = 212;
         },
         TRUE, TRUE},
        {"a larger public part of an unknown kind",
         [](std::vector<BYTE>& b) {
             b.insert(b.begin() + VDM_PUBLIC_SIZE, 100, (BYTE)0x5A);
             Pub(b)->dmSize = VDM_PUBLIC_SIZE + 100;
         },
         TRUE, TRUE},
        {"section bases that lie",
         [](std::vector<BYTE>& b) {
             DmWriteU16(b.data(), VDM_OFS_SECTION2_WORD, 0xFFFF);
             DmWriteU16(b.data(), VDM_OFS_SECTION3_WORD, 0x0001);
         },
         TRUE, TRUE},
        {"NT 3.51 devmode with a short private part over the section bases",
         [](std::vector<BYTE>& b) {
             std::vector<BYTE> old(b.begin(), b.begin() + 188);
             old.insert(old.end(), b.begin() + VDM_PUBLIC_SIZE, b.begin() + VDM_PUBLIC_SIZE + 200);
             DmWriteU16(old.data(), 188 + ((UINT)VDM_OFS_SECTION2_WORD - (UINT)VDM_PUBLIC_SIZE), 0xFFFF);
             Pub(old)->dmSize = 188;
             Pub(old)->dmDriverExtra = 200;
             b = old;
         },
         TRUE, FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        Set(kSort, 1);  // stored in the context; the incoming devmode says 0
        Set(10420, 1);  // a section-2 item, out of any devmode's reach
        std::vector<BYTE> in = Incoming();
        SetIn(ctx_, in, kSort, 0);
        Pub(in)->dmOrientation = DMORIENT_LANDSCAPE;
        Pub(in)->dmFields = DM_ORIENTATION;
        r.change(in);
        // The exact size: the sanitizers see every read beyond it.
        std::vector<BYTE> exact(in);
        ASSERT_TRUE(Merge(exact, 0x2000004));
        EXPECT_EQ(Dm()->dmOrientation, r.publicTaken ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        EXPECT_EQ(Get(kSort), r.privateTaken ? 0 : 1);
        EXPECT_TRUE(VbSectionBaseIsValid(ctx_->values, 2) && VbSectionBaseIsValid(ctx_->values, 3));
        EXPECT_EQ(Get(10420), 1);
        EXPECT_EQ(Dm()->dmSize, VDM_PUBLIC_SIZE);
        EXPECT_EQ(Dm()->dmDriverExtra, VDM_PRIVATE_SIZE);
    }
}

// ---- duplex ------------------------------------------------------------------------------------------------

TEST_F(MergeTest, DuplexFieldIntoItems)
{
    struct Row {
        short duplex, orientation;
        LONG_PTR on, type, custom0;
        LONG_PTR onAfter, typeAfter;
    };
    const Row rows[] = {
        {DMDUP_SIMPLEX, DMORIENT_PORTRAIT, 1, 3, 0, 0, 3},
        {DMDUP_SIMPLEX, DMORIENT_PORTRAIT, 1, 3, 1, 1, 3},  // wdmCustomFunc0 keeps duplex on
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 0, 3, 0, 1, 1},
        {DMDUP_HORIZONTAL, DMORIENT_PORTRAIT, 0, 3, 0, 1, 1},
        {DMDUP_VERTICAL, DMORIENT_PORTRAIT, 0, 1, 0, 1, 3},
        {DMDUP_HORIZONTAL, DMORIENT_LANDSCAPE, 0, 1, 0, 1, 3},
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 1, 18, 0, 1, 17},
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 1, 19, 0, 1, 17},
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 1, 21, 0, 1, 20},
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 1, 20, 0, 1, 20},
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 1, 3, 0, 1, 1},
        {DMDUP_VERTICAL, DMORIENT_PORTRAIT, 1, 18, 0, 1, 18},
        {DMDUP_VERTICAL, DMORIENT_PORTRAIT, 1, 17, 0, 1, 19},
        {DMDUP_VERTICAL, DMORIENT_PORTRAIT, 1, 20, 0, 1, 22},
        {DMDUP_VERTICAL, DMORIENT_PORTRAIT, 1, 1, 0, 1, 3},
        {DMDUP_HORIZONTAL, DMORIENT_PORTRAIT, 1, 22, 0, 1, 20},
        {DMDUP_HORIZONTAL, DMORIENT_LANDSCAPE, 1, 2, 0, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.duplex) + "/" + std::to_string(r.orientation) + "/" + std::to_string(r.type));
        Set(kDuplexOn, r.on);
        Set(ITEM_vdmDuplexType, r.type);
        Set(1462, r.custom0);
        Dm()->dmDuplex = r.duplex;
        Dm()->dmOrientation = r.orientation;
        DmApplyDuplexToItems(Dm(), ctx_);
        EXPECT_EQ(Get(kDuplexOn), r.onAfter);
        EXPECT_EQ(Get(ITEM_vdmDuplexType), r.typeAfter);
    }
}

TEST_F(MergeTest, DuplexFieldFromItems)
{
    struct Row {
        LONG_PTR on, custom0, type;
        short before, orientation, after;
    };
    const Row rows[] = {
        {0, 0, 3, DMDUP_VERTICAL, DMORIENT_PORTRAIT, DMDUP_SIMPLEX},
        {1, 1, 3, DMDUP_SIMPLEX, DMORIENT_PORTRAIT, DMDUP_SIMPLEX},  // left as it is
        {1, 1, 3, DMDUP_HORIZONTAL, DMORIENT_PORTRAIT, DMDUP_VERTICAL},
        {1, 0, 0, DMDUP_VERTICAL, DMORIENT_PORTRAIT, DMDUP_SIMPLEX},
        {1, 0, 1, DMDUP_SIMPLEX, DMORIENT_LANDSCAPE, DMDUP_VERTICAL},
        {1, 0, 17, DMDUP_SIMPLEX, DMORIENT_PORTRAIT, DMDUP_HORIZONTAL},
        {1, 0, 3, DMDUP_SIMPLEX, DMORIENT_LANDSCAPE, DMDUP_HORIZONTAL},
        {1, 0, 22, DMDUP_SIMPLEX, DMORIENT_PORTRAIT, DMDUP_VERTICAL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.before));
        Set(kDuplexOn, r.on);
        Set(1462, r.custom0);
        Set(ITEM_vdmDuplexType, r.type);
        Dm()->dmDuplex = r.before;
        Dm()->dmOrientation = r.orientation;
        DmSetDuplexFromItems(Dm(), ctx_);
        EXPECT_EQ(Dm()->dmDuplex, r.after);
    }
    Set(54, 262);
    DmSetMediaTypeFromItem(Dm(), ctx_);
    EXPECT_EQ(Dm()->dmMediaType, 262u);
}

// ---- actions, paper re-sync and the small queries ----------------------------------------------------------------

TEST_F(MergeTest, ActionListsOfEveryItemAndOfOne)
{
    Set(ITEM_dmPaperSize, kPaperA6);
    Set(kDuplexOn, 1);
    EXPECT_EQ(ItemRunActions(ctx_, 2), 0);     // dmSpecVersion has no node
    EXPECT_EQ(ItemRunActions(ctx_, 1600), 0);  // no such item
    EXPECT_EQ(Get(kDuplexOn), 1);
    EXPECT_EQ(ItemRunActions(ctx_, ITEM_dmPaperSize), 0);
    EXPECT_EQ(Get(kDuplexOn), 0);

    Set(kDuplexOn, 1);
    Set(13, 7);
    EXPECT_EQ(ItemRunAllActions(ctx_), ctx_->items->count);
    EXPECT_EQ(Get(kDuplexOn), 0);
    EXPECT_EQ(Get(13), kSourceMulti);
}

// An output paper of the user's list (385) too long for 1,200 dpi page memory.
void WriteLongOutputPaper(DriverContext* ctx, const std::string& iniHostPath)
{
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    UsetFormatFreeSizeSection(section, 1, ctx);
    std::string ini = "[" + U8(section) +
                      "]\r\nwdmFreeSizeName=Long\r\nwdmFreeSizeWidth=1000\r\n"
                      "wdmFreeSizeLength=32125\r\nwdmFreeSizeTray=1\r\nwdmFreeSizeOrient=0\r\n";
    FILE* f = fopen(iniHostPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(ini.data(), 1, ini.size(), f);
    fclose(f);
    CtxClearChangeFlags(ctx, CHANGE_FLAG_FREE_SIZE_LOADED);
}

TEST_F(MergeTest, PaperResyncAfterATrialChange)
{
    Set(ITEM_dmPaperSize, kPaperA3);
    Set(14, 1200);
    Set(38, 600);
    Dm()->dmFields &= ~(DWORD)DM_PRINTQUALITY;
    EXPECT_EQ(RuleResyncPaperAfterChange(ctx_), 0);
    EXPECT_TRUE(Dm()->dmFields & DM_PRINTQUALITY);
    for (UINT16 id : {17, 38, 39}) EXPECT_EQ(Get(id), 1200) << id;
    EXPECT_EQ(Six(ctx_, kSrcLength), (std::vector<LONG_PTR>{19843, 14031, 19447, 13635, 198, 198}));
    EXPECT_EQ(Six(ctx_, kDstLength), Six(ctx_, kSrcLength));

    // The paper's resolution cap holds the quality.
    WriteHostFile(Host(LocGetUserIniPath(ctx_)), "");
    WriteLongOutputPaper(ctx_, Host(LocGetUserIniPath(ctx_)));
    Set(ITEM_dmPaperSize, kPaperA4);
    Set(ITEM_vdmOutPaperSize, 385);
    Set(14, 1200);
    RuleResyncPaperAfterChange(ctx_);
    for (UINT16 id : {14, 17, 38, 39}) EXPECT_EQ(Get(id), 600) << id;

    // The actions follow: A6 cannot be printed on both sides.
    Set(ITEM_vdmOutPaperSize, PAPER_SAME_AS_INPUT);
    Set(ITEM_dmPaperSize, kPaperA6);
    Set(kDuplexOn, 1);
    RuleResyncPaperAfterChange(ctx_);
    EXPECT_EQ(Get(kDuplexOn), 0);
}

TEST_F(MergeTest, PrintQualityIsCappedForThePaperUnlessQuiet)
{
    for (UINT32 flags : {0x2000000u, 0x10000008u}) {
        SCOPED_TRACE(flags);
        Reopen();
        WriteHostFile(Host(LocGetUserIniPath(ctx_)), "");
        WriteLongOutputPaper(ctx_, Host(LocGetUserIniPath(ctx_)));
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmPrintQuality = 1200;
        Pub(in)->dmFields = DM_PRINTQUALITY;
        SetIn(ctx_, in, ITEM_vdmOutPaperSize, 385);
        ASSERT_TRUE(Merge(in, flags));
        EXPECT_EQ(Dm()->dmPrintQuality, (flags & DM_MERGE_QUIET_LOAD) ? 1200 : 600);
    }
}

TEST_F(MergeTest, ActiveWatermarkAndUserQualitySet)
{
    Set(60, 0);
    Set(118, 3);
    EXPECT_EQ(ItemGetActiveWatermarkId(ctx_), -1);
    Set(60, 1);
    EXPECT_EQ(ItemGetActiveWatermarkId(ctx_), 3);
    Set(176, 0);
    EXPECT_EQ(ItemGetActiveUserMacroIndex(ctx_), -1);
    Set(176, 1);
    Set(179, 33);
    EXPECT_EQ(ItemGetActiveUserMacroIndex(ctx_), ItemGetOptionValueById(ctx_, 179, NULL) - 135);
    EXPECT_EQ(ItemCanCollateNow(ctx_), ItemCanCollate(ctx_));
}

// Only memory failures fail a merge, and then the context's devmode is as it was: at the
// working copy, and at the save buffer of an upgrade.
TEST_F(MergeTest, OutOfMemoryFailsTheMergeAndChangesNoDevmodeByte)
{
    for (DWORD after : {0u, 1u}) {
        SCOPED_TRACE(after);
        std::vector<BYTE> in = Incoming();
        DmWriteU32(in.data(), VDM_OFS_VERSION, 321);
        Pub(in)->dmOrientation = DMORIENT_LANDSCAPE;
        SetIn(ctx_, in, kStaple, 1);
        std::vector<BYTE> before = Incoming();
        PlatSetTestAllocFailure(after, 1);
        BOOL ok = Merge(in, 0x2000000);
        PlatSetTestAllocFailure(0, 0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Incoming(), before);
    }
}

TEST_F(MergeTest, MergeWithoutAContextDevmodeFails)
{
    EXPECT_FALSE(DmMerge(NULL, NULL, 0x2000000));
    EXPECT_FALSE(DmMerge(TblGetTemplateContext(), NULL, 0x2000000));
    EXPECT_TRUE(DmMerge(NULL, NULL, 0));  // nothing to do: no failure
}

}  // namespace

// ---- administrator locks against the incoming devmode --------------------------------------------------

namespace {

// A lock, the value the administrator locked, an incoming devmode that names the locked setting
// with another value, and the item that holds the setting afterwards.
struct LockRow {
    const char* name;
    UINT16 lockItem;
    const char16_t* dataName;  // the lock data value (NULL: the resolution id of item 10434)
    LONG_PTR data;             // the lock data
    LONG_PTR incoming;         // what the incoming devmode names
    UINT16 resultItem;
    LONG_PTR locked, unlocked;  // the result item afterwards, with the lock set and clear
    std::function<void(DriverContext*, std::vector<BYTE>&, LONG_PTR)> nameIt;
    short DEVMODEW::*shown;  // the public field that shows a locked setting, and its value
    LONG_PTR shownLocked;
};

}  // namespace

TEST_F(MergeTest, AdministratorLocksHoldAgainstTheIncomingDevmode)
{
    // A device-resolution list, so that a resolution lock has something to apply.
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    WriteDescription(ReadModelFile() + "*OpenUI *VPD_DstResolutionW: PickOne\r\n"
                                       "*DefaultVPD_DstResolutionW: VDMRESO_600DPI\r\n"
                                       "*VPD_DstResolutionW VDMRESO_600DPI: \"600\"\r\n"
                                       "*VPD_DstResolutionW VDMRESO_1200DPI: \"1200\"\r\n"
                                       "*CloseUI: *VPD_DstResolutionW\r\n");
    typedef std::function<void(DEVMODEW*, LONG_PTR)> PutFn;
    auto pub = [](DWORD bit, PutFn put) {
        return [bit, put](DriverContext*, std::vector<BYTE>& dm, LONG_PTR v) {
            put(Pub(dm), v);
            Pub(dm)->dmFields |= bit;
        };
    };
    auto unnamed = [](DWORD bit) {
        return [bit](DriverContext*, std::vector<BYTE>& dm, LONG_PTR) { Pub(dm)->dmFields &= ~bit; };
    };
    auto priv = [](UINT16 id, UINT16 off) {
        return [id, off](DriverContext* ctx, std::vector<BYTE>& dm, LONG_PTR v) {
            SetIn(ctx, dm, id, v);
            if (off) SetIn(ctx, dm, off, 0);
        };
    };
    const LockRow rows[] = {
        {"tray", 10419, u"LockTrayData", 4, 1, 13, 4, 1,
         pub(DM_DEFAULTSOURCE, [](DEVMODEW* d, LONG_PTR v) { d->dmDefaultSource = (short)v; }), &DEVMODEW::dmDefaultSource,
         4},
        {"colour", 10426, u"LockColorData", 1, 2, 15, 1, 2,
         pub(DM_COLOR, [](DEVMODEW* d, LONG_PTR v) { d->dmColor = (short)v; }), &DEVMODEW::dmColor, 1},
        // The locked binding 1 prints long-edge in portrait: dmDuplex 3.
        {"duplex", 10423, u"LockDuplexTypeData", 1, 1, kDuplexOn, 1, 0,
         pub(DM_DUPLEX, [](DEVMODEW* d, LONG_PTR v) { d->dmDuplex = (short)v; }), &DEVMODEW::dmDuplex, 3},
        {"duplex type", 10423, u"LockDuplexTypeData", 1, 2, 94, 1, 3,
         pub(DM_DUPLEX, [](DEVMODEW* d, LONG_PTR v) { d->dmDuplex = (short)v; }), &DEVMODEW::dmDuplex, 3},
        {"media by field", 10420, u"LockMediaData", 2, 3, 54, 2, 3,
         pub(DM_MEDIATYPE, [](DEVMODEW* d, LONG_PTR v) { d->dmMediaType = (DWORD)v; }), NULL, 0},
        {"media by private part", 10420, u"LockMediaData", 2, 3, 54, 2, 3,
         [priv](DriverContext* ctx, std::vector<BYTE>& dm, LONG_PTR v) {
             priv(54, 0)(ctx, dm, v);
             Pub(dm)->dmFields &= ~(DWORD)DM_MEDIATYPE;
         },
         NULL, 0},
        {"resolution by field", 10425, NULL, 4, 600, 38, 1200, 600,
         pub(DM_PRINTQUALITY, [](DEVMODEW* d, LONG_PTR v) { d->dmPrintQuality = (short)v; }), &DEVMODEW::dmPrintQuality,
         1200},
        {"resolution unnamed", 10425, NULL, 4, 600, 38, 1200, 600, unnamed(DM_PRINTQUALITY), &DEVMODEW::dmPrintQuality,
         1200},
        {"print type", 10424, u"LockPrnMethodData", 2, 5, 689, 2, 5, priv(689, 0), NULL, 0},
        {"n-up kind", 10421, u"LockNUPPOSTKindData", 3, 1, 91, 3, 1, priv(91, 56), NULL, 0},
    };
    for (UINT32 flags : {0x4000008u, 0x2000004u}) {
        for (const LockRow& r : rows) {
            for (int lock = 0; lock < 2; lock++) {
                SCOPED_TRACE(std::string(r.name) + (lock ? " locked, flags " : " unlocked, flags ") + std::to_string(flags));
                Reopen();
                BYTE data[4] = {(BYTE)r.data, 0, 0, 0};
                if (r.dataName)
                    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)r.dataName, REG_BINARY, data, 4), (DWORD)ERROR_SUCCESS);
                else Set(10434, r.data);
                data[0] = r.lockItem == 10421 ? 65 : 3;  // the locked n-up layout (of the locked kind)
                ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"LockNUPTypeData", REG_BINARY, data, 4), (DWORD)ERROR_SUCCESS);
                Set(r.lockItem, lock);
                // The context's devmode names a media type, so that the incoming one is taken.
                Dm()->dmFields |= DM_MEDIATYPE;
                std::vector<BYTE> in = Incoming();
                r.nameIt(ctx_, in, r.incoming);
                ASSERT_TRUE(Merge(in, flags));
                EXPECT_EQ(Get(r.resultItem), lock ? r.locked : r.unlocked);
                if (lock && r.shown) { EXPECT_EQ(Dm()->*r.shown, r.shownLocked); }
                if (lock && r.lockItem == 10420) { EXPECT_EQ(Dm()->dmMediaType, 2u); }
            }
        }
    }
}
