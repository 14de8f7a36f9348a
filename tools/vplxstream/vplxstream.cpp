// vplxstream: decodes a VPLX print stream file: one line per outer record (text records with
// their text), and for every run of command blocks one indented line per inner command
// record, then a summary. The exit code is 0 for a well-formed stream, 1 otherwise.
#include <stdio.h>
#include <string.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>
#include "stream_decode.h"

int main(int argc, char** argv)
{
    if (argc != 2 || !strcmp(argv[1], "-h") || !strcmp(argv[1], "--help")) {
        puts("usage: vplxstream FILE   decode a VPLX print stream (FILE - reads standard input)");
        return 2;
    }
    std::vector<uint8_t> data;
    if (!strcmp(argv[1], "-")) {
        data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            fprintf(stderr, "vplxstream: cannot read %s\n", argv[1]);
            return 2;
        }
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    StreamDecoded d;
    bool ok = StreamDecode(data.data(), data.size(), &d);
    for (const std::string& line : d.lines) puts(line.c_str());
    printf("%zu bytes, %zu outer records, %zu inner records, %zu errors\n", data.size(), d.outer.size(),
           d.inner.size(), d.errors);
    return ok ? 0 : 1;
}
