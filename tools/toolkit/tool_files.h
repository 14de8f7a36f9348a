// Host files of the tools: a file argument read whole (or standard input for "-"), and an
// output file written through a temporary name beside it and renamed over the target, so that
// a reader never meets half a file and a failed write leaves the old file as it was.
#pragma once
#include <stddef.h>
#include <string>

// The bytes of `path` ("-": standard input), at most maxBytes. False with the reason in words
// in *why ("is a folder", "cannot be read: No such file or directory", "is larger than ...").
bool ToolReadFile(const char* path, size_t maxBytes, std::string* out, std::string* why);
// Modes of the files this helper writes: devmodes (which carry a job's password and user name)
// and setting files (which carry the printer's credentials), inside the machine root and out of
// it: private to the owner. Pictures, which hold only what a page shows, get the modes the umask
// gives (PlatWritePng, ToolPrepareOutputDir).
enum { TOOL_FILE_MODE = 0600, TOOL_FOLDER_MODE = 0700 };
// Writes `size` bytes to `path` through a temporary file in its folder (".<name>.<pid>.<n>.tmp",
// synced, then renamed over the target); false with the reason in *why, the target left
// untouched. A new file gets TOOL_FILE_MODE whatever the umask, a replaced one keeps its modes;
// temporary files of earlier writes of the same target whose process has ended are removed, and
// in the machine root the next process that opens it removes those of any target.
bool ToolWriteFile(const char* path, const void* data, size_t size, std::string* why);
// Makes the folder and its missing parents with TOOL_FOLDER_MODE whatever the umask (folders
// that exist keep their modes); false with the reason in *why.
bool ToolMakeFolders(const char* path, std::string* why);
