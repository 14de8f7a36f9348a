// The lines of a PJL text without their CR LF: a job's or a page's header as the stream carries
// it, a command string of the model, or a command base read back from the application library.
// Standard C++ alone, so that the Windows probes read PJL text as the end-to-end suite does.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> CrlfLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}
