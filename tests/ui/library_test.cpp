// The library's load and unload work: a detach destroys the contexts of both caches, whatever
// they hold, and then frees the process's description images; a later attach starts empty.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "settings/context/context.h"
#include "description/desc_image.h"
#include "settings/resources/res_strings.h"
#include "session/ctx_open.h"
#include "pages/dlg_state.h"
#include "settings/context/context_pages.h"
#include "rules/rule_eval.h"

namespace {
class LibraryTest : public UiTest {};

// The pages' record release the library installed, and how many records went through it.
UiDialogStateRelease g_installedRelease;
int g_recordsReleased;
void CountingRelease(DriverContext* ctx)
{
    g_recordsReleased++;
    if (g_installedRelease) g_installedRelease(ctx);
}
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

// The pages' record is made on first use and freed with its context: a sheet's context left in
// the cache at the library's unload goes with its record (and the brushes the record holds),
// not as a context whose record no one frees.
TEST_F(LibraryTest, DetachFreesTheDialogRecordOfACachedSheetContext)
{
    DriverContext* ctx = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(DlgGetState(ctx), nullptr);
    CtxClose(ctx);
    ASSERT_EQ(CtxCacheCount(2), 1);
    g_recordsReleased = 0;
    g_installedRelease = UiSetDialogStateRelease(CountingRelease);
    ASSERT_NE(g_installedRelease, nullptr);  // the library's attach installed its release
    EXPECT_TRUE(UiDllMain(NULL, DLL_PROCESS_DETACH));
    EXPECT_EQ(CtxCacheCount(2), 0);
    EXPECT_EQ(g_recordsReleased, 1);
    // The unload took its release away with it; the next attach puts the library's back.
    EXPECT_EQ(UiSetDialogStateRelease(NULL), nullptr);
    EXPECT_TRUE(UiDllMain(NULL, DLL_PROCESS_ATTACH));
    EXPECT_EQ(UiSetDialogStateRelease(g_installedRelease), g_installedRelease);
}

// A cached context is freed at the library's unload, under the loader's lock, where no library
// may be freed: a context gives its language libraries back when it goes into a cache, on the
// releasing caller's thread, and loads them again on its next use.
TEST_F(LibraryTest, ACachedContextHoldsNoLanguageLibrary)
{
    // Both caches: a capability context in table 1, a sheet's context in table 2.
    struct Case {
        int table;
        UINT32 kind;
        UINT16 release;
    };
    const Case cases[] = {{1, CTX_KIND_DEVCAPS, CTX_RELEASE_CACHE_DEVCAPS}, {2, CTX_KIND_UI, CTX_RELEASE_CACHE_GENERAL}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        DriverContext* a = CtxOpen(printer_, printer_, NULL, k.kind);
        ASSERT_NE(a, nullptr);
        HMODULE s = ResGetStringModule(a);
        ASSERT_NE(s, nullptr);
        WCHAR name[MAX_PATH];
        EXPECT_GT(GetModuleFileNameW(s, name, MAX_PATH), 0u);
        CtxCloseMode(a, k.release);
        EXPECT_EQ(CtxCacheCount(k.table), 1);
        // The library is no longer loaded: its handle names no module.
        EXPECT_EQ(GetModuleFileNameW(s, name, MAX_PATH), 0u);

        // The detach that follows has no library left to free; the context's next use loads it.
        DriverContext* b = CtxOpen(printer_, printer_, NULL, k.kind);
        ASSERT_EQ(b, a);  // the cached one, within its 500 ms
        HMODULE again = ResGetStringModule(b);
        ASSERT_NE(again, nullptr);
        EXPECT_GT(GetModuleFileNameW(again, name, MAX_PATH), 0u);
        CtxDestroy(b, CTX_RELEASE_DESTROY);
        EXPECT_EQ(GetModuleFileNameW(again, name, MAX_PATH), 0u);
    }
}

// The settings and the rules change windows only through what this library installs when it is
// loaded: a control's text (the network key the device sheet's commit empties) and the focus an
// alert's answer moves. The unload takes both away.
TEST_F(LibraryTest, TheLoadInstallsTheWindowServicesOfTheSettingsAndTheUnloadTakesThemAway)
{
    UiWindowTextSetter text = UiSetWindowTextSetter(NULL);
    RuleFocusFn focus = RuleSetFocusHandler(NULL);
    EXPECT_NE(text, nullptr);
    EXPECT_NE(focus, nullptr);
    UiSetWindowTextSetter(text);
    RuleSetFocusHandler(focus);
    EXPECT_TRUE(UiDllMain(NULL, DLL_PROCESS_DETACH));
    EXPECT_EQ(UiSetWindowTextSetter(NULL), nullptr);
    EXPECT_EQ(RuleSetFocusHandler(NULL), nullptr);
    EXPECT_FALSE(UiSetWindowText((HWND)0x1234, u"x"));  // without the library no window changes
    EXPECT_TRUE(UiDllMain(NULL, DLL_PROCESS_ATTACH));
    EXPECT_EQ(UiSetWindowTextSetter(text), text);
    EXPECT_EQ(RuleSetFocusHandler(focus), focus);
}
