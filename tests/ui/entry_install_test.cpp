// The printer interface's entry points and the printer initialisation: the process-wide
// initialisation mark as the entry point found it after every call, a set-up cut short at any of
// its checkpoints completed whole by the next entry point, and the Terminal Server road: each
// user gets a file of its own once and a second call changes nothing.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "install/inst_worker.h"
#include "settings/base/env.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "session/ctx_open.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"
#include "install/inst_directives.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"
#include <vplxplat.h>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <string.h>
#include <sys/stat.h>

namespace {
const size_t kExchange = 1236;

class EntryInstallTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        ModelDriverInstall how;
        // The model's INI, default bundle and the files it lists go with the driver, as an
        // installer puts them.
        how.dependents = {u"VX95R1us.DLL", u"VX95H1us.DLL", u"VX95D172.ini",
                          u"VX95D173.vsb", u"VX95D174.vsc", u"VX95D175.txt"};
        ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
    }
    void TearDown() override
    {
        InstSetWorkerCut(0);
        InstForgetIdleChecks();
        EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
        // The thread's identity and the answers cached for this root go with it.
        RevertToSelf();
        UiTest::TearDown();
        EnvResetCachedAnswers();
    }
    // A printer of the model's driver, not yet set up (the stand-in libraries hear no event).
    HANDLE Add(const std::u16string& name)
    {
        HANDLE h = AddModelPrinter(name.c_str());
        EXPECT_NE(h, nullptr) << GetLastError();
        if (h) handles_.push_back(h);
        return h;
    }
    static BOOL Event(const std::u16string& name, INT event)
    {
        std::u16string n = name;
        return UiPrinterEvent(&n[0], event, 0, 0);
    }
    static BOOL DefaultDevmode(const std::u16string& name, std::vector<BYTE>* out = nullptr)
    {
        std::vector<BYTE> dm(kExchange);
        LONG size = (LONG)dm.size();
        BOOL r = UiConvertDevMode(name.c_str(), nullptr, (DEVMODEW*)dm.data(), &size, CDM_DRIVER_DEFAULT);
        if (out) *out = dm;
        return r;
    }
    static std::u16string UserIni(HANDLE h)
    {
        WCHAR path[MAX_PATH] = {0};
        EXPECT_TRUE(LocGetUserIniPathByHandle(path, NULL, 0, h));
        return path;
    }
    // A new context's kind shows the process-wide mark: install work carries bit 0x40000.
    UINT32 NewContextKind(HANDLE h)
    {
        DriverContext* c = CtxOpen(h, h, NULL, CTX_KIND_UI);
        EXPECT_NE(c, nullptr);
        if (!c) return 0;
        UINT32 kind = c->work->kind;
        CtxDestroy(c, CTX_RELEASE_DESTROY);
        return kind;
    }
    void SetUser(const char16_t* name)
    {
        PLAT_MACHINE_CONFIG c;
        ASSERT_TRUE(PlatGetMachineConfig(&c));
        memset(c.userName, 0, sizeof c.userName);
        memcpy(c.userName, name, std::char_traits<char16_t>::length(name) * 2);
        ASSERT_TRUE(PlatSetMachineConfig(&c));
        // The thread runs as the machine's user again (a printer event gave it back the token of
        // the user it was called for).
        RevertToSelf();
        // A user who logs on has a profile folder.
        std::filesystem::create_directories(Host((u"C:\\Users\\" + std::u16string(name)).c_str()));
        EnvResetCachedAnswers();
        InstForgetIdleChecks();
    }
    void TerminalServer(HANDLE h)
    {
        PLAT_MACHINE_CONFIG c;
        ASSERT_TRUE(PlatGetMachineConfig(&c));
        c.osMajor = 10;
        c.osMinor = 0;
        c.platformId = VER_PLATFORM_WIN32_NT;
        c.productType = VER_NT_SERVER;
        c.suiteMask = VER_SUITE_TERMINAL;
        ASSERT_TRUE(PlatSetMachineConfig(&c));
        // The terminal-server module of the driver folder answers for the driver.
        std::error_code ec;
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/VX00C150.dll",
                                   Host((InstalledDriverDir(h) + u"VX00C150.dll").c_str()),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        EnvResetCachedAnswers();
        InstForgetIdleChecks();
        ASSERT_TRUE(EnvIsTerminalServerCachedForDriver(h, NULL));
    }
};

// Every value of the printer's data with the bytes of its name (wide and narrow) replaced, the
// printer's sections of the user settings file and of the locale INI with its name replaced.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    if (from.empty()) return s;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string Wide(const std::u16string& s) { return std::string((const char*)s.data(), s.size() * 2); }
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::map<std::string, std::string> StoredState(HANDLE h, const std::u16string& name)
{
    std::map<std::string, std::string> state;
    auto clean = [&](std::string v) { return Replace(Replace(v, Wide(name), Wide(u"<P>")), Narrow(name), "<P>"); };
    for (DWORD i = 0;; i++) {
        WCHAR value[256];
        BYTE data[16384];
        DWORD valueBytes = 0, type = 0, dataBytes = 0;
        if (EnumPrinterDataW(h, i, value, sizeof value, &valueBytes, &type, data, sizeof data, &dataBytes) != ERROR_SUCCESS)
            break;
        state["data " + U8(value)] = clean(std::string((const char*)data, dataBytes));
    }
    WCHAR path[MAX_PATH] = {0};
    if (LocGetUserIniPathByHandle(path, NULL, 0, h)) {
        std::vector<WCHAR> section(65536);
        DWORD n = GetPrivateProfileSectionW(name.c_str(), section.data(), (DWORD)section.size(), path);
        state["user settings"] = clean(Wide(std::u16string(section.data(), n)));
    }
    return state;
}

// Where two states differ, by key.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string d;
    for (const auto& [k, v] : a) {
        auto it = b.find(k);
        if (it == b.end()) d += "only before: " + k + "\n";
        else if (it->second != v) d += "differs: " + k + "\n";
    }
    for (const auto& [k, v] : b)
        if (!a.count(k)) d += "only after: " + k + "\n";
    return d;
}
}

// "it is reset to 0 when the work ends and at the end of every DrvConvertDevMode call"; the
// add-connection and initialise events set it "around the initialisation work": after each
// entry point no new context is install work.
TEST_F(EntryInstallTest, TheInitialisationMarkIsBackAfterEveryEntryPoint)
{
    const std::u16string name = u"VPLX Sample";
    printer_ = Add(name);
    ASSERT_NE(printer_, nullptr);
    std::u16string connName = u"\\\\PRINTSRV\\Shared";
    HANDLE conn = Add(connName);
    std::vector<BYTE> dm(kExchange), out(kExchange);
    struct Entry {
        const char* what;
        std::function<void()> call;
    } entries[] = {
        // A queue with no stored devmode, twice: the set-up, then (set up) the defaults.
        {"DrvConvertDevMode CDM_DRIVER_DEFAULT", [&] { EXPECT_TRUE(DefaultDevmode(name, &dm)); }},
        {"DrvConvertDevMode CDM_DRIVER_DEFAULT again", [&] { EXPECT_TRUE(DefaultDevmode(name, &dm)); }},
        {"DrvConvertDevMode CDM_CONVERT",
         [&] {
             LONG size = (LONG)kExchange;
             out = dm;
             EXPECT_TRUE(UiConvertDevMode(name.c_str(), (DEVMODEW*)dm.data(), (DEVMODEW*)out.data(), &size, CDM_CONVERT));
         }},
        {"DrvConvertDevMode CDM_CONVERT351",
         [&] {
             std::vector<BYTE> small(1204);
             LONG size = (LONG)small.size();
             EXPECT_TRUE(
                 UiConvertDevMode(name.c_str(), (DEVMODEW*)dm.data(), (DEVMODEW*)small.data(), &size, CDM_CONVERT351));
         }},
        {"DrvPrinterEvent initialise", [&] { EXPECT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE)); }},
        {"DrvPrinterEvent add connection", [&] { Event(connName, PRINTER_EVENT_ADD_CONNECTION); }},
        {"DrvConvertDevMode CDM_DRIVER_DEFAULT of a connection", [&] { DefaultDevmode(connName); }},
        {"DrvPrinterEvent delete connection", [&] { Event(connName, PRINTER_EVENT_DELETE_CONNECTION); }},
        {"DrvDocumentEvent start of a document",
         [&] { EXPECT_EQ(UiDocumentEvent(printer_, NULL, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), 1); }},
        {"DrvDeviceCapabilities", [&] { UiDeviceCapabilities(printer_, name.c_str(), DC_PAPERS, nullptr, nullptr); }},
        {"DrvDocumentProperties",
         [&] {
             EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)name.c_str(), (DEVMODEW*)out.data(), nullptr,
                                            DM_OUT_BUFFER),
                       IDOK);
         }},
        {"DrvDocumentPropertySheets without a sheet",
         [&] {
             DOCUMENTPROPERTYHEADER h = {sizeof h,     0, printer_, (LPWSTR)name.c_str(), nullptr, (DEVMODEW*)out.data(), 0,
                                         DM_OUT_BUFFER};
             UiDocumentPropertySheets(nullptr, (LPARAM)&h);
         }},
        {"DrvUpgradePrinter",
         [&] {
             std::u16string n = name;
             DRIVER_UPGRADE_INFO_1 info = {&n[0], nullptr};
             UiUpgradePrinter(1, (LPBYTE)&info);
         }},
        {"DevQueryPrintEx",
         [&] {
             DEVQUERYPRINT_INFO q = {sizeof q, 1, printer_, (DEVMODEW*)dm.data(), nullptr, 0, 0};
             UiDevQueryPrintEx(&q);
         }},
        {"the upgrade check of a connection", [&] { InstCheckUpgradeAndMigrate(conn, INST_CHECK_CONNECTION, NULL, NULL); }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        InstForgetIdleChecks();
        e.call();
        EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
        EXPECT_EQ(NewContextKind(printer_), CTX_KIND_UI);
    }
}

// "the install-state markers written last, so that an interrupted initialisation is completed at
// the next entry point that finds it unfinished": a printer whose set-up stops after any of the
// worker's checkpoints is, after the next entry point, the printer a whole set-up makes.
TEST_F(EntryInstallTest, ASetUpCutShortIsCompletedByTheNextEntryPoint)
{
    std::vector<BYTE> out(kExchange);
    struct Entry {
        const char* what;
        std::function<void(HANDLE, const std::u16string&)> call;
    } entries[] = {
        {"device capabilities",
         [](HANDLE h, const std::u16string& n) { UiDeviceCapabilities(h, n.c_str(), DC_PAPERS, nullptr, nullptr); }},
        {"document properties",
         [&](HANDLE h, const std::u16string& n) {
             EXPECT_EQ(UiDocumentProperties(NULL, h, (LPWSTR)n.c_str(), (DEVMODEW*)out.data(), nullptr, DM_OUT_BUFFER),
                       IDOK);
         }},
        {"start of a document",
         [](HANDLE h, const std::u16string&) { UiDocumentEvent(h, NULL, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr); }},
        {"the upgrade check",
         [](HANDLE h, const std::u16string&) {
             EXPECT_EQ(InstCheckUpgradeAndMigrate(h, INST_CHECK_CONNECTION, NULL, NULL), 1);
         }},
        {"the default devmode", [](HANDLE, const std::u16string& n) { EXPECT_TRUE(DefaultDevmode(n)); }},
        {"the document sheet's silent request",
         [&](HANDLE h, const std::u16string& n) {
             DOCUMENTPROPERTYHEADER hd = {sizeof hd,    0, h, (LPWSTR)n.c_str(), nullptr, (DEVMODEW*)out.data(), 0,
                                          DM_OUT_BUFFER};
             UiDocumentPropertySheets(nullptr, (LPARAM)&hd);
         }},
    };
    // What every entry point leaves on a printer set up whole.
    auto settle = [&](HANDLE h, const std::u16string& n) {
        for (const Entry& e : entries) {
            InstForgetIdleChecks();
            e.call(h, n);
        }
    };
    const std::u16string refName = u"Ref 00";
    HANDLE ref = Add(refName);
    ASSERT_NE(ref, nullptr);
    ASSERT_TRUE(Event(refName, PRINTER_EVENT_INITIALIZE));
    ASSERT_FALSE(InstGetInitPending(ref, nullptr));
    settle(ref, refName);
    std::map<std::string, std::string> whole = StoredState(ref, refName);
    ASSERT_TRUE(whole.count("data BatchInstallDone"));

    INT32 n = 1, firstDone = 0;
    for (;; n++) {
        char16_t buf[8];
        buf[0] = u'C', buf[1] = u'u', buf[2] = u't', buf[3] = u' ', buf[4] = (char16_t)(u'0' + n / 10),
        buf[5] = (char16_t)(u'0' + n % 10), buf[6] = 0;
        std::u16string name = buf;
        HANDLE h = Add(name);
        ASSERT_NE(h, nullptr);
        InstSetWorkerCut(n);
        Event(name, PRINTER_EVENT_INITIALIZE);
        BOOL cut = InstWorkerCutReached();
        InstSetWorkerCut(0);
        if (!cut) break;
        const Entry& e = entries[(size_t)n % (sizeof entries / sizeof entries[0])];
        SCOPED_TRACE(std::string("cut after checkpoint ") + std::to_string(n) + ", completed by " + e.what);
        // Cut short: marked unfinished; marked set up only by the run's very last steps.
        INT32 type = -1;
        EXPECT_TRUE(InstGetInitPending(h, &type));
        EXPECT_EQ(type, INST_TYPE_INITIALIZE);
        if (InstIsBatchInstallDone(h) && !firstDone) firstDone = n;
        InstForgetIdleChecks();
        e.call(h, name);
        EXPECT_FALSE(InstGetInitPending(h, nullptr));
        EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
        settle(h, name);
        std::map<std::string, std::string> now = StoredState(h, name);
        EXPECT_TRUE(now == whole) << Differences(whole, now);
    }
    // The worker has checkpoints all along its steps, and the mark that the printer is set up
    // comes only at the last one before the run's end.
    EXPECT_GE(n, 12);
    EXPECT_EQ(firstDone, n - 1);
}

// "InstTsCorrectionState" and the per-user migration on a Terminal Server: a printer added and
// set up, then the machine made a terminal server; each user's first call of an entry point
// gives that user a settings file of its own with the model's presets, corrected once
// ("TSIniCorrectDone"), and every later call of any entry point changes nothing.
TEST_F(EntryInstallTest, TerminalServerUsersEachGetTheirOwnFileOnce)
{
    const std::u16string name = u"VPLX Sample";
    printer_ = Add(name);
    ASSERT_NE(printer_, nullptr);
    ASSERT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
    std::u16string common = UserIni(printer_);
    WCHAR count[16];
    GetPrivateProfileStringW(name.c_str(), u"Count", u"", count, 16, common.c_str());
    ASSERT_NE(std::u16string(count), u"") << "the common list has presets";
    ASSERT_NO_FATAL_FAILURE(TerminalServer(printer_));
    std::vector<BYTE> out(kExchange);
    std::function<void()> entries[] = {
        [&] { UiDeviceCapabilities(printer_, name.c_str(), DC_PAPERS, nullptr, nullptr); },
        [&] { UiDocumentEvent(printer_, NULL, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr); },
        [&] { UiDocumentProperties(NULL, printer_, (LPWSTR)name.c_str(), (DEVMODEW*)out.data(), nullptr, DM_OUT_BUFFER); },
        [&] {
            DOCUMENTPROPERTYHEADER h = {sizeof h,     0, printer_, (LPWSTR)name.c_str(), nullptr, (DEVMODEW*)out.data(), 0,
                                        DM_OUT_BUFFER};
            UiDocumentPropertySheets(nullptr, (LPARAM)&h);
        },
    };
    std::map<std::u16string, std::string> files;
    for (const char16_t* user : {u"alice", u"bruno"}) {
        ASSERT_NO_FATAL_FAILURE(SetUser(user));
        WCHAR own[MAX_PATH];
        ASSERT_TRUE(InstUserIniPath(printer_, NULL, INST_FILE_PER_USER, own));
        ASSERT_FALSE(std::filesystem::exists(Host(own))) << U8(own);
        std::string first;
        for (size_t i = 0; i < sizeof entries / sizeof entries[0]; i++) {
            SCOPED_TRACE(U8(user) + " entry " + std::to_string(i));
            InstForgetIdleChecks();
            entries[i]();
            EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
            ASSERT_TRUE(std::filesystem::exists(Host(own))) << U8(own);
            std::string bytes = ReadHostFile(Host(own));
            if (i == 0) first = bytes;
            EXPECT_EQ(bytes, first) << "a later call changed the user's file";
            PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer_, 2);
            ASSERT_NE(pi, nullptr);
            // "InstTsCorrectionState": 0, nothing to do; the stamps: kind 0, "the user's copy is current".
            EXPECT_EQ(InstTsCorrectionState(printer_, pi), 0);
            UINT16 kind = 9;
            EXPECT_TRUE(InstCompareInstallTimes(printer_, &kind, pi));
            EXPECT_EQ(kind, 0);
            UtilFreeGlobal(pi);
        }
        WCHAR userCount[16], done[8];
        GetPrivateProfileStringW(name.c_str(), u"Count", u"", userCount, 16, own);
        EXPECT_EQ(std::u16string(userCount), std::u16string(count)) << "the user's preset list";
        GetPrivateProfileStringW(u"COMMON", u"TSIniCorrectDone", u"", done, 8, own);
        if (!done[0]) GetPrivateProfileStringW(name.c_str(), u"TSIniCorrectDone", u"", done, 8, own);
        EXPECT_EQ(std::u16string(done), u"1");
        // "InstCopyUserDefaultFiles": each preset entry's file with the extension "vsd" is copied
        // to "the per-user directory + "\" + the source's file name".
        for (int i = 0; i < (int)GetPrivateProfileIntW(name.c_str(), u"Count", 0, common.c_str()); i++) {
            WCHAR key[32], entry[MAX_PATH];
            wsprintfW(key, u"PresetList%d", i);
            GetPrivateProfileStringW(name.c_str(), key, u"", entry, MAX_PATH, common.c_str());
            std::u16string base = entry;
            base = base.substr(base.rfind(u'\\') + 1);
            base = base.substr(0, base.rfind(u'.')) + u".vsd";
            std::u16string dir = own;
            dir = dir.substr(0, dir.rfind(u'\\') + 1);
            EXPECT_TRUE(std::filesystem::exists(Host((dir + base).c_str()))) << U8((dir + base).c_str());
        }
        files[user] = first;
    }
    // The second user's calls left the first user's file alone.
    ASSERT_NO_FATAL_FAILURE(SetUser(u"alice"));
    WCHAR own[MAX_PATH];
    ASSERT_TRUE(InstUserIniPath(printer_, NULL, INST_FILE_PER_USER, own));
    entries[0]();
    EXPECT_EQ(ReadHostFile(Host(own)), files[u"alice"]);
}

// The add-connection event runs its body: the connection's set-up (install type 2) and the user's
// copies. "A connection (type 2) gets no "HelpFileName", "VPLXPrinterName" or "DriverName"
// value ... it gets "DrvInstVersion" in the user settings file"; the model's default bundle marks
// it done in the user settings file, "and in printer data unless the install type is 2".
TEST_F(EntryInstallTest, AddConnectionSetsTheConnectionUp)
{
    const std::u16string name = u"\\\\PRINTSRV\\Shared";
    HANDLE h = Add(name);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(Event(name, PRINTER_EVENT_ADD_CONNECTION));
    EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
    EXPECT_FALSE(InstGetInitPending(h, nullptr));
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(h, 2);
    ASSERT_NE(pi, nullptr);
    WCHAR section[300] = {0}, path[MAX_PATH] = {0}, text[300];
    ASSERT_TRUE(InstPrinterSection(h, pi, section));
    ASSERT_TRUE(InstUserIniPath(h, pi, INST_FILE_COMMON, path));
    UtilFreeGlobal(pi);
    GetPrivateProfileStringW(section, u"DrvInstVersion", u"<none>", text, 300, path);
    EXPECT_EQ(U8(text), "9.00");
    GetPrivateProfileStringW(section, u"BatchInstallDone", u"<none>", text, 300, path);
    EXPECT_EQ(U8(text), "1");
    UINT32 done = 0;
    EXPECT_FALSE(InstGetBatchInstallDoneFlag(h, &done));
    for (const char16_t* value : {u"HelpFileName", u"VPLXPrinterName", u"DriverName"}) {
        std::u16string v = value;
        DWORD type = 0, need = 0;
        BYTE data[600];
        EXPECT_NE(GetPrinterDataW(h, &v[0], &type, data, sizeof data, &need), (DWORD)ERROR_SUCCESS) << U8(value);
    }
    // The upgrade checks that follow find the connection set up: the set-up's marks stay, and
    // once the first check has set its own one-time marker, a second check changes nothing.
    InstForgetIdleChecks();
    EXPECT_EQ(InstCheckUpgradeAndMigrate(h, INST_CHECK_CONNECTION, NULL, NULL), 1);
    GetPrivateProfileStringW(section, u"DrvInstVersion", u"<none>", text, 300, path);
    EXPECT_EQ(U8(text), "9.00");
    std::string before = ReadHostFile(Host(path));
    InstForgetIdleChecks();
    EXPECT_EQ(InstCheckUpgradeAndMigrate(h, INST_CHECK_CONNECTION, NULL, NULL), 1);
    EXPECT_EQ(ReadHostFile(Host(path)), before);
}

// The mark of a set-up under way is written before anything else the set-up writes: on a disk
// that is full from the start the initialise event writes nothing at all (the printer's data and
// its user settings are as before) and fails with the disk's error, so that the spooler does not
// keep a printer set up by halves. With room again the same event sets the printer up and takes
// the mark away.
TEST_F(EntryInstallTest, ASetUpWhoseMarkCannotBeWrittenWritesNothingAndFails)
{
    const std::u16string name = u"VPLX Sample";
    printer_ = Add(name);
    ASSERT_NE(printer_, nullptr);
    std::map<std::string, std::string> before = StoredState(printer_, name);
    PlatSetTestDiskFull(0);
    SetLastError(0);
    BOOL ok = Event(name, PRINTER_EVENT_INITIALIZE);
    DWORD err = GetLastError();
    PlatSetTestDiskFull(0xFFFFFFFFu);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, (DWORD)ERROR_DISK_FULL);
    std::map<std::string, std::string> after = StoredState(printer_, name);
    EXPECT_TRUE(after == before) << Differences(before, after);
    EXPECT_FALSE(InstGetInitPending(printer_, nullptr));
    EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
    ASSERT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
    EXPECT_FALSE(InstGetInitPending(printer_, nullptr));
    EXPECT_TRUE(InstIsBatchInstallDone(printer_));
}

// A printer the spooler stored with the mark of a set-up still to run, whose initialise event
// leaves the set-up to the administrator's batch install ("A printer the administrator's batch
// install set up ... is not set up here"): the event takes the mark away, so that no later call
// runs a set-up the batch install is to make.
TEST_F(EntryInstallTest, AnInitialiseEventThatLeavesTheSetUpToTheBatchInstallTakesTheMarkAway)
{
    const std::u16string name = u"VPLX Sample";
    printer_ = Add(name);
    ASSERT_NE(printer_, nullptr);
    ASSERT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
    ASSERT_TRUE(InstIsBatchInstallDone(printer_));
    UINT32 type = INST_TYPE_INITIALIZE;
    std::u16string mark = INST_INIT_PENDING_VALUE;
    ASSERT_EQ(SetPrinterDataW(printer_, &mark[0], REG_BINARY, (LPBYTE)&type, sizeof type), (DWORD)ERROR_SUCCESS);
    ASSERT_TRUE(InstGetInitPending(printer_, nullptr));
    EXPECT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
    EXPECT_FALSE(InstGetInitPending(printer_, nullptr));
}

// "a printer is, as a user sees it, either set up whole or not yet": every run of the set-up
// stores the queue's substitution table again, its count first and its rows after it, and a run
// cut short among the rows leaves a count whose rows are partly or wholly gone, under the run's
// mark. The next call that completes the set-up (the default devmode the spooler asks for, or
// the completion a print job and the tools run) leaves the table as a whole set-up stores it,
// never a count of no rows.
TEST_F(EntryInstallTest, ASubstitutionTableCutShortInItsRowsIsWholeAfterTheNextCall)
{
    auto fontTables = [](HANDLE h, const std::u16string& n) {
        std::map<std::string, std::string> tables;
        for (const auto& [k, v] : StoredState(h, n))
            if (k.find("FontTable") != std::string::npos || k.find("FontDefTable") != std::string::npos) tables[k] = v;
        return tables;
    };
    const std::u16string refName = u"Ref 00";
    HANDLE ref = Add(refName);
    ASSERT_NE(ref, nullptr);
    ASSERT_TRUE(Event(refName, PRINTER_EVENT_INITIALIZE));
    ASSERT_TRUE(DefaultDevmode(refName));
    std::map<std::string, std::string> whole = fontTables(ref, refName);
    ASSERT_TRUE(whole.count("data FontTableNum"));
    ASSERT_EQ(whole["data FontTableNum"].size(), 2u);
    const UINT32 rows = (BYTE)whole["data FontTableNum"][0] | ((BYTE)whole["data FontTableNum"][1] << 8);
    ASSERT_GE(rows, 2u);
    ASSERT_TRUE(whole.count("data TTFontTable" + std::to_string(rows)));

    enum Completion { DEFAULT_DEVMODE, COMPLETE_HALF_MADE };
    struct Cut {
        const char* what;
        UINT32 markType;   // the run that was cut: the default devmode's or the initialise event's
        UINT32 firstGone;  // rows from this one on are gone
        BOOL bothHalves;   // both values of each gone row, or only the device font's
        Completion by;
    } cuts[] = {
        {"the default devmode's run cut after half its rows", INST_TYPE_DEFAULT_DEVMODE, rows / 2 + 1, TRUE,
         DEFAULT_DEVMODE},
        {"the initialise run cut after the count", INST_TYPE_INITIALIZE, 1, TRUE, COMPLETE_HALF_MADE},
        {"the default devmode's run cut inside its last row", INST_TYPE_DEFAULT_DEVMODE, rows, FALSE, COMPLETE_HALF_MADE},
        {"the initialise run cut after its first row", INST_TYPE_INITIALIZE, 2, TRUE, DEFAULT_DEVMODE},
    };
    int i = 0;
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        std::u16string name = u"Cut 0";
        name.back() = (char16_t)(u'0' + i++);
        HANDLE h = Add(name);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
        ASSERT_TRUE(fontTables(h, name) == whole);
        // What the kill left: the run's mark, the count, and the rows before the cut.
        std::u16string mark = INST_INIT_PENDING_VALUE;
        UINT32 type = c.markType;
        ASSERT_EQ(SetPrinterDataW(h, &mark[0], REG_BINARY, (LPBYTE)&type, sizeof type), (DWORD)ERROR_SUCCESS);
        for (UINT32 n = c.firstGone; n <= rows; n++) {
            std::u16string dev = U16(("DevFontTable" + std::to_string(n)).c_str()),
                           tt = U16(("TTFontTable" + std::to_string(n)).c_str());
            ASSERT_EQ(DeletePrinterDataW(h, &dev[0]), (DWORD)ERROR_SUCCESS);
            if (c.bothHalves) ASSERT_EQ(DeletePrinterDataW(h, &tt[0]), (DWORD)ERROR_SUCCESS);
        }
        InstForgetIdleChecks();
        if (c.by == DEFAULT_DEVMODE) EXPECT_TRUE(DefaultDevmode(name));
        else EXPECT_EQ(InstCompleteHalfMadePrinter(h), 1);
        EXPECT_FALSE(InstGetInitPending(h, nullptr));
        std::map<std::string, std::string> now = fontTables(h, name);
        EXPECT_TRUE(now == whole) << Differences(whole, now);
    }
}

// "A write the driver was told succeeded must not silently vanish": a set-up's INI writes reach
// their files only as the machine-wide mutex is let go, and one that cannot (the disk filled up
// meanwhile, the file was made read-only) fails the release of a run with the reason. The queue
// gets its mark again where the disk takes it (the next entry point completes the set-up), the
// file keeps its bytes, and the printer interface's next call sets the printer up whole.
TEST_F(EntryInstallTest, ASetUpWhoseWritesCannotReachTheDiskAtTheReleaseFailsAndKeepsTheMark)
{
    const std::u16string name = u"VPLX Sample";
    printer_ = Add(name);
    ASSERT_NE(printer_, nullptr);
    ASSERT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
    ASSERT_FALSE(InstGetInitPending(printer_, nullptr));
    const std::u16string ini = UserIni(printer_);
    const std::string host = Host(ini.c_str());
    const std::string before = ReadHostFile(host);
    ASSERT_FALSE(before.empty());
    struct Case {
        const char* what;
        void (*arm)(const std::string& host);
        DWORD error;
        bool marked;  // the mark could be written again
    } cases[] = {
        {"the disk filled up", [](const std::string&) { PlatSetTestDiskFull(0); }, ERROR_DISK_FULL, false},
        {"the file was made read-only", [](const std::string& h) { chmod(h.c_str(), 0400); }, ERROR_ACCESS_DENIED, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(InstTakeMutex());
        ASSERT_TRUE(WritePrivateProfileStringW(name.c_str(), u"VplxHeldProbe", u"1", ini.c_str()));
        c.arm(host);
        SetLastError(0);
        EXPECT_FALSE(InstReleaseMutexAfterRun(printer_, INST_TYPE_INITIALIZE));
        EXPECT_EQ(GetLastError(), c.error);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        chmod(host.c_str(), 0600);
        EXPECT_EQ(ReadHostFile(host), before) << "the file lost its bytes";
        INT32 type = 0;
        EXPECT_EQ(InstGetInitPending(printer_, &type) != FALSE, c.marked);
        if (c.marked) {
            EXPECT_EQ(type, INST_TYPE_INITIALIZE);
            ASSERT_TRUE(DefaultDevmode(name));
            EXPECT_FALSE(InstGetInitPending(printer_, nullptr)) << "the next call did not complete the set-up";
        }
    }
    // With every write on the disk the release succeeds and leaves no mark.
    ASSERT_TRUE(InstTakeMutex());
    ASSERT_TRUE(WritePrivateProfileStringW(name.c_str(), u"VplxHeldProbe", u"2", ini.c_str()));
    EXPECT_TRUE(InstReleaseMutexAfterRun(printer_, INST_TYPE_INITIALIZE));
    EXPECT_FALSE(InstGetInitPending(printer_, nullptr));
    WCHAR v[8];
    GetPrivateProfileStringW(name.c_str(), u"VplxHeldProbe", u"", v, 8, ini.c_str());
    EXPECT_EQ(U8(v), "2");
}

// "A write the driver was told succeeded must not silently vanish", for the install upkeep's own
// writes on a Terminal Server: the install stamps ("DrvInstTime", "DrvInstType", "DrvInstVersion"
// under the named mutex) and a new user's upgrade check (the user's own file, its copies of the
// common lists, its stamps and its one-time corrections). With the disk full after 0, 1, 2, ...
// writes, a write refused at once or held and refused as the mutex goes fails the run with the
// reason, the common settings file keeps what it held, and the next run, with room again,
// completes: the stamps are there, the user's file is made whole with its markers.
TEST_F(EntryInstallTest, AnUpkeepRunWhoseWritesTheDiskRefusesFailsWithTheReasonAndTheNextRunCompletes)
{
    const std::u16string name = u"VPLX Sample";
    printer_ = Add(name);
    ASSERT_NE(printer_, nullptr);
    ASSERT_TRUE(Event(name, PRINTER_EVENT_INITIALIZE));
    ASSERT_NO_FATAL_FAILURE(TerminalServer(printer_));
    ASSERT_NO_FATAL_FAILURE(SetUser(u"carol"));
    const std::u16string common = UserIni(printer_);
    WCHAR own[MAX_PATH];
    ASSERT_TRUE(InstUserIniPath(printer_, NULL, INST_FILE_PER_USER, own));
    const std::u16string ownDir = std::u16string(own).substr(0, std::u16string(own).rfind(u'\\'));
    auto read = [&](const std::u16string& file, const char16_t* section, const char16_t* key) {
        WCHAR v[64];
        GetPrivateProfileStringW(section, key, u"<none>", v, 64, file.c_str());
        return U8(v);
    };
    struct Case {
        const char* what;
        std::function<void()> reset;  // back to where the run starts
        INT32 (*run)(HANDLE printer, PRINTER_INFO_2W* info);
        bool stampsOnly;  // the run writes only its stamps into the common file
        // The writes the disk takes before it is full, one run each: every one for the stamps,
        // a spread over the check's few hundred (a whole check runs in each).
        std::vector<DWORD> fills;
        // What the completed run left; "" when it is all there.
        std::function<std::string()> missing;
    } cases[] = {
        {"the install stamps of the common file",
         [] {},
         [](HANDLE h, PRINTER_INFO_2W* pi) { return InstWriteInstallStamps(h, 3, INST_FILE_COMMON, pi, NULL); },
         true,
         {0, 1, 2, 3, 4, 5, 6},
         [&]() -> std::string {
             // "DrvInstType" is the kind written, "DrvInstTime" 14 digits of the local time.
             if (read(common, name.c_str(), u"DrvInstType") != "3") return "DrvInstType";
             return read(common, name.c_str(), u"DrvInstTime").size() == 14 ? "" : "DrvInstTime";
         }},
        {"a new user's upgrade check",
         [&] { std::filesystem::remove_all(Host(ownDir.c_str())); },
         [](HANDLE h, PRINTER_INFO_2W* pi) { return InstCheckUpgradeAndMigrate(h, INST_CHECK_CONNECTION, pi, NULL); },
         false,
         {0, 1, 3, 5, 9, 17, 33, 65, 129, 200},
         [&]() -> std::string {
             if (read(own, name.c_str(), u"Count") != read(common, name.c_str(), u"Count")) return "the user's preset list";
             if (read(own, name.c_str(), u"DrvInstType") != "1") return "the user's stamps";
             if (read(own, u"COMMON", u"TSIniCorrectDone") != "1" && read(own, name.c_str(), u"TSIniCorrectDone") != "1")
                 return "TSIniCorrectDone";
             return "";
         }},
    };
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer_, 2);
    ASSERT_NE(pi, nullptr);
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int failures = 0;
        for (DWORD writes : c.fills) {
            SCOPED_TRACE("the disk full after " + std::to_string(writes) + " writes");
            c.reset();
            InstForgetIdleChecks();
            const std::string before = ReadHostFile(Host(common.c_str()));
            std::map<const char16_t*, std::string> lists;
            for (const char16_t* key : {u"Count", u"PresetList0", u"QualityCount", u"QualityList0"})
                lists[key] = read(common, name.c_str(), key);
            PlatSetTestDiskFull(writes);
            SetLastError(0);
            INT32 r = c.run(printer_, pi);
            DWORD why = GetLastError();
            PlatSetTestDiskFull(0xFFFFFFFFu);
            if (r == 1) {
                EXPECT_EQ(c.missing(), "") << "a run that succeeded left this out";
                continue;
            }
            failures++;
            EXPECT_EQ(why, (DWORD)ERROR_DISK_FULL);
            // What the common file held stays: the stamps' batch whole or not at all, the lists.
            if (c.stampsOnly) EXPECT_EQ(ReadHostFile(Host(common.c_str())), before) << "the common file changed";
            for (auto& [key, value] : lists) EXPECT_EQ(read(common, name.c_str(), key), value) << U8(key);
            // The next run, with room again, completes what this one left.
            InstForgetIdleChecks();
            EXPECT_EQ(c.run(printer_, pi), 1) << "the next run did not complete";
            EXPECT_EQ(c.missing(), "") << "the next run left this out";
        }
        EXPECT_GT(failures, 0) << "the run needs no write";
        // With room for every write the run completes from the start.
        c.reset();
        InstForgetIdleChecks();
        EXPECT_EQ(c.run(printer_, pi), 1);
        EXPECT_EQ(c.missing(), "");
    }
    UtilFreeGlobal(pi);
}

namespace {
// The per-user copies of a connection's lists, as the common user settings file lists them: in
// the spooler identity's per-user directory (the local system's profile folder), or with
// `callers` in the one of the thread's user (the folder of its per-user user settings file).
struct ConnectionCopies {
    explicit ConnectionCopies(HANDLE h, bool callers = false)
    {
        PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(h, 2);
        EXPECT_NE(pi, nullptr);
        WCHAR buf[MAX_PATH] = {0};
        if (pi && InstPrinterSection(h, pi, buf)) section = buf;
        buf[0] = 0;
        if (pi && InstUserIniPath(h, pi, INST_FILE_COMMON, buf)) common = buf;
        buf[0] = 0;
        if (callers && pi && InstUserIniPath(h, pi, INST_FILE_PER_USER, buf)) {
            dir = buf;
            dir.erase(dir.rfind(u'\\'));
        }
        UtilFreeGlobal(pi);
    }
    std::u16string Read(const std::u16string& file, const std::u16string& key) const
    {
        WCHAR v[MAX_PATH];
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", v, MAX_PATH, file.c_str());
        return std::u16string(v);
    }
    // The base name of a list entry with another extension.
    std::u16string CopyOf(const std::u16string& entry, const char16_t* ext) const
    {
        std::u16string base = entry.substr(entry.rfind(u'\\') + 1);
        return dir + u"\\" + base.substr(0, base.rfind(u'.') + 1) + ext;
    }
    // What a completed set-up left out; "" when every copy is there.
    std::string Missing() const
    {
        for (auto [count, list, ext] :
             {std::tuple<const char16_t*, const char16_t*, const char16_t*>{u"Count", u"PresetList", u"vsd"},
              {u"QualityCount", u"QualityList", u"vsq"}}) {
            int n = std::stoi(U8(Read(common, count).c_str()));
            if (n <= 0) return "no " + U8(list) + " in the common file";
            for (int i = 0; i < n; i++) {
                std::string digits = std::to_string(i);
                std::u16string key = list + std::u16string(digits.begin(), digits.end());
                std::u16string copy = CopyOf(Read(common, key), ext);
                DWORD attributes = GetFileAttributesW(copy.c_str());
                if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
                    return "the copy " + U8(copy.c_str());
            }
        }
        return "";
    }
    std::u16string section, common;
    std::u16string profile = u"C:\\Windows\\System32\\config\\systemprofile";
    std::u16string dir = profile + u"\\_vplx";
};
}  // namespace

// "UiOnAddConnection ... called with the thread reverted to the spooler's own identity": the
// user's copies of the common lists go to that identity's per-user directory, "the profile
// directory + \ + _vplx" (the local system's profile folder, which Windows always has), and each
// is made there: the ".vsd" form of every preset entry and the ".vsq" form of every quality entry
// of the common file ("copy when the source exists"). A copy that cannot
// be made (the profile folder missing, a folder in the place of a copy, the disk full after 0, 1,
// 2, ... writes) fails the event with the reason; the event, run again with the copy possible,
// makes every copy.
TEST_F(EntryInstallTest, AddConnectionMakesEveryCopyInTheSpoolersPerUserDirectoryOrFails)
{
    const std::u16string name = u"\\\\PRINTSRV\\Shared";
    HANDLE h = Add(name);
    ASSERT_NE(h, nullptr);
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(h, 2);
    ASSERT_NE(pi, nullptr);
    WCHAR section[300] = {0}, common[MAX_PATH] = {0};
    ASSERT_TRUE(InstPrinterSection(h, pi, section));
    ASSERT_TRUE(InstUserIniPath(h, pi, INST_FILE_COMMON, common));
    UtilFreeGlobal(pi);
    ConnectionCopies copies(h);
    const std::u16string &profile = copies.profile, &dir = copies.dir;
    auto read = [&](const std::u16string& file, const std::u16string& key) { return copies.Read(file, key); };
    auto copyOf = [&](const std::u16string& entry, const char16_t* ext) { return copies.CopyOf(entry, ext); };
    auto missing = [&] { return copies.Missing(); };
    ASSERT_TRUE(Event(name, PRINTER_EVENT_ADD_CONNECTION)) << GetLastError();
    EXPECT_EQ(missing(), "");
    std::u16string first = copyOf(read(common, u"PresetList0"), u"vsd");
    struct Case {
        std::string what;
        std::function<void()> arm, disarm;
        DWORD error;  // ERROR_SUCCESS: any reason the disk gives
    };
    std::vector<Case> cases = {
        {"the profile folder missing", [&] { std::filesystem::remove_all(Host(profile.c_str())); },
         [&] { std::filesystem::create_directories(Host(profile.c_str())); }, ERROR_PATH_NOT_FOUND},
        {"a folder in the place of a copy", [&] { std::filesystem::create_directories(Host(first.c_str())); },
         [&] { std::filesystem::remove_all(Host(first.c_str())); }, ERROR_SUCCESS},
    };
    for (DWORD writes : {0u, 2u, 8u, 32u, 128u})
        cases.push_back({"the disk full after " + std::to_string(writes) + " writes",
                         [writes] { PlatSetTestDiskFull(writes); }, [] { PlatSetTestDiskFull(0xFFFFFFFFu); },
                         ERROR_DISK_FULL});
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Host(dir.c_str()));
        c.arm();
        SetLastError(0);
        BOOL ok = Event(name, PRINTER_EVENT_ADD_CONNECTION);
        DWORD why = GetLastError();
        c.disarm();
        if (ok) {
            EXPECT_EQ(missing(), "") << "an event that succeeded left this out";
            continue;
        }
        failures++;
        if (c.error != ERROR_SUCCESS) EXPECT_EQ(why, c.error);
        else EXPECT_NE(why, (DWORD)ERROR_SUCCESS);
        ASSERT_TRUE(Event(name, PRINTER_EVENT_ADD_CONNECTION)) << GetLastError();
        EXPECT_EQ(missing(), "") << "the next event left this out";
    }
    EXPECT_GE(failures, 3);
}

// The upgrade check of a connection whose batch install has not run ("BatchInstallDone" 0 or
// missing) runs the printer initialisation and then makes the user's copies of the default
// presets and quality files. A check whose copies could not be made fails and leaves the batch
// install not done, so that the next check runs it again and makes them; once it has, the mark
// says so and the copies are all there.
TEST_F(EntryInstallTest, AnUpgradeCheckWhoseCopiesFailLeavesThemToTheNextCheck)
{
    const std::u16string name = u"\\\\PRINTSRV\\Checked";
    HANDLE h = Add(name);
    ASSERT_NE(h, nullptr);
    ConnectionCopies copies(h, true);
    ASSERT_FALSE(copies.section.empty() || copies.common.empty());
    auto check = [&] {
        InstForgetIdleChecks();
        SetLastError(0);
        return InstCheckUpgradeAndMigrate(h, INST_CHECK_CONNECTION, NULL, NULL);
    };
    ASSERT_EQ(check(), 1) << GetLastError();
    ASSERT_EQ(copies.Missing(), "");
    ASSERT_EQ(U8(copies.Read(copies.common, u"BatchInstallDone").c_str()), "1");
    const std::u16string first = copies.CopyOf(copies.Read(copies.common, u"PresetList0"), u"vsd");
    struct Case {
        std::string what;
        std::function<void()> arm, disarm;
    };
    std::vector<Case> cases = {
        {"the per-user directory a file", [&] { WriteHostFile(Host(copies.dir.c_str()), "x"); },
         [&] { std::filesystem::remove(Host(copies.dir.c_str())); }},
        {"a folder in the place of a copy", [&] { std::filesystem::create_directories(Host(first.c_str())); },
         [&] { std::filesystem::remove_all(Host(first.c_str())); }},
    };
    for (DWORD writes : {0u, 4u, 16u, 64u, 256u})
        cases.push_back({"the disk full after " + std::to_string(writes) + " writes",
                         [writes] { PlatSetTestDiskFull(writes); }, [] { PlatSetTestDiskFull(0xFFFFFFFFu); }});
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A connection whose first batch install has not run, and no copies yet.
        ASSERT_TRUE(WritePrivateProfileStringW(copies.section.c_str(), u"BatchInstallDone", u"0", copies.common.c_str()));
        std::filesystem::remove_all(Host(copies.dir.c_str()));
        c.arm();
        INT32 r = check();
        c.disarm();
        if (r == 1) {
            EXPECT_EQ(copies.Missing(), "") << "a check that succeeded left this out";
            EXPECT_EQ(U8(copies.Read(copies.common, u"BatchInstallDone").c_str()), "1");
            continue;
        }
        failures++;
        if (copies.Missing() != "") {
            const std::string done = U8(copies.Read(copies.common, u"BatchInstallDone").c_str());
            EXPECT_TRUE(done == "0" || done == "<none>") << "the install counts as done without its copies: " << done;
        }
        EXPECT_EQ(check(), 1) << GetLastError();
        EXPECT_EQ(copies.Missing(), "") << "the next check left this out";
        EXPECT_EQ(U8(copies.Read(copies.common, u"BatchInstallDone").c_str()), "1");
    }
    EXPECT_GE(failures, 3);
}
