// Devmode conversion and the silent document properties: the modes and buffer sizes, what
// lands in the caller's buffer and that nothing lands past it.
#include "ui_fixture.h"
#include "ui_entry.h"
#include <string.h>

namespace {
const BYTE kCanary = 0x5A;

class ConvertTest : public UiTest {
protected:
    // The driver's default devmode (exchange size).
    std::vector<BYTE> Default()
    {
        std::vector<BYTE> dm(1236);
        LONG size = (LONG)dm.size();
        EXPECT_TRUE(UiConvertDevMode(u"VPLX Sample", nullptr, (DEVMODEW*)dm.data(), &size, CDM_DRIVER_DEFAULT));
        return dm;
    }
};

bool CanariesFrom(const std::vector<BYTE>& b, size_t from)
{
    for (size_t i = from; i < b.size(); i++)
        if (b[i] != kCanary) return false;
    return true;
}
}

TEST_F(ConvertTest, ModesAndSizes)
{
    std::vector<BYTE> in = Default();
    ASSERT_EQ(((DEVMODEW*)in.data())->dmSize, 220);
    ASSERT_EQ(((DEVMODEW*)in.data())->dmDriverExtra, 1016);
    struct Case {
        const char* what;
        DWORD mode;
        LONG size;       // *size on the way in
        WORD outPublic;  // the output's header before the call (0: none)
        BOOL result;
        LONG sizeAfter;
        DWORD error;       // with a FALSE result (0: not checked)
        WORD publicAfter;  // dmSize of the output after success
    } cases[] = {
        {"default, one byte short", CDM_DRIVER_DEFAULT, 1235, 0, FALSE, 1236, ERROR_INSUFFICIENT_BUFFER, 0},
        {"default", CDM_DRIVER_DEFAULT, 1236, 0, TRUE, 1236, 0, 220},
        {"default, larger buffer", CDM_DRIVER_DEFAULT, 4000, 0, TRUE, 1236, 0, 220},
        {"3.51, one byte short", CDM_CONVERT351, 1203, 0, FALSE, 1204, ERROR_INSUFFICIENT_BUFFER, 0},
        {"3.51", CDM_CONVERT351, 1204, 0, TRUE, 1204, 0, 188},
        {"convert", CDM_CONVERT, 1236, 220, TRUE, 1236, 0, 220},
        {"convert into an NT 3.51 header", CDM_CONVERT, 1204, 188, TRUE, 1204, 0, 188},
        // CDM_CONVERT "otherwise": "S on return unchanged", 0, ERROR_INVALID_PARAMETER.
        {"convert, output claims more than the size", CDM_CONVERT, 1235, 220, FALSE, 1235, ERROR_INVALID_PARAMETER, 0},
        {"unknown mode", 8, 1236, 0, FALSE, 1236, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> out((size_t)c.size + 256, kCanary);
        DEVMODEW* o = (DEVMODEW*)out.data();
        if (c.outPublic) {
            memset(out.data(), 0, (size_t)c.outPublic + 1016);
            o->dmSize = c.outPublic;
            o->dmDriverExtra = 1016;
            o->dmSpecVersion = c.outPublic == 188 ? 0x320 : 0x401;
        }
        LONG size = c.size;
        SetLastError(0);
        BOOL r = UiConvertDevMode(u"VPLX Sample", (DEVMODEW*)in.data(), o, &size, c.mode);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(size, c.sizeAfter);
        if (!r && c.error) { EXPECT_EQ(GetLastError(), c.error); }
        if (r) {
            EXPECT_EQ(o->dmSize, c.publicAfter);
            EXPECT_EQ(o->dmDriverExtra, 1016);
            EXPECT_EQ(o->dmSpecVersion, c.publicAfter == 188 ? 0x320 : 0x401);
        }
        // Nothing beyond the bytes the call may fill.
        size_t bound = r ? (size_t)size : (c.outPublic ? (size_t)c.outPublic + 1016 : 0);
        EXPECT_TRUE(CanariesFrom(out, bound)) << "written past " << bound;
    }
    LONG size = 1236;
    SetLastError(0);
    EXPECT_FALSE(UiConvertDevMode(u"VPLX Sample", (DEVMODEW*)in.data(), nullptr, nullptr, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(UiConvertDevMode(u"No Such Printer", nullptr, (DEVMODEW*)in.data(), &size, CDM_DRIVER_DEFAULT));
}

TEST_F(ConvertTest, SilentDocumentProperties)
{
    std::vector<BYTE> out(1236 + 256, kCanary);
    DEVMODEW* o = (DEVMODEW*)out.data();
    // The size answer, whatever the output.
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", o, nullptr, 0), 1236);
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", nullptr, nullptr, DM_OUT_BUFFER), 1236);
    EXPECT_EQ(UiAdvancedDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", nullptr, nullptr), 1236);
    EXPECT_TRUE(CanariesFrom(out, 0));

    // The printer's settings out; an application's orientation merged in.
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", o, nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(o->dmSize, 220);
    EXPECT_EQ(o->dmDriverExtra, 1016);
    EXPECT_EQ(o->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_TRUE(CanariesFrom(out, 1236));
    std::vector<BYTE> in(out.begin(), out.begin() + 1236);
    DEVMODEW* i = (DEVMODEW*)in.data();
    i->dmOrientation = DMORIENT_LANDSCAPE;
    i->dmFields |= DM_ORIENTATION;
    std::fill(out.begin(), out.end(), kCanary);
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", o, i, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(o->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_TRUE(CanariesFrom(out, 1236));

    // An input of the 3.51 size gives an output of that size.
    std::vector<BYTE> small(1204);
    LONG size = (LONG)small.size();
    ASSERT_TRUE(UiConvertDevMode(u"VPLX Sample", i, (DEVMODEW*)small.data(), &size, CDM_CONVERT351));
    std::fill(out.begin(), out.end(), kCanary);
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", o, (DEVMODEW*)small.data(),
                                   DM_IN_BUFFER | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(o->dmSize, 188);
    EXPECT_TRUE(CanariesFrom(out, 1204));

    // A prompt runs the document sheet; with no user to act, its loop gives up and the request fails.
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", o, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
    // The sheet entry without sheet information runs the silent path.
    DOCUMENTPROPERTYHEADER h = {sizeof h, 0, printer_, (LPWSTR)u"VPLX Sample", nullptr, nullptr, 0, 0};
    EXPECT_EQ(UiDocumentPropertySheets(nullptr, (LPARAM)&h), 1236);
    EXPECT_EQ(h.cbOut, 1236u);
}
