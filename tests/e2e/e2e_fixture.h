// The end-to-end suite's machine: the printer "VPLX Sample" that vplxctl demo sets up in a root of
// the test's own, with the model's installed options in its data, the shipped model's text read
// apart from the driver, and the helpers the roads share: the tools run in a scratch folder beside
// the root, the document sheet played with a script, a printer's job printed and decoded, and the
// application interface's status calls bound from vplxexc.dll.
#pragma once
#include "e2e_cases.h"
#include "e2e_roads.h"
#include "model_text.h"
#include "shell_run.h"
#include "test_root.h"
#include "vplxexc.h"
#include <string>
#include <vector>

// The shipped model's path in the source tree.
std::string E2eModelPath();

// A file's bytes ("" when it cannot be read).
std::string E2eReadText(const std::string& path);

// Lines for a failure message: each on a line of its own, two spaces in ("(none)" for no line).
std::string E2eJoined(const std::vector<std::string>& lines);

// The command base an application gives the PJL interface from a job's header: the job's lines of
// the interface's job variables, then each line of `needed` whose variable none of them has.
std::vector<std::string> E2ePjlBase(const std::vector<std::string>& job, const std::vector<std::string>& needed);

// The lines the PJL interface needs under its own names, which the model's header does not use (it
// writes ORIENTATION and no PAPER line): the orientation and the output paper, as it takes them.
std::vector<std::string> E2ePjlNeeded();

// The application interface's calls, bound by name from vplxexc.dll as an application binds them;
// the library is freed with the binding.
struct E2eStatusApi {
    HMODULE module = NULL;
    VPLXDrvEnableFn enable = nullptr;
    VPLXDrvHandleFn disable = nullptr;
    VPLXDrvHandleFn lastError = nullptr;
    VPLXDrvSetStatusFn setStatus = nullptr;
    VPLXDrvGetStatusFn getStatus = nullptr;
    VPLXDrvGetDevmodeFn getDevmode = nullptr;
    VPLXDrvCheckAPIVerFn checkVersion = nullptr;
    VPLXDrvInitFn init = nullptr;
    ~E2eStatusApi();
};

// Loads vplxexc.dll and binds every call; false with the library or the export that is missing.
bool E2eStatusApiLoad(E2eStatusApi* api, std::string* why);

// The model's installed options a fixture puts in the demo printer's data: every unit (the duplex
// unit, the finisher, the hard disk, the paper feed unit with three steps and its trays), or the
// duplex unit alone.
enum E2eUnits { kE2eEveryUnit, kE2eDuplexUnitOnly };

class E2eRootTest : public RootTest {
protected:
    explicit E2eRootTest(E2eUnits units = kE2eEveryUnit) : units_(units) {}
    // The administrator's root with the demo's printer, its units and the model's text.
    void SetUp() override;
    // Closes printer_, frees what the jobs' contexts leave to the process and the scratch folder.
    void TearDown() override;
    // The model's cases (e2e_cases.h), worked out from its text; made by the tests that need them.
    void MakeCases();
    // The scratch folder beside the root, made at its first use; the tools run in it.
    const std::string& Dir();
    // A tool of the build run in the scratch folder on this root.
    ShellRun Tool(const std::string& args);
    // Opens printer_ afresh (closing it first), so that its default devmode is read again.
    void Open();
    // The line the model gives a feature's option, between the feature's two texts.
    std::string Line(const std::string& feature, const std::string& option);
    // One value of a printer's data, as the administrator or a bidi answer leaves it.
    void SetData(const std::u16string& printer, const char16_t* name, UINT32 value, DWORD bytes);
    // One value of a printer's data (0xFFFFFFFF when it cannot be read).
    UINT32 Data(const std::u16string& printer, const char16_t* name);
    // The model's installed options in a printer's data, every unit.
    void InstallUnits(const std::u16string& printer);
    // A new printer of the model with every unit installed.
    void AddPrinter(const std::string& name);
    // The default devmode a printer keeps.
    std::vector<BYTE> Defaults(const std::string& printer);
    // The job of a printer printed with `devmode`, or with its own default devmode when none is given.
    bool Job(const std::u16string& printer, const std::vector<BYTE>* devmode, JobHeader* h, std::string* why);
    // The document sheet of a printer played with a script; with `preferences` its OK keeps the
    // settings as the printer's preferences, else the accepted devmode is written to `devmode`.
    ShellRun Sheet(const std::string& printer, const std::string& script, bool preferences, std::vector<BYTE>* devmode);

    RoadPrinter printer_;
    std::string model_;  // the model's text as shipped
    ModelText text_;
    std::vector<E2eCase> cases_;
    std::string why_;

private:
    E2eUnits units_;
    std::string dir_;
};

// The UTF-16 name of a printer.
std::u16string E2eWide(const std::string& s);
