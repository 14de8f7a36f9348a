// Win32 front of the description reader: the queue's data file is found through the
// spooler's driver information and read as a whole; the parse core then reads that text.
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

static void FreeText(const BYTE* base) { DescFreeBlock((LPVOID)base); }

// The whole file is read into one block: a read costs one copy from the system's cache, where a
// mapping costs a fault per page and, when it is undone, a flush of every processor's address
// cache; for a file read once from start to end the read is the cheaper of the two.
static DescReader* DescOpenReader(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return NULL;
    DWORD size = GetFileSize(file, NULL);
    BYTE* text = NULL;
    // An empty file fails like an unreadable one.
    if (size != INVALID_FILE_SIZE && size != 0) {
        text = (BYTE*)DescAllocZero(size);
        DWORD done = 0;
        while (text && done < size) {
            DWORD got = 0;
            if (!ReadFile(file, text + done, size - done, &got, NULL) || got == 0) {
                DescFreeBlock(text);
                text = NULL;
                break;
            }
            done += got;
        }
    }
    CloseHandle(file);
    if (!text) return NULL;
    DescReader* reader = DescOpenBufferReader(text, size, DescGetAnsiCodePage());
    if (!reader) {
        DescFreeBlock(text);
        return NULL;
    }
    reader->release = FreeText;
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
