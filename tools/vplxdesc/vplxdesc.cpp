// vplxdesc: parses a model description file with the driver's parser and prints what it
// holds (features, options with their commands, printable areas, trays, fonts, line counts),
// or only its file version.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "description/desc_dump.h"
#include "description/desc_parse.h"
#include "description/desc_services.h"

static void Usage()
{
    puts("usage: vplxdesc dump FILE [CODEPAGE]   parse a description file and print its records\n"
         "       vplxdesc version FILE           print the file's FileVersion value\n"
         "The file is a host path; CODEPAGE (default 1252) decides the double-byte rule.");
}

static bool ReadAll(const char* path, std::vector<BYTE>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        Usage();
        return 2;
    }
    std::vector<BYTE> data;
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
