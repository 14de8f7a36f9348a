// The graphics library's own forms of shared settings code: the low-byte feature type, the
// device-state load at context creation that only reads, and the feature-module table with no
// dialogs and the print-type module's event callback for printing.
#include "features/quality_profiles.h"
#include "tpl_fixture.h"
#include "features/quality_profiles.h"
#include <winspool.h>
#include <tuple>
#include "rules/rule_lookup.h"
#include "settings/context/context_event_records.h"
#include "settings/devmode/devmode_fields.h"
#include "features/module_table.h"
#include "settings/items/item_pjl_table.h"
#include "storage/device_state.h"
#include "storage/prn_fonts.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "settings/base/reg_values.h"
#include "session/ctx_open.h"
#include "settings/context/context.h"

namespace {

class GrVariants : public TemplateTest {
public:
    void SetUp() override
    {
        TemplateTest::SetUp();
        Open();
    }

    typedef std::tuple<std::u16string, DWORD, std::vector<BYTE>> PrinterValue;
    // Every printer-data value of the queue, in enumeration order.
    std::vector<PrinterValue> PrinterData()
    {
        std::vector<PrinterValue> all;
        for (DWORD i = 0;; i++) {
            WCHAR name[256];
            BYTE data[4096];
            DWORD nameBytes = 0, type = 0, dataBytes = 0;
            if (EnumPrinterDataW(printer_, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) !=
                ERROR_SUCCESS)
                break;
            all.emplace_back(std::u16string(name), type, std::vector<BYTE>(data, data + dataBytes));
        }
        return all;
    }
    std::string DeviceInfoIni()
    {
        WCHAR path[MAX_PATH];
        EXPECT_NE(PathJoinDataDir(path, MAX_PATH, u"VX00C171.ini", ctx_), nullptr);
        return Host(path);
    }
};

TEST_F(GrVariants, FeatureTypeLowFoldsThePickOneFamily)
{
    const UINT16 fontTable = ItemOf("VPD_RADIOLIST_8");
    ASSERT_EQ(DescGetFeatureType(fontTable, ctx_), 0x401) << "the model's font-table feature";
    EXPECT_EQ(DescGetFeatureTypeLow(fontTable, ctx_), 1);
    EXPECT_EQ(DescGetFeatureTypeLow(ITEM_wdmChapterTrayNum, ctx_), 0) << "no node";
}

TEST_F(GrVariants, CreationReadsTheCachedDeviceStateAndChangesNothing)
{
    const DWORD flag = 0;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"BidiFlag", REG_DWORD, (LPBYTE)&flag, 4), (DWORD)ERROR_SUCCESS);
    const std::string ini = DeviceInfoIni();
    const std::string section = "[" + U8(printerName_.c_str()) + "]\r\nBidiFlag=1\r\nBidiFunc=5\r\n";
    WriteHostFile(ini, section);
    Close();
    std::vector<PrinterValue> before = PrinterData();
    ASSERT_FALSE(before.empty());
    ctx_ = CtxOpen(printer_, printer_, NULL, CTX_KIND_GRAPHICS_REQUEST);
    ASSERT_NE(ctx_, nullptr);
    EXPECT_EQ(DmGetCurBidiFunc(ctx_), 5u) << "the cached section was read";
    EXPECT_EQ(PrinterData(), before) << "the queue's printer data stays as it was";
    EXPECT_EQ(ReadHostFile(ini), section) << "the cached section stays as it was";

    // Loaded again: in server-client mode the cache is not read; without the flag neither.
    struct Case {
        LONG_PTR serverClientMode;
        const char* flagLine;
        UINT32 want;
    } cases[] = {{0, "BidiFlag=1", 5}, {1, "BidiFlag=1", 0}, {0, "BidiFlag=0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.serverClientMode << " " << c.flagLine);
        const std::string text = "[" + U8(printerName_.c_str()) + "]\r\n" + c.flagLine + "\r\nBidiFunc=5\r\n";
        WriteHostFile(ini, text);
        DmSetCurBidiFunc(ctx_, 0);
        SetStored(714, c.serverClientMode);
        ASSERT_EQ(DmGetCurServerClientMode(ctx_), (UINT32)c.serverClientMode);
        EXPECT_EQ(PrnDataLoadDeviceStateForPrinting(ctx_), 1);
        EXPECT_EQ(DmGetCurBidiFunc(ctx_), c.want);
        EXPECT_EQ(PrinterData(), before);
        EXPECT_EQ(ReadHostFile(ini), text);
    }
}

// "Load every storage class of items and the font tables from the queue's printer data": a
// graphics context has the queue's font substitution table, and reading it writes nothing.
TEST_F(GrVariants, CreationReadsTheQueuesFontSubstitutionTable)
{
    // The queue gets the description's table as the property sheets store it.
    ASSERT_EQ(PrnDataSaveFontSubstTable(printer_, ctx_, PRNDATA_FONTS_FROM_DESCRIPTION), 1);
    Close();
    BYTE raw[2] = {0, 0};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"FontTableNum", &type, raw, sizeof raw, &needed), (DWORD)ERROR_SUCCESS);
    const LONG_PTR rows = raw[0] | raw[1] << 8;
    ASSERT_GT(rows, 0) << "the installed queue holds a substitution table";
    std::vector<PrinterValue> before = PrinterData();
    ctx_ = CtxOpen(printer_, printer_, NULL, CTX_KIND_GRAPHICS_REQUEST);
    ASSERT_NE(ctx_, nullptr);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFontTableNum, NULL), rows);
    EXPECT_NE(ItemGetStoredValueById(ctx_, ITEM_vdmFontTable, NULL), 0);
    EXPECT_EQ(PrinterData(), before);
}

TEST_F(GrVariants, FeatureModuleTableOfTheGraphicsLibrary)
{
    INT32 count = 0;
    const FeatureModuleRow* rows = TblGetFeatureModuleTable(&count);
    ASSERT_EQ(count, FEATURE_MODULE_COUNT);
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].dialog, &ModDialogNone);
        if (i == FM_PRINT_TYPE) { EXPECT_EQ(rows[i].event, &PgPrintTypeEventForPrinting); }
    }
    EXPECT_EQ(ModDialogNone(ctx_, NULL, NULL, 0x110, 0, 0, NULL), 0);
    // Event 17 (run the device query now) reaches the modules and nobody answers it.
    struct {
        UINT64 owner;
        INT32 answer;
    } query = {0x1234, 0};
    CtxBroadcastEvent(ctx_, 17, &query);
    EXPECT_EQ(query.answer, 0);
    EXPECT_EQ(query.owner, 0x1234u);
    // Event 54 through the context's copy of the table.
    EXPECT_EQ(ItemGetAutoOutputPaper(ctx_), ItemIsLetterPaperRegion(ctx_) ? DMPAPER_LETTER : DMPAPER_A4);
}

TEST_F(GrVariants, PrintTypeEvents)
{
    // Events this build does not answer leave their data alone.
    for (UINT event : {1u, 2u, 14u, 17u, 21u, 31u, 33u, 36u, 53u, 55u, 65u, 68u}) {
        SCOPED_TRACE(event);
        UINT64 data[3] = {7, 7, 7};
        EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, event, data, NULL), 0);
        EXPECT_EQ(data[0], 7u);
        EXPECT_EQ(data[1], 7u);
        EXPECT_EQ(data[2], 7u);
    }
    // "answers the events 30, 32, 34, 35, 54, 66 and 67 exactly as the print-type module's event
    // callback does": 34 writes the remembered colour-matching mode back and 35 forgets it.
    ItemSetStoredValueById(ctx_, ITEM_vdmAdjustMode, 0, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmColorMatchingMode, 201, NULL);
    PgQualityRememberMatchingMode(ctx_);
    ASSERT_NE(PgQualityGetRemembered(ctx_), nullptr);
    EXPECT_EQ(PgQualityGetRemembered(ctx_)->mask, 0x1);
    ItemSetStoredValueById(ctx_, ITEM_vdmColorMatchingMode, 2, NULL);
    int page = 0;
    EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 34, &page, NULL), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmColorMatchingMode, NULL), 201);
    EXPECT_EQ(PgQualityGetRemembered(ctx_)->mask, 0);  // event 35 followed
    PgQualityRememberMatchingMode(ctx_);
    EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 35, &page, NULL), 1);
    EXPECT_EQ(PgQualityGetRemembered(ctx_)->mask, 0);
    // 30: the answer is cleared.
    void* all = (void*)1;
    EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 30, &all, NULL), 1);
    EXPECT_EQ(all, nullptr);
    // 54: the size class is small.
    INT64 sizeClass = 9;
    EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 54, &sizeClass, NULL), 1);
    EXPECT_EQ(sizeClass, 1);
    // 67: the changed control is marked.
    ControlRow changed = {};
    changed.flags = 0x100;
    ControlRow* changedRef = &changed;
    EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 67, &changedRef, NULL), 1);
    EXPECT_EQ(changed.flags, 0x102u);
}

TEST_F(GrVariants, PrintTypeEventProposesTheFeatureDefault)
{
    struct Case {
        UINT16 item;
        bool mapped;  // the default goes through the value map
    } cases[] = {{13, true}, {58, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ItemDescriptor* row = ItemFindById(ctx_, c.item);
        ASSERT_NE(row, nullptr);
        INT32 def = DescGetFeatureDefault(c.item, ctx_);
        LONG_PTR want = c.mapped ? ItemOptionToStoredValue(ctx_, row, def) : def;
        if (c.mapped) { EXPECT_NE(want, def) << "the test needs a default that the map changes"; }
        DmValueEventData e = {NULL, row, 0xDEAD, 0};
        EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 32, &e, NULL), 1);
        EXPECT_EQ((LONG_PTR)(INT32)e.value, want);
    }
}

TEST_F(GrVariants, PrintTypeEventHidesDeviceControlsOfTheChapterTrayPage)
{
    struct Case {
        UINT16 page, control;
        LONG_PTR copyGuard, watermark;
        UINT32 want;  // from the state 0xE
    } cases[] = {
        {1003, 2928, 1, 0, 0xD}, {1003, 2929, 1, 0, 0xD}, {1003, 2974, 1, 0, 0xD}, {1003, 2928, 0, 1, 0xE},
        {1003, 2088, 0, 1, 0xD}, {1003, 2092, 0, 1, 0xD}, {1003, 2406, 0, 1, 0xD}, {1003, 2407, 0, 1, 0xD},
        {1003, 2093, 1, 1, 0xE}, {1003, 2087, 1, 1, 0xE}, {1003, 2406, 1, 0, 0xE}, {1004, 2928, 1, 1, 0xE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.control << " " << c.copyGuard << c.watermark);
        SetStored(541, c.copyGuard);
        SetStored(542, c.watermark);
        PageRow page = {};
        page.pageId = c.page;
        ControlRow control = {};
        control.controlId = c.control;
        control.state = 0xE;
        PgControlEventData e = {&page, &control};
        EXPECT_EQ(PgPrintTypeEventForPrinting(ctx_, 66, &e, NULL), 1);
        EXPECT_EQ(control.state, c.want);
    }
}

// The graphics library runs as the printing user, for whom a machine-wide write fails: it writes
// none, neither the driver key's values nor any other (what the install work would write there
// waits for the printer interface), and says so; reading them is left as it is.
TEST_F(GrVariants, WritesNoMachineWideValue)
{
    const WCHAR text[] = u"C:\\Spool";
    const DWORD bytes = sizeof text;
    SetLastError(0);
    EXPECT_FALSE(RegWriteDriverValue(u"SpoolDirectory", text, bytes));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    SetLastError(0);
    EXPECT_FALSE(RegWriteHklmValue(u"SOFTWARE\\VplxTest", u"Value", text, bytes, REG_SZ));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    HKEY key = NULL;
    EXPECT_NE(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VplxTest", &key), ERROR_SUCCESS);
    WCHAR back[32] = {};
    EXPECT_FALSE(RegReadDriverRegistry(u"SpoolDirectory", back, sizeof back));

    // A value already there (an administrator's) is read as before.
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, REG_DRIVER_KEY, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"SpoolDirectory", 0, REG_SZ, (const BYTE*)text, bytes), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(RegReadDriverRegistry(u"SpoolDirectory", back, sizeof back));
    EXPECT_EQ(std::u16string(back), std::u16string(text));
}

}  // namespace
