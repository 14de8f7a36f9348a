// vplxctl devmode: the driver's devmodes from the outside.
//
//   vplxctl devmode default --printer NAME [--out FILE]
//       builds the printer's default devmode the way the driver does for a new context (from
//       the model description, or the queue's stored devmode when it is of this model), writes
//       its 1,236 bytes to FILE (default: NAME.devmode) and lists it decoded
//   vplxctl devmode show FILE
//       decodes any devmode file: what it is, or why it is not a devmode of this driver, then
//       its public fields and, for one of this model, every private item by key name with
//       the name of its value
//
// The host files named here are read and written with the C library; everything about the
// printer goes through the driver's settings library and the stand-in's Win32 functions.
#include "devmode_cmd.h"
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "settings/context.h"
#include "settings/devmode.h"
#include "settings/devmode_decode.h"
#include "settings/devmode_desc.h"
#include "settings/env.h"

namespace {

std::u16string Wide(const char* s)
{
    std::u16string out;
    // UTF-8 to UTF-16: names on the command line may hold any character.
    for (const unsigned char* p = (const unsigned char*)s; p && *p;) {
        unsigned cp = *p++;
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        if (extra) cp &= 0x3F >> extra;
        for (; extra && (*p & 0xC0) == 0x80; extra--) cp = (cp << 6) | (*p++ & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back((char16_t)(0xD800 + (cp >> 10)));
            out.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back((char16_t)cp);
        }
    }
    return out;
}

void PrintLine(void* user, const char* line)
{
    (void)user;
    puts(line);
}

bool ReadHostFile(const char* path, std::vector<BYTE>* out)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    BYTE chunk[4096];
    size_t n;
    // A devmode is small; a file of more than a megabyte is no devmode and is not read whole.
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && out->size() < (1u << 20)) out->insert(out->end(), chunk, chunk + n);
    fclose(f);
    return true;
}

bool WriteHostFile(const std::string& path, const BYTE* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

int ShowFile(const char* path)
{
    std::vector<BYTE> bytes;
    if (!ReadHostFile(path, &bytes)) {
        fprintf(stderr, "vplxctl: cannot read %s\n", path);
        return 1;
    }
    printf("%s: %lu bytes\n", path, (unsigned long)bytes.size());
    DmDecodeInfo info;
    BOOL current = DmDecodeDevmode(bytes.data(), bytes.size(), &info);
    DmDumpDevmode(bytes.data(), bytes.size(), PrintLine, NULL);
    return current ? 0 : 1;
}

} // namespace

int DevmodeWriteDefault(LPCWSTR printerName, const char* outPath, BOOL list)
{
    HANDLE printer = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW((LPWSTR)printerName, &printer, &defaults)) {
        fprintf(stderr, "vplxctl: cannot open the printer (error %u)\n", (unsigned)GetLastError());
        return 1;
    }
    DriverContext* ctx = CtxCreate(printer, printer, NULL, 0, CTX_KIND_UI, 0, NULL, NULL);
    if (!ctx) {
        fprintf(stderr, "vplxctl: no driver context for the printer: its description cannot be read or parsed\n");
        ClosePrinter(printer);
        EnvTermLocks();
        return 1;
    }
    if (list) {
        int features = 0;
        for (INT i = 0; i < ctx->items->count; i++)
            if (DmGetFeatureFacts(ctx, (UINT16)ctx->items->rows[i].id, NULL)) features++;
        printf("model description compiled: %d settings items have a feature\n", features);
    }
    std::vector<BYTE> dm((const BYTE*)ctx->values, (const BYTE*)ctx->values + VDM_SIZE);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
    int rc = 0;
    if (outPath) {
        if (WriteHostFile(outPath, dm.data(), dm.size())) {
            printf("default devmode written to %s (%u bytes)\n", outPath, (unsigned)dm.size());
        } else {
            fprintf(stderr, "vplxctl: cannot write %s\n", outPath);
            rc = 1;
        }
    }
    if (list) DmDumpDevmode(dm.data(), dm.size(), PrintLine, NULL);
    // What a detach of the settings library does: the description, the caches, the locks.
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}

int DevmodeDemo(LPCWSTR printerName, const char* driverFilesDir, const char* outPath)
{
    // The model's built files (the language library) go beside the driver's other files.
    HANDLE printer = NULL;
    if (!OpenPrinterW((LPWSTR)printerName, &printer, NULL)) {
        fprintf(stderr, "vplxctl: cannot open the printer (error %u)\n", (unsigned)GetLastError());
        return 1;
    }
    DWORD needed = 0;
    GetPrinterDriverW(printer, NULL, 3, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    std::u16string folder, dataFile;
    if (needed && GetPrinterDriverW(printer, NULL, 3, info.data(), needed, &needed)) {
        const DRIVER_INFO_3W* di = (const DRIVER_INFO_3W*)info.data();
        folder = di->pDriverPath ? di->pDriverPath : u"";
        folder = folder.substr(0, folder.rfind(u'\\') + 1);
        dataFile = di->pDataFile ? di->pDataFile : u"";
    }
    ClosePrinter(printer);
    if (folder.empty() || PlatImportHostFiles(driverFilesDir, folder.c_str(), NULL, 0) == (DWORD)-1) {
        fprintf(stderr, "vplxctl: cannot install the built driver files of %s\n", driverFilesDir);
        return 1;
    }
    std::string shown;
    for (char16_t c : dataFile) shown += c < 0x80 ? (char)c : '?';
    printf("description %s\n", shown.c_str());
    printf("default devmode of the printer:\n");
    return DevmodeWriteDefault(printerName, outPath, TRUE);
}

int DevmodeCommand(int argc, char** argv)
{
    std::vector<const char*> pos;
    const char* printer = NULL;
    const char* out = NULL;
    for (int i = 0; i < argc; i++) {
        if (!strcmp(argv[i], "--root") && i + 1 < argc) i++;
        else if (!strcmp(argv[i], "--printer") && i + 1 < argc) printer = argv[++i];
        else if (!strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else pos.push_back(argv[i]);
    }
    // pos[0] is "devmode".
    std::string verb = pos.size() > 1 ? pos[1] : "";
    if (verb == "show" && pos.size() == 3) return ShowFile(pos[2]);
    if (verb == "default" && printer && pos.size() == 2) {
        std::string file = out ? out : std::string(printer) + ".devmode";
        return DevmodeWriteDefault(Wide(printer).c_str(), file.c_str(), TRUE);
    }
    fputs("usage: vplxctl devmode default --printer NAME [--out FILE]\n"
          "       vplxctl devmode show FILE\n",
          stderr);
    return 2;
}
