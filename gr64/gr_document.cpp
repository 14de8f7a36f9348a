// A print job on a device: the document start refreshes the settings and opens the output
// channel (the output library named by the model, or the first output filter), every page is
// framed by the page header, the page-start and page-end records and the trailer, the first
// page also carries the job header with the JOBNAME and NOTIFICATION lines and, for preview
// printing, the whole devmode; the document end closes the channel.
#include "gr_device.h"
#include "gr_draw.h"
#include "out_channel.h"
#include "gr_text.h"
#include "doc_settings.h"
#include "pjl_text.h"
#include <string.h>
#include "cmd_encoders.h"
#include "rules/rule_eval.h"
#include "rules/rule_lookup.h"
#include "settings/context/context.h"
#include "session/devmode_merge.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"
#include "stream_records.h"
#include "rules/rule_option_tests.h"

#define DOC_SECTION_CHARS 264

static PDEV* HookDevice(SURFOBJ* so)
{
    PDEV* device = so ? (PDEV*)so->dhpdev : NULL;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return device;
}

static LONG_PTR Setting(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// An export of the output module, or NULL.
static FARPROC OutputEntry(const PDEV* device, LPCSTR name)
{
    HMODULE module = device->writer.outputModule;
    return module ? GetProcAddress(module, name) : NULL;
}

static void CallSpl(const PDEV* device, LPCSTR name)
{
    OutSplHandleFn fn = (OutSplHandleFn)(void (*)(void))OutputEntry(device, name);
    if (fn) fn(device->writer.spoolHandle);
}

static BOOL RawFirstPage(const PDEV* device) { return device->rawPassThrough && device->pageCount == 1; }

// ---- filters --------------------------------------------------------------------------------------

PluginIdList* FilterChainBuild(const LPCSTR* installPaths, UINT32 count, LPCSTR libraryPath)
{
    if (!libraryPath || count > 0xFFFF) return NULL;
    PluginIdList* chain = (PluginIdList*)GlobalAlloc(GPTR, sizeof(PluginIdList));
    if (!chain) return NULL;
    chain->paths = (LPSTR*)GlobalAlloc(GPTR, ((SIZE_T)count + 2) * sizeof(LPSTR));
    if (!chain->paths) {
        GlobalFree(chain);
        return NULL;
    }
    chain->count = count + 2;
    UINT32 n = 0;
    for (UINT32 i = 0; i <= count; i++) {
        LPCSTR path = i < count ? (installPaths ? installPaths[i] : NULL) : libraryPath;
        if (!path) continue;
        SIZE_T length = strlen(path);
        LPSTR copy = (LPSTR)GlobalAlloc(GPTR, length + 1);
        if (!copy) {
            FilterChainFree(chain);
            return NULL;
        }
        memcpy(copy, path, length + 1);
        chain->paths[n++] = copy;
    }
    return chain;
}

void FilterChainFree(PluginIdList* chain)
{
    if (!chain) return;
    if (chain->paths) {
        for (UINT32 i = 0; i < chain->count && chain->paths[i]; i++) GlobalFree(chain->paths[i]);
        GlobalFree(chain->paths);
    }
    GlobalFree(chain);
}

BOOL FilterBindInterface(PDEV* device)
{
    device->filterTable = NULL;
    device->filterGetInterface = device->filterDisposeInterface = NULL;
    HMODULE module = device->writer.outputModule;
    if (!module) return 0;
    device->filterGetInterface = GetProcAddress(module, "IVPLXGetInterface");
    if (!device->filterGetInterface) return 0;
    device->filterDisposeInterface = GetProcAddress(module, "IVPLXDisposeInterface");
    FilterGetInterfaceFn get = (FilterGetInterfaceFn)(void (*)(void))device->filterGetInterface;
    return get(FILTER_INTERFACE_VERSION, &device->filterTable) ? 1 : 0;
}

// An entry point of the bound filter table (NULL without a table).
static void* FilterEntry(const PDEV* device, SIZE_T offset)
{
    if (!device->filterTable || offset + sizeof(void*) > FILTER_TABLE_BYTES) return NULL;
    void* entry;
    memcpy(&entry, device->filterTable->bytes + offset, sizeof entry);
    return entry;
}

static BOOL FiltersInUse(const PDEV* device) { return device->filterListInUse && device->filterTable; }

// ---- item tests -----------------------------------------------------------------------------------

#define DOC_TYPE_FLAG_MASK 0x3000u
#define DOC_TYPE_NOT_OFFERED 0x2000u

BOOL PdevIsItemUsable(DriverContext* ctx, UINT16 itemId, UINT16 option)
{
    if (!ctx) return 0;
    FeatureNode* active = DescGetActiveNode(itemId, ctx, DESC_TEST_DISABLED);
    if (!active || (active->type & ~DOC_TYPE_FLAG_MASK) == DOC_TYPE_NOT_OFFERED) return 0;
    FeatureNode* node = DescFindFeatureNode(itemId, ctx);
    if (!node) return 0;
    return RuleIsOptionDisabled(node, option, ctx) ? 0 : 1;
}

// ---- header lines ---------------------------------------------------------------------------------

DWORD OutFormatJobName(const BYTE* name, DWORD nameLength, UINT codePage, BYTE* line)
{
    memcpy(line, OUT_JOBNAME_PREFIX, OUT_JOBNAME_PREFIX_BYTES);
    DWORD out = OUT_JOBNAME_PREFIX_BYTES;
    // The name is the user's text: it never ends the line, closes the quotes or carries a
    // printer command.
    out += PjlMakeSafeText(name, nameLength, codePage, line + out, OUT_JOBNAME_LIMIT - OUT_JOBNAME_PREFIX_BYTES);
    line[out++] = '"';
    line[out++] = '\r';
    line[out++] = '\n';
    return out;
}

void OutFormatNotification(DWORD value, BYTE* line)
{
    static const char prefix[] = "@PJL COMMENT NOTIFICATION = \"0x";
    static const char digits[] = "0123456789abcdef";
    memcpy(line, prefix, sizeof prefix - 1);
    DWORD n = sizeof prefix - 1;
    line[n++] = (BYTE)digits[(value >> 4) & 0xF];
    line[n++] = (BYTE)digits[value & 0xF];
    line[n++] = '"';
    line[n++] = ' ';
    line[n++] = '\r';
    line[n++] = '\n';
}

DWORD OutNotificationValue(DriverContext* ctx)
{
    LONG_PTR supported = Setting(ctx, ITEM_vdmSupportFunc2SelectJobComplete) +
                         2 * Setting(ctx, ITEM_vdmSupportFunc2SelectJobErr);
    LONG_PTR selected = Setting(ctx, ITEM_vdmFunc2SelectJobComplete) + 2 * Setting(ctx, ITEM_vdmFunc2SelectJobErr);
    return (DWORD)(supported & selected) & 0x3u;
}

static BOOL WriteJobHeaderLine(CommandWriter* w, const BYTE* line, DWORD length)
{
    if (!OutWriteRecordHeader(w, STREAM_REC_JOB_HEADER, length)) return FALSE;
    return OutWriteBytes(w, line, length);
}

static BOOL WriteJobName(PDEV* device)
{
    if (!device->documentName || device->documentNameLength <= 0) return TRUE;
    BYTE line[OUT_JOBNAME_LIMIT + 3];
    DWORD length = OutFormatJobName(device->documentName, (DWORD)device->documentNameLength, GetACP(), line);
    return WriteJobHeaderLine(&device->writer, line, length);
}

static BOOL WriteNotification(PDEV* device)
{
    DriverContext* ctx = device->context;
    if (!PdevIsItemUsable(ctx, ITEM_vdmFunc2SelectJobComplete, 0) && !PdevIsItemUsable(ctx, ITEM_vdmFunc2SelectJobErr, 0))
        return TRUE;
    BYTE line[OUT_NOTIFICATION_BYTES];
    OutFormatNotification(OutNotificationValue(ctx), line);
    return WriteJobHeaderLine(&device->writer, line, OUT_NOTIFICATION_BYTES);
}

// The whole devmode of the context, at least the exchanged size and never more than the
// value block holds.
static BOOL WriteSettingsRecord(PDEV* device)
{
    DriverContext* ctx = device->context;
    if (!ctx || !ctx->values) return FALSE;
    const BYTE* block = (const BYTE*)ctx->values;
    DWORD size = (DWORD)VbGetU16(block + offsetof(DEVMODEW, dmSize)) + VbGetU16(block + offsetof(DEVMODEW, dmDriverExtra));
    if (size < VB_EXCHANGE_SIZE) size = VB_EXCHANGE_SIZE;
    if (size > VB_BLOCK_SIZE) size = VB_BLOCK_SIZE;
    // The record carries the user's own output paper and scaling; the pages are drawn with
    // the document's adjusted ones, made again after the record. Only the fits the document
    // asked for (vdmFrontFunc) are undone and made again.
    LONG_PTR front = ItemGetStoredValueById(ctx, ITEM_vdmFrontFunc, NULL);
    if (front & DOC_FRONT_FIT_AUTO_1) DocRestoreSet1(ctx);
    if (front & DOC_FRONT_FIT_AUTO_2) DocRestoreSet2(ctx);
    BOOL ok = OutWriteRecordHeader(&device->writer, STREAM_REC_SETTINGS, size) &&
              OutWriteBytes(&device->writer, block, size);
    if (front & DOC_FRONT_FIT_AUTO_1) {
        DocFitAutoPaper1(ctx);
        DocSetSet1Saved(ctx, 0);
    }
    if (front & DOC_FRONT_FIT_AUTO_2) {
        DocFitAutoPaper2(ctx);
        DocSetSet2Saved(ctx, 0);
    }
    return ok;
}

// ---- document ---------------------------------------------------------------------------------------

// The print method the user last printed with, as the per-user settings file keeps it for the
// printer.
static INT32 SavedPrintMethod(DriverContext* ctx)
{
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (!file || !file[0] || !printer) return 0;
    WCHAR section[DOC_SECTION_CHARS];
    SIZE_T n = 0;
    while (printer[n] && n + 1 < DOC_SECTION_CHARS) {
        section[n] = printer[n];
        n++;
    }
    section[n] = 0;
    IniSanitizeSectionName(section);
    return (INT32)IniGetInt(section, TEXT("PrnMethod"), 0, file);
}

// Gives up the output filters: the document goes through the output library alone.
static void DropFilters(PDEV* device)
{
    PluginFreeEntryList(device->filterList);
    device->filterList = NULL;
    FilterChainFree(device->filterChain);
    device->filterChain = NULL;
    device->filterListInUse = 0;
}

// The filter chain of the device's filters and the output library's path; FALSE when none.
static BOOL BuildChain(PDEV* device, LPCWSTR libraryPath)
{
    CHAR library[MAX_PATH];
    if (WideCharToMultiByte(CP_ACP, 0, libraryPath, -1, library, MAX_PATH, NULL, NULL) <= 0) return FALSE;
    const PluginEntryList* list = device->filterList;
    LPCSTR* paths = (LPCSTR*)GlobalAlloc(GPTR, (SIZE_T)list->count * sizeof(LPCSTR));
    if (!paths) return FALSE;
    for (UINT32 i = 0; i < list->count; i++) paths[i] = list->entries[i]->installPath;
    FilterChainFree(device->filterChain);
    device->filterChain = FilterChainBuild(paths, list->count, library);
    GlobalFree(paths);
    return device->filterChain != NULL;
}

// Starts the document on the first filter, which passes the stream on along the chain.
static BOOL StartOnFilter(PDEV* device, HMODULE module)
{
    CommandWriter* w = &device->writer;
    CmdWriterBindOutput(w, module, NULL, NULL);
    if (!FilterBindInterface(device)) {
        DropFilters(device);
        if (FreeLibrary(module)) CmdWriterBindOutput(w, NULL, NULL, NULL);
        return FALSE;
    }
    CmdWriteFunction write = (CmdWriteFunction)FilterEntry(device, FILTER_OFS_WRITE);
    FilterOpenFn open = (FilterOpenFn)FilterEntry(device, FILTER_OFS_OPEN);
    HANDLE spool = NULL;
    if (!open || !open(&spool, device->filterChain->paths)) {
        FilterDisposeInterfaceFn dispose = (FilterDisposeInterfaceFn)(void (*)(void))device->filterDisposeInterface;
        if (dispose) dispose(device->filterTable);
        device->filterTable = NULL;
        if (FreeLibrary(module)) CmdWriterBindOutput(w, NULL, NULL, NULL);
        return FALSE;
    }
    CmdWriterBindOutput(w, module, spool, write);
    FilterStartDocFn startDoc = (FilterStartDocFn)FilterEntry(device, FILTER_OFS_START_DOC);
    if (startDoc) startDoc(spool, device->printer, device->jobId);
    return TRUE;
}

// Loads the output library (or the first filter) and starts the document on it.
static BOOL OpenChannel(PDEV* device)
{
    WCHAR path[MAX_PATH];
    BOOL havePath = PdevGetDriverDir(device, device->printer, path, TRUE);
    if (device->filterListInUse && (!havePath || !BuildChain(device, path))) DropFilters(device);
    if (device->filterListInUse) {
        HMODULE filter = LoadLibraryA(device->filterChain->paths[0]);
        if (filter) return StartOnFilter(device, filter);
        DropFilters(device);
    }
    HMODULE module = havePath ? LoadLibraryW(path) : NULL;
    if (!module) return FALSE;
    CmdWriteFunction write = (CmdWriteFunction)(void (*)(void))GetProcAddress(module, OUT_SPL_WRITE);
    CmdWriterBindOutput(&device->writer, module, NULL, write);
    OutSplStartDocFn start = (OutSplStartDocFn)(void (*)(void))GetProcAddress(module, OUT_SPL_START_DOC_EX);
    if (!start) start = (OutSplStartDocFn)(void (*)(void))GetProcAddress(module, OUT_SPL_START_DOC);
    if (start) device->writer.spoolHandle = start(device->printer, device->jobId);
    return TRUE;
}

// The document name: the spooler job's name for a metafile-spooled job, else GDI's.
static void KeepDocumentName(PDEV* device, LPCWSTR given)
{
    LPCWSTR name = given;
    JOB_INFO_2W* job = NULL;
    if (device->emfSpool && device->jobId) {
        DWORD needed = 0;
        GetJobW(device->printer, device->jobId, 2, NULL, 0, &needed);
        if (needed >= sizeof(JOB_INFO_2W)) {
            job = (JOB_INFO_2W*)PdevAlloc(device->allocList, needed);
            if (job && GetJobW(device->printer, device->jobId, 2, (LPBYTE)job, needed, &needed) && job->pDocument &&
                job->pDocument[0])
                name = job->pDocument;
        }
    }
    if (name) {
        SIZE_T chars = 0;
        while (name[chars]) chars++;
        // Every character takes at most two bytes of the code page; the length field is 16-bit.
        if (chars > 0x3FFE) chars = 0x3FFE;
        DWORD capacity = (DWORD)(chars + 1) * 2;
        BYTE* bytes = (BYTE*)PdevAlloc(device->allocList, capacity);
        if (bytes) {
            device->documentName = bytes;
            device->documentNameLength = (INT16)TextUnicodeToPrinterBytes(name, bytes, capacity);
        }
    }
    if (job) PdevFreeBlock(device->allocList, job);
}

static void FreeDocumentName(PDEV* device)
{
    if (device->documentName) PdevFreeBlock(device->allocList, device->documentName);
    device->documentName = NULL;
    device->documentNameLength = 0;
}

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId)
{
    PDEV* device = HookDevice(pso);
    if (!device) return FALSE;
    DriverContext* ctx = device->context;
    if (dwJobId) device->jobId = dwJobId;
    DocRefreshSettings(ctx, device->devmodeCopy, DOC_MERGE_FLAGS, device->printer, device->jobId);

    device->apiUseFlag = (DWORD)Setting(ctx, ITEM_vdmAPIUseFlag);
    device->sendSettingsBlob = RuleGetPreviewPrintCondition(ctx, ITEM_wdmJudgeHookCore00);  // the preview-print state
    if (device->apiUseFlag || device->sendSettingsBlob) device->directImageOk = 0;

    if (Setting(ctx, ITEM_vdmPrnMethod) != SavedPrintMethod(ctx) && !DmMerge(ctx, NULL, DOC_MERGE_FLAGS)) return FALSE;

    BOOL continued = (device->stateFlags & PDEV_STATE_CONTINUED) != 0;
    // A document that was never ended gives its channel back before the next one opens.
    if (!continued && device->writer.outputModule) PdevCloseChannel(device);
    if (!continued && !OpenChannel(device)) return FALSE;

    device->stateFlags |= PDEV_STATE_DOC_STARTED;
    if (!continued) {
        device->pageCount = 0;
        device->stateFlags &= ~(PDEV_STATE_PAGE_OPEN | PDEV_STATE_OUTPUT_FAILED);
        FreeDocumentName(device);
    }
    if (!continued || !device->documentName) KeepDocumentName(device, pwszDocName);
    return TRUE;
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso)
{
    PDEV* device = HookDevice(pso);
    if (!device) return FALSE;
    DriverContext* ctx = device->context;
    CommandWriter* w = &device->writer;
    device->pageStarted = 1;
    if (FiltersInUse(device)) {
        FilterHandleFn startPage = (FilterHandleFn)FilterEntry(device, FILTER_OFS_START_PAGE);
        if (startPage) startPage(w->spoolHandle);
    } else {
        CallSpl(device, OUT_SPL_START_PAGE);
    }
    if (device->stateFlags & PDEV_STATE_OUTPUT_FAILED) return FALSE;
    if (device->stateFlags & PDEV_STATE_PAGE_OPEN) return TRUE;
    device->stateFlags |= PDEV_STATE_PAGE_OPEN;
    device->pageCount++;

    BOOL continued = (device->stateFlags & PDEV_STATE_CONTINUED) != 0;
    if (device->pageCount == 1 || continued) {
        device->stateFlags &= ~PDEV_STATE_CONTINUED;
        CmdBufReset(w);
        if (!OutWriteJobHeader(w, ctx)) return FALSE;
        if (device->pageCount == 1) {
            if (!WriteJobName(device)) return FALSE;
            if (!WriteNotification(device)) return FALSE;
            if (device->sendSettingsBlob && !WriteSettingsRecord(device)) return FALSE;
        }
    }
    BOOL raw = RawFirstPage(device);
    if (!raw && !OutWritePageHeader(w, ctx)) return FALSE;
    // The drawing state of the last page is forgotten here, so that every page sends its own.
    DrawResetPageState(device);
    if (!raw && !CmdPutPageStart(w, (DWORD)device->printableDots.width, (DWORD)device->printableDots.length,
                                 device->resolution, device->resolution))
        return FALSE;
    return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso)
{
    PDEV* device = HookDevice(pso);
    if (!device) return FALSE;
    CommandWriter* w = &device->writer;
    // The printer forgets the page's glyphs with the page, even one whose end the channel refuses.
    GlyphCacheClear(device);
    if (FiltersInUse(device)) {
        FilterHandleFn endPage = (FilterHandleFn)FilterEntry(device, FILTER_OFS_END_PAGE);
        if (endPage && !endPage(w->spoolHandle)) return FALSE;
    } else {
        CallSpl(device, OUT_SPL_END_PAGE);
    }
    BOOL raw = RawFirstPage(device);
    if (!raw && !CmdPutPageEnd(w)) return FALSE;
    if (!CmdBufFlush(w)) return FALSE;
    if (!raw && !OutWriteTrailer(w, device->context)) return FALSE;
    if (!(device->stateFlags & PDEV_STATE_PAGE_OPEN)) device->pageCount++;
    device->stateFlags &= ~PDEV_STATE_PAGE_OPEN;
    return TRUE;
}

void PdevCloseChannel(PDEV* device)
{
    CommandWriter* w = &device->writer;
    if (FiltersInUse(device)) {
        FilterHandleFn endDoc = (FilterHandleFn)FilterEntry(device, FILTER_OFS_END_DOC);
        FilterHandleFn close = (FilterHandleFn)FilterEntry(device, FILTER_OFS_CLOSE);
        if (endDoc) endDoc(w->spoolHandle);
        if (close) close(w->spoolHandle);
        FilterDisposeInterfaceFn dispose = (FilterDisposeInterfaceFn)(void (*)(void))device->filterDisposeInterface;
        if (dispose) dispose(device->filterTable);
        device->filterTable = NULL;
    } else {
        CallSpl(device, OUT_SPL_END_DOC);
        CallSpl(device, OUT_SPL_CLOSE);
    }
    if (w->outputModule && FreeLibrary(w->outputModule)) CmdWriterBindOutput(w, NULL, NULL, NULL);
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl)
{
    PDEV* device = HookDevice(pso);
    if (!device) return FALSE;
    PdevCloseChannel(device);
    FreeDocumentName(device);
    device->stateFlags &= ~(PDEV_STATE_DOC_STARTED | PDEV_STATE_CONTINUED);
    return TRUE;
}
