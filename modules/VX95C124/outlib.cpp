// Stand-in for the output library of the printer maker: it takes a print job's bytes from the
// graphics library and writes them, the way a port would, to a file per job in the spool
// folder: C:\Windows\System32\spool\PRINTERS\<job id, 5 digits>.PRN.
//
// Its behaviour is set by "VX95C124.ini" in the system directory, section [Output]:
//   FailStart=1      the start of a document returns no spool handle
//   FailWrite=<n>    the n-th write of a document fails (1 = the first)
//   ShortWrite=<n>   the n-th write of a document reports one byte less than it was given
// At the end of each document it reports what it saw in section [Last] of the same file:
//   Job, File, Writes, Bytes, StartPages, EndPages, Ended (1 after DrvSplEndDoc).
#include <windows.h>

#define OUTLIB_MAGIC 0x4F55544Cu

typedef struct _OutJob {
    DWORD magic;
    HANDLE file;
    DWORD jobId;
    DWORD writes;
    DWORD bytes;
    DWORD startPages;
    DWORD endPages;
    DWORD failWrite;
    DWORD shortWrite;
    WCHAR path[MAX_PATH];
} OutJob;

static BOOL IniPath(LPWSTR ini)
{
    static const WCHAR name[] = TEXT("\\VX95C124.ini");
    UINT n = GetSystemDirectoryW(ini, MAX_PATH);
    if (!n || n + sizeof name / sizeof name[0] > MAX_PATH) return FALSE;
    memcpy(ini + n, name, sizeof name);
    return TRUE;
}

static UINT Setting(LPCWSTR key)
{
    WCHAR ini[MAX_PATH];
    return IniPath(ini) ? GetPrivateProfileIntW(TEXT("Output"), key, 0, ini) : 0;
}

static OutJob* Job(HANDLE spoolHandle)
{
    OutJob* job = (OutJob*)spoolHandle;
    return job && job->magic == OUTLIB_MAGIC ? job : NULL;
}

// Section [Last] written whole in one write: what the job saw so far and whether it ended.
static void ReportJob(const OutJob* job, DWORD ended)
{
    WCHAR ini[MAX_PATH];
    if (!IniPath(ini)) return;
    // Each entry ends in a NUL, the list in one more.
    WCHAR section[MAX_PATH + 160];
    int n = wsprintfW(section, TEXT("Ended=%lu"), ended) + 1;
    n += wsprintfW(section + n, TEXT("Job=%lu"), job->jobId) + 1;
    n += wsprintfW(section + n, TEXT("File=%s"), job->path) + 1;
    n += wsprintfW(section + n, TEXT("Writes=%lu"), job->writes) + 1;
    n += wsprintfW(section + n, TEXT("Bytes=%lu"), job->bytes) + 1;
    n += wsprintfW(section + n, TEXT("StartPages=%lu"), job->startPages) + 1;
    n += wsprintfW(section + n, TEXT("EndPages=%lu"), job->endPages) + 1;
    section[n] = 0;
    WritePrivateProfileSectionW(TEXT("Last"), section, ini);
}

extern "C" DECLSPEC_EXPORT HANDLE WINAPI DrvSplStartDocEx(HANDLE printer, DWORD jobId)
{
    if (Setting(TEXT("FailStart"))) return NULL;
    OutJob* job = (OutJob*)GlobalAlloc(GPTR, sizeof(OutJob));
    if (!job) return NULL;
    WCHAR dir[MAX_PATH];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (!n || n + 32 > MAX_PATH) {
        GlobalFree(job);
        return NULL;
    }
    wsprintfW(job->path, TEXT("%s\\spool\\PRINTERS\\%05lu.PRN"), dir, jobId);
    job->file = CreateFileW(job->path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (job->file == INVALID_HANDLE_VALUE) {
        GlobalFree(job);
        return NULL;
    }
    job->magic = OUTLIB_MAGIC;
    job->jobId = jobId;
    job->failWrite = Setting(TEXT("FailWrite"));
    job->shortWrite = Setting(TEXT("ShortWrite"));
    ReportJob(job, 0);
    return (HANDLE)job;
}

extern "C" DECLSPEC_EXPORT HANDLE WINAPI DrvSplStartDoc(HANDLE printer, DWORD jobId)
{
    return DrvSplStartDocEx(printer, jobId);
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DrvSplStartPage(HANDLE spoolHandle)
{
    OutJob* job = Job(spoolHandle);
    if (!job) return FALSE;
    job->startPages++;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DrvSplEndPage(HANDLE spoolHandle)
{
    OutJob* job = Job(spoolHandle);
    if (!job) return FALSE;
    job->endPages++;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DrvSplWritePrinter(HANDLE spoolHandle, LPVOID bytes, DWORD length, LPDWORD written)
{
    OutJob* job = Job(spoolHandle);
    if (written) *written = 0;
    if (!job || !written || (!bytes && length)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    job->writes++;
    if (job->failWrite && job->writes == job->failWrite) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    DWORD done = 0;
    if (length && !WriteFile(job->file, bytes, length, &done, NULL)) return FALSE;
    job->bytes += done;
    *written = job->shortWrite && job->writes == job->shortWrite && done ? done - 1 : done;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DrvSplEndDoc(HANDLE spoolHandle)
{
    OutJob* job = Job(spoolHandle);
    if (!job) return FALSE;
    if (job->file != INVALID_HANDLE_VALUE) CloseHandle(job->file);
    job->file = INVALID_HANDLE_VALUE;
    ReportJob(job, 1);
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DrvSplClose(HANDLE spoolHandle)
{
    OutJob* job = Job(spoolHandle);
    if (!job) return FALSE;
    if (job->file != INVALID_HANDLE_VALUE) CloseHandle(job->file);
    job->magic = 0;
    GlobalFree(job);
    return TRUE;
}
