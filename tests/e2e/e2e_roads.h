// The roads a setting takes from a user or an application to the printer, driven in this process
// on the demo machine's printer: a job's own settings as vplxprint --set gives them, the PJL
// command interface of the application library, and the print itself through the graphics
// library as GDI drives it, with the job's stream decoded into its header lines.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The PJL text of a printed job: the job header's and the first page header's lines (without
// their CR LF), in the order of the stream.
struct JobHeader {
    std::vector<std::string> job, page;
};

// The printer "VPLX Sample" of the process's machine root, with its default devmode.
struct RoadPrinter {
    HANDLE handle = NULL;
    std::vector<BYTE> defaults;
    HMODULE graphics = NULL;  // vplxgr.dll, loaded at the first print and kept for the next
    std::u16string name = u"VPLX Sample";
    ~RoadPrinter();
};

// Closes the printer and frees the graphics library.
void RoadClosePrinter(RoadPrinter* p);

// Opens the printer p->name and reads its default devmode; false with the reason.
bool RoadOpenPrinter(RoadPrinter* p, std::string* why);

// Prints one blank page with the devmode through vplxgr.dll and decodes the job's stream.
bool RoadPrint(RoadPrinter* p, const DEVMODEW* devmode, JobHeader* out, std::string* why);

// The job's own settings, "KEY=VALUE" each in turn, on the printer's default devmode, as
// vplxprint --set takes them; false with the refusal.
bool RoadJobSettings(RoadPrinter* p, const std::vector<std::string>& sets, std::vector<BYTE>* devmode, std::string* why);

// The application library's PJL command interface, loaded by name as an application loads it.
struct PjlRoad {
    HMODULE module = NULL;
    HANDLE session = NULL;
    ~PjlRoad();
};

// Loads the library and opens a session of the printer; false with the reason.
bool PjlRoadOpen(PjlRoad* r, std::string* why);

// Gives the session `base` as the job's command base, changes one variable with `line`
// (ExcUpdateCommand) and reads the base back; false with the failing call and its result.
bool PjlRoadUpdate(PjlRoad* r, const std::vector<std::string>& base, const std::string& line, std::vector<std::string>* out,
                   std::string* why);
