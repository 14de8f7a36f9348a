// vplxdesc: checks a model description file the way its author needs it checked (every line
// the driver cannot read or use, with its number and the reason), parses it with the driver's
// parser and prints what it holds (features, options with their commands, printable areas,
// trays, fonts, line counts), or only its file version; or compiles it into its image, writes
// the image's cache file in the machine root, loads it back and prints the image, saying where
// each load found it. Exit codes: 0 success, 1 a file that cannot be read or used (or, for
// check, any line reported), 2 a wrong command line.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>
#include <vplxplat.h>
#include "tool_args.h"
#include "tool_text.h"
#include "description/desc_dump.h"
#include "description/desc_image.h"
#include "description/desc_parse.h"
#include "description/desc_services.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"

static const char kUsage[] =
    "usage: vplxdesc check FILE [CODEPAGE]  report every line of FILE the driver cannot read or use,\n"
    "                                       with its number and the reason; exit 1 when there is any\n"
    "       vplxdesc dump FILE [CODEPAGE]   parse a description file and print its records\n"
    "       vplxdesc version FILE           print the file's FileVersion value\n"
    "       vplxdesc cache FILE [VERSION]   compile FILE, write its cache file, load it back and\n"
    "                                       print the image (VERSION: the driver's version text,\n"
    "                                       default that of the model record)\n"
    "       vplxdesc --help                 this text\n"
    "FILE is a host path; for cache it may also be a Windows path of the machine root\n"
    "($VPLX_ROOT, default ./.vplx-root), where a host file is copied to C:\\VPLX\\Desc\\.\n"
    "CODEPAGE (default 1252) decides the double-byte rule.\n"
    "Exit codes: 0 success; 1 the file cannot be read or used, or check found lines to report;\n"
    "2 a wrong command line.\n";

static int Fail(const char* file, const char* why)
{
    fprintf(stderr, "vplxdesc: %s: %s\n", file, why);
    return 1;
}

static int CommandLineError(const std::string& why)
{
    fprintf(stderr, "vplxdesc: %s (see vplxdesc --help)\n", why.c_str());
    return 2;
}

// The whole file, or a one-line reason why it cannot be had: missing, a folder, unreadable,
// empty.
static bool ReadAll(const char* path, std::vector<BYTE>& out, std::string& why)
{
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) {
        why = ec && ec != std::errc::no_such_file_or_directory ? "cannot be read: " + ec.message() : "no such file";
        return false;
    }
    if (std::filesystem::is_directory(st)) {
        why = "is a folder, not a description file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot be read: ") + strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read to its end";
        return false;
    }
    if (out.empty()) {
        why = "is empty";
        return false;
    }
    return true;
}

// A code page: a decimal number 0-65535, nothing else.
static bool ParseCodePage(const char* text, UINT* codePage)
{
    if (!*text || strlen(text) > 5) return false;
    UINT v = 0;
    for (const char* p = text; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (UINT)(*p - '0');
    }
    if (v > 65535) return false;
    *codePage = v;
    return true;
}

static const char* NoteKindText(UINT32 kind)
{
    switch (kind) {
    case DESC_NOTE_MALFORMED: return "malformed";
    case DESC_NOTE_REFUSED: return "refused";
    case DESC_NOTE_UNRESOLVED: return "unresolved";
    default: return "note";
    }
}

// The parse of a file's text; NULL (with the reason printed) when there is nothing a driver
// could use: memory ran out, or not one line of the file is a line the description reader
// accepts.
static DescParseState* ParseOrFail(const char* file, const std::vector<BYTE>& data, UINT codePage)
{
    DescParseState* state = DescParseBuffer(data.data(), (DWORD)data.size(), codePage);
    if (!state) {
        Fail(file, "the parse ran out of memory");
        return NULL;
    }
    if (state->stats.lines <= state->stats.refused) {
        Fail(file, "holds no line the description reader accepts (is it a description file?)");
        DescFreeParseState(state);
        return NULL;
    }
    return state;
}

// The note of a line that the end of the file cut short, if there is one.
static const DescNote* CutNote(const DescParseState* state)
{
    for (UINT32 i = 0; i < state->noteCount; i++)
        if (state->notes[i].kind == DESC_NOTE_MALFORMED && strstr(state->notes[i].text, "the file ends"))
            return &state->notes[i];
    return NULL;
}

static int CheckCommand(const char* file, const std::vector<BYTE>& data, UINT codePage)
{
    DescParseState* state = ParseOrFail(file, data, codePage);
    if (!state) return 1;
    for (UINT32 i = 0; i < state->noteCount; i++)
        printf("%s:%u: %s: %s\n", file, state->notes[i].line, NoteKindText(state->notes[i].kind), state->notes[i].text);
    if (state->noteOverflow) printf("%s: %u more lines to report (not listed)\n", file, state->noteOverflow);
    const DescParseStats& st = state->stats;
    printf("%s: %u lines read, %u malformed, %u refused, %u unresolved\n", file, st.lines, st.malformed, st.refused,
           st.unresolved);
    bool clean = !st.malformed && !st.refused && !st.unresolved && !state->noteCount;
    DescFreeParseState(state);
    return clean ? 0 : 1;
}

static int DumpCommand(const char* file, const std::vector<BYTE>& data, UINT codePage)
{
    DescParseState* state = ParseOrFail(file, data, codePage);
    if (!state) return 1;
    char* text = DescDumpParseState(state);
    if (text) fputs(text, stdout);
    DescFreeBlock(text);
    int rc = text ? 0 : Fail(file, "the dump ran out of memory");
    // A file cut short lost its last line: the dump is not the whole description.
    const DescNote* cut = CutNote(state);
    if (cut && rc == 0) {
        char why[64];
        snprintf(why, sizeof why, "the file ends inside line %u (see vplxdesc check)", cut->line);
        rc = Fail(file, why);
    }
    DescFreeParseState(state);
    return rc;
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
    // Half a description is worse than none: a later run would read it.
    if (!ok) {
        DWORD err = GetLastError();
        DeleteFileW(path.c_str());
        SetLastError(err);
    }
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
    printf("%s: %s (cache file %s%s%s)\n", which, SourceText(r), CacheText(r.cache), r.cacheDeleted ? ", deleted" : "",
           r.cacheWritten ? ", new one written" : "");
}

// compile, write the cache, load it back, print.
static int CacheCommand(int argc, char** argv, const std::vector<BYTE>& data)
{
    PlatEnsureRootLayout();
    std::u16string path = IsWindowsPath(argv[2]) ? Wide(argv[2]) : ImportFile(argv[2], data);
    if (path.empty()) {
        fprintf(stderr, "vplxdesc: cannot copy %s into the machine root %s: %s\n", argv[2], PlatGetRootDir(),
                ToolErrorText(GetLastError()).c_str());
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
    EnvUnlockGlobalMutexAfterReading(NULL);  // two loads of the description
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
    if (ToolWantsHelp(argc, argv) || (argc == 2 && !strcmp(argv[1], "help"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) return CommandLineError("no command given: check, dump, version or cache");
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '-' && argv[i][1] == '-') return CommandLineError(std::string("unknown option ") + argv[i]);
    const char* verb = argv[1];
    bool known = !strcmp(verb, "check") || !strcmp(verb, "dump") || !strcmp(verb, "version") || !strcmp(verb, "cache");
    if (!known) return CommandLineError(std::string("unknown command '") + verb + "': check, dump, version or cache");
    if (argc < 3) return CommandLineError(std::string(verb) + " needs a FILE");
    int most = !strcmp(verb, "version") ? 3 : 4;
    if (argc > most)
        return CommandLineError(std::string("unexpected argument '") + argv[most] + "' after the arguments of " + verb);
    const char* file = argv[2];
    std::vector<BYTE> data;
    if (!strcmp(verb, "cache") && IsWindowsPath(file)) return CacheCommand(argc, argv, data);
    UINT codePage = 1252;
    if (strcmp(verb, "cache") && argc > 3 && !ParseCodePage(argv[3], &codePage))
        return CommandLineError(std::string("CODEPAGE must be a number from 0 to 65535, not '") + argv[3] + "'");
    std::string why;
    if (!ReadAll(file, data, why)) return Fail(file, why.c_str());
    if (!strcmp(verb, "check")) return CheckCommand(file, data, codePage);
    if (!strcmp(verb, "dump")) return DumpCommand(file, data, codePage);
    if (!strcmp(verb, "cache")) {
        DescParseState* state = ParseOrFail(file, data, 1252);
        if (!state) return 1;
        DescFreeParseState(state);
        return CacheCommand(argc, argv, data);
    }
    // version
    WCHAR version[15] = {0};
    DescReader* reader = DescOpenBufferReader(data.data(), (DWORD)data.size(), codePage);
    if (!reader) return Fail(file, "out of memory");
    DescReadFileVersionFromReader(reader, version);
    DescCloseReader(reader);
    if (!version[0]) return Fail(file, "has no FileVersion line");
    std::string narrow;
    for (const WCHAR* p = version; *p; p++) narrow += *p < 0x80 ? (char)*p : '?';
    puts(narrow.c_str());
    return 0;
}
