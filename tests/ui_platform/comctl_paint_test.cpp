// The look of the common controls: each control painted in a window picture, probed at the
// pixels its classic look decides (the current tab raised above the others and joined to the
// frame, tree lines and +/- boxes, the trackbar's thumb and ticks, the up-down's arrows, the list
// view's header, selection and check boxes) and found in the operation log.
#include "ui_test.h"
#include <commctrl.h>
#include <vplxgdi.h>

namespace {
// Pixels are compared as 0xRRGGBB, the word layout of a 32-bpp bitmap, whereas a COLORREF keeps
// red in its low byte. kWindow and kWhite hold the same value, so a probe cannot tell a window
// background from a light edge by colour alone.
const UINT32 kFace = 0xF0F0F0, kWindow = 0xFFFFFF, kHighlight = 0x0078D7, kWhite = 0xFFFFFF, kShadow = 0xA0A0A0;

// A test makes a control with Make, drives it with messages, calls Render and then reads the
// result through At and Op. Both describe the last Render, so a state change needs another Render
// before it can be probed.
class ControlPaintTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        PlatGdiReset();
        WNDCLASSEXW wc = {sizeof wc};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"PaintParent";
        // Win32 takes a system colour index plus one as a class brush. It gives the parent a
        // face-coloured background, which shows wherever a control leaves its own area unpainted.
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        RegisterClassExW(&wc);
        // A popup without caption or border has its client area starting at the window's corner,
        // so a child at (10, 10) also sits at (10, 10) of the rendered picture. At depends on
        // this.
        parent_ = CreateWindowExW(0, u"PaintParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(parent_);
    }
    void TearDown() override
    {
        PlatGdiReset();
        UiTest::TearDown();
    }
    // A control at (10, 10) of the parent, w x h.
    HWND Make(LPCWSTR cls, DWORD style, int w, int h)
    {
        HWND c = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent_, (HMENU)7, NULL, NULL);
        EXPECT_TRUE(c);
        return c;
    }
    // Paints the parent with its controls; pixels are then read in the control's client
    // coordinates (the control sits at 10, 10).
    void Render()
    {
        // The log is emptied before painting so that a search finds lines of this picture. In the
        // trackbar test, which renders three times, Op would otherwise meet the line of the first
        // position again.
        PlatGdiClearOps();
        HBITMAP b = PlatUiRenderWindow(parent_);
        ASSERT_TRUE(b);
        LONG w = 0, h = 0;
        // The first call passes no buffer and asks for the size alone; px_ is then sized from it
        // and filled by the second call.
        PlatGdiGetBitmapPixels(b, nullptr, 0, &w, &h);
        px_.assign((size_t)(w * h), 0);
        width_ = w;
        ASSERT_TRUE(PlatGdiGetBitmapPixels(b, px_.data(), px_.size(), &w, &h));
        DeleteObject(b);
    }
    // Shifts by the control's place in the parent and does no bounds check. In a picture 320 wide,
    // At(8, 5) reads index 15 * 320 + 18 = 4818. Slightly negative coordinates land on the parent
    // around the control.
    UINT32 At(int x, int y) const { return px_[(size_t)(y + 10) * (size_t)width_ + (size_t)(x + 10)]; }
    // The log line holding `text`, or "" when there is none.
    static std::string Op(const std::string& text)
    {
        // The search starts at entry 0, so the first matching line wins. A negative index means no
        // match, which becomes an empty string; comparing the result with "" is therefore the test
        // for presence.
        int i = PlatGdiFindOp(text.c_str(), 0);
        if (i < 0) return std::string();
        char buf[512];
        PlatGdiGetOp((UINT)i, buf, sizeof buf);
        return buf;
    }
    HWND parent_ = NULL;
    std::vector<UINT32> px_;
    LONG width_ = 0;
};

TEST_F(ControlPaintTest, TabStripRaisesTheCurrentTabIntoTheFrame)
{
    HWND tab = Make(WC_TABCONTROLW, 0, 200, 100);
    const char16_t* names[] = {u"Paper", u"Layout", u"Quality"};
    for (int i = 0; i < 3; i++) {
        TCITEMW it = {};
        it.mask = TCIF_TEXT;
        it.pszText = (LPWSTR)names[i];
        SendMessageW(tab, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&it);
    }
    // Choosing the middle tab leaves an unselected neighbour on its left, so the raised edges can
    // be compared with an ordinary tab's in one picture.
    SendMessageW(tab, TCM_SETCURSEL, 1, 0);
    Render();
    RECT r0, r1;
    SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&r0);
    SendMessageW(tab, TCM_GETITEMRECT, 1, (LPARAM)&r1);
    EXPECT_EQ(r0.right, r1.left);                       // the tabs are side by side
    EXPECT_GT(r1.right - r1.left, r0.right - r0.left);  // "Layout" is wider than "Paper"
    RECT display = {0, 0, 200, 100};
    // With FALSE the message turns a window rectangle into the display area inside it; TRUE would
    // convert the other way. The rectangle is changed in place.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    LONG frameTop = r0.bottom;
    // TCM_GETITEMRECT gives the plain tab rectangle, while the current tab is painted two pixels
    // beyond it. That is why its probes use r1.top - 2 and r1.left - 2, and why the same offset
    // above the other tab must still show the face colour.
    struct Probe {
        int x, y;
        UINT32 want;
        const char* what;
    } probes[] = {
        {(r0.left + r0.right) / 2, r0.top, kWhite, "the other tab's top edge"},
        {(r0.left + r0.right) / 2, r0.top - 2, kFace, "above the other tab"},
        {(r1.left + r1.right) / 2, r1.top - 2, kWhite, "the current tab's top edge, two pixels higher"},
        {r1.left - 2, (r1.top + r1.bottom) / 2, kWhite, "the current tab's left edge, two pixels wider"},
        {(r0.left + r0.right) / 2, (int)frameTop + 1, kWhite, "the frame's top edge under the other tab"},
        {(r1.left + r1.right) / 2, (int)frameTop + 1, kFace, "no edge under the current tab: it joins the frame"},
        {199, 60, 0x696969, "the frame's dark right edge"},
        {(display.left + display.right) / 2, (display.top + display.bottom) / 2, kFace, "the display area"},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.want) << p.what;
    EXPECT_NE(Op("tab 1 'Layout' at"), "");
    EXPECT_NE(Op("tab 1 'Layout'").find("selected"), std::string::npos);
    EXPECT_EQ(Op("tab 0 'Paper'").find("selected"), std::string::npos);
    EXPECT_GE(PlatGdiFindOp("text 'Quality' at", 0), 0);
}

TEST_F(ControlPaintTest, TreeLinesButtonsAndSelection)
{
    HWND tree = Make(WC_TREEVIEWW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 200, 120);
    // Returns the new item's handle, which later calls use as the parent. TVI_LAST keeps siblings
    // in the order they are added, and the row numbers used below depend on that order.
    auto add = [&](HTREEITEM parent, const char16_t* text) {
        TVINSERTSTRUCTW is = {};
        is.hParent = parent;
        is.hInsertAfter = TVI_LAST;
        is.item.mask = TVIF_TEXT;
        is.item.pszText = (LPWSTR)text;
        return (HTREEITEM)SendMessageW(tree, TVM_INSERTITEMW, 0, (LPARAM)&is);
    };
    HTREEITEM paper = add(TVI_ROOT, u"Paper");
    add(paper, u"A4");
    HTREEITEM letter = add(paper, u"Letter");
    HTREEITEM finish = add(TVI_ROOT, u"Finishing");
    add(finish, u"Staple");
    // Paper is opened and Finishing stays closed, so one picture holds both button states and the
    // rows number 0 to 3. Opening Finishing too would add a row for Staple.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)paper);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)letter);
    // A tree view without TVS_SHOWSELALWAYS does not show its selection while it lacks the focus,
    // and the highlight is probed below.
    SetFocus(tree);
    Render();
    // The rows: Paper (open), A4, Letter (selected), Finishing (closed).
    int indent = (int)SendMessageW(tree, TVM_GETINDENT, 0, 0);
    RECT row;
    // TVM_GETITEMRECT reads the item's handle from the start of the same RECT it fills in. On a
    // 64-bit build the handle covers both left and top, so it is copied by its own size instead of
    // being assigned to a field.
    memcpy(&row, &letter, sizeof letter);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&row));
    // Row n has its middle at n * h + h / 2, and x0 and x1 are the middles of the root and child
    // columns. With an indent of 19 they are 9 and 28, and the text of a child starts at 40.
    int h = row.bottom - row.top, x0 = indent / 2, x1 = indent + indent / 2;
    EXPECT_EQ(row.left, 2 * indent + 2);  // the root column, the child column, then the text
    EXPECT_EQ(Op("tree button at " + std::to_string(x0) + "," + std::to_string(h / 2) + " -"),
              "tree button at " + std::to_string(x0) + "," + std::to_string(h / 2) + " -");
    EXPECT_NE(Op("tree button at " + std::to_string(x0) + "," + std::to_string(3 * h + h / 2) + " +"), "");
    EXPECT_NE(Op("tree item 'Letter'").find("selected"), std::string::npos);
    // The dotted lines are probed on rows of known parity, because a gap between dots looks like
    // no line at all. With h = 18 the root line is read at 27 - 1 = 26, and the space below the
    // last child at 53 - 1 = 52, where a dot would fall if the line went on.
    struct Probe {
        int x, y;
        UINT32 want;
        const char* what;
    } probes[] = {
        {x0, h / 2 - 2, kWindow, "no plus in the open button"},
        {x0 + 2, h / 2, 0x000000, "the open button's minus"},
        {x0 - 4, h / 2, kShadow, "the open button's box"},
        {x0 - 2, h / 2 - 2, kWindow, "the open button's inside, off its minus"},
        {x0, 3 * h + h / 2 - 2, 0x000000, "the closed button's plus"},
        {x0, h + h / 2 - ((h + h / 2) & 1), kShadow, "the root line past the first child"},
        {x1, h + h / 2, kShadow, "the child line at A4"},
        {x1, 2 * h + h - 1 - ((2 * h + h - 1 - (2 * h)) & 1), kWindow, "no line below the last child"},
        {(int)row.left + 1, (int)row.top + 1, kHighlight, "the selected item's label"},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.want) << p.what;
    // The user: a click on Finishing's + opens it and keeps the selection; a click on a row's
    // text (the scripted choice of row 0) selects without opening or closing.
    POINT plus = {x0, 3 * h + h / 2};
    EXPECT_TRUE(PlatUiClick(tree, &plus));
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, (WPARAM)finish, TVIS_EXPANDED));
    EXPECT_EQ((HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), letter);
    EXPECT_TRUE(PlatUiSelect(tree, 0));
    // Row 0 is still Paper after Finishing was opened, because the row this added lies below it.
    EXPECT_EQ((HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), paper);
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, (WPARAM)paper, TVIS_EXPANDED));
}

TEST_F(ControlPaintTest, TrackbarThumbFollowsThePositionAndTicksMarkTheSteps)
{
    HWND track = Make(TRACKBAR_CLASSW, TBS_AUTOTICKS, 220, 32);
    SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
    // A frequency of 10 over 0 to 100 puts ticks at 0, 10, 20 and so on to 100, eleven in total.
    // The message takes effect because the control has TBS_AUTOTICKS.
    SendMessageW(track, TBM_SETTICFREQ, 10, 0);
    struct Case {
        int pos;
    } cases[] = {{0}, {50}, {100}};
    LONG lastCentre = -1;
    for (const Case& c : cases) {
        SendMessageW(track, TBM_SETPOS, TRUE, c.pos);
        Render();
        std::string op = Op("trackbar pos");
        long l = 0, t = 0, r = 0, b = 0;
        int ticks = 0;
        // The five fields must be parsed before anything is probed, since the pixel positions
        // below come from the logged thumb rectangle and not from fixed numbers.
        ASSERT_EQ(sscanf(op.c_str() + op.find("thumb"), "thumb %ld,%ld-%ld,%ld ticks %d", &l, &t, &r, &b, &ticks), 5) << op;
        EXPECT_EQ(ticks, 11) << "the ends and nine between";
        LONG centre = (l + r) / 2;
        EXPECT_GT(centre, lastCentre) << c.pos;
        lastCentre = centre;
        EXPECT_EQ(At((int)centre, (int)(t + 3)), kFace) << "the thumb's face at " << c.pos;
        EXPECT_EQ(At((int)l, (int)(t + 3)), kWhite) << "the thumb's light side at " << c.pos;
        // The positions 0, 50 and 100 are multiples of the tick frequency, so a tick stands
        // exactly below the middle of the thumb in these three pictures.
        EXPECT_EQ(At((int)centre, (int)b + 1), 0x000000u) << "the tick under the thumb at " << c.pos;
        // The channel's white inside shows beside the thumb and is hidden under it.
        int far = centre > 110 ? (int)centre - 40 : (int)centre + 40, channelRows = 0;
        // The comparison column lies 40 pixels from the thumb, on the side with more room in the
        // 220-wide control. A row that is white there belongs to the channel, and the same row at
        // the thumb's middle must show the face colour.
        for (int y = (int)t; y < (int)b; y++)
            if (At(far, y) == kWindow) {
                channelRows++;
                EXPECT_EQ(At((int)centre, y), kFace) << "the thumb over the channel at " << c.pos;
            }
        // Without this count the loop would pass even if no channel row had been found.
        EXPECT_GE(channelRows, 2) << c.pos;
    }
}

TEST_F(ControlPaintTest, UpDownArrowsAndListViewReport)
{
    HWND ud = Make(UPDOWN_CLASSW, 0, 16, 24);
    Render();
    // The 24-pixel height is split into two buttons of 12, each drawn by one operation: state 0x0
    // for the upper arrow and 0x1 for the lower.
    EXPECT_EQ(PlatGdiCountOps("framecontrol"), 2u);
    EXPECT_NE(Op("framecontrol 0,0-16,12 type 3 state 0x0"), "");
    EXPECT_NE(Op("framecontrol 0,12-16,24 type 3 state 0x1"), "");
    EXPECT_EQ(At(8, 5), 0x000000u) << "the up arrow";
    EXPECT_EQ(At(8, 18), 0x000000u) << "the down arrow";
    // The list view is made at the same place in the parent, so the up-down has to go before the
    // next picture.
    DestroyWindow(ud);

    HWND list = Make(WC_LISTVIEWW, LVS_REPORT, 200, 100);
    // The first value says which extended bits to change and the second gives their new setting,
    // so other extended bits stay as they are.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    const char16_t* heads[] = {u"Tray", u"Paper"};
    for (int i = 0; i < 2; i++) {
        LVCOLUMNW c = {};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.pszText = (LPWSTR)heads[i];
        c.cx = 80;
        c.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)i, (LPARAM)&c);
    }
    const char16_t* trays[] = {u"Tray 1", u"Tray 2"};
    for (int i = 0; i < 2; i++) {
        LVITEMW it = {};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = (LPWSTR)trays[i];
        // The item is inserted while iSubItem is 0; the same structure is then reused for the
        // second column. LVM_SETITEMTEXTW takes the row from its first parameter and the column
        // from iSubItem.
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
        it.iSubItem = 1;
        it.pszText = (LPWSTR)u"A4";
        SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)i, (LPARAM)&it);
    }
    LVITEMW st = {};
    st.stateMask = LVIS_STATEIMAGEMASK;
    // In a list view with check boxes, state image 1 is unchecked and 2 is checked. Row 0 is
    // checked but not selected and row 1 the reverse, so a mix-up of the two states would show.
    st.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(list, LVM_SETITEMSTATE, 0, (LPARAM)&st);
    st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    st.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, (LPARAM)&st);
    SetFocus(list);
    Render();
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the whole
    // rectangle, so the request has to be set again for each call.
    RECT r1 = {LVIR_BOUNDS};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, (LPARAM)&r1));
    RECT r0 = {LVIR_BOUNDS};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&r0));
    EXPECT_NE(Op("listview column 'Tray' at 0,0-80,"), "");
    EXPECT_NE(Op("listview column 'Paper' at 80,0-160,"), "");
    EXPECT_NE(Op("listview row 0 'Tray 1'").find("checked"), std::string::npos);
    EXPECT_NE(Op("listview row 1 'Tray 2'").find("selected unchecked"), std::string::npos);
    EXPECT_GE(PlatGdiFindOp("text 'A4' at", 0), 0);
    EXPECT_EQ(At(100, 2), kFace) << "the header";
    // x = 150 lies in the second column, to the right of its short text. It is highlighted because
    // of LVS_EX_FULLROWSELECT; otherwise the highlight would stay at the first column.
    EXPECT_EQ(At(150, (int)(r1.top + 1)), kHighlight) << "the whole selected row";
    EXPECT_EQ(At(150, (int)(r0.top + 1)), kWindow) << "the other row";
}

// A memory DC on a top-down 32-bpp bitmap of w x h, every pixel `fill`.
struct Surface {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    UINT32* px;
    int w;
    // The bitmap owns the memory px points to, so px is valid as long as the bitmap exists. Tests
    // write pixels straight into it and read back what was drawn without another copy.
    Surface(int width, int height, UINT32 fill) : w(width)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. Rows of 32-bit pixels need no
        // padding, so y * w + x finds a pixel.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bm = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        px = (UINT32*)bits;
        for (int i = 0; i < width * height; i++) px[i] = fill;
        dc = CreateCompatibleDC(NULL);
        old = SelectObject(dc, bm);
    }
    ~Surface()
    {
        // A bitmap cannot be deleted while it is selected into a DC, hence this order. Tests that
        // hand the bitmap to an image list have already put the old one back; doing so twice
        // changes nothing.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    UINT32 At(int x, int y) const { return px[y * w + x]; }
};

TEST_F(ControlPaintTest, ImageListsDrawTheirImagesOverTheBackground)
{
    const UINT32 red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, grey = 0x808080, magenta = 0xFF00FF;
    HIMAGELIST list = ImageList_Create(4, 4, ILC_MASK | ILC_COLOR32, 4, 4);
    ASSERT_TRUE(list);
    // Two images side by side: red, and green with a blue right half; the right column of
    // each is transparent in the mask.
    Surface image(8, 4, red), mask(8, 4, 0x000000);
    for (int y = 0; y < 4; y++) {
        for (int x = 4; x < 8; x++) image.px[y * 8 + x] = x < 6 ? green : blue;
        mask.px[y * 8 + 3] = mask.px[y * 8 + 7] = 0xFFFFFF;
    }
    // A bitmap can be selected into one DC at a time, so both are released before the image list
    // has to read them.
    SelectObject(image.dc, image.old);
    SelectObject(mask.dc, mask.old);
    // The return value is the index of the first image added. An 8-pixel strip cut into images of
    // 4 gives two, numbered 0 and 1.
    EXPECT_EQ(ImageList_Add(list, image.bm, mask.bm), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // Images are drawn at (1, 0), so image pixel (3, 1) is read at (4, 1). A background colour
    // fills transparent pixels under ILD_NORMAL, but ILD_TRANSPARENT ignores it. The selected case
    // averages red FF0000 with the highlight 0078D7: FF / 2 = 7F, 78 / 2 = 3C and D7 / 2 = 6B.
    struct Case {
        int index;
        UINT style;
        COLORREF bk;
        UINT32 left, middle, right;  // pixels (0,1), (2,1) and the transparent (3,1)
    } cases[] = {
        {0, ILD_NORMAL, CLR_NONE, red, red, grey},
        {0, ILD_NORMAL, RGB(255, 255, 0), red, red, 0xFFFF00},
        {0, ILD_TRANSPARENT, RGB(255, 255, 0), red, red, grey},
        {0, ILD_MASK, CLR_NONE, 0x000000, 0x000000, 0xFFFFFF},
        {0, ILD_SELECTED, CLR_NONE, 0x7F3C6B, 0x7F3C6B, grey},  // half the highlight colour
        {1, ILD_NORMAL, CLR_NONE, green, blue, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " style " + std::to_string(c.style));
        Surface dst(6, 6, grey);
        ImageList_SetBkColor(list, c.bk);
        ASSERT_TRUE(ImageList_Draw(list, c.index, dst.dc, 1, 0, c.style));
        EXPECT_EQ(dst.At(1, 1), c.left);
        EXPECT_EQ(dst.At(3, 1), c.middle);
        EXPECT_EQ(dst.At(4, 1), c.right);
        EXPECT_EQ(dst.At(5, 1), grey);  // nothing beyond the image
        EXPECT_EQ(dst.At(1, 4), grey);
    }
    // The background colour belongs to the list and outlives a draw. It must be none again, or the
    // ILD_NORMAL draw below would fill the keyed pixel instead of leaving it grey.
    ImageList_SetBkColor(list, CLR_NONE);
    // A transparent colour; an icon; removing an image moves the later ones down.
    Surface keyed(4, 4, blue);
    // Index 5 in a bitmap 4 wide is the pixel (1, 1), which is read back below.
    keyed.px[5] = magenta;
    SelectObject(keyed.dc, keyed.old);
    EXPECT_EQ(ImageList_AddMasked(list, keyed.bm, RGB(255, 0, 255)), 2);
    EXPECT_EQ(ImageList_AddIcon(list, LoadIconW(NULL, IDI_APPLICATION)), 3);
    // The order was red, green and blue, keyed, icon. Taking out index 1 moves the keyed image
    // from 2 to 1, where the next draw expects it.
    EXPECT_TRUE(ImageList_Remove(list, 1));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    Surface dst(4, 4, grey);
    ASSERT_TRUE(ImageList_Draw(list, 1, dst.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(dst.At(0, 0), blue);
    EXPECT_EQ(dst.At(1, 1), grey);  // the magenta pixel lets the background through
    // Refusals: no size, a bitmap narrower than an image, an index or handle that is not there.
    EXPECT_EQ(ImageList_Create(0, 4, ILC_COLOR32, 1, 1), (HIMAGELIST)NULL);
    Surface narrow(3, 4, red);
    SelectObject(narrow.dc, narrow.old);
    // A width of 3 holds no whole image of 4, so nothing is added and the answer is -1.
    EXPECT_EQ(ImageList_Add(list, narrow.bm, NULL), -1);
    EXPECT_FALSE(ImageList_Draw(list, 3, dst.dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Draw(list, 0, dst.dc, 0, 0, ILD_NORMAL));
}

TEST_F(ControlPaintTest, ListViewShowsItsSmallImagesAndOwnsItsImageLists)
{
    // Without LVS_SHAREIMAGELISTS the control destroys its image lists when it goes; with it they
    // stay with whoever made them. Both ways are run because they decide who must call
    // ImageList_Destroy.
    struct Case {
        DWORD style;
        bool listOutlivesTheControl;
    } cases[] = {{0, false}, {LVS_SHAREIMAGELISTS, true}};
    for (const Case& c : cases) {
        HWND list = Make(WC_LISTVIEWW, LVS_REPORT | c.style, 200, 80);
        HIMAGELIST images = ImageList_Create(8, 8, ILC_COLOR32, 2, 2);
        Surface pic(16, 8, 0x00FF00);
        for (int y = 0; y < 8; y++)
            for (int x = 8; x < 16; x++) pic.px[y * 16 + x] = 0xFF0000;
        SelectObject(pic.dc, pic.old);
        ASSERT_EQ(ImageList_Add(images, pic.bm, NULL), 0);
        EXPECT_EQ(ListView_SetImageList(list, images, LVSIL_SMALL), (HIMAGELIST)NULL);
        LVCOLUMNW col = {LVCF_TEXT | LVCF_WIDTH, 0, 120, (LPWSTR)u"Tray"};
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
        LVITEMW it = {LVIF_TEXT | LVIF_IMAGE, 0, 0, 0, 0, (LPWSTR)u"Tray 1"};
        // Index 1 is the red half of the strip. If the control ignored iImage and drew image 0,
        // the probe would find green.
        it.iImage = 1;
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
        Render();
        RECT r = {LVIR_BOUNDS};
        SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&r);
        EXPECT_NE(Op("imagelist image 1 at 0,"), "");
        EXPECT_EQ(At(3, (r.top + r.bottom) / 2), 0xFF0000u) << "the red image at the row's left";
        EXPECT_EQ((HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), images);
        DestroyWindow(list);
        // A list destroyed by the control reports no images and refuses a second destruction. A
        // shared one still has its two, and the ImageList_Destroy below then frees it.
        EXPECT_EQ(ImageList_GetImageCount(images), c.listOutlivesTheControl ? 2 : 0);
        EXPECT_EQ(ImageList_Destroy(images), c.listOutlivesTheControl ? TRUE : FALSE);
    }
}
}
