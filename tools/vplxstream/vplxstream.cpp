// vplxstream: decodes a VPLX print stream file: one line per outer record (text records with
// their text), and for every run of command blocks one indented line per inner command
// record, then a summary; or, with --png DIR, renders each page into DIR/page-N.png. The exit
// code is 0 for a well-formed stream (and every page written), 1 for a stream with errors or a
// file that cannot be read or is empty, 2 for a wrong command line.
#include <stdio.h>
#include <string.h>
#include <string>
#include <vplxpng.h>
#include <windows.h>
#include "stream_decode.h"
#include "stream_render.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_targets.h"
#include "tool_text.h"

static const char kTool[] = "vplxstream";
// The largest job file read.
static const size_t kMaxStreamBytes = 1u << 30;

static void Usage(FILE* to)
{
    fputs("usage: vplxstream FILE             decode a VPLX print stream (FILE - reads standard input)\n"
          "       vplxstream --png DIR FILE   render each page into DIR/page-N.png (N from 1)\n"
          "  exit code 0 for a well-formed stream, 1 for a stream with errors, a page that cannot\n"
          "  be rendered or written, or a file that cannot be read or is empty, 2 for a wrong\n"
          "  command line\n",
          to);
}

// The largest page rendered: 65,535 dots on a side and 200 million dots.
static const size_t kMaxPagePixels = 200000000;

static int RenderPages(const char* shown, const std::string& data, const char* dir)
{
    std::vector<StreamPage> pages;
    std::string why;
    bool ok = StreamRender((const uint8_t*)data.data(), data.size(), kMaxPagePixels, &pages, &why);
    for (size_t i = 0; i < pages.size(); i++) {
        std::string path = std::string(dir) + "/page-" + std::to_string(i + 1) + ".png";
        const StreamPage& p = pages[i];
        if (!PlatWritePng(path.c_str(), p.pixels.data(), p.width, p.height, p.width * 4)) {
            fprintf(stderr, "%s: cannot write %s: %s\n", kTool, path.c_str(), ToolErrorText(GetLastError()).c_str());
            return TOOL_EXIT_FAILED;
        }
        printf("%s: page %zu, %d x %d dots\n", path.c_str(), i + 1, p.width, p.height);
    }
    if (!ok) {
        fprintf(stderr, "%s: %s: %s\n", kTool, shown, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    if (pages.empty()) {
        fprintf(stderr, "%s: %s has no page to render\n", kTool, shown);
        return TOOL_EXIT_FAILED;
    }
    return TOOL_EXIT_OK;
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    const char* pngDir = NULL;
    const char* file = NULL;
    int first = 1;
    if (argc > 1 && !strcmp(argv[1], "--png")) {
        if (argc < 3) return ToolUsageError(kTool, "--png needs a value");
        pngDir = argv[2];
        first = 3;
    }
    for (int i = first; i < argc; i++)
        if (argv[i][0] == '-' && argv[i][1]) return ToolBadArgument(kTool, argc, argv, i, NULL);
    if (argc - first == 1) {
        file = argv[first];
    } else {
        if (argc - first > 1)
            return ToolUsageError(kTool, "unexpected argument \"%s\" after the file name", argv[first + 1]);
        return ToolUsageError(kTool, "expected one file name, or --png DIR and a file name");
    }
    if (pngDir && !ToolPrepareOutputDir(kTool, "the picture folder", pngDir)) return TOOL_EXIT_FAILED;
    const char* shown = !strcmp(file, "-") ? "standard input" : file;
    std::string data, why;
    if (!ToolReadFile(file, kMaxStreamBytes, &data, &why)) {
        fprintf(stderr, "%s: %s %s\n", kTool, shown, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    if (data.empty()) {
        fprintf(stderr, "%s: %s is empty: no print stream to decode\n", kTool, shown);
        return TOOL_EXIT_FAILED;
    }
    if (pngDir) return RenderPages(shown, data, pngDir);
    StreamDecoded d;
    bool ok = StreamDecode((const uint8_t*)data.data(), data.size(), &d);
    for (const std::string& line : d.lines) puts(line.c_str());
    printf("%zu bytes, %zu outer records, %zu inner records, %zu errors\n", data.size(), d.outer.size(), d.inner.size(),
           d.errors);
    if (ok) return TOOL_EXIT_OK;
    size_t errors = d.errors ? d.errors : 1;
    fprintf(stderr, "%s: %s is not a well-formed print stream: %zu error%s (the listing marks them)\n", kTool, shown, errors,
            errors == 1 ? "" : "s");
    return TOOL_EXIT_FAILED;
}
