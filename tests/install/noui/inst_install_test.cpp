// Installing listed presets and quality sets, a whole batch install with a bundle (applied
// twice it leaves the state of one run), the model INI's keys in the user settings file and
// the repair of incomplete custom-size and watermark lists.
#include "storage_fixture.h"
#include <filesystem>
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "install/inst_directives.h"
#include "install/inst_model_ini.h"
#include "storage/preset_install.h"
#include "storage/preset_refresh.h"
#include "storage/quality_list.h"
#include "settings/items/items.h"
#include "settings/items/item_language.h"

namespace {
namespace fs = std::filesystem;

// The preset and quality list operations as the list code keeps them, on the user settings file.
DriverContext* g_ctx;
INT32 AppendPreset(LPCWSTR copy, LPCWSTR name, LPCWSTR comment, UINT32, DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR sec = LocGetPrinterName(ctx);
    INT32 n = (INT32)GetPrivateProfileIntW(sec, u"Count", 0, ini);
    WCHAR key[40], count[8];
    WritePrivateProfileStringW(sec, PresetFormatListKey(key, n, 0), copy, ini);
    WritePrivateProfileStringW(sec, PresetFormatListKey(key, n, 1), name[0] ? name : u"NoName", ini);
    WritePrivateProfileStringW(sec, PresetFormatListKey(key, n, 2), comment, ini);
    wsprintfW(count, u"%d", n + 1);
    WritePrivateProfileStringW(sec, u"Count", count, ini);
    return 1;
}
void ClearPresets(DriverContext* ctx)
{
    WritePrivateProfileStringW(LocGetPrinterName(ctx), u"Count", u"0", LocGetUserIniPath(ctx));
}
INT32 AppendQuality(LPCWSTR file, LPCWSTR name, DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR sec = LocGetPrinterName(ctx);
    INT32 n = (INT32)GetPrivateProfileIntW(sec, u"QualityCount", 0, ini);
    WCHAR key[40], count[8];
    UsetFormatQualityListKey(key, n, LIST_KEY_FILE);
    WritePrivateProfileStringW(sec, key, file, ini);
    wsprintfW(count, u"%d", n + 1);
    WritePrivateProfileStringW(sec, u"QualityCount", count, ini);
    return 1;
}
void ClearQualities(DriverContext* ctx)
{
    WritePrivateProfileStringW(LocGetPrinterName(ctx), u"QualityCount", u"0", LocGetUserIniPath(ctx));
}
int g_copies;
void CopyPreset(LPCWSTR target, LPCWSTR source, UINT32, DriverContext*)
{
    g_copies++;
    CopyFileW(source, target, FALSE);
}

class InstInstallTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        ini_ = LocGetVplxIniPath(ctx_);
        user_ = LocGetUserIniPath(ctx_);
        printer_ = LocGetPrinterName(ctx_);
        lang_ = UsetGetLanguageSection(ctx_);
        model_ = LocGetModelIniPath(ctx_);
        ASSERT_FALSE(lang_.empty());
        WriteHostFile(Host(user_.c_str()), "");
        PresetListOps ops = {NULL, CopyPreset, AppendPreset, ClearPresets, AppendQuality, ClearQualities};
        PresetSetListOps(&ops);
        g_ctx = ctx_;
        g_copies = 0;
    }
    void TearDown() override
    {
        PresetSetListOps(NULL);
        StorageTest::TearDown();
        EnvTermLocks();
    }
    std::string Get(const std::u16string& file, const std::u16string& section, const char16_t* key)
    {
        WCHAR buf[MAX_PATH];
        GetPrivateProfileStringW(section.c_str(), key, u"<missing>", buf, MAX_PATH, file.c_str());
        return U8(buf);
    }
    // A list file of n shipped presets C:\ship\s<i>.vsd; the indexes in `disabled` are withheld
    // for this driver.
    std::u16string ListFile(int n, std::initializer_list<int> disabled = {})
    {
        std::string body = "[" + U8(lang_.c_str()) + "]\r\nNumDeficonfiles=" + std::to_string(n) + "\r\n";
        std::string driver = U8(LocGetDriverName(ctx_));
        for (int i = 1; i <= n; i++) {
            std::string file = "C:\\ship\\s" + std::to_string(i) + ".vsd";
            body += "Deficonfiles" + std::to_string(i) + "=" + file + "\r\n";
            std::string preset = "[" + U8(lang_.c_str()) + "]\r\nsetname=S" + std::to_string(i) + "\r\n";
            for (int d : disabled)
                if (d == i) preset += "[disable]\r\n" + driver + "=1\r\n";
            WriteHostFile(Host(U16(file.c_str()).c_str()), preset);
        }
        WriteHostFile(Host(u"C:\\ship\\list.ini"), body);
        return u"C:\\ship\\list.ini";
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        int n = (int)GetPrivateProfileIntW(printer_.c_str(), u"Count", 0, user_.c_str());
        for (int i = 0; i < n; i++) {
            WCHAR key[40];
            out.push_back(Get(user_, printer_, PresetFormatListKey(key, i, 1)));
        }
        return out;
    }
    std::u16string ini_, user_, printer_, lang_, model_;
};

TEST_F(InstInstallTest, TwentyListedPresetsKeepSixteen)
{
    std::u16string list = ListFile(20);
    EXPECT_EQ(PresetInstallFromList(list.c_str(), lang_.c_str(), PRESET_INST_APPEND, ctx_, 0, NULL), 1);
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "S1");
    EXPECT_EQ(names.back(), "S16");

    // Withheld presets take no place: the three after them are installed instead.
    list = ListFile(20, {2, 5, 9});
    EXPECT_EQ(PresetInstallFromList(list.c_str(), lang_.c_str(), PRESET_INST_APPEND, ctx_, 0, NULL), 1);
    names = Names();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[1], "S3");
    EXPECT_EQ(names.back(), "S19");

    // An empty list, and a user settings file path that is not absolute.
    WriteHostFile(Host(u"C:\\ship\\empty.ini"), "[" + U8(lang_.c_str()) + "]\r\nNumDeficonfiles=0\r\n");
    EXPECT_EQ(PresetInstallFromList(u"C:\\ship\\empty.ini", lang_.c_str(), PRESET_INST_APPEND, ctx_, 0, NULL), 1);
    EXPECT_EQ(Names().size(), 0u);
}

TEST_F(InstInstallTest, RefreshAddsOnlyWhatIsNotListed)
{
    std::u16string list = ListFile(4);
    // The user's list already holds the copy of s3; refresh never adds the first listed file.
    WCHAR copy[MAX_PATH];
    ASSERT_TRUE(PathBuildUserCopyName(copy, u"C:\\ship\\s3.vsd", MAX_PATH, ctx_));
    PresetListRow row = {};
    lstrcpynW(row.listed, copy, 260);
    ClearPresets(ctx_);
    AppendPreset(copy, u"Mine", u"", 0, ctx_);
    EXPECT_EQ(PresetIsListed(copy, 1, &row, NULL), TRUE);
    EXPECT_EQ(PresetInstallFromList(list.c_str(), lang_.c_str(),
                                    PRESET_INST_APPEND | PRESET_INST_CHECKED | PRESET_INST_REFRESH, ctx_, 1, &row),
              1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine", "S2", "S4"}));
    // Whole names compare: a name sharing eight characters is not the same file.
    lstrcpynW(row.listed, u"C:\\d\\longname1.vsr", 260);
    EXPECT_FALSE(PresetIsListed(u"C:\\d\\LONGNAME2.vsr", 1, &row, NULL));
    EXPECT_TRUE(PresetIsListed(u"C:\\x\\LONGNAME1.VSR", 1, &row, NULL));
}

TEST_F(InstInstallTest, RefreshDropsAndAdds)
{
    // Shipped presets s1-s4; s2 now shows a watermark, which the tint-block function excludes.
    std::u16string list = ListFile(4);
    LPCWSTR wmKey = ItemGetKeyName(ctx_, ITEM_vdmFuncSelectWaterMark);
    ASSERT_NE(wmKey, nullptr);
    WritePrivateProfileStringW(lang_.c_str(), wmKey, u"1", u"C:\\ship\\s2.vsd");
    ItemSetStoredValueById(ctx_, ITEM_vdmFunc2SelectTintBlockUI, 1, NULL);
    WritePrivateProfileStringW(printer_.c_str(), u"DefaultVsu", list.c_str(), user_.c_str());
    // The user's list: an own file, the copies of s2 (its watermark on) and s3.
    WCHAR copy2[MAX_PATH], copy3[MAX_PATH];
    ASSERT_TRUE(PathBuildUserCopyName(copy2, u"C:\\ship\\s2.vsd", MAX_PATH, ctx_));
    ASSERT_TRUE(PathBuildUserCopyName(copy3, u"C:\\ship\\s3.vsd", MAX_PATH, ctx_));
    WriteHostFile(Host(u"C:\\own\\mine.vsu"), "[x]\r\n");
    WriteHostFile(Host(copy2), "[" + U8(printer_.c_str()) + "]\r\n" + U8(wmKey) + "=1\r\n");
    WriteHostFile(Host(copy3), "[" + U8(printer_.c_str()) + "]\r\n");
    ClearPresets(ctx_);
    AppendPreset(u"C:\\own\\mine.vsu", u"Mine", u"", 0, ctx_);
    AppendPreset(copy2, u"Two", u"", 0, ctx_);
    AppendPreset(copy3, u"Three", u"", 0, ctx_);
    // "When rows are marked and the mode asks, message 10017 is shown with OK and Cancel ...;
    // Cancel returns 0 with the list unchanged."
    static int asked;
    asked = 0;
    const PresetRefreshUi cancel = {.askDrop = [](DriverContext*) -> INT32 { return asked++, 0; }};
    PresetRefreshUi none = PresetSetRefreshUi(&cancel);
    EXPECT_EQ(PresetRefreshRun(ctx_, 1), 0);
    PresetSetRefreshUi(&none);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine", "Two", "Three"}));
    // An added preset's user copy "is rebuilt ... when its header does not match exactly": a
    // header of this model and language whose version is only of the same hundred is replaced.
    auto header = [&](UINT32 version) {
        return "[" + U8(printer_.c_str()) + "]\r\nVsuVersion=" + std::to_string(version) +
               "\r\nVsuMachine=" + std::to_string(MiGetNumber(ctx_, MI_MODEL_CODE) & 0xFFFF) +
               "\r\nVsuLanguage=" + std::to_string(ItemGetStoredValueById(ctx_, ITEM_vdmLanguageID, NULL) & 0xFFFF) + "\r\n";
    };
    const UINT32 version = MiGetNumber(ctx_, MI_SETTING_FILE_VERSION);
    const UINT32 sameHundred = version % 100 == 99 ? version - 1 : version + 1;
    WCHAR copy4[MAX_PATH];
    ASSERT_TRUE(PathBuildUserCopyName(copy4, u"C:\\ship\\s4.vsd", MAX_PATH, ctx_));
    WriteHostFile(Host(copy4), header(sameHundred));
    EXPECT_EQ(PresetRefreshRun(ctx_, 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine", "Three", "S4"}));
    EXPECT_EQ(Get(copy4, printer_, u"VsuVersion"), "<missing>");  // now the shipped file's text
    EXPECT_EQ(Get(copy4, lang_, u"setname"), "S4");

    // A listed file that does not expand ends the refresh with the list unchanged.
    WritePrivateProfileStringW(lang_.c_str(), u"Deficonfiles2", u"relative", list.c_str());
    EXPECT_EQ(PresetRefreshRun(ctx_, 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine", "Three", "S4"}));

    // Once per printer: the step marks it and a second step changes nothing.
    WritePrivateProfileStringW(lang_.c_str(), u"Deficonfiles2", u"C:\\ship\\s2.vsd", list.c_str());
    WritePrivateProfileStringW(lang_.c_str(), wmKey, u"0", u"C:\\ship\\s2.vsd");
    // A user copy whose header matches exactly is kept.
    WriteHostFile(Host(copy2), header(version));
    EXPECT_EQ(PresetRefreshStep(ctx_, PRESET_REFRESH_MODE_APPLIED), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine", "Three", "S4", "S2"}));
    EXPECT_EQ(Get(copy2, printer_, u"VsuVersion"), std::to_string(version));
    EXPECT_EQ(Get(user_, printer_, u"PresetRefresh"), "1");
    EXPECT_EQ(Data(u"PresetRefresh"), std::string("\1\0\0\0", 4));
    ClearPresets(ctx_);
    EXPECT_EQ(PresetRefreshStep(ctx_, PRESET_REFRESH_MODE_APPLIED), 1);
    EXPECT_EQ(Names().size(), 0u);
    // Without the user interface the document sheets' refresh waits for the options page.
    WritePrivateProfileStringW(printer_.c_str(), u"PresetRefresh", u"0", user_.c_str());
    EXPECT_EQ(PresetRefreshStep(ctx_, PRESET_REFRESH_MODE_DOCUMENT), 1);
    EXPECT_EQ(Names().size(), 0u);
}

TEST_F(InstInstallTest, QualityFilesKeepOrReplaceCopies)
{
    WriteHostFile(Host(u"C:\\ship\\q.ini"), "[" + U8(lang_.c_str()) +
                                                "]\r\nNumDefqualityfiles=2\r\nDefqualityfiles1=C:\\ship\\a.vsq\r\n"
                                                "Defqualityfiles2=\r\n");
    WriteHostFile(Host(u"C:\\ship\\a.vsq"), "[" + U8(lang_.c_str()) + "]\r\nqualityname=Fine\r\n");
    WCHAR copy[MAX_PATH];
    ASSERT_TRUE(PathBuildUserCopyName(copy, u"C:\\ship\\a.vsq", MAX_PATH, ctx_));
    WriteHostFile(Host(copy), "old");
    EXPECT_EQ(InstInstallQualityFiles(u"C:\\ship\\q.ini", lang_.c_str(), PRESET_INST_INSTALL | PRESET_INST_KEEP_COPY, ctx_),
              0);
    EXPECT_EQ(ReadHostFile(Host(copy)), "old");
    InstInstallQualityFiles(u"C:\\ship\\q.ini", lang_.c_str(), PRESET_INST_INSTALL, ctx_);
    EXPECT_NE(ReadHostFile(Host(copy)), "old");
    EXPECT_EQ(InstInstallQualityFiles(u"C:\\ship\\q.ini", lang_.c_str(), QUALITY_INST_REGISTER, ctx_), 1);
    EXPECT_EQ(Get(user_, printer_, u"QualityCount"), "1");
    WriteHostFile(Host(u"C:\\ship\\q0.ini"), "[" + U8(lang_.c_str()) + "]\r\nNumDefqualityfiles=0\r\n");
    EXPECT_EQ(InstInstallQualityFiles(u"C:\\ship\\q0.ini", lang_.c_str(), QUALITY_INST_REGISTER, ctx_), 1);
    EXPECT_EQ(Get(user_, printer_, u"QualityCount"), "0");
}

TEST_F(InstInstallTest, BatchInstallTwiceIsOnce)
{
    // The bundle: two presets, one quality set, a watermark, printer items.
    std::string l = U8(lang_.c_str());
    WriteHostFile(Host(u"C:\\deploy\\set.vsb"), "[" + l +
                                                    "]\r\nNumDeficonfiles=2\r\nDeficonfiles1=C:\\deploy\\a.vsd\r\n"
                                                    "Deficonfiles2=C:\\deploy\\b.vsd\r\nNumDefqualityfiles=1\r\n"
                                                    "Defqualityfiles1=C:\\deploy\\q.vsq\r\nStampCount=1\r\n"
                                                    "[Stamp0" +
                                                    l + "]\r\nwdmWmChar=DEPLOY\r\n");
    WriteHostFile(Host(u"C:\\deploy\\a.vsd"), "[" + l + "]\r\nsetname=A\r\n");
    WriteHostFile(Host(u"C:\\deploy\\b.vsd"), "[" + l + "]\r\nsetname=B\r\n");
    WriteHostFile(Host(u"C:\\deploy\\q.vsq"), "[" + l + "]\r\nqualityname=Q\r\n");
    WriteHostFile(Host(ini_.c_str()), "[" + U8(printer_.c_str()) +
                                          "]\r\nDefaultVsu=C:\\deploy\\set.vsb\r\nSetUserID=admin1\r\nSetUserCode=4711\r\n"
                                          "SetAuthenticationUserName=alice\r\n");
    auto run = [&] {
        INT32 directives = InstApplyBatchDirectives(ctx_);
        INT32 bundle = directives ? InstApplyBatchBundle(0, ctx_, FALSE) : 0;
        if (!directives || !bundle) InstApplyModelDefaultBundle(0, 1, ctx_);
        return std::to_string(directives) + "/" + std::to_string(bundle);
    };
    EXPECT_EQ(run(), "1/1");
    std::string stateIni = ReadHostFile(Host(ini_.c_str()));
    std::string userIni = ReadHostFile(Host(user_.c_str()));
    EXPECT_EQ(Get(ini_, printer_, u"DefaultVsuName"), "C:\\deploy\\set.vsb");
    EXPECT_EQ(Get(ini_, printer_, u"BatchInstallDone"), "1");
    EXPECT_EQ(Get(ini_, printer_, u"DrvInstSet"), "1");
    for (const char16_t* gone : {u"DefaultVsu", u"SetUserID", u"SetUserCode", u"SetAuthenticationUserName"})
        EXPECT_EQ(Get(ini_, printer_, gone), "<missing>") << U8(gone);
    EXPECT_EQ(Get(user_, printer_, u"BatchInstVsu"), "C:\\deploy\\set.vsb");
    EXPECT_EQ(Get(user_, printer_, u"DefaultVsu"), "C:\\deploy\\set.vsb");
    EXPECT_EQ(Get(user_, printer_, u"Count"), "2");
    EXPECT_EQ(Get(user_, printer_, u"QualityCount"), "1");
    EXPECT_TRUE(InstIsBatchInstallDone(local_));
    WCHAR id[64];
    ItemGetString(ctx_, ItemFindById(ctx_, ITEM_vdmUserID), id);
    EXPECT_EQ(U8(id), "admin1");
    LONG_PTR mode = ItemGetOptionValueById(ctx_, ITEM_vdmPrnFuncAuthenticationMode, NULL);
    EXPECT_EQ(mode, 1);

    // The second run applies nothing and writes nothing.
    auto stateTime = fs::last_write_time(Host(ini_.c_str()));
    auto userTime = fs::last_write_time(Host(user_.c_str()));
    EXPECT_EQ(run(), "1/0");
    EXPECT_EQ(ReadHostFile(Host(ini_.c_str())), stateIni);
    EXPECT_EQ(ReadHostFile(Host(user_.c_str())), userIni);
    EXPECT_EQ(fs::last_write_time(Host(ini_.c_str())), stateTime);
    EXPECT_EQ(fs::last_write_time(Host(user_.c_str())), userTime);
    ItemGetString(ctx_, ItemFindById(ctx_, ITEM_vdmUserID), id);
    EXPECT_EQ(U8(id), "admin1");
}

// "A bundle that does not exist or has no short extension is not applied; the markers are still
// written, so the INI does not retry it."
TEST_F(InstInstallTest, AnUnusableBundleIsMarkedAndNotRetried)
{
    struct Case {
        const char* name;
        const char16_t* bundle;
        bool exists;
    } cases[] = {
        {"missing", u"C:\\deploy\\none.vsb", false},
        {"long extension", u"C:\\deploy\\set.bundle", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = U8(c.bundle);
        if (c.exists) WriteHostFile(Host(c.bundle), "[" + U8(lang_.c_str()) + "]\r\nNumDeficonfiles=0\r\n");
        WriteHostFile(Host(ini_.c_str()), "[" + U8(printer_.c_str()) + "]\r\nDefaultVsu=" + path + "\r\n");
        WriteHostFile(Host(user_.c_str()), "");
        InstSetBatchInstallDoneFlag(local_, 0);
        EXPECT_EQ(InstApplyBatchDirectives(ctx_), 1);
        EXPECT_EQ(InstApplyBatchBundle(0, ctx_, FALSE), 0);
        // "Whenever a path was found: ... "BatchInstallDone" = 1 in the INI; InstMarkBatchInstallDone
        // (user settings file and printer data) = 1; "DefaultVsuName" = the completed path; delete
        // "DefaultVsu"."
        EXPECT_EQ(Get(ini_, printer_, u"DefaultVsu"), "<missing>");
        EXPECT_EQ(Get(ini_, printer_, u"DefaultVsuName"), path);
        EXPECT_EQ(Get(ini_, printer_, u"BatchInstallDone"), "1");
        EXPECT_EQ(Get(user_, printer_, u"BatchInstallDone"), "1");
        EXPECT_TRUE(InstIsBatchInstallDone(local_));
        // The section holds no directive any more: nothing asks for the bundle again.
        EXPECT_FALSE(InstBatchSettingsPresent(ctx_));
        // "When either answers 0, apply the model INI's default bundle instead": its step 3 deletes
        // "DefaultVsuName" and "BatchInstallDone" from the printer's section.
        EXPECT_EQ(InstApplyModelDefaultBundle(0, 1, ctx_), 1);
        EXPECT_EQ(Get(ini_, printer_, u"DefaultVsuName"), "<missing>");
        EXPECT_EQ(Get(ini_, printer_, u"BatchInstallDone"), "<missing>");
    }
}

TEST_F(InstInstallTest, JobMergeKeys)
{
    std::string l = U8(lang_.c_str());
    WriteHostFile(Host(model_.c_str()), "[" + l +
                                            "]\r\nMergeKey=ModelKey\r\nDrvDefJobMergePath2k=C:\\merge2k\r\n"
                                            "DrvDefJobMergePath=C:\\plain\r\nAPIUseFlag=1\r\n");
    EXPECT_EQ(InstCopyJobMergeKeys(ctx_, 0, NULL), 1);
    EXPECT_EQ(Get(user_, printer_, u"MergeKey"), "ModelKey");
    EXPECT_EQ(Get(user_, printer_, u"DrvDefJobMergePath"), "C:\\merge2k");
    EXPECT_EQ(Get(user_, printer_, u"MergeSubKey"), "");
    EXPECT_EQ(Get(user_, printer_, u"PresetRefresh"), "0");
    // After an upgrade the keys the model defines keep the user's value, the others are emptied.
    WritePrivateProfileStringW(printer_.c_str(), u"MergeKey", u"UserKey", user_.c_str());
    WritePrivateProfileStringW(printer_.c_str(), u"MergeSubKey", u"UserSub", user_.c_str());
    EXPECT_EQ(InstCopyJobMergeKeys(ctx_, 2, NULL), 1);
    EXPECT_EQ(Get(user_, printer_, u"MergeKey"), "UserKey");
    EXPECT_EQ(Get(user_, printer_, u"MergeSubKey"), "");
    EXPECT_EQ(Get(user_, printer_, u"PresetRefresh"), "1");
    // The bundle keys by mode.
    EXPECT_EQ(InstCopyJobMergeKeys(ctx_, 1, NULL), 0);
    EXPECT_EQ(InstCopyJobMergeKeys(ctx_, 3, u"C:\\b.vsb"), 1);
    EXPECT_EQ(Get(user_, printer_, u"DefaultVsu"), "C:\\b.vsb");
    EXPECT_EQ(Get(user_, printer_, u"BatchInstVsu"), "C:\\b.vsb");
    EXPECT_EQ(InstCopyJobMergeKeys(ctx_, 4, NULL), 1);
    EXPECT_EQ(Get(user_, printer_, u"BatchInstVsu"), "<missing>");
    EXPECT_EQ(Get(user_, printer_, u"DefaultVsu"), "C:\\b.vsb");
}

// The model's lists copied into a user's new settings file (a Terminal Server user's own file at
// the first use): "Copy \"FreeSizeCount\" of the language section; for each index below it ...",
// and the same for "StampCount". The count is the number the lists read ("Counts read as 0 when
// absent"): a model that gives no custom sizes, as the shipped one, gives the user a count of 0,
// never an empty one; a model's count is copied as it is.
TEST_F(InstInstallTest, ModelListsGiveTheUserNumberedCounts)
{
    std::string l = U8(lang_.c_str());
    const struct {
        const char* what;
        std::string model;
        const char *sizes, *stamps;
    } cases[] = {
        {"no counts", "[" + l + "]\r\nVsuVersion=322\r\n", "0", "0"},
        {"an empty count and two watermarks",
         "[" + l + "]\r\nFreeSizeCount=\r\nStampCount=2\r\n[Stamp0" + l + "]\r\n" +
             U8(ItemGetKeyName(ctx_, ITEM_wdmWmChar)) + "=A\r\n",
         "0", "2"},
        {"ten custom sizes", "[" + l + "]\r\nFreeSizeCount=10\r\nStampCount=0\r\n", "10", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHostFile(Host(model_.c_str()), c.model);
        std::error_code ec;
        fs::remove(Host(user_.c_str()), ec);
        ASSERT_EQ(InstWritePrinterInformationEx(ctx_->printer, NULL, FALSE, ctx_, 1, NULL, NULL), 1);
        EXPECT_EQ(Get(user_, lang_, u"FreeSizeCount"), c.sizes);
        EXPECT_EQ(Get(user_, lang_, u"StampCount"), c.stamps);
    }
}

// "The list is rebuilt when one of the 10 entries of the user settings file has an empty value
// for one of items 916-919": a slot never saved has nothing but empty values, so a new printer's
// list takes the model's ten custom sizes.
TEST_F(InstInstallTest, RepairTakesTheModelsSizesIntoSlotsNeverSaved)
{
    auto K = [&](UINT16 id) { return U8(ItemGetKeyName(ctx_, id)); };
    std::string l = U8(lang_.c_str());
    std::string model = "[" + l + "]\r\nFreeSizeCount=10\r\nStampCount=0\r\n";
    for (int i = 0; i < 10; i++)
        model += "[FreeSize" + std::to_string(i) + l + "]\r\n" + K(ITEM_wdmFreeSizeName) + "=S" + std::to_string(i) +
                 "\r\n" + K(ITEM_wdmFreeSizeWidth) + "=" + std::to_string(2000 + i) + "\r\n" + K(ITEM_wdmFreeSizeLength) +
                 "=3000\r\n" + K(ITEM_wdmFreeSizeTray) + "=4\r\n" + K(ITEM_wdmFreeSizeOrient) + "=1\r\n";
    WriteHostFile(Host(model_.c_str()), model);
    struct Case {
        const char* what;
        std::string user;
    } cases[] = {
        {"no slot saved", "[" + l + "]\r\nStampCount=0\r\n"},
        {"the first slot saved whole, the others never",
         "[" + l + "]\r\nFreeSizeCount=1\r\n[FreeSize0" + l + "]\r\n" + K(ITEM_wdmFreeSizeName) + "=Mine\r\n" +
             K(ITEM_wdmFreeSizeWidth) + "=100\r\n" + K(ITEM_wdmFreeSizeLength) + "=200\r\n" + K(ITEM_wdmFreeSizeTray) +
             "=4\r\n" + K(ITEM_wdmFreeSizeOrient) + "=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHostFile(Host(user_.c_str()), c.user);
        EXPECT_EQ(InstRepairUserLists(ctx_), 1);
        EXPECT_EQ(Get(user_, lang_, u"FreeSizeCount"), "10");
        for (int i = 0; i < 10; i++) {
            std::u16string section = u"FreeSize" + std::u16string(1, (char16_t)(u'0' + i)) + lang_;
            EXPECT_EQ(Get(user_, section, ItemGetKeyName(ctx_, ITEM_wdmFreeSizeWidth)), std::to_string(2000 + i)) << i;
        }
    }
}

TEST_F(InstInstallTest, RepairReachesAFixedPoint)
{
    auto K = [&](UINT16 id) { return U8(ItemGetKeyName(ctx_, id)); };
    auto K16 = [&](UINT16 id) { return ItemGetKeyName(ctx_, id); };
    std::string l = U8(lang_.c_str());
    std::string model = "[" + l + "]\r\nFreeSizeCount=3\r\nStampCount=2\r\n";
    for (int i = 0; i < 2; i++)
        model += "[Stamp" + std::to_string(i) + l + "]\r\n" + K(ITEM_vdmWmKind) + "=1\r\n" + K(ITEM_wdmWmChar) + "=M" +
                 std::to_string(i) + "\r\n" + K(ITEM_wdmWmCharName) + "=Arial\r\n" + K(ITEM_wdmWmOpaque) + "=45\r\n";
    WriteHostFile(Host(model_.c_str()), model);
    auto old = fs::last_write_time(Host(model_.c_str()));
    // A text watermark lacking a key the model gives, a picture watermark whose text keys do not
    // count, and an incomplete custom size (the model's count is not 10: the list is reset).
    std::string user = "[" + l + "]\r\nStampCount=2\r\n[Stamp0" + l + "]\r\n" + K(ITEM_vdmWmKind) + "=1\r\n" +
                       K(ITEM_wdmWmChar) + "=MINE\r\n" + K(ITEM_wdmWmCharName) + "=Arial\r\n[Stamp1" + l + "]\r\n" +
                       K(ITEM_vdmWmKind) + "=2\r\n" + K(ITEM_wdmWmOpaque) + "=0\r\n[FreeSize0" + l + "]\r\n" +
                       K(ITEM_wdmFreeSizeName) + "=Mine\r\n" + K(ITEM_wdmFreeSizeWidth) + "=100\r\n";
    WriteHostFile(Host(user_.c_str()), user);
    EXPECT_EQ(InstRepairUserLists(ctx_), 1);
    EXPECT_EQ(Get(user_, u"Stamp0" + lang_, K16(ITEM_wdmWmChar)), "MINE");
    EXPECT_EQ(Get(user_, u"Stamp0" + lang_, K16(ITEM_wdmWmOpaque)), "45");
    EXPECT_EQ(Get(user_, u"Stamp1" + lang_, K16(ITEM_wdmWmOpaque)), "0");
    EXPECT_EQ(Get(user_, lang_, u"FreeSizeCount"), "0");
    EXPECT_EQ(Get(user_, u"FreeSize0" + lang_, K16(ITEM_wdmFreeSizeName)), "<missing>");
    // Repaired lists are complete: the second check writes nothing.
    std::string once = ReadHostFile(Host(user_.c_str()));
    auto time = fs::last_write_time(Host(user_.c_str()));
    EXPECT_EQ(InstRepairUserLists(ctx_), 1);
    EXPECT_EQ(ReadHostFile(Host(user_.c_str())), once);
    EXPECT_EQ(fs::last_write_time(Host(user_.c_str())), time);
    EXPECT_EQ(fs::last_write_time(Host(model_.c_str())), old);
    // An empty list takes the model's watermarks.
    WriteHostFile(Host(user_.c_str()), "");
    EXPECT_EQ(InstRepairUserLists(ctx_), 1);
    EXPECT_EQ(Get(user_, lang_, u"StampCount"), "2");
    EXPECT_EQ(Get(user_, u"Stamp1" + lang_, K16(ITEM_wdmWmChar)), "M1");
}
}  // namespace
