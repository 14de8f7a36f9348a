// The upgrade check every entry point runs before it works on a queue: it decides whether the
// queue's stored state and the current user's copy of it match the installed driver, and runs
// what is missing: the one-time mirror-queue clean-up, a connection's first batch install, the
// refresh after a driver update, the connection's settings sync, and on a Terminal Server the
// per-user migration (corrections, copies of the default files, version sync, stamps).
//
// The install work itself (printer initialisation, default files, user lists, printer
// information, job folders, the connection copy and the LocalLow move) belongs to the printer
// initialisation worker and the model-INI code; the check reaches it through the work table
// below, which tests replace. A step whose work is not in the table records nothing, so the
// check runs it again once it is.
//
// A completed check leaves every marker set, so the same check again finds nothing to do. The
// document event runs the check at every page: a check of the same handle and flags that
// completed less than INST_IDLE_MEMO_MS ago answers 1 at once, without a file or a lock. Work
// done through this library forgets those answers; a step whose work is missing simply comes
// back once the memo has expired. The named mutex is taken for each marker check and each
// read-modify-write separately, with a bounded wait, and released on every path.
#include "storage/store_seams.h"
#include "settings/base/loc_names.h"
#include "storage/storage_upgrade.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "devcomm/jobcred.h"
#include "install/inst_worker.h"
#include "install/inst_directives.h"
#include "install/inst_connection_copy.h"
#include "install/inst_corrections.h"
#include "install/inst_locallow.h"
#include "install/inst_upgrade.h"
#include "install/inst_csr.h"
#include "install/inst_default_files.h"
#include "install/inst_model_ini.h"
#include "install/inst_stamps.h"
#include "install/inst_list_resave.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_language.h"
#include <winspool.h>
#include <strsafe.h>

enum {
    SECTION_CHARS = 261,
    VERSION_CHARS = 261,
    NUMBER_CHARS = 16,
    OPEN_FLAGS_REFRESH = 0x200,
    OPEN_FLAGS_SYNC = 0x300,
    DEFAULT_FILES_UPGRADE = 0x1000,
    VERSION_MISSING = 0xFFFF,
};

static const WCHAR kInstVersion[] = TEXT("DrvInstVersion");
static const WCHAR kVsuVersion[] = TEXT("VsuVersion");

// ---- the install work of the check ------------------------------------------------------------------

static INT32 InitializeForCheck(HANDLE printer, INT32 type, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo,
                                InstDoneMark* mark)
{
    return InstInitializePrinterHandingMark(printer, type, info, driverInfo, mark);
}

static INT32 WritePrinterInformationForCheck(DriverContext* ctx, UINT32 flag, INT32 fileMode)
{
    return ctx ? InstWritePrinterInformationEx(ctx->printer, NULL, flag ? TRUE : FALSE, ctx, fileMode, NULL, NULL) : 0;
}

static INT32 SetUserJobFoldersForCheck(HANDLE printer, PRINTER_INFO_2W* info)
{
    (void)info;
    return InstSetUserJobFolders(printer);
}

static INT32 ResaveUserListsForCheck(DriverContext* ctx) { return InstResaveUserLists(NULL, ctx); }

// The work every library that carries the settings library runs: the user interface, the
// graphics library, the application library and the tools alike.
static const InstUpgradeWork kBuiltInWork = {
    InitializeForCheck,        InstInstallDefaultFiles,  ResaveUserListsForCheck, WritePrinterInformationForCheck,
    SetUserJobFoldersForCheck, InstCorrectConnectionIni, InstCorrectLocalLow,     InstRefreshRenamedPrinter,
};

static InstUpgradeWork g_work = kBuiltInWork;

// ---- completed checks --------------------------------------------------------------------------------

enum { IDLE_SLOTS = 8 };
typedef struct _IdleCheck {
    HANDLE printer;
    UINT32 flags;
    ULONGLONG tick;
} IdleCheck;
static IdleCheck g_idle[IDLE_SLOTS];
static UINT g_idleNext;
static volatile LONG g_idleLock;

static void LockIdle(void)
{
    while (InterlockedCompareExchange(&g_idleLock, 1, 0) != 0) Sleep(0);
}
static void UnlockIdle(void) { InterlockedExchange(&g_idleLock, 0); }

void InstForgetIdleChecks(void)
{
    LockIdle();
    memset(g_idle, 0, sizeof g_idle);
    UnlockIdle();
}

// The memo exists only where this file is linked in: it hands storage the means to forget it
// when the library is loaded (without it there is nothing to forget).
static const StoreInstallHooks kStoreInstall = {.forgetIdleChecks = InstForgetIdleChecks};
static const struct IdleMemoSeam {
    IdleMemoSeam() { StoreSetInstallHooks(&kStoreInstall); }
} g_IdleMemoSeam;

static BOOL RecentlyCompleted(HANDLE printer, UINT32 flags)
{
    ULONGLONG now = GetTickCount64();
    BOOL hit = FALSE;
    LockIdle();
    for (UINT i = 0; i < IDLE_SLOTS && !hit; i++)
        hit = g_idle[i].printer == printer && g_idle[i].flags == flags && g_idle[i].tick &&
              now - g_idle[i].tick < INST_IDLE_MEMO_MS;
    UnlockIdle();
    return hit;
}

static void NoteCompleted(HANDLE printer, UINT32 flags)
{
    ULONGLONG now = GetTickCount64();
    LockIdle();
    UINT slot = g_idleNext;
    for (UINT i = 0; i < IDLE_SLOTS; i++)
        if (g_idle[i].printer == printer && g_idle[i].flags == flags) slot = i;
    if (slot == g_idleNext) g_idleNext = (g_idleNext + 1) % IDLE_SLOTS;
    g_idle[slot].printer = printer;
    g_idle[slot].flags = flags;
    g_idle[slot].tick = now ? now : 1;
    UnlockIdle();
}

void InstSetUpgradeWork(const InstUpgradeWork* work) { g_work = work ? *work : kBuiltInWork; }

const InstUpgradeWork* InstGetUpgradeWork(void) { return &g_work; }

static LPCWSTR VersionText(void)
{
    LPCWSTR v = MiGetText(NULL, MI_DRIVER_VERSION_TEXT);
    return v ? v : TEXT("");
}

static BOOL NamesServer(const PRINTER_INFO_2W* pi) { return pi && pi->pServerName && pi->pServerName[0]; }

// The refresh of a context after a driver update: default files, user lists, printer
// information, and the stored default section when an administrator lock is set and locks the
// default. FALSE when the work is not available (nothing is done then).
static BOOL RefreshContext(DriverContext* ctx, BOOL resaveLists, BOOL syncLockedDefault)
{
    if (!g_work.installDefaultFiles || !g_work.writePrinterInformation) return FALSE;
    g_work.installDefaultFiles(ctx, DEFAULT_FILES_UPGRADE);
    if (resaveLists && g_work.resaveUserLists) g_work.resaveUserLists(ctx);
    g_work.writePrinterInformation(ctx, 1, INST_FILE_COMMON);
    if (syncLockedDefault && TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) && ItemGetLockInfo(ctx) && ItemIsDefaultLocked(ctx))
        UsetSyncDefaultSection(ctx);
    return TRUE;
}

// ---- a connection's settings ----------------------------------------------------------------------

INT32 InstSyncConnectionSettings(HANDLE printer, LPCWSTR file, LPCWSTR section, PRINTER_INFO_2W* info,
                                 DRIVER_INFO_3W* driverInfo)
{
    WCHAR path[MAX_PATH], sec[SECTION_CHARS], text[VERSION_CHARS];
    if (file) lstrcpynW(path, file, MAX_PATH);
    else if (!InstUserIniPath(printer, info, INST_FILE_COMMON, path)) return 0;
    if (section) lstrcpynW(sec, section, SECTION_CHARS);
    else if (!InstPrinterSection(printer, info, sec)) return 0;
    UINT32 current = MiGetNumber(NULL, MI_SETTING_FILE_VERSION);
    IniGetString(sec, kVsuVersion, TEXT(""), text, NUMBER_CHARS, path);
    INT32 answer = text[0] ? InstCompareVersions((UINT32)UtilParseLong(text) & 0xFFFF, current) : 2;
    if (answer == 0) {
        IniGetString(sec, kInstVersion, TEXT(""), text, VERSION_CHARS, path);
        if (!lstrcmpiW(text, VersionText())) return 1;
    }
    if (answer == 2) {
        if (!g_work.initializePrinter || !g_work.initializePrinter(printer, 2, info, driverInfo, NULL)) return 0;
    } else if (!g_work.installDefaultFiles || !g_work.writePrinterInformation) {
        return 0;  // the refresh is not available: nothing recorded, the check comes back
    }
    DriverContext* ctx = CtxOpenWithFlags(printer, printer, NULL, OPEN_FLAGS_SYNC, CTX_KIND_UI, info, driverInfo);
    if (!ctx) return 0;
    JobCredPushDriverIdentity(ctx);
    if (answer != 2) RefreshContext(ctx, answer == 1, answer == 1);
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%u"), current);
    // The versions that record the sync: when they cannot reach the disk the sync comes back.
    INT32 r = 0;
    if (InstTakeMutex()) {
        BOOL written = IniWriteString(sec, kVsuVersion, text, path);
        written = IniWriteString(sec, kInstVersion, VersionText(), path) && written;
        if (InstReleaseMutex() && written) r = 1;
    }
    SecSecureDataDir(ctx);
    CtxClose(ctx);
    return r;
}

// For a connection on NT 5 and later with a usable "_VPLXDirectoryClient": its settings sync;
// 0 out of memory; 1 in every other case.
static INT32 InstCheckConnectionDataDir(HANDLE printer, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    PRINTER_INFO_2W* own = info ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    PRINTER_INFO_2W* pi = info ? info : own;
    INT32 r = 1;
    if (pi && NamesServer(pi) && EnvIsNt5OrLater()) {
        WCHAR dir[MAX_PATH];
        INT32 found = PrnDataGetDirectoryClientFromInfo(printer, LOC_DIRECTORY_CLIENT_VALUE, dir, MAX_PATH, pi);
        if (found < 0) r = 0;
        else if (found == 1) r = InstSyncConnectionSettings(printer, NULL, NULL, pi, driverInfo);
    }
    if (own) UtilFreeGlobal(own);
    return r;
}

// ---- the per-user copy ------------------------------------------------------------------------------

// The answer of the version comparison for a kind: 2 for kinds other than 2, else per-user
// against common "VsuVersion" of the language section; -1 when a path cannot be built or the
// mutex cannot be had, 3 when either value is missing.
static INT32 UserVersionAnswer(DriverContext* ctx, HANDLE printer, UINT16 kind, PRINTER_INFO_2W* info)
{
    if (kind != 2) return 2;
    WCHAR userPath[MAX_PATH], commonPath[MAX_PATH], userText[NUMBER_CHARS], commonText[NUMBER_CHARS];
    if (!InstUserIniPath(printer, info, INST_FILE_PER_USER, userPath) ||
        !InstUserIniPath(printer, info, INST_FILE_COMMON, commonPath))
        return -1;
    LPCWSTR section = UsetGetLanguageSection(ctx);
    if (!section || !InstTakeMutex()) return -1;
    IniGetString(section, kVsuVersion, TEXT(""), userText, NUMBER_CHARS, userPath);
    IniGetString(section, kVsuVersion, TEXT(""), commonText, NUMBER_CHARS, commonPath);
    InstReleaseMutexAfterReading();
    if (!userText[0] || !commonText[0]) return 3;
    return InstCompareVersions((UINT32)UtilParseLong(userText) & 0xFFFF, (UINT32)UtilParseLong(commonText) & 0xFFFF);
}

INT32 InstSyncUserVsuVersion(HANDLE printer, UINT16 kind, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    DriverContext* ctx = CtxOpenWithFlags(printer, printer, NULL, OPEN_FLAGS_SYNC, CTX_KIND_UI, info, driverInfo);
    if (!ctx) return 0;
    INT32 answer = UserVersionAnswer(ctx, printer, kind, info);
    // The work of each answer must be there before anything is recorded.
    BOOL ready = answer == 2 ? g_work.initializePrinter && g_work.writePrinterInformation
                             : g_work.installDefaultFiles && g_work.writePrinterInformation;
    if (answer < 0 || answer == 3 || !ready) {
        CtxClose(ctx);
        return answer == 3 ? 1 : 0;
    }
    JobCredPushDriverIdentity(ctx);
    if (TblIsFeatureEnabled(ctx, FEATURE_PRINT_NOTIFICATION, 0)) ItemLoadPrintNotificationCaps(ctx, 1);
    INT32 r = 1;
    if (answer == 2) {
        if (!g_work.initializePrinter(printer, 6, info, driverInfo, NULL)) r = 0;
        else g_work.writePrinterInformation(ctx, 0, INST_FILE_PER_USER);
    } else {
        RefreshContext(ctx, answer == 1, answer == 1);
    }
    if (r && g_work.setUserJobFolders) g_work.setUserJobFolders(printer, info);
    if (r && !InstWriteInstallStamps(printer, 1, INST_FILE_PER_USER, info, driverInfo)) r = 0;
    if (r) SecSecureDataDir(ctx);
    CtxClose(ctx);
    return r;
}

// ---- the check ----------------------------------------------------------------------------------------

// The mirror-queue clean-up of a file mode under the named mutex: FALSE when it fails (the check
// then stops).
static BOOL CleanMirrorLeftovers(HANDLE printer, PRINTER_INFO_2W* pi, INT32 fileMode)
{
    if (!EnvIsVistaOrLater()) return TRUE;
    if (!InstTakeMutex()) return FALSE;
    INT32 state = InstCsrMarkerState(printer, pi, fileMode);
    if (state == 2) state = InstCsrCleanIniFiles(printer, pi, fileMode, TRUE);
    DWORD why = GetLastError();
    // The clean-up and its marker that could not reach the disk: the check stops.
    if (!InstReleaseMutex()) return FALSE;
    SetLastError(why);  // why a rewrite or the marker was refused
    return state != 1;
}

// A key of the queue's section of the common file, under the mutex; FALSE when it could not be
// written or could not reach the disk as the mutex went.
static BOOL WriteCommonKey(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
    if (!InstTakeMutex()) return FALSE;
    BOOL written = IniWriteString(section, key, value, path);
    return InstReleaseMutex() && written;
}

// The batch-install mark a run handed over, under the mutex; FALSE when it could not be written
// or could not reach the disk as the mutex went.
static BOOL WriteHandedMark(const InstDoneMark* mark)
{
    if (mark->value < 0) return TRUE;
    if (!InstTakeMutex()) return FALSE;
    BOOL written = InstWriteHandedDoneMark(mark);
    return InstReleaseMutex() && written;
}

// Step 3: a connection's batch install and its refresh after a driver update; 0 stops the check.
static INT32 CheckConnection(HANDLE printer, PRINTER_INFO_2W* pi, DRIVER_INFO_3W* di)
{
    WCHAR path[MAX_PATH], section[SECTION_CHARS], text[VERSION_CHARS];
    if (!InstPrinterSection(printer, pi, section) || !InstUserIniPath(printer, pi, INST_FILE_COMMON, path)) return 1;
    if (!InstTakeMutex()) return 0;
    UINT done = IniGetInt(section, IniGetBatchInstallDoneKey(), 0, path);
    IniGetString(section, kInstVersion, TEXT(""), text, VERSION_CHARS, path);
    InstReleaseMutexAfterReading();
    INT32 r = 1;
    if (!done) {
        if (EnvIsTerminalServerCachedForDriver(printer, di)) {
            if (!InstTakeMutex()) return 0;
            BOOL written = IniWriteString(section, IniGetBatchInstallDoneKey(), TEXT("1"), path);
            written = IniWriteString(section, kInstVersion, VersionText(), path) && written;
            if (!InstReleaseMutex() || !written) return 0;
        } else if (g_work.initializePrinter) {
            // The run's batch-install mark is written only once the user's copies are made: a check
            // whose copies failed leaves the install not done, and the next check runs it again.
            InstDoneMark mark;
            mark.value = -1;
            CtxEnterPrinterInit();
            g_work.initializePrinter(printer, INST_TYPE_NO_SERVER_CHECK, pi, di, &mark);
            CtxLeavePrinterInit();
            // The stamps and the version that record the install: without them the next check
            // installs again.
            if (!InstWriteInstallStamps(printer, 1, INST_FILE_COMMON, pi, di)) return 0;
            if (!WriteCommonKey(section, kInstVersion, VersionText(), path)) return 0;
            // A copy of the user's lists that failed fails the check as a refused write does.
            if (!InstCopyUserDefaultFiles(printer, pi) || !WriteHandedMark(&mark)) r = 0;
            else if (InstSyncUserVsuVersion(printer, 1, pi, di) && g_work.correctConnectionIni &&
                     g_work.correctConnectionIni(printer, pi, di) == 1)
                r = 0;
        }
    } else if (lstrcmpiW(text, VersionText()) && g_work.installDefaultFiles && g_work.writePrinterInformation) {
        DriverContext* ctx = CtxOpenWithFlags(printer, printer, NULL, OPEN_FLAGS_REFRESH, CTX_KIND_UI, pi, di);
        if (ctx) {
            g_work.installDefaultFiles(ctx, DEFAULT_FILES_UPGRADE);
            if (g_work.resaveUserLists) g_work.resaveUserLists(ctx);
            SecSecureDataDir(ctx);
            CtxClose(ctx);
            if (!WriteCommonKey(section, kInstVersion, VersionText(), path)) r = 0;
        }
    }
    return r;
}

// The errors of a write that could not reach the disk.
static BOOL WriteRefused(DWORD err)
{
    return err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL || err == ERROR_WRITE_FAULT || err == ERROR_ACCESS_DENIED;
}

// Steps 6-10: the Terminal Server's per-user migration.
static INT32 MigrateUser(HANDLE printer, PRINTER_INFO_2W* pi, DRIVER_INFO_3W* di)
{
    if (!CleanMirrorLeftovers(printer, pi, INST_FILE_PER_USER)) return 0;
    if (EnvIsVistaOrLater() && g_work.correctLocalLow) {
        if (!InstTakeMutex()) return 0;
        INT32 ok = g_work.correctLocalLow(printer, pi);
        DWORD why = GetLastError();
        BOOL released = InstReleaseMutex();
        if (!released) return 0;
        if (!ok) {
            SetLastError(why);  // why the move could not be written
            return 0;
        }
    }
    if (!InstTakeMutex()) return 0;
    INT32 ts = InstTsCorrectionState(printer, pi);
    if (ts == 2) ts = InstTsCorrectIni(printer, pi);
    if (!InstReleaseMutex()) return 0;
    if (ts == 1) return 0;
    UINT16 kind = 0;
    if (!InstCompareInstallTimes(printer, &kind, pi)) return 0;
    if (ts == 3) kind = 1;
    if (kind == 0) return 1;
    if (kind == 1 && !InstCopyUserDefaultFiles(printer, pi)) return 0;
    SetLastError(ERROR_SUCCESS);
    BOOL synced = InstSyncUserVsuVersion(printer, kind, pi, di) != 0;
    // A sync whose writes the disk refused is not a check that completed: the user's copy is
    // made again by the next one, which must not be skipped as done.
    if (!synced && WriteRefused(GetLastError())) return 0;
    if (synced && g_work.correctConnectionIni && g_work.correctConnectionIni(printer, pi, di) == 1) return 0;
    // The user's file this check has just made gets its one-time markers in the same check, so
    // that the next entry point finds nothing left to do.
    if (synced && ts == 3) {
        if (!CleanMirrorLeftovers(printer, pi, INST_FILE_PER_USER)) return 0;
        if (!InstTakeMutex()) return 0;
        ts = InstTsCorrectionState(printer, pi);
        if (ts == 2) ts = InstTsCorrectIni(printer, pi);
        if (!InstReleaseMutex()) return 0;
        if (ts == 1) return 0;
    }
    return 1;
}

INT32 InstCheckUpgradeAndMigrate(HANDLE printer, UINT32 flags, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    if (printer && RecentlyCompleted(printer, flags)) return 1;
    PRINTER_INFO_2W* ownPi = info ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    DRIVER_INFO_3W* ownDi = driverInfo ? NULL : (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    PRINTER_INFO_2W* pi = info ? info : ownPi;
    DRIVER_INFO_3W* di = driverInfo ? driverInfo : ownDi;
    INT32 r = 1;
    // A printer initialisation cut short is completed before anything else looks at the queue.
    if (pi && !InstResumeInitialization(printer, pi, di)) r = 0;
    if (r && pi) {
        if (!CleanMirrorLeftovers(printer, pi, INST_FILE_COMMON)) r = 0;
        else if ((flags & INST_CHECK_CONNECTION) && NamesServer(pi)) r = CheckConnection(printer, pi, di);
    }
    if (r) {
        if (!EnvIsTerminalServerCachedForDriver(printer, di)) {
            r = InstCheckConnectionDataDir(printer, pi, di) ? 1 : 0;
        } else {
            WCHAR profile[MAX_PATH];
            if (LocGetProfileDirFromInfo(profile, MAX_PATH, printer, TRUE, pi)) r = MigrateUser(printer, pi, di);
        }
    }
    if (ownPi) UtilFreeGlobal(ownPi);
    if (ownDi) UtilFreeGlobal(ownDi);
    if (r == 1 && pi && printer) NoteCompleted(printer, flags);
    return r;
}
