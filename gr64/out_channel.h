// The output channel of a document: the output library that carries the job's bytes to the
// spooler (its DrvSpl... functions, looked up by name each time they are needed), or the
// interface table of the first output filter of a filter chain; the JOBNAME and NOTIFICATION
// lines of the job header and the settings record of the first page.
#pragma once
#include <windows.h>
#include "cmd_writer.h"
#include "devcomm/plugin.h"

// Entry points of the output library.
typedef HANDLE(WINAPI* OutSplStartDocFn)(HANDLE printer, DWORD jobId);
typedef BOOL(WINAPI* OutSplHandleFn)(HANDLE spoolHandle);

#define OUT_SPL_START_DOC_EX "DrvSplStartDocEx"
#define OUT_SPL_START_DOC "DrvSplStartDoc"
#define OUT_SPL_START_PAGE "DrvSplStartPage"
#define OUT_SPL_WRITE "DrvSplWritePrinter"
#define OUT_SPL_END_PAGE "DrvSplEndPage"
#define OUT_SPL_END_DOC "DrvSplEndDoc"
#define OUT_SPL_CLOSE "DrvSplClose"

// The filter chain is a PluginIdList of the plug-in registry: the install paths of the filters,
// then the output library's path, then a null entry; count = filters + 2.

// The interface table of an output filter for version 256: a 4-byte header and seven 8-byte
// entry points, packed (read through memcpy).
#define FILTER_INTERFACE_VERSION 256
#define FILTER_OFS_OPEN 4
#define FILTER_OFS_CLOSE 12
#define FILTER_OFS_START_DOC 20
#define FILTER_OFS_END_DOC 28
#define FILTER_OFS_START_PAGE 36
#define FILTER_OFS_END_PAGE 44
#define FILTER_OFS_WRITE 52
#define FILTER_TABLE_BYTES 60
typedef struct _FilterInterfaceTable {
    BYTE bytes[FILTER_TABLE_BYTES];
} FilterInterfaceTable;

typedef BOOL(WINAPI* FilterOpenFn)(HANDLE* spoolHandle, LPSTR* chain);
typedef BOOL(WINAPI* FilterHandleFn)(HANDLE spoolHandle);
typedef BOOL(WINAPI* FilterStartDocFn)(HANDLE spoolHandle, HANDLE printer, DWORD jobId);
typedef BOOL(WINAPI* FilterGetInterfaceFn)(DWORD version, FilterInterfaceTable** table);
typedef BOOL(WINAPI* FilterDisposeInterfaceFn)(FilterInterfaceTable* table);

// The prefix of the JOBNAME line and the most name bytes it carries.
#define OUT_JOBNAME_PREFIX "@PJL SET JOBNAME = \""
#define OUT_JOBNAME_PREFIX_BYTES 20
#define OUT_JOBNAME_LIMIT 252
#define OUT_NOTIFICATION_BYTES 37

// Merge flags of the document start.
#define DOC_MERGE_FLAGS 0x20008u

VPLX_BEGIN_DECLS

// The filter chain of `count` filter install paths (NULL entries are left out) and the output
// library's path, from the global heap; NULL when memory is short or there is no path.
PluginIdList* FilterChainBuild(const LPCSTR* installPaths, UINT32 count, LPCSTR libraryPath);
void FilterChainFree(PluginIdList* chain);
// Binds the first filter's interface table from the output module; 1 when bound.
BOOL FilterBindInterface(PDEV* device);

// 1 when the item is offered for the model, has a description node and its option is not
// disabled by the rules.
BOOL PdevIsItemUsable(DriverContext* ctx, UINT16 itemId, UINT16 option);

// The JOBNAME line of the document name (the name made safe by PjlMakeSafeText: cut to the
// line limit, double quotes made apostrophes, control bytes made blanks, a lead byte without
// its trail byte dropped) into `line` (OUT_JOBNAME_LIMIT + 3 bytes); its length.
DWORD OutFormatJobName(const BYTE* name, DWORD nameLength, UINT codePage, BYTE* line);
// The NOTIFICATION line of the value into `line` (OUT_NOTIFICATION_BYTES bytes).
void OutFormatNotification(DWORD value, BYTE* line);
// The notification value of the context: what is selected and what the model supports.
DWORD OutNotificationValue(DriverContext* ctx);

// The document-start refresh of the context's settings: the devmode copy merged with the flags
// (a failed merge does not stop the document) and the preview flag set. 1.
INT32 DocRefreshSettings(DriverContext* ctx, const BYTE* devmodeCopy, UINT32 flags, HANDLE printer, DWORD jobId);

VPLX_END_DECLS
