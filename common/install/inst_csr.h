// The clean-up of what the client mirror queues of client-side rendering ("\\CSR|...") left in
// the driver's INI files and in the job-code registry keys, and the machine-wide named mutex of
// the install-time upkeep. The named mutex is taken with a bounded wait and released on every
// path of the function that took it.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;

// The files and keys of the mirror-queue clean-up, by caller.
enum {
    INST_CSR_PRINTER_INIT = 0,    // common files, locale and install-state INI, machine keys
    INST_CSR_ADD_CONNECTION = 1,  // common and per-user files, machine and user keys
    INST_CSR_UPGRADE = 2,         // everything
    INST_CSR_CONVERT = 3,         // everything
    INST_CSR_UI = 4,              // everything
    INST_CSR_QUEUE_VALUES = 5,    // only the job-code values named after this queue
};

// How long the upkeep waits for the named mutex before it gives up its step (ms).
#define INST_MUTEX_WAIT_MS 30000u

VPLX_BEGIN_DECLS
// Takes the machine-wide named mutex, waiting at most INST_MUTEX_WAIT_MS (an abandoned mutex
// counts as taken); 1 when it is held and must be given back with InstReleaseMutex, 0 when it
// could not be had in time. The release returns FALSE, with the reason in the last error, when a
// write made under the mutex could not reach the disk as it was let go (the mutex is let go all
// the same). A hold under which nothing was written is given back with
// InstReleaseMutexAfterReading.
BOOL InstTakeMutex(void);
[[nodiscard]] BOOL InstReleaseMutex(void);
void InstReleaseMutexAfterReading(void);

// 1 on Vista and later when the queue's name begins with "\\CSR|" (any case), else 0.
BOOL InstIsCsrQueue(HANDLE printer, struct _PRINTER_INFO_2W* info);
// 1 on Vista and later when the printer data "printerName" of key "DsSpooler" cannot be read
// into 260 bytes; 0 otherwise and for a NULL handle.
BOOL InstLacksDsPrinterName(HANDLE printer);
// Drops from an ANSI INI file every section whose name begins with "\\CSR|" (case-sensitive),
// from its '[' to just before the next '[' or the end; the two bytes of a double-byte character
// (lead byte 0x81-0x9F or 0xE0-0xFC) are kept or dropped together. The scan ends at the first
// NUL. A file with nothing to drop is left untouched; otherwise the kept bytes replace it
// through a temporary file in the same folder, so a failed write leaves the old file whole. 1
// when the file was read (and rewritten when needed), 0 when it cannot be read or rewritten.
INT32 InstStripCsrSections(LPCWSTR file);
// 2 when the user settings file of the mode exists and its "CSRIniCorrectDone" of section
// "COMMON" is missing or empty; 0 when it is set or the file does not exist; 1 when the path
// cannot be built.
INT32 InstCsrMarkerState(HANDLE printer, struct _PRINTER_INFO_2W* info, INT32 fileMode);
// Strips the user settings file of the mode, then every "*.vsr" setting file of its folder whose
// name begins with the same four characters; when all of them (at least one setting file) were
// stripped, writes "CSRIniCorrectDone" = "1" into "COMMON" (with the marker flag) or deletes that
// key (without it). 1 when the path cannot be built, or when a rewrite or the marker did not reach
// the disk (the reason in the last error; no marker is written then, so the clean-up comes back),
// else 0 (also when a file could not be read: the clean-up stops without the marker).
INT32 InstCsrCleanIniFiles(HANDLE printer, struct _PRINTER_INFO_2W* info, INT32 fileMode, BOOL marker);
// Deletes, one at a time and enumerating again from the first after each delete, the values of
// the key whose names (as ANSI) begin with "\\CSR|". 1 when the key was opened and queried.
INT32 InstDeleteCsrValues(LPCWSTR keyPath, HKEY root);
// Deletes the value named after the printer under every user or machine job-code key that has
// one; 1, or 0 for a NULL name.
INT32 InstDeleteUserJobCodeValues(LPCWSTR printerName);
// The clean-up of a mode (INST_CSR_*): the files first (common, per-user, locale, install-state
// as the mode takes them), then the machine keys, then the user keys; mode 5 deletes only the
// values named after this queue. The caller holds the named mutex for modes 0-4. 0 when it
// ran, 1 without a printer handle or printer information.
INT32 InstCleanCsrEntries(HANDLE printer, struct _PRINTER_INFO_2W* info, BOOL marker, INT32 mode);
// Mode 4 under the named mutex (1 when the mutex cannot be had in time or the clean-up of the
// files cannot reach the disk as it is let go), and mode 5 without it.
INT32 InstCleanCsrEntriesUi(HANDLE printer, struct _PRINTER_INFO_2W* info);
INT32 InstCleanCsrPrinterValues(HANDLE printer, struct _PRINTER_INFO_2W* info);
VPLX_END_DECLS
