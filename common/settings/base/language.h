// The user's language, the language of a context's driver help file and of the queue's
// help-file name in printer data (a context's language item: settings/items/item_language.h).
// Every lookup falls back to "us" (driver language id 1).
#pragma once
#include "context_record.h"
#include "settings/tables/name_tables.h"

VPLX_BEGIN_DECLS
// The driver language of the user's locale (0xFFFF when the table has no row for it).
UINT16 TblUserLanguageId(void);
// The country class of the user's locale: 1, 2 or 5 for a country code that begins with that
// digit (the regions of Letter paper and inches), 0 for every other.
UINT16 TblUserCountryClass(void);
// The language of the queue's driver help file (level-3 driver information); 1 / "us" without one.
UINT16 TblGetDriverHelpLanguageId(DriverContext* ctx);
LPCWSTR TblHelpLanguageIdForPrinter(DriverContext* ctx);  // The code; LocInitLanguageCode reads its own.
// The language of the printer-data value "HelpFileName" of the context's printer; 1 / "us"
// when the value is missing.
UINT16 TblPrinterHelpLanguageId(DriverContext* ctx);
LPCWSTR TblGetHelpLanguageCode(DriverContext* ctx);  // The code; LocInitLanguageCode reads its own.
// The same for a printer handle.
LPCWSTR TblHelpLanguageCodeOfFile(HANDLE printer);
VPLX_END_DECLS
