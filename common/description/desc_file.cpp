// Win32 front of the description reader: the queue's data file is found through the
// spooler's driver information and mapped read-only as a whole; the parse core then reads the
// view.
#include "desc_parse.h"
#include "desc_services.h"

#include <winspool.h>

LPWSTR DescGetDataFilePath(HANDLE printer)
{
    DWORD needed = 0;
    // First call: the size of the driver information.
    if (GetPrinterDriverW(printer, NULL, 2, NULL, 0, &needed) || needed == 0) return NULL;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return NULL;
    BYTE* info = (BYTE*)DescAllocZero(needed);
    if (!info) return NULL;
    LPWSTR path = NULL;
    if (GetPrinterDriverW(printer, NULL, 2, info, needed, &needed)) {
        LPCWSTR dataFile = ((DRIVER_INFO_2W*)info)->pDataFile;
        if (dataFile) {
            SIZE_T length = 0;
            while (dataFile[length]) length++;
            path = (LPWSTR)DescAllocZero((length + 1) * sizeof(WCHAR));
            if (path) memcpy(path, dataFile, (length + 1) * sizeof(WCHAR));
        }
    }
    DescFreeBlock(info);
    return path;
}

static void UnmapView(const BYTE* base) { UnmapViewOfFile(base); }

DescReader* DescOpenReader(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return NULL;
    DWORD size = GetFileSize(file, NULL);
    const BYTE* view = NULL;
    // An empty file cannot be mapped; it fails like an unreadable one.
    if (size != INVALID_FILE_SIZE && size != 0) {
        HANDLE mapping = CreateFileMappingW(file, NULL, PAGE_READONLY, 0, 0, NULL);
        if (mapping) {
            view = (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
            CloseHandle(mapping);
        }
    }
    CloseHandle(file);
    if (!view) return NULL;
    DescReader* reader = DescOpenBufferReader(view, size, DescGetAnsiCodePage());
    if (!reader) {
        UnmapViewOfFile(view);
        return NULL;
    }
    reader->release = UnmapView;
    return reader;
}

DescParseState* DescParseFile(LPCWSTR path)
{
    DescReader* reader = DescOpenReader(path);
    if (!reader) return NULL;
    DescParseState* state = DescParseReader(reader);
    DescCloseReader(reader);
    return state;
}

int DescReadFileVersion(LPCWSTR path, WCHAR out[15])
{
    DescReader* reader = DescOpenReader(path);
    if (reader) {
        DescReadFileVersionFromReader(reader, out);
        DescCloseReader(reader);
    }
    return 1;
}
