// Shared internals of the spooler: its handle table, the packing of records and their
// strings into a caller's buffer, the printer rows of machine.db and the call counters.
#pragma once
#include "keytree.h"
#include "security_internal.h"
#include <string>
#include <vector>

struct PlatFormDef {
    const char16_t* name;
    LONG cx, cy;
};
const PlatFormDef* PlatBuiltinForms(size_t* count);

// --- text ---------------------------------------------------------------------------------
// An optional UTF-16 text: the database's NULL and the records' null pointers.
struct SplStr {
    bool set = false;
    std::u16string s;
};
SplStr SplS(LPCWSTR p);
SplStr SplS(const std::u16string& s);
std::string SplU8(const std::u16string& s);
std::u16string SplW(const std::string& utf8);
// Binds an optional text (NULL when unset).
void SplBind(PlatStmt& st, int i, const SplStr& s);
SplStr SplCol(PlatStmt& st, int c);

// --- packing ------------------------------------------------------------------------------
// Places strings and blobs at the end of a caller's buffer, downwards from its end, behind
// the fixed records at its start. A packer without a buffer only measures: Need() is then
// the size that a buffer must have.
class SplPacker {
public:
    SplPacker(BYTE* buf, size_t cb, size_t fixed);
    LPWSTR Str(const SplStr& s);
    LPWSTR Str(LPCWSTR s);
    // A multi-string (NUL-separated, ending in two NULs) given as UTF-16 units.
    LPWSTR Multi(const std::u16string& units);
    // Bytes aligned to 8 (devmodes, security descriptors, data); null for empty input
    // unless `keepEmpty`.
    BYTE* Blob(const std::string& bytes, bool keepEmpty = false);
    size_t Need() const;
    bool Measuring() const { return measure_; }

private:
    BYTE* buf_;
    size_t end_;
    size_t fixed_;
    size_t used_ = 0;
    bool measure_;
};
// Runs `fill` once to measure and, when the buffer is large enough, once to write. Sets
// *pcbNeeded. FALSE with ERROR_INSUFFICIENT_BUFFER when it is too small.
template <typename Fill> BOOL SplPack(LPBYTE buf, DWORD cb, LPDWORD pcbNeeded, size_t fixed, Fill fill)
{
    SplPacker m(nullptr, 0, fixed);
    fill(m, nullptr);
    size_t need = m.Need();
    if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(need);
    if (!buf || cb < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    SplPacker w(buf, cb, fixed);
    fill(w, buf);
    return TRUE;
}

// SplPack of one fixed record: `fill` (packer, record) sets the record's fields, which is then
// copied to the start of the buffer when it is written.
template <typename Record, typename Fill> BOOL SplPackRecord(LPBYTE buf, DWORD cb, LPDWORD pcbNeeded, Fill fill)
{
    return SplPack(buf, cb, pcbNeeded, sizeof(Record), [&](SplPacker& pk, BYTE* out) {
        Record r;
        fill(pk, r);
        if (out) memcpy(out, &r, sizeof r);
    });
}

// --- handles ------------------------------------------------------------------------------
enum SplKind { SPL_SERVER = 1, SPL_PRINTER = 2 };
struct SplHandle {
    SplKind kind = SPL_PRINTER;
    int64_t printer = 0;
    ACCESS_MASK granted = 0;
    DWORD generation = 0;
    SplStr datatype;        // PRINTER_DEFAULTS
    std::string devmode;    // PRINTER_DEFAULTS, empty when none
    DWORD job = 0;          // the document begun by StartDocPrinter, 0 when none
    std::string spoolPath;  // host path of that document's spool file
};
HANDLE SplHandleNew(const SplHandle& h);
// A copy of the handle's state; FALSE with ERROR_INVALID_HANDLE.
bool SplHandleGet(HANDLE h, SplHandle* out);
// The kind, printer and root generation of a handle, without copying the rest of its state;
// FALSE (the last error untouched) for a handle that is not open.
bool SplHandlePrinter(HANDLE h, SplKind* kind, int64_t* printer, DWORD* generation);
bool SplHandleUpdate(HANDLE h, const SplHandle& in);
bool SplHandleClose(HANDLE h);
// The printer handles of this process with a document begun and not yet ended.
std::vector<HANDLE> SplHandlesWithDocument();
// Deletes the spooling jobs whose process is gone (killed before it ended its document), with
// their spool files and the port's output of them, and once a process and root the spool
// files that no job names; the next use of the spooler after a client died drops its job.
void SplReapDeadJobs();

// --- printers -----------------------------------------------------------------------------
struct SplPrinter {
    int64_t id = 0;
    SplStr name, server, share, port, driver, comment, location, sepFile, printProcessor, datatype, parameters;
    DWORD attributes = 0, priority = 1, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0;
    DWORD dnsTimeout = 15000, trtTimeout = 45000, dsAction = 0;
    SplStr objectGuid;
    std::string devmode;   // empty when none
    std::string security;  // self-relative; empty = the default descriptor
    int64_t dataKey = 0;
    DWORD jobs = 0;
};
// Loads a printer row; FALSE when it does not exist.
bool SplLoadPrinter(PlatTxn& t, int64_t id, SplPrinter* p);
// The printer's descriptor: its own or the default one of printers.
std::string SplPrinterSecurity(const SplPrinter& p);
std::string SplServerSecurity();
extern GENERIC_MAPPING g_splPrinterMapping;
extern GENERIC_MAPPING g_splServerMapping;
// The printer of a handle, checking that the handle is a printer handle of this root and
// the printer still exists. Returns a Win32 error code.
DWORD SplPrinterOfHandle(PlatTxn& t, HANDLE h, SplHandle* hs, SplPrinter* p);

// Validates a devmode given by a caller and copies its bytes (public and private part).
// FALSE for a devmode whose sizes are impossible.
bool SplCopyDevmode(const DEVMODEW* dm, std::string* out);
// A stored devmode whose sizes agree with its length, or empty.
std::string SplCheckedDevmode(const std::string& bytes);

// TRUE when the caller may administer the print server (install drivers, add printers).
bool SplIsAdminCaller();
// The machine's own name ("VPLXHOST") and whether a server name ("\\VPLXHOST") is it.
std::u16string SplComputerName();
bool SplIsLocalServer(LPCWSTR name);
// "Windows x64" for a null environment; FALSE for an environment the stand-in does not know.
bool SplEnvironment(LPCWSTR env, std::u16string* out);
// The driver directory of an environment ("C:\Windows\System32\spool\drivers\x64").
std::u16string SplDriverDirectory(const std::u16string& env);

// Copies a host file, through a temporary file beside the target that is renamed over it (so
// that a failed copy leaves no half-written file); the copy gets the source's times.
bool PlatCopyHostFile(const std::string& from, const std::string& to, DWORD* err);

// --- call counters (tests of callers that cache spooler answers) ---------------------------
// `function`: the caller's own name as a literal (kept, not copied).
void SplCount(const char* function);

// --- the printer's configuration library (spooler_config.cpp) --------------------------------
// Loads one of a driver's files (its graphics library or configuration library) from the path
// the driver records; with besidePrograms, a file that is not there is looked for by its name
// beside the programs (where the build puts the driver's libraries) when the driver's data file
// exists. The printer events and the driver upgrade never look beside the programs. NULL when
// nothing loads.
HMODULE SplLoadDriverFile(const DRIVER_INFO_2W* driver, LPCWSTR path, BOOL besidePrograms);
// The configuration library (its Windows path) of the installed driver of that name for this
// machine's environment; empty when there is no such driver or it names none.
std::u16string SplDriverConfigFile(const std::u16string& driverName);
// Whether the driver of that name will hear the printer events of its printers: its configuration
// library is in the driver folder, loads, and has DrvPrinterEvent.
bool SplDriverHearsPrinterEvents(const std::u16string& driverName);
// Runs DrvPrinterEvent of the printer's configuration library for the printer of that name;
// true when the library answers TRUE, or has no such entry point, or does not load.
bool SplRunPrinterEvent(HANDLE printer, const std::u16string& name, int event);
// The same for a printer opened by its name (true when it does not open).
bool SplRunPrinterEventByName(const std::u16string& name, int event);
// The driver's default devmode of the printer of that name (DrvConvertDevMode with
// CDM_DRIVER_DEFAULT: the size asked first, then the devmode), checked as a stored devmode is;
// false, with *devmode empty, when the driver has no such entry point, does not load, or fails.
bool SplDriverDefaultDevmode(HANDLE printer, const std::u16string& name, std::string* devmode);
// DrvUpgradePrinter (level 1) for each of these printers, with the driver's former folder.
void SplUpgradePrinters(const std::vector<std::u16string>& printers, const std::u16string& oldDir);
