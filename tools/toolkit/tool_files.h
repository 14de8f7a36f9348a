// Host files of the tools: a file argument read whole (or standard input for "-"), and an
// output file written through a temporary name beside it and renamed over the target, so that
// a reader never meets half a file and a failed write leaves the old file as it was.
#pragma once
#include <stddef.h>
#include <string>

// The bytes of `path` ("-": standard input), at most maxBytes. False with the reason in words
// in *why ("is a folder", "cannot be read: No such file or directory", "is larger than ...").
bool ToolReadFile(const char* path, size_t maxBytes, std::string* out, std::string* why);
// Writes `size` bytes to `path` through a temporary file in its folder; false with the reason
// in *why, the target left untouched.
bool ToolWriteFile(const char* path, const void* data, size_t size, std::string* why);
