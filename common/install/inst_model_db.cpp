// The model's entry in the machine's model registry INI, which tells the printer maker's outside
// status monitor which library to load for the model, which status-data library belongs to it and
// its version; and the unpacking programs that the model INI lists for installation.
//
// The model INI names a model per driver in one of two forms: "Models" (one model; its status-data
// library is the driver's own) or "Models1", "Models2", ... (several models, each with the
// status-data library of its own section). The installer INI gives the library and version.
#include "settings/context/context.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/base/storage_state.h"
#include "install/inst_model_db.h"
#include <strsafe.h>

#define MODEL_CHARS 33
#define VALUE_CHARS 261
#define ENTRY_CHARS 260
#define MODELS_SECTION TEXT("Models")
#define EXPAND_SECTION TEXT("Expand File")
// Numbered model sections are read up to this number (the model INI's own limit is far lower).
#define MAX_MODEL_SECTIONS 64

static UINT32 g_expandWaitMs = INST_EXPAND_WAIT_MS;

static LPCWSTR SkipBlanks(LPCWSTR s)
{
    while (s && *s == ' ') s++;
    return s;
}

static BOOL ReadModelOf(DriverContext* ctx, LPCWSTR section, LPWSTR out)
{
    out[0] = 0;
    LPCWSTR ini = LocGetModelIniPath(ctx);
    LPCWSTR driver = LocGetDriverName(ctx);
    if (!ini || !ini[0] || !driver || !driver[0]) return FALSE;
    IniGetString(section, driver, TEXT(""), out, MODEL_CHARS, ini);
    return SkipBlanks(out)[0] != 0;
}

// The model name of the model INI's "Models" section for the driver name, into the context's
// install defaults; NULL when there is none (or no context).
static LPCWSTR LocReadModelName(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    LPWSTR name = ctx->work->storage->install.modelName;
    return ReadModelOf(ctx, MODELS_SECTION, name) ? name : NULL;
}

// The three values of one model's registry section.
typedef struct _ModelDbValues {
    WCHAR loadDll[VALUE_CHARS];
    WCHAR resDll[VALUE_CHARS];
    WCHAR version[VALUE_CHARS];
} ModelDbValues;

// The values the model's section should hold: the installer INI's library and version, and the
// status-data library (the model INI's own for the multi-model form, the driver's otherwise).
static void WantedValues(DriverContext* ctx, LPCWSTR model, BOOL multi, ModelDbValues* v)
{
    LPCWSTR installer = LocGetInstallerIniPath(ctx);
    v->loadDll[0] = v->resDll[0] = v->version[0] = 0;
    if (installer && installer[0]) {
        IniGetString(model, TEXT("LoadDll32"), TEXT(""), v->loadDll, VALUE_CHARS, installer);
        IniGetString(model, TEXT("Version32"), TEXT(""), v->version, VALUE_CHARS, installer);
    }
    if (multi) {
        LPCWSTR ini = LocGetModelIniPath(ctx);
        if (ini && ini[0]) IniGetString(model, TEXT("ResDll"), TEXT(""), v->resDll, VALUE_CHARS, ini);
    } else {
        LPCWSTR res = MiGetText(ctx, MI_STATUS_LIBRARY);
        lstrcpynW(v->resDll, res ? res : TEXT(""), VALUE_CHARS);
    }
}

static BOOL RegistryIniPath(LPWSTR path)
{
    path[0] = 0;
    return PathJoinSystemDir(path, MAX_PATH, INST_MODEL_DB_INI_NAME) != NULL && path[0] != 0;
}

static void WriteIfSet(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (value[0]) IniWriteString(section, key, value, file);
}

static void WriteModel(DriverContext* ctx, LPCWSTR model, BOOL multi, LPCWSTR file)
{
    ModelDbValues v;
    WantedValues(ctx, model, multi, &v);
    WriteIfSet(model, TEXT("LoadDll"), v.loadDll, file);
    WriteIfSet(model, TEXT("ResDll"), v.resDll, file);
    WriteIfSet(model, TEXT("Version"), v.version, file);
}

// The model of numbered section i ("Models%d") into out; FALSE when it names none.
static BOOL NumberedModel(DriverContext* ctx, int i, LPWSTR out)
{
    WCHAR section[32];
    StringCchPrintfW(section, ARRAYSIZE(section), TEXT("Models%d"), i);
    return ReadModelOf(ctx, section, out);
}

static BOOL StatusLibraryKnown(DriverContext* ctx)
{
    LPCWSTR res = MiGetText(ctx, MI_STATUS_LIBRARY);
    return res && res[0];
}

INT32 InstWriteModelDbEntry(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    WCHAR file[MAX_PATH], model[MODEL_CHARS];
    BOOL write = StatusLibraryKnown(ctx) && RegistryIniPath(file);
    if (NumberedModel(ctx, 1, model)) {
        for (int i = 1; i <= MAX_MODEL_SECTIONS && NumberedModel(ctx, i, model); i++)
            if (write) WriteModel(ctx, SkipBlanks(model), TRUE, file);
        return 1;
    }
    LPCWSTR name = LocReadModelName(ctx);
    if (!name) return 0;
    if (write) WriteModel(ctx, SkipBlanks(name), FALSE, file);
    return 1;
}

// TRUE when the registry section of the model differs from what it should hold.
static BOOL ModelDiffers(DriverContext* ctx, LPCWSTR model, BOOL multi, LPCWSTR file)
{
    ModelDbValues want, have;
    WantedValues(ctx, model, multi, &want);
    IniGetString(model, TEXT("LoadDll"), TEXT(""), have.loadDll, VALUE_CHARS, file);
    IniGetString(model, TEXT("ResDll"), TEXT(""), have.resDll, VALUE_CHARS, file);
    IniGetString(model, TEXT("Version"), TEXT(""), have.version, VALUE_CHARS, file);
    return lstrcmpiW(want.loadDll, have.loadDll) || lstrcmpiW(want.resDll, have.resDll) ||
           lstrcmpiW(want.version, have.version);
}

INT32 InstSyncModelDbEntry(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    WCHAR file[MAX_PATH], model[MODEL_CHARS];
    BOOL check = StatusLibraryKnown(ctx) && RegistryIniPath(file);
    if (NumberedModel(ctx, 1, model)) {
        BOOL differs = FALSE;
        for (int i = 1; check && !differs && i <= MAX_MODEL_SECTIONS && NumberedModel(ctx, i, model); i++)
            differs = ModelDiffers(ctx, SkipBlanks(model), TRUE, file);
        if (differs) InstWriteModelDbEntry(ctx);
        return 1;
    }
    LPCWSTR name = LocReadModelName(ctx);
    if (!name) return 0;
    if (check && ModelDiffers(ctx, SkipBlanks(name), FALSE, file)) InstWriteModelDbEntry(ctx);
    return 1;
}

// ---- unpacking programs -------------------------------------------------------------------------------

static BOOL IsSeparator(WCHAR c) { return c == '\\' || c == '/'; }

BOOL InstIsExpandEntrySafe(LPCWSTR entry)
{
    if (!entry || !entry[0] || IsSeparator(entry[0])) return FALSE;
    for (LPCWSTR p = entry; *p; p++)
        if (*p == ':') return FALSE;  // a drive or a stream name
    // Every element must be a plain name: "." and ".." (also with trailing dots or blanks, which
    // Windows strips) would leave the driver directory or name it, and blanks alone are an empty
    // element once stripped.
    LPCWSTR start = entry;
    for (LPCWSTR p = entry;; p++) {
        if (*p == 0 || IsSeparator(*p)) {
            BOOL onlyDotsAndBlanks = TRUE;
            for (LPCWSTR q = start; q < p; q++)
                if (*q != '.' && *q != ' ') onlyDotsAndBlanks = FALSE;
            if (onlyDotsAndBlanks) return FALSE;  // empty element, dots or blanks only
            if (*p == 0) break;
            start = p + 1;
        }
    }
    return TRUE;
}

UINT32 InstSetExpandWaitLimit(UINT32 ms)
{
    UINT32 old = g_expandWaitMs;
    g_expandWaitMs = ms ? ms : INST_EXPAND_WAIT_MS;
    return old;
}

static void RunProgram(LPCWSTR path, LPCWSTR folder)
{
    STARTUPINFOW si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&si, sizeof si);
    ZeroMemory(&pi, sizeof pi);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = 0;  // hidden
    // The path goes as the application name alone: no command line that a value could split.
    if (!CreateProcessW(path, NULL, NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, folder, &si, &pi)) return;
    if (WaitForSingleObject(pi.hProcess, g_expandWaitMs) != WAIT_OBJECT_0) {
        // The caller may hold the machine-wide mutex: a program that does not end is ended.
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

static void RunList(DriverContext* ctx, LPCWSTR ini, LPCWSTR keyFormat, UINT count, LPCWSTR driverDir, LPCWSTR folder)
{
    for (UINT i = 1; i <= count; i++) {
        WCHAR key[32], entry[ENTRY_CHARS], path[MAX_PATH];
        StringCchPrintfW(key, ARRAYSIZE(key), keyFormat, i);
        entry[0] = 0;
        IniGetString(EXPAND_SECTION, key, TEXT(""), entry, ENTRY_CHARS, ini);
        if (!InstIsExpandEntrySafe(entry)) continue;
        int d = lstrlenW(driverDir), e = lstrlenW(entry);
        if (d + e + 1 > MAX_PATH) continue;
        lstrcpynW(path, driverDir, MAX_PATH);
        lstrcpynW(path + d, entry, MAX_PATH - d);
        RunProgram(path, folder);
    }
    (void)ctx;
}

// Counts above this are taken as a damaged file: no model lists that many programs.
#define MAX_EXPAND_ENTRIES 256

void InstRunExpandPrograms(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    LPCWSTR ini = LocGetModelIniPath(ctx);
    if (!ini || !ini[0]) return;
    UINT system = IniGetInt(EXPAND_SECTION, TEXT("SystemDirfiles"), 0, ini);
    UINT driver = IniGetInt(EXPAND_SECTION, TEXT("DriverDirfiles"), 0, ini);
    if (system > MAX_EXPAND_ENTRIES) system = MAX_EXPAND_ENTRIES;
    if (driver > MAX_EXPAND_ENTRIES) driver = MAX_EXPAND_ENTRIES;
    if (!system && !driver) return;
    WCHAR driverDir[MAX_PATH], systemDir[MAX_PATH];
    if (!LocGetDriverDir(ctx, driverDir, MAX_PATH) || !driverDir[0]) return;
    UINT n = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (!n || n >= MAX_PATH) return;
    RunList(ctx, ini, TEXT("SystemDir%d"), system, driverDir, systemDir);
    RunList(ctx, ini, TEXT("DriverDir%d"), driver, driverDir, driverDir);
}
