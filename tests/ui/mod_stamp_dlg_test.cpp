// The stamps module's dialogs: the watermark choice filled from the per-user list, delete with
// its confirmation, the refusals of add and edit, the grey states of the list's buttons, the
// font choices and the margin dialog's collapse. The layout page (1003) and the text-watermark
// dialog (1022) are the library's own; the collapse is measured on hand-made children.
#include "mod_fixture.h"
#include "modules/mod_stamp_dlg.h"
#include "pages/dlg_pages.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "storage/storage_quality.h"
#include "settings/tables/item_ids.h"
#include "storage/stamp_list.h"
#include <gtest/gtest.h>
#include <vplxui.h>

namespace {

class StampDialogTest : public ModDialogTest {
protected:
    // n text watermarks "W0".."W<n-1>" in the list and the layout page made anew, as the library
    // makes it (its choice filled when it opens).
    PageRow* Open(int n)
    {
        // The list is written again only when another size is asked for or a case changed it.
        if (n != built_) {
            UsetSetStampCount(ctx_, 0);
            for (int i = 0; i < n; i++) {
                ItemSetStoredValueById(ctx_, ITEM_vdmWmKind, 1, NULL);
                SetText(ITEM_wdmWmCharName, (u"W" + U16(std::to_string(i).c_str())).c_str());
                UsetSaveStampIndex(ctx_, i);
            }
            built_ = n;
        }
        ItemSetStoredValueById(ctx_, ITEM_vdmWmID, 0, NULL);
        if (layout_) DestroyWindow(layout_);
        layout_ = LibraryPage(1003, true);
        if (!layout_) return nullptr;
        PageRow* page = CtxFindPageById(ctx_, 1003);
        if (!page || !Row(page, 2089)) return nullptr;
        choice_ = Row(page, 2089)->window;
        return page;
    }
    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> out;
        INT32 n = UsetGetStampCount(ctx_);
        for (INT32 i = 0; i < n; i++) {
            UsetLoadStampIndex(ctx_, i);
            out.push_back(Text(ITEM_wdmWmCharName));
        }
        return out;
    }
    static std::vector<std::u16string> Numbered(std::initializer_list<int> ids)
    {
        std::vector<std::u16string> out;
        for (int i : ids) out.push_back(u"W" + U16(std::to_string(i).c_str()));
        return out;
    }
    HWND choice_ = NULL;
    HWND layout_ = NULL;
    int built_ = -1;
};

TEST_F(StampDialogTest, ChoiceShowsEveryWatermarkAndKeepsTheWorkingSettings)
{
    SetText(ITEM_wdmWmChar, u"unsaved");
    PageRow* page = Open(6);
    ASSERT_TRUE(page);
    EXPECT_EQ(Entries(choice_), Numbered({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(SendMessageW(choice_, CB_GETITEMDATA, 4, 0), 4);
    EXPECT_EQ(SendMessageW(choice_, CB_GETCURSEL, 0, 0), 0);
    // A second initialisation leaves a filled choice alone.
    EXPECT_EQ(Send(page, 2089, WM_INITDIALOG, 0, 0), 1);
    EXPECT_EQ(Entries(choice_).size(), 6u);
    // Choosing an entry loads it.
    SendMessageW(choice_, CB_SETCURSEL, 3, 0);
    EXPECT_EQ(Command(page, 2089, CBN_SELCHANGE), 1);
    EXPECT_EQ(Text(ITEM_wdmWmCharName), u"W3");
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmWmID, NULL), 3);
    EXPECT_EQ(Command(page, 2089, CBN_DROPDOWN), 0);
}

TEST_F(StampDialogTest, DeleteRefusesTheFixedEntriesAndAsksForTheOthers)
{
    struct Case {
        const char* what;
        int selected;
        int answer;
        std::vector<UINT> boxes;
        std::vector<std::u16string> names;
        LONG_PTR idAfter;
    } cases[] = {
        {"a fixed entry", 4, IDOK, {10041}, Numbered({0, 1, 2, 3, 4, 5, 6, 7}), 0},
        {"cancelled", 6, IDCANCEL, {10029}, Numbered({0, 1, 2, 3, 4, 5, 6, 7}), 0},
        {"entry 6 of 8", 6, IDOK, {10029}, Numbered({0, 1, 2, 3, 4, 5, 7}), 6},
        {"the selected last entry", 7, IDOK, {10029}, Numbered({0, 1, 2, 3, 4, 5, 6}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRow* page = Open(8);
        ASSERT_TRUE(page);
        ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, 1, NULL);
        SendMessageW(choice_, CB_SETCURSEL, (WPARAM)c.selected, 0);
        ItemSetStoredValueById(ctx_, ITEM_vdmWmID, c.selected, NULL);
        answer_ = c.answer;
        TakeBoxes();
        EXPECT_EQ(Command(page, 2406, BN_CLICKED), 1);
        EXPECT_EQ(TakeBoxes(), c.boxes);
        std::vector<std::u16string> shown = Entries(choice_);
        EXPECT_EQ(shown, c.names);
        bool deleted = c.names.size() == 7;
        if (deleted) {
            // The current watermark (beyond the shorter list) falls back to entry 0, and watermark
            // printing goes off.
            EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmWmID, NULL), c.idAfter);
            EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, NULL), 0);
            for (int i = 0; i < 7; i++) EXPECT_EQ(SendMessageW(choice_, CB_GETITEMDATA, (WPARAM)i, 0), i);
        } else {
            EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, NULL), 1);
        }
        EXPECT_EQ(Names(), c.names);
        built_ = -1;
    }
}

TEST_F(StampDialogTest, AddAndEditWithoutRoomOrSelectionOpenNothing)
{
    struct Case {
        const char* what;
        int stamps;
        int selected;
        UINT16 button;
    } cases[] = {
        {"edit without a selection", 6, -1, 2090},
        {"new text stamp on a full list", 32, 3, 2091},
        {"new image stamp on a full list", 32, 3, 2092},
        {"overlay on a full list", 32, 3, 2407},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRow* page = Open(c.stamps);
        ASSERT_TRUE(page);
        SendMessageW(choice_, CB_SETCURSEL, (WPARAM)c.selected, 0);
        UINT32 before = CtxGetChangeFlags(ctx_);
        UINT failures = PlatUiGetLoopFailures();
        EXPECT_EQ(Command(page, c.button, BN_CLICKED), 1);
        EXPECT_EQ(UsetGetStampCount(ctx_), c.stamps);
        EXPECT_EQ(Entries(choice_).size(), (size_t)c.stamps);
        EXPECT_EQ(CtxGetChangeFlags(ctx_), before);  // no dialog was asked for
        EXPECT_EQ(PlatUiGetModalDepth(), 0u);
        EXPECT_EQ(PlatUiGetLoopFailures(), failures);
    }
}

TEST_F(StampDialogTest, ButtonStatesFollowTheSelectionAndTheListSize)
{
    struct Case {
        int stamps, selected;
        UINT16 control;
        bool greyed;
        UINT64 handled;
    } cases[] = {
        {8, 0, 2406, true, 1},  {8, 4, 2406, true, 1},  {8, 5, 2406, false, 0}, {31, 2, 2091, false, 0},
        {32, 2, 2091, true, 1}, {32, 2, 2092, true, 1}, {32, 2, 2407, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stamps << " stamps, selected " << c.selected << ", " << c.control);
        PageRow* page = Open(c.stamps);
        ASSERT_TRUE(page);
        SendMessageW(choice_, CB_SETCURSEL, (WPARAM)c.selected, 0);
        ControlRow* row = Row(page, c.control);
        row->state = 0x3u;  // the other state bits are kept
        ControlStateEvent e = {row, page, 0};
        EXPECT_EQ(CtxBroadcastEvent(ctx_, 3, &e), FEATURE_MODULE_COUNT);
        EXPECT_EQ(e.handled, c.handled);
        EXPECT_EQ(row->state, c.greyed ? 0x7u : 0x3u);
    }
    // Other controls are not the module's.
    PageRow* page = Open(6);
    ControlStateEvent other = {Row(page, 2088), page, 0};
    EXPECT_EQ(PgStampEvent(ctx_, 3, &other, NULL), 0);
}

// On the text-watermark dialog as the library makes it.
TEST_F(StampDialogTest, FontChoiceFallsBackToTheDefaultFaceThenTheFirstFamily)
{
    HWND dialog = LibraryPage(1022, false);
    ASSERT_TRUE(dialog);
    PageRow* page = CtxFindPageById(ctx_, 1022);
    ASSERT_TRUE(page && page->window == dialog);
    ControlRow* choice = Row(page, 2314);
    ASSERT_TRUE(choice && choice->window == GetDlgItem(dialog, 2314));
    // The dialog filled its font choice when it opened.
    EXPECT_GT(SendMessageW(choice->window, CB_GETCOUNT, 0, 0), 0);
    SetText(ITEM_wdmWmFontName, u"DejaVu Sans Mono");
    ASSERT_GT(PgStampFillFontChoice(ctx_, page, choice, ITEM_wdmWmFontName), 0);
    std::vector<std::u16string> families = Entries(choice->window);
    for (const std::u16string& f : families) EXPECT_NE(f[0], u'@');
    INT32 mono = (INT32)SendMessageW(choice->window, CB_GETCURSEL, 0, 0);
    ASSERT_GE(mono, 0);
    EXPECT_EQ(families[(size_t)mono], u"DejaVu Sans Mono");
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_wdmWmFont, NULL), mono);
    // A missing face: the default face when listed, else the first family, whose name is stored.
    SetText(ITEM_wdmWmFontName, u"No Such Face");
    PgStampFillFontChoice(ctx_, page, choice, ITEM_wdmWmFontName);
    WCHAR def[64] = {0};
    UtilGetDefaultFontName(ctx_, def);
    auto it = std::find(families.begin(), families.end(), std::u16string(def));
    std::u16string expected = it != families.end() ? *it : families[0];
    EXPECT_EQ(Text(ITEM_wdmWmFontName), expected);
    // The user's choice is stored with its name.
    SendMessageW(choice->window, CB_SETCURSEL, (WPARAM)mono, 0);
    EXPECT_EQ(Command(page, 2314, CBN_SELCHANGE), 1);
    EXPECT_EQ(Text(ITEM_wdmWmFontName), u"DejaVu Sans Mono");
}

TEST_F(StampDialogTest, MarginDialogCollapsesItsCornerMarkSection)
{
    PageRow* page = MakePage(1024, {});
    ASSERT_TRUE(page);
    HWND dialog = page->window;
    auto child = [&](int id, int x, int y, int w, int h) {
        return CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, x, y, w, h, dialog, (HMENU)(UINT_PTR)id, NULL,
                               NULL);
    };
    child(3199, 10, 100, 200, 20);  // the section's first control: its bottom is 120
    HWND mark = child(3185, 10, 130, 200, 20);
    HWND ok = child(IDOK, 10, 300, 60, 24);  // 180 below the section's first control
    HWND def = child(2357, 100, 300, 60, 24);
    RECT before;
    GetWindowRect(dialog, &before);
    EXPECT_EQ(Send(page, 0, WM_INITDIALOG, 0, 0), 0);
    RECT r;
    GetWindowRect(mark, &r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    for (HWND moved : {ok, def}) {
        GetWindowRect(moved, &r);
        MapWindowPoints(NULL, dialog, (LPPOINT)&r, 2);
        EXPECT_EQ(r.top, 100);
        EXPECT_EQ(r.bottom - r.top, 24);
    }
    RECT after;
    GetWindowRect(dialog, &after);
    EXPECT_EQ((before.bottom - before.top) - (after.bottom - after.top), 300 - 120);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

}  // namespace

namespace {

// The edit page as the library makes it: the watermark choice is filled at initialisation and
// its buttons reach the module through the control dispatch.
TEST_F(StampDialogTest, EditPageFillsTheChoiceAndRoutesItsButtons)
{
    UsetSetStampCount(ctx_, 0);
    for (int i = 0; i < 7; i++) {
        ItemSetStoredValueById(ctx_, ITEM_vdmWmKind, 1, NULL);
        SetText(ITEM_wdmWmCharName, (u"W" + U16(std::to_string(i).c_str())).c_str());
        UsetSaveStampIndex(ctx_, i);
    }
    ItemSetStoredValueById(ctx_, ITEM_vdmWmID, 6, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, 1, NULL);
    HWND page = LibraryPage(1003, true);
    ASSERT_TRUE(page);
    HWND choice = GetDlgItem(page, 2089);
    ASSERT_TRUE(choice);
    EXPECT_EQ(Entries(choice), Numbered({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(SendMessageW(choice, CB_GETCURSEL, 0, 0), ItemGetStoredValueById(ctx_, ITEM_vdmWmID, NULL));
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmWmID, NULL), 6);
    SendMessageW(choice, CB_SETCURSEL, 2, 0);
    TakeBoxes();
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(2406, BN_CLICKED), (LPARAM)GetDlgItem(page, 2406));
    EXPECT_EQ(TakeBoxes(), std::vector<UINT>{10041});
    EXPECT_EQ(UsetGetStampCount(ctx_), 7);
}

}  // namespace

namespace {

// The margin dialog of the default model, made from its template: the corner-mark section is
// not in this build, so the dialog opens without it and what stays fits what is left.
class MarginPageTest : public UiHostTest {};

TEST_F(MarginPageTest, OpensWithoutItsCornerMarkSectionAndKeepsTheRestInside)
{
    PageRow* page = OpenPage(1024, true);
    ASSERT_TRUE(page);
    auto place = [&](int id) {
        RECT r = {0, 0, 0, 0};
        HWND w = GetDlgItem(page_, id);
        EXPECT_TRUE(w) << id;
        if (!w) return r;
        GetWindowRect(w, &r);
        MapWindowPoints(NULL, page_, (LPPOINT)&r, 2);
        return r;
    };
    RECT anchor = place(3199);
    for (int id : {3181, 3182, 3183, 3184, 3185, 3186, 3187, 3188, 3189, 3190, 3191, 3192, 3193, 3194, 3195, 3198, 3209}) {
        SCOPED_TRACE(id);
        RECT r = place(id);
        EXPECT_EQ(r.left, anchor.left);
        EXPECT_EQ(r.top, anchor.top);
        EXPECT_EQ(r.right - r.left, 1);
        EXPECT_EQ(r.bottom - r.top, 1);
    }
    // The button row (with the control moved up beside it) takes the section's place.
    RECT ok = place(IDOK);
    for (int id : {IDOK, IDCANCEL, IDHELP, 2357, 2505}) {
        SCOPED_TRACE(id);
        RECT r = place(id);
        EXPECT_EQ(r.top, anchor.top);
        EXPECT_EQ(r.bottom - r.top, ok.bottom - ok.top);
        EXPECT_GT(r.right - r.left, 1);
    }
    // The dialog ends a margin below the buttons, and every control still shown is inside it
    // and clear of the others (group boxes frame theirs).
    RECT client, margin = {0, 0, 7, 9};
    GetClientRect(page_, &client);
    MapDialogRect(page_, &margin);
    EXPECT_GE(client.bottom - ok.bottom, margin.right - 1);
    EXPECT_LE(client.bottom - ok.bottom, margin.bottom + 1);
    std::vector<std::pair<int, RECT>> solid;
    for (int k = 0; k < page->controlCount; k++) {
        const ControlRow& c = page->controls[k];
        if (!c.window || !IsWindowVisible(c.window)) continue;
        RECT r = place(c.controlId);
        if (r.right - r.left <= 1 && r.bottom - r.top <= 1) continue;  // a marker or a parked control
        SCOPED_TRACE(c.controlId);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom);
        if (c.controlType == 4) continue;
        for (const auto& o : solid) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &r, &o.second)) << o.first;
        }
        solid.push_back({c.controlId, r});
    }
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page_, 2505)));
}

}  // namespace

namespace {

// What the scripted user saw in the watermark dialog and does there.
struct StampUser {
    DriverContext* ctx;
    bool ok;               // OK, else Cancel
    const char16_t* name;  // typed into the name
    std::u16string title, nameShown;
    UINT32 changeWord = 0;
    int opened = 0;
};

BOOL InStampDialog(void* context, HWND modal, UINT)
{
    StampUser* u = (StampUser*)context;
    if (u->opened++) return FALSE;
    WCHAR text[128] = {0};
    GetWindowTextW(modal, text, 128);
    u->title = (const char16_t*)text;
    ItemDescriptor* name = ItemFindById(u->ctx, ITEM_wdmWmCharName);
    WCHAR shown[64] = {0};
    if (name) ItemGetString(u->ctx, name, shown);
    u->nameShown = (const char16_t*)shown;
    u->changeWord = CtxGetChangeFlags(u->ctx);
    if (name) ItemSetString(u->ctx, name, u->name);
    ItemDescriptor* chars = ItemFindById(u->ctx, ITEM_wdmWmChar);
    if (chars) ItemSetString(u->ctx, chars, u"Text");
    return PlatUiClickItem(modal, u->ok ? IDOK : IDCANCEL);
}

// New text stamp and Edit through the text-stamp dialog as the library makes it: "When it ends
// with OK, vdmWmKind is set to the kind, the name control's text is added as a new entry,
// selected"; "the current watermark is saved into entry s (UsetSaveStampIndex, which also raises
// "StampCount" to s + 1 when s is new)"; a new one starts with its texts "emptied", an edited one
// under the title "5005"; "After OK the entry at s is replaced by the name control's text";
// "Cancelling a watermark dialog changes neither the choice nor the list".
TEST_F(StampDialogTest, NewAndEditedStampsGoThroughTheirDialog)
{
    struct Case {
        const char* what;
        UINT16 button;
        int selected;
        bool ok;
        std::vector<std::u16string> names;  // the list afterwards
        int selectedAfter;
        const char16_t* title;      // nullptr: the template's own
        const char16_t* nameShown;  // the name when the dialog opened
    } cases[] = {
        {"new text stamp", 2091, 2, true, {u"W0", u"W1", u"W2", u"W3", u"W4", u"W5", u"New"}, 6, nullptr, u""},
        {"new text stamp cancelled", 2091, 2, false, Numbered({0, 1, 2, 3, 4, 5}), 2, nullptr, u""},
        {"edit entry 5", 2090, 5, true, {u"W0", u"W1", u"W2", u"W3", u"W4", u"New"}, 5, u"S5005", u"W5"},
        {"edit cancelled", 2090, 5, false, Numbered({0, 1, 2, 3, 4, 5}), 5, u"S5005", u"W5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        built_ = -1;
        PageRow* page = Open(6);
        ASSERT_TRUE(page);
        SendMessageW(choice_, CB_SETCURSEL, (WPARAM)c.selected, 0);
        Command(page, 2089, CBN_SELCHANGE);
        SetText(ITEM_wdmWmCharName, Numbered({c.selected})[0].c_str());
        StampUser user{ctx_, c.ok, u"New"};
        PLAT_UI_SCRIPT script = {};
        script.context = &user;
        script.onModal = InStampDialog;
        PlatUiSetScript(&script);
        EXPECT_EQ(Command(page, c.button, BN_CLICKED), 1);
        PlatUiSetScript(NULL);
        EXPECT_EQ(user.opened, 1);
        if (c.title) { EXPECT_EQ(user.title, c.title); }
        EXPECT_EQ(user.nameShown, c.nameShown);
        EXPECT_EQ(user.changeWord & 0x22000000u, 0u);  // the dialog took its requests
        EXPECT_EQ(Entries(choice_), c.names);
        EXPECT_EQ(SendMessageW(choice_, CB_GETCURSEL, 0, 0), c.selectedAfter);
        EXPECT_EQ(Names(), c.names);
        if (c.ok) {
            EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmWmKind, NULL), 1);
            EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmWmID, NULL), c.selectedAfter);
        }
    }
}

}  // namespace
