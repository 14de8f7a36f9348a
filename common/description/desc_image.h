// The compiled description image: one contiguous block that holds a parsed description (the
// 15,952-byte header with the item slots, then the rule area, the feature area and the text
// area). Inside the block every reference is an offset from its start; relocation turns the
// offsets into addresses. The unrelocated bytes are also the cache file written beside the
// data file ("BCS"), so that the next process loads the block instead of parsing the file.
//
// Block layout (little-endian):
//   0        header (DescImageHeader): version text, size, node list head, 1,977 item slots,
//            the two library names, five header templates, two font lists, first rule set
//   15,952   rule area: Judge programs, per-option condition entries, action entries, action
//            groups, alert answers, alerts, rule sets (contiguous, 72 bytes each)
//   ...      feature area: per node its value data, its command texts and command record,
//            then the 48-byte node
//   ...      text area: command strings, library names, header templates, font lists
//
// Every record starts at a multiple of 8 bytes: texts, programs and the u16 paper arrays of
// trays are padded with zeros to the next multiple of 8, so no record of the relocated block is
// ever read through a misaligned address.
//
// A reference is 0 for none, else the offset; references between rule records and the
// condition of a template hold the tagged form offset * 16 + 1.
//
// A block read from a cache file is input: before it is used every reference is checked against
// the block (bounds, alignment, the kind of record it must reach, no record overlapping another,
// no cycle, counts and texts inside the block); a block that fails is rejected and never
// followed. The record kinds and their reference fields are one static table
// (desc_image_check.cpp), which the check and the relocation share.
#pragma once
#include "desc_parse.h"
#include "desc_rules.h"
#include "desc_templates.h"

// The relocated image as the rest of the driver sees it: the block starts with its header.
struct DescriptionImage {
    DescImageHeader header;
};
typedef struct DescriptionImage DescriptionImage;

// Largest block the builder makes and the loader accepts (tagged offsets keep offset * 16 in
// 32 bits).
#define DESC_IMAGE_MAX_SIZE 0x0FFFFFF0u
// Characters of a cache-file path, terminator included.
#define DESC_CACHE_PATH_CHARS 264
// Deepest nesting of header templates a block may hold (a template, a Command item's
// sub-template, its sub-template, ...).
#define DESC_IMAGE_MAX_TEMPLATE_DEPTH (DESC_TEMPLATE_MAX_DEPTH + 2)

#define DESC_TAGGED(offset) ((UINT64)(offset) * 16u + 1u)

// Why a cache file was not used.
typedef enum _DescCacheResult {
    DESC_CACHE_USED = 0,
    DESC_CACHE_MISSING,      // the data file or the cache file cannot be opened
    DESC_CACHE_STALE,        // written before the data file, or a last-write time is unreadable
    DESC_CACHE_BAD_SIZE,     // not above the header size, too large, or the header size differs
    DESC_CACHE_UNREADABLE,   // the mapping failed or memory ran out
    DESC_CACHE_VERSION,      // the data file's version or the block's version does not match
    DESC_CACHE_MALFORMED,    // the block's records do not check
    DESC_CACHE_NO_PATH,      // the cache path does not fit DESC_CACHE_PATH_CHARS
} DescCacheResult;

// Where DescLoadImageFromFile found its image.
typedef enum _DescImageSource {
    DESC_SOURCE_NONE = 0,  // no image (parse failed, out of memory)
    DESC_SOURCE_LIST,      // already loaded by this process
    DESC_SOURCE_CACHE,     // loaded from the cache file
    DESC_SOURCE_PARSED,    // parsed from the description file
} DescImageSource;

typedef struct _DescLoadReport {
    DescImageSource source;
    DescCacheResult cache;  // what became of the cache file (DESC_CACHE_USED when loaded)
    BOOL cacheDeleted;      // a loaded but rejected cache file was deleted
    BOOL cacheWritten;      // the parse wrote a new cache file
} DescLoadReport;

struct _DriverContext;

VPLX_BEGIN_DECLS
// ---- building and relocation

// A new unrelocated block built from a parse state (the state is left as it was), or NULL when
// memory runs out or the image would be larger than DESC_IMAGE_MAX_SIZE. Identical parse states
// give identical bytes.
BYTE* DescBuildImageBlock(const DescParseState* state);
// Checks a block of `size` bytes (its header size must equal size) and turns its offsets into
// addresses in place. FALSE when a reference, count or text does not check; the block may then
// be half converted and must only be freed.
BOOL DescRelocateImage(BYTE* block, SIZE_T size);
// Parses the data file and builds a relocated image; when writeCache is set and driverVersion is
// NULL or equals the description's version (ignoring case), the unrelocated block is first
// written as the cache file. NULL when the parse or memory fails.
DescriptionImage* DescBuildImageFromFile(LPCWSTR path, LPCWSTR driverVersion, BOOL writeCache, BOOL* written);
// A relocated image from a parse state (no cache file), or NULL.
DescriptionImage* DescImageFromParseState(const DescParseState* state);
// A relocated image from a copy of `size` cache-file bytes, or NULL (with *result when given)
// when they are not a valid block. The bytes are not changed.
DescriptionImage* DescImageFromCacheBytes(const BYTE* bytes, SIZE_T size, DescCacheResult* result);
void DescFreeImage(DescriptionImage* image);

// ---- the cache file

// The cache path: the data-file path with the extension of its file name replaced by "BCS" (a
// "." and "BCS" appended when the name has none). FALSE when it does not fit out.
BOOL DescGetCacheFilePath(LPWSTR out, LPCWSTR dataPath);
// A private, unrelocated copy of the cache file of a data file when it is fresh and of the
// right size, else NULL. The size goes to *size.
BYTE* DescLoadCacheFile(LPCWSTR dataPath, SIZE_T* size, DescCacheResult* result);
// Writes the unrelocated block as the cache file; failures are ignored (FALSE reports them).
BOOL DescWriteCacheFile(const BYTE* block, LPCWSTR dataPath);
void DescDeleteCacheFile(LPCWSTR dataPath);

// ---- the process-wide list of loaded images (keyed by the whole data-file path, compared
// without regard to case)

DescriptionImage* DescImageCacheFind(LPCWSTR dataPath);
// Appends an entry. When another image is listed under the path already (two loaders raced),
// the new image is freed and the listed one returned; NULL when the entry cannot be made (the
// image is then freed too).
DescriptionImage* DescImageCacheAdd(DescriptionImage* image, LPCWSTR dataPath);
// Frees every listed image and entry (process detach of the three driver libraries).
void DescFreeAllCachedImages(void);
INT32 DescImageCacheCount(void);

// ---- loading

// The image of a data file: from the process list, else from a valid cache file whose version
// matches, else parsed (writing the cache file when the versions allow it). The caller holds the
// machine-wide mutex. driverVersion is the driver's version text. report may be NULL.
DescriptionImage* DescLoadImageFromFile(LPCWSTR dataPath, LPCWSTR driverVersion, DescLoadReport* report);

// ---- text

// Readable dump of a relocated image (no addresses in it): equal images give equal texts. A new
// text (free with DescFreeBlock), or NULL when memory runs out.
char* DescDumpImage(const DescriptionImage* image);
// 1 when two wide texts are equal with ASCII letters compared without regard to case.
int DescWideEqualNoCase(LPCWSTR a, LPCWSTR b);
VPLX_END_DECLS
