// The driver's side of the print-server configuration module: whether the module serves a
// queue, the binding of its fifteen exports for one operation, the server type check, the
// synchronisation of a queue from its server (the device-information section, the user settings
// file with its preset and quality files, the printer-property items kept as printer data) and
// the pull of one printer-data value.
//
// What the server sends (file names, values, files) is outside input: a file name the server
// lists is taken only when it is a plain file name, and a value is taken only with the size the
// item has.
#pragma once
#include "settings/context/context.h"
#include "devcomm/srv_iface.h"
#include "settings/items/item_tables.h"

// Feature bit of road B (this build's road).
#define SRV_FEATURE_BIT FEATURE_BIT_SERVER_SYNC
// The device-information file, the fetch-file table's row: the file whose empty answer stands for
// an empty local copy.
#define SRV_DEVICE_INFO_FILE_A "VX00C171.ini"
#define SRV_DEVICE_INFO_FILE TEXT("VX00C171.ini")

// One operation's state: the bound exports, the module, what VHGetServerType told, the
// connection and the scratch names.
typedef struct _ServerModuleState {
    VHRegFileGetSizeFn regFileGetSize;
    VHRegFileGetDataFn regFileGetData;
    VHGetPrinterDataFn getPrinterData;
    VHGetPrinterDataSizeFn getPrinterDataSize;
    VHDevmodeFn devmode;
    VHDevmodeSizeFn devmodeSize;
    VHSetDevmodeFn setDevmode;
    VHSaveDevmodeClearFn saveDevmodeClear;
    VHGetDataFileFn getDataFile;
    VHPrintConfigDisConnectFn disconnect;
    VHPrintConfigConnectFn connect;
    VHPrintConfigConnectExFn connectEx;
    VHSaveInformationClearFn saveInformationClear;
    VHClientOSTypeFn clientOSType;
    VHGetServerTypeFn getServerType;
    HMODULE module;
    BYTE type;
    BOOL refused;
    WCHAR serverPrinter[SRV_NAME_CHARS];
    CHAR serverPrinterAnsi[SRV_NAME_CHARS];
    BYTE extra[SRV_EXTRA_BYTES];
    BYTE connectionInfo[SRV_CONNECTION_INFO_BYTES];
    UINT64 connection;
    OSVERSIONINFOW clientVersion;
    CHAR scratchAnsi[2][SRV_NAME_CHARS];
    WCHAR scratchWide[2][SRV_NAME_CHARS];
} ServerModuleState;

// The module of a setting of the road switch: the feature bit that chooses it, its file in the
// system directory and its switch value under SRV_SWITCH_KEY.
typedef struct _SrvModuleRow {
    UINT featureBit;
    LPCWSTR module;
    LPCWSTR switchValue;
} SrvModuleRow;

// A file every synchronisation fetches from the server, with the handler run on the local copy.
typedef INT32 (*SrvFetchHandler)(LPCWSTR path, struct _ServerModuleState* s, DriverContext* ctx);
typedef struct _SrvFetchFileRow {
    LPCSTR file;
    SrvFetchHandler handler;
} SrvFetchFileRow;

// Answers of SrvServerConnectionState.
enum { SRV_STATE_NONE = 0, SRV_STATE_SYNCHRONISED = 1, SRV_STATE_AVAILABLE = 2 };

VPLX_BEGIN_DECLS
// ---- tables --------------------------------------------------------------------------------------------
// The module of the road switch's setting given as a mask of feature bits (bit n for feature bit
// n): the first row whose bit is set (road B before road A), or NULL when neither is.
const SrvModuleRow* SrvModuleOfFeatureBits(UINT32 bits);
// The module of this build's setting.
const SrvModuleRow* SrvCurrentModule(void);
// The fetch-file table and its row count.
const SrvFetchFileRow* SrvFetchFiles(UINT* count);

// ---- availability and binding ---------------------------------------------------------------------
// The registry switch reads exactly 1 (4 bytes), the module file is in the system directory and
// the machine is a Terminal Server.
BOOL SrvIsAvailable(HANDLE printer);
// The module's path in the system directory into buf (MAX_PATH); FALSE when it does not fit.
BOOL SrvModulePath(LPWSTR buf, UINT capacity);
// Zeroes the state, loads the module and resolves all fifteen exports; FALSE when the module
// does not load or an export is missing (SrvRelease frees what was loaded in every case).
BOOL SrvBindModule(ServerModuleState* s);
// The bit of an export's slot in ServerModuleState (the export slots come first, in the order
// of the names), for SrvBindModuleExcept's mask.
#define SRV_SLOT_BIT(field) (1u << (offsetof(ServerModuleState, field) / sizeof(void*)))
// SrvBindModule without the exports whose slot bits are in `unneeded`: those slots stay empty
// and need not be exported.
BOOL SrvBindModuleExcept(ServerModuleState* s, UINT32 unneeded);
// Disconnects when connected and frees the module.
void SrvRelease(ServerModuleState* s);
// VHGetServerType for the printer: keeps the server printer name, wide and ANSI, whatever the
// type, and a served type (19 becomes 17 and marks the exchange refused). TRUE for a served type
// (17 or 18). The raw answer goes to *raw when given.
BOOL SrvReadServerType(ServerModuleState* s, LPCWSTR printer, DWORD* raw);

// ---- names ---------------------------------------------------------------------------------------------
// The printer name without '"', '*', '/', '<', '>', '?', '\' and '|' into out (capacity
// characters); FALSE when it does not fit or what is left is not a plain file name.
BOOL SrvSanitizeName(LPCWSTR name, LPWSTR out, UINT capacity);
// A plain file name: not empty, not "." or "..", no path separator, drive colon, control
// character or wildcard, at most MAX_PATH - 1 characters.
BOOL SrvIsPlainFileName(LPCWSTR name);
BOOL SrvIsPlainFileNameA(LPCSTR name);
// The part of an ANSI list entry after its last backslash into out (capacity bytes), when the
// entry has a backslash and that part is a plain file name.
BOOL SrvListedFileName(LPCSTR entry, LPSTR out, UINT capacity);

// ---- synchronisation --------------------------------------------------------------------------------
// The opening of one exchange with the printer's server queue: binds the module (without the
// `unneeded` exports), reads the server type, clears the server's saved information (a refused
// exchange stops there), connects (through VHPrintConfigConnectEx when `extended`) and asks the
// client's operating system version. The connection stays in s for the caller to close. 1, or
// 0 at the first step that fails.
INT32 SrvOpenExchange(ServerModuleState* s, DriverContext* ctx, UINT32 unneeded, BOOL extended);
// The remote name of a file for the client's operating system ("%SystemDrive%\_vplx\<file>" for
// NT 5 and later, "%SystemRoot%\<file>" before and on Windows 9x), ANSI; FALSE when it does not fit.
BOOL SrvRemoteName(const ServerModuleState* s, LPCSTR file, LPSTR out, UINT capacity);
// A local name given to the module as the driver reaches it: its "%SystemDrive%" prefix (any
// case) becomes the drive of the Windows directory. FALSE without that prefix or when it does
// not fit.
BOOL SrvExpandLocal(LPCSTR local, LPWSTR out, UINT capacity);
// Fetches one remote file to a local path (the module writes it); an empty remote
// device-information file gives an empty local file. 1 when the last module call answered 0.
INT32 SrvFetchFile(ServerModuleState* s, LPCSTR remote, LPCSTR local, LPCWSTR fileName);
// The folder of the printer under the data directory ("%SystemDrive%\_vplx\<printer>" for the
// module, and the same on the drive of the Windows directory locally).
BOOL SrvPrinterFolder(DriverContext* ctx, LPWSTR folder, UINT capacity);
// Road B's fetch of the device-information file, the user settings file and its listed preset
// and quality files into the printer's folder.
INT32 SrvFetchServerFiles(ServerModuleState* s, DriverContext* ctx);
// Every printer-property item of the server queue's printer data into the local queue and the
// context; then "PresetRefresh" := 1.
INT32 SrvPullPrinterItems(ServerModuleState* s, DriverContext* ctx);
// "PresetRefresh" := 1 in printer data and in the user settings file.
void SrvMarkPresetRefresh(DriverContext* ctx);
// A 4-byte REG_BINARY value of the queue; FALSE when it cannot be read with that size.
BOOL SrvReadPrinterDword(HANDLE printer, LPCWSTR name, UINT32* value);
// The handler of the fetched device-information file (its local path): the server printer's
// section into the context and saved as this printer's section of the device-information cache,
// then "PresetRefresh" := 1; without a "BidiFlag" there, this printer's section is
// deleted. 1, or 0 for missing arguments.
INT32 SrvMergeDeviceSection(LPCWSTR path, ServerModuleState* s, DriverContext* ctx);
BOOL SrvWritePrinterDword(HANDLE printer, LPCWSTR name, UINT32 value);
// A per-user settings file (not the data directory's own copy) takes the lists of the server's
// copy in the printer's folder (the server printer's section): the custom-size and watermark
// counts and sections, the preset and quality lists with each entry's file as its base name in
// the data directory, and those files loaded from the printer's folder and saved as this
// printer's. 1 when copied; 0 for the common copy, without a server copy or server printer name.
INT32 SrvCopyUserLists(ServerModuleState* s, DriverContext* ctx);
// The server's copy of the user settings file: its name in the printer's folder (the flag
// file) into out (capacity characters); FALSE without a user file, a printer folder or room.
BOOL SrvServerUserFileCopy(DriverContext* ctx, LPWSTR out, UINT capacity);
// "MirvexFlg" of the flag file: the server's files are fetched (1), the user lists copied (2).
enum { SRV_LISTS_FETCHED = 1, SRV_LISTS_COPIED = 2 };
// 0: no server module for the queue (not a Terminal Server, or the module is not usable); 1: the
// queue was synchronised from its server (printer data "MirvexConnection" is 1); 2: the module
// is there but the queue is not synchronised.
INT32 SrvServerConnectionState(DriverContext* ctx);
// Synchronises the queue from its server (state 2); 1 also for state 1, 0 for state 0 or any
// failure. On success "MirvexConnection" and "MirvexIni" := 1.
INT32 SrvSyncFromServerMirvex(DriverContext* ctx);
// Road A of the synchronisation (the other setting of the road switch): as road B for the
// states; in state 2 the device-information file, the printer-property items and the device
// section. On success "MirvexConnection" := 1.
INT32 SrvSyncFromServerBidi(DriverContext* ctx);
// The server's devmode of exactly the exchange size into `devmode` (DmGetExchangeSize bytes; left
// as it was on failure) when a type-18 server serves the queue; the raw server type into *type
// when given. 1 on success.
INT32 SrvGetServerDevmode(DriverContext* ctx, BYTE* devmode, BYTE* type);
// 1 when the server type is 17 or 18 and the server took the information clear.
INT32 SrvCheckServerType(DriverContext* ctx);
// The raw server type in the first byte of *record; 0 when the module is not available.
INT32 SrvQueryServerConnectionType(HANDLE printer, LPCWSTR printerName, BYTE* record);
// 1 when the print-server module answers that a server serves the printer name without a devmode
// of its own (server type 17); 0 for any other type and without the module.
BOOL InstIsServerConnectionType17(HANDLE printer, LPCWSTR printerName);
// The server queue's "PrinterDriverData" value of that name when it has exactly the expected
// size: into buffer (when given) and stored in the local queue under regType; 1 then, else 0.
// state is the operation's module state.
INT32 SrvPullPrinterData(HANDLE printer, LPCWSTR valueName, DWORD* type, BYTE* buffer, DWORD expected, DWORD* size,
                         DWORD regType, struct _ServerModuleState* state);
VPLX_END_DECLS
