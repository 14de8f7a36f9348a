// Fuzz target of what a print server hands the driver through the print-server module: the
// files it sends (the user settings file with its preset and quality lists, the device
// information file and the files those lists name) and the printer-data values of the server
// queue. A module of the fuzzer's own answers the calls. The input has four parts
// (fuzz/model_printer.h's separator):
//   1. the server's copy of the user settings file (its lists in section [SERVERQ]);
//   2. the device-information file;
//   3. the content of every other file the driver asks for;
//   4. the values: for each value the driver asks for in turn, u16 the size the server claims,
//      u8 non-zero to fail the read, u8 count and that many bytes.
// Whatever the server sends, every file is written only as a plain file name inside the
// printer's folder, and every value the queue takes has the item's size.
#include "model_printer.h"
#include <string.h>
#include <strings.h>
#include <string>
#include <vector>
#include "devcomm/srv.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"

namespace {
using fuzzprinter::Check;

std::vector<std::string> g_parts;
fuzzprinter::Bytes* g_values;
std::string g_folderPrefix;  // "%SystemDrive%\_vplx\<printer folder>\"
std::string g_userIni;       // base name of the user settings file

const std::string& FileFor(LPCSTR remote)
{
    std::string r = remote ? remote : "";
    std::string base = r.substr(r.rfind('\\') == std::string::npos ? 0 : r.rfind('\\') + 1);
    if (!strcasecmp(base.c_str(), g_userIni.c_str())) return g_parts[0];
    if (!strcasecmp(base.c_str(), "VX00C171.ini")) return g_parts[1];
    return g_parts[2];
}

DWORD RegFileGetSize(SRV_CONNECTION, BYTE, LPCSTR remote, BYTE, void*, DWORD* size)
{
    *size = (DWORD)FileFor(remote).size();
    return 0;
}

// The driver names where the module writes: never outside the printer's folder.
DWORD GetDataFile(SRV_CONNECTION, BYTE, LPCSTR remote, LPCSTR local, DWORD, DWORD, DWORD size)
{
    std::string l = local ? local : "";
    Check(l.size() > g_folderPrefix.size() && !strncasecmp(l.c_str(), g_folderPrefix.c_str(), g_folderPrefix.size()));
    std::string name = l.substr(g_folderPrefix.size());
    Check(name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..");
    const std::string& content = FileFor(remote);
    Check(size == content.size());
    std::string path = "C:" + l.substr(strlen("%SystemDrive%"));
    WCHAR wide[MAX_PATH];
    Check(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) > 0);
    fuzzprinter::WriteFileBytes(wide, content.data(), content.size());
    return 0;
}

struct Value {
    DWORD claimed;
    bool fail;
    std::string bytes;
};
Value g_current;

DWORD GetPrinterDataSize(SRV_CONNECTION, BYTE, LPCSTR, LPCSTR, LPCSTR, DWORD* size)
{
    g_current.claimed = g_values->Take(2);
    g_current.fail = g_values->Take(1) != 0;
    g_current.bytes = g_values->TakeString(255);
    *size = g_current.claimed;
    return 0;
}

DWORD GetPrinterData(SRV_CONNECTION, BYTE, LPCSTR, LPCSTR, LPCSTR, DWORD size, BYTE* buffer)
{
    if (g_current.fail) return 31;
    memcpy(buffer, g_current.bytes.data(), g_current.bytes.size() < size ? g_current.bytes.size() : size);
    return 0;
}

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    g_parts = fuzzprinter::Split(data, size, 4);
    fuzzprinter::Bytes values(g_parts[3]);
    g_values = &values;
    WCHAR folderName[SRV_NAME_CHARS];
    Check(SrvSanitizeName(LocGetPrinterName(ctx), folderName, SRV_NAME_CHARS));
    CHAR ansi[SRV_NAME_CHARS];
    UtilWideToAnsi(ansi, folderName, SRV_NAME_CHARS);
    g_folderPrefix = std::string("%SystemDrive%\\_vplx\\") + ansi + "\\";
    LPCWSTR ini = LocGetUserIniPath(ctx);
    Check(ini != NULL);
    std::u16string iniPath = (const char16_t*)ini;
    std::u16string base = iniPath.substr(iniPath.rfind(u'\\') + 1);
    UtilWideToAnsi(ansi, (LPCWSTR)base.c_str(), SRV_NAME_CHARS);
    g_userIni = ansi;

    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    Check(s != NULL);
    s->regFileGetSize = RegFileGetSize;
    s->getDataFile = GetDataFile;
    s->getPrinterDataSize = GetPrinterDataSize;
    s->getPrinterData = GetPrinterData;
    s->type = SRV_TYPE_SERVED;
    s->clientVersion.dwMajorVersion = 6;
    s->clientVersion.dwPlatformId = 2;
    lstrcpynW(s->serverPrinter, TEXT("SERVERQ"), SRV_NAME_CHARS);
    lstrcpynA(s->serverPrinterAnsi, "SERVERQ", SRV_NAME_CHARS);
    SrvFetchServerFiles(s, ctx);
    SrvPullPrinterItems(s, ctx);
    UtilFreeGlobal(s);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
