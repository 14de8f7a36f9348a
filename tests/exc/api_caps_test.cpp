// The capability items: a golden answer per capability id on the default model, the two-call
// size property of the lists, the settings left as they were by every query, the supported
// bitmap and the version gates, the last error kept or set, and the all-capabilities record
// (filled by the status bits, below 4 GiB, freed only when it is a live record).
#include "exc_fixture.h"
#include <string.h>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include "api_allcaps.h"
#include "api_caps.h"
#include "api_devmode.h"
#include "api_lowmem.h"
#include "api_queue.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "api_predicates.h"
#include "rules/rule_option_lists.h"
#include "storage/prn_store.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"

namespace {

struct CallerRecord {
    UINT32 size;
    INT32 version;
    UINT32 more[4];
};

class ApiCapsTest : public ExcTest {
public:
    void SetUp() override
    {
        ExcTest::SetUp();
        WriteModelIni("[VPLXAPI]\r\nVPLXAPIVer=16\r\n");
        Negotiate(16);
    }
    void Negotiate(INT32 version)
    {
        if (handle_) ApiDisable(handle_);
        ApiCheckVersion("VPLX Sample");
        CallerRecord rec = {sizeof rec, version, {}};
        ApiInit(1, &rec);
        handle_ = ApiEnable("VPLX Sample");
        ASSERT_NE(handle_, 0u);
    }
    DriverContext* Ctx() { return ApiContextOf(handle_); }
    std::vector<BYTE> Block() { return std::vector<BYTE>((BYTE*)Ctx()->values, (BYTE*)Ctx()->values + DmGetBufferSize()); }
    // The entry size of a list answer (0: a number), as an application reads it.
    static size_t EntryBytes(UINT32 id)
    {
        static const std::set<UINT32> values = {2,   4,   6,   10,  15,  18,  30,  32,  39,  40,  41,  45,
                                                47,  54,  56,  61,  66,  67,  75,  77,  85,  92,  93,  103,
                                                104, 105, 106, 107, 109, 266, 268, 271, 275, 277, 278, 281};
        static const std::set<UINT32> names64 = {5, 7, 11, 16, 33, 86, 267, 269, 272, 279, 282};
        if (values.count(id)) return 4;
        if (names64.count(id)) return 64;
        if (id == 3) return 24;
        if (id == 127) return 260;
        if (id == 12) return 8;
        return 0;
    }
    ApiHandle handle_ = 0;
};

// What every capability answers on the default model (a colour printer without finisher,
// hard disk or colour adjustment nodes, with user authentication, a duplex unit, margins and image
// shift of 0 to 50 mm and the watermark switch) under version 16, with a null buffer; each group follows the line of the capability table
// that gives it.
const struct {
    UINT32 id;
    INT32 answer;
} kGolden[] = {
    // "1, 24: 1"; "74: 1 when the current API version is above 9"; "95: ... above 12"; "9: 1 when
    // the model record's landscape orientation angle (90) is nonzero"; "25: ... else
    // CapsIsDuplexUnitInstalled" (VPD_OptionDuplex is True).
    {1, 1},
    {24, 1},
    {74, 1},
    {95, 1},
    {9, 1},
    {25, 1},
    // "8: 0 when vdmMachineTypeColor is not 1; else, when the colour lock is on ..., 1 only if
    // wdmLock008Info is 2; else 1" (a colour machine, colour not locked), and so "107: selectable
    // values of dmColor when capability 8 is nonzero" (colour and monochrome); "0x30000: the stored
    // value of vdmMachineTypeColor".
    {8, 1},
    {107, 2},
    {0x30000, 1},
    // "57: VPLXAPIFunc1 bit 2", "118: ... bit 9": the model INI names no VPLXAPIFunc1.
    {57, 0},
    {118, 0},
    // "49: 1 when the job-combining companion program is installed"; "50, 51: 1 when
    // vdmOutputOptionTypeHDD is nonzero" (no hard disk).
    {49, 0},
    {50, 0},
    {51, 0},
    // Flags of availability: the item has a node (42 direction, 46 user id; 44 blank-page
    // suppression, 69 A4 fitting, 71 the header's date, 72 EMF spooling, 270 the saved quality
    // settings switch; the colour settings: 55 the cyan plane, 60 the adjustment mode, 62-65
    // brightness, contrast, saturation and the red balance, 70 colour correction, 73 image
    // smoothing, 257 the adjusted object, and "276: vdmColorMatching (130), and only when vdmOSKind
    // is neither 0 nor 1", 280 the printer-side colour matching) or not. "48 |
    // vdmExtOutputPaperRotation (194)": the rotation dialog's direction ("*OpenUI
    // *VPD_IDC_ROTATION3_CHOICE_DIRECTION: Boolean"), available although greyed while the printer
    // rotates the pages.
    {42, 1},
    {46, 1},
    {44, 1},
    {48, 1},
    {55, 1},
    {60, 1},
    {62, 1},
    {63, 1},
    {64, 1},
    {65, 1},
    {69, 1},
    {70, 1},
    {71, 1},
    {72, 1},
    {73, 1},
    {257, 1},
    {270, 1},
    {276, 1},
    {280, 1},
    // "273 ... (the id is not in the capability template, so never enabled)"; reserved 58, 59, 68.
    {273, 0},
    {58, 0},
    {59, 0},
    {68, 0},
    // Flags of offer: 43 (print order), 98 (the cover and slip-sheet media types), 101 and 102
    // (the layouts of paper rotation), 31 (the watermark switch), 78 and 79 (the original-pages
    // switches of the watermark and the header), 80 and 81 (the job notices, "flags 3": neither
    // disabled nor greyed), 84 (copy protection), 87 (print preview), 96 and 97 (the back-cover
    // and reverse-cover switches), 99 (the chapters switch) and 120 (reduced fonts) have nodes the
    // rules leave enabled; the others no node.
    {43, 1},
    {98, 1},
    {101, 1},
    {102, 1},
    {31, 1},
    {52, 0},
    {53, 0},
    {78, 1},
    {79, 1},
    {80, 1},
    {81, 1},
    {84, 1},
    {87, 1},
    {88, 0},
    {94, 0},
    {96, 1},
    {97, 1},
    {99, 1},
    {108, 0},
    {110, 0},
    {111, 0},
    {112, 0},
    {117, 0},
    {120, 1},
    {121, 0},
    {122, 0},
    {123, 0},
    {126, 0},
    // "100: wdmChapterMax when vdmFuncSelectChapter is offered; else 0": offered, but this printer
    // was never initialised, so no "ChapterMax" was stored for it (the initialised printer's 30:
    // tests/exc/shipped_model_test.cpp); "89: the stored value of vdmPrnFuncAuthenticationMode
    // when it is offered" (off); "82: ... 2 when, besides, ... vdmPrnFuncAuthenticationSecureMode
    // (10355) is offered"; "92: ... {0, 1}, and 2 when the secure mode is offered"; "76: when
    // vdmExtOutput2SeparationSheet is offered: the maximum of the numeric record of
    // vdmSeparationSheetCycle": the model's cycle of 1 to 99; "83, 90, 91: the maximum text length
    // allowed by the governing node": the job password of 4 digits, the authentication user name
    // and password of 128 characters each.
    {100, 0},
    {89, 0},
    {82, 2},
    {92, 3},
    {76, 99},
    {83, 4},
    {90, 128},
    {91, 128},
    // "2: selectable values of dmDefaultSource": automatic, tray 1, bypass (trays 2-4 need the
    // paper feed unit the model does not have); "3": their names.
    {2, 3},
    {3, 3},
    // "6: selectable values of vdmOutputTrayID, with the leading 0": one real bin gives the list of 0 alone, and "7" its name.
    {6, 1},
    {7, 1},
    // "10", "11", "12": the 13 paper sizes of the description.
    {10, 13},
    {11, 13},
    {12, 13},
    // "13, 14: largest and smallest paper extent ... width in the low and length in the high 16
    // bits", of the model record: "0.1 mm: 700 and 1,480" for the smallest, 2160 and 9000 for the
    // largest (the custom-size limits, 216 x 900 mm).
    {13, (9000 << 16) | 2160},
    {14, (1480 << 16) | 700},
    {124, 1},
    {125, 1},
    // "17: maximum copies": the copies node's maximum, 999.
    {17, 999},
    // "19: 1 when they contain 1, 2 or 3" (zoom, fit to paper, each way); "20, 21: ... vertical <<
    // 16 | horizontal" from the first scale nodes: 20-400 %.
    {19, 1},
    {20, (400 << 16) | 400},
    {21, (20 << 16) | 20},
    // "22: 0 unless vdmFuncSelectCover is offered; then ItemCanCollate"; "23: ... 1 when the list
    // of capability 2 holds more than one value other than 7" (tray 1 and the bypass tray).
    {22, 1},
    {23, 1},
    // "26-29": the margins' numeric ranges, maximum and minimum, 0 to 2362/1200 inch = 500 and 0
    // in 0.1 mm; "34: 1 when vdmShiftMarginY has a numeric range"; "35-38" the image shift's,
    // likewise; "113-116" -1 without node; "258, 259: maximum and minimum of vdmBrightness (138):
    // the low 16 bits of the item's numeric record, zero-extended", and 260-265 the same for the
    // contrast, saturation and red balance: the model's -50 to 50 (-50 is 0xFFCE).
    {26, 500},
    {27, 0},
    {28, 500},
    {29, 0},
    {34, 1},
    {35, 500},
    {36, 0},
    {37, 500},
    {38, 0},
    {113, -1},
    {114, -1},
    {115, -1},
    {116, -1},
    {258, 50},
    {259, 65486},
    {260, 50},
    {261, 65486},
    {262, 50},
    {263, 65486},
    {264, 50},
    {265, 65486},
    // "30", "32", "33" with capability 31: the text and picture stamps (2) and the interface's
    // own watermark slot (the test printer's user list is empty).
    {30, 2},
    {32, 1},
    {33, 1},
    // "40", "41": the staple and punch types are disabled without finisher; "66", "67": 0 when
    // capability 40 / 41 is 0; "109: ... when capability 108 is nonzero; 0 otherwise"; "277: enabled
    // values of vdmICMType (131) when capability 276 answers neither 0 nor -1", the system's and the
    // driver's; "278" the four intents of vdmICMIntent, "279" their names.
    {40, 0},
    {41, 0},
    {66, 0},
    {67, 0},
    {109, 0},
    {277, 2},
    {278, 4},
    {279, 4},
    // The item gate of 8, 55, 61, 64, 65, 70, 72, 75, 126 and 262-269 ("otherwise the answer is 0"):
    // the folding switch is disabled without the finisher, so the fold kinds answer 0; "266:
    // enabled values of vdmPrintMacro (177)": the four print modes, "267" their names.
    {75, 0},
    {266, 4},
    {267, 4},
    // "271: 160 first ...; answer = entries + 1, or 1 when the item is not shown"; "272" its names;
    // "274: 1 when vdmFuncSelectTonerSave (68) is shown on page 1006", the model's toner save
    // switch; "275: ... when vdmTonerSave (200) is shown on that page its enabled values": the
    // model's two levels.
    {271, 1},
    {272, 1},
    {274, 1},
    {275, 2},
    // "85: preset numbers 1 .. PresetGetCount" (none installed) and "86"; "93: the group of every
    // marked row"; "77 | two-plane stamp printing: 1 when control 2878 of page 1022 is offered, 2
    // when control 2879 of page 1023 is offered": the model describes both two-plane boxes.
    {85, 0},
    {86, 0},
    {93, 0},
    {77, 2},
    // "104: ... the same first entry, then the enabled values of vdmDuplexType": 0 and the three
    // bindings of the description.
    {104, 4},
    // "Selectable values" are those of the driver's PJL variable table that can be chosen now
    // ("RuleCollectSelectableValues ... take the value into the list when
    // RuleIsFeatureValueSelectable holds"; off values are included, alias rows are not left out);
    // the media types and output sizes, whose status sets take only what the description
    // offers ("a list offers what can be chosen"), list only the rows the description has an
    // option for: "4 | selectable values of vdmMediaType": of MEDIATYPE's list L3 (20 rows, none
    // with a condition) the fourteen options of *VPD_IDC_PRESET_CHOICE_MEDIATYPE (IDS_MEDIATYPE_AUTO
    // to IDS_MEDIATYPE_SPECIAL1); "5" and "127" answer the count of 4. "15 | selectable values of
    // vdmOutPaperSize": of PAPER's list L5 (22 rows) those *VPD_IDC_PRESET_CHOICE_PRINTSIZE has:
    // the same size, A4, A5, A6, JPOST, JPOSTD, JISB5, LETTER, LEGAL, HALFLETTER and CUSTOM,
    // 11 (JISB6 and the ten CUSTOM alias rows have no option); "16" its
    // names. "39 | selectable values of vdmSortType": COLLATE's SORT (its condition holds: the
    // memory is 256 MB) and OFF. "103 | ... 0 first unless the duplex lock is on; then, on a
    // snapshot of the devmode with vdmFuncSelectDuplex (58) := 1, the selectable values of
    // vdmDuplexType": BINDING's list L6 has 9 rows, each with the condition vdmFuncSelectDuplex =
    // 1: 1 + 9. "105 | ... the selectable values of vdmNUPType (92); then, when value 9 of
    // vdmNUPPOSTKind (91) is selectable, ... appended": NUP's L7 has 16 rows; the description's N-up
    // kinds are 2, 4, 9 and 16 in 1, value 9 is none of them.
    {4, 14},
    {5, 14},
    {127, 14},
    {15, 11},
    {16, 11},
    {39, 2},
    {103, 10},
    {105, 16},
    // "Enabled values" are the description's options no rule disables: "18 | ... the enabled
    // values of vdmPrnMethod": of PRINTTYPE's five types only PRINT without the hard disk
    // (PrintTypeRules); "45 | enabled values of vdmEmulation": OTHERS_CHOICE_EMULATION's six; "47
    // | ... vdmExtPrintArea": three print areas; "54 | resolutions: CapsResolutionList in id
    // mode": 600 and 1200 dpi; "56 | ... its enabled values followed by 0": RADIOLIST_10's two
    // and the 0; "61 | colour modes: enabled values of vdmColorMode": GLAYMODE's three; "106 |
    // ... 0 first unless the N-up kind lock is on; then for every enabled value k of
    // vdmNUPPOSTKind ... the enabled values of vdmNUPType are appended": 1 + 4 kinds x 15 layouts
    // (the portrait page's list: the three 2 in 1 layouts, which both lists have, and the twelve
    // upright 4, 9 and 16 in 1 ones; the model disables the twelve lying ones; NupOff greys, it
    // does not disable); "268 | enabled values of vdmBalanceMacro": RADIOLIST_4's
    // three, "269" their names; "281 | ... enabled values of vdmColorMatchingMode ...; then 200 + i
    // for every colour profile i": ICMMODE's three and no profile, "282" their names; "119 |
    // vdmExtOutput2NearStandard" is offered: "*OpenUI *VPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE:
    // Boolean" with no rule that disables it.
    {18, 1},
    {45, 6},
    {47, 3},
    {54, 2},
    {56, 3},
    {61, 3},
    {106, 61},
    {268, 3},
    {269, 3},
    {281, 3},
    {282, 3},
    {119, 1},
};

TEST_F(ApiCapsTest, GoldenAnswerPerCapability)
{
    INT32 rows = 0;
    ApiCapsHandlerTable(&rows);
    ASSERT_EQ((size_t)rows, sizeof kGolden / sizeof kGolden[0]) << "one golden answer per row";
    for (const auto& g : kGolden) EXPECT_EQ(ApiGetCaps(handle_, g.id, NULL), g.answer) << "capability " << g.id;

    // A few lists by their entries.
    struct {
        UINT32 id;
        std::vector<UINT32> entries;
    } lists[] = {
        {2, {7, 1, 4}},  // trays of dmDefaultSource
        {6, {0}},        // one real output bin: the automatic bin alone
        {54, {3, 4}},    // the resolution pairs 600 x 600 and 1200 x 1200
        {39, {1, 0}},    // sort types
    };
    for (const auto& l : lists) {
        std::vector<UINT32> got(l.entries.size());
        EXPECT_EQ(ApiGetCaps(handle_, l.id, got.data()), (INT32)l.entries.size()) << l.id;
        EXPECT_EQ(got, l.entries) << "capability " << l.id;
    }
    char trays[3][24];
    ASSERT_EQ(ApiGetCaps(handle_, 3, trays), 3);
    EXPECT_STREQ(trays[0], "Auto Select");
    EXPECT_STREQ(trays[2], "Bypass Tray");
    INT16 extent[2];
    EXPECT_EQ(ApiGetCaps(handle_, 13, extent), (9000 << 16) | 2160);
    EXPECT_EQ(extent[0], 2160);
    EXPECT_EQ(extent[1], 9000);
    INT32 longExtent[2];
    EXPECT_EQ(ApiGetCaps(handle_, 125, longExtent), 1);
    EXPECT_EQ(longExtent[0], 700);  // the smallest extent as capability 14 gives it, in 32 bits
    EXPECT_EQ(longExtent[1], 1480);
}

// With the hard disk installed the model offers what it carries: the job types of its
// print-type list in their order (normal 0, proof 2, secure 1, stored 3, held 8), the hard disk
// itself, stored jobs and the holding and saving actions.
TEST_F(ApiCapsTest, HardDiskOffersTheKeptJobs)
{
    // The installed option as the device settings page keeps it: in printer data.
    ItemSetStoredValueById(Ctx(), ITEM_vdmOutputOptionTypeHDD, 1, NULL);
    {
        ApiQueueScope queue(Ctx());  // the context holds no queue handle between calls
        PrnDataSaveItems(Ctx()->printer, Ctx(), 3, 2);
    }
    std::vector<UINT32> methods(5);
    ASSERT_EQ(ApiGetCaps(handle_, 18, NULL), 5);
    EXPECT_EQ(ApiGetCaps(handle_, 18, methods.data()), 5);
    EXPECT_EQ(methods, (std::vector<UINT32>{0, 2, 1, 3, 8}));
    for (UINT32 id : {50u, 51u, 52u, 121u, 122u, 123u}) EXPECT_EQ(ApiGetCaps(handle_, id, NULL), 1) << "capability " << id;
}

// Every list answers the same count with a null buffer and with a buffer of exactly that many
// entries, and writes nothing past them (the buffer is a heap block of that size, so a write
// beyond it is caught).
TEST_F(ApiCapsTest, TwoCallSizeProperty)
{
    for (const auto& g : kGolden) {
        size_t entry = EntryBytes(g.id);
        if (!entry) continue;
        INT32 n = ApiGetCaps(handle_, g.id, NULL);
        if (n <= 0) continue;
        SCOPED_TRACE(g.id);
        std::vector<BYTE>* buf = new std::vector<BYTE>((size_t)n * entry, 0xCD);
        EXPECT_EQ(ApiGetCaps(handle_, g.id, buf->data()), n);
        if (entry >= 24) {
            for (INT32 k = 0; k < n; k++)
                EXPECT_EQ((*buf)[(size_t)k * entry + entry - 1], 0) << "entry " << k << " ends in NUL";
        }
        delete buf;
    }
}

// No capability but 18 changes the handle's settings; 18 changes only the two companion marks.
TEST_F(ApiCapsTest, SettingsUnchangedByEveryQuery)
{
    for (const auto& g : kGolden) {
        SCOPED_TRACE(g.id);
        LONG_PTR qw = ItemGetStoredValueById(Ctx(), ITEM_vdmQWInstalled, NULL);
        LONG_PTR mv = ItemGetStoredValueById(Ctx(), ITEM_vdmMVInstalled, NULL);
        std::vector<BYTE> before = Block();
        size_t entry = EntryBytes(g.id);
        INT32 n = ApiGetCaps(handle_, g.id, NULL);
        std::vector<BYTE> buf(n > 0 && entry ? (size_t)n * entry : 16, 0);
        ApiGetCaps(handle_, g.id, buf.data());
        if (g.id == 18) {
            // The two marks put back as they were, the rest must match.
            ItemSetStoredValueById(Ctx(), ITEM_vdmQWInstalled, qw, NULL);
            ItemSetStoredValueById(Ctx(), ITEM_vdmMVInstalled, mv, NULL);
        }
        EXPECT_TRUE(Block() == before) << "capability " << g.id << " changed the settings";
    }
}

TEST_F(ApiCapsTest, SupportedBitmapAndVersionGates)
{
    struct {
        INT32 version;
        INT32 size;
    } sizes[] = {{5, 32}, {6, 64}, {16, 64}};
    for (const auto& s : sizes) {
        Negotiate(s.version);
        EXPECT_EQ(ApiGetCaps(handle_, 0, NULL), s.size) << s.version;
    }
    // Version 16: status ids (rows 1-79 and 257-269), no bit between 80 and 256.
    BYTE bitmap[64];
    ASSERT_EQ(ApiGetCaps(handle_, 0, bitmap), 64);
    for (UINT32 id = 80; id <= 256; id++) EXPECT_FALSE(ApiBitmapHas(bitmap, id)) << id;
    for (UINT32 id : {1u, 35u, 257u, 269u}) EXPECT_TRUE(ApiBitmapHas(bitmap, id)) << id;
    EXPECT_FALSE(ApiBitmapHas(bitmap, 37)) << "a reserved status id";

    // The colour machine type answers under every version; reserved and unknown ids answer 0.
    Negotiate(1);
    ItemSetStoredValueById(Ctx(), ITEM_vdmMachineTypeColor, 1, NULL);
    EXPECT_EQ(ApiGetCaps(handle_, 0x30000, NULL), 1);
    EXPECT_EQ(ApiGetCaps(handle_, 56, NULL), 0) << "above the version's limit";
    Negotiate(16);
    for (UINT32 id : {58u, 59u, 68u, 273u, 128u, 283u, 0x30001u}) EXPECT_EQ(ApiGetCaps(handle_, id, NULL), 0) << id;
    EXPECT_EQ(ApiGetCaps(0, 1, NULL), -1);
    EXPECT_EQ(ApiGetCaps(0x7777, 1, NULL), -1) << "a handle never given out";
}

// A handler's -1 leaves last error 100 (or its own code); any other answer leaves the error the
// application saw before.
TEST_F(ApiCapsTest, LastErrorKeptOrSet)
{
    ApiContextState* st = ApiStateOf(handle_);
    struct {
        UINT32 id;
        INT32 answer;
        INT32 lastError;
    } cases[] = {
        {2, 3, 7},       // an answer: the earlier error stays
        {113, -1, 100},  // no creep-margin range on this model
        {45, 6, 7},      // the emulation list: an answer
        {8, 1, 7},       // a colour machine: an answer
    };
    for (const auto& c : cases) {
        st->lastError = 7;
        EXPECT_EQ(ApiGetCaps(handle_, c.id, NULL), c.answer) << c.id;
        EXPECT_EQ(ApiGetLastError(handle_), c.lastError) << c.id;
    }
}

// A query opens the queue for itself and closes it again: the context keeps the handles it had,
// never the closed one (capabilities and devmodes alike). Enable leaves none; a handle put
// there is the one found afterwards, still open.
TEST_F(ApiCapsTest, ContextKeepsItsQueueHandles)
{
    EXPECT_EQ(Ctx()->printer, nullptr);
    EXPECT_EQ(Ctx()->secondPrinter, nullptr);
    EXPECT_EQ(ApiGetCaps(handle_, 2, NULL), 3);
    EXPECT_EQ(Ctx()->printer, nullptr);
    EXPECT_EQ(Ctx()->secondPrinter, nullptr);
    HANDLE printer = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Sample", &printer, NULL));
    Ctx()->printer = printer;
    Ctx()->secondPrinter = printer;
    EXPECT_EQ(ApiGetCaps(handle_, 2, NULL), 3);
    EXPECT_EQ(Ctx()->printer, printer);
    EXPECT_EQ(Ctx()->secondPrinter, printer);
    EXPECT_GT(ApiGetDevmode(handle_, API_DM_VALIDATE, NULL, API_DM_FOR_APPLICATION), 0);
    EXPECT_EQ(Ctx()->printer, printer);
    DWORD needed = 0;
    GetPrinterW(Ctx()->printer, 2, NULL, 0, &needed);
    EXPECT_GT(needed, 0u) << "the context's handle still works";
    Ctx()->printer = NULL;
    Ctx()->secondPrinter = NULL;
    ClosePrinter(printer);
}

// The record with a status bitmap of bit 1 alone: the bitmap copy and capability 1, all else 0.
TEST_F(ApiCapsTest, AllCapsRecordByStatusBits)
{
    ApiContextState* st = ApiStateOf(handle_);
    memset(st->statusSupported, 0, sizeof st->statusSupported);
    st->statusSupported[0] = 0x80;
    UINT32 address = (UINT32)ApiGetCaps(handle_, API_CAPS_ALL, NULL);
    ASSERT_NE(address, 0u);
    const AllCapsRecord* r = (const AllCapsRecord*)(UINT_PTR)address;
    EXPECT_TRUE(ApiLowIsLive(r));
    ASSERT_NE(r->supported, nullptr);
    EXPECT_EQ(r->supported[0], 0x80);
    EXPECT_EQ(r->cap1, 1);
    const BYTE* bytes = (const BYTE*)r;
    for (size_t at = offsetof(AllCapsRecord, cap1) + 4; at < sizeof *r; at++) ASSERT_EQ(bytes[at], 0) << "byte " << at;
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_FREE_ALL, (void*)r), 1);
    EXPECT_FALSE(ApiLowIsLive(r));
    // Freed once: the address is no record now, and neither is any other block.
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_FREE_ALL, (void*)r), 0);
    BYTE other[API_ALLCAPS_BYTES] = {0};
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_FREE_ALL, other), 0);
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_FREE_ALL, NULL), 1);
}

// The default model without its emulation feature: capability 45 has no list there.
std::string ModelWithoutEmulation()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t from = text.find("*OpenUI *VPD_IDC_OTHERS_CHOICE_EMULATION:");
    const std::string close = "*CloseUI: *VPD_IDC_OTHERS_CHOICE_EMULATION";
    size_t to = text.find(close, from == std::string::npos ? 0 : from);
    if (from != std::string::npos && to != std::string::npos) text.erase(from, to + close.size() - from);
    return text;
}

class ApiCapsWithoutEmulationTest : public ApiCapsTest {
public:
    void SetUp() override
    {
        description_ = ModelWithoutEmulation();
        ApiCapsTest::SetUp();
    }
};

// A list the model cannot answer (-1) fails the record with last error 100 and frees what was
// made; without the status ids of the lists that fail, the record is complete.
TEST_F(ApiCapsWithoutEmulationTest, AllCapsRecordFailsOnAListTheModelCannotAnswer)
{
    ASSERT_EQ(ApiGetCaps(handle_, 45, NULL), -1) << "the model still has an emulation list";
    INT32 live = ApiLowLiveCount();
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_ALL, NULL), 0) << "capability 45 has no list on this model";
    EXPECT_EQ(ApiGetLastError(handle_), 100);
    EXPECT_EQ(ApiLowLiveCount(), live);

    ApiContextState* st = ApiStateOf(handle_);
    for (UINT32 id : {25u, 27u, 269u}) st->statusSupported[(id - 1) / 8] &= (BYTE) ~(0x80 >> ((id - 1) % 8));
    UINT32 address = (UINT32)ApiGetCaps(handle_, API_CAPS_ALL, NULL);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_FREE_ALL, (void*)(UINT_PTR)address), 1);
    EXPECT_EQ(ApiLowLiveCount(), live);
}

// The default model with a copy count of at most 500 in its description.
std::string ModelWithFewerCopies()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find("*OpenUI *VPD_IDC_PRESET_EDIT_COPIES:");
    at = at == std::string::npos ? at : text.find("*NumericValue: 0 \"3 1 1 999 ", at);
    if (at != std::string::npos) text.replace(at, 28, "*NumericValue: 0 \"3 1 1 500 ");
    return text;
}

class ApiCapsWithFewerCopiesTest : public ApiCapsTest {
public:
    void SetUp() override
    {
        description_ = ModelWithFewerCopies();
        ApiCapsTest::SetUp();
    }
};

// Capability 17 is "the maximum of the numeric record of dmCopies when its node is numeric,
// else the ModelInfo maximum copies (999)".
TEST_F(ApiCapsWithFewerCopiesTest, MaximumCopiesFromTheDescription) { EXPECT_EQ(ApiGetCaps(handle_, 17, NULL), 500); }

// From version 9 on the last error is kept per handle: a -1 still leaves 100. (Under version 9
// every capability of the shipped model answers; the model without its emulation list cannot.)
TEST_F(ApiCapsWithoutEmulationTest, LastErrorOfVersion9KeptPerHandle)
{
    Negotiate(9);
    ApiContextState* st = ApiStateOf(handle_);
    st->lastError = 7;
    EXPECT_EQ(ApiGetCaps(handle_, 45, NULL), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 100);
}

// The whole record: every group the model can answer equals its capability's answer.
TEST_F(ApiCapsTest, AllCapsRecordMatchesTheCapabilities)
{
    INT32 live = ApiLowLiveCount();
    UINT32 address = (UINT32)ApiGetCaps(handle_, API_CAPS_ALL, NULL);
    ASSERT_NE(address, 0u);
    AllCapsRecord* r = (AllCapsRecord*)(UINT_PTR)address;
    INT32 n = 0;
    const ApiAllCapsGroup* g = ApiAllCapsGroups(&n);
    EXPECT_EQ(n, 150);
    BYTE bitmap[64];
    ApiGetCaps(handle_, 0, bitmap);
    for (INT32 i = 0; i < n; i++) {
        SCOPED_TRACE(g[i].capability);
        bool filled = ApiBitmapHas(bitmap, g[i].statusId) && (!g[i].version || ApiGetCurrentVersion() >= g[i].version) &&
                      (!g[i].onlyIf || ApiGetCaps(handle_, g[i].onlyIf, NULL));
        INT32 v;
        memcpy(&v, (BYTE*)r + g[i].offset, sizeof v);
        INT32 answer = ApiGetCaps(handle_, g[i].capability, NULL);
        if (g[i].kind == API_ALLCAPS_SCALAR) { EXPECT_EQ(v, filled ? answer : 0); }
        if (g[i].kind == API_ALLCAPS_LIST) {
            void* p;
            memcpy(&p, (BYTE*)r + g[i].listOffset, sizeof p);
            EXPECT_EQ(v, filled ? answer : 0);
            EXPECT_EQ(p != nullptr, filled && answer > 0);
            if (p && answer > 0) {
                std::vector<BYTE> again((size_t)answer * g[i].elementBytes);
                ApiGetCaps(handle_, g[i].capability, again.data());
                EXPECT_EQ(memcmp(p, again.data(), again.size()), 0);
            }
        }
    }
    EXPECT_EQ(r->count2, 3);
    EXPECT_EQ(r->list2[0], 7u);
    EXPECT_EQ(r->cap13Width, 2160);
    EXPECT_EQ(r->cap13Length, 9000);
    EXPECT_EQ(r->count12, 13);
    EXPECT_EQ(ApiGetCaps(handle_, API_CAPS_FREE_ALL, r), 1);
    EXPECT_EQ(ApiLowLiveCount(), live);
}

// Low blocks lie below 4 GiB, the registry holds a bounded number, and only its blocks are
// released; the system allocation at a given address never lands elsewhere or over a block.
TEST(ApiLowMemory, BelowFourGiBAndRegistered)
{
    std::vector<void*> blocks;
    for (int i = 0; i < API_LOWMEM_MAX_LIVE + 3; i++) {
        void* p = ApiLowAlloc(API_ALLCAPS_BYTES);
        if (!p) break;
        EXPECT_LT((UINT_PTR)p, 0x100000000ull);
        blocks.push_back(p);
    }
    EXPECT_EQ(blocks.size(), (size_t)API_LOWMEM_MAX_LIVE) << "the registry is bounded";
    EXPECT_EQ(ApiLowAlloc(0), nullptr);
    EXPECT_EQ(ApiLowAlloc(API_LOWMEM_STEP + 1), nullptr);
    void* taken = VirtualAlloc(blocks[0], 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    EXPECT_EQ(taken, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    int local = 0;
    EXPECT_FALSE(ApiLowFree(&local));
    EXPECT_FALSE(VirtualFree(&local, 0, MEM_RELEASE));
    for (void* p : blocks) EXPECT_TRUE(ApiLowFree(p));
    EXPECT_FALSE(ApiLowFree(blocks[0])) << "freed twice";
    EXPECT_EQ(ApiLowLiveCount(), 0);
}

}  // namespace

// The default model whose N-up kinds include the poster (kind 9), which disables one layout.
std::string ModelWithPosterKind()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string last = "*VPD_IDC_EDIT_CHOICE_NUP_KIND IDS_NUP_16IN1: \"\"\r\n";
    size_t at = text.find(last);
    if (at != std::string::npos) text.insert(at + last.size(), "*VPD_IDC_EDIT_CHOICE_NUP_KIND IDS_NUP_POSTER: \"\"\r\n");
    // The poster has no sixteenth layout (upright; lying the model's layout rules disable it).
    const std::string rule = "    {IDB_E_LAY_16D_P PageLying NULL NULL}\r\n";
    at = text.find(rule);
    if (at != std::string::npos) {
        text.replace(at, rule.size(), "    {IDB_E_LAY_16D_P PosterOrLying NULL NULL}\r\n");
        at = text.find("*Item 581=NupLayoutRules: {");
        if (at != std::string::npos)
            text.insert(at, "*Judge 2135=PosterKind: VPD_IDC_EDIT_CHOICE_NUP_KIND == IDS_NUP_POSTER\r\n"
                            "*Judge 2136=PosterOrLying: PosterKind || PageLying\r\n");
    }
    return text;
}

class ApiCapsWithPosterTest : public ApiCapsTest {
public:
    void SetUp() override
    {
        description_ = ModelWithPosterKind();
        ApiCapsTest::SetUp();
    }
};

// "105 | N-up types: on a snapshot of the devmode, the selectable values of vdmNUPType; then,
// when value 9 of vdmNUPPOSTKind is selectable, vdmNUPPOSTKind := 9 and the enabled values of
// vdmNUPType are appended; the snapshot is restored".
TEST_F(ApiCapsWithPosterTest, NupTypesAppendThePosterLayouts)
{
    DriverContext* ctx = Ctx();
    ASSERT_EQ(ItemCheckValueAllowed(ITEM_vdmNUPPOSTKind, 9, ctx), 1) << "the fixture offers the poster";
    LONG_PTR kind = ItemGetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, NULL);
    ASSERT_NE(kind, 9);
    auto enabled = [&](LONG_PTR k) {
        ItemSetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, k, NULL);
        std::vector<UINT32> v(256);
        INT32 n = RuleListEnabledValues(ctx, v.data(), ITEM_vdmNUPType);
        v.resize(n > 0 ? n : 0);
        ItemSetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, kind, NULL);
        return v;
    };
    std::vector<UINT32> expected(256);
    INT32 selectable = ApiCapsSelectableValues(ctx, expected.data(), ITEM_vdmNUPType);
    ASSERT_GT(selectable, 0);
    expected.resize(selectable);
    std::vector<UINT32> poster = enabled(9);
    ASSERT_FALSE(poster.empty());
    ASSERT_NE(poster, enabled(kind)) << "the poster's layouts differ from those of the current kind";
    expected.insert(expected.end(), poster.begin(), poster.end());

    std::vector<BYTE> before = Block();
    INT32 n = ApiGetCaps(handle_, 105, NULL);
    ASSERT_EQ(n, (INT32)expected.size());
    std::vector<UINT32> got(n);
    ASSERT_EQ(ApiGetCaps(handle_, 105, got.data()), n);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Block(), before);
}

// The default model with the authentication switches of the advanced page (the job's
// authentication and its secure network mode), whose page rule disables the page while the
// scale width is above 100.
std::string ModelWithAuthentication()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* name : {"VPD_IDC_ADVANCED_CHOICE_AUTHENTICATION", "VPD_IDC_ADVANCED_CHOICE_NETWORK"}) {
        std::string n = name;
        text += "\r\n*OpenUI *" + n + ": Boolean\r\n*Default" + n + ": False\r\n*" + n + " True: \"\"\r\n*" + n +
                " False: \"\"\r\n*CloseUI: *" + n + "\r\n";
    }
    text += "*Judge 2135=AdvancedLocked: VPD_IDC_PRESET_EDIT_SCALE > 100\r\n"
            "*Exclusive: { {VPD_IDD_ADVANCED AdvancedLocked NULL NULL NULL NULL NULL NULL} }\r\n";
    return text;
}

class ApiCapsWithAuthenticationTest : public ApiCapsTest {
public:
    void SetUp() override
    {
        description_ = ModelWithAuthentication();
        ApiCapsTest::SetUp();
    }
};

// "82 | 0 unless vdmPrnFuncAuthenticationMode is offered; 2 when, besides, the rule of page 4019
// does not disable it (RuleIsValueDisabledByAltId of the page's symbol id, value 0, does not
// answer 1) and vdmPrnFuncAuthenticationSecureMode is offered; else 1"; "92 | ... {0, 1}, and 2
// when the secure mode is offered (as for capability 82)".
TEST_F(ApiCapsWithAuthenticationTest, SecureModeFollowsTheAdvancedPageRule)
{
    DriverContext* ctx = Ctx();
    struct {
        LONG_PTR width;
        INT32 kinds;
    } cases[] = {{100, 2}, {150, 1}};
    for (const auto& c : cases) {
        ItemSetStoredValueById(ctx, ITEM_vdmScaleH, c.width, NULL);
        EXPECT_EQ(ApiGetCaps(handle_, 82, NULL), c.kinds) << "width " << c.width;
        UINT32 modes[4] = {};
        ASSERT_EQ(ApiGetCaps(handle_, 92, NULL), c.kinds + 1) << "width " << c.width;
        ASSERT_EQ(ApiGetCaps(handle_, 92, modes), c.kinds + 1);
        for (INT32 i = 0; i <= c.kinds; i++) EXPECT_EQ(modes[i], (UINT32)i);
    }
}
