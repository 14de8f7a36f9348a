// The upgrade check and its stamps: stamps compared as times (invalid ones count as missing), the
// migration kind table, the scenarios of a local queue, a connection's first use and version
// change, a Terminal Server user's first use and a reinstall with and without AdminChange, the
// second run writing nothing, the rename carrying every section, and the mutex free afterwards.
#include "storage_fixture.h"
#include "settings/base/env.h"
#include "settings/base/language.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "install/inst_connection_copy.h"
#include "install/inst_corrections.h"
#include "install/inst_csr.h"
#include "install/inst_locallow.h"
#include "install/inst_upgrade.h"
#include "install/inst_directives.h"
#include "install/inst_stamps.h"
#include "settings/context/context.h"
#include <vplxplat.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <vector>

namespace {
// The install work as a recorder: every call is noted as "name type".
std::vector<std::string> g_calls;
// The per-user file a user's re-run (type 6) fills: its preset list, as the worker leaves it.
std::u16string g_userIni, g_userSection;
INT32 Init(HANDLE, INT32 type, PRINTER_INFO_2W*, DRIVER_INFO_3W*, InstDoneMark*)
{
    g_calls.push_back("init " + std::to_string(type));
    if (type == 6 && !g_userIni.empty())
        WritePrivateProfileStringW(g_userSection.c_str(), u"Count", u"0", g_userIni.c_str());
    return 1;
}
// What a test does to the refreshed context when its default files are installed.
std::function<void(DriverContext*)> g_onDefaults;
INT32 DefaultFiles(DriverContext* ctx, UINT32 flags)
{
    g_calls.push_back("defaults " + std::to_string(flags));
    if (g_onDefaults) g_onDefaults(ctx);
    return 1;
}
INT32 Resave(DriverContext*)
{
    g_calls.push_back("resave");
    return 1;
}
INT32 PrinterInfo(DriverContext*, UINT32 flag, INT32 mode)
{
    g_calls.push_back("info " + std::to_string(flag) + " " + std::to_string(mode));
    return 1;
}
INT32 JobFolders(HANDLE, PRINTER_INFO_2W*)
{
    g_calls.push_back("folders");
    return 1;
}
const InstUpgradeWork kWork = {Init, DefaultFiles, Resave, PrinterInfo, JobFolders, NULL, NULL, NULL};

class InstUpgradeTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        g_calls.clear();
        InstSetUpgradeWork(&kWork);
        pi_ = (PRINTER_INFO_2W*)EnvGetPrinterInfo(local_, 2);
        ASSERT_NE(pi_, nullptr);
        section_ = pi_->pPrinterName;
        for (INT32 mode : {INST_FILE_COMMON, INST_FILE_PER_USER}) {
            std::u16string ini = Ini(mode);
            std::filesystem::create_directories(Host(ini.substr(0, ini.rfind(u'\\')).c_str()));
        }
    }
    void TearDown() override
    {
        EXPECT_TRUE(NamedMutexFree());
        InstSetUpgradeWork(NULL);
        g_onDefaults = nullptr;
        InstForgetIdleChecks();
        PlatSetTestClock(FALSE, 0);
        UtilFreeGlobal(pi_);
        EnvTermLocks();
        EnvInitLocks();
        StorageTest::TearDown();
    }
    std::u16string Ini(INT32 mode)
    {
        WCHAR path[MAX_PATH];
        EXPECT_TRUE(InstUserIniPath(local_, pi_, mode, path));
        return path;
    }
    std::string Get(INT32 mode, const char16_t* key)
    {
        WCHAR buf[300];
        GetPrivateProfileStringW(section_.c_str(), key, u"<none>", buf, 300, Ini(mode).c_str());
        return U8(buf);
    }
    void Put(INT32 mode, const char16_t* key, const char16_t* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(section_.c_str(), key, value, Ini(mode).c_str()));
        WritePrivateProfileStringW(NULL, NULL, NULL, Ini(mode).c_str());
        InstForgetIdleChecks();  // changed behind the upkeep's back
    }
    void TerminalServer()
    {
        SetMachine(10, 0, VER_NT_SERVER, VER_SUITE_TERMINAL);
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/VX00C150.dll",
                                   Host((std::u16string(kDriverDir) + u"VX00C150.dll").c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
        EnvResetCachedAnswers();
        ASSERT_TRUE(EnvIsTerminalServerCachedForDriver(local_, NULL));
    }
    std::string Bytes(INT32 mode)
    {
        std::error_code ec;
        std::string host = Host(Ini(mode).c_str());
        return std::filesystem::exists(host, ec) ? ReadHostFile(host) : "<no file>";
    }
    PRINTER_INFO_2W* pi_ = nullptr;
    std::u16string section_;
};

// "%04d%02d%02d%02d%02d%02d": year, month, day, hour, minute, second, 14 digits.
TEST_F(InstUpgradeTest, StampsAreFourteenDigitsOfLocalTime)
{
    SYSTEMTIME t = {2026, 12, 2, 15, 9, 5, 7, 0};
    WCHAR text[32];
    ASSERT_TRUE(InstFormatStamp(&t, text));
    EXPECT_EQ(U8(text), "20261215090507");
}

TEST_F(InstUpgradeTest, MigrationKindTable)
{
    struct Case {
        const char* name;
        const char16_t *user, *first, *machine;
        DWORD adminChange;
        UINT16 kind;
    } cases[] = {
        {"equal stamps", u"20260101120000", u"20250101000000", u"20260101120000", 0, 0},
        {"machine newer", u"20260101120000", u"20250101000000", u"20260102000000", 0, 2},
        {"machine newer, admin change", u"20260101120000", u"20250101000000", u"20260102000000", 1, 3},
        {"user older than first install", u"20240101000000", u"20250101000000", u"20230101000000", 0, 1},
        {"no user stamp", nullptr, u"20250101000000", u"20260102000000", 0, 1},
        {"no machine stamp", u"20260101120000", nullptr, nullptr, 0, 0},
        // "Time strings are compared as text (wcsncmp, 14 characters)": whatever the text holds.
        {"a machine stamp that is no time, higher as text", u"20260101120000", nullptr, u"99999999999999", 0, 2},
        {"a user stamp that is no time", u"2026-01-01", nullptr, u"20260102000000", 0, 2},
        {"only the first 14 characters count", u"20260101120000 later", nullptr, u"20260101120000 earlier", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(INST_FILE_PER_USER, u"DrvInstTime", c.user);
        Put(INST_FILE_COMMON, u"DrvFirstInstTime", c.first);
        Put(INST_FILE_COMMON, u"DrvInstTime", c.machine);
        SetDword(local_, u"AdminChange", c.adminChange);
        UINT16 kind = 99;
        EXPECT_EQ(InstCompareInstallTimes(local_, &kind, pi_), 1);
        EXPECT_EQ(kind, c.kind);
    }
    // No per-user file at all: first use.
    DeleteFileW(Ini(INST_FILE_PER_USER).c_str());
    UINT16 kind = 99;
    EXPECT_EQ(InstCompareInstallTimes(local_, &kind, pi_), 1);
    EXPECT_EQ(kind, 1);
}

TEST_F(InstUpgradeTest, LocalQueueOutsideTerminalServerOnlyCleansMirrorLeftovers)
{
    std::u16string ini = Ini(INST_FILE_COMMON);
    WriteHostFile(Host(ini.c_str()), "[\\\\CSR|s\\q]\r\nk=1\r\n[" + U8(section_.c_str()) + "]\r\nk=2\r\n");
    EXPECT_EQ(InstWriteInstallStamps(local_, 1, INST_FILE_COMMON_FIRST, pi_, NULL), 1);
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, NULL, NULL), 1);
    std::string once = Bytes(INST_FILE_COMMON);
    EXPECT_EQ(once.find("CSR|"), std::string::npos);
    EXPECT_EQ(Get(INST_FILE_COMMON, u"DrvInstTime"), "<none>");  // no stamps outside a Terminal Server
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, pi_, NULL), 1);
    EXPECT_EQ(Bytes(INST_FILE_COMMON), once);
    EXPECT_EQ(Bytes(INST_FILE_PER_USER), "<no file>");
    EXPECT_TRUE(g_calls.empty());
}

// "The upgrade check writes it (marker flag 1) after a complete clean-up of a folder", for writes
// the disk refuses: with the disk full after 0, 1, 2, ... writes, or with the setting file beside
// the user settings file made read-only, the check fails with the reason and leaves no
// "CSRIniCorrectDone"; the next check, with room again, cleans both files and sets it.
TEST_F(InstUpgradeTest, AMirrorCleanUpWhoseWritesTheDiskRefusesFailsTheCheckWithoutItsMarker)
{
    const std::u16string ini = Ini(INST_FILE_COMMON);
    const std::u16string name = ini.substr(ini.rfind(u'\\') + 1);
    const std::u16string vsr = ini.substr(0, ini.rfind(u'\\') + 1) + name.substr(0, 4) + u"_one.vsr";
    const std::string dirty = "[\\\\CSR|s\\q]\r\nk=1\r\n[" + U8(section_.c_str()) + "]\r\nk=2\r\n";
    const std::string clean = "[" + U8(section_.c_str()) + "]\r\nk=2\r\n";
    auto Marker = [&] {
        WCHAR buf[8];
        GetPrivateProfileStringW(u"COMMON", u"CSRIniCorrectDone", u"-", buf, 8, ini.c_str());
        return U8(buf);
    };
    auto Check = [&](DWORD* why) {
        InstForgetIdleChecks();
        SetLastError(0);
        INT32 r = InstCheckUpgradeAndMigrate(local_, 0, pi_, NULL);
        *why = GetLastError();
        return r;
    };
    struct Case {
        const char* what;
        bool readOnly;  // the setting file beside it read-only, else the disk full
        DWORD writes;
        DWORD error;
    };
    std::vector<Case> cases;
    for (DWORD n = 0; n <= 4; n++) cases.push_back({"the disk full", false, n, ERROR_DISK_FULL});
    cases.push_back({"the setting file beside it read-only", true, 0, ERROR_ACCESS_DENIED});
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.readOnly ? "" : " after " + std::to_string(c.writes) + " writes"));
        WriteHostFile(Host(ini.c_str()), dirty);
        WriteHostFile(Host(vsr.c_str()), dirty);
        if (c.readOnly) chmod(Host(vsr.c_str()).c_str(), 0400);
        else PlatSetTestDiskFull(c.writes);
        DWORD why = 0;
        INT32 r = Check(&why);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        chmod(Host(vsr.c_str()).c_str(), 0600);
        if (c.readOnly) EXPECT_EQ(r, 0) << "a refused rewrite was taken for a clean-up";
        if (r == 1) {
            EXPECT_EQ(ReadHostFile(Host(vsr.c_str())), clean);
            EXPECT_EQ(Marker(), "1");
            continue;
        }
        failures++;
        EXPECT_EQ(why, c.error);
        EXPECT_EQ(Marker(), "-") << "the marker of a clean-up that did not reach the disk";
        EXPECT_EQ(Check(&why), 1) << "the next check did not complete";
        EXPECT_EQ(ReadHostFile(Host(vsr.c_str())), clean);
        EXPECT_EQ(ReadHostFile(Host(ini.c_str())).find("CSR|"), std::string::npos);
        EXPECT_EQ(Marker(), "1");
    }
    EXPECT_GT(failures, 1) << "the clean-up needs no write";
}

TEST_F(InstUpgradeTest, ConnectionFirstUseAndVersionChange)
{
    PRINTER_INFO_2W pi = *pi_;
    pi.pServerName = (LPWSTR)u"\\\\server";
    std::string version = U8(MiGetText(NULL, MI_DRIVER_VERSION_TEXT));
    // First use: the batch install (type 7), then the version; the second run does nothing more.
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_EQ(g_calls.at(0), "init 7");
    EXPECT_EQ(Get(INST_FILE_COMMON, u"DrvInstVersion"), version);
    Put(INST_FILE_COMMON, u"BatchInstallDone", u"1");  // what the printer initialisation records
    g_calls.clear();
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_TRUE(g_calls.empty());
    // The driver was updated: the default files are installed again and the version recorded.
    Put(INST_FILE_COMMON, u"DrvInstVersion", u"0.0.0.1");
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"defaults 4096", "resave"}));
    EXPECT_EQ(Get(INST_FILE_COMMON, u"DrvInstVersion"), version);
    // Without the check flag (device capabilities) nothing of this runs.
    Put(INST_FILE_COMMON, u"DrvInstVersion", u"0.0.0.1");
    g_calls.clear();
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, 0, &pi, NULL), 1);
    EXPECT_TRUE(g_calls.empty());
    // Without the work the refresh records nothing and comes back.
    const InstUpgradeWork none = {};
    InstSetUpgradeWork(&none);
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_EQ(Get(INST_FILE_COMMON, u"DrvInstVersion"), "0.0.0.1");
}

// "when the lock feature (feature 2) is on, the lock word is non-zero and the default is locked,
// the default section is synchronised": a connection's lists one step behind the driver's.
TEST_F(InstUpgradeTest, LockedDefaultIsSynchronisedOnlyUnderASetLockWord)
{
    ASSERT_EQ(MiGetNumber(NULL, MI_SETTING_FILE_VERSION), 322u);
    std::u16string ini = Ini(INST_FILE_COMMON);
    struct Case {
        const char* name;
        INT64 lockWord, defaultLocked;
        bool synchronised;
    } cases[] = {
        {"lock word set, default locked", 1, 1, true},
        {"lock word zero, default locked", 0, 1, false},
        {"lock word set, default not locked", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeletePrinterDataW(local_, (LPWSTR)u"LockDefaultData");
        Put(INST_FILE_COMMON, u"VsuVersion", u"321");
        g_onDefaults = [&](DriverContext* ctx) {
            ASSERT_TRUE(ItemSetStoredValueById(ctx, ITEM_vdmLockInfoLockInfo, c.lockWord, NULL));
            ASSERT_TRUE(ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitDefault, c.defaultLocked, NULL));
        };
        g_calls.clear();
        EXPECT_EQ(InstSyncConnectionSettings(local_, ini.c_str(), section_.c_str(), pi_, NULL), 1);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"defaults 4096", "resave", "info 1 0"}));
        EXPECT_EQ(Data(u"LockDefaultData") != "<missing>", c.synchronised);
        EXPECT_EQ(Get(INST_FILE_COMMON, u"VsuVersion"), "322");
    }
}

TEST_F(InstUpgradeTest, CompletedCheckStandsForAWhile)
{
    PRINTER_INFO_2W pi = *pi_;
    pi.pServerName = (LPWSTR)u"\\\\server";
    PlatSetTestClock(TRUE, 1000);
    Put(INST_FILE_COMMON, u"BatchInstallDone", u"1");
    Put(INST_FILE_COMMON, u"DrvInstVersion", u"0.0.0.1");
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_EQ(g_calls.size(), 2u);
    // Changed behind its back: the completed check answers for INST_IDLE_MEMO_MS, then runs again.
    ASSERT_TRUE(WritePrivateProfileStringW(section_.c_str(), u"DrvInstVersion", u"0.0.0.2", Ini(0).c_str()));
    g_calls.clear();
    PlatAdvanceTestClock(INST_IDLE_MEMO_MS - 1);
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, 0, &pi, NULL), 1);  // other flags: its own check
    PlatAdvanceTestClock(1);
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, &pi, NULL), 1);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(InstUpgradeTest, TerminalServerFirstUseThenReinstall)
{
    TerminalServer();
    // The machine's install, and a default preset the user gets a copy of.
    EXPECT_EQ(InstWriteInstallStamps(local_, 1, INST_FILE_COMMON_FIRST, pi_, NULL), 1);
    std::u16string common = Ini(INST_FILE_COMMON);
    std::u16string folder = common.substr(0, common.rfind(u'\\') + 1);
    WriteHostFile(Host((folder + u"Office.vsd").c_str()), "[x]\r\n");
    Put(INST_FILE_COMMON, u"Count", u"1");
    Put(INST_FILE_COMMON, u"PresetList0", (folder + u"Office.vsp").c_str());
    // First use: files copied, full initialisation (type 6), per-user stamps; the file the check
    // made gets its one-time correction marker in the same check ("TSIniCorrectDone").
    g_userIni = Ini(INST_FILE_PER_USER);
    g_userSection = section_;
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, pi_, NULL), 1);
    g_userIni.clear();
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"TSIniCorrectDone"), "1");
    std::u16string user = Ini(INST_FILE_PER_USER);
    std::u16string userDir = user.substr(0, user.rfind(u'\\') + 1);
    EXPECT_EQ(ReadHostFile(Host((userDir + u"Office.vsd").c_str())), "[x]\r\n");
    // The sync's job folders, then the correction's ("points the job folders at the per-user
    // directory and writes TSIniCorrectDone").
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init 6", "info 0 1", "folders", "folders"}));
    EXPECT_NE(Get(INST_FILE_PER_USER, u"DrvInstTime"), "<none>");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"DrvInstType"), "1");
    // The second run: kind 0, nothing called, nothing written.
    g_calls.clear();
    InstForgetIdleChecks();
    std::string before = Bytes(INST_FILE_PER_USER) + Bytes(INST_FILE_COMMON);
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, pi_, NULL), 1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Bytes(INST_FILE_PER_USER) + Bytes(INST_FILE_COMMON), before);
    // Reinstalled later: kind 2 compares the list versions (missing here: nothing to do); with
    // AdminChange kind 3 initialises the copy again.
    Put(INST_FILE_COMMON, u"DrvInstTime", u"29990101000000");
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, pi_, NULL), 1);
    EXPECT_TRUE(g_calls.empty());
    SetDword(local_, u"AdminChange", 1);
    InstForgetIdleChecks();
    EXPECT_EQ(InstCheckUpgradeAndMigrate(local_, INST_CHECK_CONNECTION, pi_, NULL), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init 6", "info 0 1", "folders"}));
}

TEST_F(InstUpgradeTest, TerminalServerCorrectionPrivatisesSharedLists)
{
    TerminalServer();
    std::u16string common = Ini(INST_FILE_COMMON);
    std::u16string folder = common.substr(0, common.rfind(u'\\') + 1);
    std::u16string shared = folder + u"Shared.vsd";
    std::string sec = U8(section_.c_str());
    WriteHostFile(Host(shared.c_str()), "[" + sec + "]\r\na=1\r\n[condition]\r\nc=2\r\n[other]\r\no=3\r\n");
    Put(INST_FILE_PER_USER, u"Count", u"1");
    Put(INST_FILE_PER_USER, u"PresetList0", shared.c_str());
    Put(INST_FILE_PER_USER, u"PresetList0Name", u"Shared");
    EXPECT_EQ(InstTsCorrectionState(local_, pi_), 2);
    EXPECT_EQ(InstTsCorrectIni(local_, pi_), 0);
    std::u16string user = Ini(INST_FILE_PER_USER);
    std::u16string mine = user.substr(0, user.rfind(u'\\') + 1) + u"Shared.vsd";
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), U8(mine.c_str()));
    EXPECT_EQ(ReadHostFile(Host(mine.c_str())), "[" + sec + "]\r\na=1\r\n[condition]\r\nc=2\r\n");
    EXPECT_EQ(InstTsCorrectionState(local_, pi_), 0);
    // An entry without its name stops the correction without the marker.
    Put(INST_FILE_PER_USER, u"TSIniCorrectDone", nullptr);
    Put(INST_FILE_PER_USER, u"PresetList0Name", nullptr);
    EXPECT_EQ(InstTsCorrectIni(local_, pi_), 3);
    EXPECT_EQ(InstTsCorrectionState(local_, pi_), 2);
}

// "Moves the entries of one list of the per-user file that live in the common folder into the
// per-user directory": an entry whose name climbs with "../" ('/' separates as '\\' does) does not
// live there, and it stays as it is.
TEST_F(InstUpgradeTest, TerminalServerCorrectionMovesOnlyFilesOfTheCommonFolder)
{
    TerminalServer();
    std::u16string common = Ini(INST_FILE_COMMON);
    std::u16string folder = common.substr(0, common.rfind(u'\\') + 1);
    std::u16string climbing = folder + u"x/../../../../../../../../Climb.vsd";
    std::string sec = U8(section_.c_str());
    WriteHostFile(Host(u"C:\\Climb.vsd"), "[" + sec + "]\r\na=1\r\n");
    Put(INST_FILE_PER_USER, u"Count", u"1");
    Put(INST_FILE_PER_USER, u"PresetList0", climbing.c_str());
    Put(INST_FILE_PER_USER, u"PresetList0Name", u"Climbing");
    EXPECT_EQ(InstTsCorrectIni(local_, pi_), 0);
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), U8(climbing.c_str()));
}

TEST_F(InstUpgradeTest, RenameCarriesEverySection)
{
    std::u16string device = u"C:\\_vplx\\VX00C171.ini";
    WriteHostFile(Host(device.c_str()), "[Old Name]\r\nBidiFlag=1\r\n");
    std::u16string common = Ini(INST_FILE_COMMON);
    WriteHostFile(Host(common.c_str()), "[Old Name]\r\nCount=1\r\nPresetList0=C:\\_vplx\\a.vsp\r\n[us]\r\nx=1\r\n");
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)u"Old Name", 18), ERROR_SUCCESS);
    EXPECT_EQ(InstMigrateRenamedPrinter(ctx_), 1);
    WCHAR buf[300];
    GetPrivateProfileStringW(section_.c_str(), u"BidiFlag", u"", buf, 300, device.c_str());
    EXPECT_EQ(U8(buf), "1");
    EXPECT_EQ(Get(INST_FILE_COMMON, u"PresetList0"), "C:\\_vplx\\a.vsp");
    GetPrivateProfileStringW(u"Old Name", u"Count", u"", buf, 300, common.c_str());
    EXPECT_EQ(U8(buf), "1");  // the old section stays
    WCHAR stored[REG_PRINTER_NAME_CHARS];
    ASSERT_TRUE(RegGetPrinterNameValueAlt(local_, stored));
    EXPECT_EQ(U8(stored), U8(section_.c_str()));
    EXPECT_EQ(InstMigrateRenamedPrinter(ctx_), 0);  // done once
}
}  // namespace

namespace {
// Every section of an INI file, "[name]" then its lines, as the file reader sees them.
std::string Sections(const std::u16string& file)
{
    std::vector<WCHAR> names(8192), body(8192);
    DWORD n = GetPrivateProfileSectionNamesW(names.data(), (DWORD)names.size(), file.c_str());
    std::string out;
    for (DWORD at = 0; at < n && names[at];) {
        std::u16string name(names.data() + at);
        out += "[" + U8(name.c_str()) + "]";
        DWORD m = GetPrivateProfileSectionW(name.c_str(), body.data(), (DWORD)body.size(), file.c_str());
        for (DWORD k = 0; k < m && body[k];) {
            std::u16string line(body.data() + k);
            out += " " + U8(line.c_str());
            k += (DWORD)line.size() + 1;
        }
        at += (DWORD)name.size() + 1;
    }
    return out;
}
}  // namespace

TEST_F(InstUpgradeTest, ConnectionCopyGivesTheUserPrivateListFiles)
{
    TerminalServer();
    std::u16string common = Ini(INST_FILE_COMMON), user = Ini(INST_FILE_PER_USER);
    std::u16string folder = common.substr(0, common.rfind(u'\\') + 1), userDir = user.substr(0, user.rfind(u'\\') + 1);
    std::string sec = U8(section_.c_str());
    WriteHostFile(Host((folder + u"a.vsp").c_str()),
                  "[" + sec + "]\r\na=1\r\n[condition]\r\nc=2\r\n[disable]\r\nd=3\r\n[other]\r\no=4\r\n");
    WriteHostFile(Host((folder + u"q.vsq").c_str()), "[" + sec + "]\r\nq=1\r\n[disable]\r\nd=3\r\n");
    WriteHostFile(Host((folder + u"batch.vsb").c_str()), "[x]\r\n");
    // Without "BatchInstVsu" only "DefaultVsu" is copied; the answer is still 0.
    Put(INST_FILE_COMMON, u"DefaultVsu", (folder + u"default.vsb").c_str());
    Put(INST_FILE_COMMON, u"Count", u"3");
    Put(INST_FILE_COMMON, u"PresetList0", (folder + u"a.vsp").c_str());
    EXPECT_EQ(InstCorrectConnectionIni(local_, pi_, NULL), 0);
    EXPECT_EQ(Sections(user), "[" + sec + "] DefaultVsu=" + U8((folder + u"default.vsb").c_str()));
    // The whole copy: entries point into the per-user directory, the copies hold the entry
    // files' own sections, names and comments follow, a name that is no plain file name stays out.
    Put(INST_FILE_COMMON, u"BatchInstVsu", (folder + u"batch.vsb").c_str());
    Put(INST_FILE_COMMON, u"PresetList0Name", u"Office");
    Put(INST_FILE_COMMON, u"PresetList0Comment", u"Daily");
    Put(INST_FILE_COMMON, u"PresetList1", u"C:\\_vplx\\..");
    Put(INST_FILE_COMMON, u"PresetList2", u"C:\\_vplx\\x:y.vsp");
    Put(INST_FILE_COMMON, u"QualityCount", u"1");
    Put(INST_FILE_COMMON, u"QualityList0", (folder + u"q.vsq").c_str());
    Put(INST_FILE_COMMON, u"QualityList0Name", u"Fine");
    EXPECT_EQ(InstCorrectConnectionIni(local_, pi_, NULL), 0);
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"BatchInstVsu"), U8((folder + u"batch.vsb").c_str()));
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"Count"), "3");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), U8((userDir + u"a.vsp").c_str()));
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0Name"), "Office");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0Comment"), "Daily");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList1"), "<none>");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList2"), "<none>");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"QualityList0"), U8((userDir + u"q.vsq").c_str()));
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"QualityList0Name"), "Fine");
    EXPECT_EQ(Sections(userDir + u"a.vsp"), "[" + sec + "] a=1[condition] c=2[disable] d=3");
    EXPECT_EQ(Sections(userDir + u"q.vsq"), "[" + sec + "] q=1");
    // Without printer information there is nothing to copy.
    EXPECT_EQ(InstCorrectConnectionIni(local_, NULL, NULL), 0);
}

TEST_F(InstUpgradeTest, LocalLowMoveOncePerSection)
{
    TerminalServer();
    WCHAR lowDir[MAX_PATH];
    ASSERT_EQ(LocGetLocalLowDir(lowDir, MAX_PATH), 1);
    std::u16string low = std::u16string(lowDir) + u"\\_vplx\\";
    std::u16string user = Ini(INST_FILE_PER_USER);
    std::u16string userDir = user.substr(0, user.rfind(u'\\') + 1);
    std::u16string lowIni = low + user.substr(user.rfind(u'\\') + 1);
    std::u16string lang = TblHelpLanguageCodeOfFile(local_);
    std::string sec = U8(section_.c_str()), l = U8(lang.c_str());
    auto Marker = [&](const std::u16string& section) {
        WCHAR buf[8];
        GetPrivateProfileStringW(section.c_str(), u"LocalLowCorrectDone", u"-", buf, 8, user.c_str());
        return U8(buf);
    };
    // No LocalLow copy: both markers, nothing else.
    EXPECT_EQ(InstCorrectLocalLow(local_, pi_), 1);
    EXPECT_EQ(Sections(user), "[" + sec + "] LocalLowCorrectDone=1[" + l + "] LocalLowCorrectDone=1");
    DeleteFileW(user.c_str());

    std::filesystem::create_directories(Host(low.c_str()));
    WriteHostFile(Host((low + u"p.vsd").c_str()), "[" + sec + "]\r\na=1\r\n[disable]\r\nd=2\r\n[other]\r\no=3\r\n");
    WriteHostFile(Host((low + u"q.vsq").c_str()), "[" + sec + "]\r\nq=1\r\n[condition]\r\nc=2\r\n");
    WriteHostFile(Host((low + u"sys.vsd").c_str()), "sys");
    WriteHostFile(Host((low + u"bundle.vsb").c_str()), "[" + l +
                                                           "]\r\nNumDeficonfiles=2\r\nDeficonfiles1=%SysDir%\\sys.vsd\r\n"
                                                           "Deficonfiles2=%sysdir%\\..\r\n");
    std::string lowP = U8(low.c_str());
    WriteHostFile(Host(lowIni.c_str()), "[" + sec + "]\r\nCount=1\r\nPresetList0=" + lowP +
                                            "p.vsd\r\nQualityCount=1\r\n"
                                            "QualityList0=" +
                                            lowP + "q.vsq\r\nDrvDefJobMergePath=" + lowP +
                                            "VHP\r\n"
                                            "DrvDefPreviewPath=C:\\elsewhere\\PREVIEW\r\nDefaultVsu=" +
                                            lowP +
                                            "bundle.vsb\r\n"
                                            "[" +
                                            l +
                                            "]\r\nStampCount=1\r\nFreeSizeCount=1\r\nCmmCount=0\r\n"
                                            "[Stamp0" +
                                            l + "]\r\nk=s\r\n[Stamp1" + l + "]\r\nk=t\r\n[FreeSize0" + l +
                                            "]\r\nk=f\r\n"
                                            "[PrinterInformation]\r\nZANDOINFO=z\r\n[Unrelated]\r\nu=1\r\n");
    WriteHostFile(Host(user.c_str()), "[" + sec + "]\r\nOld=1\r\n");
    EXPECT_EQ(InstCorrectLocalLow(local_, pi_), 1);
    std::string mine = U8(userDir.c_str());
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"Old"), "<none>");  // the LocalLow section replaces it
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), mine + "p.vsd");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"QualityList0"), mine + "q.vsq");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"DrvDefJobMergePath"), mine + "VHP");
    EXPECT_EQ(Get(INST_FILE_PER_USER, u"DrvDefPreviewPath"), "C:\\elsewhere\\PREVIEW");
    EXPECT_EQ(Sections(userDir + u"p.vsd"), "[" + sec + "] a=1[disable] d=2");
    EXPECT_EQ(Sections(userDir + u"q.vsq"), "[" + sec + "] q=1");
    EXPECT_EQ(ReadHostFile(Host((userDir + u"sys.vsd").c_str())), "sys");
    std::string all = Sections(user);
    for (const std::string& s :
         {"[Stamp0" + l + "] k=s", "[FreeSize0" + l + "] k=f", std::string("[PrinterInformation] ZANDOINFO=z")})
        EXPECT_NE(all.find(s), std::string::npos) << s;
    for (const std::string& s : {"[Stamp1" + l + "]", std::string("[Unrelated]")})
        EXPECT_EQ(all.find(s), std::string::npos) << s;
    EXPECT_EQ(Marker(section_), "1");
    EXPECT_EQ(Marker(lang), "1");
    // Done once: a second run changes nothing.
    std::string before = Bytes(INST_FILE_PER_USER);
    EXPECT_EQ(InstCorrectLocalLow(local_, pi_), 1);
    EXPECT_EQ(Bytes(INST_FILE_PER_USER), before);
}

// "Each correction is idempotent through its marker ... a failed one ends the correction without
// its marker so that it runs again", for writes the disk refuses: the LocalLow move under the named
// mutex as the upgrade check runs it, with the disk full after 0, 1, 2, ... writes and with one of
// the files it writes made read-only. A run that did not put the whole move on the disk fails with
// the reason and leaves neither "LocalLowCorrectDone" marker; the next run, with room again,
// completes the move and sets both.
TEST_F(InstUpgradeTest, ALocalLowMoveWhoseWritesTheDiskRefusesFailsWithoutItsMarkersAndComesBack)
{
    TerminalServer();
    WCHAR lowDir[MAX_PATH];
    ASSERT_EQ(LocGetLocalLowDir(lowDir, MAX_PATH), 1);
    const std::u16string low = std::u16string(lowDir) + u"\\_vplx\\";
    const std::u16string user = Ini(INST_FILE_PER_USER);
    const std::u16string userDir = user.substr(0, user.rfind(u'\\') + 1);
    const std::u16string lowIni = low + user.substr(user.rfind(u'\\') + 1);
    const std::u16string lang = TblHelpLanguageCodeOfFile(local_);
    const std::string sec = U8(section_.c_str()), l = U8(lang.c_str()), lowP = U8(low.c_str());
    std::filesystem::create_directories(Host(low.c_str()));
    WriteHostFile(Host((low + u"p.vsd").c_str()), "[" + sec + "]\r\na=1\r\n");
    WriteHostFile(Host((low + u"sys.vsd").c_str()), "sys");
    WriteHostFile(Host((low + u"bundle.vsb").c_str()),
                  "[" + l + "]\r\nNumDeficonfiles=1\r\nDeficonfiles1=%sysdir%\\sys.vsd\r\n");
    WriteHostFile(Host(lowIni.c_str()), "[" + sec + "]\r\nCount=1\r\nPresetList0=" + lowP + "p.vsd\r\nDefaultVsu=" + lowP +
                                            "bundle.vsb\r\n[" + l + "]\r\nStampCount=1\r\n[Stamp0" + l + "]\r\nk=s\r\n");
    const std::string mine = U8(userDir.c_str());
    auto Marker = [&](const std::u16string& section) {
        WCHAR buf[8];
        GetPrivateProfileStringW(section.c_str(), u"LocalLowCorrectDone", u"-", buf, 8, user.c_str());
        return U8(buf);
    };
    // What a completed move left out; "" when it is all there.
    auto Missing = [&]() -> std::string {
        if (Get(INST_FILE_PER_USER, u"PresetList0") != mine + "p.vsd") return "the moved preset entry";
        if (Sections(userDir + u"p.vsd") != "[" + sec + "] a=1") return "the moved preset's file";
        if (ReadHostFile(Host((userDir + u"sys.vsd").c_str())) != "sys") return "the bundle's system file";
        if (Sections(user).find("[Stamp0" + l + "] k=s") == std::string::npos) return "the watermark";
        if (Marker(section_) != "1" || Marker(lang) != "1") return "a marker";
        return "";
    };
    // One run as the upgrade check makes it: the move under the mutex, failed by the move or by
    // the release that puts its held writes on the disk.
    auto Run = [&](DWORD* why) {
        EXPECT_TRUE(InstTakeMutex());
        SetLastError(0);
        INT32 ok = InstCorrectLocalLow(local_, pi_);
        *why = GetLastError();
        if (!InstReleaseMutex()) {
            *why = GetLastError();
            ok = 0;
        }
        return ok;
    };
    auto Reset = [&] {
        std::error_code ec;
        for (const char16_t* f : {u"p.vsd", u"sys.vsd"}) std::filesystem::remove(Host((userDir + f).c_str()), ec);
        WriteHostFile(Host(user.c_str()), "[" + sec + "]\r\nOld=1\r\n");
    };
    struct Case {
        const char* what;
        const char16_t* readOnly;  // the file of the per-user directory made read-only, or the disk full
        DWORD writes;              // the writes the disk takes before it is full
        DWORD error;
    };
    std::vector<Case> cases;
    for (DWORD n = 0; n <= 12; n++) cases.push_back({"the disk full", nullptr, n, ERROR_DISK_FULL});
    cases.push_back({"the bundle's system file of the per-user directory read-only", u"sys.vsd", 0, ERROR_ACCESS_DENIED});
    cases.push_back({"the moved preset's new file read-only", u"p.vsd", 0, ERROR_ACCESS_DENIED});
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.readOnly ? "" : " after " + std::to_string(c.writes) + " writes"));
        Reset();
        std::string host;
        if (c.readOnly) {
            host = Host((userDir + c.readOnly).c_str());
            WriteHostFile(host, "old");
            chmod(host.c_str(), 0400);
        } else {
            PlatSetTestDiskFull(c.writes);
        }
        DWORD why = 0;
        INT32 r = Run(&why);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        if (!host.empty()) chmod(host.c_str(), 0600);
        // A file the move must replace and cannot fails it whatever the disk holds.
        if (c.readOnly) EXPECT_EQ(r, 0) << "a refused copy was taken for a move";
        if (r == 1) {
            EXPECT_EQ(Missing(), "") << "a move that succeeded left this out";
            continue;
        }
        failures++;
        EXPECT_EQ(why, c.error);
        EXPECT_EQ(Marker(section_), "-") << "the marker of a move that did not reach the disk";
        EXPECT_EQ(Marker(lang), "-") << "the marker of a move that did not reach the disk";
        // The next run, with room again, completes the move.
        EXPECT_EQ(Run(&why), 1);
        EXPECT_EQ(Missing(), "") << "the next run left this out";
    }
    EXPECT_GT(failures, 2) << "the move needs no write";
}

// The per-user settings file itself read-only: the move has nothing to copy (no LocalLow copy) and
// only its markers to write; a marker the file refuses fails the move with the reason.
TEST_F(InstUpgradeTest, ALocalLowMarkerThePerUserFileRefusesFailsTheMove)
{
    TerminalServer();
    const std::u16string user = Ini(INST_FILE_PER_USER);
    const std::string host = Host(user.c_str());
    WriteHostFile(host, "[" + U8(section_.c_str()) + "]\r\nOld=1\r\n");
    const std::string before = ReadHostFile(host);
    chmod(host.c_str(), 0400);
    ASSERT_TRUE(InstTakeMutex());
    SetLastError(0);
    EXPECT_EQ(InstCorrectLocalLow(local_, pi_), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(InstReleaseMutex());
    chmod(host.c_str(), 0600);
    EXPECT_EQ(ReadHostFile(host), before);
    // Writable again: both markers.
    ASSERT_TRUE(InstTakeMutex());
    EXPECT_EQ(InstCorrectLocalLow(local_, pi_), 1);
    EXPECT_TRUE(InstReleaseMutex());
    WCHAR buf[8];
    GetPrivateProfileStringW(section_.c_str(), u"LocalLowCorrectDone", u"-", buf, 8, user.c_str());
    EXPECT_EQ(U8(buf), "1");
}

// "A list entry ... write the target into "PresetList%d" of the per-user file; copy the sections":
// a private copy the disk refuses (the copy's file read-only, or the disk full after 0, 1, 2, ...
// writes) fails the correction without "TSIniCorrectDone", and the entry keeps naming the common
// file until a run whose copy is made moves it.
TEST_F(InstUpgradeTest, ATerminalServerCorrectionWhoseCopyTheDiskRefusesKeepsTheEntryAndNoMarker)
{
    TerminalServer();
    const std::u16string common = Ini(INST_FILE_COMMON), user = Ini(INST_FILE_PER_USER);
    const std::u16string shared = common.substr(0, common.rfind(u'\\') + 1) + u"Shared.vsd";
    const std::u16string mine = user.substr(0, user.rfind(u'\\') + 1) + u"Shared.vsd";
    const std::string sec = U8(section_.c_str());
    WriteHostFile(Host(shared.c_str()), "[" + sec + "]\r\na=1\r\n");
    struct Case {
        const char* what;
        bool readOnly;
        DWORD writes;
        DWORD error;
    };
    std::vector<Case> cases = {{"the private copy's file read-only", true, 0, ERROR_ACCESS_DENIED}};
    for (DWORD n = 0; n <= 3; n++) cases.push_back({"the disk full", false, n, ERROR_DISK_FULL});
    auto Run = [&](DWORD* why) {
        EXPECT_TRUE(InstTakeMutex());
        SetLastError(0);
        INT32 r = InstTsCorrectIni(local_, pi_);
        *why = GetLastError();
        if (!InstReleaseMutex()) {
            *why = GetLastError();
            r = 1;
        }
        return r;
    };
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.readOnly ? "" : " after " + std::to_string(c.writes) + " writes"));
        WriteHostFile(Host(user.c_str()),
                      "[" + sec + "]\r\nCount=1\r\nPresetList0=" + U8(shared.c_str()) + "\r\nPresetList0Name=Shared\r\n");
        std::error_code ec;
        std::filesystem::remove(Host(mine.c_str()), ec);
        if (c.readOnly) {
            WriteHostFile(Host(mine.c_str()), "old");
            chmod(Host(mine.c_str()).c_str(), 0400);
        } else {
            PlatSetTestDiskFull(c.writes);
        }
        DWORD why = 0;
        INT32 r = Run(&why);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        chmod(Host(mine.c_str()).c_str(), 0600);
        if (c.readOnly) EXPECT_EQ(r, 1) << "a refused copy was taken for a correction";
        if (r == 0) {
            EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), U8(mine.c_str()));
            continue;
        }
        failures++;
        EXPECT_EQ(r, 1);
        EXPECT_EQ(why, c.error);
        EXPECT_EQ(Get(INST_FILE_PER_USER, u"TSIniCorrectDone"), "<none>");
        EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), U8(shared.c_str())) << "the entry names a copy not made";
        EXPECT_EQ(Run(&why), 0) << "the next run did not complete";
        EXPECT_EQ(Get(INST_FILE_PER_USER, u"PresetList0"), U8(mine.c_str()));
        EXPECT_EQ(Sections(mine), "[" + sec + "] a=1");
        EXPECT_EQ(Get(INST_FILE_PER_USER, u"TSIniCorrectDone"), "1");
    }
    EXPECT_GT(failures, 1);
}

TEST_F(InstUpgradeTest, RenameRefreshesTheNewNamesKeysAndLocaleDefaults)
{
    InstUpgradeWork work = kWork;
    work.renameWork = InstRefreshRenamedPrinter;
    InstSetUpgradeWork(&work);
    std::u16string locale = u"C:\\_vplx\\VX00C170.ini";
    ASSERT_EQ(LocEnsureVplxDataDir(ctx_), 1);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)u"Old Name", 18), ERROR_SUCCESS);
    ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, 1, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmLocaleID, 1, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, 1, NULL);
    EXPECT_EQ(InstMigrateRenamedPrinter(ctx_), 1);
    // The locale defaults under the new name, taken again; the job-merge keys in the common file.
    auto Locale = [&](const char16_t* key) {
        WCHAR buf[16];
        GetPrivateProfileStringW(section_.c_str(), key, u"<none>", buf, 16, locale.c_str());
        return U8(buf);
    };
    EXPECT_EQ(Locale(u"DispLang") + Locale(u"DefPaper") + Locale(u"DefUnit") + Locale(u"VplxInstDone"), "1111");
    EXPECT_EQ(Get(INST_FILE_COMMON, u"PresetRefresh"), "0");
    EXPECT_EQ(ctx_->work->kind & CTX_KIND_INSTALL_BIT, 0u);  // the kind is restored
}

// "copies into it the \".vsd\" form of every preset entry": the copy keeps only the entry's base
// name, and a '/' separates as a '\\' does, so an entry that climbs with "../" is still copied
// into the per-user directory and nowhere above it.
TEST_F(InstUpgradeTest, DefaultFileCopiesStayInThePerUserDirectory)
{
    TerminalServer();
    WCHAR userDir[MAX_PATH];
    ASSERT_GT(LocGetUserDirByHandleFromInfo(userDir, MAX_PATH, local_, pi_), 0u);
    std::u16string user = userDir, parent = user.substr(0, user.rfind(u'\\'));
    std::u16string common = Ini(INST_FILE_COMMON);
    std::u16string folder = common.substr(0, common.rfind(u'\\') + 1);
    ASSERT_NE(folder, user + u"\\");
    WriteHostFile(Host((folder + u"Office.vsd").c_str()), "[x]\r\n");
    WriteHostFile(Host(u"C:\\Office.vsd"), "[y]\r\n");
    struct Case {
        const char16_t* entry;
        const char* copy;
    } cases[] = {
        {u"Office.vsp", "[x]\r\n"},
        {u"sub/../Office.vsp", "[x]\r\n"},
        {u"..\\..\\..\\..\\..\\..\\..\\Office.vsp", "[y]\r\n"},
        {u"x/../../../../../../../Office.vsp", "[y]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.entry));
        std::filesystem::remove(Host((user + u"\\Office.vsd").c_str()));
        Put(INST_FILE_COMMON, u"Count", u"1");
        Put(INST_FILE_COMMON, u"PresetList0", (folder + c.entry).c_str());
        EXPECT_EQ(InstCopyUserDefaultFiles(local_, pi_), 1);
        EXPECT_EQ(ReadHostFile(Host((user + u"\\Office.vsd").c_str())), c.copy);
        EXPECT_FALSE(std::filesystem::exists(Host((parent + u"\\Office.vsd").c_str())));
    }
}

// Before NT 5 the per-user directory lies under the system directory: its three levels are made
// and given the data directory's owner and shared rights; a level that is a link is refused.
TEST_F(InstUpgradeTest, PreNt5UserDirectoryLevelsAreSharedAndLinksRefused)
{
    SetMachine(4, 0, VER_NT_WORKSTATION, 0);
    EnvResetCachedAnswers();
    ASSERT_FALSE(EnvIsNt5OrLater());
    WCHAR sys[MAX_PATH], userDir[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
    ASSERT_GT(LocGetUserDirByHandleFromInfo(userDir, MAX_PATH, local_, pi_), 0u);
    std::u16string zando = std::u16string(sys) + u"\\zando", vplx = zando + u"\\_vplx", user = userDir;
    ASSERT_EQ(user.substr(0, vplx.size() + 1), vplx + u"\\");
    std::u16string common = Ini(INST_FILE_COMMON);
    std::u16string folder = common.substr(0, common.rfind(u'\\') + 1);
    WriteHostFile(Host((folder + u"Office.vsd").c_str()), "[x]\r\n");
    Put(INST_FILE_COMMON, u"Count", u"1");
    Put(INST_FILE_COMMON, u"PresetList0", (folder + u"Office.vsp").c_str());
    EXPECT_EQ(InstCopyUserDefaultFiles(local_, pi_), 1);
    EXPECT_EQ(ReadHostFile(Host((user + u"\\Office.vsd").c_str())), "[x]\r\n");
    for (const std::u16string& level : {zando, vplx, user}) {
        SCOPED_TRACE(U8(level.c_str()));
        std::vector<BYTE> sd(4096);
        DWORD need = 0;
        ASSERT_TRUE(PlatGetAppliedFileSecurity(level.c_str(), sd.data(), (DWORD)sd.size(), &need));
        PSID owner = NULL;
        BOOL defaulted = FALSE, present = FALSE;
        PACL acl = NULL;
        ASSERT_TRUE(GetSecurityDescriptorOwner(sd.data(), &owner, &defaulted));
        ASSERT_NE(owner, nullptr);
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID admins = NULL;
        ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                             &admins));
        EXPECT_TRUE(EqualSid(owner, admins));
        FreeSid(admins);
        ASSERT_TRUE(GetSecurityDescriptorDacl(sd.data(), &present, &acl, &defaulted));
        EXPECT_TRUE(present && acl && acl->AceCount == 3);
    }
    // "_vplx" planted as a link to a folder elsewhere: nothing is made or given rights through it.
    std::filesystem::remove_all(Host(vplx.c_str()));
    std::filesystem::create_directories(Host(u"C:\\elsewhere"));
    std::filesystem::create_directory_symlink(Host(u"C:\\elsewhere"), Host(vplx.c_str()));
    EXPECT_EQ(InstCopyUserDefaultFiles(local_, pi_), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Host(u"C:\\elsewhere")));
    DWORD need = 0;
    EXPECT_FALSE(PlatGetAppliedFileSecurity(u"C:\\elsewhere", nullptr, 0, &need));
}
