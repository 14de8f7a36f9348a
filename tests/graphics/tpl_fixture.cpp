// Fixture of the header-template tests.
#include "tpl_fixture.h"
#include <fstream>
#include <iterator>
#include <string.h>
#include "rules/rule_eval.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_desc.h"
#include "settings/base/env.h"
#include "features/module_table.h"
#include "settings/tables/name_tables.h"
#include "settings/context/context_pages.h"
#include "tpl_page_forms.h"
#include "session/ctx_open.h"

const char* const kTestFeatures = R"(
*OpenUI *VPD_PrintMethodTime: PickOne
*OptionCommand: {"@PJL SET TIME = " " <0D0A>"}
*CloseUI: *VPD_PrintMethodTime

*OpenUI *VPD_IDC_MARGIN_EDIT_FACE_MM: Numeric
*OptionCommand: {"@PJL SET MARGINODD = " " <0D0A>"}
*NumericValue: 0 "4 0 0 9999 1 1 1 1"
*CloseUI: *VPD_IDC_MARGIN_EDIT_FACE_MM

*OpenUI *VPD_IDC_MARGIN_EDIT_BACK_MM: Numeric
*OptionCommand: {"@PJL SET MARGINEVEN = " " <0D0A>"}
*NumericValue: 0 "4 0 0 9999 1 1 3 2"
*CloseUI: *VPD_IDC_MARGIN_EDIT_BACK_MM

*OpenUI *VPD_IDC_MARGIN_EDIT_MARGIN: Numeric
*OptionCommand: {"@PJL SET SHIFTX = " " <0D0A>"}
*NumericValue: 0 "4 0 0 9999 1 1 1 1"
*CloseUI: *VPD_IDC_MARGIN_EDIT_MARGIN

*OpenUI *VPD_IDC_MARGIN_EDIT_MARGIN_TB: Numeric
*OptionCommand: {"@PJL SET SHIFTY = " " <0D0A>"}
*NumericValue: 0 "4 0 0 9999 1 1 1 1"
*CloseUI: *VPD_IDC_MARGIN_EDIT_MARGIN_TB

*OpenUI *VPD_DeviceName: String
*OptionCommand: {"@PJL SET PRINTERNAME = " " <0D0A>"}
*CloseUI: *VPD_DeviceName

*OpenUI *VPD_IniFileName: String
*OptionCommand: {"@PJL SET INIFILE = %"" "%" <0D0A>"}
*CloseUI: *VPD_IniFileName

*OpenUI *VPD_LogFileName: String
*OptionCommand: {"@PJL SET LOGFILE = %"" "%" <0D0A>"}
*CloseUI: *VPD_LogFileName

*OpenUI *VPD_DriverFileName: String
*OptionCommand: {"@PJL SET LOGLIBRARY = %"" "%" <0D0A>"}
*CloseUI: *VPD_DriverFileName

*OpenUI *VPD_DependsfilePath: String
*OptionCommand: {"@PJL SET DRIVERDIR = %"" "%" <0D0A>"}
*CloseUI: *VPD_DependsfilePath

*OpenUI *VPD_IDC_HF_CHOICE_PAGE_FORM: PickOne
*OptionCommand: {"@PJL SET PAGEFORM = %"" "%" <0D0A>"}
*DefaultVPD_IDC_HF_CHOICE_PAGE_FORM: IDS_HF_PAGE_FORM_NUMONLY
*VPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_NUMONLY: ""
*VPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: "ALPHA"
*VPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: "HYPHEN"
*VPD_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_CHAR: "CHAR"
*CloseUI: *VPD_IDC_HF_CHOICE_PAGE_FORM

*OpenUI *VPD_ProfilePath: PickOne
*OptionCommand: {"@PJL SET CMMFILE0 = %"" "%" <0D0A>"}
*CloseUI: *VPD_ProfilePath
*OpenUI *VPD_ProfilePath 1: PickOne
*OptionCommand: {"@PJL SET CMMFILE1 = %"" "%" <0D0A>"}
*CloseUI: *VPD_ProfilePath
*OpenUI *VPD_ProfilePath 3: PickOne
*OptionCommand: {"@PJL SET CMMFILE3 = %"" "%" <0D0A>"}
*CloseUI: *VPD_ProfilePath

*OpenUI *VPD_IDC_BASIC_SPIN_COPIES: Numeric
*OptionCommand: {"@PJL SET SCALEDCOPIES = " " <0D0A>"}
*NumericValue: 0 "3 1 1 999 1 1 254 10"
*CloseUI: *VPD_IDC_BASIC_SPIN_COPIES

*OpenUI *VPD_IDC_BASIC_EDIT_SCALE: Numeric
*OptionCommand: {"@PJL SET SCALE = " " <0D0A>"}
*NumericValue: 0 "3 100 25 400 1 1 5 0"
*CloseUI: *VPD_IDC_BASIC_EDIT_SCALE

*% Two node types without a formatter, on settings the model has no feature for
*OpenUI *VPD_IDC_VERSION_EDIT_SYSTEM: PickOne | TypeUnknown
*OptionCommand: {"@PJL SET UNKNOWN = " " <0D0A>"}
*VPD_IDC_VERSION_EDIT_SYSTEM IDS_COLOR: "X"
*CloseUI: *VPD_IDC_VERSION_EDIT_SYSTEM

*OpenUI *VPD_IDC_VERSION_EDIT_VPLX: PickMany
*OptionCommand: {"@PJL SET MANY = " " <0D0A>"}
*VPD_IDC_VERSION_EDIT_VPLX IDS_COLOR: "X"
*CloseUI: *VPD_IDC_VERSION_EDIT_VPLX

*OpenUI *VPD_IDC_PRESET_CHOICE_PAPERSIZE 1: PickPage
*OptionCommand: {"@PJL SET PAGESIZE1 = " " <0D0A>"}
*CloseUI: *VPD_IDC_PRESET_CHOICE_PAPERSIZE
)";

std::string TemplateTest::ModelText()
{
    static const std::string text = [] {
        std::ifstream in(VPLX_SOURCE_DIR "/models/VX95D171.vpd", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return text;
}

std::string TemplateTest::ModelTextFor(const std::string& extra)
{
    std::string text = ModelText();
    const std::string open = "*OpenUI *";
    for (size_t at = extra.find(open); at != std::string::npos; at = extra.find(open, at + 1)) {
        size_t end = extra.find(':', at);
        if (end == std::string::npos) break;
        std::string name = extra.substr(at + open.size(), end - at - open.size());
        // The model's block of that name and variant, from its *OpenUI line to its *CloseUI line.
        std::string head = "\n" + open + name + ":", close = "*CloseUI: *";
        size_t from = text.find(head);
        if (from == std::string::npos) continue;
        size_t to = text.find(close, from);
        if (to == std::string::npos) continue;
        to = text.find('\n', to);
        text.erase(from + 1, (to == std::string::npos ? text.size() : to + 1) - (from + 1));
    }
    return text;
}

void TemplateTest::SetUp()
{
    RootTest::SetUp();
    CtxCachePurge(TRUE);
    // The description is the model's text as the tests read it, not the model folder's file.
    written_ = ModelText() + "\n";
    ModelDriverInstall how;
    how.modelFiles = false;
    how.description = written_;
    ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
    printer_ = AddModelPrinter(printerName_.c_str());
    ASSERT_NE(printer_, nullptr) << GetLastError();
    // The spooler keeps the driver's files in its own folder: the description is edited there.
    std::vector<BYTE> info(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 3, info.data(), (DWORD)info.size(), &needed));
    DRIVER_INFO_3W* installed = (DRIVER_INFO_3W*)info.data();
    dataFile_ = installed->pDataFile;
    std::u16string driverPath = installed->pDriverPath;
    driverDir_ = driverPath.substr(0, driverPath.rfind(u'\\'));
}

void TemplateTest::TearDown()
{
    Close();
    CtxCachePurge(TRUE);
    CtxSetBuildHooks(NULL);
    DmSetDescriptionLookups(NULL);
    DmSetDefaultHooks(NULL);
    DescFreeAllCachedImages();
    PgResetFeatureModules();
    UiSetStaticPageTable(NULL);
    if (printer_) ClosePrinter(printer_);
    printer_ = NULL;
    PlatSetTestLocalTime(NULL);
    PlatSetTestAllocFailure(0, 0);
    for (PageFormNameRow* r = PageFormNameTable; r->key; r++) r->text[0] = 0;
    EnvTermLocks();
    RootTest::TearDown();
}

void TemplateTest::Open(const std::string& extra)
{
    Close();
    std::string text = (extra.empty() ? ModelText() : ModelTextFor(extra)) + "\n" + extra;
    if (text != written_) {
        // A new description: no image of the old one may be taken from the process list or
        // from its cache file.
        CtxCachePurge(TRUE);
        DescFreeAllCachedImages();
        DescDeleteCacheFile(dataFile_.c_str());
        WriteHostFile(Host(dataFile_.c_str()), text);
        written_ = text;
    }
    ctx_ = CtxOpen(printer_, printer_, NULL, CTX_KIND_GRAPHICS_REQUEST);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_NE(ctx_->image, nullptr);
}

void TemplateTest::Close()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
}

Expansion TemplateTest::Run(OutTextWriter writer)
{
    Expansion e;
    e.sizeResult = writer(ctx_, 0, NULL, &e.size);
    if (e.sizeResult < 0) return e;
    EXPECT_EQ(e.sizeResult, e.size ? 1 : 0);
    // Exactly the room the print stream gives: the text and its terminating zero.
    std::vector<BYTE> buffer(e.size + 1, 0xEE);
    e.writeResult = writer(ctx_, e.size, buffer.data(), &e.written);
    EXPECT_EQ(e.writeResult, 0);
    EXPECT_EQ(e.written, e.size) << "the write pass must fill what the size pass counted";
    if (e.size) { EXPECT_EQ(buffer[e.size], 0) << "the text ends with a zero"; }
    e.text.assign((const char*)buffer.data(), e.written);
    return e;
}

Expansion TemplateTest::Expand(const TemplateRecord* group)
{
    Expansion e;
    INT32 n = 0;
    e.sizeResult = TplExpand(ctx_, group, 0, NULL, &n);
    e.size = (DWORD)n;
    if (e.sizeResult < 0) return e;
    EXPECT_EQ(e.sizeResult, n ? 1 : 0);
    std::vector<BYTE> buffer(e.size + 1, 0xEE);
    INT32 w = -1;
    e.writeResult = TplExpand(ctx_, group, n, buffer.data(), &w);
    e.written = (DWORD)w;
    EXPECT_EQ(e.writeResult, 0);
    EXPECT_EQ(w, n) << "the write pass must fill what the size pass counted";
    if (e.size) { EXPECT_EQ(buffer[e.size], 0) << "the text ends with a zero"; }
    e.text.assign((const char*)buffer.data(), e.written);
    return e;
}

Expansion TemplateTest::ExpandItem(const char* feature, INT16 subKey)
{
    TemplateNode node = {};
    node.kind = DESC_TNODE_GROUP;
    node.group.featureKey = SymbolOf(feature);
    node.group.subKey = subKey;
    TemplateRecord group = {};
    group.thenFirst = &node;
    return Expand(&group);
}

const TemplateRecord* TemplateTest::Slot(int slot) { return ctx_->image->header.templates[slot]; }

void TemplateTest::SetOption(const char* feature, const char* valueName) { SetOptionValue(feature, OptionOf(valueName)); }

void TemplateTest::SetOptionValue(const char* feature, LONG_PTR option)
{
    UINT16 id = ItemOf(feature);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, id, option, NULL)) << feature;
    ASSERT_EQ(ItemGetOptionValueById(ctx_, id, NULL), option) << feature;
}

void TemplateTest::SetStored(UINT16 itemId, LONG_PTR value)
{
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, itemId, value, NULL)) << itemId;
}

const FeatureNode* TemplateTest::Node(const char* feature, UINT16 subKey)
{
    const FeatureNode* n = TplFindFeatureNode(SymbolOf(feature), subKey, ctx_);
    EXPECT_NE(n, nullptr) << feature;
    return n;
}

void TemplateTest::SetList(UINT16 countId, UINT16 listId, const std::vector<std::string>& rows)
{
    UtilFreeGlobal((void*)ItemGetStoredValueById(ctx_, listId, NULL));
    BYTE* list = NULL;
    if (!rows.empty()) {
        size_t bytes = 0;
        for (const auto& r : rows) bytes += r.size();
        list = (BYTE*)UtilAllocZero((DWORD)bytes);
        size_t at = 0;
        for (const auto& r : rows) {
            memcpy(list + at, r.data(), r.size());
            at += r.size();
        }
    }
    SetStored(listId, (LONG_PTR)list);
    SetStored(countId, (LONG_PTR)rows.size());
}

std::string FontRow(UINT32 id, const std::u16string& name)
{
    std::string row(PRINTER_FONT_ROW_BYTES, '\0');
    memcpy(&row[0], &id, 4);
    memcpy(&row[4], name.data(), std::min<size_t>(name.size(), 32) * 2);
    return row;
}

std::string SubstRow(const std::u16string& first, const std::u16string& second)
{
    std::string row(FONT_TABLE_ROW_BYTES, '\0');
    memcpy(&row[0], first.data(), std::min<size_t>(first.size(), 32) * 2);
    memcpy(&row[64], second.data(), std::min<size_t>(second.size(), 32) * 2);
    return row;
}
