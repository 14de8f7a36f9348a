// Message boxes of the user-interface build, as the headless window layer records them: the
// texts built from the language library's templates and the request's arguments, the answers,
// the system-error box, the progress window, and the warnings of refused setting files.
#include "devmode_fixture.h"
#include <vplxui.h>
#include "devcomm/bidi.h"
#include "devcomm/devcomm_state.h"
#include "settings/resources/res_messages.h"
#include "settings/base/loc_names.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "session/ctx_open.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include "settings/context/context_control_ids.h"

namespace {

int g_answer;

int Answer(void*, const PLAT_UI_MSGBOX*) { return g_answer; }

class MessagesUiTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        g_answer = 0;
        PLAT_UI_SCRIPT script = {NULL, NULL, Answer, NULL};
        PlatUiSetScript(&script);
        PlatUiClearRecords();
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        DevmodeTest::TearDown();
    }
    // The text of string id of the context's library.
    std::u16string Str(UINT id)
    {
        WCHAR buf[1100];
        ResLoadString(ctx_, id, buf, 1100, FALSE);
        return buf;
    }
    PLAT_UI_MSGBOX Box(UINT index)
    {
        PLAT_UI_MSGBOX box = {};
        EXPECT_TRUE(PlatUiGetMessageBox(index, &box));
        return box;
    }
    DriverContext* ctx_ = nullptr;
};

TEST_F(MessagesUiTest, RequestsBuildTheirTexts)
{
    UINT16 numbers[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Row {
        const char* name;
        MessageRequest r;
        BOOL shown;
        std::u16string text;
    };
    std::u16string printer = LocGetPrinterName(ctx_);
    const Row rows[] = {
        {"prefix and suffix",
         {7002, 0, MB_ICONWARNING, MB_OK, u"A", DLG_ARG_NONE, 0, NULL, u"B"},
         TRUE,
         u"A\r\n\r\n" + Str(7002) + u"\r\n\r\nB\r\n\r\n"},
        {"a text",
         {10023, 0, MB_ICONWARNING, MB_OK, NULL, DLG_ARG_TEXT, 0, u"C:\\a.vsu", NULL},
         TRUE,
         u"The settings file C:\\a.vsu cannot be loaded: it does not exist or cannot be read, it was saved for another printer "
         u"model, driver version or display language, or it holds settings that the administrator has locked."},
        {"three numbers, the template takes two",
         {15002, 0, 0, MB_OK, NULL, DLG_ARG_NUMBERS, 3, numbers, NULL},
         TRUE,
         u"1 / 2"},
        // "a count outside 1-8 passes only the first number"
        {"nine numbers: only the first is passed",
         {15002, 0, 0, MB_OK, NULL, DLG_ARG_NUMBERS, 9, numbers, NULL},
         TRUE,
         u"1 / 0"},
        {"one number for two conversions: the rest are 0",
         {15002, 0, 0, MB_OK, NULL, DLG_ARG_NUMBERS, 1, numbers + 6, NULL},
         TRUE,
         u"7 / 0"},
        {"a text for a number template", {15000, 0, 0, MB_OK, NULL, DLG_ARG_TEXT, 0, u"x", NULL}, FALSE, u""},
        {"numbers for a text template", {10023, 0, 0, MB_OK, NULL, DLG_ARG_NUMBERS, 1, numbers, NULL}, FALSE, u""},
        {"an argument of kind 0", {7002, 0, 0, MB_OK, NULL, DLG_ARG_NONE, 0, u"x", NULL}, FALSE, u""},
        {"numbers with a count of 0", {15002, 0, 0, MB_OK, NULL, DLG_ARG_NUMBERS, 0, numbers, NULL}, FALSE, u""},
        {"a caption string", {7002, 153, MB_ICONWARNING, MB_OKCANCEL, NULL, DLG_ARG_NONE, 0, NULL, NULL}, TRUE, Str(7002)},
    };
    UINT shown = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        INT32 answer = DlgShowMessage(ctx_, &r.r, NULL);
        EXPECT_EQ(answer != 0, r.shown);
        ASSERT_EQ(PlatUiGetMessageBoxCount(), shown + (r.shown ? 1 : 0));
        if (!r.shown) continue;
        PLAT_UI_MSGBOX box = Box(shown++);
        EXPECT_EQ(std::u16string(box.text), r.text);
        EXPECT_EQ(std::u16string(box.caption), r.r.captionId ? Str(r.r.captionId) : printer);
        EXPECT_EQ(box.flags, (UINT)(r.r.iconStyle | r.r.buttonStyle));
    }
    EXPECT_EQ(DlgShowMessage(ctx_, NULL, NULL), 0);
}

TEST_F(MessagesUiTest, AnswersAndSystemErrors)
{
    g_answer = IDCANCEL;
    EXPECT_EQ(DlgAskWarningOkCancel(ctx_, NULL, 7002), IDCANCEL);
    EXPECT_EQ(Box(0).flags, (UINT)(MB_ICONWARNING | MB_OKCANCEL));
    g_answer = 0;
    EXPECT_EQ(DlgShowWarning(ctx_, NULL, 7002), IDOK);
    EXPECT_EQ(DlgShowMessageStyled(ctx_, NULL, 7002, MB_ICONINFORMATION, MB_OK), IDOK);
    EXPECT_EQ(Box(2).flags, (UINT)MB_ICONINFORMATION);
    // A code the system has a text for shows it; one without shows nothing; both give 1.
    EXPECT_EQ(DlgShowSystemError(ctx_, ERROR_FILE_NOT_FOUND, NULL), 1);
    ASSERT_EQ(PlatUiGetMessageBoxCount(), 4u);
    EXPECT_NE(std::u16string(Box(3).text), u"");
    EXPECT_EQ(DlgShowSystemError(ctx_, 0x2BADBEEF, NULL), 1);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 4u);
}

TEST_F(MessagesUiTest, ProgressWindowShowsItsText)
{
    HWND w = DlgOpenProgress(ctx_, NULL, 7001);
    ASSERT_NE(w, nullptr);
    WCHAR text[256];
    GetWindowTextW(w, text, 256);
    EXPECT_EQ(std::u16string(text), std::u16string(LocGetPrinterName(ctx_)));
    GetDlgItemTextW(w, CTL_PROGRESS_MESSAGE, text, 256);
    EXPECT_EQ(std::u16string(text), Str(7001));
    DlgCloseProgress(ctx_, w);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MessagesUiTest, RefusedSettingFilesWarn)
{
    std::u16string file = driverDir_ + u"\\In.vsu";
    std::string section = "[" + U8(LocGetPrinterName(ctx_)) + "]\r\n";
    auto header = [&](int machine) {
        return "VsuVersion=322\r\nVsuMachine=" + std::to_string(machine) +
               "\r\nVsuLanguage=" + std::to_string(Stored(ctx_, ITEM_vdmLanguageID)) + "\r\n";
    };
    // Another model: message 10023 with the path, unless silent or a quality file.
    WriteHostFile(Host((LPCWSTR)file.c_str()), section + header(190) + "dmCopies=3\r\n");
    struct Row {
        UINT32 flags;
        UINT boxes;
    };
    const Row rows[] = {{VSU_PRESET, 1}, {VSU_PRESET | VSU_SILENT, 0}, {VSU_QUALITY, 0}};
    for (const Row& r : rows) {
        PlatUiClearRecords();
        // "A refused header: the load returns 1 with status 1"
        EXPECT_EQ(VsuLoadFile(printer_, (LPCWSTR)file.c_str(), r.flags, ctx_), 1);
        EXPECT_EQ(CtxGetFileLoadError(ctx_), VSU_STATUS_REFUSED);
        ASSERT_EQ(PlatUiGetMessageBoxCount(), r.boxes) << r.flags;
        if (r.boxes) { EXPECT_NE(std::u16string(Box(0).text).find(file), std::u16string::npos); }
    }
    // A locked tray that differs in a plain load: status 3, message 12041, nothing read.
    ItemSetStoredValueById(ctx_, 10419, 1, NULL);  // the tray lock
    ItemSetStoredValueById(ctx_, ITEM_dmDefaultSource, 7, NULL);
    ItemSetStoredValueById(ctx_, ITEM_dmCopies, 1, NULL);
    WriteHostFile(Host((LPCWSTR)file.c_str()), section + header(189) + "dmDefaultSource=8\r\ndmCopies=3\r\n");
    PlatUiClearRecords();
    EXPECT_EQ(VsuLoadFile(printer_, (LPCWSTR)file.c_str(), 0, ctx_), 0);
    EXPECT_EQ(CtxGetFileLoadError(ctx_), VSU_STATUS_LOCKED);
    EXPECT_EQ(Stored(ctx_, ITEM_dmCopies), 1);
    ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
    std::u16string expected =
        u"The settings file " + file +
        u" holds settings that differ from the settings the administrator has locked. The file was not loaded.";
    EXPECT_EQ(std::u16string(Box(0).text), expected);
    // The same value in the file passes the lock.
    WriteHostFile(Host((LPCWSTR)file.c_str()), section + header(189) + "dmDefaultSource=7\r\ndmCopies=3\r\n");
    VsuLoadFile(printer_, (LPCWSTR)file.c_str(), 0, ctx_);
    EXPECT_EQ(CtxGetFileLoadError(ctx_), VSU_STATUS_OK);
    EXPECT_EQ(Stored(ctx_, ITEM_dmCopies), 3);
}

}  // namespace

namespace {
// The printer query's progress window and warning go to the message layer by default: the
// window lives from open to close in the context's devcomm record, the warning is a box.
TEST_F(MessagesUiTest, PrinterQueryShowsProgressAndWarning)
{
    const BidiStateOps* ops = BidiGetStateOps();
    ASSERT_NE(ops->openProgress, nullptr);
    ASSERT_TRUE(ops->openProgress(ctx_, NULL, STR_MSG_READING_CONFIGURATION));
    HWND* slot = BidiGetProgressSlot(ctx_);
    ASSERT_NE(slot, nullptr);
    HWND w = *slot;
    ASSERT_TRUE(IsWindow(w));
    WCHAR text[256];
    GetDlgItemTextW(w, CTL_PROGRESS_MESSAGE, text, 256);
    EXPECT_EQ(std::u16string(text), Str(STR_MSG_READING_CONFIGURATION));
    ops->closeProgress(ctx_);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(*slot, nullptr);
    ops->closeProgress(ctx_);  // nothing open: nothing to do
    ops->showWarning(ctx_, NULL, STR_MSG_CONFIGURATION_UNREAD);
    ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
    EXPECT_EQ(std::u16string(Box(0).text), Str(STR_MSG_CONFIGURATION_UNREAD));
    EXPECT_EQ(Box(0).flags, (UINT)(MB_ICONWARNING | MB_OK));
}
}  // namespace
