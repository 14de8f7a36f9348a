// The machine-root tool: each subcommand run as its own process on the test's root, and what
// it did checked through the Win32 functions.
#include "shell_run.h"
#include "test_root.h"
#include <filesystem>
#include <unistd.h>
#include <vector>
#include <stdio.h>
#include <sys/wait.h>

namespace {
class VplxctlTest : public RootTest {
protected:
    ShellRun Ctl(const std::string& args)
    {
        return ShellRunCommand(std::string(VPLX_BIN_DIR) + "/vplxctl --root '" + root_ + "' " + args);
    }
    bool Has(const ShellRun& r, const std::string& s) { return r.out.find(s) != std::string::npos; }
};
}

TEST_F(VplxctlTest, DemoSetsUpTheSamplePrinter)
{
    ShellRun r = Ctl("demo");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "VPLX Sample")) << r.out;
    EXPECT_TRUE(Has(r, "ZANDO NOVRA TQ K736 VPLX")) << r.out;
    // The story is short: the printer's data is left to "printer show".
    EXPECT_FALSE(Has(r, "[DsSpooler]")) << r.out;
    EXPECT_TRUE(Has(r, "[DsSpooler]") || Has(Ctl("printer show 'VPLX Sample'"), "[DsSpooler]"));
    EXPECT_TRUE(Has(r, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vplxgr.dll")) << r.out;
    HANDLE h;
    PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_READ};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"VPLX Sample"), &h, &d));
    DWORD need = 0;
    GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 2, buf.data(), need, &need));
    EXPECT_EQ(U8(reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pConfigFile),
              "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vplxui.dll");
    // The driver's built libraries went into the driver folder, so adding the printer ran the
    // configuration library's printer event: the initialisation worker set the queue up.
    EXPECT_TRUE(Has(r, "with the driver's libraries vplxgr.dll, vplxui.dll")) << r.out;
    DWORD type = 0, done = 0;
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"BatchInstallDone"), &type, (LPBYTE)&done, sizeof done, &need),
              (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(done, 1u);
    ClosePrinter(h);
    // Running it again keeps the printer.
    r = Ctl("demo");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "is there already")) << r.out;
}

TEST_F(VplxctlTest, InstallsAModelsFiles)
{
    std::string model = root_ + "/../" + "vplx-model-" + std::to_string(getpid());
    WriteHostFile(model + "/ZANDO.vpd", "*FileVersion: \"9.00\"\n");
    WriteHostFile(model + "/VX95D172.ini", "[us]\n");
    WriteHostFile(model + "/vplxus.chm", "help");
    ShellRun r = Ctl("driver install --from '" + model + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadHostFile(root_ + "/C/Windows/System32/spool/drivers/x64/3/ZANDO.vpd"), "*FileVersion: \"9.00\"\n");
    r = Ctl("driver list");
    EXPECT_TRUE(Has(r, "data file     C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZANDO.vpd")) << r.out;
    EXPECT_TRUE(Has(r, "help file     C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vplxus.chm")) << r.out;
    EXPECT_TRUE(Has(r, "dependent     C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95D172.ini")) << r.out;
    std::error_code ec;
    std::filesystem::remove_all(model, ec);
}

TEST_F(VplxctlTest, PrintersAndConnections)
{
    ASSERT_EQ(Ctl("driver install").status, 0);
    struct Case {
        const char* args;
        int status;
        const char* output;
    } steps[] = {
        {"printer add Office --port LPT1: --location 'Room 2'", 0, "added"},
        {"printer add Shared --server \\\\\\\\PRINTSRV", 0, "added"},
        {"printer add Office", 1, "1802"},  // already there
        {"printer add Other --driver 'No Driver'", 1, "1797"},
        {"printer list", 0, "\\\\PRINTSRV\\Shared"},
        {"printer show '\\\\PRINTSRV\\Shared'", 0, "attributes      network"},
        {"printer delete '\\\\PRINTSRV\\Shared'", 0, "deleted"},
        {"printer show '\\\\PRINTSRV\\Shared'", 1, "1801"},
        {"printer delete Office", 0, "deleted"},
        {"printer list", 0, "no printers"},
    };
    for (auto& s : steps) {
        ShellRun r = Ctl(s.args);
        EXPECT_EQ(r.status, s.status) << s.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, s.output)) << s.args << "\n" << r.out;
    }
}

// The printer list and a printer's page speak in words: a header line over the columns, the
// status and attribute flags by the names Windows gives them ("PRINTER_STATUS_PAUSED: the
// printer is paused"; no flag set: nothing to report, the queue is ready; the demo's queue is
// PRINTER_ATTRIBUTE_LOCAL with PRINTER_ATTRIBUTE_ENABLE_BIDI), a job's status likewise, and a font table entry of the
// printer data (a face name as UTF-16 in a 64-byte field) as its text.
TEST_F(VplxctlTest, PrinterListAndShowInWords)
{
    ASSERT_EQ(Ctl("demo").status, 0);
    ShellRun list = Ctl("printer list");
    ASSERT_EQ(list.status, 0) << list.out;
    std::string header = list.out.substr(0, list.out.find('\n'));
    EXPECT_EQ(header.find("PRINTER "), 0u) << list.out;
    for (const char* column : {"DRIVER", "STATUS", "ATTRIBUTES"})
        EXPECT_NE(header.find(column), std::string::npos) << column;
    EXPECT_TRUE(Has(list, "VPLX Sample")) << list.out;
    EXPECT_TRUE(Has(list, " ready ")) << list.out;
    EXPECT_TRUE(Has(list, " local, enable bidi\n")) << list.out;
    EXPECT_FALSE(Has(list, "0x")) << list.out;

    ShellRun show = Ctl("printer show 'VPLX Sample'");
    ASSERT_EQ(show.status, 0) << show.out;
    EXPECT_TRUE(Has(show, "\nattributes      local, enable bidi\n")) << show.out;
    EXPECT_TRUE(Has(show, "\nstatus          ready\n")) << show.out;
    EXPECT_TRUE(Has(show, "TTFontDefTable1              binary     \"Arial\" (UTF-16 text in 64 bytes)\n")) << show.out;
    // A binary value that is no text stays in hexadecimal digits.
    EXPECT_TRUE(Has(show, "DefFontTableNum              binary     06 00 (2 bytes)\n")) << show.out;

    HANDLE h;
    PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"VPLX Sample"), &h, &d));
    ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
    // A job being written to the queue: JOB_STATUS_SPOOLING, "the job is spooling".
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Spooled"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
    ShellRun paused = Ctl("printer show 'VPLX Sample'");
    EXPECT_TRUE(Has(paused, "\nstatus          paused\n")) << paused.out;
    EXPECT_TRUE(Has(paused, "\"Spooled\", 0 pages, spooling\n")) << paused.out;
    EXPECT_TRUE(Has(Ctl("printer list"), " paused ")) << list.out;
    EndDocPrinter(h);
    ClosePrinter(h);
}

TEST_F(VplxctlTest, PrinterDataAndRegistryValues)
{
    ASSERT_EQ(Ctl("demo").status, 0);
    struct Case {
        const char* set;
        const char* get;
        const char* shown;
    } cases[] = {
        {"data set 'VPLX Sample' HelpFileName sz vplxus.chm", "data get 'VPLX Sample' HelpFileName", "sz \"vplxus.chm\""},
        {"data set 'VPLX Sample' AdminChange dword 0x10", "data get 'VPLX Sample' AdminChange", "dword 16 (0x10)"},
        {"data set 'VPLX Sample' Lock binary 00ff10", "data get 'VPLX Sample' Lock", "binary 00 FF 10 (3 bytes)"},
        {"data set 'VPLX Sample' List multi_sz a bc --key 'Custom\\Sub'", "data get 'VPLX Sample' List --key 'Custom\\Sub'",
         "multi_sz [\"a\", \"bc\"]"},
        {"reg set 'HKLM\\SOFTWARE\\ZANDO\\VplxDrv' Dir sz 'C:\\_vplx'", "reg get 'HKLM\\SOFTWARE\\ZANDO\\VplxDrv' Dir",
         "sz \"C:\\_vplx\""},
        {"reg set 'HKCU\\SOFTWARE\\ZANDO\\DRIVER\\SETTINGS' Enabled dword 1",
         "reg get 'HKCU\\SOFTWARE\\ZANDO\\DRIVER\\SETTINGS' Enabled", "dword 1 (0x1)"},
    };
    for (auto& c : cases) {
        ShellRun r = Ctl(c.set);
        ASSERT_EQ(r.status, 0) << c.set << "\n" << r.out;
        EXPECT_TRUE(Has(r, std::string(" set to ") + c.shown)) << c.set << "\n" << r.out;
        r = Ctl(c.get);
        EXPECT_EQ(r.status, 0) << c.get << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.shown)) << c.get << "\n" << r.out;
    }
    // What the tool wrote is what the Win32 calls read.
    HANDLE h;
    PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_READ};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"VPLX Sample"), &h, &d));
    DWORD type = 0, v = 0, need = 0;
    ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"AdminChange"), &type, reinterpret_cast<BYTE*>(&v), 4, &need),
              (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(v, 16u);
    ClosePrinter(h);
    ShellRun r = Ctl("data list 'VPLX Sample'");
    EXPECT_TRUE(Has(r, "[Custom\\Sub]")) << r.out;
    EXPECT_TRUE(Has(r, "HelpFileName")) << r.out;
    r = Ctl("data delete 'VPLX Sample' HelpFileName");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r, "PrinterDriverData\\HelpFileName of \"VPLX Sample\" deleted")) << r.out;
    r = Ctl("data get 'VPLX Sample' HelpFileName");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "the printer \"VPLX Sample\" has no value HelpFileName under PrinterDriverData")) << r.out;
    r = Ctl("reg list 'HKLM\\SOFTWARE\\ZANDO'");
    EXPECT_TRUE(Has(r, "[HKLM\\SOFTWARE\\ZANDO\\VplxDrv]")) << r.out;
    EXPECT_EQ(Ctl("data set 'VPLX Sample' X dword notanumber").status, 2);
}

TEST_F(VplxctlTest, MachineConfiguration)
{
    ShellRun r = Ctl("config set admin=0 user=carol os=5.2.3790 product=server terminal=1 acp=932");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "carol")) << r.out;
    ASSERT_TRUE(PlatSetRootDir(root_.c_str()));
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    EXPECT_FALSE(c.administrator);
    EXPECT_EQ(U8(c.userName), "carol");
    EXPECT_EQ(c.osMajor, 5u);
    EXPECT_EQ(c.osMinor, 2u);
    EXPECT_EQ(c.productType, VER_NT_SERVER);
    EXPECT_TRUE(c.suiteMask & VER_SUITE_TERMINAL);
    EXPECT_EQ(c.acp, 932u);
    // A plain user may not install drivers or add local printers.
    r = Ctl("driver install");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r, "error 5")) << r.out;
    EXPECT_EQ(Ctl("config set nonsense=1").status, 2);
}
