// Settings bundles: the base-36 code and its steps, the names of a bundle set, the tree an
// export writes at a fixed clock, the list file, a refused data directory, and deleting a
// bundle by its list file (only a bundle folder).
#include "storage_fixture.h"
#include <filesystem>
#include <set>
#include "storage/bundle_export.h"
#include "storage/quality_list.h"
#include "settings/base/env.h"
#include "settings/base/reg_values.h"
#include "settings/items/item_language.h"
#include <vplxplat.h>

namespace {
namespace fs = std::filesystem;

TEST(BundleNames, Base36Table)
{
    const struct {
        WORD y, mo, d, h, mi, s;
        UINT32 value;
        const char* code;
    } times[] = {
        {2026, 12, 13, 23, 51, 0, 1830469860u, "U9TBL0"},
        {1970, 1, 1, 0, 0, 0, 0u, "000000"},
        {1970, 1, 1, 0, 0, 35, 35u, "00000Z"},
        {1970, 1, 1, 0, 1, 0, 60u, "00001O"},
    };
    for (const auto& t : times) {
        SYSTEMTIME st = {};
        st.wYear = t.y, st.wMonth = t.mo, st.wDay = t.d, st.wHour = t.h, st.wMinute = t.mi, st.wSecond = t.s;
        EXPECT_EQ(BundleTimeValue(&st), t.value) << t.code;
        WCHAR code[8];
        BundleEncodeBase36(BundleTimeValue(&st), code);
        EXPECT_EQ(U8(code), t.code);
    }
    const struct {
        const char* from;
        const char* up;
    } steps[] = {
        {"00000Z", "000010"}, {"ZZZZZZ", "000000"}, {"000009", "00000A"}, {"U9TBL0", "U9TBL1"}, {"0ZZZZZ", "100000"},
    };
    for (const auto& s : steps) {
        std::u16string code = U16(s.from);
        BundleIncrementBase36(code.data());
        EXPECT_EQ(U8(code.c_str()), s.up) << s.from;
        BundleDecrementBase36(code.data());
        EXPECT_EQ(U8(code.c_str()), s.from) << "back from " << s.up;
    }
    std::string digits;
    for (int i = 0; i < 13; i++) digits += (char)BundleEntryDigit(i);
    EXPECT_EQ(digits, "0123456789ABC");
    EXPECT_EQ(BundleEntryDigit(36), 0);
    EXPECT_EQ(BundleEntryDigit(-1), 0);
}

TEST(BundleNames, ListFilePath)
{
    const struct {
        const char16_t* saved;
        const char* list;
    } cases[] = {
        {u"C:\\u\\my.vsu", "C:\\u\\my.lst"},
        {u"C:\\u\\my.settings.vsu", "C:\\u\\my.settings.lst"},
        {u"C:\\u.d\\plain", "C:\\u.d\\plain.lst"},
        {u"my.v", "my.lst"},
    };
    for (const auto& c : cases) {
        WCHAR out[MAX_PATH];
        ASSERT_TRUE(BundleListFilePath(c.saved, out));
        EXPECT_EQ(U8(out), c.list);
    }
}

class BundleTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        SYSTEMTIME t = {};
        t.wYear = 2026, t.wMonth = 12, t.wDay = 13, t.wHour = 23, t.wMinute = 51, t.wSecond = 0;
        PlatSetTestLocalTime(&t);
        user_ = LocGetUserIniPath(ctx_);
        printer_ = LocGetPrinterName(ctx_);
        lang_ = UsetGetLanguageSection(ctx_);
        WCHAR dir[MAX_PATH];
        ASSERT_TRUE(LocGetVplxDataDir(dir, MAX_PATH, ctx_));
        data_ = dir;
    }
    void TearDown() override
    {
        PlatSetTestLocalTime(NULL);
        StorageTest::TearDown();
        EnvTermLocks();
    }
    void Put(const std::u16string& file, const std::u16string& section, const char16_t* key, const std::u16string& value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key, value.c_str(), file.c_str()));
    }
    std::string Get(const std::u16string& file, const std::u16string& section, const char16_t* key)
    {
        WCHAR buf[MAX_PATH];
        GetPrivateProfileStringW(section.c_str(), key, u"<missing>", buf, MAX_PATH, file.c_str());
        return U8(buf);
    }
    // A user with `presets` presets, `qualities` quality sets, two watermarks and one custom size.
    void MakeUser(int presets, int qualities)
    {
        WriteHostFile(Host(user_.c_str()), "");
        fs::create_directories(Host(u"C:\\u"));
        fs::create_directories(Host(u"C:\\Users\\me"));
        Put(user_, printer_, u"Count", U16(std::to_string(presets).c_str()));
        for (int i = 0; i < presets; i++) {
            std::u16string file = u"C:\\p\\p" + U16(std::to_string(i).c_str()) + u".vsu";
            WriteHostFile(Host(file.c_str()), "[" + U8(printer_.c_str()) + "]\r\nVsuVersion=322\r\nItem=" +
                                                  std::to_string(i) + "\r\n" + (i == 0 ? "[condition]\r\nC=1\r\n" : ""));
            WCHAR key[40];
            Put(user_, printer_, PresetFormatListKey(key, i, 0), file);
            Put(user_, printer_, PresetFormatListKey(key, i, 1), u"Name " + U16(std::to_string(i).c_str()));
            Put(user_, printer_, PresetFormatListKey(key, i, 2), u"Comment");
        }
        Put(user_, printer_, u"QualityCount", U16(std::to_string(qualities).c_str()));
        for (int i = 0; i < qualities; i++) {
            std::u16string file = u"C:\\q\\q" + U16(std::to_string(i).c_str()) + u".vsq";
            WriteHostFile(Host(file.c_str()), "[" + U8(printer_.c_str()) + "]\r\nQ=" + std::to_string(i) + "\r\n");
            WCHAR key[40];
            UsetFormatQualityListKey(key, i, LIST_KEY_FILE);
            Put(user_, printer_, key, file);
            Put(user_, printer_, (std::u16string(key) + u"Name").c_str(), u"Quality");
        }
        Put(user_, lang_, u"StampCount", u"2");
        Put(user_, u"Stamp0" + lang_, u"wdmWmChar", u"DRAFT");
        Put(user_, u"Stamp1" + lang_, u"wdmWmChar", u"COPY");
        Put(user_, u"FreeSize3" + lang_, u"wdmFreeSizeWidth", u"1000");
    }
    // The folders and files below the data directory's "vplx" folder, relative to the data directory.
    std::set<std::string> Tree()
    {
        std::set<std::string> out;
        std::string root = Host(data_.c_str());
        if (!fs::exists(root + "/vplx")) return out;
        for (auto& e : fs::recursive_directory_iterator(root + "/vplx"))
            out.insert(fs::relative(e.path(), root).generic_string());
        return out;
    }
    std::u16string user_, printer_, lang_, data_;
};

TEST_F(BundleTest, ExportTreeAtAFixedClock)
{
    MakeUser(12, 1);
    WCHAR bundle[MAX_PATH];
    ASSERT_TRUE(BundleMakeExportPath(u"C:\\Users\\me\\Office.vsu", bundle, ctx_));
    std::u16string folder = data_ + u"\\vplx\\20261213235100Office";
    EXPECT_EQ(U8(bundle), U8((folder + u"\\VU9TBL01.vsb").c_str()));
    ASSERT_EQ(BundleExport(u"C:\\Users\\me\\Office.vsu", bundle, ctx_), 1);

    std::set<std::string> want = {"vplx/20261213235100Office", "vplx/20261213235100Office/VU9TBL01.vsb",
                                  "vplx/20261213235100Office/VU9TBL10.vsq"};
    for (char d : std::string("0123456789AB")) want.insert(std::string("vplx/20261213235100Office/VU9TBL0") + d + ".vsd");
    std::set<std::string> got = Tree();
    // Names compare as the file system keeps them.
    std::set<std::string> gotUpper;
    for (const auto& s : got) {
        std::string u = s;
        for (auto& c : u) c = (char)toupper((unsigned char)c);
        gotUpper.insert(u);
    }
    std::set<std::string> wantUpper;
    for (const auto& s : want) {
        std::string u = s;
        for (auto& c : u) c = (char)toupper((unsigned char)c);
        wantUpper.insert(u);
    }
    EXPECT_EQ(gotUpper, wantUpper);

    // The bundle's lists and sections.
    std::u16string b = bundle;
    EXPECT_EQ(Get(b, lang_, u"NumDeficonfiles"), "12");
    EXPECT_EQ(Get(b, lang_, u"Deficonfiles12"), "%sysdir%VU9TBL0B.vsd");
    EXPECT_EQ(Get(b, lang_, u"Defqualityfiles1"), "%sysdir%VU9TBL10.vsq");
    EXPECT_EQ(Get(b, lang_, u"StampCount"), "2");
    EXPECT_EQ(Get(b, lang_, u"FreeSizeCount"), "10");
    EXPECT_EQ(Get(b, u"Stamp1" + lang_, u"wdmWmChar"), "COPY");
    EXPECT_EQ(Get(b, u"FreeSize3" + lang_, u"wdmFreeSizeWidth"), "1000");
    EXPECT_EQ(Get(b, u"ScenarioInstallData", u"DefaultVsuName"), "C:\\Users\\me\\Office.vsu");
    EXPECT_EQ(Get(b, u"ScenarioInstallData", u"DriverType"), "VPLX");
    // A member: the preset's section under the language code, its name, its condition.
    std::u16string m0 = folder + u"\\VU9TBL00.vsd";
    EXPECT_EQ(Get(m0, lang_, u"Item"), "0");
    EXPECT_EQ(Get(m0, lang_, u"setname"), "Name 0");
    EXPECT_EQ(Get(m0, u"condition", u"C"), "1");
    EXPECT_EQ(Get(m0, u"ScenarioInstallData", u"DefaultVsuName"), "<missing>");
    EXPECT_EQ(Get(folder + u"\\VU9TBL10.vsq", lang_, u"qualityname"), "Quality");
    // The list file beside the saved file.
    std::u16string list = u"C:\\Users\\me\\Office.lst";
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"DefaultVsu"), U8(bundle));
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles12"), U8((folder + u"\\VU9TBL0B.vsd").c_str()));
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles13"), U8((folder + u"\\VU9TBL10.vsq").c_str()));
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles14"), "<missing>");

    // A second bundle in the same second gets a folder of its own.
    WCHAR second[MAX_PATH];
    ASSERT_TRUE(BundleMakeExportPath(u"C:\\Users\\me\\Office.vsu", second, ctx_));
    EXPECT_EQ(U8(second), U8((folder + u"_1\\VU9TBL01.vsb").c_str()));
}

TEST_F(BundleTest, AMissingPresetFileFailsTheExport)
{
    MakeUser(2, 0);
    fs::remove(Host(u"C:\\p\\p1.vsu"));
    WCHAR bundle[MAX_PATH];
    ASSERT_TRUE(BundleMakeExportPath(u"C:\\u\\x.vsu", bundle, ctx_));
    EXPECT_EQ(BundleExport(u"C:\\u\\x.vsu", bundle, ctx_), 0);
    EXPECT_EQ(BundleDeleteFolder(bundle), 1);
    EXPECT_TRUE(Tree().empty());
}

TEST_F(BundleTest, DeleteByList)
{
    MakeUser(1, 0);
    WCHAR bundle[MAX_PATH];
    ASSERT_TRUE(BundleMakeExportPath(u"C:\\u\\x.vsu", bundle, ctx_));
    ASSERT_EQ(BundleExport(u"C:\\u\\x.vsu", bundle, ctx_), 1);
    EXPECT_EQ(BundleDeleteByList(u"C:\\u\\x.vsu"), 1);
    EXPECT_TRUE(Tree().empty());
    EXPECT_FALSE(fs::exists(Host(u"C:\\u\\x.lst")));
    // Without a list file nothing happens.
    EXPECT_EQ(BundleDeleteByList(u"C:\\u\\x.vsu"), 1);

    // A list file naming a folder that is gone loses only itself; one that names a file outside
    // a bundle folder never empties that file's folder.
    const struct {
        const char16_t* target;
        bool keepsFolder;
    } cases[] = {
        {u"C:\\gone\\vplx\\20261213235100x\\VU9TBL01.vsb", false},
        {u"C:\\Windows\\System32\\VU9TBL01.vsb", true},
        {u"C:\\keep\\vplx\\20261213235100x\\other.vsb", true},
    };
    for (const auto& c : cases) {
        if (c.keepsFolder) WriteHostFile(Host(c.target), "[x]\r\n");
        Put(u"C:\\u\\x.lst", u"ScenarioInstallData", u"DefaultVsu", c.target);
        EXPECT_EQ(BundleDeleteByList(u"C:\\u\\x.vsu"), 1);
        EXPECT_FALSE(fs::exists(Host(u"C:\\u\\x.lst"))) << U8(c.target);
        if (c.keepsFolder) { EXPECT_TRUE(fs::exists(Host(c.target))) << U8(c.target); }
    }
}

// "No temporary file or folder outlives the next run of any writer": an export killed before
// it finished leaves its folder marked; the next export mends what it finds before it makes its
// own folder. A folder whose list file already names it was killed after it was whole and only
// loses its mark; a half one goes; an empty one (killed before its mark) goes; a finished bundle
// of an earlier export stays as it is.
TEST_F(BundleTest, KilledExportsAreMendedByTheNextExport)
{
    MakeUser(2, 1);
    const std::u16string saved = u"C:\\Users\\me\\Office.vsu";
    enum Killed { AFTER_LIST, HALF, EMPTY, FINISHED };
    const struct {
        const char* what;
        Killed killed;
        bool folderStays;
    } cases[] = {
        {"killed after the list file named the bundle", AFTER_LIST, true},
        {"killed before its members were written", HALF, false},
        {"killed before its mark was written", EMPTY, false},
        {"a finished bundle", FINISHED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR bundle[MAX_PATH];
        ASSERT_TRUE(BundleMakeExportPath(saved.c_str(), bundle, ctx_));
        std::u16string folder(bundle, (size_t)(PathGetBaseName(bundle) - 1 - bundle));
        std::string mark = Host(folder.c_str()) + "/~export.tmp";
        ASSERT_TRUE(fs::exists(mark));
        switch (c.killed) {
        case AFTER_LIST:
            ASSERT_TRUE(BundleWriteScenarioHeader(bundle, NULL, ctx_) && BundleWriteMain(saved.c_str(), bundle, ctx_) &&
                        BundleWritePresets(bundle, ctx_) && BundleWriteQualities(bundle, ctx_) &&
                        BundleWriteFileList(saved.c_str(), bundle, ctx_));
            break;
        case HALF: ASSERT_TRUE(BundleWriteScenarioHeader(bundle, NULL, ctx_)); break;
        case EMPTY: fs::remove(mark); break;
        case FINISHED: ASSERT_EQ(BundleExport(saved.c_str(), bundle, ctx_), 1); break;
        }
        std::set<std::string> before = Tree();
        // The next export, of another file.
        WCHAR next[MAX_PATH];
        ASSERT_TRUE(BundleMakeExportPath(u"C:\\u\\x.vsu", next, ctx_));
        EXPECT_EQ(fs::exists(Host(folder.c_str())), c.folderStays);
        EXPECT_FALSE(fs::exists(mark));
        if (c.folderStays) {
            // Every file of the bundle but the mark is where it was.
            std::string rel = fs::relative(Host(folder.c_str()), Host(data_.c_str())).generic_string();
            std::set<std::string> now = Tree();
            for (const std::string& f : before)
                if (f.compare(0, rel.size(), rel) == 0 && f != rel + "/~export.tmp") { EXPECT_TRUE(now.count(f)) << f; }
            if (c.killed == AFTER_LIST) {
                EXPECT_EQ(Get(u"C:\\Users\\me\\Office.lst", u"ScenarioInstallData", u"DefaultVsu"), U8(bundle));
            }
        }
        BundleDeleteFolder(next);
        BundleDeleteFolder(bundle);
        fs::remove(Host(u"C:\\Users\\me\\Office.lst"));
    }
}

// The steps of an export, each as a call of its own.
TEST_F(BundleTest, ScenarioHeaderNamesTheDriver)
{
    MakeUser(0, 0);
    std::u16string file = u"C:\\u\\h.ini";
    // "DriverType" = "VPLX"; "VsuFileOSVersion" = "1"; "DriverVersion" = ... ("9.00"); "DrvInst" =
    // the printer's driver name; "DefaultVsuName" only where the file names the saved file.
    ASSERT_EQ(BundleWriteScenarioHeader(file.c_str(), NULL, ctx_), 1);
    EXPECT_EQ(Get(file, u"ScenarioInstallData", u"DriverType"), "VPLX");
    EXPECT_EQ(Get(file, u"ScenarioInstallData", u"VsuFileOSVersion"), "1");
    EXPECT_EQ(Get(file, u"ScenarioInstallData", u"DriverVersion"), "9.00");
    EXPECT_EQ(Get(file, u"ScenarioInstallData", u"DrvInst"), U8(kDriverName));
    EXPECT_EQ(Get(file, u"ScenarioInstallData", u"DefaultVsuName"), "<missing>");
    ASSERT_EQ(BundleWriteScenarioHeader(file.c_str(), u"C:\\u\\saved.vsu", ctx_), 1);
    EXPECT_EQ(Get(file, u"ScenarioInstallData", u"DefaultVsuName"), "C:\\u\\saved.vsu");
}

TEST_F(BundleTest, MainSectionCarriesTheListsAndEveryWatermark)
{
    MakeUser(2, 1);
    std::u16string folder = data_ + u"\\vplx\\f";
    fs::create_directories(Host(folder.c_str()));
    std::u16string b = folder + u"\\VU9TBL01.vsb";
    ASSERT_EQ(BundleWriteMain(u"C:\\u\\x.vsu", b.c_str(), ctx_), 1);
    // Only the bundle file: the members are the later steps' work.
    EXPECT_EQ(Tree(), std::set<std::string>({"vplx/f", "vplx/f/VU9TBL01.vsb"}));
    EXPECT_EQ(Get(b, lang_, u"NumDeficonfiles"), "2");
    EXPECT_EQ(Get(b, lang_, u"Deficonfiles1"), "%sysdir%VU9TBL00.vsd");
    EXPECT_EQ(Get(b, lang_, u"Deficonfiles2"), "%sysdir%VU9TBL01.vsd");
    EXPECT_EQ(Get(b, lang_, u"NumDefqualityfiles"), "1");
    EXPECT_EQ(Get(b, lang_, u"Defqualityfiles1"), "%sysdir%VU9TBL10.vsq");
    EXPECT_NE(Get(b, lang_, u"VsuVersion"), "<missing>");
    EXPECT_EQ(Get(b, lang_, u"FreeSizeCount"), "10");
    EXPECT_EQ(Get(b, lang_, u"StampCount"), "2");
    EXPECT_EQ(Get(b, u"Stamp0" + lang_, u"wdmWmChar"), "DRAFT");
    EXPECT_EQ(Get(b, u"ScenarioInstallData", u"DefaultVsuName"), "C:\\u\\x.vsu");
    EXPECT_EQ(Get(b, u"ScenarioInstallData", u"DriverType"), "VPLX");
    // A watermark below the count without a section is a gap of the list ("entries 2 and 3 stay
    // without sections"), not a fault: the export carries the count and the sections there are,
    // and the import skips the gap.
    Put(user_, lang_, u"StampCount", u"3");
    EXPECT_EQ(BundleWriteMain(u"C:\\u\\x.vsu", b.c_str(), ctx_), 1);
    EXPECT_EQ(Get(b, lang_, u"StampCount"), "3");
    EXPECT_EQ(Get(b, u"Stamp1" + lang_, u"wdmWmChar"), "COPY");
    EXPECT_EQ(Get(b, u"Stamp2" + lang_, u"wdmWmChar"), "<missing>");
}

TEST_F(BundleTest, MembersOfPresetsAndQualities)
{
    MakeUser(2, 2);
    std::u16string folder = data_ + u"\\vplx\\f";
    fs::create_directories(Host(folder.c_str()));
    std::u16string b = folder + u"\\VU9TBL01.vsb";
    // Preset members: the code and the entry digit, "setname" and "setcomment", [condition] when
    // the preset has it, the header without "DefaultVsuName".
    ASSERT_EQ(BundleWritePresets(b.c_str(), ctx_), 1);
    EXPECT_EQ(Tree(), std::set<std::string>({"vplx/f", "vplx/f/VU9TBL00.vsd", "vplx/f/VU9TBL01.vsd"}));
    std::u16string p1 = folder + u"\\VU9TBL01.vsd";
    EXPECT_EQ(Get(p1, lang_, u"Item"), "1");
    EXPECT_EQ(Get(p1, lang_, u"setname"), "Name 1");
    EXPECT_EQ(Get(p1, lang_, u"setcomment"), "Comment");
    EXPECT_EQ(Get(p1, u"condition", u"C"), "<missing>");
    EXPECT_EQ(Get(folder + u"\\VU9TBL00.vsd", u"condition", u"C"), "1");
    EXPECT_EQ(Get(p1, u"ScenarioInstallData", u"DriverType"), "VPLX");
    EXPECT_EQ(Get(p1, u"ScenarioInstallData", u"DefaultVsuName"), "<missing>");
    // Quality members: the next code, "qualityname" and no preset names.
    ASSERT_EQ(BundleWriteQualities(b.c_str(), ctx_), 1);
    std::u16string q1 = folder + u"\\VU9TBL11.vsq";
    EXPECT_EQ(Get(q1, lang_, u"Q"), "1");
    EXPECT_EQ(Get(q1, lang_, u"qualityname"), "Quality");
    EXPECT_EQ(Get(q1, lang_, u"setname"), "<missing>");
    EXPECT_EQ(Get(q1, u"ScenarioInstallData", u"DriverType"), "VPLX");
    // "empty or failing: the export fails": an entry whose file has no printer section.
    WriteHostFile(Host(u"C:\\q\\q1.vsq"), "[other]\r\nQ=1\r\n");
    EXPECT_EQ(BundleWriteQualities(b.c_str(), ctx_), 0);
}

TEST_F(BundleTest, FileListNamesTheBundleAndItsMembers)
{
    MakeUser(1, 2);
    std::u16string b = data_ + u"\\vplx\\f\\VU9TBL01.vsb";
    ASSERT_EQ(BundleWriteFileList(u"C:\\u\\x.vsu", b.c_str(), ctx_), 1);
    std::u16string list = u"C:\\u\\x.lst";
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"ZANDOVPLXDriverFileList"), "1");
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"DefaultVsu"), U8(b.c_str()));
    // "the preset members in entry order followed by the quality members".
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles1"), U8((data_ + u"\\vplx\\f\\VU9TBL00.vsd").c_str()));
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles2"), U8((data_ + u"\\vplx\\f\\VU9TBL10.vsq").c_str()));
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles3"), U8((data_ + u"\\vplx\\f\\VU9TBL11.vsq").c_str()));
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"OtherFiles4"), "<missing>");
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"DriverType"), "VPLX");
    EXPECT_EQ(Get(list, u"ScenarioInstallData", u"DefaultVsuName"), "<missing>");
}

TEST_F(BundleTest, ALongDataDirectoryMakesNoBundle)
{
    MakeUser(0, 0);
    std::u16string longDir = u"C:\\" + U16(std::string(224, 'd').c_str());
    fs::create_directories(Host(longDir.c_str()));
    ASSERT_TRUE(RegWriteDriverValue(u"_VPLXDirectory", longDir.c_str(), (DWORD)(longDir.size() + 1) * 2));
    WCHAR bundle[MAX_PATH] = u"x";
    EXPECT_FALSE(BundleMakeExportPath(u"C:\\u\\x.vsu", bundle, ctx_));
    EXPECT_EQ(bundle[0], 0);
}
}  // namespace
