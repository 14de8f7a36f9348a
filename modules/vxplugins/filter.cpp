// Stand-in for an output filter: the graphics library sends the print stream to it instead of the
// output library; it passes the stream on to the next entry of the filter chain (another filter
// or the output library) and marks it on the way: after the stream's first record (the job
// header) it inserts a job-header record of its own holding the line
// "@PJL COMMENT VXFILTER passed this job". A record is an 8-byte header (type, three zero bytes,
// the length of its data as a little-endian 32-bit number) and its data.
#include <windows.h>
#include <string.h>

#define FILTER_MAGIC 0x46494C54u
static const char kMark[] = "@PJL COMMENT VXFILTER passed this job\r\n";
static const BYTE kJobHeaderType = 0xF3;

typedef BOOL(WINAPI* OpenFn)(HANDLE* spoolHandle, LPSTR* chain);
typedef BOOL(WINAPI* HandleFn)(HANDLE spoolHandle);
typedef BOOL(WINAPI* StartDocFn)(HANDLE spoolHandle, HANDLE printer, DWORD jobId);
typedef BOOL(WINAPI* WriteFn)(HANDLE spoolHandle, LPVOID bytes, DWORD length, LPDWORD written);
typedef HANDLE(WINAPI* SplStartDocFn)(HANDLE printer, DWORD jobId);
typedef BOOL(WINAPI* GetInterfaceFn)(DWORD version, BYTE** table);
typedef BOOL(WINAPI* DisposeInterfaceFn)(BYTE* table);

// Offsets of the packed interface table: a 4-byte header and seven entry points.
enum { OFS_OPEN = 4, OFS_CLOSE = 12, OFS_START_DOC = 20, OFS_END_DOC = 28, OFS_START_PAGE = 36, OFS_END_PAGE = 44,
       OFS_WRITE = 52, TABLE_BYTES = 60 };

typedef struct _FilterJob {
    DWORD magic;
    HMODULE next;
    BYTE* nextTable;          // the next filter's table, or NULL for the output library
    HANDLE nextSpool;
    BYTE header[8];           // the first record's header as it passes
    DWORD seen;               // bytes of the stream passed on so far
    DWORD firstEnd;           // where the first record ends (0 until its header has passed)
    BOOL marked;              // the mark record is in
} FilterJob;

static void* Entry(const BYTE* table, int offset)
{
    void* p;
    memcpy(&p, table + offset, sizeof p);
    return p;
}

static void* NextEntry(FilterJob* job, int offset, LPCSTR export_)
{
    return job->nextTable ? Entry(job->nextTable, offset) : (void*)GetProcAddress(job->next, export_);
}

static FilterJob* Job(HANDLE h)
{
    FilterJob* job = (FilterJob*)h;
    return job && job->magic == FILTER_MAGIC ? job : NULL;
}

static BOOL WINAPI Open(HANDLE* spoolHandle, LPSTR* chain)
{
    if (!spoolHandle || !chain || !chain[0] || !chain[1]) return FALSE;
    FilterJob* job = (FilterJob*)GlobalAlloc(GPTR, sizeof(FilterJob));
    if (!job) return FALSE;
    job->magic = FILTER_MAGIC;
    job->next = LoadLibraryA(chain[1]);
    BOOL ok = job->next != NULL;
    GetInterfaceFn get = ok ? (GetInterfaceFn)(void*)GetProcAddress(job->next, "IVPLXGetInterface") : NULL;
    if (get) {
        ok = get(256, &job->nextTable) && job->nextTable;
        OpenFn open = ok ? (OpenFn)Entry(job->nextTable, OFS_OPEN) : NULL;
        ok = open && open(&job->nextSpool, chain + 1);
    }
    if (!ok) {
        if (job->next) FreeLibrary(job->next);
        GlobalFree(job);
        return FALSE;
    }
    *spoolHandle = (HANDLE)job;
    return TRUE;
}

static BOOL WINAPI FilterStartDoc(HANDLE spoolHandle, HANDLE printer, DWORD jobId)
{
    FilterJob* job = Job(spoolHandle);
    if (!job) return FALSE;
    if (job->nextTable) {
        StartDocFn start = (StartDocFn)Entry(job->nextTable, OFS_START_DOC);
        return start ? start(job->nextSpool, printer, jobId) : TRUE;
    }
    SplStartDocFn start = (SplStartDocFn)(void*)GetProcAddress(job->next, "DrvSplStartDocEx");
    if (!start) start = (SplStartDocFn)(void*)GetProcAddress(job->next, "DrvSplStartDoc");
    job->nextSpool = start ? start(printer, jobId) : NULL;
    return job->nextSpool != NULL;
}

static BOOL PassOn(FilterJob* job, int offset, LPCSTR export_)
{
    HandleFn fn = (HandleFn)NextEntry(job, offset, export_);
    return fn ? fn(job->nextSpool) : TRUE;
}

static BOOL WINAPI FilterEndDoc(HANDLE h) { FilterJob* j = Job(h); return j && PassOn(j, OFS_END_DOC, "DrvSplEndDoc"); }
static BOOL WINAPI FilterStartPage(HANDLE h) { FilterJob* j = Job(h); return j && PassOn(j, OFS_START_PAGE, "DrvSplStartPage"); }
static BOOL WINAPI FilterEndPage(HANDLE h) { FilterJob* j = Job(h); return j && PassOn(j, OFS_END_PAGE, "DrvSplEndPage"); }

static BOOL WriteNext(FilterJob* job, const BYTE* bytes, DWORD length)
{
    WriteFn write = (WriteFn)NextEntry(job, OFS_WRITE, "DrvSplWritePrinter");
    DWORD done = 0;
    return write && write(job->nextSpool, (LPVOID)bytes, length, &done) && done == length;
}

static BOOL WINAPI Write(HANDLE spoolHandle, LPVOID bytes, DWORD length, LPDWORD written)
{
    FilterJob* job = Job(spoolHandle);
    if (written) *written = 0;
    if (!job || !written || (!bytes && length)) return FALSE;
    DWORD given = length;
    const BYTE* p = (const BYTE*)bytes;
    while (length && !job->marked) {
        DWORD n;
        if (job->seen < sizeof job->header) {
            n = (DWORD)sizeof job->header - job->seen;
            if (n > length) n = length;
            memcpy(job->header + job->seen, p, n);
        } else {
            n = job->firstEnd - job->seen;
            if (n > length) n = length;
        }
        if (n && !WriteNext(job, p, n)) return FALSE;
        job->seen += n;
        p += n;
        length -= n;
        if (job->seen == sizeof job->header) {
            DWORD data;
            memcpy(&data, job->header + 4, 4);
            job->firstEnd = data > 0xFFFFFFF0u ? 0xFFFFFFF0u : data + (DWORD)sizeof job->header;
        }
        if (job->firstEnd && job->seen >= job->firstEnd) {
            BYTE record[8] = {kJobHeaderType, 0, 0, 0, 0, 0, 0, 0};
            DWORD data = sizeof kMark - 1;
            memcpy(record + 4, &data, 4);
            if (!WriteNext(job, record, sizeof record) || !WriteNext(job, (const BYTE*)kMark, data)) return FALSE;
            job->marked = TRUE;
        }
    }
    if (length && !WriteNext(job, p, length)) return FALSE;
    *written = given;
    return TRUE;
}

static BOOL WINAPI Close(HANDLE spoolHandle)
{
    FilterJob* job = Job(spoolHandle);
    if (!job) return FALSE;
    PassOn(job, OFS_CLOSE, "DrvSplClose");
    if (job->nextTable) {
        DisposeInterfaceFn dispose = (DisposeInterfaceFn)(void*)GetProcAddress(job->next, "IVPLXDisposeInterface");
        if (dispose) dispose(job->nextTable);
    }
    FreeLibrary(job->next);
    job->magic = 0;
    GlobalFree(job);
    return TRUE;
}

static BYTE g_table[TABLE_BYTES];

static void Put(int offset, void* fn) { memcpy(g_table + offset, &fn, sizeof fn); }

extern "C" DECLSPEC_EXPORT BOOL WINAPI IVPLXGetInterface(DWORD version, BYTE** table)
{
    if (version != 256 || !table) return FALSE;
    Put(OFS_OPEN, (void*)Open);
    Put(OFS_CLOSE, (void*)Close);
    Put(OFS_START_DOC, (void*)FilterStartDoc);
    Put(OFS_END_DOC, (void*)FilterEndDoc);
    Put(OFS_START_PAGE, (void*)FilterStartPage);
    Put(OFS_END_PAGE, (void*)FilterEndPage);
    Put(OFS_WRITE, (void*)Write);
    *table = g_table;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI IVPLXDisposeInterface(BYTE* table)
{
    return table == g_table;
}
