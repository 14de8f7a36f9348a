// The remembered merge of the device-capabilities context: a dozen calls in a row borrow the
// cached context, and a call merges again only when something the merge reads changed. Each
// case changes one input between two calls and finds the context as a full merge leaves it,
// the same as with the shortcut turned off.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "session/devmode_merge.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "devcomm/plugin.h"
#include "session/ctx_open.h"
#include <functional>
#include <string.h>

namespace {
int g_listed, g_installed;
BOOL Listed(DriverContext*) { return g_listed; }
BOOL Installed(DriverContext*) { return g_installed; }

// A snapshot of what a caller of the capabilities sees, and of the cached context after it.
struct Seen {
    DWORD papers;
    LONG_PTR jobCombining, tintBlockUi, orientation, preview;
    INT32 tintBlockListed;
    bool operator==(const Seen& o) const
    {
        return papers == o.papers && jobCombining == o.jobCombining && tintBlockUi == o.tintBlockUi &&
               orientation == o.orientation && preview == o.preview && tintBlockListed == o.tintBlockListed;
    }
};

class CapsMemoTest : public UiTest {
protected:
    void TearDown() override
    {
        DmMergeProviders d = DmDefaultMergeProviders();
        DmSetMergeProviders(&d);
        DmSetMergeMemoEnabled(TRUE);
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteKeyW(key, u"Quirewell");
            RegCloseKey(key);
        }
        UiTest::TearDown();
    }
    // Three calls (the first builds the context, the second merges it again, the third may
    // skip the merge), then what the caller and the cached context show.
    Seen Ask(const DEVMODEW* dm = nullptr, int calls = 3)
    {
        std::vector<WORD> codes(512);
        Seen s = {};
        for (int i = 0; i < calls; i++)
            s.papers = UiDeviceCapabilities(printer_, u"VPLX Sample", DC_PAPERS, codes.data(), dm);
        DriverContext* ctx = Cached();
        if (!ctx) return s;
        s.jobCombining = ItemGetStoredValueById(ctx, ITEM_vdmQWInstalled, NULL);
        s.tintBlockUi = ItemGetStoredValueById(ctx, ITEM_vdmFunc2SelectTintBlockUI, NULL);
        s.orientation = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL);
        s.preview = ItemGetStoredValueById(ctx, ITEM_vdmMVInstalled, NULL);
        s.tintBlockListed = ctx->work->document->tintBlockListed;
        CtxDestroy(ctx, CTX_RELEASE_CACHE_DEVCAPS);
        return s;
    }
    // The cached device-capabilities context, taken from the cache (put back with CtxDestroy).
    DriverContext* Cached()
    {
        return CtxOpenWithFlags(printer_, printer_, NULL, CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE, CTX_KIND_DEVCAPS, NULL,
                                NULL);
    }
    // What `change` leads to with the shortcut and without it (the cache emptied, the memo off),
    // after the same calls; both must agree, and differ from what was seen before the change.
    void ExpectSeenAfter(const char* what, const std::function<void()>& change, const DEVMODEW* dm = nullptr)
    {
        SCOPED_TRACE(what);
        Seen before = Ask(dm);
        change();
        Seen with = Ask(dm);
        CtxCachePurge(TRUE);
        DmSetMergeMemoEnabled(FALSE);
        Seen without = Ask(dm);
        DmSetMergeMemoEnabled(TRUE);
        EXPECT_TRUE(with == without);
        EXPECT_FALSE(with == before);
    }
    void SetCompanion(DWORD count)
    {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Quirewell", 0, NULL, 0, KEY_ALL_ACCESS,
                                  NULL, &key, NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, u"INSTALL_COUNT", 0, REG_DWORD, (const BYTE*)&count, 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
};
}

// "Released contexts ... are reused within 500 ms for the same printer and kind": the calls
// after the first borrow one context, and each input the merge reads is compared at every call.
TEST_F(CapsMemoTest, EveryInputTheMergeReadsShowsAtTheNextCall)
{
    CtxCachePurge(TRUE);
    // The companion program's key in the registry (vdmQWInstalled follows INSTALL_COUNT).
    ExpectSeenAfter("companion installed", [&] { SetCompanion(1); });
    ExpectSeenAfter("companion removed", [&] { SetCompanion(0); });
    // The queue's plug-in list in its printer data: the tint-block plug-in listed.
    ExpectSeenAfter("plug-in listed in the printer data", [&] {
        DWORD one = 1;
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginIDCount", REG_DWORD, (LPBYTE)&one, 4), (DWORD)ERROR_SUCCESS);
        WCHAR id[64] = {};
        MultiByteToWideChar(CP_ACP, 0, PLUGIN_TINT_BLOCK_ID, -1, id, 64);
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginID0", REG_SZ, (LPBYTE)id, (DWORD)(lstrlenW(id) + 1) * 2),
                  (DWORD)ERROR_SUCCESS);
    });
    // The plug-in lists as the merge's providers answer them: listed and installed.
    DmMergeProviders p = DmDefaultMergeProviders();
    p.isTintBlockListed = Listed;
    p.findTintBlockPlugin = Installed;
    DmSetMergeProviders(&p);
    g_listed = 1;
    g_installed = 0;
    ExpectSeenAfter("tint-block plug-in installed", [&] { g_installed = 1; });
    ExpectSeenAfter("tint-block plug-in removed", [&] { g_installed = 0; });
}

TEST_F(CapsMemoTest, TheIncomingDevmodeAndTheContextsOwnValuesAreCompared)
{
    CtxCachePurge(TRUE);
    std::vector<BYTE> dm(VDM_SIZE);
    LONG size = (LONG)dm.size();
    ASSERT_TRUE(UiConvertDevMode(u"VPLX Sample", nullptr, (DEVMODEW*)dm.data(), &size, CDM_DRIVER_DEFAULT));
    DEVMODEW* in = (DEVMODEW*)dm.data();
    in->dmFields |= DM_ORIENTATION;
    in->dmOrientation = DMORIENT_PORTRAIT;
    ExpectSeenAfter(
        "another orientation asked", [&] { in->dmOrientation = DMORIENT_LANDSCAPE; }, in);
    // A write into the cached context between two calls (its values are not the merge's any
    // more): the next call merges again and vdmQWInstalled is the registry's answer once more.
    Seen before = Ask(in);
    DriverContext* ctx = Cached();
    ASSERT_NE(ctx, nullptr);
    ItemSetStoredValueById(ctx, ITEM_vdmQWInstalled, 7, NULL);
    CtxDestroy(ctx, CTX_RELEASE_CACHE_DEVCAPS);
    EXPECT_TRUE(Ask(in, 1) == before);
}
