// Name tables of the model shared by the record conversions and the answer parsers.
#include "pat_internal.h"

// Emulation names the port monitor and the printer report, with the emulation ids the records
// carry (16, 17 and 18 are the PCL emulations).
const PatNameValue kPatEmulationNames[] = {
    {"VPDL", 1},
    {"VPLX", 15},
    {"Adobe PostScript 3", 2},
    {"PCL5c", 18},
    {"VP-GL/2", 12},
    {"ESC/P", 4},
    {"IBM5577", 7},
    {"PC-PR201H", 3},
    {"TIFF", 13},
    {"PCL 5e Emulation", 16},
    {"PCL 6 Emulation", 17},
    {"PCL XL Emulation", 17},
    {"PCL 5c Emulation", 18},
    {NULL, 0},
};

const PatNameValue kPatTrayNames[] = {
    {"Tray 1", 3}, {"Tray 2", 4}, {"Tray 3", 5}, {"Bypass Tray", 1}, {NULL, 0},
};

const PatNameValue kPatBinNames[] = {
    {"Standard Tray", 1},
    {NULL, 0},
};

// The port monitor's model table names the models of a family by index; this model's table
// is empty.
static const PatNameValue kModelTable[] = {{NULL, 0}};

INT PatLookupName(const PatNameValue* table, const char* name, INT missing)
{
    if (!name) return missing;
    for (const PatNameValue* r = table; r->name; r++)
        if (!strcmp(r->name, name)) return r->value;
    return missing;
}

BYTE PatModelIndex(const char* modelName) { return (BYTE)PatLookupName(kModelTable, modelName, 255); }
