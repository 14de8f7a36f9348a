// The common settings block against the embedded default model: every code of every member
// byte and the items it sets, the requests of byte 0 (reset, refresh, reset with reload), the
// present byte, the application through the context on the merge's working copy (the
// context's devmode put back, dmDuplex and the resolutions derived, the action lists in list
// order), the capability part of the model and what changes it, and the offered-value lists
// behind it.
#include "bidi_fixture.h"
#include "rule_fixture.h"
#include "description/desc_image.h"
#include <vplxplat.h>
#include "settings/devmode/devmode_common.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/caps/caps_resolutions.h"

namespace {

// The common-block item list in its order: the position is the item's bit in the change mask.
const UINT16 kList[] = {704, 38, 46, 53, 55, 56, 58, 61, 62, 63, 87, 89, 91, 92, 94, 119, 120, 121, 173};

UINT32 Bit(UINT16 id)
{
    for (UINT i = 0; i < sizeof kList / sizeof kList[0]; i++)
        if (kList[i] == id) return 1u << i;
    return 0;
}

struct Effect {
    UINT16 item;
    LONG_PTR value;  // -1: all bits set in the item's width
};

// The printer of the refresh tests through the bidi module stand-in: it reports the duplex
// unit and 384 MB of memory (393216 KB), or does not answer.
const char kAnswering[] = "model = NOVRA TQ K736\noptions = 1\nmemory = 393216\n";
const char kSilent[] = "model = NOVRA TQ K736\nok = 0\n";

class CommonBlockTest : public BidiTest {
protected:
    void SetUp() override
    {
        BidiTest::SetUp();
        OpenModel("");
        // Without the module the printer cannot be asked.
        InstallModule(false);
    }
    void TearDown() override
    {
        PlatSetTestAllocFailure(0, 0);
        BidiTest::TearDown();
    }
    // A context of the model (with a description text in place of the model's when given).
    void OpenModel(const std::string& description)
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = nullptr;
        if (!description.empty()) {
            // The next context binds the new description, not the image of the last one.
            CtxCachePurge(TRUE);
            DescFreeAllCachedImages();
            WriteDescription(description);
        }
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->image, nullptr);
    }
    void UseBidi(INT32 answer)
    {
        InstallModule(true);
        Printer(answer ? kAnswering : kSilent);
        ClearJournal();
    }
    BYTE* Current() { return VbBytes(ctx_->values); }
    std::vector<BYTE> Snapshot() { return std::vector<BYTE>(Current(), Current() + VDM_SIZE); }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    // The working copy of a merge: the context's devmode with the member part given.
    std::vector<BYTE> WorkingCopy(std::vector<BYTE> member)
    {
        std::vector<BYTE> dm = Snapshot();
        member.resize(VDM_VCOM_BLOCK_SIZE);
        memcpy(dm.data() + VDM_OFS_VCOM_MEMBER, member.data(), VDM_VCOM_BLOCK_SIZE);
        return dm;
    }
    // An item's value in a devmode of 1,236 bytes (the items of the block live there).
    LONG_PTR In(const std::vector<BYTE>& dm, UINT16 id)
    {
        std::vector<BYTE> block(VB_BLOCK_SIZE);
        memcpy(block.data(), dm.data(), VDM_SIZE);
        return ItemReadBlockValue((SettingsValueBlock*)block.data(), ItemFindById(ctx_, id));
    }
    // A value as the item holds it: -1 becomes all bits of the item's width.
    LONG_PTR AsStored(UINT16 id, LONG_PTR v)
    {
        std::vector<BYTE> block(VB_BLOCK_SIZE);
        VbWriteSectionBases((SettingsValueBlock*)block.data());
        ItemDescriptor* d = ItemFindById(ctx_, id);
        ItemWriteBlockValue((SettingsValueBlock*)block.data(), d, v);
        return ItemReadBlockValue((SettingsValueBlock*)block.data(), d);
    }
    BOOL Apply(std::vector<BYTE>& dm) { return DmApplyCommonBlock(ctx_, (DEVMODEW*)dm.data()); }
};

// ---- the member bytes -------------------------------------------------------------------------------

struct MemberCase {
    int byte;
    UINT code;  // bytes 10-11: the 16-bit scale code
    std::vector<Effect> effects;
};

const MemberCase kMemberCases[] = {
    // duplex: off, three bindings, anything else on with -1
    {2, 0, {}},
    {2, 1, {{58, 0}}},
    {2, 2, {{58, 1}, {94, 1}}},
    {2, 3, {{58, 1}, {94, 2}}},
    {2, 4, {{58, 1}, {94, 3}}},
    {2, 5, {{58, 1}, {94, -1}}},
    {2, 255, {{58, 1}, {94, -1}}},
    // collation: dmCollate follows the switch
    {3, 1, {{61, 0}, {19, 0}}},
    {3, 2, {{61, 1}, {119, 1}, {19, 1}}},
    {3, 3, {{61, 1}, {119, 4}, {19, 1}}},
    {3, 4, {{61, 1}, {119, 6}, {19, 1}}},
    {3, 5, {{61, 1}, {119, -1}, {19, 1}}},
    // punch
    {4, 1, {{62, 0}}},
    {4, 2, {{62, 1}, {120, 1}}},
    {4, 3, {{62, 1}, {120, 2}}},
    {4, 4, {{62, 1}, {120, 3}}},
    {4, 9, {{62, 1}, {120, -1}}},
    // staple
    {5, 1, {{63, 0}}},
    {5, 2, {{63, 1}, {121, 34}}},
    {5, 3, {{63, 1}, {121, 33}}},
    {5, 4, {{63, 1}, {121, 50}}},
    {5, 5, {{63, 1}, {121, 49}}},
    {5, 6, {{63, 1}, {121, 50}}},
    {5, 7, {{63, 1}, {121, 49}}},
    {5, 8, {{63, 1}, {121, 65}}},
    {5, 9, {{63, 1}, {121, 67}}},
    {5, 10, {{63, 1}, {121, 66}}},
    {5, 11, {{63, 1}, {121, 50}}},
    {5, 12, {{63, 1}, {121, 49}}},
    {5, 13, {{63, 1}, {121, -1}}},
    {5, 255, {{63, 1}, {121, -1}}},
    // output tray (14 and 15 without a finisher: the end row of the finisher table)
    {6, 1, {{53, 0}}},
    {6, 2, {{53, 2}}},
    {6, 3, {{53, 13}}},
    {6, 4, {{53, 4}}},
    {6, 5, {{53, 15}}},
    {6, 8, {{53, 18}}},
    {6, 13, {{53, 23}}},
    {6, 14, {{53, 0xFFFF}}},
    {6, 15, {{53, 0xFFFF}}},
    {6, 16, {{53, 14}}},
    {6, 17, {{53, 1}}},
    {6, 18, {{53, -1}}},
    {6, 255, {{53, -1}}},
    // resolution
    {7, 1, {{38, 400}}},
    {7, 2, {{38, 600}}},
    {7, 3, {{38, 1200}}},
    {7, 4, {{38, -1}}},
    // print area
    {8, 1, {{173, 0}}},
    {8, 2, {{173, 1}}},
    {8, 3, {{173, -1}}},
    // scale: zoom, the vertical scale follows the horizontal one
    {10, 1, {{55, 1}, {87, 1}, {89, 1}, {90, 1}}},
    {10, 150, {{55, 1}, {87, 1}, {89, 150}, {90, 150}}},
    {10, 0x4000, {{55, 1}, {87, 1}, {89, 0x4000}, {90, 0x4000}}},
    {10, 0x4001, {{55, 1}, {87, 1}, {89, 67}, {90, 67}}},
    {10, 0x4002, {{55, 1}, {87, 1}, {89, 70}, {90, 70}}},
    {10, 0x4003, {{55, 1}, {87, 1}, {89, 75}, {90, 75}}},
    {10, 0x4004, {{55, 1}, {87, 1}, {89, 80}, {90, 80}}},
    {10, 0x4005, {{55, 1}, {87, 1}, {89, 88}, {90, 88}}},
    {10, 0x4006, {{55, 1}, {87, 1}, {89, 100}, {90, 100}}},
    {10, 0x4007, {{55, 1}, {87, 1}, {89, 115}, {90, 115}}},
    {10, 0x4008, {{55, 1}, {87, 1}, {89, 0x4008}, {90, 0x4008}}},
    {10, 0xFFFF, {{55, 1}, {87, 1}, {89, 0xFFFF}, {90, 0xFFFF}}},
    // n-up (portrait: 2-in-1 layout 1)
    {12, 1, {{56, 0}}},
    {12, 2, {{56, 1}, {91, 1}, {92, 1}}},
    {12, 3, {{56, 1}, {91, 1}, {92, 2}}},
    {12, 4, {{56, 1}, {91, 2}, {92, 33}}},
    {12, 5, {{56, 1}, {91, 2}, {92, 34}}},
    {12, 6, {{56, 1}, {91, 2}, {92, 37}}},
    {12, 7, {{56, 1}, {91, 2}, {92, 38}}},
    {12, 8, {{56, 1}, {91, -1}, {92, -1}}},
    {12, 255, {{56, 1}, {91, -1}, {92, -1}}},
    // output paper
    {13, 1, {{46, 8}}},
    {13, 2, {{46, 9}}},
    {13, 3, {{46, 11}}},
    {13, 4, {{46, 70}}},
    {13, 5, {{46, 12}}},
    {13, 6, {{46, 13}}},
    {13, 7, {{46, 88}}},
    {13, 8, {{46, 1}}},
    {13, 9, {{46, 5}}},
    {13, 10, {{46, 43}}},
    {13, 11, {{46, 6}}},
    {13, 12, {{46, 3}}},
    {13, 13, {{46, 267}}},
    {13, 14, {{46, 268}}},
    {13, 15, {{46, 66}}},
    {13, 16, {{46, -1}}},
    {13, 17, {{46, -1}}},
    {13, 18, {{46, 269}}},
    {13, 19, {{46, -1}}},
    {13, 255, {{46, -1}}},
    // bytes that are not read
    {9, 7, {}},
    {14, 7, {}},
    {31, 7, {}},
};

TEST_F(CommonBlockTest, EveryMemberCodeSetsItsItems)
{
    for (const MemberCase& k : kMemberCases) {
        SCOPED_TRACE(testing::Message() << "byte " << k.byte << " code " << k.code);
        // Known values the block may overwrite.
        Set(704, 0x5A5A);
        Set(58, 1), Set(94, 17), Set(61, 1), Set(119, 4), Set(62, 1), Set(120, 2), Set(63, 1), Set(121, 66);
        Set(53, 36), Set(38, 300), Set(173, 2), Set(55, 0), Set(87, 2), Set(89, 90), Set(90, 95);
        Set(56, 0), Set(91, 9), Set(92, 65), Set(46, 1024);
        std::vector<LONG_PTR> before;
        for (UINT16 id : kList) before.push_back(Get(id));

        BYTE member[VDM_VCOM_BLOCK_SIZE] = {0, 1};
        if (k.byte == 10) {
            member[10] = (BYTE)k.code;
            member[11] = (BYTE)(k.code >> 8);
        } else {
            member[k.byte] = (BYTE)k.code;
        }
        UINT32 mask = DmSetCommonItemsFromMember(ctx_, member);

        UINT32 expected = Bit(704);
        for (const Effect& e : k.effects) {
            EXPECT_EQ(Get(e.item), AsStored(e.item, e.value)) << "item " << e.item;
            expected |= Bit(e.item);
        }
        EXPECT_EQ(mask, expected);
        EXPECT_EQ(Get(704), 0);
        // Every other item of the list keeps its value.
        for (size_t i = 1; i < sizeof kList / sizeof kList[0]; i++) {
            bool named = false;
            for (const Effect& e : k.effects) named = named || e.item == kList[i];
            if (!named) { EXPECT_EQ(Get(kList[i]), before[i]) << "item " << kList[i]; }
        }
    }
}

TEST_F(CommonBlockTest, TwoInOneFollowsTheOrientationAndFinisherTraysTheInstalledFinisher)
{
    BYTE member[VDM_VCOM_BLOCK_SIZE] = {0, 1};
    member[12] = 2;
    Set(7, DMORIENT_LANDSCAPE);
    DmSetCommonItemsFromMember(ctx_, member);
    EXPECT_EQ(Get(92), 3);
    Set(7, DMORIENT_PORTRAIT);
    DmSetCommonItemsFromMember(ctx_, member);
    EXPECT_EQ(Get(92), 1);

    // Codes 14 and 15 take the third and the second column of the first installed finisher.
    const struct {
        UINT16 finisher;
        LONG_PTR code14, code15;
    } rows[] = {
        {10060, 36, 0xFFFF},
        {10061, 38, 37},
        {10049, 5, 0xFFFF},
        {10082, 40, 39},
    };
    for (const auto& r : rows) {
        Set(r.finisher, 1);
        BYTE m[VDM_VCOM_BLOCK_SIZE] = {0, 1};
        m[6] = 14;
        DmSetCommonItemsFromMember(ctx_, m);
        EXPECT_EQ(Get(53), r.code14) << r.finisher;
        m[6] = 15;
        DmSetCommonItemsFromMember(ctx_, m);
        EXPECT_EQ(Get(53), r.code15) << r.finisher;
        Set(r.finisher, 0);
    }
}

TEST_F(CommonBlockTest, SetCommonItemWritesOnlyListedItems)
{
    for (UINT16 id : kList) {
        Set(id, 0);
        EXPECT_EQ(DmSetCommonItem(ctx_, id, 1), Bit(id)) << id;
        EXPECT_EQ(Get(id), 1) << id;
    }
    EXPECT_EQ(DmGetCommonItemList()[DM_COMMON_ITEM_COUNT], DM_COMMON_ITEM_END);
    for (UINT16 id : {19, 90, 700, 702, 10014, 0, 0xFFFF}) {
        LONG_PTR before = Get(id);
        EXPECT_EQ(DmSetCommonItem(ctx_, id, 1), 0u) << id;
        EXPECT_EQ(Get(id), before) << id;
    }
}

// ---- applying a block ---------------------------------------------------------------------------------

TEST_F(CommonBlockTest, PresentByteOtherThanOneIgnoresTheBlock)
{
    CtxSetMergeFlags(ctx_, 0x2000008);
    for (BYTE present : {0, 2, 255}) {
        for (BYTE request : {0, 2, 3, 4}) {
            std::vector<BYTE> dm = WorkingCopy({request, present, 3, 2, 2, 2, 2, 3, 1, 0, 0x96, 0, 4, 1});
            DEVMODEW* pub = (DEVMODEW*)dm.data();
            pub->dmCopies = 7;
            const std::vector<BYTE> copy = dm, mine = Snapshot();
            EXPECT_TRUE(Apply(dm));
            EXPECT_EQ(dm, copy) << (int)present << " " << (int)request;
            EXPECT_EQ(Snapshot(), mine);
            EXPECT_EQ(CtxGetMergeFlags(ctx_), 0x2000008u);
        }
    }
}

TEST_F(CommonBlockTest, DuplexCodeThreeThroughTheContext)
{
    Set(704, 0x11);
    std::vector<BYTE> dm = WorkingCopy({0, 1, 3});
    const std::vector<BYTE> mine = Snapshot();
    CtxSetMergeFlags(ctx_, 0x2000008);
    EXPECT_TRUE(Apply(dm));
    EXPECT_EQ(CtxGetMergeFlags(ctx_), 0x42000008u);
    EXPECT_EQ(In(dm, 58), 1);
    EXPECT_EQ(In(dm, 94), 2);
    EXPECT_EQ(In(dm, 704), 0);
    // Binding 2 prints short-edge in portrait.
    EXPECT_EQ(((DEVMODEW*)dm.data())->dmDuplex, DMDUP_VERTICAL);
    // The context's own devmode is as it was; the block stays in the copy.
    EXPECT_EQ(Snapshot(), mine);
    EXPECT_EQ(dm[VDM_OFS_VCOM_MEMBER + 2], 3);
}

TEST_F(CommonBlockTest, DuplexFieldAndResolutionsAreDerived)
{
    const struct {
        short orientation;
        BYTE code;
        short duplex;
    } rows[] = {
        {DMORIENT_PORTRAIT, 1, DMDUP_SIMPLEX},     {DMORIENT_PORTRAIT, 2, DMDUP_HORIZONTAL},
        {DMORIENT_LANDSCAPE, 2, DMDUP_VERTICAL},   {DMORIENT_PORTRAIT, 3, DMDUP_VERTICAL},
        {DMORIENT_LANDSCAPE, 3, DMDUP_HORIZONTAL}, {DMORIENT_PORTRAIT, 9, DMDUP_VERTICAL},
        {DMORIENT_LANDSCAPE, 9, DMDUP_HORIZONTAL},
    };
    for (const auto& r : rows) {
        std::vector<BYTE> dm = WorkingCopy({0, 1, r.code});
        ((DEVMODEW*)dm.data())->dmOrientation = r.orientation;
        ((DEVMODEW*)dm.data())->dmDuplex = 0;
        EXPECT_TRUE(Apply(dm));
        EXPECT_EQ(((DEVMODEW*)dm.data())->dmDuplex, r.duplex) << r.orientation << " " << (int)r.code;
    }
    // With wdmCustomFunc0 a dmDuplex that is no duplex value stays.
    Set(1462, 1);
    std::vector<BYTE> dm = WorkingCopy({0, 1, 2});
    ((DEVMODEW*)dm.data())->dmDuplex = 7;
    EXPECT_TRUE(Apply(dm));
    EXPECT_EQ(((DEVMODEW*)dm.data())->dmDuplex, 7);
    Set(1462, 0);

    // The destination resolution is carried into the other three resolution items.
    dm = WorkingCopy({0, 1, 0, 0, 0, 0, 0, 3});
    EXPECT_TRUE(Apply(dm));
    for (UINT16 id : {38, 39, 14, 17}) EXPECT_EQ(In(dm, id), 1200) << id;
    EXPECT_EQ(((DEVMODEW*)dm.data())->dmPrintQuality, 1200);
}

TEST_F(CommonBlockTest, RequestByteOtherValuesApplyTheSettingBytes)
{
    for (BYTE request : {0, 1, 5, 255}) {
        std::vector<BYTE> dm = WorkingCopy({request, 1, 0, 2});
        EXPECT_TRUE(Apply(dm));
        EXPECT_EQ(In(dm, 61), 1) << (int)request;
        EXPECT_EQ(In(dm, 19), 1) << (int)request;
    }
    // Sort code 1 switches collation off.
    std::vector<BYTE> dm = WorkingCopy({0, 1, 0, 1});
    EXPECT_TRUE(Apply(dm));
    EXPECT_EQ(In(dm, 61), 0);
    EXPECT_EQ(In(dm, 19), 0);
}

TEST_F(CommonBlockTest, ResetReplacesTheWholeDevmodeByTheDefaults)
{
    const std::vector<BYTE> defaults = Snapshot();
    Set(58, 1);
    Set(12, 9);
    for (int withSettings : {0, 1}) {
        std::vector<BYTE> dm = WorkingCopy(withSettings ? std::vector<BYTE>{2, 1, 3, 2, 2, 2, 2, 3}
                                                        : std::vector<BYTE>{2, 1});
        ((DEVMODEW*)dm.data())->dmCopies = 5;
        EXPECT_TRUE(Apply(dm));
        EXPECT_EQ(dm, defaults) << withSettings;
        EXPECT_EQ(Snapshot(), defaults);
        EXPECT_NE(CtxGetMergeFlags(ctx_) & DM_MERGE_COMMON_BLOCK, 0u);
        Set(58, 1);
    }
}

TEST_F(CommonBlockTest, RefreshRequests)
{
    // Without the bidi module the printer cannot be asked: the refresh fails, the copy stays.
    std::vector<BYTE> dm = WorkingCopy({3, 1});
    std::vector<BYTE> copy = dm;
    EXPECT_FALSE(Apply(dm));
    EXPECT_EQ(dm, copy);
    EXPECT_NE(CtxGetMergeFlags(ctx_) & DM_MERGE_COMMON_BLOCK, 0u);

    const struct {
        BYTE request;
        INT32 answer;
        BOOL result;
    } rows[] = {{3, 1, 1}, {3, 0, 0}, {4, 1, 1}, {4, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << (int)r.request << " " << r.answer);
        OpenModel("");
        UseBidi(r.answer);
        // The queue's printer data says the duplex unit is gone; the context still has it.
        DWORD zero = 0;
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"Duplex", REG_DWORD, (LPBYTE)&zero, 4), (DWORD)ERROR_SUCCESS);
        Set(10014, 1);
        Set(58, 1);
        Set(ITEM_vdmPrinterMemory, 64);
        dm = WorkingCopy({r.request, 1, 1});
        ((DEVMODEW*)dm.data())->dmCopies = 6;
        const std::vector<BYTE> incoming = dm;
        EXPECT_EQ(Apply(dm), r.result);
        // The printer was asked once: a probe, and the query when the probe found it answering.
        EXPECT_EQ(Count("open"), r.answer ? 2 : 1);
        if (r.request == 3) {
            // Refresh only: no defaults, no reload.
            if (r.result) {
                EXPECT_EQ(dm, Snapshot());
                // The printer-property items live in the context (and printer data).
                EXPECT_EQ(Get(ITEM_vdmPrinterMemory), 384);
                EXPECT_EQ(Get(10014), 1);
                EXPECT_EQ(In(dm, 58), 1);
            } else {
                EXPECT_EQ(dm, incoming);
            }
        } else {
            // Defaults, then the printer-data items, then the refresh: the duplex unit the
            // printer reports comes after the reload that took it away.
            EXPECT_EQ(Get(10014), r.result ? 1 : 0);
            EXPECT_EQ(In(dm, 58), 0);
            EXPECT_EQ(((DEVMODEW*)dm.data())->dmCopies, 1);
            // A good refresh leaves its result.
            if (r.result) { EXPECT_EQ(Get(ITEM_vdmPrinterMemory), 384); }
        }
    }
}

TEST_F(CommonBlockTest, SaveBufferFailureLeavesTheCopyButSetsTheFlag)
{
    std::vector<BYTE> dm = WorkingCopy({0, 1, 3, 2});
    const std::vector<BYTE> copy = dm, mine = Snapshot();
    PlatSetTestAllocFailure(0, 1);
    EXPECT_FALSE(Apply(dm));
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(dm, copy);
    EXPECT_EQ(Snapshot(), mine);
    EXPECT_NE(CtxGetMergeFlags(ctx_) & DM_MERGE_COMMON_BLOCK, 0u);
}

TEST_F(CommonBlockTest, ActionListsRunInListOrder)
{
    // Sorting's actions turn an unsorted staple off; stapling's turn sorting on. Sort comes
    // before staple in the list.
    const struct {
        UINT32 mask;
        LONG_PTR sort, staple;
    } rows[] = {
        {Bit(61), 0, 0}, {Bit(63), 1, 1}, {Bit(61) | Bit(63), 0, 0}, {0, 0, 1}, {Bit(704) | Bit(58), 0, 1},
    };
    for (const auto& r : rows) {
        Set(61, 0);
        Set(63, 1);
        DmRunCommonActions(ctx_, r.mask);
        EXPECT_EQ(Get(61), r.sort) << r.mask;
        EXPECT_EQ(Get(63), r.staple) << r.mask;
    }
    // Through a block: sort off and staple on in one block.
    std::vector<BYTE> dm = WorkingCopy({0, 1, 0, 1, 0, 2});
    EXPECT_TRUE(Apply(dm));
    EXPECT_EQ(In(dm, 61), 0);
    EXPECT_EQ(In(dm, 63), 0);
}

// ---- the capability part ---------------------------------------------------------------------------------

std::vector<BYTE> Caps(std::initializer_list<std::pair<int, BYTE>> bytes)
{
    std::vector<BYTE> c(VDM_VCOM_BLOCK_SIZE);
    for (auto& b : bytes) c[b.first] = b.second;
    return c;
}

TEST_F(CommonBlockTest, CapabilitiesOfTheDefaultModel)
{
    // The member part a caller left is cleared.
    memset(Current() + VDM_OFS_VCOM_MEMBER, 0x33, VDM_VCOM_BLOCK_SIZE);
    ASSERT_TRUE(DmBuildCommonCaps(ctx_));
    // Duplex unit; standard sort; no punch or staple values in the table; the default and the
    // upper tray; 600 and 1200 dpi; A4, A5, A6, B5, B6, Letter, Legal, postcard, half letter.
    const std::vector<BYTE> expected = Caps(
        {{1, 7}, {2, 0x01}, {3, 3}, {7, 0x03}, {10, 0x06}, {11, 1}, {12, 0x3F}, {13, 0xEE}, {14, 0x07}, {17, 1}});
    EXPECT_EQ(std::vector<BYTE>(Current() + VDM_OFS_VCOM_CAPS, Current() + VDM_OFS_VCOM_CAPS + 32), expected);
    EXPECT_EQ(std::vector<BYTE>(Current() + VDM_OFS_VCOM_MEMBER, Current() + VDM_OFS_VCOM_MEMBER + 32),
              std::vector<BYTE>(32));
    // The tag and version stay (this build without user interface leaves them empty).
    EXPECT_STREQ((const char*)Current() + VDM_OFS_VCOM_MARK, "");
    EXPECT_EQ(Current()[VDM_OFS_VCOM_VERSION], 0);
}

TEST_F(CommonBlockTest, CapabilitiesFollowOptionsAndRules)
{
    const struct {
        const char* what;
        std::vector<std::pair<UINT16, LONG_PTR>> set;
        int byte;
        BYTE value;
    } rows[] = {
        {"no duplex unit", {{10014, 0}}, 1, 0},
        {"finisher trays: third and second column", {{10060, 1}}, 8, 0x60},
        {"finisher trays: the fixed bits", {{10060, 1}}, 7, 0x03},
        {"sorting needs the memory", {{10012, 128}}, 2, 0},
    };
    for (const auto& r : rows) {
        OpenModel("");
        for (auto& s : r.set) Set(s.first, s.second);
        ASSERT_TRUE(DmBuildCommonCaps(ctx_)) << r.what;
        EXPECT_EQ(Current()[VDM_OFS_VCOM_CAPS + r.byte], r.value) << r.what;
    }
}

TEST_F(CommonBlockTest, CapabilitiesWithoutAnOutputTrayFeatureStillOfferTheUpperTray)
{
    std::string model = ReadModelFile();
    size_t from = model.find("*OpenUI *VPD_IDC_PRESET_CHOICE_OUTPUT");
    const std::string end = "*CloseUI: *VPD_IDC_PRESET_CHOICE_OUTPUT";
    size_t to = model.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    model.erase(from, to + end.size() - from);
    OpenModel(model);
    EXPECT_EQ(DmListOutputTrays(ctx_, NULL), -1);
    ASSERT_TRUE(DmBuildCommonCaps(ctx_));
    EXPECT_EQ(Current()[VDM_OFS_VCOM_CAPS + 7], 0x02);
    EXPECT_EQ(Current()[VDM_OFS_VCOM_CAPS + 8], 0x00);
}

// The shipped model without its resolution feature (dots per inch across).
std::string ModelWithoutDstResolution()
{
    std::string model = ReadModelFile();
    size_t from = model.find("*OpenUI *VPD_DstResolutionW:");
    const std::string end = "*CloseUI: *VPD_DstResolutionW\r\n";
    size_t to = model.find(end, from == std::string::npos ? 0 : from);
    if (from != std::string::npos && to != std::string::npos) model.erase(from, to + end.size() - from);
    size_t rule = model.find("*Exclusive: { {VPD_DstResolutionW ");
    if (rule != std::string::npos) model.erase(rule, model.find('\n', rule) + 1 - rule);
    return model;
}

TEST_F(CommonBlockTest, CapabilityResolutionsFromADestinationResolutionFeature)
{
    OpenModel(ModelWithoutDstResolution() + "*OpenUI *VPD_DstResolutionW: PickOne\r\n"
                                            "*DefaultVPD_DstResolutionW: VDMRESO_600DPI\r\n"
                                            "*VPD_DstResolutionW VDMRESO_300DPI: \"300\"\r\n"
                                            "*VPD_DstResolutionW VDMRESO_400DPI: \"400\"\r\n"
                                            "*VPD_DstResolutionW VDMRESO_600DPI: \"600\"\r\n"
                                            "*VPD_DstResolutionW VDMRESO_1200DPI: \"1200\"\r\n"
                                            "*CloseUI: *VPD_DstResolutionW\r\n");
    INT32 pairs[16] = {0};
    ASSERT_EQ(CapsResolutions(ctx_, NULL), 4);
    ASSERT_EQ(CapsResolutions(ctx_, pairs), 4);
    EXPECT_EQ(std::vector<INT32>(pairs, pairs + 8), (std::vector<INT32>{300, 300, 400, 400, 600, 600, 1200, 1200}));
    ASSERT_TRUE(DmBuildCommonCaps(ctx_));
    EXPECT_EQ(Current()[VDM_OFS_VCOM_CAPS + 10], 0x07);
}

TEST_F(CommonBlockTest, CapabilityBuildWithoutMemoryWritesNothing)
{
    BYTE* member = Current() + VDM_OFS_VCOM_MEMBER;
    memset(member, 0x44, 2 * VDM_VCOM_BLOCK_SIZE);
    const std::vector<BYTE> before(member, member + 2 * VDM_VCOM_BLOCK_SIZE);
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    BOOL ok = DmBuildCommonCaps(ctx_);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::vector<BYTE>(member, member + 2 * VDM_VCOM_BLOCK_SIZE), before);
}

TEST_F(CommonBlockTest, CapabilityBuildIntoABrokenDevmodeReportsFailure)
{
    // A devmode brought in with a section-base word that is not the driver's: its items cannot
    // be written, and the build says so.
    BYTE* member = Current() + VDM_OFS_VCOM_MEMBER;
    memset(member, 0x44, 2 * VDM_VCOM_BLOCK_SIZE);
    DmWriteU16(Current(), VDM_OFS_SECTION1_WORD, 0x1234);
    const std::vector<BYTE> before = Snapshot();
    EXPECT_FALSE(DmBuildCommonCaps(ctx_));
    EXPECT_EQ(Snapshot(), before);
    DmResetSectionBases((DEVMODEW*)Current());
    EXPECT_TRUE(DmBuildCommonCaps(ctx_));
    EXPECT_EQ(member[0], 0);
}

// ---- offered values ---------------------------------------------------------------------------------------

TEST_F(CommonBlockTest, OfferedFeatureValues)
{
    UINT16 out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(DmListOutputTrays(ctx_, out), 2);
    EXPECT_EQ(std::vector<UINT16>(out, out + 3), (std::vector<UINT16>{0, 2, 7}));
    // The finisher's trays are offered once a finisher is installed.
    Set(10060, 1);
    EXPECT_EQ(DmListOutputTrays(ctx_, NULL), 4);
    EXPECT_EQ(DmListFeatureValues(ctx_, out, 53), 4);
    EXPECT_EQ(std::vector<UINT16>(out, out + 4), (std::vector<UINT16>{0, 2, 36, 37}));
    // Bounded: all counted, only the capacity written.
    UINT16 one[2] = {9, 9};
    EXPECT_EQ(DmListFeatureValuesBounded(ctx_, one, 1, 53), 4);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 9);
    // A numeric feature, an item without a node.
    EXPECT_EQ(DmListFeatureValues(ctx_, NULL, 12), -1);
    EXPECT_EQ(DmListFeatureValues(ctx_, NULL, 703), -1);

    // Without a resolution feature the model's default resolution alone.
    OpenModel(ModelWithoutDstResolution());
    INT32 pairs[4] = {0, 0, -5, -5};
    EXPECT_EQ(CapsResolutions(ctx_, pairs), 1);
    EXPECT_EQ(std::vector<INT32>(pairs, pairs + 4), (std::vector<INT32>{600, 600, -5, -5}));
    EXPECT_EQ(CapsEnumResolutions(ctx_, pairs, 0, CAPS_RESOLUTION_PAIRS), 1);
}

}  // namespace
