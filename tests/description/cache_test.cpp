// Loading a description image: when the cache file beside the data file is used, rebuilt,
// deleted or left alone (times, sizes, versions), the process-wide list keyed by the whole
// data-file path, and the binding of a driver context to its queue's description.
#include "image_fixture.h"
#include <winspool.h>
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "description/desc_rules.h"
#include "session/ctx_open.h"

namespace {

const char16_t* const kData = u"C:\\Queue\\VX95D171.vpd";
const char16_t* const kCache = u"C:\\Queue\\VX95D171.BCS";
const UINT64 kDataTime = 132000000000000000ull;  // the description's last-write time
const UINT64 kSecond = 10000000ull;

std::string Description(const char* version)
{
    return std::string("*FileVersion: ") + version +
           "\r\n"
           "*UIResDLLName: \"VX95R1us.DLL\"\r\n"
           "*OpenUI *VPD_PrintQuality: PickOne\r\n"
           "*DefaultVPD_PrintQuality: DMRESO_600DPI\r\n"
           "*VPD_PrintQuality DMRESO_600DPI: \"600\"\r\n"
           "*VPD_PrintQuality DMRESO_1200DPI: \"1200\"\r\n"
           "*CloseUI: *VPD_PrintQuality\r\n"
           "*Judge 1=Hi: VPD_PrintQuality == DMRESO_1200DPI\r\n"
           "*Item 1: { {DMRESO_1200DPI Hi NULL NULL} }\r\n"
           "*Exclusive: { {VPD_PrintQuality NULL NULL Item1 NULL NULL NULL NULL} }\r\n";
}

// The cache file a case starts with (stamped for the data file and the case's driver version
// unless said otherwise).
enum CacheSetup {
    NO_CACHE,
    VALID,           // the block of the description itself
    OTHER_VERSION,   // the block of the same description with FileVersion 8.00
    HEADER_ONLY,     // the first 15,952 bytes: shorter than a header and a seal
    LONGER,          // 8 bytes more than its header says
    TRUNCATED,       // 8 bytes fewer than its header says
    BAD_REFERENCE,   // the right size and checksum, but the node list starts inside the header
    EDITED_COMMAND,  // a same-length edit of a command text, checksum left as it was
    UNSTAMPED,       // a right block and checksum, but stamped for no data file
    OTHER_SIZE,      // stamped for a data file one byte longer
    OTHER_TIME,      // stamped for a data file written a second earlier
    OTHER_DRIVER,    // stamped by a driver of version text 9.01
    OTHER_LAYOUT,    // stamped by a driver that lays blocks out differently
};

enum CacheAfter { ABSENT, FRESH, AS_BEFORE };

struct MatrixCase {
    const char* name;
    const char* fileVersion;
    const char* driverVersion;
    CacheSetup cache;
    INT64 cacheAge;  // cache write time minus the description's, in seconds
    DescImageSource source;
    DescCacheResult result;
    bool deleted;
    bool written;
    CacheAfter after;
};

const MatrixCase kMatrix[] = {
    {"no cache file", "9.00", "9.00", NO_CACHE, 0, DESC_SOURCE_PARSED, DESC_CACHE_MISSING, false, true, FRESH},
    {"valid, same time", "9.00", "9.00", VALID, 0, DESC_SOURCE_CACHE, DESC_CACHE_USED, false, false, AS_BEFORE},
    {"valid, newer", "9.00", "9.00", VALID, 60, DESC_SOURCE_CACHE, DESC_CACHE_USED, false, false, AS_BEFORE},
    {"valid but older than the description", "9.00", "9.00", VALID, -1, DESC_SOURCE_PARSED, DESC_CACHE_STALE, false, true,
     FRESH},
    {"header only", "9.00", "9.00", HEADER_ONLY, 0, DESC_SOURCE_PARSED, DESC_CACHE_BAD_SIZE, false, true, FRESH},
    {"longer than its header says", "9.00", "9.00", LONGER, 0, DESC_SOURCE_PARSED, DESC_CACHE_BAD_SIZE, false, true, FRESH},
    {"truncated", "9.00", "9.00", TRUNCATED, 0, DESC_SOURCE_PARSED, DESC_CACHE_BAD_SIZE, false, true, FRESH},
    {"block of another version", "9.00", "9.00", OTHER_VERSION, 0, DESC_SOURCE_PARSED, DESC_CACHE_VERSION, true, true,
     FRESH},
    {"bad reference", "9.00", "9.00", BAD_REFERENCE, 0, DESC_SOURCE_PARSED, DESC_CACHE_MALFORMED, true, true, FRESH},
    {"edited command text", "9.00", "9.00", EDITED_COMMAND, 0, DESC_SOURCE_PARSED, DESC_CACHE_CHECKSUM, false, true, FRESH},
    {"stamped for no data file", "9.00", "9.00", UNSTAMPED, 0, DESC_SOURCE_PARSED, DESC_CACHE_CHANGED, false, true, FRESH},
    // A data file rewritten since: another size, or another time, even one before the cache's.
    {"data file of another size", "9.00", "9.00", OTHER_SIZE, 60, DESC_SOURCE_PARSED, DESC_CACHE_CHANGED, false, true,
     FRESH},
    {"data file of another time", "9.00", "9.00", OTHER_TIME, 60, DESC_SOURCE_PARSED, DESC_CACHE_CHANGED, false, true,
     FRESH},
    // A block that is read and not used is deleted ("A block that is not used is freed and the
    // cache file deleted"), also a sound one that another driver built.
    {"built by another driver version", "9.00", "9.00", OTHER_DRIVER, 0, DESC_SOURCE_PARSED, DESC_CACHE_OTHER_BUILD, true,
     true, FRESH},
    {"built with another block layout", "9.00", "9.00", OTHER_LAYOUT, 0, DESC_SOURCE_PARSED, DESC_CACHE_OTHER_BUILD, true,
     true, FRESH},
    // "an existing cache file is deleted when it was loaded": with no new one written.
    {"description of another version, cache of another driver", "8.00", "9.00", OTHER_DRIVER, 0, DESC_SOURCE_PARSED,
     DESC_CACHE_OTHER_BUILD, true, false, ABSENT},
    // A description of another version than the driver's is parsed every time and never cached.
    {"description of another version, valid cache", "8.00", "9.00", VALID, 0, DESC_SOURCE_PARSED, DESC_CACHE_VERSION, true,
     false, ABSENT},
    {"description of another version, no cache", "8.00", "9.00", NO_CACHE, 0, DESC_SOURCE_PARSED, DESC_CACHE_MISSING, false,
     false, ABSENT},
    {"description of another version, stale cache", "8.00", "9.00", VALID, -1, DESC_SOURCE_PARSED, DESC_CACHE_STALE, false,
     false, AS_BEFORE},
    // Versions compare without regard to case.
    {"versions differing in case, valid cache", "v9.00a", "V9.00A", VALID, 0, DESC_SOURCE_CACHE, DESC_CACHE_USED, false,
     false, AS_BEFORE},
    {"versions differing in case, no cache", "v9.00a", "V9.00A", NO_CACHE, 0, DESC_SOURCE_PARSED, DESC_CACHE_MISSING, false,
     true, FRESH},
};

}  // namespace

class CacheTest : public ImageTest {};

TEST_F(CacheTest, CacheFileIsUsedRebuiltOrDeletedByTimeSizeAndVersion)
{
    for (const MatrixCase& c : kMatrix) {
        SCOPED_TRACE(c.name);
        DescFreeAllCachedImages();
        DescDeleteCacheFile(kData);
        std::string text = Description(c.fileVersion);
        std::u16string driver = U16(c.driverVersion);
        std::string block = Block(text);
        ASSERT_FALSE(block.empty());
        PutFile(kData, text);
        ASSERT_TRUE(SetWriteTime(kData, kDataTime));
        std::string stamped = Stamped(block, kData, driver.c_str());
        ASSERT_FALSE(stamped.empty());
        DescImageStamp stamp;
        ASSERT_TRUE(DescGetFileStamp(kData, &stamp));
        std::string cache;
        switch (c.cache) {
        case NO_CACHE: break;
        case VALID: cache = stamped; break;
        case OTHER_VERSION:
            cache = Stamped(Block(Description("8.00")), kData, driver.c_str());
            ASSERT_EQ(cache.size(), block.size());
            break;
        case HEADER_ONLY: cache = stamped.substr(0, DESC_HEADER_SIZE); break;
        case LONGER: cache = stamped + std::string(8, '\0'); break;
        case TRUNCATED: cache = stamped.substr(0, stamped.size() - 8); break;
        case BAD_REFERENCE: {
            cache = stamped;
            UINT64 inHeader = 8;
            memcpy(&cache[offsetof(DescImageHeader, firstNode)], &inHeader, 8);
            Reseal(cache);
            break;
        }
        case EDITED_COMMAND: {
            cache = stamped;
            size_t at = cache.find("1200");
            ASSERT_NE(at, std::string::npos);
            cache[at] = '9';
            break;
        }
        case UNSTAMPED: cache = block; break;
        case OTHER_SIZE:
        case OTHER_TIME: {
            DescImageStamp other = stamp;
            other.driverVersion = driver.c_str();
            if (c.cache == OTHER_SIZE) other.dataSize++;
            else other.dataTime -= kSecond;
            cache = block;
            ASSERT_TRUE(DescStampImageBlock((BYTE*)&cache[0], &other));
            break;
        }
        case OTHER_DRIVER: cache = Stamped(block, kData, u"9.01"); break;
        case OTHER_LAYOUT: {
            cache = stamped;
            UINT32 layout = DESC_IMAGE_LAYOUT + 1;
            memcpy(&cache[cache.size() - DESC_SEAL_SIZE + offsetof(DescImageSeal, layout)], &layout, 4);
            Reseal(cache);
            break;
        }
        }
        if (c.cache != NO_CACHE) {
            ASSERT_NE(cache, c.cache == VALID ? std::string() : stamped);
            PutFile(kCache, cache);
            ASSERT_TRUE(SetWriteTime(kCache, kDataTime + (UINT64)(c.cacheAge * (INT64)kSecond)));
        }
        DescLoadReport report;
        DescriptionImage* image = DescLoadImageFromFile(kData, driver.c_str(), &report);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(report.source, c.source);
        EXPECT_EQ(report.cache, c.result);
        EXPECT_EQ(report.cacheDeleted, c.deleted);
        EXPECT_EQ(report.cacheWritten, c.written);
        // Whatever its source, the image is the description's, on a cache line of its own.
        EXPECT_EQ(DumpOf(image), DumpOf(Build(text).get()));
        EXPECT_EQ((UINT_PTR)image % 64, 0u);
        switch (c.after) {
        case ABSENT: EXPECT_FALSE(FileExists(kCache)); break;
        // The file written is the stamped block, byte for byte.
        case FRESH: EXPECT_EQ(FileBytes(kCache), stamped); break;
        case AS_BEFORE: EXPECT_EQ(FileBytes(kCache), cache); break;
        }
        // A second load of the process takes the listed image.
        DescLoadReport again;
        EXPECT_EQ(DescLoadImageFromFile(kData, driver.c_str(), &again), image);
        EXPECT_EQ(again.source, DESC_SOURCE_LIST);
    }
}

// An image block starts on a cache line whatever the allocator gives: its padding is 1 to 64
// bytes, and the free hands the allocator's own pointer back.
namespace {
BYTE* g_given;
LPVOID g_freed;
size_t g_shift;  // where in a line the test allocator's blocks start
LPVOID ShiftedAlloc(SIZE_T size)
{
    BYTE* raw = (BYTE*)calloc(1, size + 128);
    if (!raw) return nullptr;
    g_given = raw + (64 - (UINT_PTR)raw % 64) + g_shift;
    memcpy(g_given - sizeof raw, &raw, sizeof raw);
    return g_given;
}
void ShiftedFree(LPVOID block)
{
    g_freed = block;
    BYTE* raw;
    memcpy(&raw, (BYTE*)block - sizeof raw, sizeof raw);
    free(raw);
}
}  // namespace

TEST_F(CacheTest, ImageBlocksStartOnACacheLine)
{
    struct Restore {
        ~Restore() { DescSetAllocator(nullptr, nullptr); }
    } restore;
    for (size_t shift : {0u, 8u, 16u, 48u, 63u}) {
        for (SIZE_T size : {(SIZE_T)1, (SIZE_T)64, (SIZE_T)65, (SIZE_T)5000}) {
            SCOPED_TRACE(testing::Message() << "allocator at line offset " << shift << ", size " << size);
            g_shift = shift;
            DescSetAllocator(ShiftedAlloc, ShiftedFree);
            BYTE* block = (BYTE*)DescAllocImageBlock(size, TRUE);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ((UINT_PTR)block % 64, 0u);
            EXPECT_GE(block, g_given + 1);
            EXPECT_LE(block + size, g_given + size + 64);
            memset(block, 0xFF, size);
            DescFreeImageBlock(block);
            EXPECT_EQ(g_freed, (LPVOID)g_given);
        }
    }
    // The default allocator, with and without a zero fill; NULL is freed as nothing.
    DescSetAllocator(nullptr, nullptr);
    for (BOOL zero : {FALSE, TRUE}) {
        BYTE* block = (BYTE*)DescAllocImageBlock(1000, zero);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ((UINT_PTR)block % 64, 0u);
        if (zero) { EXPECT_EQ(std::string((const char*)block, 1000), std::string(1000, '\0')); }
        DescFreeImageBlock(block);
    }
    DescFreeImageBlock(nullptr);
    // A size that cannot take its padding fails as a lack of memory does.
    const UINT32 failures = DescAllocFailureCount();
    EXPECT_EQ(DescAllocImageBlock((SIZE_T)-1 - 8, FALSE), nullptr);
    EXPECT_EQ(DescAllocFailureCount(), failures + 1);
}

// Files of the cache file's folder whose names match a pattern.
static int CountFiles(LPCWSTR pattern)
{
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do n++;
    while (FindNextFileW(h, &found));
    FindClose(h);
    return n;
}

// A writer that stops half way, as a full disk does.
static BOOL HalfWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written)
{
    WriteFile(file, data, size / 2, written, NULL);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(CacheTest, CacheFileIsWrittenWholeOrNotAtAll)
{
    std::string text = Description("9.00");
    PutFile(kData, text);
    // A successful write leaves the cache file and nothing else.
    DescLoadReport report;
    ASSERT_NE(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    EXPECT_TRUE(report.cacheWritten);
    const std::string good = Stamped(Block(text), kData, u"9.00");
    EXPECT_EQ(FileBytes(kCache), good);
    EXPECT_EQ(CountFiles(u"C:\\Queue\\*.TMP"), 0);

    // The description changes and the disk is full: the new cache file cannot be written. No
    // part of it is left, and neither is the old cache file, which no longer fits the data file.
    DescFreeAllCachedImages();
    PutFile(kData, text + "*ExcDepDLLName: \"VX95E.DLL\"\r\n");
    ASSERT_TRUE(SetWriteTime(kData, kDataTime));
    DescSetCacheWriter(HalfWrite);
    DescriptionImage* image = DescLoadImageFromFile(kData, u"9.00", &report);
    DescSetCacheWriter(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(report.source, DESC_SOURCE_PARSED);
    EXPECT_EQ(report.cache, DESC_CACHE_CHANGED);
    EXPECT_FALSE(report.cacheWritten);
    EXPECT_EQ(U8(image->header.excDepDllName), "VX95E.DLL");
    EXPECT_FALSE(FileExists(kCache));
    EXPECT_EQ(CountFiles(u"C:\\Queue\\*.TMP"), 0);

    // The next process writes it.
    DescFreeAllCachedImages();
    ASSERT_NE(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    EXPECT_EQ(report.cache, DESC_CACHE_MISSING);
    EXPECT_TRUE(report.cacheWritten);
    DescFreeAllCachedImages();
    ASSERT_NE(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    EXPECT_EQ(report.source, DESC_SOURCE_CACHE);
}

TEST_F(CacheTest, MissingOrUnreadableDescriptionGivesNoImage)
{
    DescLoadReport report;
    EXPECT_EQ(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    EXPECT_EQ(report.source, DESC_SOURCE_NONE);
    // A cache file without its description is not used either.
    PutFile(kCache, Block(Description("9.00")));
    EXPECT_EQ(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    EXPECT_EQ(report.cache, DESC_CACHE_MISSING);
    // An empty description cannot be read.
    PutFile(kData, "");
    EXPECT_EQ(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    // Nor is a folder in the description's place one, whatever lies beside it.
    ASSERT_TRUE(DeleteFileW(kData));
    ASSERT_TRUE(CreateDirectoryW(kData, NULL));
    PutFile(kCache, Block(Description("9.00")));
    EXPECT_EQ(DescLoadImageFromFile(kData, u"9.00", &report), nullptr);
    EXPECT_EQ(report.cache, DESC_CACHE_MISSING);
    EXPECT_EQ(DescImageCacheCount(), 0);
}

TEST_F(CacheTest, ImagesAreKeyedByTheWholeDataFilePath)
{
    // Two queues whose data files share their names (and the eight characters before the
    // extension) but not their folders, and not their contents.
    const char16_t* a = u"C:\\Drivers\\A\\VX95D171.vpd";
    const char16_t* b = u"C:\\Drivers\\B\\VX95D171.vpd";
    PutFile(a, Description("9.00"));
    PutFile(b, Description("9.00") + "*ExcDepDLLName: \"VX95E.DLL\"\r\n");
    DescriptionImage* ia = DescLoadImageFromFile(a, u"9.00", nullptr);
    DescriptionImage* ib = DescLoadImageFromFile(b, u"9.00", nullptr);
    ASSERT_NE(ia, nullptr);
    ASSERT_NE(ib, nullptr);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(ia->header.excDepDllName, nullptr);
    EXPECT_EQ(U8(ib->header.excDepDllName), "VX95E.DLL");
    EXPECT_EQ(DescImageCacheCount(), 2);
    // Paths are compared without regard to case, as the file system does; short paths are
    // listed like any other.
    EXPECT_EQ(DescImageCacheFind(u"c:\\drivers\\a\\vx95d171.VPD"), ia);
    PutFile(u"C:\\a.vpd", Description("9.00"));
    DescriptionImage* shortPath = DescLoadImageFromFile(u"C:\\a.vpd", u"9.00", nullptr);
    ASSERT_NE(shortPath, nullptr);
    EXPECT_EQ(DescImageCacheFind(u"C:\\a.vpd"), shortPath);
    EXPECT_EQ(DescImageCacheCount(), 3);
    DescFreeAllCachedImages();
    EXPECT_EQ(DescImageCacheCount(), 0);
    EXPECT_EQ(DescImageCacheFind(a), nullptr);
}

TEST_F(CacheTest, AddingAnImageListedAlreadyKeepsTheListedOne)
{
    PutFile(kData, Description("9.00"));
    DescriptionImage* listed = DescLoadImageFromFile(kData, u"9.00", nullptr);
    ASSERT_NE(listed, nullptr);
    DescriptionImage* second = DescImageFromParseState(ParseText(Description("9.00"), 1252).get());
    ASSERT_NE(second, nullptr);
    // The second image is freed (LeakSanitizer would see it otherwise) and the first returned.
    EXPECT_EQ(DescImageCacheAdd(second, kData), listed);
    EXPECT_EQ(DescImageCacheCount(), 1);
}

// ---- contexts ---------------------------------------------------------------------------------

class ContextBindTest : public ModelPrinterTest {};

TEST_F(ContextBindTest, ContextsOfAQueueShareOneImageAndWriteTheCacheFile)
{
    DriverContext* ctx = Open(printer_);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->image, nullptr);
    EXPECT_EQ(U8(ctx->image->header.version), "9.00");
    EXPECT_EQ(DescImageCacheFind(dataPath_.c_str()), ctx->image);
    // The model's version is the driver's: the cache file was written beside the data file.
    std::u16string cache = CachePath(dataPath_.c_str());
    EXPECT_TRUE(FileExists(cache.c_str())) << U8(cache.c_str());
    EXPECT_EQ(FileBytes(cache.c_str()),
              Stamped(Block(ModelText()), dataPath_.c_str(), MiGetText(NULL, MI_DRIVER_VERSION_TEXT)));

    HANDLE other = AddPrinter(u"VPLX Model 2");
    ASSERT_NE(other, nullptr);
    DriverContext* ctx2 = Open(other);
    ASSERT_NE(ctx2, nullptr);
    EXPECT_EQ(ctx2->image, ctx->image);
    EXPECT_EQ(DescImageCacheCount(), 1);
    CtxDestroy(ctx2, CTX_RELEASE_DESTROY);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(other);

    // A new process (the list emptied) loads the cache file.
    DescFreeAllCachedImages();
    DescLoadReport report;
    DescriptionImage* image = DescLoadImageFromFile(dataPath_.c_str(), MiGetText(NULL, MI_DRIVER_VERSION_TEXT), &report);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(report.source, DESC_SOURCE_CACHE);
}

TEST_F(ContextBindTest, ContextWithoutReadableDescriptionIsNotCreated)
{
    std::string host = Host(dataPath_.c_str());
    WriteHostFile(host, "");
    DescDeleteCacheFile(dataPath_.c_str());
    EXPECT_EQ(Open(printer_), nullptr);
    EXPECT_EQ(DescImageCacheCount(), 0);
    // Mode 4 needs no description.
    DriverContext* bare = CtxCreate(
        {.printer = printer_, .secondPrinter = printer_, .flags = CTX_MODE_BARE, .kind = CTX_KIND_UI});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->image, nullptr);
    CtxDestroy(bare, CTX_RELEASE_DESTROY);
}

// All three driver libraries read the one cache file beside the data file: the block a
// description compiles to is the same bytes whichever library builds it, the printer interface
// (with the property sheets' page table installed) or the graphics and application libraries
// (without one), and in both the alerts' answers name the page and the control of their rows
// (the tray answer of the shipped model: page VPD_IDD_PRESET 1001, control
// VPD_IDC_PRESET_CHOICE_SOURCETRAY 2007).
TEST_F(CacheTest, BlockIsTheSameBytesWithOrWithoutThePropertySheetsTable)
{
    DescSetRuleLookup(nullptr);  // the driver's own name lookups
    std::string text = ModelText();
    const PageTable* before = UiSetStaticPageTable(NULL);
    std::string without = Block(text);
    // A page table of another shape than the rows (the page under another id, no controls).
    PageRow row = {};
    row.pageId = 1999;
    row.name = "VPD_IDD_PRESET";
    PageTable table = {};
    table.count = 1;
    table.rows = &row;
    UiSetStaticPageTable(&table);
    std::string with = Block(text);
    ImagePtr image = Build(text);
    UiSetStaticPageTable(before);
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(with.size(), without.size());
    EXPECT_TRUE(with == without);
    ASSERT_TRUE(image);
    std::string dump = DumpOf(image.get());
    EXPECT_NE(dump.find(" page 1001 control 2007\n"), std::string::npos);
}
