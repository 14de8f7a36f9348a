// The print spooler's client interface: printers, drivers, printer data, forms and jobs.
#pragma once
#include "winnt.h"
#include "windef.h"
#include "winerror.h"
#include "minwinbase.h"
#include "wingdi.h"

#ifndef ERROR_PRINTER_DRIVER_ALREADY_INSTALLED
// Each guard in this group yields to winerror.h if that header already defines the code.
#define ERROR_PRINTER_DRIVER_ALREADY_INSTALLED 1795L
#endif
#ifndef ERROR_UNKNOWN_PORT
#define ERROR_UNKNOWN_PORT 1796L
#endif
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_SPL_NO_STARTDOC
#define ERROR_SPL_NO_STARTDOC 3003L
#endif
#ifndef ERROR_SPL_NO_ADDJOB
#define ERROR_SPL_NO_ADDJOB 3004L
#endif
#ifndef ERROR_CAN_NOT_COMPLETE
#define ERROR_CAN_NOT_COMPLETE 1003L
#endif

// --- printers ------------------------------------------------------------------------
typedef struct _PRINTER_INFO_1W {
    DWORD Flags;
    LPWSTR pDescription;
    LPWSTR pName;
    LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;

// When the spooler fills this record, the strings, the devmode and the security descriptor lie in
// the same caller's buffer as the record. They are released with that buffer, never one by one,
// and a copy of the record alone still points into it.
typedef struct _PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    LPDEVMODEW pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    // StartTime and UntilTime are minutes after midnight in UTC, so 90 means 01:30. Equal values
    // mean that the printer is available all day.
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;

typedef struct _PRINTER_INFO_3 {
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
} PRINTER_INFO_3, *PPRINTER_INFO_3, *LPPRINTER_INFO_3;

// The printer's name comes before the server's here, the reverse of PRINTER_INFO_2W, so the start
// of one record cannot be read as the other.
typedef struct _PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;

typedef struct _PRINTER_INFO_5W {
    LPWSTR pPrinterName;
    LPWSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;

// dwAction takes the DSPRINT values, and pszObjectGUID names the printer's object in the
// directory.
typedef struct _PRINTER_INFO_7W {
    LPWSTR pszObjectGUID;
    DWORD dwAction;
} PRINTER_INFO_7W, *PPRINTER_INFO_7W, *LPPRINTER_INFO_7W;

// Levels 8 and 9 have the same layout. Only the Level argument tells the printer's defaults for
// everyone (8) from those of the current user (9), so a wrong level is not caught by the compiler.
typedef struct _PRINTER_INFO_8W {
    LPDEVMODEW pDevMode;
} PRINTER_INFO_8W, *PPRINTER_INFO_8W, *LPPRINTER_INFO_8W;
typedef struct _PRINTER_INFO_9W {
    LPDEVMODEW pDevMode;
} PRINTER_INFO_9W, *PPRINTER_INFO_9W, *LPPRINTER_INFO_9W;

// Passed to OpenPrinterW. DesiredAccess decides what the handle may do later: changing the printer
// needs PRINTER_ACCESS_ADMINISTER at opening, while printing needs just PRINTER_ACCESS_USE.
typedef struct _PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    LPDEVMODEW pDevMode;
    ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;

// The names without a suffix stand for the wide records, in line with TCHAR being WCHAR.
typedef PRINTER_INFO_1W PRINTER_INFO_1;
typedef PRINTER_INFO_2W PRINTER_INFO_2;
typedef PRINTER_INFO_4W PRINTER_INFO_4;
typedef PRINTER_INFO_5W PRINTER_INFO_5;
typedef PRINTER_INFO_7W PRINTER_INFO_7;
typedef PRINTER_INFO_8W PRINTER_INFO_8;
typedef PRINTER_INFO_9W PRINTER_INFO_9;
typedef PRINTER_DEFAULTSW PRINTER_DEFAULTS;
typedef PPRINTER_INFO_2W PPRINTER_INFO_2;
typedef LPPRINTER_INFO_2W LPPRINTER_INFO_2;
typedef LPPRINTER_DEFAULTSW LPPRINTER_DEFAULTS;

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000
#define PRINTER_ATTRIBUTE_FAX 0x00004000
#define PRINTER_ATTRIBUTE_TS 0x00008000
#define PRINTER_ATTRIBUTE_PUSHED_USER 0x00020000
#define PRINTER_ATTRIBUTE_PUSHED_MACHINE 0x00040000
#define PRINTER_ATTRIBUTE_MACHINE 0x00080000
#define PRINTER_ATTRIBUTE_FRIENDLY_NAME 0x00100000
#define PRINTER_ATTRIBUTE_TS_GENERIC_DRIVER 0x00200000

// Status bits combine and 0 means that nothing is reported. A printer that is offline and out of
// paper shows 0x80 | 0x10 = 0x90, so test single bits instead of comparing the whole value.
#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_MANUAL_FEED 0x00000020
#define PRINTER_STATUS_PAPER_PROBLEM 0x00000040
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_IO_ACTIVE 0x00000100
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400
#define PRINTER_STATUS_OUTPUT_BIN_FULL 0x00000800
#define PRINTER_STATUS_NOT_AVAILABLE 0x00001000
#define PRINTER_STATUS_WAITING 0x00002000
#define PRINTER_STATUS_PROCESSING 0x00004000
#define PRINTER_STATUS_INITIALIZING 0x00008000
#define PRINTER_STATUS_WARMING_UP 0x00010000
#define PRINTER_STATUS_TONER_LOW 0x00020000
#define PRINTER_STATUS_NO_TONER 0x00040000
#define PRINTER_STATUS_PAGE_PUNT 0x00080000
#define PRINTER_STATUS_USER_INTERVENTION 0x00100000
#define PRINTER_STATUS_OUT_OF_MEMORY 0x00200000
#define PRINTER_STATUS_DOOR_OPEN 0x00400000
#define PRINTER_STATUS_SERVER_UNKNOWN 0x00800000
#define PRINTER_STATUS_POWER_SAVE 0x01000000

// These are commands for SetPrinterW, not bits. A Command of 0 asks it to apply the record given
// by Level instead.
#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
// This has the same value as PRINTER_ENUM_CONNECTIONS, so the two cannot be told apart. Local
// printers together with connections are 0x02 | 0x04 = 0x06.
#define PRINTER_ENUM_FAVORITE 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_REMOTE 0x00000010
#define PRINTER_ENUM_SHARED 0x00000020
#define PRINTER_ENUM_NETWORK 0x00000040
#define PRINTER_ENUM_EXPAND 0x00004000
#define PRINTER_ENUM_CONTAINER 0x00008000
#define PRINTER_ENUM_ICON8 0x00800000

#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008
// This bit reports that the action is still under way and comes on top of one of the values above,
// so mask it out before comparing dwAction.
#define DSPRINT_PENDING 0x80000000

// Access rights of printers, print servers and jobs.
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
// Servers, printers and jobs use separate bits of one range, so a right meant for one kind of
// object does not pass for a right of another.
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
// PRINTER_ALL_ACCESS does not include this bit; a caller who needs it must ask for it by name.
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_READ (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE)
#define SERVER_WRITE (STANDARD_RIGHTS_WRITE | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_EXECUTE (STANDARD_RIGHTS_EXECUTE | SERVER_ACCESS_ENUMERATE)
// The value is 0xF000C: the four standard rights with administer (4) and use (8).
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
// Reading, writing and executing all come to 0x20008 for a printer, because the standard parts are
// equal too. A granted mask therefore cannot show which of the three was asked for.
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)
#define JOB_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | JOB_ACCESS_ADMINISTER | JOB_ACCESS_READ)
#define JOB_READ (STANDARD_RIGHTS_READ | JOB_ACCESS_READ)
// Writing and executing are both 0x20010 for a job, while reading is 0x20020 through its own bit.
#define JOB_WRITE (STANDARD_RIGHTS_WRITE | JOB_ACCESS_ADMINISTER)
#define JOB_EXECUTE (STANDARD_RIGHTS_EXECUTE | JOB_ACCESS_ADMINISTER)

// The key of the printer data that SetPrinterData and GetPrinterData work on.
#define SPLDS_DRIVER_KEY TEXT("DsDriver")
#define SPLDS_SPOOLER_KEY TEXT("DsSpooler")
#define SPLDS_USER_KEY TEXT("DsUser")
// The SPLREG names are values of the print server, read with GetPrinterDataW on a handle to the
// server rather than to a printer. They are constant literals, while that function takes a plain
// LPWSTR, so C++ callers need a cast or a copy.
#define SPLREG_DEFAULT_SPOOL_DIRECTORY TEXT("DefaultSpoolDirectory")
#define SPLREG_ARCHITECTURE TEXT("Architecture")
#define SPLREG_MAJOR_VERSION TEXT("MajorVersion")
#define SPLREG_MINOR_VERSION TEXT("MinorVersion")
#define SPLREG_OS_VERSION TEXT("OSVersion")
#define SPLREG_OS_VERSIONEX TEXT("OSVersionEx")
#define SPLREG_DS_PRESENT TEXT("DsPresent")
#define SPLREG_DNS_MACHINE_NAME TEXT("DNSMachineName")

// One element of the array that EnumPrinterDataExW writes. cbValueName and cbData are bytes, and
// both pointers lead into the same buffer as the array, so the elements are valid only as long as
// that buffer is.
typedef struct _PRINTER_ENUM_VALUESW {
    LPWSTR pValueName;
    DWORD cbValueName;
    DWORD dwType;
    LPBYTE pData;
    DWORD cbData;
} PRINTER_ENUM_VALUESW, *PPRINTER_ENUM_VALUESW, *LPPRINTER_ENUM_VALUESW;
typedef PRINTER_ENUM_VALUESW PRINTER_ENUM_VALUES;
typedef PPRINTER_ENUM_VALUESW PPRINTER_ENUM_VALUES;

// --- drivers -------------------------------------------------------------------------
typedef struct _DRIVER_INFO_1W {
    LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

// cVersion is followed by 4 bytes of padding before the five pointers, hence 8 + 40 = 48 bytes.
typedef struct _DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;

// The first six fields match DRIVER_INFO_2W in order and offset; the level 3 fields follow them.
// The size is 8 + 9 * 8 = 80 bytes.
typedef struct _DRIVER_INFO_3W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
    LPWSTR pHelpFile;
    // Unlike the other strings this is a list: each file name has its terminator and an extra zero
    // ends it. Copying it as a single string would keep just the first file.
    LPWSTR pDependentFiles;
    LPWSTR pMonitorName;
    LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W, *LPDRIVER_INFO_3W;

typedef DRIVER_INFO_1W DRIVER_INFO_1;
typedef DRIVER_INFO_2W DRIVER_INFO_2;
typedef DRIVER_INFO_3W DRIVER_INFO_3;
typedef PDRIVER_INFO_2W PDRIVER_INFO_2;
typedef PDRIVER_INFO_3W PDRIVER_INFO_3;

// The first four flags are alternative ways to treat existing files, so one of them is chosen.
// APD_COPY_FROM_DIRECTORY is added to that choice.
#define APD_STRICT_UPGRADE 0x00000001
#define APD_STRICT_DOWNGRADE 0x00000002
#define APD_COPY_ALL_FILES 0x00000004
#define APD_COPY_NEW_FILES 0x00000008
#define APD_COPY_FROM_DIRECTORY 0x00000010

#define DPD_DELETE_UNUSED_FILES 0x00000001
// With this flag the dwVersionFlag of DeletePrinterDriverExW names the version to remove; without
// it that argument has no effect.
#define DPD_DELETE_SPECIFIC_VERSION 0x00000002
#define DPD_DELETE_ALL_FILES 0x00000004

// --- forms ---------------------------------------------------------------------------
typedef struct _FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    // Form sizes are in thousandths of a millimetre: A4 is 210000 by 297000. Devmode paper sizes
    // are in tenths of a millimetre, so converting to them divides by 100.
    SIZEL Size;
    // This uses the same unit as Size and is measured from the top left corner of the sheet, so
    // right and bottom are positions and not margins.
    RECTL ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;
typedef FORM_INFO_1W FORM_INFO_1;
typedef PFORM_INFO_1W PFORM_INFO_1;

// Being 0, this cannot be tested with &; a user's form is one with neither of the other two flags.
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

// --- jobs ----------------------------------------------------------------------------
typedef struct _JOB_INFO_1W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pDatatype;
    // When this text is present it takes the place of the Status bits, so look at it first and
    // read Status only if it is null.
    LPWSTR pStatus;
    DWORD Status;
    DWORD Priority;
    // The place in the queue changes as other jobs finish; use JobId to recognise a job again.
    DWORD Position;
    DWORD TotalPages;
    DWORD PagesPrinted;
    // The time is in UTC and must be converted before it is shown as local time.
    SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;

// Level 2 does not extend level 1: pNotifyName comes before pDatatype, so the offsets differ from
// there on. Read a record only as the level it was requested with.
typedef struct _JOB_INFO_2W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pNotifyName;
    LPWSTR pDatatype;
    LPWSTR pPrintProcessor;
    LPWSTR pParameters;
    LPWSTR pDriverName;
    LPDEVMODEW pDevMode;
    LPWSTR pStatus;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD TotalPages;
    DWORD Size;
    SYSTEMTIME Submitted;
    // Milliseconds since the job began printing, not a time of day.
    DWORD Time;
    DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;
typedef JOB_INFO_1W JOB_INFO_1;
typedef JOB_INFO_2W JOB_INFO_2;

// Passed to StartDocPrinterW at level 1. A null pOutputFile sends the job to the printer's port,
// and a null pDatatype uses the printer's default data type.
typedef struct _DOC_INFO_1W {
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;
typedef DOC_INFO_1W DOC_INFO_1;

// Commands for SetJobW, one for each call. They are numbers and not bits: 3 is cancel, not pause
// with resume.
#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

// Unlike the commands above these are bits, and a job can have several: printing while still being
// spooled is 0x10 | 0x08 = 0x18.
#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

// 0 stands for no priority given and lies outside the valid range of 1 (lowest) to 99 (highest).
// The default equals the lowest.
#define NO_PRIORITY 0
#define MAX_PRIORITY 99
#define MIN_PRIORITY 1
#define DEF_PRIORITY 1

// The checks stop the build if a type's size or the packing differs from 64-bit Windows.
// PRINTER_INFO_1W is 4 bytes, 4 of padding and three pointers, which makes 32. PRINTER_INFO_5W has
// 28 bytes of fields, rounded up to 32 by the pointers' alignment.
static_assert(sizeof(PRINTER_INFO_1W) == 32 && sizeof(PRINTER_INFO_2W) == 136 && sizeof(PRINTER_INFO_4W) == 24 &&
                  sizeof(PRINTER_INFO_5W) == 32 && sizeof(PRINTER_INFO_7W) == 16,
              "PRINTER_INFO records");
// Twelve pointers precede pSecurityDescriptor, so it starts at 12 * 8 = 96. The eight DWORDs
// follow at 104, and the last of them lies at 104 + 7 * 4 = 132. The offsets catch misplaced
// fields that leave the total size unchanged.
static_assert(offsetof(PRINTER_INFO_2W, pSecurityDescriptor) == 96 && offsetof(PRINTER_INFO_2W, Attributes) == 104 &&
                  offsetof(PRINTER_INFO_2W, AveragePPM) == 132,
              "PRINTER_INFO_2W offsets");
static_assert(sizeof(DRIVER_INFO_2W) == 48 && sizeof(DRIVER_INFO_3W) == 80 && sizeof(FORM_INFO_1W) == 40,
              "driver and form records");
// JOB_INFO_2W has 8 bytes for the padded id, 96 for twelve pointers, 28 for seven DWORDs, 16 for
// the time and 8 for the last two: 156, rounded up to 160.
static_assert(sizeof(JOB_INFO_1W) == 96 && sizeof(JOB_INFO_2W) == 160 && sizeof(PRINTER_ENUM_VALUESW) == 32,
              "job and printer-data records");

VPLX_BEGIN_DECLS
BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
// Handles from OpenPrinterW and AddPrinterW are both released here, not with CloseHandle.
BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// The usual pattern is two calls: the first with cbBuf 0 fails with ERROR_INSUFFICIENT_BUFFER and
// sets pcbNeeded, the second passes a buffer of that many bytes. The size covers the strings
// behind the record, so sizeof of the record is not enough. The data may grow between the calls,
// so the second one can fail the same way.
BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// The handle stays open after this call and still needs ClosePrinter. A printer with jobs in its
// queue is only marked for deletion until they are done.
BOOL WINAPI DeletePrinter(HANDLE hPrinter);
BOOL WINAPI DeletePrinterConnectionW(LPWSTR pName);
// pcReturned is the number of records at the start of the buffer; pcbNeeded is in bytes and
// includes their strings, so it cannot be divided by the record's size to get a count.
BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned);

// The printer data functions return the error code itself, with 0 for success, unlike the BOOL
// functions around them. Treating the result as a BOOL reverses its meaning. A short buffer gives
// ERROR_MORE_DATA here.
DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded);
DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                               DWORD nSize, LPDWORD pcbNeeded);
DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                               DWORD cbData);
DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);
DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
DWORD WINAPI DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName);
// Returns one value for each dwIndex, starting at 0, until ERROR_NO_MORE_ITEMS. Both name and data
// sizes are in bytes, although RegEnumValueW counts its names in characters.
DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                              LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData);
DWORD WINAPI EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                LPDWORD pcbEnumValues, LPDWORD pnEnumValues);
// pSubkey receives a list of names, each with its terminator and the list ended by an extra zero.
// cbSubkey is in bytes, so it is twice the number of characters.
DWORD WINAPI EnumPrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName, LPWSTR pSubkey, DWORD cbSubkey, LPDWORD pcbSubkey);

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded);
// Despite its byte pointer, pDriverDirectory receives a plain wide string with the path, not a
// record.
BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                       LPDWORD pcbNeeded);
BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
BOOL WINAPI AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD dwFileCopyFlags);
BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName);
BOOL WINAPI DeletePrinterDriverExW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName, DWORD dwDeleteFlag,
                                   DWORD dwVersionFlag);
BOOL WINAPI EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                LPDWORD pcbNeeded, LPDWORD pcReturned);

BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);

// Returns the job's id, or 0 on failure. A job runs StartDocPrinterW, StartPagePrinter,
// WritePrinter as often as needed, EndPagePrinter and EndDocPrinter, all on one handle; writing
// before a document is started fails with ERROR_SPL_NO_STARTDOC.
DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
// cbBuf and pcWritten are bytes. Compare the two even after success, since fewer bytes may have
// been taken than were offered.
BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
BOOL WINAPI AbortPrinter(HANDLE hPrinter);
BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// With Level 0 and a null pJob only Command is carried out; with a record and Command 0 only the
// job's settings change.
BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// FirstJob is a position in the queue counted from 0, not a job id, and NoJobs limits how many are
// returned.
BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                      LPDWORD pcbNeeded, LPDWORD pcReturned);

// Impersonation inside the spooler: RevertToPrinterSelf returns the client's token and runs
// the thread as the spooler; ImpersonatePrinterClient takes that token back (and closes it).
HANDLE WINAPI RevertToPrinterSelf(void);
// Keep the token between the two calls and hand it back on each way out, error paths included;
// otherwise the thread goes on running as the spooler. It cannot be used again afterwards.
BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);

// The printer interface of a printer's driver (its configuration library) answering for the
// printer: DocumentPropertiesW through DrvDocumentPropertySheets without a sheet (fMode 0: the
// size of the driver's devmode), or with DM_IN_PROMPT as the top function of the common
// property-sheet service (IDOK when the sheet reported a positive result, IDCANCEL otherwise);
// DeviceCapabilitiesW through DrvDeviceCapabilities. -1 when the printer does not open or its
// interface cannot be loaded.
LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                PDEVMODEW pDevModeInput, DWORD fMode);
// With a null pOutput the answer is the number of entries, which the caller multiplies by the size
// of one. That size depends on fwCapability in spite of the LPWSTR type: DC_PAPERS writes WORDs,
// while DC_PAPERNAMES writes 64 characters for each name, so 10 papers need 640 characters.
int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode);
VPLX_END_DECLS
