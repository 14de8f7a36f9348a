// The Windows build's probes: a module's imports pointed at functions of the probe, where the
// system the probe runs on lacks what Windows gives (plain types only, so that sources built
// with either set of Win32 headers include it).
#pragma once

// Points every import of `module` that names `function` of the system DLL `dll` (any case) at
// `replacement`; the number of slots changed.
unsigned ProbeSupplyImport(void* module, const char* dll, const char* function, void* replacement);

// Calls `each` with the name of every import of `module` from `dll` (by name, not ordinal) and
// the address of its slot; the number of imports seen.
unsigned ProbeListImports(void* module, const char* dll, void (*each)(const char* function, void** slot, void* context),
                          void* context);

// Writes `replacement` into an import slot that ProbeListImports handed out.
void ProbeSetImportSlot(void** slot, void* replacement);
