// The move of the user's files to the LocalLow folder.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;

VPLX_BEGIN_DECLS
// The move out of the LocalLow folder (Vista and later; the caller holds the named mutex), once
// for the printer's section and once for the help file's language section ("LocalLowCorrectDone"
// in each): a section the LocalLow copy of the user settings file has replaces the per-user
// one; list entries and job folders in the LocalLow "_vplx" folder then point into the per-user
// directory (entry files' sections copied); with the language section its printer information,
// watermark, custom-size and colour-matching sections follow, and the "%sysdir%" files of the
// bundle the printer's "DefaultVsu" names are copied. Without the LocalLow copy only the markers
// are written. 1 done or nothing to do, 0 when a copy, a moved entry or a marker could not be
// written (the reason in the last error; no marker is left for a move that did not happen whole).
INT32 InstCorrectLocalLow(HANDLE printer, struct _PRINTER_INFO_2W* info);
VPLX_END_DECLS
