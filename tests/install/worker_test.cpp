// The printer initialisation worker end to end: for each install type, from one fixture set, the
// machine root it leaves (the queue's printer data, the INI files and the data directory's tree)
// against a golden written by hand (fixtures/worker.md gives the rule of every value); the same
// root each time; a printer name that INI files must not misread; and the safe removal of an
// old default data directory.
#include "install_fixture.h"
#include "install/inst_worker.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/util.h"
#include "settings/items/items.h"
#include "storage/prn_fonts.h"
#include <winspool.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

class WorkerTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        connection_ = AddPrinter(u"\\\\PRINTSRV\\VPLX Shared");
        ASSERT_NE(connection_, nullptr);
        // The fixture set: what the installation package leaves in the driver directory.
        std::string d = "ZANDO NOVRA TQ K736 VPLX";
        WriteModelIni("[Models]\r\n" + d + "=VPLX Model\r\n[Expand File]\r\nDriverDirfiles=1\r\nDriverDir1=UNPACKD.EXE\r\n");
        WriteInstallerIni("[VPLX Model]\r\nLoadDll32=VXSTMON.DLL\r\nVersion32=1.20\r\n");
        InstallProgram(u"UNPACKD.EXE");
    }
    // The machine root as the worker leaves it: printer data of both queues, the INI files of the
    // data and system directories, and the data directory's tree.
    std::string Dump()
    {
        std::ostringstream out;
        for (HANDLE h : {printer_, connection_}) DumpData(out, h);
        for (const char16_t* dir : {u"C:\\_vplx", u"C:\\Windows\\System32"}) {
            std::string host = Host(dir);
            if (!fs::exists(host)) continue;
            std::vector<std::string> names;
            for (auto& e : fs::recursive_directory_iterator(host)) {
                std::string rel = fs::relative(e.path(), host).generic_string();
                if (std::u16string(dir) == u"C:\\Windows\\System32" && e.path().extension() != ".ini") continue;
                if (rel.rfind("spool", 0) == 0) continue;
                names.push_back(rel + (e.is_directory() ? "/" : ""));
            }
            std::sort(names.begin(), names.end());
            for (const std::string& n : names) {
                out << "file " << U8(dir) << "\\" << n << "\n";
                if (n.size() > 4 && (n.compare(n.size() - 4, 4, ".ini") == 0 || n.compare(n.size() - 4, 4, ".out") == 0)) {
                    std::string text = ReadHostFile(host + "/" + n);
                    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
                    std::istringstream lines(text);
                    for (std::string line; std::getline(lines, line);) out << "  " << line << "\n";
                }
            }
        }
        return out.str();
    }
    // UTF-16 text of up to chars characters, ended by a NUL or by the end; the rest must be zero.
    static bool WideText(const BYTE* p, DWORD bytes, std::string* text)
    {
        std::u16string w;
        DWORD i = 0;
        for (; i + 1 < bytes; i += 2) {
            char16_t c = (char16_t)(p[i] | p[i + 1] << 8);
            if (!c) break;
            w += c;
        }
        for (DWORD k = i; k < bytes; k++)
            if (p[k]) return false;
        *text = "\"" + U8((LPCWSTR)w.c_str()) + "\"";
        return true;
    }
    // Narrow printable text padded with zero bytes.
    static bool NarrowText(const BYTE* p, DWORD bytes, std::string* text)
    {
        DWORD n = 0;
        while (n < bytes && p[n]) {
            if (p[n] < 0x20 || p[n] > 0x7E) return false;
            n++;
        }
        for (DWORD k = n; k < bytes; k++)
            if (p[k]) return false;
        *text = "\"" + std::string((const char*)p, n) + "\"";
        return true;
    }
    static std::string Digest(const BYTE* p, DWORD bytes)
    {
        UINT32 h = 2166136261u;
        for (DWORD b = 0; b < bytes; b++) h = (h ^ p[b]) * 16777619u;
        char text[48];
        snprintf(text, sizeof text, "digest %08x", (unsigned)h);
        return text;
    }
    // A value as the golden shows it: texts with their length and whether a NUL ends them, short
    // binary values byte by byte, font records and substitution halves as their texts, zero-padded
    // narrow texts as text; anything else by an FNV-1a digest.
    static std::string ValueText(const PRINTER_ENUM_VALUESW& v, std::vector<std::string>* more)
    {
        const BYTE* p = v.pData;
        DWORD n = v.cbData;
        std::string text;
        if (v.dwType == REG_SZ) {
            bool nul = n >= 2 && !p[n - 2] && !p[n - 1];
            std::u16string w;
            for (DWORD i = 0; i + 1 < n; i += 2) {
                char16_t c = (char16_t)(p[i] | p[i + 1] << 8);
                if (!c) break;
                w += c;
            }
            return "\"" + U8((LPCWSTR)w.c_str()) + "\" (" + std::to_string(n) + " bytes" + (nul ? ")" : ", no NUL)");
        }
        if (n <= 8) {
            char hex[4];
            for (DWORD b = 0; b < n; b++) {
                snprintf(hex, sizeof hex, "%02x", p[b]);
                text += hex;
            }
            return text;
        }
        std::string name = U8(v.pValueName), size = std::to_string(n) + " bytes ";
        if ((name == "DeviceFont" || name == "OptionFont") && n % 68 == 0) {
            // Records of 68 bytes: a 32-bit font id, then a name of 32 UTF-16 characters.
            for (DWORD r = 0; r < n; r += 68) {
                std::string t;
                UINT32 id = p[r] | p[r + 1] << 8 | p[r + 2] << 16 | (UINT32)p[r + 3] << 24;
                more->push_back(std::to_string(id) + " " + (WideText(p + r + 4, 64, &t) ? t : Digest(p + r + 4, 64)));
            }
            return size + std::to_string(n / 68) + " records";
        }
        if (name.find("FontTable") != std::string::npos || name.find("FontDefTable") != std::string::npos)
            return size + (WideText(p, n, &text) ? text : Digest(p, n));
        return size + (NarrowText(p, n, &text) ? text : Digest(p, n));
    }
    void DumpData(std::ostringstream& out, HANDLE printer)
    {
        DWORD needed = 0, count = 0;
        EnumPrinterDataExW(printer, u"PrinterDriverData", NULL, 0, &needed, &count);
        std::vector<BYTE> buf(needed ? needed : 1);
        if (EnumPrinterDataExW(printer, u"PrinterDriverData", buf.data(), (DWORD)buf.size(), &needed, &count) != 0) return;
        const PRINTER_ENUM_VALUESW* v = (const PRINTER_ENUM_VALUESW*)buf.data();
        std::vector<std::string> lines;
        for (DWORD i = 0; i < count; i++) {
            std::vector<std::string> more;
            std::string line = "data " + std::to_string(v[i].dwType) + " " + U8((LPCWSTR)v[i].pValueName) + " = " +
                               ValueText(v[i], &more);
            for (const std::string& m : more) line += "\n    " + m;
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        out << "printer " << (printer == printer_ ? "local" : "connection") << "\n";
        for (const std::string& l : lines) out << "  " << l << "\n";
    }
    void ExpectGolden(const std::string& name, const std::string& dump)
    {
        std::string path = std::string(VPLX_FIXTURE_DIR) + "/" + name;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "missing golden " << path;
        std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(dump, want) << name;
    }
    HANDLE connection_ = NULL;
};
}

// Each install type leaves the root its golden gives (worker_type0/1/2/5/6/7.txt; every value's
// rule is in fixtures/worker.md), and a second run changes nothing.
class WorkerTypeTest : public WorkerTest, public ::testing::WithParamInterface<INT32> {};

TEST_P(WorkerTypeTest, LeavesItsGoldenRootAndTheSameRootEachTime)
{
    INT32 type = GetParam();
    bool connection = type == INST_TYPE_CONNECTION || type == INST_TYPE_USER_RERUN || type == INST_TYPE_NO_SERVER_CHECK;
    bool wantsDevmode = type == INST_TYPE_DEFAULT_DEVMODE || type == INST_TYPE_STORED_DEVMODE;
    HANDLE queue = connection ? connection_ : printer_;
    std::vector<BYTE> devmode(DmGetExchangeSize(), 0xCD);
    ASSERT_EQ(InstInitializePrinter(queue, wantsDevmode ? (DEVMODEW*)devmode.data() : NULL, type, NULL, NULL), 1);
    std::string dump = Dump();
    // The unpacking program ran in the driver directory.
    dump += HostExists(DriverFile(u"UNPACKD.EXE.out").c_str()) ? "expand program ran\n" : "expand program did not run\n";
    if (wantsDevmode) {
        const DEVMODEW* dm = (const DEVMODEW*)devmode.data();
        EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, DmGetExchangeSize());
        dump += "devmode paper " + std::to_string(dm->dmPaperSize) + "\n";
    }
    ExpectGolden("worker_type" + std::to_string(type) + ".txt", dump);
    // Running it again changes nothing.
    std::string first = Dump();
    ASSERT_EQ(InstInitializePrinter(queue, wantsDevmode ? (DEVMODEW*)devmode.data() : NULL, type, NULL, NULL), 1);
    EXPECT_EQ(Dump(), first);
}

INSTANTIATE_TEST_SUITE_P(InstallTypes, WorkerTypeTest,
                         ::testing::Values(INST_TYPE_DEFAULT_DEVMODE, INST_TYPE_INITIALIZE, INST_TYPE_CONNECTION,
                                           INST_TYPE_STORED_DEVMODE, INST_TYPE_USER_RERUN, INST_TYPE_NO_SERVER_CHECK));

// The queue's current TrueType substitution table after a printer event's initialisation (type
// 1), as the font-list store "seeds them from the description file when the queue has none yet":
// the model's six pairs ("*TTFS VPD_RADIOLIST_8 IDC_USER_TTF_RADIO_TABLE": {"Arial" "Helvetica"}
// ... {"Wingdings" "Dingbats"}), row n as "TTFontTable%d" and "DevFontTable%d". A queue that
// holds a table of its own keeps it.
TEST_F(WorkerTest, InitialisationLeavesTheQueueASubstitutionTable)
{
    auto count = [&](const char16_t* name) {
        BYTE raw[2] = {0xFF, 0xFF};
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(printer_, (LPWSTR)name, &type, raw, sizeof raw, &needed) != ERROR_SUCCESS) return -1;
        return raw[0] | raw[1] << 8;
    };
    auto half = [&](const std::u16string& name) {
        WCHAR text[32] = {};
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(printer_, (LPWSTR)name.c_str(), &type, (LPBYTE)text, sizeof text, &needed) != ERROR_SUCCESS)
            return std::string("(none)");
        text[31] = 0;
        return U8(text);
    };
    auto row = [&](int n) {
        std::u16string i = U16(std::to_string(n).c_str());
        return half(u"TTFontTable" + i) + "+" + half(u"DevFontTable" + i);
    };
    ASSERT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
    ASSERT_EQ(count(u"FontTableNum"), 6);
    const char* pairs[] = {"Arial+Helvetica",       "Arial Narrow+Helvetica Narrow",
                           "Times New Roman+Times", "Courier New+Courier",
                           "Symbol+Symbol",         "Wingdings+Dingbats"};
    for (int n = 1; n <= 6; n++) EXPECT_EQ(row(n), pairs[n - 1]) << n;

    // The user's table of one row (as the font page stores it) stays through the next run.
    DriverContext* ctx = CtxOpen(printer_, printer_, NULL, 0);
    ASSERT_NE(ctx, nullptr);
    // A row: the TrueType face name (32 characters), then the printer font's (32 characters).
    WCHAR* one = (WCHAR*)UtilAllocZero(64 * sizeof(WCHAR));
    ASSERT_NE(one, nullptr);
    lstrcpynW(one, u"Arial", 32);
    lstrcpynW(one + 32, u"Times", 32);
    DmReplaceFontTable(ctx, 1, one);
    EXPECT_EQ(PrnDataSaveFontSubstTable(printer_, ctx, 0), 1);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ASSERT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
    EXPECT_EQ(count(u"FontTableNum"), 1);
    EXPECT_EQ(row(1), "Arial+Times");
}

TEST_F(WorkerTest, APrinterNameThatIniFilesCouldMisread)
{
    HANDLE office = AddPrinter(u"Office [2nd]");
    ASSERT_NE(office, nullptr);
    ASSERT_EQ(InstInitializePrinter(office, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
    // The brackets cannot end the section name: the section is the name with them made commas.
    EXPECT_EQ(GetPrivateProfileIntW(u"Office ,2nd,", u"DispLang", -1, u"C:\\_vplx\\VX00C170.ini"), 1u);
    WCHAR names[512] = {0};
    GetPrivateProfileSectionNamesW(names, 512, u"C:\\_vplx\\VX00C170.ini");
    for (LPCWSTR n = names; *n; n += lstrlenW(n) + 1) EXPECT_EQ(std::u16string(n).find(u'['), std::u16string::npos) << U8(n);
    std::vector<BYTE> name(600);
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(office, (LPWSTR)u"VPLXPrinterName", &type, name.data(), (DWORD)name.size(), &needed), 0u);
    EXPECT_EQ(U8((LPCWSTR)name.data()), "Office [2nd]");
}

TEST_F(WorkerTest, AQueueWithoutContextFailsAndWritesNothing)
{
    std::string before = Dump();
    EXPECT_EQ(InstInitializePrinter(NULL, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 0);
    EXPECT_EQ(Dump(), before);
}

TEST_F(WorkerTest, TheOldDefaultDataDirectoryGoesOnlyWhenNothingElseUsesIt)
{
    std::string data = Host(u"C:\\_vplx");
    std::string outside = Host(u"C:\\Keep");
    auto plant = [&] {
        fs::create_directories(data + "/sub");
        fs::create_directories(outside);
        WriteHostFile(outside + "/precious.txt", "keep");
        WriteHostFile(data + "/sub/old.ini", "[x]\r\n");
        std::error_code ec;
        fs::create_directory_symlink(outside, data + "/link", ec);
        fs::create_symlink(outside + "/precious.txt", data + "/file-link", ec);
    };
    plant();
    // Both queues keep their data there: it stays.
    EXPECT_EQ(InstRemoveUnusedDefaultDataDir(printer_, u"C:\\Elsewhere"), 0);
    EXPECT_TRUE(fs::exists(data + "/sub/old.ini"));
    // The printer's own data directory is the default one: it stays.
    EXPECT_EQ(InstRemoveUnusedDefaultDataDir(printer_, u"c:\\_VPLX\\"), 0);
    // Once the machine's data lives in a configured directory, nothing uses the old one: it goes,
    // and the links planted in it go without what they point to.
    fs::create_directories(Host(u"C:\\Data"));
    const WCHAR configured[] = u"C:\\Data";
    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\VplxDrv", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
              0);
    ASSERT_EQ(RegSetValueExW(key, u"_VPLXDirectory", 0, REG_SZ, (const BYTE*)configured, sizeof configured), 0);
    RegCloseKey(key);
    EXPECT_EQ(InstRemoveUnusedDefaultDataDir(printer_, u"C:\\Data"), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(data)));
    EXPECT_EQ(ReadHostFile(outside + "/precious.txt"), "keep");
    // A default directory that is itself a link is never walked or removed.
    fs::create_directory_symlink(outside, data);
    EXPECT_EQ(InstRemoveUnusedDefaultDataDir(printer_, u"C:\\Data"), 0);
    EXPECT_TRUE(fs::is_symlink(data));
    EXPECT_EQ(ReadHostFile(outside + "/precious.txt"), "keep");
}

// "When the registry value "_VPLXDirectory" of the driver's key can be read": the value is read
// into a path of MAX_PATH characters (twice that in bytes), whatever its type and text; a value
// that is missing or longer cannot be read.
TEST_F(WorkerTest, TheConfiguredDataDirectoryValueIsReadableWhenItFitsAPath)
{
    struct Case {
        const char* what;
        bool present;
        DWORD type;
        size_t bytes;  // of the text "C:\Data" repeated, with its end
        BOOL readable;
    } cases[] = {
        {"missing", false, REG_SZ, 0, FALSE},
        {"a path", true, REG_SZ, 16, TRUE},
        {"empty", true, REG_SZ, 0, TRUE},
        {"a number", true, REG_DWORD, 4, TRUE},
        {"exactly MAX_PATH characters", true, REG_SZ, MAX_PATH * sizeof(WCHAR), TRUE},
        {"one character more", true, REG_SZ, (MAX_PATH + 1) * sizeof(WCHAR), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = NULL;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\VplxDrv", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                                  NULL),
                  0);
        RegDeleteValueW(key, u"_VPLXDirectory");
        std::u16string text;
        while (text.size() * sizeof(WCHAR) < c.bytes) text += u"C:\\Data";
        text.resize(c.bytes / sizeof(WCHAR));
        if (!text.empty()) text.back() = 0;
        if (c.present)
            ASSERT_EQ(RegSetValueExW(key, u"_VPLXDirectory", 0, c.type, (const BYTE*)text.data(), (DWORD)c.bytes), 0);
        RegCloseKey(key);
        EXPECT_EQ(InstDriverDirectoryValueReadable(), c.readable);
    }
}
