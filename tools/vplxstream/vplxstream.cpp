// vplxstream: decodes a VPLX print stream file: one line per outer record (text records with
// their text), and for every run of command blocks one indented line per inner command
// record, then a summary. The exit code is 0 for a well-formed stream, 1 for a stream with
// errors or a file that cannot be read or is empty, 2 for a wrong command line.
#include <stdio.h>
#include <string.h>
#include <string>
#include "stream_decode.h"
#include "tool_args.h"
#include "tool_files.h"

static const char kTool[] = "vplxstream";
// The largest job file read.
static const size_t kMaxStreamBytes = 1u << 30;

static void Usage(FILE* to)
{
    fputs("usage: vplxstream FILE   decode a VPLX print stream (FILE - reads standard input)\n"
          "  exit code 0 for a well-formed stream, 1 for a stream with errors or a file that\n"
          "  cannot be read or is empty, 2 for a wrong command line\n",
          to);
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    if (argc != 2) {
        fprintf(stderr, "%s: expected one file name (vplxstream --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    const char* shown = !strcmp(argv[1], "-") ? "standard input" : argv[1];
    std::string data, why;
    if (!ToolReadFile(argv[1], kMaxStreamBytes, &data, &why)) {
        fprintf(stderr, "%s: %s %s\n", kTool, shown, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    if (data.empty()) {
        fprintf(stderr, "%s: %s is empty: no print stream to decode\n", kTool, shown);
        return TOOL_EXIT_FAILED;
    }
    StreamDecoded d;
    bool ok = StreamDecode((const uint8_t*)data.data(), data.size(), &d);
    for (const std::string& line : d.lines) puts(line.c_str());
    printf("%zu bytes, %zu outer records, %zu inner records, %zu errors\n", data.size(), d.outer.size(),
           d.inner.size(), d.errors);
    return ok ? TOOL_EXIT_OK : TOOL_EXIT_FAILED;
}
