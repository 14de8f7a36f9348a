// A small stand-in of an install-time unpacking program. Started with no arguments it writes
// "<its file name>.out" into its working folder, holding its arguments one a line, and exits 0.
// A file name that contains "hang" makes it wait a minute first (the hung program of the tests);
// one that contains "fail" makes it exit 3 without writing anything. "--help" or "-h" alone prints
// what it does and writes nothing.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::printf("usage: vplxtest_expand [ARG...]\n"
                    "  the tests' stand-in of an unpacking program: writes its arguments, one a line, into\n"
                    "  \"<its file name>.out\" in its working folder and exits 0\n");
        return 0;
    }
    std::string self = argc > 0 ? argv[0] : "expand";
    size_t cut = self.find_last_of("/\\");
    std::string name = cut == std::string::npos ? self : self.substr(cut + 1);
    std::string lower = name;
    for (char& c : lower) c = (char)((c >= 'A' && c <= 'Z') ? c + 32 : c);
    if (lower.find("hang") != std::string::npos) std::this_thread::sleep_for(std::chrono::seconds(60));
    if (lower.find("fail") != std::string::npos) return 3;
    FILE* f = std::fopen((name + ".out").c_str(), "w");
    if (!f) return 2;
    for (int i = 1; i < argc; i++) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
