// Forms and jobs of the spooler. The forms are the built-in ones, put into machine.db on first
// use. A job is made by StartDocPrinterW on a printer handle; its bytes (WritePrinter) go into
// a spool file in C:\Windows\System32\spool\PRINTERS (or the document's output file) and
// its pages are counted by StartPagePrinter. No port monitor takes a job, so EndDocPrinter
// despools it at once: the job leaves the queue with its spool file, as the spooler removes a
// printed job, unless the printer keeps printed jobs (PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS):
// then it stays, marked printed, until it is deleted. A document that is never ended is
// dropped: at exit a process aborts the documents it began, and a process killed before that
// leaves a job that the next use of the spooler finds: each job records the process that
// spools it (its id and start time), and a spooling job whose process is gone is deleted with
// its spool file and the port's output of the job, as the spooler deletes the job of a client
// that went away before EndDocPrinter.
#include "spooler_internal.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <mutex>

namespace {
// FALSE also serves the functions here that return bool, and StartDocPrinterW, where it becomes
// the job id 0 that means failure.
BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

DWORD TxnErr(const PlatTxn& t) { return t.Error() ? t.Error() : ERROR_GEN_FAILURE; }

// Only spool files of the spooler's own folder go with their job; an output file stays.
void RemoveSpoolFile(const std::string& path)
{
    // The last four characters decide, with case respected. An empty path does nothing, which
    // SetJobW relies on for commands that delete no job.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".SPL") == 0) unlink(path.c_str());
}

// Ends the documents this process began and never ended, as the spooler does when its
// client goes away (a child made by fork leaves its parent's documents alone).
pid_t g_documentsPid = 0;
void AbortOpenDocumentsAtExit()
{
    // A forked child inherits both the exit handler and the handle table, but its own id differs
    // from the recorded one, so it returns here.
    if (getpid() != g_documentsPid) return;
    // The handles come as a separate list, so AbortPrinter can update the handle table while the
    // loop runs.
    for (HANDLE h : SplHandlesWithDocument()) AbortPrinter(h);
}

// The start time of a process (clock ticks since boot, field 22 of /proc/PID/stat), 0 when
// it is gone or has ended (a zombie). With the id it names one process: an id used again by
// a later process has another start time.
int64_t ProcessStart(pid_t pid)
{
    // Ids of 0 and below name no single process.
    if (pid <= 0) return 0;
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    // One byte is left free for the NUL that the string functions below need.
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = 0;
    // "PID (COMMAND) STATE PPID ...": the command may hold blanks and parentheses.
    const char* p = strrchr(text, ')');
    // After the last parenthesis come a blank and the state letter. For "7 (a) b) S 1" the search
    // from the right finds the parenthesis before S, not the one inside the command.
    if (!p || p[1] != ' ' || p[2] == 'Z' || p[2] == 'X') return 0;
    p += 2;
    // p stands on the state, which is field 3. Each turn moves past one blank to the next field,
    // so 19 turns lead to field 22; a line that ends sooner gives 0.
    for (int field = 3; field < 22 && *p; field++) {
        p = strchr(p, ' ');
        if (!p) return 0;
        p++;
    }
    return strtoll(p, nullptr, 10);
}

// The value is read once per process and kept. A forked child has another id, so it reads its own
// start time instead of using its parent's.
int64_t OwnStart()
{
    static pid_t pid = 0;
    static int64_t start = 0;
    if (pid != getpid()) {
        pid = getpid();
        start = ProcessStart(pid);
    }
    return start;
}

// The files a job leaves in the spool folder: its spool file (or the document's output file)
// and what the port wrote of it beside the spool file ("<job id, 5 digits>.PRN").
void RemoveJobFiles(DWORD id, const std::string& spoolFile)
{
    // A job without a recorded file has no folder from which the port's file could be derived.
    if (spoolFile.empty()) return;
    // Unlike RemoveSpoolFile this does not look at the ending, so an incomplete output file goes
    // as well.
    unlink(spoolFile.c_str());
    size_t slash = spoolFile.rfind('/');
    if (slash == std::string::npos) return;
    char name[32];
    // The name is built in the spool file's folder: for job 42 with /x/00042.SPL it is
    // /x/00042.PRN.
    snprintf(name, sizeof name, "/%05u.PRN", static_cast<unsigned>(id));
    unlink((spoolFile.substr(0, slash) + name).c_str());
}

// Spool files of the spooler's folder that no job names: a StartDocPrinterW killed after it
// made the file and before its job was committed. Looked for once a process and root.
std::mutex g_orphanLock;
// The process and root for which the search was last claimed. A forked child or a changed root no
// longer matches and searches again.
pid_t g_orphansPid = 0;
DWORD g_orphansGeneration = 0;

// Tests and claims the search under one lock, so of several threads only the first gets false. The
// claim is made before the search, so a search that fails is not tried again for this process and
// root.
bool OrphansLookedFor()
{
    std::lock_guard<std::mutex> lock(g_orphanLock);
    bool done = g_orphansPid == getpid() && g_orphansGeneration == PlatGetRootGeneration();
    g_orphansPid = getpid();
    g_orphansGeneration = PlatGetRootGeneration();
    return done;
}

// The spool files of the folder ("NNNNN.SPL", host paths) that no job of the transaction names.
std::vector<std::string> UnnamedSpoolFiles(PlatTxn& t)
{
    std::vector<std::string> out;
    std::string dir;
    // If the folder cannot be mapped or opened the list is empty and nothing gets deleted.
    if (!PlatMapPath(u"C:\\Windows\\System32\\spool\\PRINTERS", dir)) return out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    std::vector<std::string> files;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // Nine characters, the ending and exactly five leading digits: 00042.SPL passes, while
        // 100000.SPL and 0042a.SPL do not, so other files in the folder are left alone.
        if (n.size() == 9 && n.compare(5, 4, ".SPL") == 0 && strspn(n.c_str(), "0123456789") == 5)
            files.push_back(dir + "/" + n);
    }
    closedir(d);
    for (const std::string& f : files) {
        // The comparison is on the exact host path, so the path built here must have the form that
        // StartDocPrinterW stores in spool_file.
        PlatStmt q(t, "SELECT 1 FROM jobs WHERE spool_file = ?1");
        q.Text(1, f);
        // Only a query that ran to its end without a row proves the file unnamed. After a database
        // error the file is not listed and so stays.
        if (q.Step() == SQLITE_DONE) out.push_back(f);
    }
    return out;
}

struct SplForm {
    std::u16string name;
    DWORD flags;
    LONG cx, cy, left, top, right, bottom;
};

bool EnsureForms()
{
    {
        // A read transaction answers the usual case, so forms that are already stored cost no
        // write lock.
        PlatTxn t(false);
        if (!t.Ok()) return false;
        PlatStmt q(t, "SELECT COUNT(*) FROM forms");
        if (q.Step() != SQLITE_ROW) return false;
        if (q.ColInt(0) > 0) return true;
    }
    PlatTxn t(true);
    if (!t.Ok()) return false;
    PlatStmt q(t, "SELECT COUNT(*) FROM forms");
    if (q.Step() != SQLITE_ROW) return false;
    // Counted again under the write transaction, because another process may have stored the forms
    // since the first look; without this they could be inserted twice.
    if (q.ColInt(0) > 0) return true;
    size_t n;
    const PlatFormDef* forms = PlatBuiltinForms(&n);
    for (size_t i = 0; i < n; i++) {
        // ?4 and ?5 are used twice, as the size and as the right and bottom edges, so the
        // imageable area is the full sheet: a form of 210000 by 297000 gets the area 0, 0, 210000,
        // 297000.
        PlatStmt ins(t, "INSERT INTO forms(name, fold, flags, cx, cy, left_, top_, right_, bottom_)"
                        " VALUES(?1, ?2, ?3, ?4, ?5, 0, 0, ?4, ?5)");
        ins.Text(1, SplU8(forms[i].name)).Text(2, PlatFoldName(forms[i].name)).Int(3, FORM_BUILTIN);
        ins.Int(4, forms[i].cx).Int(5, forms[i].cy);
        // Leaves before the commit, so a partly filled table is not committed and then taken for
        // complete by the count above.
        if (!ins.Run()) return false;
    }
    return t.Commit();
}

// A null name selects all forms in their stored order. The result is also short or empty after a
// failed read, so ReadForms checks the transaction afterwards.
std::vector<SplForm> LoadForms(PlatTxn& t, const std::u16string* only)
{
    std::vector<SplForm> v;
    PlatStmt q(t, only ? "SELECT name, flags, cx, cy, left_, top_, right_, bottom_ FROM forms WHERE fold = ?1"
                       : "SELECT name, flags, cx, cy, left_, top_, right_, bottom_ FROM forms ORDER BY seq");
    // The query for all forms has no parameter, so there is nothing to bind in that case.
    if (only) q.Text(1, PlatFoldName(only->c_str()));
    while (q.Step() == SQLITE_ROW) {
        SplForm f;
        f.name = SplW(q.ColText(0));
        f.flags = static_cast<DWORD>(q.ColInt(1));
        f.cx = static_cast<LONG>(q.ColInt(2));
        f.cy = static_cast<LONG>(q.ColInt(3));
        f.left = static_cast<LONG>(q.ColInt(4));
        f.top = static_cast<LONG>(q.ColInt(5));
        f.right = static_cast<LONG>(q.ColInt(6));
        f.bottom = static_cast<LONG>(q.ColInt(7));
        v.push_back(f);
    }
    return v;
}

// Called for both passes of SplPack. The name is requested even while out is null, because that is
// how its length gets into the needed size.
void FillForm(SplPacker& pk, BYTE* out, const SplForm& f)
{
    FORM_INFO_1W r;
    memset(&r, 0, sizeof r);
    r.Flags = f.flags;
    r.pName = pk.Str(SplS(f.name));
    r.Size.cx = f.cx;
    r.Size.cy = f.cy;
    r.ImageableArea.left = f.left;
    r.ImageableArea.top = f.top;
    r.ImageableArea.right = f.right;
    r.ImageableArea.bottom = f.bottom;
    if (out) memcpy(out, &r, sizeof r);
}

// Any valid spooler handle of this root (printer or server).
bool ValidHandle(HANDLE h)
{
    SplHandle hs;
    // SplHandleGet sets the last error itself for an unknown handle; a handle opened under an
    // earlier root is found, so its error has to be set below.
    if (!SplHandleGet(h, &hs)) return false;
    if (hs.generation != PlatGetRootGeneration()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

// One job as GetJobW and EnumJobsW report it. Its fields come from a column except position, which
// is worked out when the row is read.
struct SplJob {
    DWORD id = 0;
    SplStr printerName, document, userName, machineName, notifyName, datatype, printProcessor, parameters, driverName,
        statusText;
    std::string devmode;
    DWORD status = 0, priority = 1, startTime = 0, untilTime = 0, totalPages = 0, pagesPrinted = 0, size = 0;
    int64_t submitted = 0;
    DWORD position = 0;
    std::string spoolFile;
};

// ReadJob takes these by position, 0 to 21, so both must change together. The prefixes are needed
// because the query joins printers, which has columns of the same names. The last entry is the
// place in the queue: with jobs 3, 7 and 9 on one printer, job 7 counts two ids up to its own and
// is second.
const char* kJobColumns =
    "jobs.id, printers.name, document, user_name, machine_name, notify_name, jobs.datatype, jobs.print_processor,"
    " jobs.parameters, jobs.driver_name, jobs.devmode, status_text, jobs.status, jobs.priority, jobs.start_time,"
    " jobs.until_time, total_pages, pages_printed, size, submitted, spool_file,"
    " (SELECT COUNT(*) FROM jobs j2 WHERE j2.printer = jobs.printer AND j2.id <= jobs.id)";

void ReadJob(PlatStmt& q, SplJob* j)
{
    j->id = static_cast<DWORD>(q.ColInt(0));
    j->printerName = SplCol(q, 1);
    j->document = SplCol(q, 2);
    j->userName = SplCol(q, 3);
    j->machineName = SplCol(q, 4);
    j->notifyName = SplCol(q, 5);
    j->datatype = SplCol(q, 6);
    j->printProcessor = SplCol(q, 7);
    j->parameters = SplCol(q, 8);
    j->driverName = SplCol(q, 9);
    // A stored devmode whose sizes do not agree with its length comes back empty, so the job is
    // then reported without one.
    j->devmode = SplCheckedDevmode(q.ColBlobStr(10));
    j->statusText = SplCol(q, 11);
    j->status = static_cast<DWORD>(q.ColInt(12));
    j->priority = static_cast<DWORD>(q.ColInt(13));
    j->startTime = static_cast<DWORD>(q.ColInt(14));
    j->untilTime = static_cast<DWORD>(q.ColInt(15));
    j->totalPages = static_cast<DWORD>(q.ColInt(16));
    j->pagesPrinted = static_cast<DWORD>(q.ColInt(17));
    j->size = static_cast<DWORD>(q.ColInt(18));
    j->submitted = q.ColInt(19);
    j->spoolFile = q.ColText(20);
    j->position = static_cast<DWORD>(q.ColInt(21));
}

// An onlyId of 0 selects the printer's whole queue in id order. The printer is part of both
// conditions, so an id that belongs to another printer gives an empty list.
std::vector<SplJob> LoadJobs(PlatTxn& t, int64_t printer, DWORD onlyId)
{
    static const std::string one = std::string("SELECT ") + kJobColumns +
                                   " FROM jobs JOIN printers ON printers.id = jobs.printer"
                                   " WHERE jobs.printer = ?1 AND jobs.id = ?2";
    static const std::string all = std::string("SELECT ") + kJobColumns +
                                   " FROM jobs JOIN printers ON printers.id = jobs.printer"
                                   " WHERE jobs.printer = ?1 ORDER BY jobs.id";
    std::vector<SplJob> v;
    PlatStmt q(t, onlyId ? one.c_str() : all.c_str());
    q.Int(1, printer);
    if (onlyId) q.Int(2, onlyId);
    while (q.Step() == SQLITE_ROW) {
        SplJob j;
        ReadJob(q, &j);
        v.push_back(std::move(j));
    }
    return v;
}

SYSTEMTIME SystemTimeOf(int64_t fileTime)
{
    SYSTEMTIME st;
    memset(&st, 0, sizeof st);
    // A file time counts units of 100 ns from 1601, and the constant is the distance to 1970. A
    // time 15,000,000 units after 1970 gives 1 second here and 1500 % 1000 = 500 milliseconds
    // below.
    int64_t unix100 = fileTime - 116444736000000000LL;
    time_t secs = static_cast<time_t>(unix100 / 10000000);
    struct tm tm;
    gmtime_r(&secs, &tm);
    // struct tm counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1. The
    // day of the week starts with Sunday as 0 in both. The result is in UTC.
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>((unix100 / 10000) % 1000);
    return st;
}

// Runs once to measure and once to write, so what is packed may depend on the job and level but
// not on out.
void FillJob(SplPacker& pk, BYTE* out, DWORD level, const SplJob& j)
{
    if (level == 1) {
        JOB_INFO_1W r;
        memset(&r, 0, sizeof r);
        r.JobId = j.id;
        r.pPrinterName = pk.Str(j.printerName);
        r.pMachineName = pk.Str(j.machineName);
        r.pUserName = pk.Str(j.userName);
        r.pDocument = pk.Str(j.document);
        r.pDatatype = pk.Str(j.datatype);
        r.pStatus = pk.Str(j.statusText);
        r.Status = j.status;
        r.Priority = j.priority;
        r.Position = j.position;
        r.TotalPages = j.totalPages;
        r.PagesPrinted = j.pagesPrinted;
        r.Submitted = SystemTimeOf(j.submitted);
        if (out) memcpy(out, &r, sizeof r);
        return;
    }
    JOB_INFO_2W r;
    memset(&r, 0, sizeof r);
    // Blob gives null for empty input, so a job without a devmode has a null pDevMode.
    r.pDevMode = reinterpret_cast<LPDEVMODEW>(pk.Blob(j.devmode));
    r.JobId = j.id;
    r.pPrinterName = pk.Str(j.printerName);
    r.pMachineName = pk.Str(j.machineName);
    r.pUserName = pk.Str(j.userName);
    r.pDocument = pk.Str(j.document);
    r.pNotifyName = pk.Str(j.notifyName);
    r.pDatatype = pk.Str(j.datatype);
    r.pPrintProcessor = pk.Str(j.printProcessor);
    r.pParameters = pk.Str(j.parameters);
    r.pDriverName = pk.Str(j.driverName);
    r.pStatus = pk.Str(j.statusText);
    r.pSecurityDescriptor = nullptr;
    r.Status = j.status;
    r.Priority = j.priority;
    r.Position = j.position;
    r.StartTime = j.startTime;
    r.UntilTime = j.untilTime;
    r.TotalPages = j.totalPages;
    r.Size = j.size;
    r.Submitted = SystemTimeOf(j.submitted);
    r.Time = 0;
    r.PagesPrinted = j.pagesPrinted;
    if (out) memcpy(out, &r, sizeof r);
}

// The open document of a handle; FALSE with ERROR_SPL_NO_STARTDOC when there is none.
bool CurrentJob(HANDLE h, SplHandle* hs)
{
    // The caller gets a copy of the handle's state. A change to it takes effect only through
    // SplHandleUpdate, as EndDocPrinter and AbortPrinter do.
    if (!SplHandleGet(h, hs)) return false;
    // A server handle cannot hold a document, and a job of an earlier root is not in the present
    // database.
    if (hs->kind != SPL_PRINTER || hs->generation != PlatGetRootGeneration()) return Fail(ERROR_INVALID_HANDLE);
    if (!hs->job) return Fail(ERROR_SPL_NO_STARTDOC);
    return true;
}

// Runs one statement in a transaction of its own. The statement must use both ?1, the job, and ?2,
// the argument. The number of changed rows is not checked, so a job deleted in the meantime is no
// error here.
bool UpdateJob(const char* sql, DWORD job, int64_t arg)
{
    PlatTxn t(true);
    if (!t.Ok()) return Fail(TxnErr(t));
    PlatStmt u(t, sql);
    u.Int(1, job).Int(2, arg);
    if (!u.Run() || !t.Commit()) return Fail(TxnErr(t));
    return true;
}

// StartDocPrinterW stores the configured user name, and the same name is compared here ignoring
// case. A job without a user name has no owner.
bool OwnsJob(const SplJob& j) { return j.userName.set && PlatWcsICmp(j.userName.s.c_str(), PlatConfig().userName) == 0; }

// The stored forms (only the one named, when a name is given) into *forms, the built-in forms
// made sure of first; FALSE with the last error set when they cannot be read.
BOOL ReadForms(const std::u16string* name, std::vector<SplForm>* forms)
{
    // Must come before the read transaction below, since it may open a write transaction to store
    // the built-in forms. An unknown name is not an error at this point: the list is empty and
    // GetFormW decides.
    if (!EnsureForms()) return Fail(ERROR_GEN_FAILURE);
    PlatTxn t(false);
    if (!t.Ok()) return Fail(TxnErr(t));
    *forms = LoadForms(t, name);
    if (!t.Ok()) return Fail(TxnErr(t));
    return TRUE;
}
}

// Works in two passes: a read transaction collects the candidates, and a write transaction
// confirms and deletes them. A queue with nothing to clean up never takes the write lock. A
// failure at any point just returns, leaving the jobs for a later call.
void SplReapDeadJobs()
{
    struct Dead {
        DWORD id;
        int64_t pid, start;
        std::string spoolFile;
    };
    std::vector<Dead> dead;
    std::vector<std::string> unnamed;
    bool lookForOrphans = !OrphansLookedFor();
    {
        PlatTxn t(false);
        if (!t.Ok()) return;
        // Only jobs still marked as spooling are candidates; EndDocPrinter clears that mark on a
        // job it keeps, so printed jobs outlive their process.
        PlatStmt q(
            t, "SELECT id, owner_pid, owner_start, spool_file FROM jobs WHERE owner_pid IS NOT NULL AND (status & ?1) != 0");
        q.Int(1, JOB_STATUS_SPOOLING);
        while (q.Step() == SQLITE_ROW) {
            int64_t pid = q.ColInt(1), start = q.ColInt(2);
            // This process is running, so its own jobs need no look at /proc.
            if (pid == getpid() && start == OwnStart()) continue;
            // Without a start time (none could be read) the id alone says whether it runs.
            bool runs = start ? ProcessStart(static_cast<pid_t>(pid)) == start
                              : !PlatHostProcessEnded(static_cast<DWORD>(pid));
            // For a job of process 500 with start 9000, a present process 500 with start 12000 is
            // another one, and an ended one gives 0; both differ from 9000, so the job is dead.
            if (runs) continue;
            dead.push_back(Dead{static_cast<DWORD>(q.ColInt(0)), pid, start, q.ColText(3)});
        }
        if (lookForOrphans) unnamed = UnnamedSpoolFiles(t);
    }
    if (dead.empty() && unnamed.empty()) return;
    std::vector<Dead> gone;
    {
        PlatTxn t(true);
        if (!t.Ok()) return;
        for (const Dead& d : dead) {
            // Only the job as it was found: still spooling, still of the process that is gone.
            PlatStmt del(t, "DELETE FROM jobs WHERE id = ?1 AND owner_pid = ?2 AND owner_start = ?3 AND (status & ?4) != 0");
            del.Int(1, d.id).Int(2, d.pid).Int(3, d.start).Int(4, JOB_STATUS_SPOOLING);
            // Exactly one changed row means that this call deleted the job. With 0 the job changed
            // or went away after the first pass, and its files are not touched here.
            if (del.Run() && PlatDbChanges(t) == 1) gone.push_back(d);
        }
        // Under the write lock no StartDocPrinterW is between making its spool file and
        // committing its job: a file still unnamed now is an orphan.
        if (!unnamed.empty()) unnamed = UnnamedSpoolFiles(t);
        // The files go only after the commit; if it fails, the jobs remain and so do their files.
        if (!t.Commit()) return;
    }
    for (const Dead& d : gone) RemoveJobFiles(d.id, d.spoolFile);
    for (const std::string& f : unnamed) unlink(f.c_str());
}

PLAT_EXPORT BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                   LPDWORD pcReturned)
{
    SplCount("EnumFormsW");
    if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    // The handle only has to be open and of this root. The forms belong to the machine, so the
    // printer behind it plays no part.
    if (!ValidHandle(hPrinter)) return FALSE;
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    std::vector<SplForm> forms;
    if (!ReadForms(nullptr, &forms)) return FALSE;
    size_t rec = sizeof(FORM_INFO_1W);
    BOOL ok = SplPack(pForm, cbBuf, pcbNeeded, rec * forms.size(), [&](SplPacker& pk, BYTE* out) {
        // Record i goes to i * rec, and the names are placed from the buffer's end. The null of
        // the measuring pass is handed on without an offset.
        for (size_t i = 0; i < forms.size(); i++) FillForm(pk, out ? out + i * rec : nullptr, forms[i]);
    });
    // Stays 0 when the buffer is too small, so a caller does not walk records that were not
    // written.
    if (ok) *pcReturned = static_cast<DWORD>(forms.size());
    return ok;
}

PLAT_EXPORT BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                                 LPDWORD pcbNeeded)
{
    SplCount("GetFormW");
    if (!pcbNeeded || !pFormName) return Fail(ERROR_INVALID_PARAMETER);
    if (!ValidHandle(hPrinter)) return FALSE;
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    std::vector<SplForm> forms;
    std::u16string name = pFormName;
    if (!ReadForms(&name, &forms)) return FALSE;
    // The read succeeded but found no row, so the fault lies with the name.
    if (forms.empty()) return Fail(ERROR_INVALID_FORM_NAME);
    return SplPack(pForm, cbBuf, pcbNeeded, sizeof(FORM_INFO_1W),
                   [&](SplPacker& pk, BYTE* out) { FillForm(pk, out, forms[0]); });
}

// Returns the job id, which is the row id of the new job, or 0 with the last error set. On success
// the handle holds the id and the spool path that the calls for pages, data and the end of the
// document work with.
PLAT_EXPORT DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo)
{
    SplCount("StartDocPrinterW");
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!pDocInfo) return Fail(ERROR_INVALID_PARAMETER);
    DOC_INFO_1W doc;
    memcpy(&doc, pDocInfo, sizeof doc);
    // Called before the transaction below is opened, because it uses transactions of its own.
    SplReapDeadJobs();
    SplHandle hs;
    SplPrinter p;
    DWORD id = 0;
    std::string host;
    {
        // One write transaction covers inserting the job, making its file and recording the file's
        // name. SplReapDeadJobs relies on this when it takes a file without a job for an orphan.
        PlatTxn t(true);
        if (!t.Ok()) return Fail(TxnErr(t));
        DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
        if (err) return Fail(err);
        if (!(hs.granted & PRINTER_ACCESS_USE)) return Fail(ERROR_ACCESS_DENIED);
        // A handle holds one document at a time; the earlier one has to be ended or aborted first.
        if (hs.job) return Fail(ERROR_INVALID_PRINTER_STATE);
        const PLAT_MACHINE_CONFIG& c = PlatConfig();
        // The document's own datatype comes first, then the one given when the handle was opened,
        // then the printer's. With a null pDatatype and a handle opened for RAW, the job is RAW
        // whatever the printer says.
        SplStr datatype = doc.pDatatype ? SplS(doc.pDatatype) : hs.datatype.set ? hs.datatype : p.datatype;
        // The devmode follows the same order: the handle's if it has one, otherwise the printer's.
        const std::string& dm = hs.devmode.empty() ? p.devmode : hs.devmode;
        PlatStmt ins(t, "INSERT INTO jobs(printer, document, user_name, machine_name, datatype, print_processor,"
                        " parameters, driver_name, devmode, status, priority, submitted, owner_pid, owner_start)"
                        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
        ins.Int(1, p.id);
        SplBind(ins, 2, SplS(doc.pDocName));
        ins.Text(3, PlatWideToUtf8(c.userName)).Text(4, "\\\\" + PlatWideToUtf8(c.computerName));
        SplBind(ins, 5, datatype);
        SplBind(ins, 6, p.printProcessor);
        SplBind(ins, 7, p.parameters);
        SplBind(ins, 8, p.driver);
        if (dm.empty()) ins.Null(9);
        else ins.Blob(9, dm.data(), dm.size());
        // A default priority of 0 is stored as 1, the lowest priority that SetJobW accepts.
        ins.Int(10, JOB_STATUS_SPOOLING).Int(11, p.defaultPriority ? p.defaultPriority : 1).Int(12, PlatNowFileTime());
        // The id together with the start time lets a later call tell this process from another one
        // that was given the same id.
        ins.Int(13, getpid()).Int(14, OwnStart());
        if (!ins.Run()) return Fail(TxnErr(t));
        // The spool file's name contains the id, which exists only after the insert, so the path
        // is added by the UPDATE further down.
        id = static_cast<DWORD>(PlatDbLastId(t));
        WCHAR spool[64];
        char name[64];
        // Job 42 gets 00042.SPL. Even an id of ten digits gives 49 characters and the NUL, which
        // fits both arrays.
        snprintf(name, sizeof name, "C:\\Windows\\System32\\spool\\PRINTERS\\%05u.SPL", id);
        // The name is plain ASCII, so each char widens to one unit. The loop copies the NUL before
        // it stops.
        for (size_t i = 0;; i++) {
            spool[i] = static_cast<WCHAR>(name[i]);
            if (!name[i]) break;
        }
        if (!PlatMapPath(doc.pOutputFile && *doc.pOutputFile ? doc.pOutputFile : spool, host)) return FALSE;
        // The file is made empty here and a leftover of the same name is cut to nothing, because
        // WritePrinter only appends and does not create a file.
        int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PLAT_FILE_MODE);
        if (fd < 0) return Fail(PlatErrnoToWin32(errno));
        close(fd);
        PlatStmt u(t, "UPDATE jobs SET spool_file = ?2 WHERE id = ?1");
        u.Int(1, id).Text(2, host);
        // Without a committed job nothing would name the file, so it is removed at once.
        if (!u.Run() || !t.Commit()) {
            unlink(host.c_str());
            return Fail(TxnErr(t));
        }
    }
    // The handle learns of the job only after the commit, so a failed start leaves it free for
    // another try.
    hs.job = id;
    hs.spoolPath = host;
    SplHandleUpdate(hPrinter, hs);
    // The initializer of a static runs once, so the exit handler is registered with the first
    // document and not again for later ones.
    static bool atExit = (atexit(AbortOpenDocumentsAtExit), true);
    (void)atExit;
    // Recorded at each start, so a forked child that begins a document of its own becomes the
    // process whose exit handler acts.
    g_documentsPid = getpid();
    return id;
}

PLAT_EXPORT BOOL WINAPI StartPagePrinter(HANDLE hPrinter)
{
    SplCount("StartPagePrinter");
    SplHandle hs;
    if (!CurrentJob(hPrinter, &hs)) return FALSE;
    // The argument 1 is added to total_pages in the database itself, so the count needs no value
    // read beforehand. pages_printed is not changed.
    return UpdateJob("UPDATE jobs SET total_pages = total_pages + ?2 WHERE id = ?1", hs.job, 1);
}

PLAT_EXPORT BOOL WINAPI EndPagePrinter(HANDLE hPrinter)
{
    SplCount("EndPagePrinter");
    SplHandle hs;
    // The page was already counted by StartPagePrinter, so this only checks that the handle has an
    // open document.
    return CurrentJob(hPrinter, &hs);
}

PLAT_EXPORT BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    SplCount("WritePrinter");
    // A null buffer is accepted only together with a length of 0.
    if (!pcWritten || (!pBuf && cbBuf)) return Fail(ERROR_INVALID_PARAMETER);
    *pcWritten = 0;
    SplHandle hs;
    if (!CurrentJob(hPrinter, &hs)) return FALSE;
    // The file is opened anew for each call, and O_APPEND puts the bytes at its end, so the handle
    // keeps no descriptor or position. Without O_CREAT a file that has gone missing is an error
    // and is not silently begun again.
    int fd = open(hs.spoolPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return Fail(PlatErrnoToWin32(errno));
    const char* p = static_cast<const char*>(pBuf);
    size_t done = 0;
    // write may take less than it was offered: of 100 bytes it may take 60, and the next turn
    // offers the remaining 40 from offset 60. A call interrupted by a signal is repeated.
    while (done < cbBuf) {
        ssize_t n = write(fd, p + done, cbBuf - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        done += static_cast<size_t>(n);
    }
    // Saved before close, which may change errno.
    int err = errno;
    close(fd);
    if (done < cbBuf) return Fail(PlatErrnoToWin32(err));
    *pcWritten = cbBuf;
    // The job's size grows only after all the bytes are in the file.
    return UpdateJob("UPDATE jobs SET size = size + ?2 WHERE id = ?1", hs.job, cbBuf);
}

// Ends the handle's document. The job row is changed or deleted first, the spool file follows, and
// the handle is freed last whatever the outcome, so a new document can be started on it.
PLAT_EXPORT BOOL WINAPI EndDocPrinter(HANDLE hPrinter)
{
    SplCount("EndDocPrinter");
    SplHandle hs;
    if (!CurrentJob(hPrinter, &hs)) return FALSE;
    BOOL ok = FALSE;
    bool removed = false;
    std::string spoolFile;
    {
        PlatTxn t(true);
        PlatStmt q(t, "SELECT printers.attributes, jobs.spool_file FROM jobs JOIN printers ON printers.id = jobs.printer"
                      " WHERE jobs.id = ?1");
        q.Int(1, hs.job);
        int rc = q.Step();
        if (rc == SQLITE_ROW) {
            bool keep = (static_cast<DWORD>(q.ColInt(0)) & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS) != 0;
            spoolFile = q.ColText(1);
            if (keep) {
                // The spooling mark is cleared and the printed mark set in one statement. Other
                // status bits stay, and SplReapDeadJobs no longer considers the job.
                PlatStmt u(t, "UPDATE jobs SET status = (status & ~?2) | ?3 WHERE id = ?1");
                u.Int(1, hs.job).Int(2, JOB_STATUS_SPOOLING).Int(3, JOB_STATUS_PRINTED);
                ok = u.Run() && t.Commit();
            } else {
                PlatStmt d(t, "DELETE FROM jobs WHERE id = ?1");
                d.Int(1, hs.job);
                ok = d.Run() && t.Commit();
                // Set only when the deletion was committed, so a job that is still in the table
                // keeps its file.
                removed = ok;
            }
        } else if (rc == SQLITE_DONE) {
            ok = TRUE;  // deleted while it was spooled (SetJobW): nothing is left to despool
        }
        if (!ok) SetLastError(TxnErr(t));
    }
    // RemoveSpoolFile looks at the ending, because for a document printed to a file the recorded
    // path is the output itself.
    if (removed) RemoveSpoolFile(spoolFile);
    hs.job = 0;
    hs.spoolPath.clear();
    SplHandleUpdate(hPrinter, hs);
    return ok;
}

PLAT_EXPORT BOOL WINAPI AbortPrinter(HANDLE hPrinter)
{
    SplCount("AbortPrinter");
    SplHandle hs;
    if (!CurrentJob(hPrinter, &hs)) return FALSE;
    // UpdateJob binds two values, and this statement needs only the job. The condition ?2 = ?2 is
    // true for the bound 0 and just gives the second value a place.
    BOOL ok = UpdateJob("DELETE FROM jobs WHERE id = ?1 AND ?2 = ?2", hs.job, 0);
    // Removes the file whatever its name: an aborted document leaves no partial output, unlike one
    // that was ended.
    unlink(hs.spoolPath.c_str());
    hs.job = 0;
    hs.spoolPath.clear();
    SplHandleUpdate(hPrinter, hs);
    return ok;
}

PLAT_EXPORT BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded)
{
    SplCount("GetJobW");
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
    // Done before the read, so a job left by a killed process is not reported as still spooling.
    SplReapDeadJobs();
    std::vector<SplJob> jobs;
    {
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        SplHandle hs;
        SplPrinter p;
        DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
        if (err) return Fail(err);
        // LoadJobs takes 0 as the whole queue, so an id of 0 is kept from it; the list stays empty
        // and the call fails below.
        if (JobId) jobs = LoadJobs(t, p.id, JobId);
        if (!t.Ok()) return Fail(TxnErr(t));
    }
    if (jobs.empty()) return Fail(ERROR_INVALID_PARAMETER);
    return SplPack(pJob, cbBuf, pcbNeeded, Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W),
                   [&](SplPacker& pk, BYTE* out) { FillJob(pk, out, Level, jobs[0]); });
}

PLAT_EXPORT BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                                  LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    SplCount("EnumJobsW");
    if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
    SplReapDeadJobs();
    std::vector<SplJob> jobs;
    {
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        SplHandle hs;
        SplPrinter p;
        DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
        if (err) return Fail(err);
        jobs = LoadJobs(t, p.id, 0);
        if (!t.Ok()) return Fail(TxnErr(t));
    }
    // Both values are clamped to the queue. With 5 jobs, FirstJob 3 and NoJobs 10 give first 3 and
    // count 2; FirstJob 8 gives first 5 and count 0. As first is never above the size, the
    // subtraction cannot wrap.
    size_t first = std::min<size_t>(FirstJob, jobs.size());
    size_t count = std::min<size_t>(NoJobs, jobs.size() - first);
    size_t rec = Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
    BOOL ok = SplPack(pJob, cbBuf, pcbNeeded, rec * count, [&](SplPacker& pk, BYTE* out) {
        // The records start at the buffer's beginning even when the range does not, so job first +
        // i goes to place i.
        for (size_t i = 0; i < count; i++) FillJob(pk, out ? out + i * rec : nullptr, Level, jobs[first + i]);
    });
    if (ok) *pcReturned = static_cast<DWORD>(count);
    return ok;
}

PLAT_EXPORT BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command)
{
    SplCount("SetJobW");
    // The record's fields and the command share one transaction. An unknown command therefore
    // returns before the commit, even when the field changes before it succeeded.
    PlatTxn t(true);
    if (!t.Ok()) return Fail(TxnErr(t));
    SplHandle hs;
    SplPrinter p;
    DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
    if (err) return Fail(err);
    std::vector<SplJob> jobs = LoadJobs(t, p.id, JobId);
    if (jobs.empty()) return Fail(t.Ok() ? ERROR_INVALID_PARAMETER : TxnErr(t));
    SplJob& j = jobs[0];
    // A job is managed by its owner or by whoever may administer the printer.
    if (!OwnsJob(j) && !(hs.granted & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
    // Level 0 carries only a command, and pJob is then not read.
    if (Level == 1 || Level == 2) {
        if (!pJob) return Fail(ERROR_INVALID_PARAMETER);
        // Both record types are reduced to these three values; the other members a caller fills in
        // are ignored.
        LPWSTR document, status;
        DWORD priority;
        if (Level == 1) {
            JOB_INFO_1W in;
            memcpy(&in, pJob, sizeof in);
            document = in.pDocument, status = in.pStatus, priority = in.Priority;
        } else {
            JOB_INFO_2W in;
            memcpy(&in, pJob, sizeof in);
            document = in.pDocument, status = in.pStatus, priority = in.Priority;
        }
        // The record is applied as a whole, so a caller who only wants to rename the document must
        // still pass a priority in the range 1 to 99.
        if (priority < MIN_PRIORITY || priority > MAX_PRIORITY) return Fail(ERROR_INVALID_PRIORITY);
        PlatStmt u(t, "UPDATE jobs SET document = ?2, status_text = ?3, priority = ?4 WHERE id = ?1");
        u.Int(1, j.id);
        // A null document or status text clears the column, because SplS of a null pointer is
        // unset and is bound as NULL.
        SplBind(u, 2, SplS(document));
        SplBind(u, 3, SplS(status));
        u.Int(4, priority);
        if (!u.Run()) return Fail(TxnErr(t));
    } else if (Level != 0) {
        return Fail(ERROR_INVALID_LEVEL);
    }
    std::string removeFile;
    switch (Command) {
    case 0: break;
    case JOB_CONTROL_PAUSE:
    case JOB_CONTROL_RESUME:
    case JOB_CONTROL_RESTART: {
        // The status was read in this same write transaction, so storing the whole value back
        // loses no change by another process. Only the bit of the command differs: pause sets it,
        // resume clears it, restart adds its own.
        DWORD status = j.status;
        if (Command == JOB_CONTROL_PAUSE) status |= JOB_STATUS_PAUSED;
        else if (Command == JOB_CONTROL_RESUME) status &= ~static_cast<DWORD>(JOB_STATUS_PAUSED);
        else status |= JOB_STATUS_RESTART;
        PlatStmt u(t, "UPDATE jobs SET status = ?2 WHERE id = ?1");
        u.Int(1, j.id).Int(2, status);
        if (!u.Run()) return Fail(TxnErr(t));
        break;
    }
    // Cancel and delete do the same thing. If the document is still being spooled, its
    // EndDocPrinter finds no row and succeeds.
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE: {
        PlatStmt d(t, "DELETE FROM jobs WHERE id = ?1");
        d.Int(1, j.id);
        if (!d.Run()) return Fail(TxnErr(t));
        // Only noted here; the file is removed after the commit, so a job whose deletion fails
        // does not lose its data.
        removeFile = j.spoolFile;
        break;
    }
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!t.Commit()) return Fail(TxnErr(t));
    RemoveSpoolFile(removeFile);
    return TRUE;
}
