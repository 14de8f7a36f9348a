// A printer whose add was cut short, on the shipped model: the spooler stopped right after it had
// stored the new printer (before the driver's event), or the disk filled up during the add. The
// next library that meets the printer (a job through the graphics library, the application
// library's enable or PJL session, a tool that opens a context) sets it up whole first, as the
// printer interface would, or refuses it with the reason; none of them prints or answers from
// half a set-up, and a printer add on a full disk never reports success with half its values.
#include "e2e_fixture.h"
#include "driver_install.h"
#include "tool_root.h"
#include "install/inst_worker.h"
#include <functional>
#include <map>
#include <vplxplat.h>
#include <winspool.h>

namespace {

const char16_t kDriver[] = u"ZANDO NOVRA TQ K736 VPLX";

class HalfMadeTest : public E2eRootTest {
protected:
    void TearDown() override
    {
        PlatSetTestStopAddAfterCommit(FALSE);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        E2eRootTest::TearDown();
    }
    // AddPrinterW of a local printer of the model's driver on the demo's port; the call's last
    // error in *err (0 when it succeeded).
    static bool Add(const std::u16string& name, DWORD* err)
    {
        std::u16string n = name, driver = kDriver, port = u"VPLX_1:";
        PRINTER_INFO_2W pi = {};
        pi.pPrinterName = &n[0];
        pi.pDriverName = &driver[0];
        pi.pPortName = &port[0];
        HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
        *err = h ? 0 : GetLastError();
        if (h) ClosePrinter(h);
        return h != NULL;
    }
    // The add cut short as a spooler killed after its commit leaves it.
    void AddCutShort(const std::u16string& name)
    {
        PlatSetTestStopAddAfterCommit(TRUE);
        DWORD err = 0;
        EXPECT_FALSE(Add(name, &err));
        PlatSetTestStopAddAfterCommit(FALSE);
        EXPECT_EQ(err, (DWORD)ERROR_OPERATION_ABORTED);
    }
    static bool Exists(const std::u16string& name)
    {
        HANDLE h = NULL;
        if (!OpenPrinterW((LPWSTR)name.c_str(), &h, NULL)) return false;
        ClosePrinter(h);
        return true;
    }
    // The printer carries the mark of a set-up still to run, with the install type it names.
    static bool Pending(const std::u16string& name, INT32* type = nullptr)
    {
        HANDLE h = NULL;
        if (!OpenPrinterW((LPWSTR)name.c_str(), &h, NULL)) return false;
        BOOL pending = InstGetInitPending(h, type);
        ClosePrinter(h);
        return pending != FALSE;
    }
    // What a printer's set-up stores in its printer data: each value's name with its type and
    // bytes; a text that names the printer itself (its published name) by its type alone.
    static std::map<std::u16string, std::string> Stored(const std::u16string& name)
    {
        std::map<std::u16string, std::string> out;
        HANDLE h = NULL;
        if (!OpenPrinterW((LPWSTR)name.c_str(), &h, NULL)) return out;
        for (DWORD i = 0;; i++) {
            WCHAR value[256];
            BYTE data[8192];
            DWORD nameBytes = 0, type = 0, bytes = 0;
            if (EnumPrinterDataW(h, i, value, sizeof value, &nameBytes, &type, data, sizeof data, &bytes) != ERROR_SUCCESS)
                break;
            std::string text((const char*)data, bytes);
            std::u16string wide((const char16_t*)data, bytes / 2);
            bool namesPrinter = (type == REG_SZ || type == REG_MULTI_SZ) && wide.find(name) != std::u16string::npos;
            out[value] = std::to_string(type) + ":" + (namesPrinter ? std::string("(the printer's name)") : text);
        }
        ClosePrinter(h);
        return out;
    }
    static std::string Differences(const std::map<std::u16string, std::string>& whole,
                                   const std::map<std::u16string, std::string>& now)
    {
        std::string d;
        for (const auto& [k, v] : whole) {
            auto it = now.find(k);
            if (it == now.end()) d += "  missing " + U8(k.c_str()) + "\n";
            else if (it->second != v) d += "  differs " + U8(k.c_str()) + "\n";
        }
        for (const auto& [k, v] : now)
            if (!whole.count(k)) d += "  extra " + U8(k.c_str()) + "\n";
        return d;
    }
    // The job header's line of a variable ("" when the job has none).
    static std::string JobLine(const JobHeader& h, const std::string& variable)
    {
        for (const std::string& l : h.job)
            if (l.rfind("@PJL SET " + variable + " = ", 0) == 0) return l;
        return "";
    }
    // One blank page printed on the printer through vplxgr.dll with `devmode` (a queue handle
    // for use, as an application's job has it).
    static bool Print(const std::u16string& name, const std::vector<BYTE>& devmode, JobHeader* h, std::string* why)
    {
        RoadPrinter p;
        p.name = name;
        PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
        if (!OpenPrinterW((LPWSTR)name.c_str(), &p.handle, &use)) return *why = "OpenPrinterW failed", false;
        bool ok = RoadPrint(&p, (const DEVMODEW*)devmode.data(), h, why);
        RoadClosePrinter(&p);
        return ok;
    }
};

}  // namespace

// "The job lacks @PJL SET SUBFONTTABLE and DEVFONTID" on a printer whose add was cut short: the
// job of such a printer has the font-substitution line ("@PJL SET SUBFONTTABLE = " and a double
// quote, then first name "+" second name "/" per row, "the last character is replaced by a
// double-quote character and " \r\n"") and the device font line, the lines of a printer set up
// whole; and after the first call of each library or
// tool the printer holds what a whole set-up stores, without the mark.
TEST_F(HalfMadeTest, AnAddCutAfterItsCommitIsSetUpWholeByWhicheverCallMeetsItFirst)
{
    DWORD err = 0;
    ASSERT_TRUE(Add(u"Whole", &err)) << err;
    ASSERT_FALSE(Pending(u"Whole")) << "a whole add leaves no mark";
    std::map<std::u16string, std::string> whole = Stored(u"Whole");
    ASSERT_TRUE(whole.count(u"DefFontTableNum")) << "the set-up stores the font tables";
    std::vector<BYTE> devmode = Defaults("Whole");
    ASSERT_GE(devmode.size(), sizeof(DEVMODEW));
    JobHeader reference;
    ASSERT_TRUE(Print(u"Whole", devmode, &reference, &why_)) << why_;
    std::string subst = JobLine(reference, "SUBFONTTABLE"), devFont = JobLine(reference, "DEVFONTID");
    ASSERT_EQ(subst.rfind("@PJL SET SUBFONTTABLE = \"", 0), 0u) << E2eJoined(reference.job);
    EXPECT_EQ(subst.substr(subst.size() - 2), "\" ") << subst;
    EXPECT_NE(subst.find('+'), std::string::npos) << subst;
    ASSERT_EQ(devFont.rfind("@PJL SET DEVFONTID = \"", 0), 0u) << E2eJoined(reference.job);

    E2eStatusApi api;
    ASSERT_TRUE(E2eStatusApiLoad(&api, &why_)) << why_;
    auto openSession = (ExcGetExclusiveFn)(void*)GetProcAddress(api.module, "ExcGetExclusive");
    auto freeSession = (ExcFreeExclusiveFn)(void*)GetProcAddress(api.module, "ExcFreeExclusive");
    ASSERT_TRUE(openSession && freeSession);
    struct Caller {
        const char* name;
        std::function<void(const std::u16string&)> call;
    } callers[] = {
        {"a job through the graphics library",
         [&](const std::u16string& n) {
             JobHeader h;
             std::string why;
             ASSERT_TRUE(Print(n, devmode, &h, &why)) << why;
             EXPECT_EQ(JobLine(h, "SUBFONTTABLE"), subst) << E2eJoined(h.job);
             EXPECT_EQ(JobLine(h, "DEVFONTID"), devFont) << E2eJoined(h.job);
         }},
        {"the application library's enable",
         [&](const std::u16string& n) {
             UINT32 h = api.enable(U8(n.c_str()).c_str());
             ASSERT_NE(h, 0u);
             api.disable(h);
         }},
        {"the application library's PJL session",
         [&](const std::u16string& n) {
             HANDLE s = openSession(U8(n.c_str()).c_str());
             ASSERT_NE(s, nullptr);
             freeSession(s);
         }},
        {"vplxprint",
         [&](const std::u16string& n) {
             ShellRun r = Tool("vplxprint --printer '" + U8(n.c_str()) + "'");
             ASSERT_EQ(r.status, 0) << r.out;
             std::string job = ToolSlurp(ToolJobFile(r.out));
             EXPECT_NE(job.find(subst + "\r\n"), std::string::npos) << r.out;
             EXPECT_NE(job.find(devFont + "\r\n"), std::string::npos) << r.out;
         }},
        {"vplxctx",
         [&](const std::u16string& n) {
             ShellRun r = Tool("vplxctx --printer '" + U8(n.c_str()) + "' vdmFuncSelectDuplex");
             EXPECT_EQ(r.status, 0) << r.out;
         }},
    };
    int i = 0;
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.name);
        std::u16string name = u"Cut " + std::u16string(1, (char16_t)(u'A' + i++));
        AddCutShort(name);
        ASSERT_TRUE(Exists(name)) << "the stopped add stored the printer";
        INT32 type = -1;
        EXPECT_TRUE(Pending(name, &type)) << "stored with the mark of a set-up still to run";
        EXPECT_EQ(type, INST_TYPE_INITIALIZE);
        EXPECT_FALSE(Stored(name).count(u"DefFontTableNum")) << "nothing of the set-up ran";
        c.call(name);
        EXPECT_FALSE(Pending(name)) << "set up whole";
        std::map<std::u16string, std::string> now = Stored(name);
        EXPECT_TRUE(now == whole) << Differences(whole, now);
    }
}

// A caller that may not set the printer up (a user without the administrator's rights) is
// refused with the reason, and the printer keeps its mark for the next caller who may: no job
// goes out from half a set-up and the tool names the failure on one line and exits 1.
TEST_F(HalfMadeTest, ACallerWithoutTheRightsToCompleteItIsRefused)
{
    AddCutShort(u"Cut");
    ASSERT_TRUE(Exists(u"Cut"));
    std::vector<BYTE> devmode = Defaults("VPLX Sample");
    ASSERT_TRUE(RootSetAdministrator(FALSE));
    JobHeader h;
    std::string why;
    EXPECT_FALSE(Print(u"Cut", devmode, &h, &why)) << E2eJoined(h.job);
    ShellRun r = Tool("vplxctx --printer Cut vdmFuncSelectDuplex");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("vplxctx: completing the printer's interrupted set-up failed: error 5 (access is denied)"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(Pending(u"Cut"));
    ASSERT_TRUE(RootSetAdministrator(TRUE));
    ASSERT_TRUE(Print(u"Cut", devmode, &h, &why)) << why;
    EXPECT_FALSE(Pending(u"Cut"));
}

// A printer add on a disk that fills up at any point of the add: the add either fails with the
// disk's error (ERROR_DISK_FULL), leaving no printer or one that carries the mark of a set-up
// still to run, or succeeds; a printer it leaves is set up whole, or carries the mark and is set
// up whole by the next call once there is room again (the application library's enable).
TEST_F(HalfMadeTest, AnAddOnAFullDiskFailsOrLeavesTheMarkNeverHalfTheValues)
{
    DWORD err = 0;
    ASSERT_TRUE(Add(u"Whole", &err)) << err;
    std::map<std::u16string, std::string> whole = Stored(u"Whole");
    E2eStatusApi api;
    ASSERT_TRUE(E2eStatusApiLoad(&api, &why_)) << why_;
    int refused = 0, left = 0;
    bool added = false;
    for (DWORD room = 0; !added && room < 100000; room = room ? room * 2 : 8) {
        SCOPED_TRACE("room for " + std::to_string(room) + " writes");
        std::u16string name = u"Full " + U16(std::to_string(room).c_str());
        PlatSetTestDiskFull(room);
        added = Add(name, &err);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        if (!added) EXPECT_EQ(err, (DWORD)ERROR_DISK_FULL);
        if (!Exists(name)) {
            EXPECT_FALSE(added);
            refused++;
            continue;
        }
        bool marked = Pending(name);
        if (!added) EXPECT_TRUE(marked) << "a printer left by the failed add carries the mark";
        if (!marked) {
            std::map<std::u16string, std::string> now = Stored(name);
            EXPECT_TRUE(now == whole) << Differences(whole, now);
            continue;
        }
        left++;
        UINT32 h = api.enable(U8(name.c_str()).c_str());
        EXPECT_NE(h, 0u);
        if (h) api.disable(h);
        EXPECT_FALSE(Pending(name));
        std::map<std::u16string, std::string> now = Stored(name);
        EXPECT_TRUE(now == whole) << Differences(whole, now);
    }
    EXPECT_TRUE(added) << "with room enough the add succeeds";
    EXPECT_GT(refused, 0) << "a disk full from the start stores no printer";
    EXPECT_GT(left, 0) << "a disk that fills during the set-up leaves the printer marked";

    // The tool as a user runs it on a full disk: one line with the reason, exit 1, no printer.
    ShellRun r = ShellRunCommand("cd '" + Dir() + "' && VPLX_TEST_DISK_FULL=0 VPLX_ROOT='" + root_ + "' " +
                                 std::string(VPLX_BIN_DIR) + "/vplxctl printer add 'Full tool' --driver '" + U8(kDriver) +
                                 "' --port VPLX_1:");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("vplxctl: AddPrinterW failed: error 112 (there is not enough space on the disk)"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(Exists(u"Full tool"));
}
