// The application interface's profile and chapter operations, and the module table of the
// build without windows.
#include "feature_fixture.h"
#include "api_chapter_profile.h"
#include "exc_tables.h"
#include "features/cover_chapters.h"
#include "features/quality_profiles.h"
#include "settings/context/context_pages.h"
#include "settings/context/context_api.h"
#include "settings/base/loc_names.h"
#include "features/page_modules.h"
#include "settings/items/item_pjl_table.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/context/context_event_ids.h"
#include "features/module_table.h"
#include "settings/context/context.h"
#include "settings/items/item_language.h"

namespace {

class ApiOps : public FeatureTest {
public:
    void SetUp() override
    {
        // The pages the operations need: the chapter dialog with its list, the add-profile
        // dialog with its name field.
        chapterControls_[0].controlId = 2800;
        profileControls_[0].controlId = 2823;
        profileControls_[0].symbolId = (UINT16)ItemFindById(NULL, ITEM_IDC_CMM_EDIT_NAME)->symbolId;
        pages_[0].pageId = 1044;
        pages_[0].controls = chapterControls_;
        pages_[0].controlCount = 1;
        pages_[1].pageId = 4011;
        pages_[1].controls = profileControls_;
        pages_[1].controlCount = 1;
        table_ = {2, pages_};
        UiSetStaticPageTable(&table_);
        FeatureTest::SetUp();
        if (HasFatalFailure()) return;
        Set(ITEM_wdmChapterMax, 3);
        Set(ITEM_wdmChapterTrayMax, 2);
        Set(ITEM_wdmChapterNum, 0);
        Set(ITEM_wdmChapterKind, 0);
        Set(ITEM_wdmChapterTray, 2);
        Set(ITEM_wdmChapterPrint, 0);
    }
    void TearDown() override
    {
        FeatureTest::TearDown();
        UiSetStaticPageTable(NULL);
    }
    ChapterProfileOpRecord Op(UINT32 op, UINT32 w0 = 0, UINT32 w1 = 0, UINT32 w2 = 0, INT32* result = nullptr)
    {
        ChapterProfileOpRecord r = {};
        r.w0 = w0;
        r.w1 = w1;
        r.w2 = w2;
        INT32 got = ApiStatusChapterProfileOp(ctx_, op, &r);
        if (result) *result = got;
        return r;
    }
    std::string Pages()
    {
        std::string out;
        for (INT32 i = 0;; i++) {
            ChapterRecord* c = PgCoverChapterRecord(ctx_, i);
            if (!c) break;
            out += (i ? " " : "") + std::to_string(c->page);
            if (c->range[0]) {
                out += "(";
                for (WCHAR* p = c->range; *p; p++) out += (char)*p;
                out += ")";
            }
        }
        return out;
    }
    ControlRow chapterControls_[1] = {};
    ControlRow profileControls_[1] = {};
    PageRow pages_[2] = {};
    PageTable table_ = {};
};

TEST_F(ApiOps, InsertDeleteClearOfChapters)
{
    INT32 result = 0;
    EXPECT_EQ(Op(API_CP_CHAPTER_INSERT, 5, 0, 5, &result).w3, 0u);  // w2 = w0: a single page
    EXPECT_EQ(result, 1);
    Set(ITEM_wdmChapterKind, 3);
    EXPECT_EQ(Op(API_CP_CHAPTER_INSERT, 7, 0, 9).w3, 0u);
    EXPECT_EQ(Pages(), "5 7(7-9)");
    EXPECT_EQ(Op(API_CP_CHAPTER_INSERT, 8, 0, 0).w3, 1u);  // inside 7-9: refused
    Set(ITEM_wdmChapterKind, 0);
    EXPECT_EQ(Op(API_CP_CHAPTER_INSERT, 1).w3, 0u);
    EXPECT_EQ(Op(API_CP_CHAPTER_INSERT, 2).w3, 1u);  // a fourth entry of three
    EXPECT_EQ(Pages(), "1 5 7(7-9)");
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 3);

    EXPECT_EQ(Op(API_CP_CHAPTER_DELETE, 1).w1, 0u);
    EXPECT_EQ(Pages(), "1 7(7-9)");
    EXPECT_EQ(ApiGetContextState(ctx_) ? ApiGetContextState(ctx_)->chapterRecord : 1, 1);
    EXPECT_EQ(Op(API_CP_CHAPTER_CLEAR, 9).w0, 0u);
    EXPECT_EQ(Pages(), "");
    EXPECT_EQ(PgCoverSavedCount(ctx_), 2);
    // The only record deleted: no entries left.
    EXPECT_EQ(Op(API_CP_CHAPTER_INSERT, 4).w3, 0u);
    EXPECT_EQ(Op(API_CP_CHAPTER_DELETE, 0).w1, 0u);
    EXPECT_EQ(Get(ITEM_wdmChapterNum), 0);
    Op(7, 0, 0, 0, &result);
    EXPECT_EQ(result, 0);
}

TEST_F(ApiOps, ReadBackAndCompare)
{
    Set(ITEM_wdmChapterKind, 3);
    Set(ITEM_wdmChapterTray, 5);
    Set(ITEM_wdmChapterPrint, 1);
    ASSERT_EQ(Op(API_CP_CHAPTER_INSERT, 4, 0, 6).w3, 0u);
    PgCoverSaveChapters(ctx_, NULL);
    ChapterProfileOpRecord r = Op(API_CP_CHAPTER_READ, 0);
    EXPECT_EQ(r.w1, 4u);
    EXPECT_EQ(r.w2, 3u);
    EXPECT_EQ(r.w3, 5u);
    EXPECT_EQ(r.w4, 1u);
    EXPECT_EQ(r.w5, 6u);
    r = Op(API_CP_CHAPTER_READ, 2);  // no entry: the readers' defaults
    EXPECT_EQ(r.w1 | r.w2 | r.w3 | r.w4, 0u);

    ChapterRecord copy[4] = {};
    memcpy(copy, PgCoverChapterTable(ctx_, NULL), sizeof copy);
    copy[0].range[1] = 'x';
    ChapterProfileOpRecord c = {};
    c.p0 = PgCoverChapterTable(ctx_, NULL);
    c.p1 = copy;
    ASSERT_EQ(ApiStatusChapterProfileOp(ctx_, API_CP_CHAPTER_COMPARE, &c), 1);
    EXPECT_EQ(c.w2, 0u);
    copy[0].print = 2;
    ApiStatusChapterProfileOp(ctx_, API_CP_CHAPTER_COMPARE, &c);
    EXPECT_EQ(c.w2, 1u);
}

TEST_F(ApiOps, ProfileCountAndLoad)
{
    std::u16string file = UserIni(), section = UsetGetLanguageSection(ctx_);
    WritePrivateProfileStringW(section.c_str(), u"CmmCount", u"2", file.c_str());
    EXPECT_EQ(Op(API_CP_PROFILE_COUNT).w0, 2u);
    WCHAR entry[64];
    PgQualityFormatProfileSection(ctx_, 1, entry);
    WritePrivateProfileStringW(entry, u"vdmColorMatchingMode", u"Second", file.c_str());
    WCHAR name[API_CP_PROFILE_NAME_CHARS] = {};
    ChapterProfileOpRecord r = {};
    r.w0 = 1;
    ASSERT_EQ(ApiStatusChapterProfileOp(ctx_, API_CP_PROFILE_LOAD, &r), 0);  // no buffer
    r.w0 = 1;
    r.p1 = name;
    ASSERT_EQ(ApiStatusChapterProfileOp(ctx_, API_CP_PROFILE_LOAD, &r), 1);
    EXPECT_EQ(std::u16string(name), u"Second");
}

// Without the pages the page-bound operations do not run.
TEST_F(FeatureTest, PageBoundOperationsNeedTheirPages)
{
    PageTable none = {};
    const PageTable* old = UiSetStaticPageTable(&none);
    ctx_ = OpenContext();
    UiSetStaticPageTable(old);
    ASSERT_NE(ctx_, nullptr);
    ChapterProfileOpRecord r = {};
    r.w0 = 3;
    EXPECT_EQ(ApiStatusChapterProfileOp(ctx_, API_CP_CHAPTER_INSERT, &r), 0);
    WCHAR name[8];
    r.p1 = name;
    EXPECT_EQ(ApiStatusChapterProfileOp(ctx_, API_CP_PROFILE_LOAD, &r), 0);
    r = {};
    EXPECT_EQ(ApiStatusChapterProfileOp(ctx_, API_CP_CHAPTER_DELETE, &r), 1);
    EXPECT_EQ(r.w1, 1u);
}

TEST_F(ModuleTable, EveryRowHasTheDialogStubAndOnlyCoversKeepPrivateData)
{
    INT32 count = 0;
    const FeatureModuleRow* rows = TblGetFeatureModuleTable(&count);
    ASSERT_EQ(count, FEATURE_MODULE_COUNT);
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(rows[i].dialog, &ModDialogNone) << i;
        EXPECT_EQ(rows[i].privateSize, i == FM_COVERS ? 8 : 0) << i;
        EXPECT_EQ(rows[i].privateData, nullptr) << i;
    }
}

}  // namespace

namespace {

TEST_F(FeatureTest, ApplicationLibraryTables)
{
    const PjlItemList* base = ExcTblRequiredBaseItems();
    ASSERT_EQ(ExcTblRequiredBaseItemCount(), 4u);
    EXPECT_EQ(std::vector<UINT32>(base->items, base->items + base->count),
              (std::vector<UINT32>{ITEM_dmPaperSize, ITEM_dmOrientation, ITEM_vdmOutPaperSize, ITEM_dmDefaultSource}));
    ASSERT_EQ(ExcTblChangeAliasCount(), 1u);
    EXPECT_EQ(ExcTblChangeAliases()->rows[0].from, (UINT32)ITEM_vdmFuncSelectSort);
    EXPECT_EQ(ExcTblChangeAliases()->rows[0].to, (UINT32)ITEM_vdmSortType);
    EXPECT_EQ(ExcTblWatermarkFieldCount(), 18u);
    EXPECT_STREQ(ExcTblWatermarkKeyName(0), "WMKORDER");
    EXPECT_STREQ(ExcTblWatermarkKeyName(1), "PAPER");
    EXPECT_EQ(ExcTblWatermarkKeyName(2), nullptr);
    EXPECT_EQ(DmGetSection3Size(), 4136u);
    BYTE* section3 = CtxGetDevmodeSection3(ctx_);
    ASSERT_NE(section3, nullptr);
    // The first section-3 setting lies at its offset from there.
    ItemDescriptor* d = NULL;
    for (INT i = 0; i < ctx_->items->count && !d; i++)
        if (ITEM_SECTION(ctx_->items->rows[i].sizeType) == 3) d = &ctx_->items->rows[i];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ItemValuePtr(ctx_, d), section3 + d->offset);
}

}  // namespace

namespace {

// The font module decides the grey state of the substitution table's default button only.
TEST_F(FeatureTest, FontDefaultButtonIsGreyedOutsideTheDefaultSettings)
{
    const struct {
        UINT16 control, page;
        LONG_PTR callSrc;
        UINT64 handled;
        UINT32 grey;
    } cases[] = {{2384, 1009, 0, 1, 1}, {2384, 4004, 1, 1, 1}, {2384, 1009, 1, 0, 0}, {2385, 1009, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + std::to_string(c.page) + " " + std::to_string(c.callSrc));
        DmSetCurCallSrc(ctx_, (UINT32)c.callSrc);
        ControlRow control = {};
        control.controlId = c.control;
        PageRow page = {};
        page.pageId = c.page;
        ControlStateEvent e = {&control, &page, 0};
        CtxBroadcastEvent(ctx_, EVENT_CONTROL_STATE, &e);
        EXPECT_EQ(e.handled, c.handled);
        EXPECT_EQ((control.state & CONTROL_STATE_GREY_MASK) >> CONTROL_STATE_GREY_SHIFT, c.grey);
    }
}

}  // namespace
