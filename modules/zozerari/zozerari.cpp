// Stand-in for the printer maker's print-server configuration module "ZOZERARI.dll" (system
// directory), with its fifteen exports.
//
// It plays the print server described by the fixture file beside it, "ZOZERARI.txt", read anew
// at every call. One "key = value" a line, '#' starts a comment line; numbers decimal or 0x
// hexadecimal. Any unknown key, repeated key or bad value makes the file unusable, and every
// export then fails (answer 13, ERROR_INVALID_DATA).
//
//   type = <n>             what VHGetServerType answers (default 0: no server)
//   server = <text>        the server printer name (printable ASCII, at most 259 characters)
//   folder = <path>        the server's folder (a Windows path): a remote file name is looked
//                          up there by its part after the last backslash
//   os = <major> <minor> <build> <platform>   the client's operating system (default 6 1 7601 2)
//   value.<name> = <hex>   a "PrinterDriverData" value of the server queue, as hexadecimal bytes
//   devmode = <hex>        the server queue's devmode
//   fail.<export> = <n>    the export answers n (non-zero); <export> without its "VH" prefix
//
// One line per call goes to "ZOZERARI.log" beside the module: the export and its names.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <type_traits>
#include <vector>
#include "devcomm/srv_iface.h"

namespace {

HMODULE g_self;
CRITICAL_SECTION g_logLock;

struct Value {
    std::string name;
    std::vector<BYTE> data;
};
struct Failure {
    std::string name;
    DWORD code;
};
struct Server {
    DWORD type = 0;
    std::string name, folder;
    DWORD os[4] = {6, 1, 7601, 2};
    std::vector<Value> values;
    std::vector<BYTE> devmode;
    bool devmodeGiven = false;
    std::vector<Failure> failures;
};

BOOL FileBeside(LPCWSTR name, LPWSTR out)
{
    DWORD n = GetModuleFileNameW(g_self, out, MAX_PATH);
    if (!n || n >= MAX_PATH) return FALSE;
    while (n > 0 && out[n - 1] != '\\') n--;
    int m = lstrlenW(name);
    if (n + m + 1 > MAX_PATH) return FALSE;
    memcpy(out + n, name, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

void Log(const std::string& line)
{
    WCHAR path[MAX_PATH];
    if (!FileBeside(TEXT("ZOZERARI.log"), path)) return;
    std::string l = line + "\n";
    EnterCriticalSection(&g_logLock);
    HANDLE h = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(h, l.data(), (DWORD)l.size(), &written, NULL);
        CloseHandle(h);
    }
    LeaveCriticalSection(&g_logLock);
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool Number(const std::string& s, DWORD* out)
{
    if (s.empty()) return false;
    unsigned long long v = 0;
    size_t i = 0;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, i = 2;
    for (; i < s.size(); i++) {
        int d = s[i] >= '0' && s[i] <= '9' ? s[i] - '0'
              : base == 16 && s[i] >= 'a' && s[i] <= 'f' ? s[i] - 'a' + 10
              : base == 16 && s[i] >= 'A' && s[i] <= 'F' ? s[i] - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFull) return false;
    }
    *out = (DWORD)v;
    return true;
}

bool Hex(const std::string& s, std::vector<BYTE>* out)
{
    out->clear();
    std::string t;
    for (char c : s)
        if (c != ' ') t.push_back(c);
    if (t.size() % 2 || t.size() > 8192) return false;
    for (size_t i = 0; i < t.size(); i += 2) {
        DWORD b;
        if (!Number("0x" + t.substr(i, 2), &b)) return false;
        out->push_back((BYTE)b);
    }
    return true;
}

bool Printable(const std::string& s, size_t max)
{
    if (s.size() > max) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Reads the fixture; FALSE (logged) when it is missing or bad.
bool Load(Server* s)
{
    WCHAR path[MAX_PATH];
    if (!FileBeside(TEXT("ZOZERARI.txt"), path)) return false;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return Log("fixture missing"), false;
    std::string text(64 * 1024, 0);
    DWORD got = 0;
    BOOL ok = ReadFile(h, text.data(), (DWORD)text.size(), &got, NULL) && got < text.size();
    CloseHandle(h);
    if (!ok) return Log("fixture refused: too large"), false;
    text.resize(got);
    std::vector<std::string> seen;
    size_t pos = 0;
    for (int line = 1; pos < text.size(); line++) {
        size_t e = text.find('\n', pos);
        std::string l = Trim(text.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        pos = e == std::string::npos ? text.size() : e + 1;
        if (l.empty() || l[0] == '#') continue;
        size_t eq = l.find('=');
        auto refuse = [&](const char* why) { return Log("fixture refused: line " + std::to_string(line) + ": " + why), false; };
        if (eq == std::string::npos) return refuse("no '=' in the line");
        std::string key = Trim(l.substr(0, eq)), value = Trim(l.substr(eq + 1));
        for (const std::string& k : seen)
            if (k == key) return refuse("a repeated key");
        seen.push_back(key);
        bool good;
        if (key == "type") good = Number(value, &s->type);
        else if (key == "server") good = Printable(value, SRV_NAME_CHARS - 1) && !value.empty() && (s->name = value, true);
        else if (key == "folder") good = Printable(value, MAX_PATH - 2) && value.size() > 2 && value[1] == ':' && (s->folder = value, true);
        else if (key == "os") {
            DWORD v[4];
            size_t a = 0;
            int n = 0;
            good = true;
            while (good && n < 4) {
                while (a < value.size() && value[a] == ' ') a++;
                size_t b = value.find(' ', a);
                good = Number(value.substr(a, b == std::string::npos ? std::string::npos : b - a), &v[n++]);
                a = b == std::string::npos ? value.size() : b;
            }
            good = good && Trim(value.substr(a)).empty();
            if (good) memcpy(s->os, v, sizeof v);
        } else if (key.rfind("value.", 0) == 0 && key.size() > 6) {
            Value v{key.substr(6), {}};
            good = Hex(value, &v.data) && (s->values.push_back(v), true);
        } else if (key == "devmode") {
            good = Hex(value, &s->devmode) && (s->devmodeGiven = true);
        } else if (key.rfind("fail.", 0) == 0 && key.size() > 5) {
            Failure f{key.substr(5), 0};
            good = Number(value, &f.code) && f.code != 0 && (s->failures.push_back(f), true);
        } else {
            return refuse("an unknown key");
        }
        if (!good) return refuse("a bad value");
    }
    return true;
}

// The fixture's answer for an export: 0, the failure it names, or 13 for an unusable fixture.
DWORD Answer(Server* s, const char* name, const std::string& what)
{
    if (!Load(s)) {
        Log(std::string(name) + " " + what + " -> 13");
        return ERROR_INVALID_DATA;
    }
    DWORD r = 0;
    for (const Failure& f : s->failures)
        if (f.name == name) r = f.code;
    Log(std::string(name) + " " + what + " -> " + std::to_string(r));
    return r;
}

// The server's file of a remote name: the folder and the part after the last backslash, which
// must be a plain name.
bool ServerFile(const Server& s, LPCSTR remote, std::string* out)
{
    if (!remote || s.folder.empty()) return false;
    std::string r = remote;
    std::string base = r.substr(r.rfind('\\') == std::string::npos ? 0 : r.rfind('\\') + 1);
    if (base.empty() || base == "." || base == ".." || base.find_first_of("/:") != std::string::npos) return false;
    *out = s.folder + "\\" + base;
    return true;
}


std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string Narrow(LPCWSTR w)
{
    std::string o;
    for (; w && *w; w++) o.push_back(*w < 0x80 ? (char)*w : '?');
    return o;
}

}  // namespace

#define EXPORT extern "C" DECLSPEC_EXPORT

EXPORT DWORD VHGetServerType(LPCWSTR printer, DWORD nameBytes, DWORD extraBytes, LPWSTR serverPrinter, BYTE* extra)
{
    Server s;
    DWORD r = Answer(&s, "GetServerType", Narrow(printer));
    if (r) return r == ERROR_INVALID_DATA ? 0 : r;
    if (serverPrinter && nameBytes >= 2) {
        std::u16string w = Wide(s.name);
        size_t n = w.size() < nameBytes / 2 - 1 ? w.size() : nameBytes / 2 - 1;
        memcpy(serverPrinter, w.data(), n * 2);
        serverPrinter[n] = 0;
    }
    if (extra) memset(extra, 0x5A, extraBytes);
    return s.type;
}

EXPORT DWORD VHSaveInformationClear(LPCWSTR printer, BYTE type)
{
    Server s;
    return Answer(&s, "SaveInformationClear", Narrow(printer) + " " + std::to_string(type));
}

EXPORT DWORD VHPrintConfigConnect(BYTE type, SRV_CONNECTION* connection, BYTE* info)
{
    Server s;
    DWORD r = Answer(&s, "PrintConfigConnect", std::to_string(type));
    if (!r && connection) *connection = (SRV_CONNECTION)(UINT_PTR)0x5A01;
    return r;
}

EXPORT DWORD VHPrintConfigConnectEx(BYTE type, SRV_CONNECTION* connection, BYTE* info, BYTE* extra, DWORD* word)
{
    Server s;
    DWORD r = Answer(&s, "PrintConfigConnectEx", std::to_string(type));
    if (!r && connection) *connection = (SRV_CONNECTION)(UINT_PTR)0x5A02;
    if (!r && info) memset(info, 0x33, SRV_CONNECTION_INFO_BYTES);
    if (word) *word = 0;
    return r;
}

EXPORT DWORD VHClientOSType(SRV_CONNECTION connection, BYTE type, OSVERSIONINFOW* version)
{
    Server s;
    DWORD r = Answer(&s, "ClientOSType", std::to_string(type));
    if (!r && version) {
        version->dwMajorVersion = s.os[0];
        version->dwMinorVersion = s.os[1];
        version->dwBuildNumber = s.os[2];
        version->dwPlatformId = s.os[3];
    }
    return r;
}

EXPORT DWORD VHPrintConfigDisConnect(SRV_CONNECTION connection, BYTE* info, BYTE type)
{
    Server s;
    return Answer(&s, "PrintConfigDisConnect", std::to_string(type));
}

EXPORT DWORD VHRegFileGetSize(SRV_CONNECTION connection, BYTE type, LPCSTR remote, BYTE one, void* reserved, DWORD* size)
{
    Server s;
    DWORD r = Answer(&s, "RegFileGetSize", remote ? remote : "(null)");
    if (r || !size) return r ? r : ERROR_INVALID_PARAMETER;
    std::string file;
    if (!ServerFile(s, remote, &file)) return ERROR_FILE_NOT_FOUND;
    std::u16string w = Wide(file);
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW((LPCWSTR)w.c_str(), GetFileExInfoStandard, &a)) return ERROR_FILE_NOT_FOUND;
    *size = a.nFileSizeLow;
    return 0;
}

EXPORT DWORD VHRegFileGetData(SRV_CONNECTION connection, BYTE type, LPCSTR remote, BYTE* buffer, DWORD size)
{
    Server s;
    Answer(&s, "RegFileGetData", remote ? remote : "(null)");
    return ERROR_INVALID_FUNCTION;
}

EXPORT DWORD VHGetDataFile(SRV_CONNECTION connection, BYTE type, LPCSTR remote, LPCSTR local, DWORD zero1, DWORD zero2,
                           DWORD size)
{
    Server s;
    DWORD r = Answer(&s, "GetDataFile", std::string(remote ? remote : "(null)") + " " + (local ? local : "(null)"));
    if (r) return r;
    std::string file;
    if (!ServerFile(s, remote, &file) || !local) return ERROR_FILE_NOT_FOUND;
    WCHAR expanded[MAX_PATH];
    std::u16string l = Wide(local);
    DWORD n = ExpandEnvironmentStringsW((LPCWSTR)l.c_str(), expanded, MAX_PATH);
    if (!n || n > MAX_PATH) return ERROR_BAD_PATHNAME;
    std::u16string from = Wide(file);
    return CopyFileW((LPCWSTR)from.c_str(), expanded, FALSE) ? 0 : GetLastError();
}

static const Value* FindValue(const Server& s, LPCSTR name)
{
    for (const Value& v : s.values)
        if (name && v.name == name) return &v;
    return NULL;
}

EXPORT DWORD VHGetPrinterDataSize(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, LPCSTR key, LPCSTR value,
                                  DWORD* size)
{
    Server s;
    DWORD r = Answer(&s, "GetPrinterDataSize", std::string(key ? key : "") + " " + (value ? value : ""));
    if (r || !size) return r ? r : ERROR_INVALID_PARAMETER;
    const Value* v = FindValue(s, value);
    if (!v || !key || strcmp(key, "PrinterDriverData") != 0 || !serverPrinter || s.name != serverPrinter)
        return ERROR_FILE_NOT_FOUND;
    *size = (DWORD)v->data.size();
    return 0;
}

EXPORT DWORD VHGetPrinterData(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, LPCSTR key, LPCSTR value,
                              DWORD size, BYTE* buffer)
{
    Server s;
    DWORD r = Answer(&s, "GetPrinterData", std::string(key ? key : "") + " " + (value ? value : ""));
    if (r || !buffer) return r ? r : ERROR_INVALID_PARAMETER;
    const Value* v = FindValue(s, value);
    if (!v || !key || strcmp(key, "PrinterDriverData") != 0) return ERROR_FILE_NOT_FOUND;
    if (size < v->data.size()) return ERROR_MORE_DATA;
    memcpy(buffer, v->data.data(), v->data.size());
    return 0;
}

EXPORT DWORD VHDevmodeSize(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, DWORD* size)
{
    Server s;
    DWORD r = Answer(&s, "DevmodeSize", serverPrinter ? serverPrinter : "");
    if (r || !size) return r ? r : ERROR_INVALID_PARAMETER;
    if (!s.devmodeGiven) return ERROR_FILE_NOT_FOUND;
    *size = (DWORD)s.devmode.size();
    return 0;
}

EXPORT DWORD VHDevmode(SRV_CONNECTION connection, BYTE type, LPCSTR serverPrinter, DWORD size, BYTE* devmode)
{
    Server s;
    DWORD r = Answer(&s, "Devmode", serverPrinter ? serverPrinter : "");
    if (r || !devmode) return r ? r : ERROR_INVALID_PARAMETER;
    if (!s.devmodeGiven) return ERROR_FILE_NOT_FOUND;
    if (size < s.devmode.size()) return ERROR_MORE_DATA;
    memcpy(devmode, s.devmode.data(), s.devmode.size());
    return 0;
}

EXPORT DWORD VHSetDevmode(BYTE type, LPCWSTR printer, LPCWSTR libraryPath, LPCWSTR function, DWORD zero1, DWORD zero2)
{
    Server s;
    return Answer(&s, "SetDevmode", Narrow(printer) + " " + Narrow(function));
}

EXPORT DWORD VHSaveDevmodeClear(LPCWSTR printer, BYTE type)
{
    Server s;
    return Answer(&s, "SaveDevmodeClear", Narrow(printer));
}

// Each export has the type the driver calls it through.
static_assert(std::is_same_v<decltype(&VHGetServerType), VHGetServerTypeFn>);
static_assert(std::is_same_v<decltype(&VHSaveInformationClear), VHSaveInformationClearFn>);
static_assert(std::is_same_v<decltype(&VHPrintConfigConnect), VHPrintConfigConnectFn>);
static_assert(std::is_same_v<decltype(&VHPrintConfigConnectEx), VHPrintConfigConnectExFn>);
static_assert(std::is_same_v<decltype(&VHClientOSType), VHClientOSTypeFn>);
static_assert(std::is_same_v<decltype(&VHPrintConfigDisConnect), VHPrintConfigDisConnectFn>);
static_assert(std::is_same_v<decltype(&VHRegFileGetSize), VHRegFileGetSizeFn>);
static_assert(std::is_same_v<decltype(&VHRegFileGetData), VHRegFileGetDataFn>);
static_assert(std::is_same_v<decltype(&VHGetDataFile), VHGetDataFileFn>);
static_assert(std::is_same_v<decltype(&VHGetPrinterDataSize), VHGetPrinterDataSizeFn>);
static_assert(std::is_same_v<decltype(&VHGetPrinterData), VHGetPrinterDataFn>);
static_assert(std::is_same_v<decltype(&VHDevmodeSize), VHDevmodeSizeFn>);
static_assert(std::is_same_v<decltype(&VHDevmode), VHDevmodeFn>);
static_assert(std::is_same_v<decltype(&VHSetDevmode), VHSetDevmodeFn>);
static_assert(std::is_same_v<decltype(&VHSaveDevmodeClear), VHSaveDevmodeClearFn>);

EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = (HMODULE)instance;
        InitializeCriticalSection(&g_logLock);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_logLock);
    }
    return TRUE;
}
