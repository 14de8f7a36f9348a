// Imports of a loaded module read from its PE import directory and its slots rewritten
// (see probe_imports.h).
#include <windows.h>
#include <string.h>
#include "probe_imports.h"

unsigned ProbeListImports(void* module, const char* dll, void (*each)(const char* function, void** slot, void* context),
                          void* context)
{
    BYTE* base = (BYTE*)module;
    if (!base) return 0;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return 0;
    unsigned seen = 0;
    for (const IMAGE_IMPORT_DESCRIPTOR* d = (const IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress); d->Name; d++) {
        if (lstrcmpiA((const char*)(base + d->Name), dll) != 0) continue;
        const IMAGE_THUNK_DATA* names = (const IMAGE_THUNK_DATA*)(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk
                                                                                                : d->FirstThunk));
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        for (; names->u1.AddressOfData; names++, slots++) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const IMAGE_IMPORT_BY_NAME* by = (const IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
            each((const char*)by->Name, (void**)&slots->u1.Function, context);
            seen++;
        }
    }
    return seen;
}

namespace {
struct Supply {
    const char* function;
    void* replacement;
    unsigned changed;
};

void SupplyOne(const char* function, void** slot, void* context)
{
    Supply* s = (Supply*)context;
    if (strcmp(function, s->function) != 0) return;
    ProbeSetImportSlot(slot, s->replacement);
    s->changed++;
}
}  // namespace

void ProbeSetImportSlot(void** slot, void* replacement)
{
    DWORD old = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

unsigned ProbeSupplyImport(void* module, const char* dll, const char* function, void* replacement)
{
    Supply s = {function, replacement, 0};
    ProbeListImports(module, dll, SupplyOne, &s);
    return s.changed;
}
