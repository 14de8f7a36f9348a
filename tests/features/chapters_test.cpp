// The chapter table: the page-text parser, the merge and its invariants, delete and clear, the
// INI keys, and the covers module's events and queries.
#include "feature_fixture.h"
#include <random>
#include <vector>
#include "features/cover_chapters.h"
#include "settings/base/util.h"
#include "devcomm/bidi.h"
#include "storage/storage_vsu_load.h"
#include "settings/context/context_event_ids.h"
#include "description/desc_image_kinds.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "features/module_table.h"

namespace {

std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string N(const WCHAR* s)
{
    std::string r;
    for (; *s; s++) r += (char)*s;
    return r;
}

// The list as "page:text" pieces, or "warn N".
std::string Parse(const std::string& text, int kind, int limit = 511)
{
    std::u16string w = W(text);
    std::vector<WCHAR> buf(w.begin(), w.end());
    buf.push_back(0);
    PgChapterPageList list;
    UINT warning = 0;
    INT32 n = PgCoverParsePageText(buf.data(), kind, limit, &list, &warning);
    if (n < 0) return "warn " + std::to_string(warning);
    PgCoverSortPages(&list);
    std::string out;
    for (INT32 i = 0; i < list.count; i++) out += (i ? " " : "") + std::to_string(list.pages[i]) + ":" + N(list.texts[i]);
    return out;
}

TEST(ChapterText, ParsesRangesAndNumbersOrRefuses)
{
    const struct {
        const char* text;
        int kind;
        const char* want;
    } cases[] = {
        {"3,1,2", 0, "1:1 2:2 3:3"},
        {"5-3", 0, "3:3 4:4 5:5"},
        {"5-3", 3, "3:3-5"},
        {"4-4", 3, "4:4"},
        {"1,3-5,10", 0, "1:1 3:3 4:4 5:5 10:10"},
        {"10,1-3,2", 1, "1:1 2:2 3:3 10:10"},  // a number already in a range is dropped
        {"1-3,1-2", 3, "1:1-3 1:1-2"},         // repeated ranges stay for the merge
        {"2,2,2", 0, "2:2"},
        {"", 0, ""},
        {"5,", 0, "5:5"},
        {"7-", 0, "warn 10073"},
        {"-7", 0, "warn 10073"},
        {"2-4-6", 0, "warn 10073"},
        {"1,,2", 0, "warn 10073"},
        {",3-5", 0, "warn 10073"},
        {"3--5", 0, "warn 10073"},
        {"1,-5", 0, "warn 10073"},
        {"0", 0, "warn 10073"},
        {"30001", 0, "warn 10073"},
        {"30000", 0, "30000:30000"},
        {"1-30001", 0, "warn 10073"},
        {"99999999999999999999999999999", 0, "warn 10073"},  // digits never overflow
        {"1-20", 0, "warn 10065"},                           // beyond a limit of 10
        {"1-2,3-4,5-6,7-8,9-10,11-12,13-14,15-16,17-18,19-20,21-22", 3, "warn 10065"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text, c.kind, 10), c.want);
    }
    EXPECT_TRUE(PgCoverCheckPageChars(u"1,3-5"));
    EXPECT_FALSE(PgCoverCheckPageChars(u"12a"));
    EXPECT_FALSE(PgCoverCheckPageChars(u"1 2"));
}

class Chapters : public FeatureTest {
public:
    void SetUp() override
    {
        FeatureTest::SetUp();
        if (HasFatalFailure()) return;
        Set(ITEM_wdmChapterMax, 10);
        Set(ITEM_wdmChapterTrayMax, 2);
        Set(ITEM_wdmChapterNum, 0);
        Choose(0, 2, 0);
    }
    void Choose(int kind, int tray, int print)
    {
        Set(ITEM_wdmChapterKind, kind);
        Set(ITEM_wdmChapterTray, tray);
        Set(ITEM_wdmChapterPrint, print);
    }
    // Adds a page text: "" when added, else the warning.
    std::string Add(const std::string& text)
    {
        UINT warning = 0;
        INT32 r = PgCoverAddPageText(ctx_, W(text).c_str(), &warning);
        return r ? "warn " + std::to_string(warning) : "";
    }
    // The entries as "page/kind/tray/print[/range]".
    std::string Table()
    {
        std::string out;
        for (INT32 i = 0;; i++) {
            ChapterRecord* r = PgCoverChapterRecord(ctx_, i);
            if (!r) break;
            out += (i ? " " : "") + std::to_string(r->page) + "/" + std::to_string(r->kind) + "/" + std::to_string(r->tray) +
                   "/" + std::to_string(r->print);
            if (r->range[0]) out += "/" + N(r->range);
        }
        return out;
    }
    std::vector<ChapterRecord> Snapshot()
    {
        INT32 records = 0;
        ChapterRecord* t = PgCoverChapterTable(ctx_, &records);
        return t ? std::vector<ChapterRecord>(t, t + records) : std::vector<ChapterRecord>();
    }
};

TEST_F(Chapters, AddMergesIntoTheSortedTable)
{
    EXPECT_EQ(Add("3,1,2"), "");
    EXPECT_EQ(Table(), "1/0/2/0 2/0/2/0 3/0/2/0");
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 3);
    // Kinds 1 and 2 carry no tray or print and do not count against the tray limit.
    Choose(1, 5, 1);
    EXPECT_EQ(Add("5"), "");
    // A page the table holds takes the new kind, tray and print.
    Choose(0, 3, 1);
    EXPECT_EQ(Add("2,2"), "");
    EXPECT_EQ(Table(), "1/0/2/0 2/0/3/1 3/0/2/0 5/1/0/0");
    EXPECT_EQ(Get(ITEM_wdmChapterTrayNum), 2);
    EXPECT_EQ(Get(ITEM_wdmChapterUseTray1), 2);
    EXPECT_EQ(Get(ITEM_wdmChapterUseTray2), 3);
    Choose(3, 6, 0);
    EXPECT_EQ(Add("9-7"), "");
    EXPECT_EQ(Table(), "1/0/2/0 2/0/3/1 3/0/2/0 5/1/0/0 7/3/6/0/7-9");
    // The record after the last entry ends the table.
    EXPECT_EQ(PgCoverChapterTable(ctx_, NULL)[5].page, 0);
    EXPECT_EQ(Add(""), "");
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 5);
}

TEST_F(Chapters, RefusedAddsLeaveEverythingAsItWas)
{
    ASSERT_EQ(Add("1,2"), "");
    Choose(3, 2, 0);
    ASSERT_EQ(Add("5-6"), "");
    auto refused = [&](const char* text, int kind, int tray, int print, const char* want) {
        SCOPED_TRACE(text);
        Choose(kind, tray, print);
        std::vector<ChapterRecord> before = Snapshot();
        LONG_PTR num = Get(ITEM_wdmChapterNum), trays = Get(ITEM_wdmChapterTrayNum);
        EXPECT_EQ(Add(text), want);
        std::vector<ChapterRecord> after = Snapshot();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(memcmp(after.data(), before.data(), after.size() * sizeof(ChapterRecord)), 0);
        EXPECT_EQ(Get(ITEM_wdmChapterNum), num);
        EXPECT_EQ(Get(ITEM_wdmChapterTrayNum), trays);
    };
    const struct {
        const char* text;
        int kind;
        const char* want;
    } cases[] = {
        {"12a", 0, "warn 12049"},
        {"3-20", 0, "warn 10065"},                // 18 pages for a limit of 10
        {"3,4,7,8,9,10,11,12", 0, "warn 10065"},  // 8 new beside 3 old
        {"6", 0, "warn 12045"},                   // inside the range 5-6
        {"5", 1, "warn 12045"},                   // the range's own first page
        {"4-5", 3, "warn 12045"},                 // overlaps the range
        {"2-3", 3, "warn 12045"},                 // covers page 2
        {"40000", 0, "warn 10073"},
    };
    for (const auto& c : cases) refused(c.text, c.kind, 2, 0, c.want);
    // A second tray fits the limit of two; a third does not, also when its value differs but
    // its tray index is new.
    Choose(0, 3, 1);
    ASSERT_EQ(Add("3"), "");
    refused("4", 0, 5, 0, "warn 10066");
    refused("4", 0, 169, 0, "warn 10066");
    // Print 2 is refused on the tray of a print-1 entry only.
    refused("9", 0, 3, 2, "warn 10068");
    Choose(0, 2, 2);
    EXPECT_EQ(Add("9"), "");
    // A range from page 1 while a front cover is printed on it.
    Set(ITEM_vdmFuncSelectCover, 1);
    Set(ITEM_vdmCoverType, 2);
    PgCoverClearChapters(ctx_);
    refused("1-3", 3, 2, 0, "warn 12046");
    Set(ITEM_vdmCoverType, 1);
    EXPECT_EQ(Add("1-3"), "");
}

// Random adds of random texts, kinds, trays and prints: after every add the table keeps its
// invariants, and a refused add changes nothing.
TEST_F(Chapters, RandomAddsKeepTheInvariants)
{
    std::mt19937 rng(1234);
    const int trays[] = {2, 3, 5, 6, 7, 169};
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    for (int round = 0; round < 400; round++) {
        if (round % 40 == 0) PgCoverClearChapters(ctx_);
        std::string text;
        for (int k = 0, n = 1 + pick(3); k < n; k++) {
            if (k) text += ",";
            int a = 1 + pick(40);
            text += std::to_string(a);
            if (pick(3) == 0) text += "-" + std::to_string(a + pick(4) - 1);
        }
        Choose(pick(4), trays[pick(6)], pick(3));
        std::vector<ChapterRecord> before = Snapshot();
        LONG_PTR num = Get(ITEM_wdmChapterNum);
        SCOPED_TRACE(text);
        if (!Add(text).empty()) {
            std::vector<ChapterRecord> after = Snapshot();
            ASSERT_EQ(memcmp(after.data(), before.data(), after.size() * sizeof(ChapterRecord)), 0);
            ASSERT_EQ(Get(ITEM_wdmChapterNum), num);
            continue;
        }
        INT32 n = PgCoverChapterCount(ctx_);
        ASSERT_LE(n, 10);
        ChapterRecord* t = PgCoverChapterTable(ctx_, NULL);
        ASSERT_EQ(t[n].page, 0);
        std::vector<INT32> used;
        for (INT32 i = 0; i < n; i++) {
            ASSERT_GE(t[i].page, 1);
            if (i) { ASSERT_LT(t[i - 1].page, t[i].page); }
            if (t[i].kind == 1 || t[i].kind == 2) { ASSERT_EQ(t[i].tray | t[i].print, 0); }
            if (t[i].kind == 0) {
                INT32 index = PgCoverChapterTrayIndex(ctx_, t[i].tray);
                if (std::find(used.begin(), used.end(), index) == used.end()) used.push_back(index);
            }
            for (INT32 k = 0; k < n; k++) {
                if (t[i].print == 2 && t[k].print == 1) { ASSERT_NE(t[i].tray, t[k].tray); }
                if (t[i].kind == 3 && k != i) {
                    INT32 last = t[i].page;
                    const WCHAR* dash = t[i].range;
                    while (*dash && *dash != '-') dash++;
                    if (*dash) last = atoi(N(dash + 1).c_str());
                    ASSERT_FALSE(t[k].page >= t[i].page && t[k].page <= last) << "page " << t[k].page;
                }
            }
        }
        ASSERT_LE(used.size(), 2u);
    }
}

TEST_F(Chapters, DeleteClearAndCompare)
{
    ASSERT_EQ(Add("1,4,9"), "");
    std::vector<ChapterRecord> reference = Snapshot();
    EXPECT_EQ(PgCoverChaptersDiffer(ctx_, PgCoverChapterTable(ctx_, NULL), reference.data()), 0);
    reference[1].range[0] = '4';  // the range text is not compared
    EXPECT_EQ(PgCoverChaptersDiffer(ctx_, PgCoverChapterTable(ctx_, NULL), reference.data()), 0);
    reference[2].tray = 3;
    EXPECT_EQ(PgCoverChaptersDiffer(ctx_, PgCoverChapterTable(ctx_, NULL), reference.data()), 1);
    EXPECT_EQ(PgCoverChaptersDiffer(ctx_, NULL, reference.data()), 1);

    ASSERT_TRUE(PgCoverDeleteChapter(ctx_, 1));
    EXPECT_EQ(Table(), "1/0/2/0 9/0/2/0");
    EXPECT_EQ(PgCoverSavedCount(ctx_), 3);
    ASSERT_TRUE(PgCoverDeleteChapter(ctx_, 0));
    ASSERT_TRUE(PgCoverDeleteChapter(ctx_, 0));
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 0);
    EXPECT_EQ(PgCoverSavedCount(ctx_), 1);
    ChapterRecord zero = {};
    for (const ChapterRecord& r : Snapshot()) EXPECT_EQ(memcmp(&r, &zero, sizeof r), 0);

    ASSERT_EQ(Add("2,3"), "");
    PgCoverClearChapters(ctx_);
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 0);
    EXPECT_EQ(PgCoverSavedCount(ctx_), 2);
    EXPECT_EQ(Table(), "");
}

// The application library's re-validation: "Write the record's kind, tray and print into
// wdmChapterKind, wdmChapterTray and wdmChapterPrint", "Run the item actions of wdmChapterKind",
// "Finally restore the three kept values". The shipped model's chapter kind (the chapter dialog's
// kind choice) runs no action, so the kind borrows the paper size's node for the test, whose
// actions turn duplex off on A6.
TEST_F(Chapters, RevalidationRunsTheKindsActionsAndRestoresTheKind)
{
    ASSERT_EQ(Add("1,4"), "");
    Set(ITEM_wdmChapterKind, 2);
    FeatureNode** slot = (FeatureNode**)((BYTE*)&ctx_->image->header + DescImageSlotOffset(ITEM_wdmChapterKind));
    FeatureNode* own = *slot;
    ASSERT_NE(own, nullptr);
    *slot = DescFindFeatureNode(ITEM_dmPaperSize, ctx_);
    Set(ITEM_dmPaperSize, 70);  // A6
    Set(ITEM_vdmFuncSelectDuplex, 1);
    PgCoverRevalidateChapters(ctx_);
    const LONG_PTR duplex = Get(ITEM_vdmFuncSelectDuplex);
    *slot = own;
    EXPECT_EQ(duplex, 0);
    EXPECT_EQ(Get(ITEM_wdmChapterKind), 2);
}

TEST_F(Chapters, TheTableGrowsWithItsLimitAndTheLimitsAreClamped)
{
    ASSERT_EQ(Add("1,2"), "");
    Set(ITEM_wdmChapterMax, 600);
    EXPECT_EQ(PgCoverChapterMax(ctx_), PG_CHAPTER_MAX_LIMIT);
    INT32 records = 0;
    ASSERT_NE(PgCoverChapterTable(ctx_, &records), nullptr);
    EXPECT_EQ(records, PG_CHAPTER_MAX_LIMIT + 1);
    EXPECT_EQ(Table(), "1/0/2/0 2/0/2/0");
    Set(ITEM_wdmChapterTrayMax, 40);
    EXPECT_EQ(PgCoverChapterTrayMax(ctx_), 8);
    // A count above the limit never reaches past the table.
    Set(ITEM_wdmChapterMax, 2);
    Set(ITEM_wdmChapterNum, 2000);
    EXPECT_EQ(PgCoverChapterRecord(ctx_, 1999), nullptr);
}

TEST_F(Chapters, SaveAndLoadThroughTheIniKeys)
{
    Choose(3, 5, 1);
    ASSERT_EQ(Add("3-4"), "");
    Choose(0, 2, 2);
    ASSERT_EQ(Add("7"), "");
    std::u16string file = UserIni();
    ASSERT_FALSE(file.empty());
    PgCoverSaveChapters(ctx_, NULL);
    LPCWSTR section = CtxGetPrinterName(ctx_);
    WCHAR buf[32];
    GetPrivateProfileStringW(section, u"wdmChapterPageRange1", u"?", buf, 32, file.c_str());
    EXPECT_EQ(std::u16string(buf), u"3-4");
    EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmChapterPage2", -1, file.c_str()), 7);
    EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmChapterPrint2", -1, file.c_str()), 2);
    EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmChapterTray1", -1, file.c_str()), 5);

    PgCoverClearChapters(ctx_);
    EXPECT_EQ(PgCoverLoadChapters(ctx_, NULL, 0), 0);  // count 0: nothing read
    EXPECT_EQ(Table(), "");
    Set(ITEM_wdmChapterNum, 2);
    EXPECT_EQ(PgCoverLoadChapters(ctx_, NULL, 0), 2);
    EXPECT_EQ(Table(), "3/3/5/1/3-4 7/0/2/2");

    // Values outside a record's fields are not taken over.
    WritePrivateProfileStringW(section, u"wdmChapterPage1", u"70000", file.c_str());
    WritePrivateProfileStringW(section, u"wdmChapterKind1", u"9", file.c_str());
    WritePrivateProfileStringW(section, u"wdmChapterPageRange1", u"123456789012345678901234", file.c_str());
    PgCoverLoadChapters(ctx_, NULL, 0);
    ChapterRecord* r = PgCoverChapterRecord(ctx_, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->page, 0);
    EXPECT_EQ(r->kind, 0);
    EXPECT_EQ(r->range[PG_CHAPTER_RANGE_CHARS - 1], 0);
    // Saving stops at the first page 0, which becomes the count.
    PgCoverSaveChapters(ctx_, NULL);
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 0);
}

TEST_F(Chapters, DeviceTrayEventsAndMediaTypes)
{
    struct {
        UINT64 attributes, subKind;
        UINT64 want;
    } separators[] = {{0x80, 0, 1}, {0x80, 3, 1}, {0x80, 1, 0}, {0x20, 1, 1}, {0x40, 2, 1}, {0xE0, 4, 0}, {0x1F, 0, 0}};
    for (auto& s : separators) {
        BidiTraySeparatorEvent e = {s.attributes, s.subKind, 7};
        CtxBroadcastEvent(ctx_, EVENT_TRAY_SEPARATOR, &e);
        EXPECT_EQ(e.answer, s.want) << s.attributes << " " << s.subKind;
    }
    Set(ITEM_vdmChapterDefTray1, 0);
    Set(ITEM_vdmChapterDefTray2, 0);
    BYTE function = 0x01;
    BidiChapterTrayEvent offer = {0x40 | 0x80, 5, &function};
    CtxBroadcastEvent(ctx_, EVENT_CHAPTER_TRAY, &offer);
    EXPECT_EQ(Get(ITEM_vdmChapterDefTray2), 5);
    EXPECT_EQ(Get(ITEM_vdmChapterDefTray1), 0);
    EXPECT_EQ(function, 0x01 | BIDI_FUNC_SEPARATOR2);
    CtxBroadcastEvent(ctx_, EVENT_RESET_CHAPTERS, NULL);
    for (UINT16 id : {ITEM_vdmChapterDefTray1, ITEM_vdmChapterDefTray2, ITEM_vdmChapterDefTray3})
        EXPECT_EQ(Get(id), BidiMapDeviceCode(3));

    const UINT16 media[] = {ITEM_vdmCoverMediaType, ITEM_vdmBackCoverMediaType, ITEM_vdmMPInputMediaType,
                            ITEM_vdmChapterMediaType, ITEM_vdmReverseCoverMediaType};
    for (int q = 0; q < 5; q++) {
        Set(media[q], 20 + q);
        CtxQueryFeatureModules(ctx_, (UINT16)(303 + q));
        for (UINT16 id : media) EXPECT_EQ(Get(id), 20 + q) << "query " << 303 + q << " item " << id;
    }
}

// The storage's events reach the rows after the covers module only when the module lets them.
class CoverEvents : public FeatureTest {
public:
    void SetUp() override
    {
        PgRegisterFeatureModule(FM_PRINT_TYPE, RecordQuery, NULL, RecordEvent);
        FeatureTest::SetUp();
    }
};

TEST_F(CoverEvents, ChapterPassKeepsOnlyTheChapterSettings)
{
    struct Row {
        UINT64 mode;
        ItemDescriptor* row;
        UINT64 skip;
    };
    const struct {
        UINT event;
        UINT16 id;
        UINT64 mode;
        UINT64 skip;
        bool passedOn;
    } cases[] = {
        {5, ITEM_wdmChapterNum, 2, 0, true},  {4, ITEM_wdmChapterUseTray8, 2, 0, true}, {5, ITEM_dmCopies, 2, 1, false},
        {4, ITEM_wdmChapterMax, 2, 1, false}, {5, ITEM_dmCopies, 0, 0, true},
    };
    for (const auto& c : cases) {
        g_Calls.events.clear();
        Row e = {c.mode, ItemFindById(ctx_, c.id), 0};
        ASSERT_NE(e.row, nullptr);
        CtxBroadcastEvent(ctx_, c.event, &e);
        EXPECT_EQ(e.skip, c.skip) << c.id;
        EXPECT_EQ(!g_Calls.events.empty(), c.passedOn) << c.id;
    }
}

TEST_F(CoverEvents, CodesOfThePagesReachNoModule)
{
    for (UINT16 code : {300, 301, 302, 318, 323, 326, 250, 100, 9999}) {
        g_Calls.queries.clear();
        EXPECT_EQ(CtxQueryFeatureModules(ctx_, code), FEATURE_MODULE_COUNT);
        EXPECT_EQ(g_Calls.queries, std::vector<UINT16>{code}) << code;
    }
    g_Calls.queries.clear();
    CtxQueryFeatureModules(ctx_, 305);
    EXPECT_TRUE(g_Calls.queries.empty());
}

TEST_F(CoverEvents, SettingFileTransferCarriesTheTable)
{
    Set(ITEM_wdmChapterMax, 5);
    Set(ITEM_wdmChapterTrayMax, 2);
    Set(ITEM_wdmChapterKind, 0);
    Set(ITEM_wdmChapterTray, 3);
    Set(ITEM_wdmChapterPrint, 0);
    ASSERT_EQ(PgCoverAddPageText(ctx_, u"2,4", NULL), 0);
    std::u16string file = UserIni() + u".vsu";
    struct {
        UINT64 flags;
        LPCWSTR file;
    } e = {VSU_WRITE, file.c_str()};
    CtxBroadcastEvent(ctx_, 24, &e);
    EXPECT_EQ(GetPrivateProfileIntW(CtxGetPrinterName(ctx_), u"wdmChapterPage2", -1, file.c_str()), 4);
    PgCoverClearChapters(ctx_);
    Set(ITEM_wdmChapterNum, 2);
    e.flags = VSU_READ | VSU_QUALITY;  // a quality file carries no chapters
    CtxBroadcastEvent(ctx_, 24, &e);
    EXPECT_EQ(PgCoverChapterRecord(ctx_, 1)->page, 0);
    e.flags = VSU_READ;
    CtxBroadcastEvent(ctx_, 24, &e);
    EXPECT_EQ(PgCoverChapterRecord(ctx_, 1)->page, 4);
    EXPECT_EQ(PgCoverChapterRecord(ctx_, 0)->tray, 3);
}

}  // namespace
