// Support of the fuzz targets whose input is a file the driver reads from the machine root: the
// host file behind the Windows path, and writing each input as its whole content.
#pragma once
#include <windows.h>
#include <vplxplat.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <filesystem>
#include <string>

namespace fuzzfile {

// The host path of `winPath` in the process's current root, with its folder made; aborts when the
// path cannot be mapped.
inline std::string HostPath(LPCWSTR winPath)
{
    char path[4096];
    if (!PlatMapPathToHost(winPath, path, sizeof path)) abort();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return path;
}

// Replaces the content of the host file with the input; aborts when it cannot be written.
inline void Put(const std::string& host, const uint8_t* data, size_t size)
{
    FILE* f = fopen(host.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    if (fclose(f) != 0) abort();
}

}  // namespace fuzzfile
