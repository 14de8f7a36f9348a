// A print job through the graphics library as GDI drives it, for the probes built against the
// stand-in's headers (draw_probe, soak_probe): the library loaded from the driver's installed
// files (under Windows with the probe's engine services supplied, draw_probe_engine.h), the
// pages of a page script drawn as vplxprint draws them (gdi_job.h), and the job file the output
// library wrote.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "page_script.h"

// The moment the engine's clock shows while a probe prints (the job header's date and time).
extern const SYSTEMTIME kProbeClock;

// Reads and parses the page script at `path` (a host path) with the bitmaps it names, relative
// to its folder; false with the reason in words.
bool ProbeLoadScript(const char* path, ScriptProgram* program, std::string* why);
// Holds the engine's clock at kProbeClock for the graphics libraries loaded after it (the
// Linux build's stand-in; the Windows build supplies the clock with the engine).
void ProbeHoldClock();
// The glyphs of the job's text. ProbeRecordGlyphs: the engine's fonts record every answer their
// faces give from then on, and ProbeSaveGlyphs writes that record as a glyph book to `path` (a
// host path). ProbeUseGlyphs: the fonts answer from the glyph book at `path` instead of the faces
// (the Windows build has no font rasteriser), and ProbeGlyphsAnswered says whether it answered
// every question asked since. Each false with the reason in words.
void ProbeRecordGlyphs();
bool ProbeSaveGlyphs(const char* path, std::string* why);
bool ProbeUseGlyphs(const char* path, std::string* why);
bool ProbeGlyphsAnswered(std::string* why);
// The answers recorded, or those the book in use gave, each question counted once.
unsigned ProbeGlyphAnswers();
// The graphics library the printer's driver names, loaded as GDI loads it; NULL with the reason
// printed.
HMODULE ProbeLoadGraphicsLibrary(HANDLE printer);
// The printer's own devmode, as GDI hands it to the driver when the application gives none.
std::vector<BYTE> ProbePrinterDevmode(HANDLE printer);
// One job of the script's pages named `document`: the spooler job, the device, its pages and
// its end, the device released; what the driver answered printed when `verbose` (failures
// always). The job's bytes as the output library wrote them into `stream`. 0 when every call
// succeeded.
int ProbePrintJob(HMODULE module, HANDLE printer, const DEVMODEW* devmode, const ScriptProgram& program,
                  const char16_t* document, bool verbose, std::vector<BYTE>* stream);
