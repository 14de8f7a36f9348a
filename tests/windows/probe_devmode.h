// A job's devmode as an application makes one: the printer's devmode from the driver's document
// properties, a setting changed in it (its place and size read from the driver's own item
// table: the devmode is an exchanged format), and the result handed back to the document
// properties, which merge and check it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// Applies "KEY=VALUE" to the devmode in `devmode` (its public part and private part, whole):
// the item named KEY ("vdmImagePrint", as the item table names it) set to the whole number
// VALUE (a switch, one bit of the devmode, set to 0 or 1); false with the reason when there is
// no such item, it is not a whole number or a switch held in the devmode, or VALUE is not a
// number that fits it.
bool ProbeSetDevmodeItem(std::vector<BYTE>* devmode, const std::string& set, std::string* why);

// The document properties of the printer's driver without a dialog, as DocumentProperties
// calls them: `in` (NULL for none) merged into the printer's devmode, the result (the driver's
// whole devmode) in `out`; false with the reason.
bool ProbeDocumentDevmode(HANDLE printer, const std::vector<BYTE>* in, std::vector<BYTE>* out, std::string* why);
