// Loading the description image of a print queue: the process-wide list of loaded images, the
// cache file beside the data file (its path, freshness and size tests, reading, writing and
// deleting) and the version rules that decide whether a cache file may be used or written. A
// driver context loads its image through DescLoadImage (settings/context_image.cpp).
//
// A cache file is used only when it is not older than the data file, its length equals the
// size in its header, the data file's own FileVersion equals the driver's version text, the
// block's version equals the data file's, and its records check (desc_image_check.cpp). A
// loaded file that fails the version or record test is deleted; a new cache file is written
// only when the parsed description's version equals the driver's.
#include "desc_image_kinds.h"
#include "desc_services.h"

// ---------------------------------------------------------------------------------------------
// Small helpers

int DescWideEqualNoCase(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b) return a == b;
    for (;; a++, b++) {
        WCHAR x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = (WCHAR)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = (WCHAR)(y - 'a' + 'A');
        if (x != y) return 0;
        if (!x) return 1;
    }
}

static SIZE_T WideLength(LPCWSTR s)
{
    SIZE_T n = 0;
    while (s[n]) n++;
    return n;
}

static LPWSTR CopyWide(LPCWSTR s)
{
    SIZE_T n = WideLength(s) + 1;
    LPWSTR d = (LPWSTR)DescAllocZero(n * sizeof(WCHAR));
    if (d) memcpy(d, s, n * sizeof(WCHAR));
    return d;
}

void DescFreeImage(DescriptionImage* image) { DescFreeBlock(image); }

static UINT32 BlockSize(const BYTE* block) { return DescReadU32(block + offsetof(DescImageHeader, imageSize)); }

// The version text of a block (always terminated: the check requires it).
static void BlockVersion(const BYTE* block, WCHAR out[16])
{
    memcpy(out, block, 16 * sizeof(WCHAR));
    out[15] = 0;
}

// ---------------------------------------------------------------------------------------------
// Building

DescriptionImage* DescImageFromParseState(const DescParseState* state)
{
    BYTE* block = DescBuildImageBlock(state);
    if (!block) return NULL;
    if (!DescRelocateImage(block, BlockSize(block))) {
        DescFreeBlock(block);
        return NULL;
    }
    return (DescriptionImage*)block;
}

DescriptionImage* DescBuildImageFromFile(LPCWSTR path, LPCWSTR driverVersion, BOOL writeCache, BOOL* written)
{
    if (written) *written = FALSE;
    DescParseState* state = DescParseFile(path);
    if (!state) return NULL;
    BYTE* block = DescBuildImageBlock(state);
    DescFreeParseState(state);
    if (!block) return NULL;
    WCHAR version[16];
    BlockVersion(block, version);
    if (writeCache && (!driverVersion || DescWideEqualNoCase(driverVersion, version))) {
        BOOL ok = DescWriteCacheFile(block, path);
        if (written) *written = ok;
    }
    if (!DescRelocateImage(block, BlockSize(block))) {
        DescFreeBlock(block);
        return NULL;
    }
    return (DescriptionImage*)block;
}

DescriptionImage* DescImageFromCacheBytes(const BYTE* bytes, SIZE_T size, DescCacheResult* result)
{
    if (result) *result = DESC_CACHE_BAD_SIZE;
    if (!bytes || size <= DESC_HEADER_SIZE || size > DESC_IMAGE_MAX_SIZE) return NULL;
    UINT32 stated;
    memcpy(&stated, bytes + offsetof(DescImageHeader, imageSize), sizeof stated);
    if (stated != size) return NULL;
    BYTE* block = (BYTE*)DescAllocZero(size);
    if (!block) {
        if (result) *result = DESC_CACHE_UNREADABLE;
        return NULL;
    }
    memcpy(block, bytes, size);
    if (!DescRelocateImage(block, size)) {
        DescFreeBlock(block);
        if (result) *result = DESC_CACHE_MALFORMED;
        return NULL;
    }
    if (result) *result = DESC_CACHE_USED;
    return (DescriptionImage*)block;
}

// ---------------------------------------------------------------------------------------------
// The cache file

BOOL DescGetCacheFilePath(LPWSTR out, LPCWSTR dataPath)
{
    if (!out || !dataPath) return FALSE;
    SIZE_T length = WideLength(dataPath);
    // The extension is what follows the last '.' of the file name; a '.' in a folder name is
    // not an extension.
    SIZE_T keep = length;
    for (SIZE_T i = length; i-- > 0;) {
        if (dataPath[i] == '\\' || dataPath[i] == '/') break;
        if (dataPath[i] == '.') {
            keep = i;
            break;
        }
    }
    static const WCHAR ext[] = {'.', 'B', 'C', 'S', 0};
    if (keep + 4 + 1 > DESC_CACHE_PATH_CHARS) return FALSE;
    memcpy(out, dataPath, keep * sizeof(WCHAR));
    memcpy(out + keep, ext, sizeof ext);
    return TRUE;
}

static HANDLE OpenForReading(LPCWSTR path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

BYTE* DescLoadCacheFile(LPCWSTR dataPath, SIZE_T* size, DescCacheResult* result)
{
    DescCacheResult r = DESC_CACHE_MISSING;
    BYTE* block = NULL;
    *size = 0;
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    if (!DescGetCacheFilePath(cachePath, dataPath)) {
        if (result) *result = DESC_CACHE_NO_PATH;
        return NULL;
    }
    HANDLE data = OpenForReading(dataPath);
    HANDLE cache = data != INVALID_HANDLE_VALUE ? OpenForReading(cachePath) : INVALID_HANDLE_VALUE;
    if (cache != INVALID_HANDLE_VALUE) {
        FILETIME dataTime, cacheTime;
        // Stale when written before the data file, or when a time cannot be read.
        BOOL fresh = GetFileTime(data, NULL, NULL, &dataTime) && GetFileTime(cache, NULL, NULL, &cacheTime) &&
                     CompareFileTime(&cacheTime, &dataTime) >= 0;
        DWORD high = 0;
        DWORD length = fresh ? GetFileSize(cache, &high) : 0;
        if (!fresh) {
            r = DESC_CACHE_STALE;
        } else if (length == INVALID_FILE_SIZE || high || length <= DESC_HEADER_SIZE || length > DESC_IMAGE_MAX_SIZE) {
            r = DESC_CACHE_BAD_SIZE;
        } else {
            r = DESC_CACHE_UNREADABLE;
            HANDLE mapping = CreateFileMappingW(cache, NULL, PAGE_READONLY, 0, 0, NULL);
            const BYTE* view = mapping ? (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : NULL;
            if (mapping) CloseHandle(mapping);
            if (view) {
                UINT32 stated;
                memcpy(&stated, view + offsetof(DescImageHeader, imageSize), sizeof stated);
                if (stated != length) {
                    r = DESC_CACHE_BAD_SIZE;
                } else if ((block = (BYTE*)DescAllocZero(length)) != NULL) {
                    memcpy(block, view, length);
                    *size = length;
                    r = DESC_CACHE_USED;
                }
                UnmapViewOfFile(view);
            }
        }
        CloseHandle(cache);
    }
    if (data != INVALID_HANDLE_VALUE) CloseHandle(data);
    if (result) *result = r;
    return block;
}

BOOL DescWriteCacheFile(const BYTE* block, LPCWSTR dataPath)
{
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    if (!block || !DescGetCacheFilePath(cachePath, dataPath)) return FALSE;
    DWORD size = BlockSize(block);
    HANDLE file = CreateFileW(cachePath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, block, size, &written, NULL) && written == size;
    CloseHandle(file);
    return ok;
}

void DescDeleteCacheFile(LPCWSTR dataPath)
{
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    if (DescGetCacheFilePath(cachePath, dataPath)) DeleteFileW(cachePath);
}

// ---------------------------------------------------------------------------------------------
// The process-wide list. Loading runs under the machine-wide mutex; the list has a lock of its
// own as well, so that lookups and the release at process detach never see it half changed.

typedef struct _ImageCacheEntry {
    struct _ImageCacheEntry* next;
    DescriptionImage* image;
    LPWSTR key;  // the whole data-file path
} ImageCacheEntry;

static struct {
    INT32 count;
    ImageCacheEntry* first;
    ImageCacheEntry* last;
} g_images;
static volatile LONG g_imagesLock;

static void LockList(void)
{
    while (InterlockedCompareExchange(&g_imagesLock, 1, 0) != 0) Sleep(0);
}
static void UnlockList(void) { InterlockedExchange(&g_imagesLock, 0); }

static DescriptionImage* FindLocked(LPCWSTR dataPath)
{
    for (ImageCacheEntry* e = g_images.first; e; e = e->next)
        if (DescWideEqualNoCase(e->key, dataPath)) return e->image;
    return NULL;
}

DescriptionImage* DescImageCacheFind(LPCWSTR dataPath)
{
    if (!dataPath) return NULL;
    LockList();
    DescriptionImage* image = FindLocked(dataPath);
    UnlockList();
    return image;
}

DescriptionImage* DescImageCacheAdd(DescriptionImage* image, LPCWSTR dataPath)
{
    if (!image || !dataPath) return image;
    ImageCacheEntry* entry = (ImageCacheEntry*)DescAllocZero(sizeof(ImageCacheEntry));
    LPWSTR key = entry ? CopyWide(dataPath) : NULL;
    if (!key) {
        // An image nobody could free later must not stay.
        DescFreeBlock(entry);
        DescFreeImage(image);
        return NULL;
    }
    LockList();
    DescriptionImage* listed = FindLocked(dataPath);
    if (!listed) {
        entry->image = image;
        entry->key = key;
        if (g_images.last)
            g_images.last->next = entry;
        else
            g_images.first = entry;
        g_images.last = entry;
        g_images.count++;
    }
    UnlockList();
    if (listed) {
        DescFreeBlock(key);
        DescFreeBlock(entry);
        DescFreeImage(image);
        return listed;
    }
    return image;
}

void DescFreeAllCachedImages(void)
{
    LockList();
    ImageCacheEntry* e = g_images.first;
    g_images.first = g_images.last = NULL;
    g_images.count = 0;
    UnlockList();
    while (e) {
        ImageCacheEntry* next = e->next;
        DescFreeImage(e->image);
        DescFreeBlock(e->key);
        DescFreeBlock(e);
        e = next;
    }
}

INT32 DescImageCacheCount(void)
{
    LockList();
    INT32 n = g_images.count;
    UnlockList();
    return n;
}

// ---------------------------------------------------------------------------------------------
// Loading

DescriptionImage* DescLoadImageFromFile(LPCWSTR dataPath, LPCWSTR driverVersion, DescLoadReport* report)
{
    DescLoadReport local;
    if (!report) report = &local;
    memset(report, 0, sizeof *report);
    if (!dataPath) return NULL;
    DescriptionImage* image = DescImageCacheFind(dataPath);
    if (image) {
        report->source = DESC_SOURCE_LIST;
        return image;
    }
    BOOL writeAllowed = TRUE;
    SIZE_T size = 0;
    BYTE* block = DescLoadCacheFile(dataPath, &size, &report->cache);
    if (block) {
        // The data file's own version decides: a cache is used, and written, only for a
        // description of the driver's version, and only when the block is of that version too.
        WCHAR fileVersion[15] = {0};
        DescReadFileVersion(dataPath, fileVersion);
        writeAllowed = driverVersion && DescWideEqualNoCase(fileVersion, driverVersion);
        WCHAR blockVersion[16];
        BlockVersion(block, blockVersion);
        if (!writeAllowed || !DescWideEqualNoCase(blockVersion, fileVersion)) {
            report->cache = DESC_CACHE_VERSION;
        } else if (!DescRelocateImage(block, size)) {
            report->cache = DESC_CACHE_MALFORMED;
        } else {
            report->source = DESC_SOURCE_CACHE;
            return DescImageCacheAdd((DescriptionImage*)block, dataPath);
        }
        DescFreeBlock(block);
        DescDeleteCacheFile(dataPath);
        report->cacheDeleted = TRUE;
    }
    image = DescBuildImageFromFile(dataPath, driverVersion, writeAllowed, &report->cacheWritten);
    if (!image) return NULL;
    report->source = DESC_SOURCE_PARSED;
    return DescImageCacheAdd(image, dataPath);
}
