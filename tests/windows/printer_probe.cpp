// printer_probe STAGE: installs the default model's driver and a printer of it through the
// system's spooler, the way an installer and an administrator do (the files of STAGE copied into
// the printer driver directory, AddPrinterDriverExW level 3, AddPrinterW on FILE:), and then
// drives the driver's libraries on that printer as their callers do:
// - vplxexc.dll as an application: the API version, enable, every capability id, the devmodes,
//   every status read, a status set and the statuses it changed, a PJL command session, the
//   ANSI devmode and the settings file's name;
// - vplxui.dll, loaded from the driver's installed files, as the spooler and the print dialogs
//   call it with a handle of the printer: the printer events, DrvDeviceCapabilities for every
//   index, DrvConvertDevMode, the document properties (silent, and through the common
//   property-sheet service with the sheet ended by the probe), DevQueryPrintEx.
// Every answer is printed without paths or handles (the printer data whole in hex, small buffers
// in hex, larger ones as their length and a checksum), so that the output of the Windows build
// under Wine can be compared byte for byte with the output of the Linux build against the
// stand-in (scripts/test-windows.sh). Both sheets are opened through the common property-sheet
// service; with SHEETS, the control list and pictures of their pages are written there.
//
// Where the system does less than Windows, the probe does what Windows would (README, "Where
// Wine departs from Windows"): under Wine it runs the printer event Windows' spooler runs for a
// new printer and supplies the spooler's DeletePrinterDataW to the driver's libraries; on both
// systems it gives the printer a devmode of its own (Wine's spooler would store one of its
// PostScript driver) and reads the printer data with EnumPrinterDataExW.
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <compstui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "vplxexc.h"
#include "probe_install.h"
#include "sheet_dump.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <vplxplat.h>
#include <vplxui.h>
#endif

namespace {
typedef ProbeWString WString;

// FNV-1a over the bytes of a buffer up to its last byte that is not zero (a buffer is zeroed
// before a call, so what the call wrote decides the sum); the length summed goes with it.
struct Sum {
    size_t length;
    UINT32 value;
};
Sum SumOf(const void* data, size_t size)
{
    const BYTE* b = static_cast<const BYTE*>(data);
    size_t n = size;
    while (n > 0 && b[n - 1] == 0) n--;
    UINT32 h = 2166136261u;
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 16777619u;
    return {n, h};
}
// Bytes in hex, as a diff shows which ones differ.
void PrintHex(const BYTE* b, size_t n)
{
    for (size_t i = 0; i < n; i++) printf("%s%02x", i % 32 == 0 ? "\n    " : " ", b[i]);
}
// What a call wrote into a zeroed buffer: up to 64 bytes in hex, more as their length and sum.
void PrintSum(const void* data, size_t size)
{
    Sum s = SumOf(data, size);
    if (s.length <= 64) {
        printf(" [%u bytes:", (unsigned)s.length);
        for (size_t i = 0; i < s.length; i++) printf(" %02x", static_cast<const BYTE*>(data)[i]);
        printf("]");
        return;
    }
    printf(" [%u bytes %08x]", (unsigned)s.length, (unsigned)s.value);
}

void PrintDevmodeFields(const DEVMODEW* dm)
{
    printf("  device \"%s\" version 0x%x size %u extra %u paper %d orientation %d copies %d\n",
           ProbeUtf8(dm->dmDeviceName).c_str(), (unsigned)dm->dmSpecVersion, (unsigned)dm->dmSize,
           (unsigned)dm->dmDriverExtra, (int)dm->dmPaperSize, (int)dm->dmOrientation, (int)dm->dmCopies);
}

// The printer's own devmode (PRINTER_INFO_2's), or none.
void PrintStoredDevmode(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) {
        printf("GetPrinterW level 2: error %u\n", (unsigned)GetLastError());
        return;
    }
    const DEVMODEW* dm = ((const PRINTER_INFO_2W*)info.data())->pDevMode;
    if (!dm) {
        printf("the printer's devmode: none\n");
        return;
    }
    // (Its bytes are not summed: Wine's spooler gives back the device name's characters after
    // its end as leftover bytes.)
    printf("the printer's devmode: fields 0x%x\n", (unsigned)dm->dmFields);
    PrintDevmodeFields(dm);
}

// The values of the printer's driver data (what SetPrinterData writes), in name order: name,
// type, size and sum. (Wine's EnumPrinterDataW enumerates nothing; its EnumPrinterDataExW
// reads the same values under their key's name.)
void PrintPrinterData(HANDLE printer)
{
    struct Value {
        std::string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    std::vector<Value> values;
    DWORD needed = 0, count = 0;
    DWORD r = EnumPrinterDataExW(printer, TEXT("PrinterDriverData"), NULL, 0, &needed, &count);
    std::vector<BYTE> all(needed ? needed : 1);
    if (r == ERROR_MORE_DATA || r == ERROR_SUCCESS)
        r = EnumPrinterDataExW(printer, TEXT("PrinterDriverData"), all.data(), (DWORD)all.size(), &needed, &count);
    if (r != ERROR_SUCCESS) {
        printf("printer data: error %u\n", (unsigned)r);
        return;
    }
    const PRINTER_ENUM_VALUESW* v = (const PRINTER_ENUM_VALUESW*)all.data();
    for (DWORD i = 0; i < count; i++)
        values.push_back({ProbeUtf8(v[i].pValueName), v[i].dwType, std::vector<BYTE>(v[i].pData, v[i].pData + v[i].cbData)});
    std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.name < b.name; });
    printf("printer data: %u values\n", (unsigned)values.size());
    for (const Value& e : values) {
        // Each value whole, every byte of it.
        printf("  %s type %u size %u:", e.name.c_str(), (unsigned)e.type, (unsigned)e.data.size());
        PrintHex(e.data.data(), e.data.size());
        printf("\n");
    }
}

// --- the application library ------------------------------------------------------------------

struct ExcLibrary {
    VPLXDrvCheckAPIVerFn checkApi;
    VPLXDrvEnableFn enable;
    VPLXDrvHandleFn disable, lastError;
    VPLXDrvGetCapsFn caps;
    VPLXDrvGetDevmodeFn devmode;
    VPLXDrvGetDevmodeExFn devmodeEx;
    VPLXDrvGetStatusFn getStatus;
    VPLXDrvSetStatusFn setStatus;
    ExcGetExclusiveFn exclusive;
    ExcFreeExclusiveFn freeExclusive;
    ExcSetCommandBaseFn setBase;
    ExcGetCommandBaseFn getBase;
    ExcUpdateCommandFn update;
    ExcGetCommandChangeFn getChange;
    ExcGetCommandValueFn getValue;
    ExcGetPrinterTextFn printerOption, printerValue;
    ExcGetWaterMarkListFn watermarks;
    ExcGetIniFileNameFn iniName;
    ExcGetDriverDevmodeFn driverDevmode;
};

bool BindExc(HMODULE m, ExcLibrary* x)
{
    x->checkApi = ProbeBind<VPLXDrvCheckAPIVerFn>(m, "VPLXDrvCheckAPIVer");
    x->enable = ProbeBind<VPLXDrvEnableFn>(m, "VPLXDrvEnable");
    x->disable = ProbeBind<VPLXDrvHandleFn>(m, "VPLXDrvDisable");
    x->lastError = ProbeBind<VPLXDrvHandleFn>(m, "VPLXDrvGetLastError");
    x->caps = ProbeBind<VPLXDrvGetCapsFn>(m, "VPLXDrvGetCaps");
    x->devmode = ProbeBind<VPLXDrvGetDevmodeFn>(m, "VPLXDrvGetDevmode");
    x->devmodeEx = ProbeBind<VPLXDrvGetDevmodeExFn>(m, "VPLXDrvGetDevmodeEx");
    x->getStatus = ProbeBind<VPLXDrvGetStatusFn>(m, "VPLXDrvGetStatus");
    x->setStatus = ProbeBind<VPLXDrvSetStatusFn>(m, "VPLXDrvSetStatus");
    x->exclusive = ProbeBind<ExcGetExclusiveFn>(m, "ExcGetExclusive");
    x->freeExclusive = ProbeBind<ExcFreeExclusiveFn>(m, "ExcFreeExclusive");
    x->setBase = ProbeBind<ExcSetCommandBaseFn>(m, "ExcSetCommandBase");
    x->getBase = ProbeBind<ExcGetCommandBaseFn>(m, "ExcGetCommandBase");
    x->update = ProbeBind<ExcUpdateCommandFn>(m, "ExcUpdateCommand");
    x->getChange = ProbeBind<ExcGetCommandChangeFn>(m, "ExcGetCommandChange");
    x->getValue = ProbeBind<ExcGetCommandValueFn>(m, "ExcGetCommandValue");
    x->printerOption = ProbeBind<ExcGetPrinterTextFn>(m, "ExcGetPrinterOption");
    x->printerValue = ProbeBind<ExcGetPrinterTextFn>(m, "ExcGetPrinterValue");
    x->watermarks = ProbeBind<ExcGetWaterMarkListFn>(m, "ExcGetWaterMarkList");
    x->iniName = ProbeBind<ExcGetIniFileNameFn>(m, "ExcGetIniFileName");
    x->driverDevmode = ProbeBind<ExcGetDriverDevmodeFn>(m, "ExcGetDriverDevmode");
    return x->checkApi && x->enable && x->disable && x->lastError && x->caps && x->devmode && x->devmodeEx && x->getStatus &&
           x->setStatus && x->exclusive && x->freeExclusive && x->setBase && x->getBase && x->update && x->getChange &&
           x->getValue && x->printerOption && x->printerValue && x->watermarks && x->iniName && x->driverDevmode;
}

// A text answer of the PJL session with its result and length, line ends shown.
void PrintText(const char* what, INT32 result, const char* text, INT32 length)
{
    printf("%s: %d length %d", what, (int)result, (int)length);
    if (result >= 0 && text && length > 0) {
        printf(" \"");
        for (INT32 i = 0; i < length && text[i]; i++) {
            unsigned char c = (unsigned char)text[i];
            if (c == '\r') printf("\\r");
            else if (c == '\n') printf("\\n");
            else if (c < 32 || c > 126) printf("\\x%02x", c);
            else putchar(c);
        }
        printf("\"");
    }
    printf("\n");
}

int DriveApplicationLibrary()
{
    printf("== application library\n");
    HMODULE m = ProbeLoadDriverLibrary(TEXT("vplxexc.dll"));
    if (!m) {
        printf("vplxexc.dll cannot be loaded: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    ExcLibrary x;
    if (!BindExc(m, &x)) return 1;
    printf("check api version: %d\n", (int)x.checkApi(kProbePrinterNameA));
    UINT32 h = x.enable(kProbePrinterNameA);
    printf("enable: %s, last error %d\n", h ? "a handle" : "no handle", (int)x.lastError(h));
    if (!h) return 1;

    // Every capability id of both blocks and the extra one: the answer without a buffer, the
    // answer with one and what it wrote.
    std::vector<BYTE> buffer(1 << 20);
    std::vector<UINT32> ids;
    for (UINT32 id = 0; id <= 300; id++) ids.push_back(id);
    ids.push_back(0x30000u);
    for (UINT32 id : ids) {
        INT32 n = x.caps(h, id, NULL);
        std::fill(buffer.begin(), buffer.end(), 0);
        INT32 again = x.caps(h, id, buffer.data());
        if (n == 0 && again == 0 && SumOf(buffer.data(), buffer.size()).length == 0) continue;
        printf("caps %u: %d, with a buffer %d", (unsigned)id, (int)n, (int)again);
        PrintSum(buffer.data(), buffer.size());
        printf(" last error %d\n", (int)x.lastError(h));
    }
    INT32 all = x.caps(h, 0x80000001u, NULL);
    printf("all capabilities: %s", all ? "a record" : "none");
    if (all) printf(", given back %d", (int)x.caps(h, 0x80000002u, (void*)(UINT_PTR)(UINT32)all));
    printf("\n");

    // The devmodes of the handle: reload, defaults, validate, and completing the caller's own.
    std::vector<BYTE> defaults;
    static const INT32 kFlags[] = {1, 2, 4};
    for (INT32 f : kFlags) {
        INT32 size = x.devmode(h, f, NULL);
        std::vector<BYTE> out(size > 0 ? (size_t)size : 1, 0);
        INT32 again = size > 0 ? x.devmode(h, f, out.data()) : 0;
        printf("devmode %d: %d, then %d", (int)f, (int)size, (int)again);
        if (size > 0) PrintSum(out.data(), out.size());
        printf("\n");
        if (size >= (INT32)sizeof(DEVMODEW)) PrintDevmodeFields((const DEVMODEW*)out.data());
        if (f == 2 && size > 0) defaults = out;
    }
    if (!defaults.empty()) {
        DEVMODEW* caller = (DEVMODEW*)defaults.data();
        caller->dmOrientation = DMORIENT_LANDSCAPE;
        caller->dmCopies = 3;
        INT32 size = x.devmodeEx(h, 8, NULL, caller);
        std::vector<BYTE> out(size > 0 ? (size_t)size : 1, 0);
        INT32 again = size > 0 ? x.devmodeEx(h, 8, out.data(), caller) : 0;
        printf("devmode 8 of a landscape devmode of 3 copies: %d, then %d", (int)size, (int)again);
        if (size > 0) PrintSum(out.data(), out.size());
        printf("\n");
        if (size >= (INT32)sizeof(DEVMODEW)) PrintDevmodeFields((const DEVMODEW*)out.data());
    }

    // Every status: the record version the row knows (version 0 answers it), then the record.
    std::vector<UINT32> statuses;
    for (UINT32 id = 1; id <= 79; id++) statuses.push_back(id);
    for (UINT32 id = 257; id <= 269; id++) statuses.push_back(id);
    for (UINT32 id : statuses) {
        BYTE probe[4096] = {0};
        INT32 r0 = x.getStatus(h, id, probe, 0);
        UINT32 version;
        memcpy(&version, probe, sizeof version);
        INT32 size = x.getStatus(h, id, NULL, version);
        std::fill(buffer.begin(), buffer.begin() + 4096, 0);
        INT32 r = x.getStatus(h, id, buffer.data(), version);
        printf("status %u: version %d/%u size %d get %d", (unsigned)id, (int)r0, (unsigned)version, (int)size, (int)r);
        PrintSum(buffer.data(), 4096);
        printf(" last error %d\n", (int)x.lastError(h));
    }
    // Copies (status 9) and orientation (status 6) set through value records; the statuses the
    // rules changed with them, and the records read back.
    struct Set {
        UINT32 id, value;
    } sets[] = {{9, 4}, {6, 2}, {9, 0}};
    for (const Set& s : sets) {
        UINT32 rec[8] = {1, s.value, 0, 0, 0, 0, 0, 0};
        BYTE changed[64] = {0};
        INT32 r = x.setStatus(h, s.id, rec, changed, 0);
        printf("set status %u to %u: %d last error %d, changed:", (unsigned)s.id, (unsigned)s.value, (int)r,
               (int)x.lastError(h));
        for (BYTE b : changed) printf(" %02X", b);
        printf("\n");
        UINT32 back[8] = {0};
        r = x.getStatus(h, s.id, back, 1);
        printf("  read back %d: version %u value %u\n", (int)r, (unsigned)back[0], (unsigned)back[1]);
    }
    INT32 all2 = x.caps(h, 0x80000001u, NULL);
    if (all2) x.caps(h, 0x80000002u, (void*)(UINT_PTR)(UINT32)all2);
    printf("disable: %d\n", (int)x.disable(h));

    // A PJL command session of the printer: a base, updates one at a time, the change blocks,
    // the values a variable may take, the printer's options and values.
    HANDLE s = x.exclusive(kProbePrinterNameA);
    printf("exclusive session: %s\n", s ? "a session" : "none");
    if (s) {
        char text[8192];
        INT32 length = 0;
        const char base[] = "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                            "@PJL SET TRAY = ALL \r\n@PJL SET COPIES = 5 \r\n";
        INT32 r = x.setBase(s, base, &length);
        printf("set command base: %d change length %d\n", (int)r, (int)length);
        static const char* const kLines[] = {"@PJL SET COPIES = 7 \r\n", "@PJL SET TRAY = TRAY1 \r\n",
                                             "@PJL SET MEDIATYPE = CARDBOARD \r\n", "#@PJL SET TRAY=TRAY1\r\n"};
        for (const char* line : kLines) {
            length = 0;
            r = x.update(s, line, &length);
            printf("update \"%.*s\": %d change length %d\n", (int)(strlen(line) - 2), line, (int)r, (int)length);
            memset(text, 0, sizeof text);
            length = 0;
            r = x.getChange(s, sizeof text, text, &length);
            PrintText("  change", r, text, length);
        }
        memset(text, 0, sizeof text);
        length = 0;
        r = x.getBase(s, sizeof text, text, &length);
        PrintText("command base", r, text, length);
        static const char* const kNames[] = {"TRAY", "COPIES", "APLPAGESIZE", "MEDIATYPE", "NOSUCH"};
        for (const char* n : kNames) {
            for (INT32 only = 0; only < 2; only++) {
                memset(text, 0, sizeof text);
                length = 0;
                r = x.getValue(s, n, only, sizeof text, text, &length);
                printf("values of %s (%s): %d length %d", n, only ? "changeable" : "all", (int)r, (int)length);
                PrintSum(text, sizeof text);
                printf("\n");
            }
            memset(text, 0, sizeof text);
            length = 0;
            r = x.printerOption(s, n, sizeof text, text, &length);
            printf("printer option %s: %d length %d", n, (int)r, (int)length);
            PrintSum(text, sizeof text);
            printf("\n");
        }
        static const char* const kValues[] = {"MEMORYSIZE", "TRAYPAPER1", "COPIES"};
        for (const char* n : kValues) {
            memset(text, 0, sizeof text);
            length = 0;
            r = x.printerValue(s, n, sizeof text, text, &length);
            PrintText((std::string("printer value ") + n).c_str(), r, text, length);
        }
        for (INT32 kind = 0; kind < 2; kind++) {
            memset(text, 0, sizeof text);
            length = 0;
            r = x.watermarks(s, kind, sizeof text, text, &length);
            printf("watermarks %d: %d length %d", (int)kind, (int)r, (int)length);
            PrintSum(text, sizeof text);
            printf("\n");
        }
        x.freeExclusive(s);
    }

    char ini[MAX_PATH * 2] = {0};
    INT32 length = 0;
    INT32 r = x.iniName(kProbePrinterNameA, sizeof ini, ini, &length);
    const char* iniBase = ini;
    for (const char* p = ini; *p; p++)
        if (*p == '\\' || *p == '/') iniBase = p + 1;
    printf("settings file name: %d, file %s\n", (int)r, r == 0 ? iniBase : "-");
    length = 0;
    x.driverDevmode(kProbePrinterNameA, 1, 0, NULL, &length);
    std::vector<char> ansi(length > 0 ? (size_t)length : 1, 0);
    r = length > 0 ? x.driverDevmode(kProbePrinterNameA, 1, length, ansi.data(), &length) : -1;
    printf("ANSI devmode: %d length %d", (int)r, (int)length);
    PrintSum(ansi.data(), ansi.size());
    printf(" device \"%.*s\"\n", (int)strnlen(ansi.data(), std::min<size_t>(32, ansi.size())), ansi.data());
    // The library stays loaded to the end: its session list's lock outlives a FreeLibrary.
    return 0;
}

// --- the printer interface ------------------------------------------------------------------

typedef BOOL(WINAPI* PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);
typedef DWORD(WINAPI* DeviceCapabilitiesFn)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
typedef BOOL(WINAPI* ConvertDevModeFn)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef LONG_PTR(WINAPI* SheetsFn)(PPROPSHEETUI_INFO, LPARAM);
typedef LONG(WINAPI* DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef BOOL(WINAPI* QueryPrintFn)(PDEVQUERYPRINT_INFO);
typedef BOOL(WINAPI* UpgradePrinterFn)(DWORD, LPBYTE);
typedef INT(WINAPI* DocumentEventFn)(HANDLE, HDC, INT, ULONG, PVOID, ULONG, PVOID);

int g_sheetTicks;
// Where the sheets' control lists and pictures go (none: the sheets are only ended), and the
// name of the sheet open now.
const char* g_sheetFolder;
const char* g_sheetName;
// Ends the property sheet the service shows: once the sheet is the active window, its pages are
// dumped (sheet_dump.h) and its OK button pressed as a user does.
VOID CALLBACK EndSheet(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND sheet = GetActiveWindow();
    if (!sheet && ++g_sheetTicks < 100) return;
    if (sheet && !SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)) {
        // A window in front of the sheet (a message of the driver's): its caption and texts,
        // and it is answered with its default button; the sheet comes next.
        WCHAR text[512] = {0};
        GetWindowTextW(sheet, text, 512);
        printf("a message in front of the %s sheet: \"%s\"", g_sheetName, ProbeUtf8(text).c_str());
        for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            WCHAR cls[32] = {0};
            GetClassNameW(c, cls, 32);
            text[0] = 0;
            GetWindowTextW(c, text, 512);
            if (text[0] && lstrcmpiW(cls, TEXT("Static")) == 0) printf(" \"%s\"", ProbeUtf8(text).c_str());
        }
        printf("\n");
        LRESULT def = SendMessageW(sheet, DM_GETDEFID, 0, 0);
        PostMessageW(sheet, WM_COMMAND, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK, 0);
        if (++g_sheetTicks < 100) return;
    }
    KillTimer(NULL, id);
    if (!sheet) return;
    if (g_sheetFolder) {
        std::string base = std::string(g_sheetFolder) + (ProbeRunningUnderWine() ? "\\" : "/") + g_sheetName;
        FILE* f = fopen((base + ".txt").c_str(), "wb");
        if (f) {
            SheetDumpPages(sheet, f, base.c_str());
            fclose(f);
        } else {
            printf("cannot write the control list of the %s sheet\n", g_sheetName);
        }
    }
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

// Opens a sheet through the common property-sheet service, as the print dialogs and the
// printer folder do, and ends it with OK; the service's answer and result.
LONG OpenSheet(const char* name, SheetsFn fn, LPARAM header, DWORD* result)
{
    g_sheetTicks = 0;
    g_sheetName = name;
    SetTimer(NULL, 0, 300, EndSheet);
    *result = 0;
    // (mingw-w64's compstui.h gives the sheet function a LONG result, the documented one is
    // LONG_PTR: the same register on x64.)
    PFNPROPSHEETUI pfn = reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void*>(fn));
#ifdef _WIN32
    return CommonPropertySheetUIW(NULL, pfn, header, result);
#else
    // The stand-in's message boxes are answered without a window; they are told as the
    // Windows build tells the ones it answers.
    UINT before = PlatUiGetMessageBoxCount();
    LONG answer = CommonPropertySheetUIW(NULL, pfn, header, result);
    PLAT_UI_MSGBOX box;
    for (UINT i = before; i < PlatUiGetMessageBoxCount() && PlatUiGetMessageBox(i, &box); i++)
        printf("a message in front of the %s sheet: \"%s\" \"%s\"\n", name, ProbeUtf8(box.caption).c_str(),
               ProbeUtf8(box.text).c_str());
    return answer;
#endif
}

int DrivePrinterInterface(HANDLE printer)
{
    printf("== printer interface\n");
    HMODULE m = ProbeLoadConfig(printer);
    if (!m) return 1;
    PrinterEventFn event = ProbeBind<PrinterEventFn>(m, "DrvPrinterEvent");
    DeviceCapabilitiesFn caps = ProbeBind<DeviceCapabilitiesFn>(m, "DrvDeviceCapabilities");
    ConvertDevModeFn convert = ProbeBind<ConvertDevModeFn>(m, "DrvConvertDevMode");
    SheetsFn sheets = ProbeBind<SheetsFn>(m, "DrvDocumentPropertySheets");
    SheetsFn deviceSheets = ProbeBind<SheetsFn>(m, "DrvDevicePropertySheets");
    DocumentPropertiesFn docProps = ProbeBind<DocumentPropertiesFn>(m, "DrvDocumentProperties");
    QueryPrintFn query = ProbeBind<QueryPrintFn>(m, "DevQueryPrintEx");
    if (!event || !caps || !convert || !sheets || !deviceSheets || !docProps || !query) return 1;
    WString name = kProbePrinterName;

    // DrvDeviceCapabilities for every index, on the printer's own devmode: the answer without a
    // buffer, then with one and what it wrote.
    std::vector<BYTE> buffer(1 << 20);
    for (WORD index = 1; index <= 40; index++) {
        SetLastError(0);
        DWORD n = caps(printer, &name[0], index, NULL, NULL);
        std::fill(buffer.begin(), buffer.end(), 0);
        DWORD again = n != GDI_ERROR && n < 4096 ? caps(printer, &name[0], index, buffer.data(), NULL) : n;
        printf("device capability %u: %ld, with a buffer %ld", (unsigned)index, (long)(LONG)n, (long)(LONG)again);
        PrintSum(buffer.data(), buffer.size());
        printf("\n");
    }

    // DrvConvertDevMode: the size, the driver's default, and the conversions of it to the size of
    // NT 3.51 and back to the current one.
    LONG needed = 0;
    SetLastError(0);
    BOOL ok = convert(&name[0], NULL, NULL, &needed, CDM_DRIVER_DEFAULT);
    printf("convert devmode size query: %d needed %ld error %u\n", ok, (long)needed, (unsigned)GetLastError());
    std::vector<BYTE> def(needed > 0 ? (size_t)needed : 1, 0);
    LONG size = needed;
    ok = needed > 0 && convert(&name[0], NULL, (PDEVMODEW)def.data(), &size, CDM_DRIVER_DEFAULT);
    printf("convert devmode driver default: %d size %ld", ok, (long)size);
    PrintSum(def.data(), def.size());
    printf("\n");
    if (ok) {
        std::vector<BYTE> old(def.size(), 0);
        size = (LONG)old.size();
        BOOL c351 = convert(&name[0], (PDEVMODEW)def.data(), (PDEVMODEW)old.data(), &size, CDM_CONVERT351);
        printf("convert devmode to NT 3.51: %d size %ld", c351, (long)size);
        PrintSum(old.data(), old.size());
        printf("\n");
        std::vector<BYTE> back(def.size(), 0);
        memcpy(back.data(), def.data(), sizeof(DEVMODEW));
        size = (LONG)back.size();
        BOOL cb = c351 && convert(&name[0], (PDEVMODEW)old.data(), (PDEVMODEW)back.data(), &size, CDM_CONVERT);
        printf("convert devmode back to the current size: %d size %ld", cb, (long)size);
        PrintSum(back.data(), back.size());
        printf("\n");
    }

    // The document properties without a window: the size, the printer's devmode, and a devmode
    // of the caller's merged in (DrvDocumentPropertySheets with no sheet, and
    // DrvDocumentProperties).
    DOCUMENTPROPERTYHEADER dph = {};
    dph.cbSize = sizeof dph;
    dph.hPrinter = printer;
    dph.pszPrinterName = &name[0];
    LONG_PTR r = sheets(NULL, (LPARAM)&dph);
    printf("document properties size: %ld\n", (long)r);
    std::vector<BYTE> mine(r > 0 ? (size_t)r : 1, 0);
    if (r > 0) {
        dph.pdmOut = (PDEVMODEW)mine.data();
        dph.cbOut = (DWORD)mine.size();
        dph.fMode = DM_OUT_BUFFER;
        r = sheets(NULL, (LPARAM)&dph);
        printf("document properties out: %ld", (long)r);
        PrintSum(mine.data(), mine.size());
        printf("\n");
        PrintDevmodeFields((const DEVMODEW*)mine.data());
        std::vector<BYTE> in = mine, out(mine.size(), 0);
        ((DEVMODEW*)in.data())->dmOrientation = DMORIENT_LANDSCAPE;
        ((DEVMODEW*)in.data())->dmFields |= DM_ORIENTATION;
        dph.pdmIn = (PDEVMODEW)in.data();
        dph.pdmOut = (PDEVMODEW)out.data();
        dph.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
        r = sheets(NULL, (LPARAM)&dph);
        printf("document properties of a landscape devmode: %ld", (long)r);
        PrintSum(out.data(), out.size());
        printf("\n");
        PrintDevmodeFields((const DEVMODEW*)out.data());
        std::fill(out.begin(), out.end(), 0);
        LONG l = docProps(NULL, printer, &name[0], (PDEVMODEW)out.data(), (PDEVMODEW)in.data(),
                          DM_IN_BUFFER | DM_OUT_BUFFER);
        printf("DrvDocumentProperties of a landscape devmode: %ld", (long)l);
        PrintSum(out.data(), out.size());
        printf("\n");

        // The printing preferences through the common property-sheet service, ended with OK.
        std::fill(out.begin(), out.end(), 0);
        dph.pdmIn = (PDEVMODEW)in.data();
        dph.pdmOut = (PDEVMODEW)out.data();
        dph.fMode = DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT;
        DWORD result = 0;
        LONG answer = OpenSheet("document", sheets, (LPARAM)&dph, &result);
        printf("document sheet ended with OK: %ld result %ld", (long)answer, (long)(LONG)result);
        PrintSum(out.data(), out.size());
        printf("\n");
        PrintDevmodeFields((const DEVMODEW*)out.data());

        // The job query of a job with the printer's devmode.
        WCHAR error[256] = {0};
        DEVQUERYPRINT_INFO dq = {};
        dq.cbSize = sizeof dq;
        dq.Level = 1;
        dq.hPrinter = printer;
        dq.pDevMode = (DEVMODEW*)mine.data();
        dq.pszErrorStr = error;
        dq.cchErrorStr = 256;
        BOOL q = query(&dq);
        printf("query print of the printer's devmode: %d \"%s\"\n", q, ProbeUtf8(error).c_str());
    }

    // The printer's properties through the common property-sheet service, as the printer folder
    // opens them for a user who may change them, ended with OK.
    DEVICEPROPERTYHEADER dev = {};
    dev.cbSize = sizeof dev;
    dev.hPrinter = printer;
    dev.pszPrinterName = &name[0];
    DWORD devResult = 0;
    LONG devAnswer = OpenSheet("device", deviceSheets, (LPARAM)&dev, &devResult);
    printf("device sheet ended with OK: %ld result %ld\n", (long)devAnswer, (long)(LONG)devResult);

    // The printer events the spooler sends a printer of its own after it was set up.
    static const INT kEvents[] = {PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_ATTRIBUTES_CHANGED, PRINTER_EVENT_INITIALIZE};
    for (INT e : kEvents) printf("printer event %d: %d\n", (int)e, event(&name[0], e, 0, 0));
    PrintPrinterData(printer);
    return 0;
}
// --- the spooler's and GDI's other calls ---------------------------------------------------

// The driver installed again over itself, as a new version of it is: Windows' spooler then calls
// DrvUpgradePrinter for each printer of the driver, with the printer's name and the folder of the
// driver's old files; Wine's is not relied on for it (it runs no printer event either), so under
// Wine the probe makes that call.
// The printer data after it.
int UpgradeDriver(HANDLE printer)
{
    printf("== driver upgrade\n");
    if (!ProbeAddDriverAgain()) return 1;
    if (ProbeRunningUnderWine()) {
        HMODULE m = ProbeLoadConfig(printer);
        UpgradePrinterFn upgrade = m ? ProbeBind<UpgradePrinterFn>(m, "DrvUpgradePrinter") : NULL;
        if (!upgrade) return 1;
        WString name = kProbePrinterName, dir = ProbeDriverDirectory();
        DRIVER_UPGRADE_INFO_1 info = {&name[0], &dir[0]};
        if (!upgrade(1, (LPBYTE)&info)) printf("DrvUpgradePrinter: failed, error %u\n", (unsigned)GetLastError());
    }
    PrintPrinterData(printer);
    return 0;
}

// The document events of a job of one page in the order GDI sends them to the configuration
// library, on a DC of the printer, with each answer: before and after the DC is made, the
// document's start and after it, a page's start and end, the document's end and after it, and
// the DC's end.
int RunDocumentEvents(HANDLE printer)
{
    printf("== document events\n");
    HMODULE m = ProbeLoadConfig(printer);
    DocumentEventFn event = m ? ProbeBind<DocumentEventFn>(m, "DrvDocumentEvent") : NULL;
    if (!event) return 1;
    static const struct {
        INT code;
        const char* name;
    } kEvents[] = {{DOCUMENTEVENT_CREATEDCPRE, "create DC, before"},
                   {DOCUMENTEVENT_CREATEDCPOST, "create DC, after"},
                   {DOCUMENTEVENT_STARTDOC, "start document"},
                   {DOCUMENTEVENT_STARTDOCPOST, "start document, after"},
                   {DOCUMENTEVENT_STARTPAGE, "start page"},
                   {DOCUMENTEVENT_ENDPAGE, "end page"},
                   {DOCUMENTEVENT_ENDDOC, "end document"},
                   {DOCUMENTEVENT_ENDDOCPOST, "end document, after"},
                   {DOCUMENTEVENT_DELETEDC, "delete DC"}};
    HDC dc = NULL;
    for (const auto& e : kEvents) {
        if (e.code == DOCUMENTEVENT_CREATEDCPOST) dc = CreateDCW(NULL, kProbePrinterName, NULL, NULL);
        // The document's start comes with the address of the job's DOCINFO.
        WString title = TEXT("probe");
        DOCINFOW doc = {sizeof doc, title.c_str(), NULL, NULL, 0};
        DOCINFOW* docAddress = &doc;
        bool start = e.code == DOCUMENTEVENT_STARTDOC;
        void* in = start ? (void*)&docAddress : NULL;
        ULONG inSize = start ? (ULONG)sizeof docAddress : 0;
        printf("document event %d (%s): %d\n", e.code, e.name,
               event(printer, e.code == DOCUMENTEVENT_CREATEDCPRE ? NULL : dc, e.code, inSize, in, 0, NULL));
    }
    if (dc) DeleteDC(dc);
    return 0;
}
// --- a user who is not an administrator ---------------------------------------------------

// Whether this process's user is a member of the administrators.
bool IsAdministrator()
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = NULL;
    BOOL member = FALSE;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins))
        return false;
    if (!CheckTokenMembership(NULL, admins, &member)) member = FALSE;
    FreeSid(admins);
    return member != FALSE;
}

// The printer as a user who is not an administrator uses it (the probe run again with --user):
// the document properties the driver gives that user, and the printer's properties shown to a
// user without the right to change them.
int DriveAsUser()
{
    printf("== a user who is not an administrator\n");
#ifndef _WIN32
    // The stand-in's token: the machine's user is not an administrator.
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = FALSE;
    PlatSetMachineConfig(&cfg);
#endif
    printf("administrator: %s\n", IsAdministrator() ? "yes" : "no");
    HANDLE printer = NULL;
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ACCESS_USE};
    WString name = kProbePrinterName;
    if (!OpenPrinterW(&name[0], &printer, &access)) {
        printf("OpenPrinterW: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    HMODULE m = ProbeLoadConfig(printer);
    SheetsFn sheets = m ? ProbeBind<SheetsFn>(m, "DrvDocumentPropertySheets") : NULL;
    SheetsFn deviceSheets = m ? ProbeBind<SheetsFn>(m, "DrvDevicePropertySheets") : NULL;
    if (!sheets || !deviceSheets) return 1;
    DOCUMENTPROPERTYHEADER dph = {};
    dph.cbSize = sizeof dph;
    dph.hPrinter = printer;
    dph.pszPrinterName = &name[0];
    LONG_PTR size = sheets(NULL, (LPARAM)&dph);
    std::vector<BYTE> out(size > 0 ? (size_t)size : 1, 0);
    dph.pdmOut = (PDEVMODEW)out.data();
    dph.cbOut = (DWORD)out.size();
    dph.fMode = DM_OUT_BUFFER;
    LONG_PTR r = size > 0 ? sheets(NULL, (LPARAM)&dph) : -1;
    printf("document properties out: %ld size %ld:", (long)r, (long)size);
    PrintHex(out.data(), out.size());
    printf("\n");
    DEVICEPROPERTYHEADER dev = {};
    dev.cbSize = sizeof dev;
    dev.Flags = DPS_NOPERMISSION;
    dev.hPrinter = printer;
    dev.pszPrinterName = &name[0];
    DWORD result = 0;
    LONG answer = OpenSheet("device-user", deviceSheets, (LPARAM)&dev, &result);
    printf("device sheet without permission ended with OK: %ld result %ld\n", (long)answer, (long)(LONG)result);
    ClosePrinter(printer);
    return 0;
}

// Runs the probe again as a user who is not an administrator, its answers after this run's:
// under Windows with this user's token restricted (the administrators a group for denying only),
// on the stand-in with its machine's user no administrator.
int RunAsUser(const char* self)
{
    fflush(stdout);
#ifdef _WIN32
    HANDLE token = NULL, restricted = NULL;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token) ||
        !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins)) {
        printf("no token for a user: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    SID_AND_ATTRIBUTES deny = {admins, 0};
    BOOL ok = CreateRestrictedToken(token, 0, 1, &deny, 0, NULL, 0, NULL, &restricted);
    FreeSid(admins);
    CloseHandle(token);
    if (!ok) {
        printf("CreateRestrictedToken: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(NULL, path, MAX_PATH);
    WString command = WString(TEXT("\"")) + path + TEXT("\" --user");
    if (g_sheetFolder) {
        command += TEXT(" \"");
        for (const char* p = g_sheetFolder; *p; p++) command.push_back((WCHAR)(unsigned char)*p);
        command += TEXT("\"");
    }
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    ok = CreateProcessAsUserW(restricted, NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    CloseHandle(restricted);
    if (!ok) {
        printf("CreateProcessAsUserW: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code == 0 ? 0 : 1;
#else
    std::string command = std::string("\"") + self + "\" --user";
    if (g_sheetFolder) command += std::string(" \"") + g_sheetFolder + "\"";
    return std::system(command.c_str()) == 0 ? 0 : 1;
#endif
}
}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: printer_probe STAGE [SHEETS] | --user [SHEETS] (the folder of the driver's files; the "
                        "folder the sheets' control lists and pictures go to)\n");
        return 2;
    }
    if (strcmp(argv[1], "--user") == 0) {
        if (argc == 3) g_sheetFolder = argv[2];
        int rc = DriveAsUser();
        fflush(stdout);
        return rc;
    }
    if (argc == 3) g_sheetFolder = argv[2];
    HANDLE printer = ProbeInstallPrinter(argv[1], true);
    if (!printer) return 1;
    PrintStoredDevmode(printer);
    PrintPrinterData(printer);
    int rc = DriveApplicationLibrary();
    rc |= DrivePrinterInterface(printer);
    rc |= RunDocumentEvents(printer);
    rc |= UpgradeDriver(printer);
    ClosePrinter(printer);
    rc |= RunAsUser(argv[0]);
    fflush(stdout);
    return rc;
}
