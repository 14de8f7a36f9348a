// Opening a sheet and closing it with OK, twice, on the shipped model: every page of the sheet
// is shown, every list and combo box on it shows the entry of its setting, and the second round
// leaves every setting as the first one left it. A sheet writes a setting only when the user
// changes it; what it shows is what it stores.
#include "controls/ctl_type_ids.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "rules/rule_lookup.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_pages.h"
#include "ui_entry.h"
#include "ui_tables.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <compstui.h>
#include <commctrl.h>
#include <prsht.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The control types that show a setting as the selected entry of a list: list box, drop-down
// combo, picture list, owner-drawn combo.
bool IsChoiceList(UINT16 type)
{
    return type == CTL_TYPE_LIST_BOX || type == CTL_TYPE_COMBO || type == CTL_TYPE_PICTURE_LIST ||
           type == CTL_TYPE_DRAWN_COMBO;
}
bool IsCombo(UINT16 type) { return type == CTL_TYPE_COMBO || type == CTL_TYPE_DRAWN_COMBO; }

std::vector<std::string>* g_faults;
bool g_visited;

// Every page of the sheet shown in turn; on each, every visible list or combo box whose entries
// include its setting's option must have that entry selected.
void VisitEveryPage(HWND sheet)
{
    HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    int pages = tab ? (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
    for (int i = 0; i < pages; i++) {
        SendMessageW(sheet, PSM_SETCURSEL, (WPARAM)i, 0);
        PlatUiPump();
        HWND window = (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, (WPARAM)i, 0);
        DriverContext* ctx = window ? (DriverContext*)GetWindowLongPtrW(window, DWLP_USER) : NULL;
        PageRow* page = ctx ? CtxFindPageByWindow(ctx, window) : NULL;
        if (!page) continue;
        for (INT32 c = 0; c < page->controlCount; c++) {
            ControlRow* control = &page->controls[c];
            if (!control->window || !control->item || !control->node || !IsChoiceList(control->controlType)) continue;
            if (!IsWindowVisible(control->window)) continue;
            bool combo = IsCombo(control->controlType);
            LONG_PTR option = ItemGetControlOptionValue(ctx, control);
            LRESULT count = SendMessageW(control->window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
            LRESULT listed = -1;
            for (LRESULT e = 0; e < count && listed < 0; e++) {
                LRESULT data = SendMessageW(control->window, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)e, 0);
                if ((UINT16)data == (UINT16)option) listed = e;
            }
            LRESULT selected = SendMessageW(control->window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
            if (listed >= 0 && selected != listed)
                g_faults->push_back("page " + std::to_string(page->pageId) + " control " +
                                    std::to_string(control->controlId) + " shows entry " + std::to_string(selected) +
                                    " for option " + std::to_string((long long)option) + " (entry " +
                                    std::to_string(listed) + ")");
        }
    }
    g_visited = pages > 1;
}

// The tray list of the installed-options page.
const int kTrayList = 2166;

BOOL OnModal(void*, HWND modal, UINT)
{
    // Message boxes take their default answer; the installed options the first sheet asks to
    // confirm are confirmed as they stand; the sheet is visited once, then closed with OK.
    if (!SendMessageW(modal, PSM_GETTABCONTROL, 0, 0)) return GetDlgItem(modal, kTrayList) && PlatUiClickItem(modal, IDOK);
    if (!g_visited) {
        VisitEveryPage(modal);
        return PlatUiClickItem(modal, IDOK);
    }
    return FALSE;
}

class SheetRoundTripTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(InstallPrinter(true));
        g_faults = &faults_;
        PLAT_UI_SCRIPT s = {};
        s.onModal = OnModal;
        PlatUiSetScript(&s);
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        g_faults = nullptr;
        UiTest::TearDown();
    }
    std::vector<BYTE> DefaultDevmode()
    {
        std::vector<BYTE> dm(UI_EXCHANGE_SIZE, 0);
        EXPECT_EQ(UiDocumentProperties(NULL, printer_, name_, (DEVMODEW*)dm.data(), NULL, DM_OUT_BUFFER), IDOK);
        return dm;
    }
    // The document sheet on input, closed with OK; the output devmode.
    std::vector<BYTE> DocumentRound(const std::vector<BYTE>& input)
    {
        std::vector<BYTE> in = input, out(UI_EXCHANGE_SIZE, 0);
        g_visited = false;
        DOCUMENTPROPERTYHEADER doc = {};
        doc.cbSize = sizeof doc;
        doc.hPrinter = printer_;
        doc.pszPrinterName = name_;
        doc.pdmIn = (DEVMODEW*)in.data();
        doc.pdmOut = (DEVMODEW*)out.data();
        doc.fMode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
        DWORD result = 0;
        EXPECT_EQ(CommonPropertySheetUIW(NULL, DocumentSheetCallback, (LPARAM)&doc, &result), CPSUI_OK);
        EXPECT_TRUE(g_visited);
        return out;
    }
    void DeviceRound()
    {
        g_visited = false;
        DEVICEPROPERTYHEADER dev = {};
        dev.cbSize = 24;
        dev.hPrinter = printer_;
        dev.pszPrinterName = name_;
        DWORD result = 0;
        EXPECT_EQ(CommonPropertySheetUIW(NULL, DeviceSheetCallback, (LPARAM)&dev, &result), CPSUI_OK);
        EXPECT_TRUE(g_visited);
    }
    static LONG CALLBACK DocumentSheetCallback(PPROPSHEETUI_INFO info, LPARAM lParam)
    {
        return (LONG)UiDocumentPropertySheets(info, lParam);
    }
    static LONG CALLBACK DeviceSheetCallback(PPROPSHEETUI_INFO info, LPARAM lParam)
    {
        return (LONG)UiDevicePropertySheets(info, lParam);
    }
    // The settings whose bytes differ between two devmodes, by key name.
    std::vector<std::string> Differences(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
    {
        std::vector<std::string> out;
        DriverContext* ctx = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
        EXPECT_TRUE(ctx);
        if (!ctx) return out;
        const BYTE* values = (const BYTE*)ctx->values;
        for (INT i = 0; i < ctx->items->count; i++) {
            ItemDescriptor* row = &ctx->items->rows[i];
            if (ItemIsListId(row->id)) continue;
            const BYTE* p = ItemValuePtr(ctx, row);
            UINT size = ITEM_SIZE(row->sizeType);
            if (!p || !size || p < values || p + size > values + UI_EXCHANGE_SIZE) continue;
            size_t at = (size_t)(p - values);
            if (memcmp(a.data() + at, b.data() + at, size)) {
                LPCWSTR key = ItemGetKeyName(ctx, (UINT16)row->id);
                std::string name = "item " + std::to_string((unsigned long long)row->id);
                if (key)
                    for (name.clear(); *key; key++) name += (char)*key;
                out.push_back(name);
            }
        }
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        if (out.empty() && a != b) out.push_back("bytes outside the settings");
        return out;
    }
    // The settings with a value map whose stored value is neither 0 nor in a row of the map
    // (an option code stored where a stored value belongs), as "id=value".
    std::vector<std::string> Unmapped(const std::vector<BYTE>& dm)
    {
        std::vector<std::string> out;
        DriverContext* ctx = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
        EXPECT_TRUE(ctx);
        if (!ctx) return out;
        memcpy(ctx->values, dm.data(), UI_EXCHANGE_SIZE);
        for (INT i = 0; i < ctx->items->count; i++) {
            ItemDescriptor* row = &ctx->items->rows[i];
            const ItemValueMap* m = row->aux ? row->aux->valueMap : NULL;
            const BYTE* p = ItemValuePtr(ctx, row);
            if (!m || ItemIsListId(row->id) || !p || p < (const BYTE*)ctx->values ||
                p + ITEM_SIZE(row->sizeType) > (const BYTE*)ctx->values + UI_EXCHANGE_SIZE)
                continue;
            bool twoLists = row->id == ITEM_vdmNUPType || row->id == ITEM_vdmDuplexType || row->id == ITEM_vdmPunchType ||
                            row->id == ITEM_vdmStapleType;
            UINT32 stored = (UINT32)ItemReadStoredValue(ctx, row);
            bool found = stored == 0;  // 0: a setting the model leaves unset
            for (int list = 0; list < (twoLists ? 2 : 1) && !found; list++, m++)
                for (; m->optionCode != 0; m++)
                    if (m->storedValue == stored) found = true;
            if (!found) out.push_back(std::to_string((unsigned long long)row->id) + "=" + std::to_string(stored));
        }
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        return out;
    }
    // Every value of the printer's driver data: name -> type and bytes.
    std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>> PrinterData()
    {
        std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>> out;
        DWORD needed = 0, count = 0;
        EnumPrinterDataExW(printer_, u"PrinterDriverData", NULL, 0, &needed, &count);
        std::vector<BYTE> buf(needed ? needed : 1);
        EXPECT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", buf.data(), (DWORD)buf.size(), &needed, &count), 0u);
        const PRINTER_ENUM_VALUESW* v = (const PRINTER_ENUM_VALUESW*)buf.data();
        for (DWORD i = 0; i < count; i++)
            out[(const char16_t*)v[i].pValueName] = {v[i].dwType, std::vector<BYTE>(v[i].pData, v[i].pData + v[i].cbData)};
        return out;
    }
    // The names of the values that were added, removed or changed from a to b.
    static std::vector<std::string> Written(const std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>>& a,
                                            const std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>>& b)
    {
        std::set<std::u16string> names;
        for (const auto& e : a) names.insert(e.first);
        for (const auto& e : b) names.insert(e.first);
        std::vector<std::string> out;
        for (const std::u16string& n : names) {
            auto x = a.find(n), y = b.find(n);
            if (x == a.end() || y == b.end() || x->second != y->second) out.push_back(std::string(n.begin(), n.end()));
        }
        return out;
    }
    char16_t name_[16] = u"VPLX Sample";
    std::vector<std::string> faults_;
};

// The settings a user never touched stay what they were: open, OK, open, OK; for the paper
// upright and lying (the landscape lists of binding, N-up, punch and staple).
TEST_F(SheetRoundTripTest, DocumentSheetOpenedAndClosedTwiceKeepsEverySetting)
{
    for (short orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        SCOPED_TRACE(orientation);
        faults_.clear();
        std::vector<BYTE> start = DefaultDevmode();
        DEVMODEW* dm = (DEVMODEW*)start.data();
        dm->dmOrientation = orientation;
        dm->dmFields |= DM_ORIENTATION;
        std::vector<BYTE> first = DocumentRound(start);
        EXPECT_EQ(((DEVMODEW*)first.data())->dmOrientation, orientation);
        EXPECT_EQ(Unmapped(first), std::vector<std::string>());
        std::vector<BYTE> second = DocumentRound(first);
        EXPECT_EQ(Differences(first, second), std::vector<std::string>());
        std::vector<BYTE> third = DocumentRound(second);
        EXPECT_EQ(Differences(second, third), std::vector<std::string>());
        EXPECT_EQ(faults_, std::vector<std::string>());
    }
}

// The device sheet twice: the printer's default devmode is the same after the second round as
// after the first, and its pages' lists show their settings.
TEST_F(SheetRoundTripTest, DeviceSheetOpenedAndClosedTwiceKeepsThePrintersDefaults)
{
    DeviceRound();
    std::vector<BYTE> first = DefaultDevmode();
    DeviceRound();
    std::vector<BYTE> second = DefaultDevmode();
    EXPECT_EQ(Differences(first, second), std::vector<std::string>());
    EXPECT_EQ(faults_, std::vector<std::string>());
}

// A sheet the user closes with OK without changing anything stores no setting: the printer's
// installation already left what the pages show. The first sheet asks to confirm the
// installed options ("only when that page was closed with OK: the printer-level settings ...
// are saved as printer data"), which adds only its mark ("PresetRefresh" ... records it).
// Every other value (the trays present, the device fonts, ...) stays as installed, and the
// printing preferences and the device sheet shown again write nothing at all.
TEST_F(SheetRoundTripTest, SheetsClosedWithOkLeaveThePrinterDataAsInstalled)
{
    auto installed = PrinterData();
    ASSERT_FALSE(installed.empty());
    DeviceRound();
    auto confirmed = PrinterData();
    EXPECT_EQ(Written(installed, confirmed), std::vector<std::string>{"PresetRefresh"});
    // The printing preferences, from the printer's default devmode.
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0);
    g_visited = false;
    DOCUMENTPROPERTYHEADER doc = {};
    doc.cbSize = sizeof doc;
    doc.hPrinter = printer_;
    doc.pszPrinterName = name_;
    doc.pdmOut = (DEVMODEW*)out.data();
    doc.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
    DWORD result = 0;
    EXPECT_EQ(CommonPropertySheetUIW(NULL, DocumentSheetCallback, (LPARAM)&doc, &result), CPSUI_OK);
    EXPECT_TRUE(g_visited);
    EXPECT_EQ(Written(confirmed, PrinterData()), std::vector<std::string>());
    DeviceRound();
    EXPECT_EQ(Written(confirmed, PrinterData()), std::vector<std::string>());
    EXPECT_EQ(faults_, std::vector<std::string>());
}

// The portrait and the landscape list of an item name the same stored values: an option code
// of the list not in use stands for its stored value there, never for itself (an option code
// stored as a value is garbage: 6327 in an 8-bit setting reads 183).
TEST_F(SheetRoundTripTest, OptionCodeOfTheOtherListStoresItsOwnValue)
{
    DriverContext* ctx = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    ASSERT_TRUE(ctx);
    ItemDescriptor* duplex = ItemFindById(ctx, ITEM_vdmDuplexType);
    ASSERT_TRUE(duplex);
    // Value map of item 94: stored 3 is IDB_E_DUP_L_P (6327) upright, IDB_E_DUP_L_L (6341) lying.
    struct Case {
        short orientation;
        UINT16 code;
        LONG_PTR stored, shown;
    } cases[] = {{DMORIENT_LANDSCAPE, 6327, 3, 6341},
                 {DMORIENT_LANDSCAPE, 6341, 3, 6341},
                 {DMORIENT_PORTRAIT, 6341, 3, 6327},
                 {DMORIENT_PORTRAIT, 6327, 3, 6327}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ItemSetStoredValueById(ctx, ITEM_dmOrientation, c.orientation, NULL);
        ASSERT_TRUE(ItemSetOptionValue(ctx, duplex, c.code));
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmDuplexType, NULL), c.stored);
        EXPECT_EQ(ItemGetOptionValue(ctx, duplex), c.shown);
        // The value is one the model offers, upright or lying: the merge keeps it.
        EXPECT_EQ(ItemGetValueSelectState(duplex, ITEM_vdmDuplexType, c.stored, ctx,
                                          DescGetNodeForItem(ITEM_vdmDuplexType, ctx)),
                  ISEL_YES);
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace
