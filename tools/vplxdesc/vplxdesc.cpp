// vplxdesc: parses a model description file with the driver's parser and prints what it
// holds (features, options with their commands, printable areas, trays, fonts, line counts),
// or only its file version; or compiles it into its image, writes the image's cache file in the
// machine root, loads it back and prints the image, saying where each load found it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <vplxplat.h>
#include "description/desc_dump.h"
#include "description/desc_image.h"
#include "description/desc_parse.h"
#include "description/desc_services.h"
#include "settings/env.h"
#include "settings/static_tables.h"

static void Usage()
{
    puts("usage: vplxdesc dump FILE [CODEPAGE]   parse a description file and print its records\n"
         "       vplxdesc version FILE           print the file's FileVersion value\n"
         "       vplxdesc cache FILE [VERSION]   compile FILE, write its cache file, load it back and\n"
         "                                       print the image (VERSION: the driver's version text,\n"
         "                                       default that of the model record)\n"
         "FILE is a host path; for cache it may also be a Windows path of the machine root\n"
         "($VPLX_ROOT, default ./.vplx-root), where a host file is copied to C:\\VPLX\\Desc\\.\n"
         "CODEPAGE (default 1252) decides the double-byte rule.");
}

static bool ReadAll(const char* path, std::vector<BYTE>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

static std::u16string Wide(const std::string& s)
{
    std::u16string w;
    for (unsigned char c : s) w += (char16_t)c;
    return w;
}

static std::string Narrow(LPCWSTR s)
{
    std::string n;
    for (; s && *s; s++) n += *s < 0x80 ? (char)*s : '?';
    return n;
}

static bool IsWindowsPath(const char* p)
{
    return ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' && p[2] == '\\';
}

// Copies a host file into C:\VPLX\Desc\ of the machine root; the Windows path, or "" on failure.
static std::u16string ImportFile(const char* hostPath, const std::vector<BYTE>& data)
{
    std::string name = hostPath;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    CreateDirectoryW(u"C:\\VPLX", NULL);
    CreateDirectoryW(u"C:\\VPLX\\Desc", NULL);
    std::u16string path = u"C:\\VPLX\\Desc\\" + Wide(name);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return u"";
    DWORD written = 0;
    BOOL ok = WriteFile(f, data.data(), (DWORD)data.size(), &written, NULL) && written == data.size();
    CloseHandle(f);
    return ok ? path : u"";
}

static const char* SourceText(const DescLoadReport& r)
{
    switch (r.source) {
    case DESC_SOURCE_LIST: return "taken from the images this process has loaded";
    case DESC_SOURCE_CACHE: return "loaded from the cache file";
    case DESC_SOURCE_PARSED: return "parsed from the description file";
    default: return "not loaded";
    }
}

static const char* CacheText(DescCacheResult r)
{
    switch (r) {
    case DESC_CACHE_USED: return "used";
    case DESC_CACHE_MISSING: return "missing";
    case DESC_CACHE_STALE: return "older than the description";
    case DESC_CACHE_BAD_SIZE: return "of the wrong size";
    case DESC_CACHE_UNREADABLE: return "unreadable";
    case DESC_CACHE_VERSION: return "of another version";
    case DESC_CACHE_MALFORMED: return "malformed";
    case DESC_CACHE_NO_PATH: return "path too long";
    case DESC_CACHE_CHECKSUM: return "damaged (its checksum does not match)";
    case DESC_CACHE_CHANGED: return "built from another state of the description";
    case DESC_CACHE_OTHER_BUILD: return "built by another driver version";
    }
    return "?";
}

static void PrintLoad(const char* which, const DescLoadReport& r)
{
    printf("%s: %s (cache file %s%s%s)\n", which, SourceText(r), CacheText(r.cache),
           r.cacheDeleted ? ", deleted" : "", r.cacheWritten ? ", new one written" : "");
}

// compile, write the cache, load it back, print.
static int CacheCommand(int argc, char** argv, const std::vector<BYTE>& data)
{
    PlatEnsureRootLayout();
    std::u16string path = IsWindowsPath(argv[2]) ? Wide(argv[2]) : ImportFile(argv[2], data);
    if (path.empty()) {
        fprintf(stderr, "vplxdesc: cannot copy %s into the machine root %s\n", argv[2], PlatGetRootDir());
        return 1;
    }
    std::u16string version = argc > 3 ? Wide(argv[3]) : std::u16string(MiGetText(NULL, MI_DRIVER_VERSION_TEXT));
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    if (DescGetCacheFilePath(cachePath, path.c_str()))
        printf("description %s\ncache file %s\ndriver version \"%s\"\n", Narrow(path.c_str()).c_str(),
               Narrow(cachePath).c_str(), Narrow(version.c_str()).c_str());

    EnvLockGlobalMutex(NULL);
    DescLoadReport first, second;
    DescriptionImage* image = DescLoadImageFromFile(path.c_str(), version.c_str(), &first);
    char* firstDump = image ? DescDumpImage(image) : NULL;
    PrintLoad("first load", first);
    // A new process would find the cache file: forget the loaded images and load again.
    DescFreeAllCachedImages();
    image = DescLoadImageFromFile(path.c_str(), version.c_str(), &second);
    char* secondDump = image ? DescDumpImage(image) : NULL;
    EnvUnlockGlobalMutex(NULL);
    PrintLoad("second load", second);
    int rc = 1;
    if (!firstDump || !secondDump) {
        fprintf(stderr, "vplxdesc: the description could not be loaded\n");
    } else {
        bool same = !strcmp(firstDump, secondDump);
        printf("the two images are %s\n\n", same ? "identical" : "DIFFERENT");
        fputs(secondDump, stdout);
        rc = same ? 0 : 1;
    }
    DescFreeBlock(firstDump);
    DescFreeBlock(secondDump);
    DescFreeAllCachedImages();
    return rc;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        Usage();
        return 2;
    }
    std::vector<BYTE> data;
    if (!strcmp(argv[1], "cache") && IsWindowsPath(argv[2])) return CacheCommand(argc, argv, data);
    if (!ReadAll(argv[2], data)) {
        fprintf(stderr, "vplxdesc: cannot read %s\n", argv[2]);
        return 1;
    }
    UINT codePage = argc > 3 ? (UINT)strtoul(argv[3], nullptr, 10) : 1252;
    if (!strcmp(argv[1], "dump")) {
        DescParseState* state = DescParseBuffer(data.data(), (DWORD)data.size(), codePage);
        if (!state) {
            fprintf(stderr, "vplxdesc: the parse ran out of memory\n");
            return 1;
        }
        char* text = DescDumpParseState(state);
        if (text) fputs(text, stdout);
        DescFreeBlock(text);
        DescFreeParseState(state);
        return text ? 0 : 1;
    }
    if (!strcmp(argv[1], "cache")) return CacheCommand(argc, argv, data);
    if (!strcmp(argv[1], "version")) {
        WCHAR version[15] = {0};
        DescReader* reader = DescOpenBufferReader(data.data(), (DWORD)data.size(), codePage);
        if (reader) DescReadFileVersionFromReader(reader, version);
        DescCloseReader(reader);
        std::string narrow;
        for (const WCHAR* p = version; *p; p++) narrow += *p < 0x80 ? (char)*p : '?';
        puts(narrow.c_str());
        return 0;
    }
    Usage();
    return 2;
}
