// The interface of the printer maker's print-server configuration module "ZOZERARI.dll" (system
// directory): its fifteen exports with their argument and result widths, the server types and
// the buffer sizes. The module's own code and the driver both declare the exports from these
// types, so the integer widths agree on both sides.
#pragma once
#include <windows.h>

#define SRV_MODULE_NAME TEXT("ZOZERARI.dll")
#define SRV_SWITCH_KEY TEXT("Software\\ZANDO\\Proxa Printer Driver")
#define SRV_SWITCH_VALUE TEXT("VHBIDI_FLG")
// The module and switch of road A, the road of the other setting of the road switch.
#define SRV_ROAD_A_MODULE_NAME TEXT("DARODADA.dll")
#define SRV_ROAD_A_SWITCH_VALUE TEXT("MIRVEX_FLG")

// Server types of VHGetServerType; any other value: no server serves the printer.
enum { SRV_TYPE_SERVED = 17, SRV_TYPE_DEVMODE = 18, SRV_TYPE_REFUSED = 19 };

// Buffer sizes the exports take.
#define SRV_NAME_CHARS 260u
#define SRV_NAME_BYTES 520u   // the wide server printer name buffer
#define SRV_EXTRA_BYTES 512u  // the second output of VHGetServerType
#define SRV_CONNECTION_INFO_BYTES 514u

// Every export answers 0 for success unless said otherwise; names are ANSI unless wide.
typedef HANDLE SRV_CONNECTION;
// The server type in the low byte of the answer (no other bit set for a served printer).
typedef DWORD (*VHGetServerTypeFn)(LPCWSTR printer, DWORD nameBytes, DWORD extraBytes, LPWSTR serverPrinter, BYTE* extra);
typedef DWORD (*VHSaveInformationClearFn)(LPCWSTR printer, BYTE type);
typedef DWORD (*VHPrintConfigConnectFn)(BYTE type, SRV_CONNECTION* connection, BYTE* connectionInfo);
typedef DWORD (*VHPrintConfigConnectExFn)(BYTE type, SRV_CONNECTION* connection, BYTE* connectionInfo, BYTE* extra,
                                          DWORD* word);
typedef DWORD (*VHClientOSTypeFn)(SRV_CONNECTION connection, BYTE type, OSVERSIONINFOW* version);
typedef DWORD (*VHPrintConfigDisConnectFn)(SRV_CONNECTION connection, BYTE* connectionInfo, BYTE type);
typedef DWORD (*VHRegFileGetSizeFn)(SRV_CONNECTION connection, BYTE type, LPCSTR remote, BYTE one, void* reserved,
                                    DWORD* size);
typedef DWORD (*VHRegFileGetDataFn)(SRV_CONNECTION connection, BYTE type, LPCSTR remote, BYTE* buffer, DWORD size);
typedef DWORD (*VHGetDataFileFn)(SRV_CONNECTION connection, BYTE type, LPCSTR remote, LPCSTR local, DWORD zero1, DWORD zero2,
                                 DWORD size);
typedef DWORD (*VHGetPrinterDataSizeFn)(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, LPCSTR key, LPCSTR value,
                                        DWORD* size);
typedef DWORD (*VHGetPrinterDataFn)(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, LPCSTR key, LPCSTR value,
                                    DWORD size, BYTE* buffer);
typedef DWORD (*VHDevmodeSizeFn)(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, DWORD* size);
typedef DWORD (*VHDevmodeFn)(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, DWORD size, BYTE* devmode);
typedef DWORD (*VHSetDevmodeFn)(BYTE type, LPCWSTR printer, LPCWSTR libraryPath, LPCWSTR function, DWORD zero1, DWORD zero2);
typedef DWORD (*VHSaveDevmodeClearFn)(LPCWSTR printer, BYTE type);

// The export names in the order of the driver's state record.
#define SRV_EXPORT_NAMES                                                                                              \
    "VHRegFileGetSize", "VHRegFileGetData", "VHGetPrinterData", "VHGetPrinterDataSize", "VHDevmode", "VHDevmodeSize", \
        "VHSetDevmode", "VHSaveDevmodeClear", "VHGetDataFile", "VHPrintConfigDisConnect", "VHPrintConfigConnect",     \
        "VHPrintConfigConnectEx", "VHSaveInformationClear", "VHClientOSType", "VHGetServerType"
#define SRV_EXPORT_COUNT 15
