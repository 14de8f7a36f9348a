// The covers and chapters on the shipped model, as a user reaches them: the Basic page's
// "Covers..." button opens the covers page, whose chapter "Settings..." button opens the chapter
// dialog.
#include "features/cover_chapters.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "modal_turns_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <functional>
#include <vector>

namespace {

class ShippedCoversTest : public ModalTurnsTest {
protected:
    void SetUp() override
    {
        ModalTurnsTest::SetUp();
        if (HasFatalFailure()) return;
        basic_ = DlgCreatePageWindow(ctx_, 1002, owner_);
        ASSERT_TRUE(basic_);
    }
    LONG_PTR Stored(UINT16 item) { return ItemGetStoredValueById(ctx_, item, NULL); }

    HWND basic_ = NULL;
};

}  // namespace

// "Covers..." (2069) opens page 1042; its chapter line's "Settings..." (2763) opens the chapter
// dialog 1044.
TEST_F(ShippedCoversTest, CoversButtonOpensTheCoversPageAndItsChapterDialog)
{
    std::vector<int> opened;
    turns_ = {
        [&](HWND covers) {
            opened.push_back(GetDlgItem(covers, 2763) ? 1042 : 0);
            EXPECT_TRUE(GetDlgItem(covers, 2726)) << "the chapters switch";
            EXPECT_TRUE(GetDlgItem(covers, 2813)) << "the chapter list";
            EXPECT_TRUE(PlatUiClickItem(covers, 2763));
            PlatUiClickItem(covers, IDOK);
        },
        [&](HWND chapters) {
            opened.push_back(GetDlgItem(chapters, 2792) ? 1044 : 0);
            EXPECT_TRUE(GetDlgItem(chapters, 2776)) << "the page text";
            EXPECT_TRUE(GetDlgItem(chapters, 2800)) << "the chapter list";
            PlatUiClickItem(chapters, IDOK);
        },
    };
    ASSERT_EQ(Stored(ITEM_wdmChapterMax), 30);
    EXPECT_TRUE(PlatUiClickItem(basic_, 2069));
    EXPECT_EQ(next_, 2u);
    EXPECT_EQ(opened, (std::vector<int>{1042, 1044}));
}

// The chapter dialog's page text is the page-text setting its Add reads: "Parse: when
// wdmChapterKind is 3, PgCoverParseRangeEntries, else PgCoverExpandPageRanges" (kind 0 here, so
// "9,3,7-8" gives pages 3, 7, 8 and 9, then "12-10" pages 10-12), merged as "the new pages are the
// sorted list". Page 0 ("Start below 1") or a letter ("every character must be a digit, \",\" or
// \"-\"") adds
// nothing ("the result is -1 when either reported an error").
TEST_F(ShippedCoversTest, PageTextTypedIntoTheChapterDialogAddsItsChapters)
{
    const std::vector<int> first = {3, 7, 8, 9}, both = {3, 7, 8, 9, 10, 11, 12};
    const struct {
        const char16_t* text;
        std::vector<int> pages;
    } cases[] = {{u"9,3,7-8", first}, {u"12-10", both}, {u"0", both}, {u"x", both}};
    ASSERT_EQ(Stored(ITEM_wdmChapterKind), 0);
    EXPECT_EQ(Stored(ITEM_wdmChapterNum), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        turns_ = {
            [&](HWND covers) {
                PlatUiClickItem(covers, 2763);
                PlatUiClickItem(covers, IDOK);
            },
            [&](HWND chapters) {
                HWND text = GetDlgItem(chapters, 2776);
                ASSERT_TRUE(text);
                EXPECT_TRUE(PlatUiType(text, (LPCWSTR)c.text));
                EXPECT_TRUE(PlatUiClickItem(chapters, 2792));
                PlatUiClickItem(chapters, IDOK);
            },
        };
        next_ = 0;
        EXPECT_TRUE(PlatUiClickItem(basic_, 2069));
        EXPECT_EQ(next_, 2u);
        EXPECT_EQ(Stored(ITEM_wdmChapterNum), (LONG_PTR)c.pages.size());
        std::vector<int> pages;
        for (INT32 i = 0; i < PgCoverChapterCount(ctx_); i++) pages.push_back(PgCoverChapterRecord(ctx_, i)->page);
        EXPECT_EQ(pages, c.pages);
    }
}

// "Slip Sheets..." (2072) opens the slip-sheet dialog 1031.
TEST_F(ShippedCoversTest, SlipSheetsButtonOpensItsDialog)
{
    bool seen = false;
    turns_ = {[&](HWND dialog) {
        seen = GetDlgItem(dialog, 2443) != NULL;  // the slip-sheet tray
        PlatUiClickItem(dialog, IDCANCEL);
    }};
    EXPECT_TRUE(PlatUiClickItem(basic_, 2072));
    EXPECT_EQ(next_, 1u);
    EXPECT_TRUE(seen);
}

// What a user picks in the chapter dialog is what Add gives each new chapter: "write a new entry at
// n (page; kind; tray and print from the settings for kinds 0 and 3, 0 for kinds 1 and 2; range =
// the page's text for kind 3, empty otherwise)". The kind choice (2781) lists the model's kinds in
// order ("Chapter (copy)", "Page break", "Blank page", "Page range": 0-3), the print choice (2791)
// its modes ("Not printed", "1-sided", "2-sided": 0-2), and the tray choice (2771) stores its
// tray's code, which the chapter lists read back through the tray choice's setting.
TEST_F(ShippedCoversTest, KindTrayAndPrintPickedInTheChapterDialogReachTheChapters)
{
    LONG_PTR tray = 0;
    std::vector<bool> greyed;
    auto add = [&](HWND chapters, int kind, int print, const char16_t* text) {
        EXPECT_TRUE(PlatUiSelect(GetDlgItem(chapters, 2781), kind));
        greyed.push_back(!IsWindowEnabled(GetDlgItem(chapters, 2771)));
        if (print >= 0) { EXPECT_TRUE(PlatUiSelect(GetDlgItem(chapters, 2791), print)); }
        HWND pages = GetDlgItem(chapters, 2776);
        SetWindowTextW(pages, u"");
        EXPECT_TRUE(PlatUiType(pages, (LPCWSTR)text));
        EXPECT_TRUE(PlatUiClickItem(chapters, 2792));
    };
    turns_ = {
        [&](HWND covers) {
            PlatUiClickItem(covers, 2763);
            PlatUiClickItem(covers, IDOK);
        },
        [&](HWND chapters) {
            // The last tray the choice offers (the default is the first).
            HWND trays = GetDlgItem(chapters, 2771);
            ASSERT_TRUE(trays);
            int count = (int)SendMessageW(trays, CB_GETCOUNT, 0, 0);
            ASSERT_GT(count, 1);
            EXPECT_TRUE(PlatUiSelect(trays, count - 1));
            tray = Stored(ITEM_wdmChapterTray);
            EXPECT_EQ(tray, (LONG_PTR)SendMessageW(trays, CB_GETITEMDATA, count - 1, 0));
            add(chapters, 0, 1, u"5");
            add(chapters, 1, -1, u"9");
            add(chapters, 3, 1, u"12-14");
            PlatUiClickItem(chapters, IDOK);
        },
    };
    ASSERT_EQ(Stored(ITEM_wdmChapterKind), 0);
    ASSERT_EQ(Stored(ITEM_wdmChapterPrint), 0);
    EXPECT_TRUE(PlatUiClickItem(basic_, 2069));
    ASSERT_EQ(next_, 2u);
    // Page breaks take no tray: the tray choice is greyed for them alone.
    EXPECT_EQ(greyed, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(PgCoverChapterCount(ctx_), 3);
    struct {
        INT16 page, tray;
        BYTE kind, print;
        std::u16string range;
    } want[] = {{5, (INT16)tray, 0, 1, u""}, {9, 0, 1, 0, u""}, {12, (INT16)tray, 3, 1, u"12-14"}};
    for (INT32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const ChapterRecord* r = PgCoverChapterRecord(ctx_, i);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->page, want[i].page);
        EXPECT_EQ(r->kind, want[i].kind);
        EXPECT_EQ(r->tray, want[i].tray);
        EXPECT_EQ(r->print, want[i].print);
        EXPECT_EQ(std::u16string((const char16_t*)r->range), want[i].range);
    }
}

// The covers page's back-cover "Settings..." (2759) opens the back-cover dialog 1043, whose
// outside box (2791, "*DefaultVPD_IDC_BACKCOVER_CHOICE_OUTSIDE: False") is the covers' outside
// setting; the reverse-cover dialog's box shows the same setting ("Identity
// *VPD_IDC_BACKCOVER_CHOICE_OUTSIDE").
TEST_F(ShippedCoversTest, BackCoverDialogsOutsideBoxSetsTheCoversOutsidePrinting)
{
    bool usable = false;
    LONG_PTR before = -1, after = -1;
    turns_ = {
        [&](HWND covers) {
            EXPECT_TRUE(PlatUiClickItem(covers, 2759));
            PlatUiClickItem(covers, IDOK);
        },
        [&](HWND back) {
            HWND box = GetDlgItem(back, 2791);
            usable = box && IsWindowVisible(box) && IsWindowEnabled(box);
            before = Stored(ITEM_vdmExtOutput2ReverseCoverOutside);
            EXPECT_TRUE(PlatUiClickItem(back, 2791));
            after = Stored(ITEM_vdmExtOutput2ReverseCoverOutside);
            PlatUiClickItem(back, IDOK);
        },
    };
    EXPECT_TRUE(PlatUiClickItem(basic_, 2069));
    EXPECT_EQ(next_, 2u);
    EXPECT_TRUE(usable);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Stored(ITEM_vdmExtOutput2ReverseCoverOutside), 1) << "kept on OK";
}

// The back-cover dialog's media type choice (2865) offers the front cover's paper types
// ("*VPD_IDC_BACKCOVER_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL" ... "IDS_MEDIATYPE_COAT2", six),
// shows the model's default and stores the one chosen as the back cover's media type (the
// cover's map: "1→10 IDS_MEDIATYPE_NORMAL", "257→13545 IDS_MEDIATYPE_THICK1_HALF").
TEST_F(ShippedCoversTest, BackCoverDialogsMediaTypeIsTheBackCoversOwn)
{
    int entries = -1;
    LONG_PTR before = -1, after = -1;
    turns_ = {
        [&](HWND covers) {
            EXPECT_TRUE(PlatUiClickItem(covers, 2759));
            PlatUiClickItem(covers, IDOK);
        },
        [&](HWND back) {
            ShowWindow(back, SW_SHOW);
            HWND media = GetDlgItem(back, 2865);
            ASSERT_TRUE(media);
            entries = (int)SendMessageW(media, CB_GETCOUNT, 0, 0);
            before = Stored(ITEM_vdmBackCoverMediaType);
            EXPECT_TRUE(PlatUiSelect(media, 0));
            after = Stored(ITEM_vdmBackCoverMediaType);
            PlatUiClickItem(back, IDOK);
        },
    };
    EXPECT_TRUE(PlatUiClickItem(basic_, 2069));
    EXPECT_EQ(next_, 2u);
    EXPECT_EQ(entries, 6);
    EXPECT_EQ(before, 257);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Stored(ITEM_vdmCoverMediaType), 257) << "the front cover's stays";
}
