// Display languages of a context: the code of its current language (item 169), and the
// driver language ids named by help-file names, of the queue's driver and of the printer's
// "HelpFileName" value.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// The two-letter code of the stored value of item 169 vdmLanguageID ("us" for an unknown id).
LPCWSTR TblGetLanguageCode(DriverContext* ctx);
// The language id of the help file of the queue's driver (the file-name part of pHelpFile of
// its level-3 driver information); 1 when the driver has no help file.
UINT16 TblGetDriverHelpLanguageId(DriverContext* ctx);
// The language id of the printer-data value "HelpFileName" of the context's printer; 1 when
// the value is missing.
UINT16 TblPrinterHelpLanguageId(DriverContext* ctx);
VPLX_END_DECLS
