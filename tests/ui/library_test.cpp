// The library's load and unload work: a detach destroys the contexts of both caches, whatever
// they hold, and then frees the process's description images; a later attach starts empty.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "settings/context.h"
#include "description/desc_image.h"

namespace {
class LibraryTest : public UiTest {};
}

TEST_F(LibraryTest, DetachEmptiesBothContextCachesThenTheImageList)
{
    // A capability query leaves its context in the capabilities cache, a silent document
    // properties request its context in the other one; both bind the model's image.
    EXPECT_GT((INT32)UiDeviceCapabilities(printer_, u"VPLX Sample", DC_PAPERS, nullptr, nullptr), 0);
    std::vector<BYTE> out(1236);
    std::u16string device = u"VPLX Sample";
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, &device[0], (DEVMODEW*)out.data(), nullptr, DM_OUT_BUFFER), IDOK);
    EXPECT_GT(CtxCacheCount(1) + CtxCacheCount(2), 1);
    EXPECT_GT(CtxCacheCount(1), 0);
    EXPECT_GT(CtxCacheCount(2), 0);
    EXPECT_GT(DescImageCacheCount(), 0);
    EXPECT_EQ(UiGetModule(), (HMODULE)NULL);  // the fixture attached without a module

    EXPECT_TRUE(UiDllMain((HMODULE)this, DLL_THREAD_ATTACH));  // thread reasons do nothing
    EXPECT_GT(CtxCacheCount(1), 0);
    EXPECT_TRUE(UiDllMain(NULL, DLL_PROCESS_DETACH));
    EXPECT_EQ(CtxCacheCount(1), 0);
    EXPECT_EQ(CtxCacheCount(2), 0);
    EXPECT_EQ(DescImageCacheCount(), 0);

    // Attached again (as the fixture's end expects): the module is kept and the caches work.
    EXPECT_TRUE(UiDllMain((HMODULE)this, DLL_PROCESS_ATTACH));
    EXPECT_EQ(UiGetModule(), (HMODULE)this);
    EXPECT_GT((INT32)UiDeviceCapabilities(printer_, u"VPLX Sample", DC_PAPERS, nullptr, nullptr), 0);
    EXPECT_GT(DescImageCacheCount(), 0);
}
