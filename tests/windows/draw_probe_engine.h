// The Windows build of draw_probe: the engine services a user-mode printer graphics driver
// imports from gdi32.dll, given by the stand-in's graphics engine built into the probe.
#pragma once
#include <windows.h>
#include <string>

// Points every gdi32.dll import of the graphics library `module` at the probe's engine, the
// engine's clock (EngQueryLocalTime) held at `clock`. False, with the names of the imports the
// probe's engine does not give in `missing`, when the library needs more.
bool DrawProbeSupplyEngine(HMODULE module, const SYSTEMTIME* clock, std::string* missing);
