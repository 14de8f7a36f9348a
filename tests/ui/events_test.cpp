// Document and printer events, the driver upgrade, the job query and the document-start texts.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "ui_tables.h"
#include "settings/base/loc_files.h"
#include <string.h>

namespace {
class EventsTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        ModelDriverInstall how;
        how.dependents = {u"VX95R1us.DLL", u"VX95H1us.DLL"};
        ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
        printer_ = AddModelPrinter(u"VPLX Sample");
        ASSERT_NE(printer_, nullptr);
        handles_.push_back(printer_);
    }
    void SetHelpFile(const char16_t* name)
    {
        std::u16string n = u"HelpFileName";
        if (!name) {
            DeletePrinterDataW(printer_, &n[0]);
            return;
        }
        std::u16string v = name;
        ASSERT_EQ(SetPrinterDataW(printer_, &n[0], REG_SZ, (LPBYTE)v.c_str(), (DWORD)(v.size() + 1) * 2),
                  (DWORD)ERROR_SUCCESS);
    }
    std::string Block()
    {
        DocStartTextRow rows[DOC_TEXT_ROWS];
        memset(rows, 0xCC, sizeof rows);
        DocBuildStartTexts(printer_, rows);
        return std::string((const char*)rows, sizeof rows);
    }
};

// The block as the graphics library must receive it: four packed rows of 526 bytes.
std::string Golden(const char16_t* const texts[3])
{
    std::string b(2104, '\0');
    const UINT16 keys[4] = {731, 733, 735, 0}, ids[4] = {15000, 15001, 15002, 0};
    for (int r = 0; r < 4; r++) {
        size_t at = (size_t)r * 526;
        memcpy(&b[at], &keys[r], 2);
        memcpy(&b[at + 2], &ids[r], 2);
        if (r < 3 && texts[r]) memcpy(&b[at + 4], texts[r], std::char_traits<char16_t>::length(texts[r]) * 2);
    }
    return b;
}
}

TEST_F(EventsTest, StartTextsBlockIsGolden)
{
    const char16_t* texts[3] = {u"a, b, c", u"a., b., c.", u"Page 1"};
    const char16_t* none[3] = {nullptr, nullptr, nullptr};
    struct Case {
        const char16_t* helpFile;
        bool loaded;
    } cases[] = {
        {u"VX95H1us.chm", true},
        {u"VX95H1us.HLP", true},
        // Only the file name counts: the library is looked for in the driver folder.
        {u"..\\..\\..\\elsewhere\\VX95H1us.chm", true},
        {u"C:\\Temp\\VX95H1us.chm", true},
        {u"VX95H1xx.chm", false},
        {u"noextension", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpFile ? std::string(c.helpFile, c.helpFile + std::char_traits<char16_t>::length(c.helpFile))
                                : "none");
        ASSERT_NO_FATAL_FAILURE(SetHelpFile(c.helpFile));
        EXPECT_EQ(Block(), Golden(c.loaded ? texts : none));
    }
}

TEST_F(EventsTest, DocumentEventAnswers)
{
    struct Case {
        INT event;
        INT answer;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {DOCUMENTEVENT_CREATEDCPRE, 1},
        {DOCUMENTEVENT_CREATEDCPOST, 1},
        {DOCUMENTEVENT_RESETDCPRE, 0},
        {DOCUMENTEVENT_STARTDOC, 1},
        {DOCUMENTEVENT_STARTPAGE, 1},
        {DOCUMENTEVENT_ENDPAGE, 0},
        {DOCUMENTEVENT_STARTDOCPOST, 1},
        {DOCUMENTEVENT_ENDDOC, 0},
        {DOCUMENTEVENT_QUERYFILTER, 0},
        {99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(UiDocumentEvent(printer_, NULL, c.event, 0, nullptr, 0, nullptr), c.answer);
    }
}

// The print type and the interface flag of the user settings file that skip the credential step.
TEST_F(EventsTest, MergeOverlayPrintTypeAndApiFlag)
{
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(LocGetUserIniPathByHandle(path, NULL, 0, printer_));
    struct Case {
        const char* prnMethod;
        const char* apiUse;
        BOOL mergeOrOverlay;
        INT32 api;
    } cases[] = {
        {"5", nullptr, TRUE, 0}, {"7", "0", TRUE, 0},     {"10", nullptr, FALSE, 0},
        {"0", "1", FALSE, 1},    {"", nullptr, FALSE, 0}, {"75", "3", TRUE, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prnMethod);
        std::string ini = std::string("[VPLX Sample]\nPrnMethod=") + c.prnMethod + "\n";
        if (c.apiUse) ini += std::string("APIUseFlag=") + c.apiUse + "\n";
        WriteHostFile(Host(path), ini);
        EXPECT_EQ(UiIsMergeOrOverlayPrnMethod(printer_), c.mergeOrOverlay);
        EXPECT_EQ(UiGetApiUseFlag(printer_), c.api);
    }
}

TEST_F(EventsTest, PrinterEventsUpgradeAndJobQuery)
{
    struct Case {
        INT event;
        const char16_t* printer;
        BOOL answer;
    } cases[] = {
        {PRINTER_EVENT_INITIALIZE, u"VPLX Sample", TRUE},
        {PRINTER_EVENT_INITIALIZE, u"No Such Printer", FALSE},
        {PRINTER_EVENT_ADD_CONNECTION, u"No Such Printer", FALSE},
        {PRINTER_EVENT_DELETE_CONNECTION, u"No Such Printer", TRUE},
        {PRINTER_EVENT_DELETE, u"No Such Printer", TRUE},
        {PRINTER_EVENT_DELETE, u"VPLX Sample", TRUE},
        {PRINTER_EVENT_CACHE_REFRESH, u"VPLX Sample", TRUE},
        {42, u"No Such Printer", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        std::u16string n = c.printer;
        EXPECT_EQ(UiPrinterEvent(&n[0], c.event, 0, 0), c.answer);
    }
    std::u16string name = u"VPLX Sample";
    DRIVER_UPGRADE_INFO_1 info = {&name[0], nullptr};
    SetLastError(0);
    EXPECT_FALSE(UiUpgradePrinter(2, (LPBYTE)&info));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(UiUpgradePrinter(1, nullptr));
    // The upgrade republishes the driver's file names as printer data.
    EXPECT_TRUE(UiUpgradePrinter(1, (LPBYTE)&info));
    WCHAR value[MAX_PATH] = {0};
    DWORD type = 0, need = 0;
    std::u16string key = u"SPLUserModePrinterDriver";
    EXPECT_EQ(GetPrinterDataW(printer_, &key[0], &type, (LPBYTE)value, sizeof value, &need), (DWORD)ERROR_SUCCESS);

    // The job query: no record refuses, no devmode accepts, a devmode that merges accepts.
    EXPECT_FALSE(UiDevQueryPrintEx(nullptr));
    DEVQUERYPRINT_INFO q = {sizeof q, 1, printer_, nullptr, nullptr, 0, 0};
    EXPECT_TRUE(UiDevQueryPrintEx(&q));
    std::vector<BYTE> dm(1236);
    LONG size = (LONG)dm.size();
    ASSERT_TRUE(UiConvertDevMode(u"VPLX Sample", nullptr, (DEVMODEW*)dm.data(), &size, CDM_DRIVER_DEFAULT));
    q.pDevMode = (DEVMODEW*)dm.data();
    EXPECT_TRUE(UiDevQueryPrintEx(&q));
}
