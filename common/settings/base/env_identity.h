// The printer identity of a driver context, as the environment code learns it from the
// spooler: the queue's qualified and plain names, the driver name, the caller's copies of the
// printer and driver records, whether the queue is a connection and its attributes. The env
// and name-lookup files own it; other libraries ask LocGetPrinterName, LocGetDriverName,
// EnvIsConnection and EnvTestPrinterAttributes.
#pragma once
#include <windows.h>

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

enum { ENV_NAME_CHARS = 261 };  // printer and driver names with their terminator

enum {
    ENV_SERVER_UNKNOWN = 0,
    ENV_SERVER_CONNECTION = 1,
    ENV_SERVER_LOCAL = 2,
};

typedef struct _PrinterIdentity {
    WCHAR printerName[ENV_NAME_CHARS];       // qualified with the server on a connection
    WCHAR plainPrinterName[ENV_NAME_CHARS];  // as the spooler names the queue
    WCHAR driverName[ENV_NAME_CHARS];
    struct _PRINTER_INFO_2W* printerInfo;  // the caller's record, copied (or NULL)
    struct _DRIVER_INFO_3W* driverInfo;    // the caller's record, copied (or NULL)
    INT32 serverKind;                      // ENV_SERVER_*
    INT32 attributesKnown;
    UINT32 printerAttributes;
} PrinterIdentity;
