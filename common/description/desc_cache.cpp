// Loading the description image of a print queue: the process-wide list of loaded images, the
// cache file beside the data file (its path, freshness, size, seal and stamp tests, reading,
// writing and deleting) and the version rules that decide whether a cache file may be used or
// written. A driver context loads its image through DescLoadImage (settings/context/context_image.cpp).
//
// A cache file is used only when it is not older than the data file, its length equals the
// size in its header, its checksum is right, its stamp names the data file's present size and
// last-write time, the driver version text and the block layout of this driver, the block's
// version equals the driver's, and its records check (desc_image_check.cpp). A loaded file
// that fails the version or record test is deleted; a new cache file is written only when the
// parsed description's version equals the driver's. A load looks at the data file's attributes
// only (size and time, without opening it) and opens the cache file once: one ReadFile into the
// block that becomes the image (not zero-filled first, and starting on a cache line: read into
// a block 16 bytes off the line, the bytes came out of the copy slower to reach, and the
// checksum over them took twice as long), no mapping and no second copy. The checksum and the
// check with relocation then share one pass over the block
// (DescRelocateSealedImage); a wrong checksum is always the reason given first. The rule area
// is checked at its first use (desc_image_rules.cpp); an image whose rule area failed is
// replaced at its next load, its cache file deleted and rebuilt.
#include "desc_image_kinds.h"
#include "desc_services.h"

// Declared ahead of its code, which comes after its first use.
static BOOL DescWriteCacheFile(const BYTE* block, LPCWSTR dataPath);

// ---------------------------------------------------------------------------------------------
// Small helpers

// 1 when two wide texts are equal with ASCII letters compared without regard to case.
static int DescWideEqualNoCase(LPCWSTR a, LPCWSTR b)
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

void DescFreeImage(DescriptionImage* image) { DescFreeImageBlock(image); }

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
        DescFreeImageBlock(block);
        return NULL;
    }
    return (DescriptionImage*)block;
}

DescriptionImage* DescBuildImageFromFile(LPCWSTR path, LPCWSTR driverVersion, BOOL writeCache, BOOL* written)
{
    if (written) *written = FALSE;
    // The stamp is taken before the parse: a file changed while it is parsed then gives a
    // cache file whose stamp is already out of date, never one that looks newer than it is.
    DescImageStamp stamp;
    if (writeCache && !DescGetFileStamp(path, &stamp)) writeCache = FALSE;
    DescParseState* state = DescParseFile(path);
    if (!state) return NULL;
    BYTE* block = DescBuildImageBlock(state);
    DescFreeParseState(state);
    if (!block) return NULL;
    WCHAR version[16];
    BlockVersion(block, version);
    if (writeCache && (!driverVersion || DescWideEqualNoCase(driverVersion, version))) {
        stamp.driverVersion = driverVersion;
        BOOL ok = DescStampImageBlock(block, &stamp) && DescWriteCacheFile(block, path);
        if (written) *written = ok;
    }
    if (!DescRelocateImage(block, BlockSize(block))) {
        DescFreeImageBlock(block);
        return NULL;
    }
    return (DescriptionImage*)block;
}

static UINT32 SealLayout(const BYTE* block, SIZE_T size)
{
    return DescReadU32(block + size - DESC_SEAL_SIZE + offsetof(DescImageSeal, layout));
}

// Why a block whose seal test found `reason` is refused: a wrong checksum comes first, as then
// nothing of the seal or the header can be believed.
static DescCacheResult Refusal(const BYTE* block, SIZE_T size, DescCacheResult reason)
{
    DescCacheResult sealed = DescCheckImageSeal(block, size);
    return sealed != DESC_CACHE_USED ? sealed : reason;
}

DescriptionImage* DescImageFromCacheBytes(const BYTE* bytes, SIZE_T size, DescCacheResult* result)
{
    DescCacheResult r = DescCheckImageShape(bytes, size);
    if (r == DESC_CACHE_USED && SealLayout(bytes, size) != DESC_IMAGE_LAYOUT)
        r = Refusal(bytes, size, DESC_CACHE_OTHER_BUILD);
    BYTE* block = NULL;
    if (r == DESC_CACHE_USED) {
        block = (BYTE*)DescAllocImageBlock(size, FALSE);
        if (block) {
            memcpy(block, bytes, size);
            r = DescRelocateSealedImage(block, size);
        } else {
            r = DESC_CACHE_UNREADABLE;
        }
    }
    if (result) *result = r;
    if (r == DESC_CACHE_USED) return (DescriptionImage*)block;
    DescFreeImageBlock(block);
    return NULL;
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

static UINT64 TimeValue(const FILETIME* t) { return ((UINT64)t->dwHighDateTime << 32) | t->dwLowDateTime; }

BOOL DescGetFileStamp(LPCWSTR path, DescImageStamp* stamp)
{
    // The attributes of the path give size and time without opening the file; a folder is no
    // data file.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    stamp->dataSize = ((UINT64)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    stamp->dataTime = TimeValue(&data.ftLastWriteTime);
    stamp->driverVersion = NULL;
    return TRUE;
}

// The stamp of a checked block against the data file now and the driver.
static DescCacheResult CompareStamp(const BYTE* block, SIZE_T size, const DescImageStamp* now, LPCWSTR driverVersion)
{
    const BYTE* seal = block + size - DESC_SEAL_SIZE;
    if (SealLayout(block, size) != DESC_IMAGE_LAYOUT) return DESC_CACHE_OTHER_BUILD;
    if (DescReadU64(seal + offsetof(DescImageSeal, dataSize)) != now->dataSize ||
        DescReadU64(seal + offsetof(DescImageSeal, dataTime)) != now->dataTime)
        return DESC_CACHE_CHANGED;
    WCHAR built[16];
    memcpy(built, seal + offsetof(DescImageSeal, driverVersion), sizeof built);
    built[15] = 0;
    static const WCHAR none[1] = {0};
    LPCWSTR driver = driverVersion ? driverVersion : none;
    for (int i = 0;; i++) {
        if (i == 15 || built[i] != driver[i]) return DESC_CACHE_OTHER_BUILD;
        if (!built[i]) break;
    }
    return DESC_CACHE_USED;
}

// Reads the whole cache file (of `length` bytes) into a new block; NULL when memory runs out or
// the file does not give that many bytes. A file changed since its size was taken gives bytes
// whose header size or checksum disagree, which the seal test refuses.
static BYTE* ReadBlock(HANDLE cache, DWORD length)
{
    BYTE* block = (BYTE*)DescAllocImageBlock((SIZE_T)length, FALSE);
    if (!block) return NULL;
    DWORD got = 0;
    if (!ReadFile(cache, block, length, &got, NULL) || got != length) {
        DescFreeImageBlock(block);
        return NULL;
    }
    return block;
}

// A private, unrelocated copy of the cache file of a data file, read into a new block, when it
// is not older than the data file, of the size its header states, with a seal whose stamp is
// that of the data file now and of driverVersion (exactly); else NULL. Its checksum and records
// are not checked yet: DescRelocateSealedImage takes both in one pass. When the stamp or layout
// is refused, the checksum decides the reason (DESC_CACHE_CHECKSUM when it is wrong). The size
// goes to *size.
BYTE* DescLoadCacheFile(LPCWSTR dataPath, LPCWSTR driverVersion, SIZE_T* size, DescCacheResult* result)
{
    DescCacheResult r = DESC_CACHE_MISSING;
    BYTE* block = NULL;
    *size = 0;
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    if (!DescGetCacheFilePath(cachePath, dataPath)) {
        if (result) *result = DESC_CACHE_NO_PATH;
        return NULL;
    }
    // The data file is only looked at (its size and time), the cache file opened once.
    DescImageStamp now;
    BOOL haveData = DescGetFileStamp(dataPath, &now);
    HANDLE cache = haveData ? OpenForReading(cachePath) : INVALID_HANDLE_VALUE;
    if (cache != INVALID_HANDLE_VALUE) {
        FILETIME cacheTime;
        LARGE_INTEGER length;
        // Stale when written before the data file, or when its time cannot be read.
        BOOL fresh = GetFileTime(cache, NULL, NULL, &cacheTime) && TimeValue(&cacheTime) >= now.dataTime;
        if (!fresh) {
            r = DESC_CACHE_STALE;
        } else if (!GetFileSizeEx(cache, &length) || length.QuadPart < (LONGLONG)DESC_IMAGE_MIN_SIZE ||
                   length.QuadPart > (LONGLONG)DESC_IMAGE_MAX_SIZE) {
            r = DESC_CACHE_BAD_SIZE;
        } else if ((block = ReadBlock(cache, (DWORD)length.QuadPart)) == NULL) {
            r = DESC_CACHE_UNREADABLE;
        } else {
            // The checksum is taken when the block is relocated, in the same pass; a refused
            // stamp is believed only when the checksum is right.
            r = DescCheckImageShape(block, (SIZE_T)length.QuadPart);
            if (r == DESC_CACHE_USED) {
                r = CompareStamp(block, (SIZE_T)length.QuadPart, &now, driverVersion);
                if (r != DESC_CACHE_USED) r = Refusal(block, (SIZE_T)length.QuadPart, r);
            }
            if (r == DESC_CACHE_USED) {
                *size = (SIZE_T)length.QuadPart;
            } else {
                DescFreeImageBlock(block);
                block = NULL;
            }
        }
        CloseHandle(cache);
    }
    if (result) *result = r;
    return block;
}

static DescCacheWriteFn g_write;

void DescSetCacheWriter(DescCacheWriteFn write) { g_write = write; }

static BOOL WriteAll(HANDLE file, const BYTE* data, DWORD size)
{
    DWORD written = 0;
    BOOL ok = g_write ? g_write(file, data, size, &written) : WriteFile(file, data, size, &written, NULL);
    return ok && written == size;
}

// Writes the unrelocated block as the cache file: into a new file of a unique name in the same
// folder, then renamed over the cache file, so that no reader ever sees part of a block. On any
// failure the temporary file and the old cache file are deleted (FALSE reports it; callers
// ignore it). The caller holds the machine-wide mutex.
static BOOL DescWriteCacheFile(const BYTE* block, LPCWSTR dataPath)
{
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    if (!block || !DescGetCacheFilePath(cachePath, dataPath)) return FALSE;
    DWORD size = BlockSize(block);
    // The folder of the cache file receives the temporary file, so that the rename stays on one
    // volume.
    WCHAR folder[DESC_CACHE_PATH_CHARS];
    SIZE_T n = WideLength(cachePath);
    while (n > 0 && cachePath[n - 1] != '\\' && cachePath[n - 1] != '/') n--;
    memcpy(folder, cachePath, n * sizeof(WCHAR));
    folder[n] = 0;
    if (!n) {
        folder[0] = '.';
        folder[1] = 0;
    }
    WCHAR temp[MAX_PATH];
    BOOL ok = FALSE;
    if (GetTempFileNameW(folder, TEXT("BCS"), 0, temp)) {
        HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            ok = WriteAll(file, block, size) && FlushFileBuffers(file);
            ok = CloseHandle(file) && ok;
        }
        ok = ok && MoveFileExW(temp, cachePath, MOVEFILE_REPLACE_EXISTING);
        if (!ok) DeleteFileW(temp);
    }
    // A cache file that could not be renewed is removed: the next load parses again.
    if (!ok) DeleteFileW(cachePath);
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
        if (e->key && DescWideEqualNoCase(e->key, dataPath)) return e->image;
    return NULL;
}

// Takes an image out of the lookups: its entry loses its key (it is no longer found or counted)
// but keeps the image until DescFreeAllCachedImages, as contexts may still hold it.
static void RetireImage(DescriptionImage* image)
{
    LPWSTR key = NULL;
    LockList();
    for (ImageCacheEntry* e = g_images.first; e; e = e->next) {
        if (e->image == image && e->key) {
            key = e->key;
            e->key = NULL;
            g_images.count--;
            break;
        }
    }
    UnlockList();
    DescFreeBlock(key);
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
        if (g_images.last) g_images.last->next = entry;
        else g_images.first = entry;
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
    if (image && !DescImageRulesFailed(image)) {
        report->source = DESC_SOURCE_LIST;
        return image;
    }
    if (image) {
        // Its rule area failed its check at a first use: the image leaves the list (it stays
        // alive for the contexts that hold it) and its cache file is rebuilt.
        RetireImage(image);
        DescDeleteCacheFile(dataPath);
        report->cache = DESC_CACHE_MALFORMED;
        report->cacheDeleted = TRUE;
    }
    BOOL writeAllowed = TRUE;
    SIZE_T size = 0;
    BYTE* block = image ? NULL : DescLoadCacheFile(dataPath, driverVersion, &size, &report->cache);
    if (!block && report->cache == DESC_CACHE_OTHER_BUILD) {
        // A sound cache file (its checksum is right) built by a driver of another version or
        // block layout is of no use to this driver: it is deleted, as any cache file that was
        // read and refused, and rebuilt when writing is allowed.
        DescDeleteCacheFile(dataPath);
        report->cacheDeleted = TRUE;
    }
    if (block) {
        // The cache is used, and written, only for a description of the driver's version. The
        // stamp proves the data file unchanged since the block was built from it, so a block of
        // the driver's version is used without reading the data file; for any other block the
        // data file's own version decides whether a new cache file may be written.
        WCHAR blockVersion[16];
        BlockVersion(block, blockVersion);
        if (!driverVersion || !DescWideEqualNoCase(blockVersion, driverVersion)) {
            // Only a block with a right checksum tells its version.
            report->cache = Refusal(block, size, DESC_CACHE_VERSION);
            if (report->cache == DESC_CACHE_VERSION) {
                WCHAR fileVersion[15] = {0};
                DescReadFileVersion(dataPath, fileVersion);
                writeAllowed = driverVersion && DescWideEqualNoCase(fileVersion, driverVersion);
            }
        } else {
            report->cache = DescRelocateSealedImage(block, size);
            if (report->cache == DESC_CACHE_USED) {
                report->source = DESC_SOURCE_CACHE;
                return DescImageCacheAdd((DescriptionImage*)block, dataPath);
            }
        }
        DescFreeImageBlock(block);
        // A file refused for its checksum (or a lack of memory) is left for the parse to
        // overwrite, as one refused before it was read.
        if (report->cache != DESC_CACHE_CHECKSUM && report->cache != DESC_CACHE_UNREADABLE) {
            DescDeleteCacheFile(dataPath);
            report->cacheDeleted = TRUE;
        }
    }
    image = DescBuildImageFromFile(dataPath, driverVersion, writeAllowed, &report->cacheWritten);
    if (!image) return NULL;
    report->source = DESC_SOURCE_PARSED;
    return DescImageCacheAdd(image, dataPath);
}
