// The print-server configuration module against its stand-in: when the module serves a queue,
// the server type checks, road B's synchronisation (files fetched into the printer's folder,
// printer-property items pulled, the records it leaves), failures of each step, and the names a
// hostile server sends.
#include "bidi_fixture.h"
#include <filesystem>
#include "devcomm/bidi.h"
#include "install/inst_server_lists.h"
#include "devcomm/srv.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_vsu_select.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/static_tables.h"
#include "install/inst_stamps.h"
#include "settings/items/items.h"
#include "settings/items/item_language.h"
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Files replaced whose new name begins with g_renameWatch (every profile write replaces its file
// through a temporary file, and so does the rename of a private copy), counted by this program's
// own rename, which the stand-in calls in place of the C library's.
std::mutex g_renameLock;
std::string g_renameWatch;
int g_renamesWatched = 0;
}  // namespace

extern "C" int rename(const char* from, const char* to)
{
    {
        std::lock_guard<std::mutex> lock(g_renameLock);
        if (!g_renameWatch.empty() && std::string(to).compare(0, g_renameWatch.size(), g_renameWatch) == 0)
            g_renamesWatched++;
    }
    return (int)syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// A server queue "SERVERQ" of type 17 with a device-information file and a user settings file
// listing one preset and one quality file.
const char kServer[] = "type = 17\n"
                       "server = SERVERQ\n"
                       "folder = C:\\srv\n"
                       "os = 6 1 7601 2\n"
                       "value.RAM = 00040000\n"
                       "value.HDD = 01000000\n"
                       "value.Tray1Field = 0100\n";  // the item has 4 bytes: not taken

class SrvTest : public BidiTest {
protected:
    void SetUp() override
    {
        BidiTest::SetUp();
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        // A Terminal Server of a system that says so by its suite (no terminal-server module).
        cfg.suiteMask |= VER_SUITE_TERMINAL;
        cfg.osMajor = 5;
        cfg.osMinor = 1;
        PlatSetMachineConfig(&cfg);
        WCHAR sys[MAX_PATH];
        GetSystemDirectoryW(sys, MAX_PATH);
        sysDir_ = std::u16string(sys) + u"\\";
        InstallServerModule(true);
        Switch(1);
        Server(kServer);
        std::filesystem::create_directories(Host(u"C:\\srv"));
        WriteHostFile(Host(u"C:\\srv\\VX00C171.ini"), "[SERVERQ]\r\nBidiFlag=1\r\n");
        WriteHostFile(Host(u"C:\\srv\\VX95D170.ini"),
                      "[SERVERQ]\r\nCount=1\r\nPresetList0=C:\\_vplx\\preset1.vsu\r\nQualityCount=1\r\n"
                      "QualityList0=C:\\_vplx\\quality1.vsu\r\n");
        WriteHostFile(Host(u"C:\\srv\\preset1.vsu"), "preset");
        WriteHostFile(Host(u"C:\\srv\\quality1.vsu"), "quality");
        ClearServerJournal();
        Reopen();
    }
    // The Terminal Server answer the cases' own contexts cached goes with this machine.
    void TearDown() override
    {
        BidiTest::TearDown();
        EnvResetCachedAnswers();
    }
    void InstallServerModule(bool install)
    {
        std::string target = Host((sysDir_ + u"ZOZERARI.dll").c_str());
        std::filesystem::remove(target);
        if (install) std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZOZERARI.dll", target);
    }
    // The registry switch (0: absent).
    void Switch(DWORD value)
    {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, SRV_SWITCH_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
                  ERROR_SUCCESS);
        if (value) RegSetValueExW(key, SRV_SWITCH_VALUE, 0, REG_DWORD, (const BYTE*)&value, 4);
        else RegDeleteValueW(key, SRV_SWITCH_VALUE);
        RegCloseKey(key);
    }
    void Server(const std::string& fixture) { WriteHostFile(Host((sysDir_ + u"ZOZERARI.txt").c_str()), fixture); }
    std::vector<std::string> ServerJournal()
    {
        std::vector<std::string> lines;
        std::string text = ReadHostFile(Host((sysDir_ + u"ZOZERARI.log").c_str()));
        size_t p = 0;
        while (p < text.size()) {
            size_t e = text.find('\n', p);
            lines.push_back(text.substr(p, e - p));
            p = e == std::string::npos ? text.size() : e + 1;
        }
        return lines;
    }
    int ServerCalls(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& l : ServerJournal()) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    void ClearServerJournal() { std::filesystem::remove(Host((sysDir_ + u"ZOZERARI.log").c_str())); }
    void SetDword(const char16_t* name, UINT32 v) { ASSERT_TRUE(SrvWritePrinterDword(printer_, name, v)); }
    UINT32 Dword(const char16_t* name)
    {
        UINT32 v = 0xDEAD;
        SrvReadPrinterDword(printer_, name, &v);
        return v;
    }
    // A file of the printer's folder in the data directory, or "<none>".
    std::string Fetched(const char16_t* name)
    {
        std::string host = Host((std::u16string(u"C:\\_vplx\\VPLX Test\\") + name).c_str());
        return std::filesystem::exists(host) ? ReadHostFile(host) : "<none>";
    }
    std::u16string sysDir_;
};

TEST_F(SrvTest, ConnectionState)
{
    struct Case {
        const char* what;
        bool terminal;
        DWORD sw;
        bool module;
        int connection;  // "MirvexConnection": -1 absent
        INT32 state;
    } cases[] = {
        {"available", true, 1, true, -1, SRV_STATE_AVAILABLE},
        {"synchronised", true, 1, true, 1, SRV_STATE_SYNCHRONISED},
        {"connection 2 is not synchronised", true, 1, true, 2, SRV_STATE_AVAILABLE},
        {"switch 2", true, 2, true, 1, SRV_STATE_NONE},
        {"switch absent", true, 0, true, 1, SRV_STATE_NONE},
        {"no module", true, 1, false, 1, SRV_STATE_NONE},
        {"no Terminal Server", false, 1, true, 1, SRV_STATE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.suiteMask = c.terminal ? (cfg.suiteMask | VER_SUITE_TERMINAL) : (cfg.suiteMask & ~VER_SUITE_TERMINAL);
        PlatSetMachineConfig(&cfg);
        Switch(c.sw);
        InstallServerModule(c.module);
        if (c.connection < 0) DeletePrinterDataW(printer_, (LPWSTR)u"MirvexConnection");
        else SetDword(u"MirvexConnection", (UINT32)c.connection);
        EXPECT_EQ(SrvServerConnectionState(ctx_), c.state);
    }
}

TEST_F(SrvTest, RoadBFetchesPullsAndRecords)
{
    ASSERT_EQ(SrvSyncFromServerMirvex(ctx_), 1) << [&] {
        std::string j;
        for (auto& l : ServerJournal()) j += l + "\n";
        return j;
    }();
    EXPECT_EQ(Dword(u"MirvexConnection"), 1u);
    EXPECT_EQ(Dword(u"MirvexIni"), 1u);
    EXPECT_EQ(Dword(u"PresetRefresh"), 1u);
    // The files of the server are in the printer's folder.
    EXPECT_EQ(Fetched(u"VX00C171.ini"), "[SERVERQ]\r\nBidiFlag=1\r\n");
    EXPECT_EQ(Fetched(u"preset1.vsu"), "preset");
    EXPECT_EQ(Fetched(u"quality1.vsu"), "quality");
    // The flag file is the fetched user settings file, with the fetch recorded.
    EXPECT_NE(Fetched(u"VX95D170.ini").find("MirvexFlg=1"), std::string::npos);
    // Values of the item's size are taken, into the queue and the context; others are not.
    EXPECT_EQ(PrinterData(u"RAM"), (std::vector<BYTE>{0, 4, 0, 0}));
    EXPECT_EQ(Get(ITEM_vdmPrinterMemory), 1024);
    EXPECT_EQ(PrinterData(u"HDD"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_TRUE(PrinterData(u"Tray1Field").empty());
    // The call order: the type, the clear, the connection, then files and values, then the end.
    std::vector<std::string> order;
    for (const std::string& l : ServerJournal()) {
        std::string name = l.substr(0, l.find(' '));
        if (order.empty() || order.back() != name) order.push_back(name);
    }
    const std::vector<std::string> head = {"GetServerType", "SaveInformationClear", "PrintConfigConnectEx",
                                           "ClientOSType",  "RegFileGetSize",       "GetDataFile"};
    ASSERT_GE(order.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + head.size()), head);
    const std::vector<std::string> tail = {"PrintConfigDisConnect", "SetDevmode"};
    EXPECT_EQ(std::vector<std::string>(order.end() - 2, order.end()), tail);
    EXPECT_EQ(ServerCalls("PrintConfigDisConnect"), 1);
    // Synchronised: the next sync and the bidi query do not contact the server or the printer.
    ClearServerJournal();
    ClearJournal();
    EXPECT_EQ(SrvSyncFromServerMirvex(ctx_), 1);
    EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx_), 1);
    EXPECT_TRUE(ServerJournal().empty());
    EXPECT_EQ(Count("open"), 0);
}

TEST_F(SrvTest, RoadBFailsAtEachStep)
{
    struct Case {
        const char* what;
        std::string extra;
        int connects;  // PrintConfigConnectEx calls
    } cases[] = {
        {"type 19 is refused after the clear", "type = 19\n", 0},
        {"no server", "type = 5\n", 0},
        {"clear refused", "fail.SaveInformationClear = 5\n", 0},
        {"connection refused", "fail.PrintConfigConnectEx = 5\n", 1},
        {"client system unknown", "fail.ClientOSType = 5\n", 1},
        {"file size refused", "fail.RegFileGetSize = 2\n", 1},
        {"file fetch refused", "fail.GetDataFile = 2\n", 1},
        {"disconnect refused", "fail.PrintConfigDisConnect = 1\n", 1},
        {"devmode hand-back refused", "fail.SetDevmode = 1\n", 1},
        {"bad fixture", "nonsense = 1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string f = kServer;
        if (c.extra.rfind("type", 0) == 0) f.replace(0, f.find('\n') + 1, c.extra);
        else f += c.extra;
        Server(f);
        ClearServerJournal();
        DeletePrinterDataW(printer_, (LPWSTR)u"MirvexConnection");
        EXPECT_EQ(SrvSyncFromServerMirvex(ctx_), 0);
        EXPECT_EQ(Dword(u"MirvexConnection"), 0xDEADu) << "not recorded";
        EXPECT_EQ(ServerCalls("PrintConfigConnectEx"), c.connects);
        if (c.extra == "type = 19\n") { EXPECT_EQ(ServerCalls("SaveInformationClear"), 1); }
    }
}

TEST_F(SrvTest, HostileListedNamesAreRefused)
{
    const char* entries[] = {"C:\\_vplx\\a/../x", "C:\\_vplx\\..", "C:\\_vplx\\C:x", "C:\\_vplx\\.", "C:\\_vplx\\"};
    for (const char* e : entries) {
        SCOPED_TRACE(e);
        WriteHostFile(Host(u"C:\\srv\\VX95D170.ini"), std::string("[SERVERQ]\r\nCount=1\r\nPresetList0=") + e + "\r\n");
        ClearServerJournal();
        DeletePrinterDataW(printer_, (LPWSTR)u"MirvexConnection");
        EXPECT_EQ(SrvSyncFromServerMirvex(ctx_), 0);
        // Only the device-information file and the user settings file were fetched.
        EXPECT_EQ(ServerCalls("GetDataFile"), 2);
        EXPECT_EQ(Dword(u"MirvexConnection"), 0xDEADu);
    }
}

// "A list entry without a backslash, or a failed fetch, ends the walk; the result is that of
// the last fetch": a count larger than the list, or one that reads as negative, walks to the
// first entry that is not there and the road goes on.
TEST_F(SrvTest, ListedFilesWalkToTheFirstEntryWithoutABackslash)
{
    struct Case {
        const char* what;
        std::string list;
        INT32 result;
        int fetches;  // GetDataFile calls, the device-information and user settings files included
    } cases[] = {
        {"a count above the list", "Count=1001\r\nPresetList0=C:\\_vplx\\preset1.vsu\r\n", 1, 3},
        {"a count that reads as negative", "Count=-1\r\nPresetList0=C:\\_vplx\\preset1.vsu\r\n", 1, 3},
        {"an entry without a backslash ends the walk",
         "Count=3\r\nPresetList0=C:\\_vplx\\preset1.vsu\r\nPresetList1=bare.vsu\r\nPresetList2=C:\\_vplx\\quality1.vsu\r\n",
         1, 3},
        {"a failed fetch ends it as a failure",
         "Count=2\r\nPresetList0=C:\\_vplx\\gone.vsu\r\nPresetList1=C:\\_vplx\\preset1.vsu\r\n", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHostFile(Host(u"C:\\srv\\VX95D170.ini"), "[SERVERQ]\r\n" + c.list);
        std::filesystem::remove(Host(u"C:\\_vplx\\VPLX Test\\preset1.vsu"));
        ClearServerJournal();
        DeletePrinterDataW(printer_, (LPWSTR)u"MirvexConnection");
        EXPECT_EQ(SrvSyncFromServerMirvex(ctx_), c.result);
        EXPECT_EQ(ServerCalls("GetDataFile"), c.fetches);
        EXPECT_EQ(Fetched(u"preset1.vsu"), c.result ? "preset" : "<none>");
        EXPECT_EQ(Dword(u"MirvexConnection"), c.result ? 1u : 0xDEADu);
    }
}

// The module table: "feature bit 7 set: "ZOZERARI.dll", "VHBIDI_FLG"; feature bit 7 clear,
// feature bit 0 set: "DARODADA.dll", "MIRVEX_FLG"". This build has bit 7 set.
TEST(SrvTables, ModuleOfEachSettingOfTheRoadSwitch)
{
    struct Case {
        UINT32 bits;
        const char16_t* module;
        const char16_t* value;
    } cases[] = {
        {1u << 7, u"ZOZERARI.dll", u"VHBIDI_FLG"}, {(1u << 7) | 1u, u"ZOZERARI.dll", u"VHBIDI_FLG"},
        {1u, u"DARODADA.dll", u"MIRVEX_FLG"},      {0, nullptr, nullptr},
        {~((1u << 7) | 1u), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const SrvModuleRow* row = SrvModuleOfFeatureBits(c.bits);
        ASSERT_EQ(row != nullptr, c.module != nullptr);
        if (!row) continue;
        EXPECT_EQ(std::u16string(row->module), c.module);
        EXPECT_EQ(std::u16string(row->switchValue), c.value);
    }
    ASSERT_NE(SrvCurrentModule(), nullptr);
    EXPECT_EQ(std::u16string(SrvCurrentModule()->module), u"ZOZERARI.dll");
    // "Fetch-file table (static; one row in this system ...): file "VX00C171.ini"; ... handler
    // SrvMergeDeviceSection."
    UINT count = 0;
    const SrvFetchFileRow* rows = SrvFetchFiles(&count);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(rows[0].file, "VX00C171.ini");
    EXPECT_EQ(rows[0].handler, &SrvMergeDeviceSection);
}

TEST(SrvNames, PlainFileNames)
{
    struct {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"preset1.vsu", true}, {u"a..b", true},  {u"..x", true},  {u"Quality 1.vsu", true},
        {u"a/../x", false},     {u"..", false},   {u".", false},   {u"C:x", false},
        {u"", false},           {u"a\\b", false}, {u"x?", false},  {u"x*", false},
        {u"a|b", false},        {u"a\tb", false}, {u"<a>", false}, {u"\"q\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SrvIsPlainFileName(c.name) != 0, c.plain);
        std::string narrow;
        for (const char16_t* p = c.name; *p; p++) narrow.push_back((char)*p);
        EXPECT_EQ(SrvIsPlainFileNameA(narrow.c_str()) != 0, c.plain) << narrow;
    }
    std::u16string longName(MAX_PATH, u'a');
    EXPECT_FALSE(SrvIsPlainFileName(longName.c_str()));
}

TEST(SrvNames, ListedFileNames)
{
    struct {
        const char* entry;
        const char* base;
    } cases[] = {
        {"C:\\_vplx\\preset1.vsu", "preset1.vsu"},
        {"%SystemDrive%\\x\\y\\q.vsu", "q.vsu"},
        {"preset1.vsu", NULL},
        {"C:\\_vplx\\a/../x", NULL},
        {"C:\\_vplx\\..", NULL},
        {"C:\\_vplx\\C:x", NULL},
        {"C:\\_vplx\\", NULL},
    };
    for (const auto& c : cases) {
        char out[MAX_PATH] = "junk";
        EXPECT_EQ(SrvListedFileName(c.entry, out, sizeof out) != 0, c.base != NULL) << c.entry;
        EXPECT_STREQ(out, c.base ? c.base : "") << c.entry;
    }
    char small[4];
    EXPECT_FALSE(SrvListedFileName("C:\\_vplx\\preset1.vsu", small, sizeof small));
}

TEST(SrvNames, PrinterFolderNames)
{
    struct {
        const char16_t* printer;
        const char16_t* folder;
    } cases[] = {
        {u"VPLX Test", u"VPLX Test"},
        {u"\\\\srv\\Queue?", u"srvQueue"},
        {u"a\"b*c/d<e>f|g", u"abcdefg"},
        {u"..", NULL},
        {u"\\..", NULL},
        {u"a:b", NULL},
        {u"???", NULL},
    };
    for (const auto& c : cases) {
        WCHAR out[64];
        EXPECT_EQ(SrvSanitizeName(c.printer, out, 64) != 0, c.folder != NULL);
        EXPECT_EQ(std::u16string(out), std::u16string(c.folder ? c.folder : u""));
    }
    WCHAR tiny[4];
    EXPECT_FALSE(SrvSanitizeName(u"VPLX Test", tiny, 4));
}

TEST_F(SrvTest, ServerTypeChecks)
{
    struct Case {
        const char* what;
        std::string fixture;
        INT32 check;
        BYTE raw;
    } cases[] = {
        {"type 17", "type = 17\nserver = S\n", 1, 17},
        {"type 18", "type = 18\nserver = S\n", 1, 18},
        {"type 19", "type = 19\nserver = S\n", 0, 19},
        {"type 20", "type = 20\nserver = S\n", 0, 20},
        {"clear refused", "type = 17\nserver = S\nfail.SaveInformationClear = 3\n", 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server(c.fixture);
        EXPECT_EQ(SrvCheckServerType(ctx_), c.check);
        BYTE record[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(SrvQueryServerConnectionType(printer_, u"VPLX Test", record), 1);
        EXPECT_EQ(record[0], c.raw);
        // Only a queue served without a devmode of its own takes its name from the server.
        EXPECT_EQ(InstIsServerConnectionType17(printer_, u"VPLX Test"), c.raw == SRV_TYPE_SERVED);
    }
    Switch(0);
    BYTE record[4] = {0xEE};
    EXPECT_EQ(SrvQueryServerConnectionType(printer_, u"VPLX Test", record), 0);
    EXPECT_EQ(record[0], 0xEE);
    EXPECT_FALSE(InstIsServerConnectionType17(printer_, u"VPLX Test"));
}

TEST_F(SrvTest, PulledValueNeedsTheExpectedSize)
{
    ServerModuleState* s = (ServerModuleState*)calloc(1, sizeof(ServerModuleState));
    ASSERT_TRUE(SrvBindModule(s));
    ASSERT_TRUE(SrvReadServerType(s, u"VPLX Test", NULL));
    EXPECT_STREQ(s->serverPrinterAnsi, "SERVERQ");
    struct {
        const char16_t* name;
        DWORD expected;
        INT32 result;
    } cases[] = {{u"RAM", 4, 1}, {u"RAM", 2, 0}, {u"RAM", 8, 0}, {u"Missing", 4, 0}, {u"RAM", 0, 0}};
    for (const auto& c : cases) {
        BYTE buf[8] = {};
        DWORD size = 99, type = 0;
        EXPECT_EQ(SrvPullPrinterData(printer_, c.name, &type, buf, c.expected, &size, REG_BINARY, s), c.result);
        EXPECT_EQ(size, c.result ? c.expected : 0u);
    }
    // "1 when the server's "PrinterDriverData" value of that name has exactly the expected size;
    // the value is then also stored in the local queue": a queue opened without the right to
    // store it still gets the value.
    HANDLE user = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Test", &user, &defaults));
    DeletePrinterDataW(printer_, (LPWSTR)u"RAM");
    BYTE buf[4] = {};
    EXPECT_EQ(SrvPullPrinterData(user, u"RAM", NULL, buf, 4, NULL, REG_BINARY, s), 1);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + 4), (std::vector<BYTE>{0, 4, 0, 0}));
    EXPECT_TRUE(PrinterData(u"RAM").empty());
    ClosePrinter(user);
    SrvRelease(s);
    free(s);
}

// A binding without some exports leaves exactly their slots empty and resolves the others.
TEST_F(SrvTest, BindingLeavesOnlyTheUnneededSlotsEmpty)
{
    const UINT32 masks[] = {0, SRV_SLOT_BIT(setDevmode) | SRV_SLOT_BIT(saveDevmodeClear) | SRV_SLOT_BIT(connectEx),
                            SRV_SLOT_BIT(regFileGetSize) | SRV_SLOT_BIT(getServerType)};
    ServerModuleState* s = (ServerModuleState*)calloc(1, sizeof(ServerModuleState));
    for (UINT32 mask : masks) {
        SCOPED_TRACE(mask);
        ASSERT_TRUE(SrvBindModuleExcept(s, mask));
        void* const* slots = (void* const*)s;
        for (int i = 0; i < SRV_EXPORT_COUNT; i++) EXPECT_EQ(slots[i] == NULL, ((mask >> i) & 1) != 0) << i;
        SrvRelease(s);
    }
    free(s);
}

// The server's devmode: only a type-18 server hands one over, and only of the exchange size; a
// refused fetch leaves the caller's buffer as it was.
TEST_F(SrvTest, ServerDevmode)
{
    const UINT size = DmGetExchangeSize();
    std::vector<BYTE> server(size);
    for (UINT i = 0; i < size; i++) server[i] = (BYTE)(i * 7);
    DEVMODEW* d = (DEVMODEW*)server.data();
    d->dmSize = VDM_PUBLIC_SIZE;
    d->dmDriverExtra = (WORD)(size - VDM_PUBLIC_SIZE);
    auto hex = [](const std::vector<BYTE>& b) {
        std::string h;
        char two[3];
        for (BYTE x : b) {
            snprintf(two, sizeof two, "%02x", x);
            h += two;
        }
        return h;
    };
    std::vector<BYTE> shortOne(server.begin(), server.end() - 4), lying = server;
    ((DEVMODEW*)lying.data())->dmDriverExtra += 2;
    struct Case {
        const char* what;
        std::string fixture;
        INT32 result;
        BYTE type;
    } cases[] = {
        {"type 18", "type = 18\nserver = SERVERQ\ndevmode = " + hex(server) + "\n", 1, 18},
        {"type 17 supplies none", "type = 17\nserver = SERVERQ\ndevmode = " + hex(server) + "\n", 0, 17},
        {"not the exchange size", "type = 18\nserver = SERVERQ\ndevmode = " + hex(shortOne) + "\n", 0, 18},
        {"sizes that lie", "type = 18\nserver = SERVERQ\ndevmode = " + hex(lying) + "\n", 0, 18},
        {"no devmode", "type = 18\nserver = SERVERQ\n", 0, 18},
        {"connection refused", "type = 18\nserver = SERVERQ\nfail.PrintConfigConnectEx = 5\ndevmode = " + hex(server) + "\n",
         0, 18},
        {"no server", "type = 4\n", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server(c.fixture);
        ClearServerJournal();
        std::vector<BYTE> out(size, 0xEE);
        BYTE type = 0;
        EXPECT_EQ(SrvGetServerDevmode(ctx_, out.data(), &type), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(out, c.result ? server : std::vector<BYTE>(size, 0xEE));
        // A connection made is closed again.
        bool connected = c.type == 18 && c.fixture.find("fail.PrintConfigConnectEx") == std::string::npos;
        EXPECT_EQ(ServerCalls("PrintConfigDisConnect"), connected ? 1 : 0);
    }
    Switch(0);
    std::vector<BYTE> out(size, 0xEE);
    EXPECT_EQ(SrvGetServerDevmode(ctx_, out.data(), NULL), 0);
}

// The fetched device-information file: the server printer's section becomes this printer's
// device information; without one, this printer's cached section goes.
TEST_F(SrvTest, DeviceSectionFromTheServer)
{
    ServerModuleState* s = (ServerModuleState*)calloc(1, sizeof(ServerModuleState));
    lstrcpynW(s->serverPrinter, u"SERVERQ", SRV_NAME_CHARS);
    char header[160];
    snprintf(header, sizeof header, "VsuVersion=%u\r\nVsuMachine=%u\r\nVsuLanguage=%u\r\n",
             (unsigned)MiGetNumber(ctx_, MI_SETTING_FILE_VERSION), (unsigned)MiGetNumber(ctx_, MI_MODEL_CODE),
             (unsigned)Get(ITEM_vdmLanguageID));
    WriteHostFile(Host(u"C:\\_vplx\\copy.ini"),
                  std::string("[SERVERQ]\r\nBidiFlag=1\r\nBidiFunc=4\r\n") + header + "vdmPrinterMemory=2048\r\n");
    EXPECT_EQ(SrvMergeDeviceSection(u"C:\\_vplx\\copy.ini", s, ctx_), 1);
    EXPECT_EQ(Get(ITEM_vdmPrinterMemory), 2048);
    EXPECT_EQ(DmGetCurBidiFunc(ctx_), 4u);
    EXPECT_EQ(Dword(u"PresetRefresh"), 1u);
    EXPECT_EQ(std::u16string(LocGetPrinterName(ctx_)), u"VPLX Test") << "the printer name is put back";
    // This printer's own section of the cache now holds the server's device information.
    WCHAR cache[MAX_PATH];
    LPCWSTR section = NULL;
    ASSERT_TRUE(BidiDeviceInfoSection(ctx_, cache, &section));
    EXPECT_EQ(GetPrivateProfileIntW(section, u"BidiFlag", -1, cache), 1);
    EXPECT_EQ(GetPrivateProfileIntW(section, u"BidiFunc", -1, cache), 4);

    // No "BidiFlag" for the server printer: this printer's cached section is deleted.
    WriteHostFile(Host(u"C:\\_vplx\\copy.ini"), "[SERVERQ]\r\nvdmPrinterMemory=4096\r\n");
    EXPECT_EQ(SrvMergeDeviceSection(u"C:\\_vplx\\copy.ini", s, ctx_), 1);
    EXPECT_EQ(GetPrivateProfileIntW(section, u"BidiFlag", -1, cache), -1);
    EXPECT_EQ(Get(ITEM_vdmPrinterMemory), 2048);
    EXPECT_EQ(SrvMergeDeviceSection(NULL, s, ctx_), 0);
    free(s);
}

// "'[' and ']' in a section name are replaced by ','": the server printer "SRV [Q]" has its
// section "SRV ,Q," in the fetched file, and a printer named with brackets gets its
// "PresetRefresh" mark under its own section of that form in the user settings file.
TEST_F(SrvTest, SectionsOfPrintersNamedWithBrackets)
{
    ServerModuleState* s = (ServerModuleState*)calloc(1, sizeof(ServerModuleState));
    lstrcpynW(s->serverPrinter, u"SRV [Q]", SRV_NAME_CHARS);
    char header[160];
    snprintf(header, sizeof header, "VsuVersion=%u\r\nVsuMachine=%u\r\nVsuLanguage=%u\r\n",
             (unsigned)MiGetNumber(ctx_, MI_SETTING_FILE_VERSION), (unsigned)MiGetNumber(ctx_, MI_MODEL_CODE),
             (unsigned)Get(ITEM_vdmLanguageID));
    WriteHostFile(Host(u"C:\\_vplx\\copy.ini"),
                  std::string("[SRV ,Q,]\r\nBidiFlag=1\r\nBidiFunc=4\r\n") + header + "vdmPrinterMemory=2048\r\n");
    EXPECT_EQ(SrvMergeDeviceSection(u"C:\\_vplx\\copy.ini", s, ctx_), 1);
    EXPECT_EQ(Get(ITEM_vdmPrinterMemory), 2048);
    EXPECT_EQ(DmGetCurBidiFunc(ctx_), 4u);
    free(s);

    LPWSTR name = LocGetPrinterName(ctx_);
    ASSERT_NE(name, nullptr);
    std::u16string own = name;
    lstrcpynW(name, u"Q [1]", ENV_NAME_CHARS);
    SrvMarkPresetRefresh(ctx_);
    LPCWSTR ini = LocGetUserIniPath(ctx_);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(GetPrivateProfileIntW(u"Q ,1,", u"PresetRefresh", 0, ini), 1u);
    lstrcpynW(name, own.c_str(), ENV_NAME_CHARS);
}

// Road A: the plain connection, the common folder, the items, the device section; it does not
// hand a devmode back and does not mind a refused disconnection.
TEST_F(SrvTest, RoadAFetchesIntoTheCommonFolder)
{
    struct Case {
        const char* what;
        std::string extra;
        INT32 result;
    } cases[] = {
        {"the whole road", "", 1},
        {"a refused disconnection is not looked at", "fail.PrintConfigDisConnect = 1\n", 1},
        {"connection refused", "fail.PrintConfigConnect = 5\n", 0},
        {"file fetch refused", "fail.GetDataFile = 2\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server(std::string(kServer) + c.extra);
        ClearServerJournal();
        DeletePrinterDataW(printer_, (LPWSTR)u"MirvexConnection");
        std::filesystem::remove(Host(u"C:\\_vplx\\vplx\\VX00C171.ini"));
        EXPECT_EQ(SrvSyncFromServerBidi(ctx_), c.result);
        EXPECT_EQ(Dword(u"MirvexConnection"), c.result ? 1u : 0xDEADu);
        EXPECT_EQ(ServerCalls("PrintConfigConnectEx"), 0);
        EXPECT_EQ(ServerCalls("SetDevmode"), 0);
        if (c.result) {
            EXPECT_EQ(ReadHostFile(Host(u"C:\\_vplx\\vplx\\VX00C171.ini")), "[SERVERQ]\r\nBidiFlag=1\r\n");
            EXPECT_EQ(PrinterData(u"RAM"), (std::vector<BYTE>{0, 4, 0, 0}));
        }
        EXPECT_EQ(ServerCalls("PrintConfigConnect") - ServerCalls("PrintConfigConnectEx"), 1);
        EXPECT_EQ(ServerCalls("PrintConfigDisConnect"), c.extra.find("fail.PrintConfigConnect") == std::string::npos)
            << "a connection made is closed";
    }
    // Synchronised: nothing is asked.
    SetDword(u"MirvexConnection", 1);
    ClearServerJournal();
    EXPECT_EQ(SrvSyncFromServerBidi(ctx_), 1);
    EXPECT_TRUE(ServerJournal().empty());
}

// "The server's device-information file has no data: an empty local file is created; its merge
// then finds no "BidiFlag" and deletes the printer's device section."
TEST_F(SrvTest, AServerWithoutDeviceInformationEmptiesTheCopyAndThePrintersSection)
{
    WriteHostFile(Host(u"C:\\srv\\VX00C171.ini"), "");
    std::filesystem::create_directories(Host(u"C:\\_vplx\\vplx"));
    WriteHostFile(Host(u"C:\\_vplx\\vplx\\VX00C171.ini"), "[SERVERQ]\r\nBidiFlag=1\r\n");
    BidiSaveDeviceStateSection(ctx_);
    WCHAR cache[MAX_PATH];
    LPCWSTR section = NULL;
    ASSERT_TRUE(BidiDeviceInfoSection(ctx_, cache, &section));
    ASSERT_NE(GetPrivateProfileIntW(section, u"BidiFlag", -1, cache), -1);
    EXPECT_EQ(SrvSyncFromServerBidi(ctx_), 1);
    EXPECT_EQ(ServerCalls("GetDataFile"), 0);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\_vplx\\vplx\\VX00C171.ini")), "");
    EXPECT_EQ(GetPrivateProfileIntW(section, u"BidiFlag", -1, cache), -1);
}

// Road B's second half: a Terminal Server user's own settings file takes the lists of the
// server's copy once, with each listed file saved as this printer's in the data directory; a
// listed name that is not a plain file name gets no file.
TEST_F(SrvTest, UserListsFollowTheServersCopyOnce)
{
    // The user keeps a settings file of his own on this Terminal Server.
    EnvResetCachedAnswers();
    Reopen();
    WCHAR own[MAX_PATH];
    ASSERT_GT(LocGetUserDir(own, MAX_PATH, ctx_), 0u);
    std::filesystem::create_directories(Host(own));
    UINT16 item = 0;
    for (INT i = 0; i < ctx_->items->count && !item; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        if ((d->stateBits & 0xC) && !(d->stateBits & 0xF0) && d->id >= 35 && d->id < 697 && d->id != ITEM_vdmPresetNo &&
            ITEM_TYPE(d->sizeType) == ITYPE_U16 && VsuIsDocumentItem(d) && ItemGetKeyName(ctx_, (UINT16)d->id))
            item = (UINT16)d->id;
    }
    ASSERT_NE(item, 0);
    std::string key = U8(ItemGetKeyName(ctx_, item));
    std::string lang = U8(UsetGetLanguageSection(ctx_));
    WCHAR name[64];
    std::string stamp0 = U8(UsetFormatStampSection(name, 0, ctx_)), size0 = U8(UsetFormatFreeSizeSection(name, 0, ctx_));
    char header[160];
    snprintf(header, sizeof header, "VsuVersion=%u\r\nVsuMachine=%u\r\nVsuLanguage=%u\r\n",
             (unsigned)MiGetNumber(ctx_, MI_SETTING_FILE_VERSION), (unsigned)MiGetNumber(ctx_, MI_MODEL_CODE),
             (unsigned)Get(ITEM_vdmLanguageID));
    WriteHostFile(Host(u"C:\\srv\\VX95D170.ini"),
                  "[SERVERQ]\r\nCount=1\r\nPresetList0=C:\\_vplx\\preset1.vsu\r\nPresetList0Name=From server\r\n"
                  "PresetList0Comment=shared\r\nQualityCount=1\r\nQualityList0=C:\\_vplx\\quality1.vsu\r\n"
                  "QualityList0Name=Fine\r\n[" +
                      lang + "]\r\nStampCount=1\r\nFreeSizeCount=10\r\n[" + stamp0 +
                      "]\r\nVsuVersion=322\r\nwdmWmChar=SERVER\r\n[" + size0 + "]\r\nwdmFreeSizeWidth=4321\r\n");
    WriteHostFile(Host(u"C:\\srv\\preset1.vsu"), std::string("[SERVERQ]\r\n") + header + key + "=66\r\n");
    WriteHostFile(Host(u"C:\\srv\\quality1.vsu"), std::string("[SERVERQ]\r\n") + header);
    ASSERT_EQ(SrvSyncFromServerMirvex(ctx_), 1);
    // Names the fetch would refuse, put into the fetched copy afterwards.
    std::u16string copy = u"C:\\_vplx\\VPLX Test\\VX95D170.ini";
    WritePrivateProfileStringW(u"SERVERQ", u"Count", u"3", copy.c_str());
    WritePrivateProfileStringW(u"SERVERQ", u"PresetList1", u"C:\\x\\a/../x", copy.c_str());
    WritePrivateProfileStringW(u"SERVERQ", u"PresetList1Name", u"Hostile", copy.c_str());
    WritePrivateProfileStringW(u"SERVERQ", u"PresetList2", u"C:\\x\\..", copy.c_str());
    WritePrivateProfileStringW(NULL, NULL, NULL, copy.c_str());
    EXPECT_EQ(SrvSyncUserSettingsFromServer(ctx_, NULL, NULL), 1);

    std::u16string ini = LocGetUserIniPath(ctx_), list = UsetGetListSection(ctx_);
    WCHAR dir[MAX_PATH];
    ASSERT_GT(LocGetDataDir(dir, MAX_PATH, ctx_), 0u);
    std::string data = U8(dir);
    auto value = [&](const std::u16string& file, const std::string& section, const char* k) {
        WCHAR buf[300];
        GetPrivateProfileStringW(U16(section.c_str()).c_str(), U16(k).c_str(), u"<missing>", buf, 300, file.c_str());
        return U8(buf);
    };
    std::string printer = U8(list.c_str());
    const struct {
        std::string section;
        const char* key;
        std::string want;
    } rows[] = {
        {printer, "Count", "3"},
        {printer, "PresetList0", data + "\\preset1.vsu"},
        {printer, "PresetList0Name", "From server"},
        {printer, "PresetList0Comment", "shared"},
        {printer, "PresetList1", ""},
        {printer, "PresetList1Name", "Hostile"},
        {printer, "PresetList2", ""},
        {printer, "QualityCount", "1"},
        {printer, "QualityList0", data + "\\quality1.vsu"},
        {printer, "QualityList0Name", "Fine"},
        {lang, "StampCount", "1"},
        {lang, "FreeSizeCount", "10"},
        {stamp0, "wdmWmChar", "SERVER"},
        {stamp0, "VsuVersion", "322"},
        {size0, "wdmFreeSizeWidth", "4321"},
    };
    for (auto& r : rows) EXPECT_EQ(value(ini, r.section, r.key), r.want) << r.section << " " << r.key;
    // The listed preset file is this printer's now, saved from the server's copy.
    EXPECT_EQ(value(U16((data + "\\preset1.vsu").c_str()), printer, key.c_str()), "66");
    EXPECT_EQ(Dword(u"MirvexIni"), 2u);
    EXPECT_NE(Fetched(u"VX95D170.ini").find("MirvexFlg=2"), std::string::npos);
    // Once copied, nothing is copied again and the server is not asked.
    ClearServerJournal();
    EXPECT_EQ(SrvSyncUserSettingsFromServer(ctx_, NULL, NULL), 0);
    EXPECT_TRUE(ServerJournal().empty());
}

// "The second half of road B doesn't look at the type": once the first half fetched the files,
// a server that now answers with a type of no server, or the refused type, still gives its
// printer's name and the user's lists are copied.
TEST_F(SrvTest, UserListsAreCopiedWhateverTypeTheServerNowAnswers)
{
    for (const char* type : {"type = 5\n", "type = 19\n"}) {
        SCOPED_TRACE(type);
        EnvResetCachedAnswers();
        Reopen();
        WCHAR own[MAX_PATH];
        ASSERT_GT(LocGetUserDir(own, MAX_PATH, ctx_), 0u);
        std::filesystem::create_directories(Host(own));
        std::filesystem::remove(Host(LocGetUserIniPath(ctx_)));
        Server(kServer);
        DeletePrinterDataW(printer_, (LPWSTR)u"MirvexConnection");
        DeletePrinterDataW(printer_, (LPWSTR)u"MirvexIni");
        ASSERT_EQ(SrvSyncFromServerMirvex(ctx_), 1);
        std::string f = kServer;
        Server(f.replace(0, f.find('\n') + 1, type));
        ClearServerJournal();
        EXPECT_EQ(SrvSyncUserSettingsFromServer(ctx_, NULL, NULL), 1);
        EXPECT_EQ(ServerCalls("GetServerType"), 1);
        EXPECT_EQ(ServerCalls("PrintConfigConnect"), 0) << "nothing is fetched again";
        WCHAR count[16];
        GetPrivateProfileStringW(UsetGetListSection(ctx_), u"Count", u"<missing>", count, 16, LocGetUserIniPath(ctx_));
        EXPECT_EQ(U8(count), "1");
        EXPECT_EQ(Dword(u"MirvexIni"), 2u);
        EXPECT_NE(Fetched(u"VX95D170.ini").find("MirvexFlg=2"), std::string::npos);
    }
}

// "Quality entries: "QualityCount", then "QualityList%d" (base name placed in the data
// directory) and "QualityList%dName"", after "Count" of the presets: a list of 256 entries ends
// as those writes made one after the other leave a new file (each key added at the end of its
// section, the section at the end of the file), and the file is rewritten as often for 256
// entries as for 2.
TEST_F(SrvTest, LongUserListsEndAsTheirKeysWrittenOneByOneWithRewritesNotGrowingWithTheList)
{
    EnvResetCachedAnswers();
    Reopen();
    WCHAR own[MAX_PATH], dir[MAX_PATH];
    ASSERT_GT(LocGetUserDir(own, MAX_PATH, ctx_), 0u);
    std::filesystem::create_directories(Host(own));
    ASSERT_GT(LocGetDataDir(dir, MAX_PATH, ctx_), 0u);
    std::u16string ini = LocGetUserIniPath(ctx_);
    std::string data = U8(dir), printer = U8(UsetGetListSection(ctx_));
    std::string user = Host(ini.c_str());
    int rewrites[2] = {0, 0};
    const int sizes[2] = {2, 256};
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(sizes[round]);
        std::string copy = "[SERVERQ]\r\nQualityCount=" + std::to_string(sizes[round]) + "\r\n";
        std::string want = "[" + printer + "]\r\nCount=0\r\nQualityCount=" + std::to_string(sizes[round]) + "\r\n";
        for (int i = 0; i < sizes[round]; i++) {
            std::string n = std::to_string(i);
            copy += "QualityList" + n + "=C:\\_vplx\\q" + n + ".vsu\r\nQualityList" + n + "Name=Fine " + n + "\r\n";
            want += "QualityList" + n + "=" + data + "\\q" + n + ".vsu\r\nQualityList" + n + "Name=Fine " + n + "\r\n";
        }
        WriteHostFile(Host(u"C:\\_vplx\\VPLX Test\\VX95D170.ini"), copy);
        std::filesystem::remove(user);
        ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
        ASSERT_NE(s, nullptr);
        lstrcpynW(s->serverPrinter, u"SERVERQ", SRV_NAME_CHARS);
        lstrcpynA(s->serverPrinterAnsi, "SERVERQ", SRV_NAME_CHARS);
        {
            std::lock_guard<std::mutex> lock(g_renameLock);
            g_renameWatch = user;
            g_renamesWatched = 0;
        }
        EXPECT_EQ(SrvCopyUserLists(s, ctx_), 1);
        {
            std::lock_guard<std::mutex> lock(g_renameLock);
            rewrites[round] = g_renamesWatched;
            g_renameWatch.clear();
        }
        UtilFreeGlobal(s);
        EXPECT_EQ(ReadHostFile(user), want);
        // No private copy is left beside the file.
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(user).parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".~vs"), std::string::npos) << e.path();
    }
    EXPECT_GT(rewrites[0], 0);
    EXPECT_EQ(rewrites[1], rewrites[0]);
}

// The copy waits while the install stamps say the driver was installed again since the user's
// copy was made, and a user whose settings file is the data directory's own copy gets nothing.
TEST_F(SrvTest, UserListsWaitForTheStampsAndSkipTheDataDirectorysOwnFile)
{
    auto Lists = [&] {
        WCHAR buf[16];
        GetPrivateProfileStringW(UsetGetListSection(ctx_), u"Count", u"<missing>", buf, 16, LocGetUserIniPath(ctx_));
        return U8(buf);
    };
    // An install context works on the data directory's own copy of the user settings file.
    UINT32 savedKind = ctx_->work->kind;
    ctx_->work->kind |= CTX_KIND_INSTALL_BIT;
    WCHAR dir[MAX_PATH];
    ASSERT_GT(LocGetDataDir(dir, MAX_PATH, ctx_), 0u);
    std::u16string ini = LocGetUserIniPath(ctx_);
    ASSERT_EQ(ini.substr(0, ini.rfind(u'\\')), std::u16string(dir));
    ASSERT_EQ(SrvSyncFromServerMirvex(ctx_), 1);
    // Nothing of the server's lists is copied (the upgrade check the step runs does its own
    // first-use work in that file, which is not the copy's).
    ClearServerJournal();
    EXPECT_EQ(SrvSyncUserSettingsFromServer(ctx_, NULL, NULL), 0);
    EXPECT_EQ(Lists(), "<missing>");
    EXPECT_EQ(Dword(u"MirvexIni"), 1u);
    EXPECT_NE(Fetched(u"VX95D170.ini").find("MirvexFlg=1"), std::string::npos);
    ctx_->work->kind = savedKind;

    // The user's own file, but the machine's stamp is newer than the user's (installed again).
    EnvResetCachedAnswers();
    Reopen();
    WCHAR own[MAX_PATH];
    ASSERT_GT(LocGetUserDir(own, MAX_PATH, ctx_), 0u);
    std::filesystem::create_directories(Host(own));
    Reopen();
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer_, 2);
    ASSERT_NE(pi, nullptr);
    WCHAR user[MAX_PATH], common[MAX_PATH], section[261];
    ASSERT_TRUE(InstUserIniPath(printer_, pi, INST_FILE_PER_USER, user));
    ASSERT_TRUE(InstUserIniPath(printer_, pi, INST_FILE_COMMON, common));
    ASSERT_TRUE(InstPrinterSection(printer_, pi, section));
    ASSERT_NE(std::u16string(user), std::u16string(common));
    WritePrivateProfileStringW(section, u"DrvInstTime", u"20260101000000", user);
    WritePrivateProfileStringW(section, u"DrvInstTime", u"20260601000000", common);
    WritePrivateProfileStringW(NULL, NULL, NULL, user);
    WritePrivateProfileStringW(NULL, NULL, NULL, common);
    UINT16 kind = 0;
    ASSERT_EQ(InstCompareInstallTimes(printer_, &kind, pi), 1);
    ASSERT_EQ(kind, 2);
    ClearServerJournal();
    EXPECT_EQ(SrvSyncUserSettingsFromServer(ctx_, pi, NULL), 0);
    EXPECT_TRUE(ServerJournal().empty());
    EXPECT_EQ(Lists(), "<missing>");
    // The user's copy current again (kind 0): the lists are copied.
    WritePrivateProfileStringW(section, u"DrvInstTime", u"20260701000000", user);
    WritePrivateProfileStringW(NULL, NULL, NULL, user);
    EXPECT_EQ(SrvSyncUserSettingsFromServer(ctx_, pi, NULL), 1);
    EXPECT_EQ(Lists(), "1");
    UtilFreeGlobal(pi);
}

}  // namespace
