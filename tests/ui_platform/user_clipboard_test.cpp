// The clipboard: text set in one format is read in both, in the ANSI code page for CF_TEXT; the
// clipboard must be open, and other formats are refused.
#include "ui_test.h"

namespace {
HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
    return h;
}

class ClipboardTest : public UiTest {};

TEST_F(ClipboardTest, TextSetInOneFormatIsReadInBoth)
{
    struct Case {
        UINT format;
        std::string bytes;  // the block as set, terminator included
        std::u16string wide;
        std::string ansi;
    } cases[] = {
        {CF_UNICODETEXT, std::string("A\0\xe9\0\0\0", 6), u"A\u00e9", "A\xe9"},
        {CF_TEXT, std::string("caf\xe9\0", 5), u"caf\u00e9", "caf\xe9"},
        {CF_TEXT, std::string("", 1), u"", ""},
        {CF_UNICODETEXT, std::string("x\0\0\0y\0\0\0", 8), u"x", "x"},  // up to the first terminator
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenClipboard(NULL));
        EmptyClipboard();
        ASSERT_TRUE(SetClipboardData(c.format, Block(c.bytes.data(), c.bytes.size()))) << c.format;
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        HANDLE w = GetClipboardData(CF_UNICODETEXT);
        HANDLE a = GetClipboardData(CF_TEXT);
        ASSERT_TRUE(w && a);
        EXPECT_EQ(std::u16string((const char16_t*)GlobalLock(w)), c.wide);
        EXPECT_EQ(std::string((const char*)GlobalLock(a)), c.ansi);
        GlobalUnlock(w);
        GlobalUnlock(a);
        EXPECT_TRUE(CloseClipboard());
    }
}

TEST_F(ClipboardTest, ClosedClipboardAndOtherFormatsAreRefused)
{
    EXPECT_FALSE(GetClipboardData(CF_TEXT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(OpenClipboard(NULL));
    EXPECT_FALSE(OpenClipboard(NULL));  // open already
    HGLOBAL refused = Block("x", 1);
    EXPECT_FALSE(SetClipboardData(2 /* CF_BITMAP */, refused));
    GlobalFree(refused);  // a refused block stays the caller's
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetClipboardData(CF_TEXT));  // nothing on it
    CloseClipboard();
}
}  // namespace
