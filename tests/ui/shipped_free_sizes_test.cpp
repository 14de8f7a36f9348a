// The ten stored custom paper sizes on the shipped model, as a user reaches them: the device
// page's "Custom Sizes..." button opens the dialog of the stored sizes. A slot the model does not
// describe otherwise starts as "width 9921 and length 14031 (A4, 210 x 297 mm in 1/1200 inch),
// tray 4, orientation 1; names from resource strings 109 (slot 0) to 118 (slot 9)", and the
// model's INI gives all ten of them so ("FreeSizeCount" 10), so an installed printer's list is
// complete in both of the model's languages.
#include "modal_turns_fixture.h"
#include "driver_install.h"
#include "ui_entry.h"
#include "session/ctx_open.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/tables/name_tables.h"
#include "settings/paper/paper_slots.h"
#include "settings/resources/res_strings.h"
#include "settings/tables/item_ids.h"
#include <gtest/gtest.h>
#include <vplxgdi.h>
#include <vplxui.h>
#include <stdlib.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

enum {
    CUSTOM_SIZES_BUTTON = 2240,  // page 1010 "Custom Sizes..."
    SLOT_LIST = 2364,
    LENGTH_EDIT = 2220,
    WIDTH_EDIT = 2224,
    SOURCE_LIST = 2217,
    DEFAULTS_BUTTON = 2227,
    // The Basic page's size lists and its custom size dialog.
    BASIC_PAGE = 1002,
    PAPER_SIZE = 2017,
    PRINT_SIZE = 2053,
    INPUT_LENGTH = 2682,
    INPUT_WIDTH = 2689,
    INPUT_SOURCE = 2697,
    INPUT_PORTRAIT = 2701,
};

// What the custom size dialog showed, and the width as typed in it.
struct CustomSizeShown {
    std::string length, width, source, typed;
    std::vector<std::string> sources;
    bool portrait = false;
};

class ShippedFreeSizesTest : public ModalTurnsTest {
protected:
    void SetUp() override
    {
        ModalTurnsTest::SetUp();
        if (HasFatalFailure()) return;
        // The model's INI beside the driver, as the driver's package has it, and the printer
        // initialised the way the spooler does after the install.
        std::u16string dir = DriverDir();
        ASSERT_TRUE(RootImportModelFiles((LPCWSTR)dir.c_str()));
        std::u16string name = u"VPLX Sample";
        ASSERT_TRUE(UiPrinterEvent((LPWSTR)&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
    }
    // A context opened anew in the display language of code.
    void UseLanguage(const char16_t* code)
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_TRUE(ctx_);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, TblLanguageIdOfCode(code), NULL));
        ResFreeModules(ctx_);
    }
    static std::string Utf8(LPCWSTR text)
    {
        char out[512];
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
        return out;
    }
    static std::string Text(HWND w)
    {
        WCHAR t[256] = {0};
        GetWindowTextW(w, t, 256);
        return Utf8(t);
    }
    static std::vector<std::string> Entries(HWND list)
    {
        std::vector<std::string> out;
        LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; i++) {
            WCHAR t[256] = {0};
            if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 255) SendMessageW(list, CB_GETLBTEXT, i, (LPARAM)t);
            out.push_back(Utf8(t));
        }
        return out;
    }
    static bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }
    // The entry the list has chosen ("(none)" without one).
    static std::string Chosen(HWND list, const std::vector<std::string>& entries)
    {
        LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
        return at >= 0 && at < (LRESULT)entries.size() ? entries[at] : "(none)";
    }
    // The index of the entry in the list, -1 when it has none.
    static int IndexOf(HWND list, const std::string& entry)
    {
        std::vector<std::string> entries = Entries(list);
        for (int i = 0; i < (int)entries.size(); i++)
            if (entries[i] == entry) return i;
        return -1;
    }
    // The Basic page in the language and display unit, shown and laid out as the sheet shows it:
    // a user chooses in a list he sees.
    void OpenBasicPage(const char16_t* language, int unit, HWND* basic)
    {
        ASSERT_NO_FATAL_FAILURE(UseLanguage(language));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, unit, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_wdmDspUnit, unit, NULL));
        *basic = DlgCreatePageWindow(ctx_, BASIC_PAGE, owner_);
        ASSERT_TRUE(*basic);
        ShowWindow(owner_, SW_SHOWNA);
        ShowWindow(*basic, SW_SHOWNA);
        PlatUiPump();
    }
    // In the custom size dialog: what it shows, then the width shown selected and `typed` typed
    // over it, as a user does.
    static CustomSizeShown ReadAndTypeWidth(HWND dialog, const char16_t* typed)
    {
        CustomSizeShown seen;
        seen.length = Text(GetDlgItem(dialog, INPUT_LENGTH));
        seen.width = Text(GetDlgItem(dialog, INPUT_WIDTH));
        HWND trays = GetDlgItem(dialog, INPUT_SOURCE);
        seen.sources = Entries(trays);
        seen.source = Chosen(trays, seen.sources);
        seen.portrait = IsDlgButtonChecked(dialog, INPUT_PORTRAIT) == BST_CHECKED;
        SendMessageW(GetDlgItem(dialog, INPUT_WIDTH), EM_SETSEL, 0, -1);
        EXPECT_TRUE(PlatUiType(GetDlgItem(dialog, INPUT_WIDTH), (LPCWSTR)typed));
        seen.typed = Text(GetDlgItem(dialog, INPUT_WIDTH));
        return seen;
    }
    // Each item of the table holds its stored value.
    void ExpectStored(std::initializer_list<std::pair<UINT16, LONG_PTR>> values)
    {
        for (const auto& v : values) EXPECT_EQ(ItemGetStoredValueById(ctx_, v.first, NULL), v.second) << "item " << v.first;
    }
    // The dialog showed the size, portrait, the sources with the last (the bypass tray) chosen,
    // and the width as typed.
    static void ExpectShown(const CustomSizeShown& seen, const char* length, const char* width,
                            const std::vector<std::string>& sources, const char16_t* typed)
    {
        EXPECT_EQ(seen.length, length);
        EXPECT_EQ(seen.width, width);
        EXPECT_EQ(seen.sources, sources);
        EXPECT_EQ(seen.source, sources.back());
        EXPECT_TRUE(seen.portrait);
        EXPECT_EQ(seen.typed, Utf8((LPCWSTR)typed));
    }
};

}  // namespace

// Opened through the device page in each language and display unit: the list holds the ten sizes
// (the install filled the user's list of the printer's language, English, from the model's; a
// German user, whose language has no list of its own yet, sees the model's default sizes of his
// language, the same as after the dialog's Defaults: "the model's default sizes are loaded into
// all slots ... slot 0 is selected")
// by their names (strings 109-118), the edits show A4 in the display unit ("millimetres with one
// decimal ... or inches with two decimals", the German decimal comma; "converting dots to display
// rounds up": 9921 dots are 8.27 in, 14031 dots 11.70 in), and the paper source list offers what
// the stored tray may hold (item 918: tray 1, tray 2, tray 3 and the bypass tray) with the bypass
// tray (tray 4) chosen.
TEST_F(ShippedFreeSizesTest, DialogShowsTheTenSizesAsA4InTheDisplayUnitWithTheirSources)
{
    const struct Case {
        const char16_t* language;
        bool defaults;  // Defaults pressed first
        int unit;       // 0 millimetres, 1 inches
        const char* firstName;
        const char* lastName;
        const char *length, *width;
        std::vector<std::string> sources;
    } cases[] = {
        {u"us", false, 1, "User Size 1", "User Size 10", "11.70", "8.27", {"Tray 1", "Tray 2", "Tray 3", "Bypass Tray"}},
        {u"us", false, 0, "User Size 1", "User Size 10", "297.0", "210.0", {"Tray 1", "Tray 2", "Tray 3", "Bypass Tray"}},
        {u"gm",
         false,
         0,
         "Benutzerformat 1",
         "Benutzerformat 10",
         "297,0",
         "210,0",
         {"Fach 1", "Fach 2", "Fach 3", "Bypass-Fach"}},
        {u"gm",
         false,
         1,
         "Benutzerformat 1",
         "Benutzerformat 10",
         "11,70",
         "8,27",
         {"Fach 1", "Fach 2", "Fach 3", "Bypass-Fach"}},
        {u"gm",
         true,
         0,
         "Benutzerformat 1",
         "Benutzerformat 10",
         "297,0",
         "210,0",
         {"Fach 1", "Fach 2", "Fach 3", "Bypass-Fach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf8((LPCWSTR)c.language) << " unit " << c.unit);
        ASSERT_NO_FATAL_FAILURE(UseLanguage(c.language));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, c.unit, NULL));
        HWND device = DlgCreatePageWindow(ctx_, 1010, owner_);
        ASSERT_TRUE(device);
        std::vector<std::string> names, sources;
        std::string length, width, source;
        std::vector<LRESULT> data;
        turns_ = {[&](HWND dialog) {
            if (c.defaults) PlatUiClickItem(dialog, DEFAULTS_BUTTON);
            HWND list = GetDlgItem(dialog, SLOT_LIST);
            names = Entries(list);
            for (int i = 0; i < (int)names.size(); i++) data.push_back(SendMessageW(list, CB_GETITEMDATA, i, 0));
            length = Text(GetDlgItem(dialog, LENGTH_EDIT));
            width = Text(GetDlgItem(dialog, WIDTH_EDIT));
            HWND trays = GetDlgItem(dialog, SOURCE_LIST);
            sources = Entries(trays);
            source = Chosen(trays, sources);
            // With VPLX_DIALOG_PICTURES=DIR the dialog as shown is DIR/free-sizes-LANGUAGE-UNIT[-defaults].png.
            const char* pictures = getenv("VPLX_DIALOG_PICTURES");
            if (pictures && *pictures) {
                std::string png = std::string(pictures) + "/free-sizes-" + Utf8((LPCWSTR)c.language) + "-" +
                                  (c.unit ? "in" : "mm") + (c.defaults ? "-defaults" : "") + ".png";
                EXPECT_TRUE(PlatUiWriteWindowPng(dialog, png.c_str())) << png;
            }
            PlatUiClickItem(dialog, c.defaults ? IDOK : IDCANCEL);
        }};
        next_ = 0;
        EXPECT_TRUE(PlatUiClickItem(device, CUSTOM_SIZES_BUTTON));
        DestroyWindow(device);
        ASSERT_EQ(next_, 1u) << "the custom sizes dialog opened";
        ASSERT_EQ(names.size(), 10u);
        EXPECT_TRUE(StartsWith(names[0], c.firstName)) << names[0];
        EXPECT_TRUE(StartsWith(names[9], c.lastName)) << names[9];
        for (int i = 0; i < 10; i++) EXPECT_EQ(data[i], 109 + i) << "entry " << i;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(source, c.sources[3]);
        for (UINT16 slot = 0; slot < 10; slot++) {
            const FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx_, slot);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->width, 9921) << "slot " << slot;
            EXPECT_EQ(s->length, 14031) << "slot " << slot;
            EXPECT_EQ(s->tray, 4) << "slot " << slot;
            EXPECT_EQ(s->orientation, 1) << "slot " << slot;
        }
    }
}

// Choosing a size, typing its width and taking the dialog with OK stores the size in the user
// settings file ("FreeSize%d%s" with "wdmFreeSizeWidth" in 1/1200 inch): 8.00 in is 9600 dots;
// the other sizes keep A4. Cancel keeps nothing typed.
TEST_F(ShippedFreeSizesTest, ChosenSizeTypedWidthIsStoredOnOkAndNotOnCancel)
{
    ASSERT_NO_FATAL_FAILURE(UseLanguage(u"us"));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, 1, NULL));
    const struct {
        int button;
        int slot;
        const char* typed;
        UINT width;  // what the file holds afterwards
    } cases[] = {{IDCANCEL, 5, "7.00", 9921}, {IDOK, 3, "8.00", 9600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button == IDOK ? "OK" : "Cancel");
        HWND device = DlgCreatePageWindow(ctx_, 1010, owner_);
        ASSERT_TRUE(device);
        std::string shown;
        turns_ = {[&](HWND dialog) {
            EXPECT_TRUE(PlatUiSelect(GetDlgItem(dialog, SLOT_LIST), c.slot));
            SendMessageW(GetDlgItem(dialog, WIDTH_EDIT), EM_SETSEL, 0, -1);  // the user selects the width shown
            EXPECT_TRUE(PlatUiType(GetDlgItem(dialog, WIDTH_EDIT), (LPCWSTR)std::u16string(c.typed, c.typed + 4).c_str()));
            shown = Text(GetDlgItem(dialog, WIDTH_EDIT));
            PlatUiClickItem(dialog, c.button);
        }};
        next_ = 0;
        EXPECT_TRUE(PlatUiClickItem(device, CUSTOM_SIZES_BUTTON));
        DestroyWindow(device);
        ASSERT_EQ(next_, 1u);
        EXPECT_EQ(shown, c.typed);
        WCHAR section[64];
        UsetFormatFreeSizeSection(section, (UINT16)c.slot, ctx_);
        LPCWSTR file = LocGetUserIniPath(ctx_);
        EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmFreeSizeWidth", 0, file), c.width);
        EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmFreeSizeLength", 0, file), 14031u);
        UsetFormatFreeSizeSection(section, 0, ctx_);
        EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmFreeSizeWidth", 0, file), 9921u) << "slot 0 keeps A4";
    }
}

// The document's custom paper on the Basic page: choosing "Custom Size" in the paper size list
// opens the custom paper size dialog on the paper's own size (the edits bound to
// vdmPaperFreeSizeLength and vdmPaperFreeSizeWidth, "1 the paper size"). It shows the paper as
// it stands, A4 portrait in the display unit ("converting dots to display rounds up": 14031 dots
// are 11.70 in, 9921 dots 8.27 in; the German decimal comma), the paper source list offers what
// the custom paper's tray may hold (item 342: tray 1, tray 2, tray 3 and the bypass tray) with
// the bypass tray chosen, and portrait is chosen. A width typed and taken with OK is the paper's
// width in 1/1200 inch ("sizes are kept in dots of 1/1200 inch"): 8.00 in is 9600, 127.0 mm
// (5 in) 6000; Cancel keeps the width it had.
TEST_F(ShippedFreeSizesTest, CustomPaperDialogEditsThePapersOwnSizeInTheDisplayUnit)
{
    const std::vector<std::string> english = {"Tray 1", "Tray 2", "Tray 3", "Bypass Tray"};
    const std::vector<std::string> german = {"Fach 1", "Fach 2", "Fach 3", "Bypass-Fach"};
    const struct Case {
        const char16_t* language;
        int unit;            // 0 millimetres, 1 inches
        const char* custom;  // the paper size list's entry
        const char *length, *width;
        const std::vector<std::string>* sources;
        const char16_t* typed;
        int button;
        LONG_PTR widthAfter;  // vdmPaperFreeSizeWidth, 1/1200 inch
    } cases[] = {
        {u"us", 1, "Custom Size", "11.70", "8.27", &english, u"8.00", IDOK, 9600},
        {u"us", 0, "Custom Size", "297.0", "210.0", &english, u"127.0", IDOK, 6000},
        {u"us", 1, "Custom Size", "11.70", "8.27", &english, u"7.00", IDCANCEL, 9921},
        {u"gm", 0, "Benutzerdefiniert", "297,0", "210,0", &german, u"127,0", IDOK, 6000},
        {u"gm", 1, "Benutzerdefiniert", "11,70", "8,27", &german, u"8,00", IDOK, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf8((LPCWSTR)c.language) << " unit " << c.unit << " typed "
                                        << Utf8((LPCWSTR)c.typed));
        HWND basic = NULL;
        ASSERT_NO_FATAL_FAILURE(OpenBasicPage(c.language, c.unit, &basic));
        HWND papers = GetDlgItem(basic, PAPER_SIZE);
        int custom = IndexOf(papers, c.custom);
        ASSERT_GE(custom, 0) << "the paper size list has no \"" << c.custom << "\"";
        CustomSizeShown seen;
        turns_ = {[&](HWND dialog) {
            seen = ReadAndTypeWidth(dialog, c.typed);
            // With VPLX_DIALOG_PICTURES=DIR the dialog as typed in is DIR/custom-paper-LANGUAGE-UNIT.png.
            const char* pictures = getenv("VPLX_DIALOG_PICTURES");
            if (pictures && *pictures && c.button == IDOK) {
                std::string png = std::string(pictures) + "/custom-paper-" + Utf8((LPCWSTR)c.language) + "-" +
                                  (c.unit ? "in" : "mm") + ".png";
                EXPECT_TRUE(PlatUiWriteWindowPng(dialog, png.c_str())) << png;
            }
            PlatUiClickItem(dialog, c.button);
        }};
        next_ = 0;
        EXPECT_TRUE(PlatUiSelect(papers, custom));
        DestroyWindow(basic);
        ASSERT_EQ(next_, 1u) << "the custom paper size dialog opened";
        ExpectShown(seen, c.length, c.width, *c.sources, c.typed);
        ExpectStored({{ITEM_dmPaperSize, 256},
                      {ITEM_wdmInputFreeSizeType, 1},
                      {ITEM_vdmPaperFreeSizeWidth, c.widthAfter},
                      {ITEM_vdmPaperFreeSizeLength, 14031},
                      {ITEM_vdmPaperFreeSizeTray, 4},
                      {ITEM_vdmPaperFreeSizeOrient, 1}});
    }
}

// The custom output size on the Basic page: choosing "Custom Size" in the output size list opens
// the same custom size dialog bound to the output size ("the same controls to the print size":
// vdmPrintFreeSizeLength, vdmPrintFreeSizeWidth, its tray and orientation), showing the model's
// starting output size, A4 portrait (14031 x 9921 in 1/1200 inch, "rounded up" to 11.70 x 8.27 in),
// from the bypass tray. A width typed and taken with OK is the output size's width ("sizes are kept
// in dots of 1/1200 inch": 8.00 in is 9600, 127.0 mm 6000), the paper's own custom size is left as
// it was; Cancel keeps the width. The binding does not stay: "Custom Size" then chosen as the paper
// opens the dialog on the paper's own size again, and a width typed there is the paper's.
TEST_F(ShippedFreeSizesTest, CustomOutputSizeDialogEditsTheOutputSizeAndThePaperDialogThePaper)
{
    const std::vector<std::string> english = {"Tray 1", "Tray 2", "Tray 3", "Bypass Tray"};
    const struct Case {
        int unit;  // 0 millimetres, 1 inches
        const char *length, *width;
        const char16_t* typed;
        int button;
        LONG_PTR printWidth;  // vdmPrintFreeSizeWidth afterwards, 1/1200 inch
        const char16_t* paperTyped;
        LONG_PTR paperWidth;  // vdmPaperFreeSizeWidth afterwards
    } cases[] = {
        {1, "11.70", "8.27", u"8.00", IDOK, 9600, u"7.00", 8400},
        {0, "297.0", "210.0", u"127.0", IDOK, 6000, u"190.5", 9000},
        {1, "11.70", "8.27", u"7.00", IDCANCEL, 9921, u"6.00", 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " typed " << Utf8((LPCWSTR)c.typed));
        HWND basic = NULL;
        ASSERT_NO_FATAL_FAILURE(OpenBasicPage(u"us", c.unit, &basic));
        HWND sizes = GetDlgItem(basic, PRINT_SIZE), papers = GetDlgItem(basic, PAPER_SIZE);
        int custom = IndexOf(sizes, "Custom Size"), customPaper = IndexOf(papers, "Custom Size");
        ASSERT_GE(custom, 0) << "the output size list has no \"Custom Size\"";
        ASSERT_GE(customPaper, 0) << "the paper size list has no \"Custom Size\"";
        CustomSizeShown seen, paper;
        turns_ = {[&](HWND dialog) {
                      seen = ReadAndTypeWidth(dialog, c.typed);
                      PlatUiClickItem(dialog, c.button);
                  },
                  [&](HWND dialog) {
                      paper = ReadAndTypeWidth(dialog, c.paperTyped);
                      PlatUiClickItem(dialog, IDOK);
                  }};
        next_ = 0;
        EXPECT_TRUE(PlatUiSelect(sizes, custom));
        ASSERT_EQ(next_, 1u) << "the custom size dialog opened on the output size";
        ExpectShown(seen, c.length, c.width, english, c.typed);
        EXPECT_NE(ItemGetStoredValueById(ctx_, ITEM_wdmInputFreeSizeType, NULL), 1);
        ExpectStored({{ITEM_vdmOutPaperSize, 448},
                      {ITEM_vdmPrintFreeSizeWidth, c.printWidth},
                      {ITEM_vdmPrintFreeSizeLength, 14031},
                      {ITEM_vdmPrintFreeSizeTray, 4},
                      {ITEM_vdmPrintFreeSizeOrient, 1},
                      {ITEM_vdmPaperFreeSizeWidth, 9921}});

        // The paper's own custom size after it: the dialog shows the paper (A4 as it stands, not
        // the output size just typed) and the width typed goes to the paper alone.
        EXPECT_TRUE(PlatUiSelect(papers, customPaper));
        DestroyWindow(basic);
        ASSERT_EQ(next_, 2u) << "the custom size dialog opened on the paper";
        EXPECT_EQ(paper.length, c.length);
        EXPECT_EQ(paper.width, c.width);
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_wdmInputFreeSizeType, NULL), 1);
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmPaperFreeSizeWidth, NULL), c.paperWidth);
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmPrintFreeSizeWidth, NULL), c.printWidth);
    }
}
