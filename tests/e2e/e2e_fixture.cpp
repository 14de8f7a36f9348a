#include "e2e_fixture.h"
#include "admin_locks.h"
#include "description/desc_image.h"
#include "driver_install.h"
#include "crlf_lines.h"
#include "settings/context/context.h"
#include "settings/base/env.h"
#include <winspool.h>
#include <fstream>
#include <iterator>

std::string E2eModelPath() { return std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd"; }

std::string E2eReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string E2eJoined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s.empty() ? "  (none)\n" : s;
}

std::vector<std::string> E2ePjlBase(const std::vector<std::string>& job, const std::vector<std::string>& needed)
{
    std::vector<std::string> base;
    for (const std::string& l : job)
        if (E2eIsPjlJobVariable(ModelTextVariable(l))) base.push_back(l);
    for (const std::string& line : needed)
        if (E2eLinesOf(base, {ModelTextVariable(line)}).empty()) base.push_back(line);
    return base;
}

std::vector<std::string> E2ePjlNeeded() { return {"@PJL SET APLPAGELAYOUT = PORTRAIT ", "@PJL SET PAPER = SAME "}; }

std::u16string E2eWide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

namespace {

template <class F> bool BindExport(HMODULE m, const char* name, F* out, std::string* why)
{
    *out = (F)(void (*)(void))GetProcAddress(m, name);
    if (!*out) *why = std::string("vplxexc.dll has no export ") + name;
    return *out != nullptr;
}

}  // namespace

E2eStatusApi::~E2eStatusApi()
{
    if (module) FreeLibrary(module);
}

bool E2eStatusApiLoad(E2eStatusApi* api, std::string* why)
{
    api->module = LoadLibraryW(u"vplxexc.dll");
    if (!api->module) return *why = "vplxexc.dll did not load (error " + std::to_string(GetLastError()) + ")", false;
    HMODULE m = api->module;
    return BindExport(m, "VPLXDrvEnable", &api->enable, why) && BindExport(m, "VPLXDrvDisable", &api->disable, why) &&
           BindExport(m, "VPLXDrvGetLastError", &api->lastError, why) &&
           BindExport(m, "VPLXDrvSetStatus", &api->setStatus, why) &&
           BindExport(m, "VPLXDrvGetStatus", &api->getStatus, why) &&
           BindExport(m, "VPLXDrvGetDevmode", &api->getDevmode, why) &&
           BindExport(m, "VPLXDrvCheckAPIVer", &api->checkVersion, why) && BindExport(m, "VPLXDrvInit", &api->init, why);
}

void E2eRootTest::SetUp()
{
    RootTest::SetUp();
    ASSERT_TRUE(RootSetAdministrator(true));
    ShellRun demo = ShellRunCommand("VPLX_ROOT='" + root_ + "' " + std::string(VPLX_BIN_DIR) + "/vplxctl demo");
    ASSERT_EQ(demo.status, 0) << demo.out;
    // The units, so that the sheet and the jobs offer what they bring.
    if (units_ == kE2eEveryUnit) InstallUnits(u"VPLX Sample");
    if (units_ == kE2eDuplexUnitOnly) SetData(u"VPLX Sample", u"Duplex", 1, 4);
    model_ = E2eReadText(E2eModelPath());
    ASSERT_TRUE(ModelTextRead(model_, &text_, &why_)) << why_;
}

void E2eRootTest::TearDown()
{
    RoadClosePrinter(&printer_);
    // The jobs' contexts leave the model's image and the named mutex to the process, as a driver
    // library keeps them until it is detached.
    DescFreeAllCachedImages();
    CtxCachePurge(TRUE);
    EnvTermLocks();
    if (!dir_.empty()) ShellRunCommand("rm -rf '" + dir_ + "'");
    RootTest::TearDown();
}

void E2eRootTest::MakeCases()
{
    cases_.clear();
    ASSERT_TRUE(E2eMakeCases(model_, &cases_, &why_)) << why_;
}

const std::string& E2eRootTest::Dir()
{
    if (dir_.empty()) {
        dir_ = root_ + "-work";
        ShellRunCommand("mkdir -p '" + dir_ + "'");
    }
    return dir_;
}

ShellRun E2eRootTest::Tool(const std::string& args)
{
    return ShellRunCommand("cd '" + Dir() + "' && VPLX_ROOT='" + root_ + "' " + std::string(VPLX_BIN_DIR) + "/" + args);
}

void E2eRootTest::Open()
{
    RoadClosePrinter(&printer_);
    ASSERT_TRUE(RoadOpenPrinter(&printer_, &why_)) << why_;
}

std::string E2eRootTest::Line(const std::string& feature, const std::string& option)
{
    const ModelFeature* f = text_.Feature(feature);
    const ModelOption* o = f ? f->Option(option) : nullptr;
    if (!o) return "(the model has no " + feature + " " + option + ")";
    std::vector<std::string> lines = CrlfLines(f->prefix + o->command + f->suffix);
    return lines.empty() ? std::string() : lines.front();
}

void E2eRootTest::SetData(const std::u16string& printer, const char16_t* name, UINT32 value, DWORD bytes)
{
    ASSERT_TRUE(AdminSetPrinterData(printer.c_str(), {{name, value, bytes}}));
}

UINT32 E2eRootTest::Data(const std::u16string& printer, const char16_t* name)
{
    HANDLE h = NULL;
    if (!OpenPrinterW((LPWSTR)printer.c_str(), &h, NULL)) return 0xFFFFFFFF;
    UINT32 value = 0;
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(h, (LPWSTR)name, &type, (BYTE*)&value, sizeof value, &needed);
    ClosePrinter(h);
    return rc == ERROR_SUCCESS ? value : 0xFFFFFFFF;
}

void E2eRootTest::InstallUnits(const std::u16string& printer)
{
    // "Duplex" the duplex unit, "Fin500" the finisher, "HDD" the hard disk, "1Step" the paper feed
    // unit, with three steps ("1StepNum"), and the trays it brings.
    for (const char16_t* unit : {u"Duplex", u"Fin500", u"HDD", u"1Step", u"Tray2Field", u"Tray3Field", u"Tray4Field"})
        SetData(printer, unit, 1, 4);
    SetData(printer, u"1StepNum", 3, 4);
}

void E2eRootTest::AddPrinter(const std::string& name)
{
    ShellRun r = Tool("vplxctl printer add '" + name + "' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(r.status, 0) << r.out;
    InstallUnits(E2eWide(name));
}

std::vector<BYTE> E2eRootTest::Defaults(const std::string& printer)
{
    RoadPrinter p;
    p.name = E2eWide(printer);
    std::string why;
    EXPECT_TRUE(RoadOpenPrinter(&p, &why)) << why;
    return p.defaults;
}

bool E2eRootTest::Job(const std::u16string& printer, const std::vector<BYTE>* devmode, JobHeader* h, std::string* why)
{
    RoadPrinter p;
    p.name = printer;
    if (!RoadOpenPrinter(&p, why)) return false;
    const std::vector<BYTE>& dm = devmode ? *devmode : p.defaults;
    if (dm.size() < sizeof(DEVMODEW)) return *why = "no devmode to print", false;
    bool ok = RoadPrint(&p, (const DEVMODEW*)dm.data(), h, why);
    RoadClosePrinter(&p);
    return ok;
}

ShellRun E2eRootTest::Sheet(const std::string& printer, const std::string& script, bool preferences,
                            std::vector<BYTE>* devmode)
{
    std::ofstream(Dir() + "/script.txt") << script;
    // No devmode of an earlier play is left to be read as this one's.
    ShellRun r = ShellRunCommand("cd '" + Dir() + "' && rm -f out.dm && VPLX_ROOT='" + root_ + "' " +
                                 std::string(VPLX_BIN_DIR) + "/vplxprops sheet --printer '" + printer +
                                 "' --doc --script script.txt" + (preferences ? " --preferences" : " --out out.dm"));
    if (devmode) {
        std::string bytes = E2eReadText(Dir() + "/out.dm");
        devmode->assign(bytes.begin(), bytes.end());
    }
    return r;
}
