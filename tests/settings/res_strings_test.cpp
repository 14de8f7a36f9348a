// Strings of the language resource library of a context: its path from the description and
// the display language, loading on first use, and ResLoadString over it.
#include "devmode_fixture.h"
#include "settings/res_strings.h"
#include "settings/storage_services.h"
#include "settings/ui_services.h"

namespace {

class ResStringsTest : public DevmodeTest {};

TEST_F(ResStringsTest, LibraryPathFollowsTheDisplayLanguage)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(LocGetLanguageFilePath(ctx, path, MAX_PATH));
    std::u16string p = path;
    std::u16string folder = dataFile_.substr(0, dataFile_.rfind(u'\\') + 1);
    EXPECT_EQ(p, folder + u"VX95R1us.DLL");
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, 4, NULL);   // German: "gm"
    ASSERT_TRUE(LocGetLanguageFilePath(ctx, path, MAX_PATH));
    EXPECT_EQ(std::u16string(path), folder + u"VX95R1gm.DLL");
    // A path that does not fit is no path at all.
    EXPECT_FALSE(LocGetLanguageFilePath(ctx, path, (UINT)folder.size() + 4));
    EXPECT_EQ(path[0], 0);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ResStringsTest, ResLoadStringReadsTheLibraryOnFirstUse)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    WCHAR buf[32];
    EXPECT_EQ(ResLoadString(ctx, 370, buf, 32, FALSE), 2);
    EXPECT_EQ(std::u16string(buf), u"On");
    ASSERT_NE(ctx->stringModule, nullptr);
    EXPECT_EQ(ResLoadString(ctx, 752, buf, 7, FALSE), 6);
    EXPECT_EQ(std::u16string(buf), u"Custom");
    // A string the library lacks leaves the buffer empty.
    buf[0] = 'x';
    EXPECT_EQ(ResLoadString(ctx, 371 + 1, buf, 32, FALSE), 0);
    EXPECT_EQ(buf[0], 0);
    // Freed and loaded again.
    ResFreeModules(ctx);
    EXPECT_EQ(ctx->stringModule, nullptr);
    EXPECT_EQ(ResLoadString(ctx, 371, buf, 32, FALSE), 3);
    EXPECT_EQ(std::u16string(buf), u"Off");
    // A text item takes the string whose number it is given.
    ASSERT_TRUE(ItemSetOptionValueOrText(ctx, 202, 370));
    WCHAR text[64] = {};
    ItemGetString(ctx, ItemFindById(ctx, 202), text);
    EXPECT_EQ(std::u16string(text), u"On");
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ResStringsTest, NoLibraryNoStrings)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    WCHAR buf[16];
    // The default build loaded the driver language's library.
    EXPECT_NE(ctx->stringModule, nullptr);
    ResFreeModules(ctx);
    // A language whose library is not installed; the failed load is tried again next time.
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, 4, NULL);
    buf[0] = 'x';
    EXPECT_EQ(ResLoadString(ctx, 370, buf, 16, FALSE), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(ctx->stringModule, nullptr);
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, 1, NULL);
    EXPECT_EQ(ResLoadString(ctx, 370, buf, 16, FALSE), 2);
    // The template and a missing context have no library.
    EXPECT_EQ(ResLoadString(TblGetTemplateContext(), 370, buf, 16, FALSE), 0);
    EXPECT_EQ(ResLoadString(nullptr, 370, buf, 16, FALSE), 0);
    EXPECT_EQ(TblGetTemplateContext()->stringModule, nullptr);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

} // namespace
