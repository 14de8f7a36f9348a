// The verbs of vplxprops that lay out the driver's property pages on a printer's model and
// write them as pictures.
#pragma once

// vplxprops page --printer P --page ID --png FILE: one page of the printer's model, laid out
// as the page procedure lays it out, written as a PNG. The exit code.
int PageVerb(int argc, char** argv);
// TRUE when a sheet verb names a printer (--printer): the driver's own sheet, not a bundle's.
bool SheetVerbNamesPrinter(int argc, char** argv);
// vplxprops sheet --printer P --doc|--device --png DIR: every page of the document or device
// sheet as DIR/page-ID.png. The exit code.
int PrinterSheetVerb(int argc, char** argv);
