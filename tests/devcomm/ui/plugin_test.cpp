// The plug-in registry: the merged list of a category, the rule of where a plug-in library may be
// loaded from, the probe of the user-interface control plug-ins (kept per process), the tint-block
// tests, and the devmode merge that asks them.
#include "install_fixture.h"
#include "devcomm/plugin.h"
#include "devcomm/devcomm_state.h"
#include "settings/base/ui_sheet_state.h"
#include "session/devmode_merge.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "session/ctx_open.h"
#include <filesystem>
#include <vplxplat.h>

namespace {
class PluginTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        PluginResetProbeCache();
        ctx_ = Open(printer_, 1);
        ASSERT_NE(ctx_, nullptr);
        WideCharToMultiByte(CP_ACP, 0, driverDir_.c_str(), -1, dir_, MAX_PATH, NULL, NULL);
        for (const char* f : {"VXUICG.DLL", "VXUIWM.DLL", "VXTINT.DLL"}) InstallDriverFile(f);
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        PluginResetProbeCache();
        InstallTest::TearDown();
    }
    // A plug-in under the category's registry key, with the values given (empty: not written).
    void RegisterPlugin(const char16_t* category, const char16_t* id, const std::u16string& name, const std::u16string& path,
                        DWORD forceRaw = 0)
    {
        std::u16string key = std::u16string(u"Software\\ZANDO\\VplxPlugins\\") + category + u"\\" + id;
        HKEY h = NULL;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL), 0);
        if (!name.empty()) RegSetValueExW(h, u"Name", 0, REG_SZ, (const BYTE*)name.c_str(), (DWORD)(name.size() + 1) * 2);
        if (!path.empty())
            RegSetValueExW(h, u"InstallPath", 0, REG_SZ, (const BYTE*)path.c_str(), (DWORD)(path.size() + 1) * 2);
        if (forceRaw) RegSetValueExW(h, u"ForceRAW", 0, REG_DWORD, (const BYTE*)&forceRaw, 4);
        RegCloseKey(h);
    }
    void WritePluginIni(const std::string& text) { WriteHostFile(Host(DriverFile(u"VPLXPLUG.ini").c_str()), text); }
    // One line per entry: id|name|path|forceRaw|perPrinter.
    static std::vector<std::string> Lines(PluginEntryList* list)
    {
        std::vector<std::string> out;
        for (UINT32 i = 0; list && i < list->count; i++) {
            const PluginEntry* e = list->entries[i];
            out.push_back(std::string(e->id) + "|" + (e->name ? e->name : "-") + "|" +
                          (e->installPath ? e->installPath : "-") + "|" + std::to_string(e->forceRaw) + "|" +
                          std::to_string(e->perPrinter));
        }
        PluginFreeEntryList(list);
        return out;
    }
    int Counter(const char16_t* section, const char16_t* key)
    {
        return (int)GetPrivateProfileIntW(section, key, 0, u"C:\\Windows\\System32\\VXPLUGIN.ini");
    }
    DriverContext* ctx_ = nullptr;
    char dir_[MAX_PATH];
};
}

TEST_F(PluginTest, RegistryPluginsComeFirstAndTheIniAddsWhatTheRegistryLacks)
{
    EXPECT_EQ(PluginListRead("UIControl", dir_), nullptr);  // no source names a plug-in
    std::string d = dir_;
    std::string longId(251, 'x');
    RegisterPlugin(u"UIControl", u"reg.one", u"Registry One", u"C:\\Elsewhere\\ONE.DLL", 1);
    RegisterPlugin(u"UIControl", u"Shared.Id", u"", u"C:\\Registry\\SHARED.DLL");
    WritePluginIni("[UIControl]\r\nCount=6\r\nPluginID0=ini.a\r\nPluginID1=\r\nPluginID2=shared.id\r\nPluginID3=ini.b\r\n"
                   "PluginID4=" +
                   longId +
                   "\r\nPluginID5=ini.c\r\n"
                   "[ini.a]\r\nName=Ini A\r\nInstallPath=A.DLL\r\nPerPrinter=1\r\n"
                   "[shared.id]\r\nInstallPath=NOT-THIS.DLL\r\n"
                   "[ini.b]\r\nName=" +
                   std::string(251, 'n') + "\r\nInstallPath=\r\nForceRAW=1\r\n");
    std::vector<std::string> expect = {
        "reg.one|Registry One|C:\\Elsewhere\\ONE.DLL|1|0",
        "Shared.Id|-|C:\\Registry\\SHARED.DLL|0|0",
        "ini.a|Ini A|" + d + "\\A.DLL|0|1",
        "ini.b|-|" + d + "\\|1|0",  // an empty path is the folder and a backslash
        "ini.c|-|" + d + "\\|0|0",  // no section of its own
    };
    EXPECT_EQ(Lines(PluginListRead("UIControl", dir_)), expect);
    // Another category of the same sources lists nothing.
    EXPECT_EQ(PluginListRead("iVPLXFilter", dir_), nullptr);
    EXPECT_EQ(PluginListRead(NULL, dir_), nullptr);
    EXPECT_EQ(PluginFreeEntryList(NULL), 1);
    EXPECT_EQ(PluginFreeIdList(NULL), 1);
}

// An id listed twice is one plug-in, in the registry as in the INI: two keys whose names the
// driver's comparison of ids takes as equal (a control character weighs nothing) give one entry.
TEST_F(PluginTest, TwoRegistryKeysOfOneIdAreOnePlugin)
{
    RegisterPlugin(u"UIControl", u"reg.dup", u"Twice", u"C:\\Registry\\DUP.DLL");
    RegisterPlugin(u"UIControl", u"reg.d\x01up", u"Twice", u"C:\\Registry\\DUP.DLL");
    RegisterPlugin(u"UIControl", u"reg.other", u"Other", u"C:\\Registry\\OTHER.DLL");
    ASSERT_EQ(lstrcmpiA("reg.d\x01up", "reg.dup"), 0);
    PluginEntryList* list = PluginListRead("UIControl", dir_);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2u);
    int twice = 0;
    for (UINT32 i = 0; i < list->count; i++) twice += lstrcmpiA(list->entries[i]->id, "reg.dup") == 0;
    EXPECT_EQ(twice, 1);
    PluginFreeEntryList(list);
}

// A plug-in left out because its library is not inside the driver folder is not dropped
// without a word: each one is a line of debug output, which the machine keeps in debug.log.
TEST_F(PluginTest, APluginLeftOutIsToldToTheDebugger)
{
    std::string log = std::string(PlatGetRootDir()) + "/debug.log";
    RegisterPlugin(u"iVPLXFilter", u"far.filter", u"", u"C:\\Elsewhere\\FAR.DLL");
    WritePluginIni("[iVPLXFilter]\r\nCount=2\r\nPluginID0=near.filter\r\nPluginID1=climb.filter\r\n"
                   "[near.filter]\r\nInstallPath=NEAR.DLL\r\n[climb.filter]\r\nInstallPath=..\\CLIMB.DLL\r\n");
    std::string d = dir_;
    EXPECT_EQ(Lines(PluginListRead("iVPLXFilter", dir_)).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(log));  // reading the list tells nothing
    std::vector<std::string> kept = {"near.filter|-|" + d + "\\NEAR.DLL|0|0"};
    EXPECT_EQ(Lines(PluginKeepTrustedEntries(PluginListRead("iVPLXFilter", dir_), driverDir_.c_str())), kept);
    std::string text = ReadHostFile(log);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_NE(lines[0].find("far.filter"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("C:\\Elsewhere\\FAR.DLL"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("climb.filter"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(d + "\\..\\CLIMB.DLL"), std::string::npos) << lines[1];
    EXPECT_EQ(text.find("near.filter"), std::string::npos);
}

TEST_F(PluginTest, LibrariesAreTakenOnlyFromInsideTheDriverDirectory)
{
    std::string d = dir_;
    struct Case {
        std::string path;
        BOOL trusted;
    } cases[] = {
        {d + "\\VXUICG.DLL", TRUE},
        {d + "\\sub\\X.DLL", TRUE},
        {d + "/X.DLL", TRUE},
        {d + "\\", FALSE},
        {d, FALSE},
        {d + "X.DLL", FALSE},
        {d + "\\..\\X.DLL", FALSE},
        {d + "\\sub\\..\\..\\X.DLL", FALSE},
        {d + "\\.\\X.DLL", FALSE},
        {d + "\\sub\\\\X.DLL", FALSE},
        {"C:\\Windows\\System32\\X.DLL", FALSE},
        {"X.DLL", FALSE},
        {"", FALSE},
        {d + "\\X.DLL:stream", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(PluginIsTrustedPath(c.path.c_str(), driverDir_.c_str()), c.trusted) << c.path;
    // The folder may be given with its trailing backslash; lower case matches too.
    std::string lower = d;
    for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
    EXPECT_TRUE(PluginIsTrustedPath((lower + "\\vxuicg.dll").c_str(), (driverDir_ + u"\\").c_str()));
    EXPECT_FALSE(PluginIsTrustedPath(NULL, driverDir_.c_str()));
    EXPECT_FALSE(PluginIsTrustedPath((d + "\\X.DLL").c_str(), u""));
}

TEST_F(PluginTest, ControlPluginsAreAskedOncePerProcess)
{
    // A copy outside the driver directory would give the watermark: it is never loaded.
    std::filesystem::create_directories(Host(u"C:\\Evil"));
    std::filesystem::copy_file(Host(DriverFile(u"VXUIWM.DLL").c_str()), Host(u"C:\\Evil\\EVIL.DLL"));
    RegisterPlugin(u"UIControl", u"evil", u"", u"C:\\Evil\\EVIL.DLL");
    WritePluginIni("[UIControl]\r\nCount=1\r\nPluginID0=cg\r\n[cg]\r\nInstallPath=VXUICG.DLL\r\n");
    ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectCopyProtect, 1, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, 1, NULL);
    PluginProbeUiControlPlugins(ctx_);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFunc2SelectUICtrlCopyGuard, NULL), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFunc2SelectUICtrlWaterMark, NULL), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFuncSelectCopyProtect, NULL), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, NULL), 1);
    EXPECT_EQ(Counter(u"UIControl2", u"Loads"), 0);
    EXPECT_EQ(Counter(u"UIControl1", u"Loads"), 1);
    EXPECT_EQ(Counter(u"UIControl1", u"Opens"), 1);
    EXPECT_EQ(Counter(u"UIControl1", u"Closes"), 1);
    EXPECT_EQ(Counter(u"UIControl1", u"Disposes"), 1);

    // Both plug-ins, the first giving copy guard only, the second the watermark only; the kept
    // answer serves the next probe until the cache is reset.
    WritePluginIni("[UIControl]\r\nCount=2\r\nPluginID0=cg\r\nPluginID1=wm\r\n[cg]\r\nInstallPath=VXUICG.DLL\r\n"
                   "[wm]\r\nInstallPath=VXUIWM.DLL\r\n");
    PluginProbeUiControlPlugins(ctx_);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFunc2SelectUICtrlWaterMark, NULL), 0);
    EXPECT_EQ(Counter(u"UIControl1", u"Loads"), 1);
    PluginResetProbeCache();
    PluginProbeUiControlPlugins(ctx_);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFunc2SelectUICtrlCopyGuard, NULL), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFunc2SelectUICtrlWaterMark, NULL), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, NULL), 0);
    EXPECT_EQ(Counter(u"UIControl1", u"Loads"), 2);
    EXPECT_EQ(Counter(u"UIControl1", u"Queries"), 4);
    EXPECT_EQ(Counter(u"UIControl2", u"Loads"), 1);
    EXPECT_EQ(Counter(u"UIControl2", u"Queries"), 1);  // the copy guard is found: only the watermark is asked
}

TEST_F(PluginTest, TintBlockListedForThePrinterAndInstalledForTheDriver)
{
    EXPECT_FALSE(PluginIsTintBlockListed(ctx_));
    DWORD two = 2;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginIDCount", REG_DWORD, (LPBYTE)&two, 4), 0u);
    std::u16string other = u"com.other.Plugin", id = u"" PLUGIN_TINT_BLOCK_ID;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginID0", REG_SZ, (LPBYTE)other.c_str(), (DWORD)(other.size() + 1) * 2),
              0u);
    EXPECT_FALSE(PluginIsTintBlockListed(ctx_));  // the second id cannot be read
    std::u16string upper = u"COM.ZANDO.VPLX.TINTBLOCKUI";
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginID1", REG_SZ, (LPBYTE)upper.c_str(), (DWORD)(upper.size() + 1) * 2),
              0u);
    EXPECT_FALSE(PluginIsTintBlockListed(ctx_));  // case counts in printer data
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginID1", REG_SZ, (LPBYTE)id.c_str(), (DWORD)(id.size() + 1) * 2), 0u);
    EXPECT_TRUE(PluginIsTintBlockListed(ctx_));

    char path[MAX_PATH] = "unchanged";
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
    // Listed in the category without a path, and one outside the driver directory: not installed.
    RegisterPlugin(u"DedudUI", u"" PLUGIN_TINT_BLOCK_ID, u"Tint", u"");
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
    RegisterPlugin(u"DedudUI", u"" PLUGIN_TINT_BLOCK_ID, u"Tint", u"C:\\Evil\\VXTINT.DLL");
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
    EXPECT_STREQ(path, "unchanged");
    std::u16string inside = driverDir_ + u"\\VXTINT.DLL";
    RegisterPlugin(u"DedudUI", u"" PLUGIN_TINT_BLOCK_ID, u"Tint", inside);
    EXPECT_TRUE(PluginFindTintBlockPlugin(ctx_, path));
    EXPECT_EQ(std::string(path), std::string(dir_) + "\\VXTINT.DLL");
    // The category list compares ids without case.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\VplxPlugins\\DedudUI"), 0);
    EXPECT_FALSE(PluginHasTintBlockPlugin(ctx_));
    WritePluginIni("[DedudUI]\r\nCount=1\r\nPluginID0=COM.ZANDO.VPLX.TINTBLOCKUI\r\n[COM.ZANDO.VPLX.TINTBLOCKUI]\r\n"
                   "InstallPath=VXTINT.DLL\r\n");
    EXPECT_TRUE(PluginHasTintBlockPlugin(ctx_));

    EXPECT_TRUE(PluginGetVCapability(printer_, 1));
    DWORD v = 0, type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"VCapability", &type, (LPBYTE)&v, 4, &needed), 0u);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(v, 1u);
}

// "Tint-block id listed in printer data but no "DedudUI" plug-in with an install path: no page is
// added and nothing stays loaded", and "On any failure, PluginToolbarUnload": a page the context's
// sheet cannot take (this context serves none) is destroyed, the instance and the table given back.
TEST_F(PluginTest, TintBlockPageThatIsNotAddedLeavesNothingLoaded)
{
    DWORD one = 1;
    std::u16string id = u"" PLUGIN_TINT_BLOCK_ID;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginIDCount", REG_DWORD, (LPBYTE)&one, 4), 0u);
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginID0", REG_SZ, (LPBYTE)id.c_str(), (DWORD)(id.size() + 1) * 2), 0u);
    ToolbarPluginBinding* b = PluginGetToolbarBinding(ctx_);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PluginToolbarLoad(ctx_), 0);
    EXPECT_EQ(b->module, nullptr);
    EXPECT_EQ(Counter(u"TintBlock", u"Creates"), 0);

    WritePluginIni("[DedudUI]\r\nCount=1\r\nPluginID0=" PLUGIN_TINT_BLOCK_ID "\r\n[" PLUGIN_TINT_BLOCK_ID "]\r\n"
                   "InstallPath=VXTINT.DLL\r\n");
    ASSERT_EQ(ctx_->work->sheet->callback, nullptr);
    EXPECT_EQ(PluginToolbarLoad(ctx_), 0);
    for (const char16_t* key : {u"Creates", u"Pages", u"Destroys", u"Disposes"})
        EXPECT_EQ(Counter(u"TintBlock", key), 1) << U8(key);
    EXPECT_EQ(b->module, nullptr);
    EXPECT_EQ(b->instance, nullptr);
    EXPECT_EQ(b->table, nullptr);
}

// The answer of the search is kept with the stamp of the list's sources: a list file written long
// ago is read once, and any change of its size or time, or of the registry, shows at the next call.
TEST_F(PluginTest, TintBlockSearchSeesEveryChangeOfItsSources)
{
    auto writeOld = [&](const std::string& text, LONGLONG hoursAgo) {
        WritePluginIni(text);
        std::u16string ini = DriverFile(u"VPLXPLUG.ini");
        HANDLE h = CreateFileW(ini.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULONGLONG t = (((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime) - (ULONGLONG)hoursAgo * 36000000000ull;
        FILETIME old = {(DWORD)t, (DWORD)(t >> 32)};
        EXPECT_TRUE(SetFileTime(h, NULL, NULL, &old));
        CloseHandle(h);
    };
    const std::string listed = "[DedudUI]\r\nCount=1\r\nPluginID0=" PLUGIN_TINT_BLOCK_ID "\r\n[" PLUGIN_TINT_BLOCK_ID
                               "]\r\n";
    char path[MAX_PATH] = "";
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
    writeOld(listed + "InstallPath=VXTINT.DLL\r\n", 1);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(PluginFindTintBlockPlugin(ctx_, path)) << i;
        EXPECT_EQ(std::string(path), std::string(dir_) + "\\VXTINT.DLL") << i;
    }
    // The same time, another size: the path is gone.
    writeOld(listed, 1);
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
    writeOld(listed + "InstallPath=VXTINT.DLL\r\n", 1);
    EXPECT_TRUE(PluginFindTintBlockPlugin(ctx_, path));
    // The same size, another time: the other path.
    writeOld(listed + "InstallPath=VXTINX.DLL\r\n", 2);
    EXPECT_TRUE(PluginFindTintBlockPlugin(ctx_, path));
    EXPECT_EQ(std::string(path), std::string(dir_) + "\\VXTINX.DLL");
    // The registry's entry comes first: written now, and then removed.
    RegisterPlugin(u"DedudUI", u"" PLUGIN_TINT_BLOCK_ID, u"Tint", u"C:\\Evil\\VXTINT.DLL");
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\VplxPlugins\\DedudUI"), 0);
    EXPECT_TRUE(PluginFindTintBlockPlugin(ctx_, path));
    // The file removed.
    ASSERT_TRUE(DeleteFileW(DriverFile(u"VPLXPLUG.ini").c_str()));
    EXPECT_FALSE(PluginFindTintBlockPlugin(ctx_, path));
}

TEST_F(PluginTest, TheDevmodeMergeAsksThePluginRegistry)
{
    DmMergeProviders p = DmDefaultMergeProviders();
    EXPECT_EQ(p.isTintBlockListed, &PluginIsTintBlockListed);
    EXPECT_EQ(p.findTintBlockPlugin, &PluginHasTintBlockPlugin);
    EXPECT_EQ(p.probeUiControlPlugins, &PluginProbeUiControlPlugins);
    WritePluginIni("[UIControl]\r\nCount=1\r\nPluginID0=wm\r\n[wm]\r\nInstallPath=VXUIWM.DLL\r\n");
    DmSetMergeProviders(&p);
    ASSERT_TRUE(DmMerge(ctx_, NULL, DM_MERGE_MODIFY | DM_MERGE_PROMPT));
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFunc2SelectUICtrlWaterMark, NULL), 1);
    ASSERT_TRUE(DmMerge(ctx_, NULL, DM_MERGE_MODIFY | DM_MERGE_PROMPT));
    EXPECT_EQ(Counter(u"UIControl2", u"Loads"), 1);  // the second merge loads nothing
}
