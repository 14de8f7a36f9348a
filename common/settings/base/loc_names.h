// The printer's identity as every process that touches it must see it: the printer name (the
// section of every per-printer INI access), qualified on Vista and later by the queue's
// directory-service names so that a connection opened by host name, full name or address gets
// one section; the client's name of a client-side-rendering queue; the driver name; the
// language code; and the two small environment tests the entry points need.
#pragma once
#include "context_record.h"

VPLX_BEGIN_DECLS
// The context's printer name, the section of every per-printer INI access: when empty it is
// filled once from the queue's level-2 information (or the given record's pPrinterName; nothing
// when that is NULL), qualified by LocQualifyPrinterName, and the printer facts of the context
// are cached. NULL without a work record; empty for an unreadable printer.
LPWSTR LocGetPrinterName(DriverContext* ctx);
LPWSTR LocGetPrinterNameFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo);

// On Vista and later a connection's name ("\\...") becomes "\\" + the directory-service
// names "DsSpooler"/"shortServerName" + "\" + "printerName" of the queue, when both are known
// (at most 129 characters each) and the result fits `capacity`; any other name stays.
void LocQualifyPrinterName(HANDLE printer, LPWSTR name, UINT capacity);

// pPrinterName of the record (or of a fresh level-2 query) when it fits, then qualified; the
// buffer is left as it was without a record or name. Returns buf.
LPWSTR LocGetQualifiedPrinterName(HANDLE printer, LPWSTR buf, UINT capacity, struct _PRINTER_INFO_2W* info);
LPWSTR LocGetQualifiedPrinterNameByHandle(HANDLE printer, LPWSTR buf, UINT capacity);

// The spooler's own name of the queue (pPrinterName, never qualified), filled once.
LPWSTR LocGetPlainPrinterName(DriverContext* ctx);

// The driver name (the section of driver-wide settings): pDriverName of the context's printer,
// else the model's default driver name. The handle form writes into buf (ENV_NAME_CHARS
// characters) and returns it.
LPWSTR LocGetDriverName(DriverContext* ctx);
LPWSTR LocGetDriverNameByHandle(HANDLE printer, LPWSTR buf, UINT capacity);

// The language code of the help file a context is made with: the driver's help-file name (mode
// word 1) or the printer data "HelpFileName"; "us" when neither gives one. The code is the
// language table's own string.
LPCWSTR LocGetHelpFileLanguageCode(DriverContext* ctx);
// At context creation: the context's language code := that of its help file. The code follows
// the display language from then on (LocGetLanguageCode, settings/items/item_language.h).
void LocInitLanguageCode(DriverContext* ctx);

// 1 when the host program is the Windows directory's explorer.exe (any case).
BOOL LocIsHostExplorer(void);

// 1 for the items that select an input tray (their values pass the model's tray mapping).
BOOL ItemIsTraySelection(UINT16 id);

// Client-side-rendering names. On Vista and later a connection whose name begins with
// "\\CSR|" (any case) followed by the server and a backslash is the client's mirror of the
// server's queue: LocResolveCsrName then writes "\\" + server + "\" + the queue's
// directory-service printer name ("DsSpooler"/"printerName") into buf, when that name is known
// and everything fits; any other queue leaves buf as it is. It returns buf, or NULL without a
// buffer, printer information or printer name. LocResolveCsrPrinterName gives the mapped name,
// or the queue's own name (pPrinterName); LocGetCsrResolvedPrinterName the same for a context.
LPWSTR LocResolveCsrName(HANDLE printer, LPWSTR buf, UINT capacity, struct _PRINTER_INFO_2W* info);
LPWSTR LocResolveCsrPrinterName(HANDLE printer, LPWSTR buf, UINT capacity, struct _PRINTER_INFO_2W* info);
LPWSTR LocGetCsrResolvedPrinterName(DriverContext* ctx, LPWSTR buf, UINT capacity);
VPLX_END_DECLS
