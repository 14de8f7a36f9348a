// The job query's form check: the job's form found among the spooler's forms and written back
// into its devmode, and a job held only for a built-in form larger than every paper of the model.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "ui_jobform.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include <string.h>

namespace {
class JobFormTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        ModelDriverInstall how;
        how.dependents = {u"VX95R1us.DLL"};
        ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
        printer_ = AddModelPrinter(u"VPLX Sample");
        ASSERT_NE(printer_, nullptr);
        handles_.push_back(printer_);
        std::vector<BYTE> dm(1236);
        LONG size = (LONG)dm.size();
        ASSERT_TRUE(UiConvertDevMode(u"VPLX Sample", nullptr, (DEVMODEW*)dm.data(), &size, CDM_DRIVER_DEFAULT));
        default_ = dm;
    }
    // The 1-based position of a form among the printer's forms (0 when absent).
    short Position(const char16_t* name)
    {
        DWORD need = 0, n = 0;
        EnumFormsW(printer_, 1, nullptr, 0, &need, &n);
        std::vector<BYTE> buf(need);
        if (!EnumFormsW(printer_, 1, buf.data(), need, &need, &n)) return 0;
        const FORM_INFO_1W* f = (const FORM_INFO_1W*)buf.data();
        for (DWORD i = 0; i < n; i++)
            if (std::u16string(f[i].pName) == name) return (short)(i + 1);
        return 0;
    }
    std::vector<BYTE> default_;
};

const char16_t kRefusal[] = u"The document's paper size is larger than every paper size of this printer.";

std::u16string FormName(const DEVMODEW* dm)
{
    WCHAR n[CCHFORMNAME + 1] = {0};
    memcpy(n, dm->dmFormName, sizeof dm->dmFormName);
    return n;
}
}

TEST_F(JobFormTest, FormsAreWrittenBackAndOnlyOversizeBuiltInFormsAreHeld)
{
    enum How { BY_POSITION, BY_NAME, BY_SIZE };
    struct Case {
        const char* what;
        How how;
        const char16_t* form;  // by position or name
        short width, length;   // by size, 0.1 mm
        BOOL accepted;
        const char16_t* writtenName;  // the form name the devmode carries afterwards (NULL: untouched)
        short writtenWidth, writtenLength;
    } cases[] = {
        {"A4 by position", BY_POSITION, u"A4", 0, 0, TRUE, u"A4", 2100, 2970},
        {"A3 by name", BY_NAME, u"A3", 0, 0, TRUE, u"A3", 2970, 4200},
        {"A4 by a size 0.01 mm off", BY_SIZE, nullptr, 2101, 2969, TRUE, u"A4", 2100, 2970},
        {"a turned form on an upright paper", BY_NAME, u"Letter Rotated", 0, 0, TRUE, u"Letter Rotated", 2794, 2159},
        {"a size no form has", BY_SIZE, nullptr, 1234, 2345, TRUE, nullptr, 1234, 2345},
        {"A2 by position", BY_POSITION, u"A2", 0, 0, FALSE, u"A2", 4200, 5940},
        {"E size sheet by name", BY_NAME, u"E size sheet", 0, 0, FALSE, u"E size sheet", 8636, 11176},
        {"a name the spooler does not know", BY_NAME, u"No Such Form", 0, 0, TRUE, u"No Such Form", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> buf = default_;
        DEVMODEW* dm = (DEVMODEW*)buf.data();
        dm->dmFields &= ~(DWORD)(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME);
        ZeroMemory(dm->dmFormName, sizeof dm->dmFormName);
        dm->dmPaperWidth = dm->dmPaperLength = 0;
        if (c.how == BY_POSITION) {
            dm->dmFields |= DM_PAPERSIZE;
            dm->dmPaperSize = Position(c.form);
            ASSERT_GT(dm->dmPaperSize, 0);
        } else if (c.how == BY_NAME) {
            dm->dmFields |= DM_FORMNAME;
            memcpy(dm->dmFormName, c.form, std::char_traits<char16_t>::length(c.form) * 2);
        } else {
            dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            dm->dmPaperWidth = c.width;
            dm->dmPaperLength = c.length;
        }
        WCHAR error[128];
        memset(error, 0xCC, sizeof error);
        DEVQUERYPRINT_INFO q = {sizeof q, 1, printer_, dm, error, 128, 0};
        EXPECT_EQ(UiDevQueryPrintEx(&q), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(q.cchNeeded, 0u);
        } else {
            std::u16string text = error;
            EXPECT_EQ(text, kRefusal);
            EXPECT_EQ(q.cchNeeded, text.size() + 1);
        }
        if (c.writtenName) EXPECT_EQ(FormName(dm), c.writtenName);
        else EXPECT_EQ(FormName(dm), u"");
        EXPECT_EQ(dm->dmPaperWidth, c.writtenWidth);
        EXPECT_EQ(dm->dmPaperLength, c.writtenLength);
        if (c.writtenName && c.writtenWidth) { EXPECT_EQ(dm->dmPaperSize, Position(c.writtenName)); }
    }
}

// The model test by itself: only built-in forms are judged, against every paper upright or turned.
TEST_F(JobFormTest, OnlyBuiltInFormsMustFitAPaper)
{
    DriverContext* ctx = CtxOpen(printer_, printer_, NULL, 0x80000000u);
    ASSERT_NE(ctx, nullptr);
    struct Case {
        BOOL found, fromSize;
        DWORD flags;
        LONG cx, cy;
        BOOL fits;
    } cases[] = {
        {TRUE, FALSE, FORM_BUILTIN, 297000, 420000, TRUE},   // A3 itself
        {TRUE, FALSE, FORM_BUILTIN, 297001, 420001, TRUE},   // within 1
        {TRUE, FALSE, FORM_BUILTIN, 297002, 420000, FALSE},  // a hair wider than the widest paper
        {TRUE, FALSE, FORM_BUILTIN, 420000, 297000, TRUE},   // A3 turned
        {TRUE, FALSE, FORM_BUILTIN, 100000, 100000, TRUE},   // smaller than a paper
        {TRUE, FALSE, FORM_USER, 600000, 900000, TRUE},      // a user's form: fed by hand or named
        {TRUE, FALSE, FORM_PRINTER, 600000, 900000, TRUE},  {TRUE, TRUE, 0, 600000, 900000, TRUE},  // a size without a form
        {FALSE, FALSE, FORM_BUILTIN, 600000, 900000, TRUE},                                         // nothing matched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.cx << "x" << c.cy);
        UiJobForm form = {};
        form.found = c.found;
        form.fromSize = c.fromSize;
        form.flags = c.flags;
        form.size.cx = c.cx;
        form.size.cy = c.cy;
        EXPECT_EQ(UiJobFormFits(ctx, &form), c.fits);
    }
    CtxClose(ctx);
}

// The refusal text is cut to the caller's buffer and always terminated; the needed length is
// the whole text's.
TEST_F(JobFormTest, RefusalTextIsBoundedByTheCallersBuffer)
{
    std::vector<BYTE> buf = default_;
    DEVMODEW* dm = (DEVMODEW*)buf.data();
    dm->dmFields = (dm->dmFields & ~(DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME)) | DM_PAPERSIZE;
    const DWORD full = (DWORD)std::char_traits<char16_t>::length(kRefusal) + 1;  // with the terminator
    struct {
        DWORD capacity;
        size_t kept;
    } cases[] = {{0, 0}, {1, 0}, {10, 9}, {full, full - 1}, {200, full - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        dm->dmPaperSize = Position(u"A2");
        std::vector<WCHAR> error(c.capacity + 4, (WCHAR)0xCCCC);
        DEVQUERYPRINT_INFO q = {sizeof q, 1, printer_, dm, c.capacity ? error.data() : nullptr, c.capacity, 0};
        EXPECT_FALSE(UiDevQueryPrintEx(&q));
        EXPECT_EQ(q.cchNeeded, full);
        if (c.capacity) { EXPECT_EQ(std::char_traits<char16_t>::length(error.data()), c.kept); }
        for (size_t i = c.capacity; i < error.size(); i++) EXPECT_EQ(error[i], (WCHAR)0xCCCC) << i;
    }
    // A devmode too short for the form fields is not looked at.
    UiJobForm form;
    DEVMODEW small = *dm;
    small.dmSize = 100;
    EXPECT_FALSE(UiMatchJobForm(printer_, &small, &form));
    EXPECT_FALSE(form.found);
}
