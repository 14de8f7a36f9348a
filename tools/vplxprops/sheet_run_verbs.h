// vplxprops sheet --printer P --doc|--device --script FILE [--png DIR] [--preferences] [--out FILE]: the driver's whole
// document or device sheet run headlessly and played by a script, as a user at the print dialog
// would; what the sheet changed is printed afterwards.
#pragma once

// TRUE when a sheet verb names a script (--script): the played sheet, not the page pictures.
bool SheetVerbHasScript(int argc, char** argv);
// Runs the sheet; prints the sheet's result, the output devmode's differences (item by item),
// the printer-data values and INI keys the sheet wrote, and with --png every page of the sheet, as
// DIR/sheet-ID.png just before the sheet closed. With --preferences the document sheet is the
// user's printing preferences: it starts from the printer's default devmode and an accepted sheet
// stores its devmode as that default; --out writes an accepted document sheet's devmode to FILE.
// The exit code: 0 when the script ran to its end and closed the sheet.
int SheetRunVerb(int argc, char** argv);
