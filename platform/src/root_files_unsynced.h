// The replacement of a root file without waiting for the disk (root_files.cpp), for files
// written often in bursts.
#pragma once
#include <windows.h>
#include <string>
#include <sys/types.h>

// PlatReplaceHostFile's replacement without its syncs: renamed over `path` at once (readers see
// the old file or the new one, never a part), put on disk later, by PlatSyncReplacedFiles or
// when the process exits. Windows' profile files are written so: their writes are not flushed
// to the disk either.
DWORD PlatReplaceHostFileUnsynced(const std::string& path, const std::string& data, mode_t mode);
// Syncs the files this process replaced without a sync, and their folders.
void PlatSyncReplacedFiles(void);
