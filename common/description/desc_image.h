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
//   ...      feature area: printable areas, tray paper arrays, font-table name arrays, the
//            option records of each list kind, value records, command records, feature nodes
//   ...      text area: 8-bit texts (command texts, names), command strings, library names,
//            template nodes and templates, device fonts, the two font lists
//   size-184 section table (DescImageSections): where the records of each kind end
//   size-64  seal (DescImageSeal): the layout version, what the cache was built from (the data
//            file's size and last-write time, the driver version text) and an XXH3 checksum of
//            every byte before it
//
// Each kind of record has a section of its own (DescImageSectionKind gives their order), and
// inside a section the records stand in the order the builder writes them. Every record starts
// at a multiple of 8 bytes: texts, programs and the u16 paper arrays of trays are padded with
// zeros to the next multiple of 8, so no record of the relocated block is ever read through a
// misaligned address.
//
// A reference is 0 for none, else the offset; references between rule records and the
// condition of a template hold the tagged form offset * 16 + 1.
//
// A block read from a cache file is input. Its checksum catches a damaged or edited file; as
// anyone can write a file with a right checksum, every reference is then checked against the
// block as well: it must reach the start of a record in the section of the kind it names, list
// links must lead to lower offsets (or, in the rule area, to the next record), arrays must fill
// their sections in the order of their owners, texts must end inside their section, programs
// must be well formed, and no template may be reached twice; a block that fails is rejected and
// never followed. The check takes one linear pass per section (desc_image_check.cpp, where the
// static table of record kinds and their reference fields lives; the program section's pass,
// on many ops at once, is in desc_image_programs.cpp). A cache file's load checks every section
// but those of the rule area and of the option records, which are checked at their first use
// (desc_image_rules.cpp).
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

#define DESC_TAGGED(offset) ((UINT64)(offset)*16u + 1u)

// The last 64 bytes of every block. The records lie between the header and the seal.
#define DESC_SEAL_MAGIC 0x53495856u  // "VXIS"
// Changes whenever the builder lays a block out differently: blocks of another layout are
// rebuilt, whatever their version text says.
#define DESC_IMAGE_LAYOUT 3u
typedef struct _DescImageSeal {
    UINT32 magic;
    UINT32 layout;
    UINT64 dataSize;          // the data file's length when the block was built (0: not from a file)
    UINT64 dataTime;          // its last-write time (FILETIME as 100 ns units)
    WCHAR driverVersion[16];  // the driver version text the block was built for (NUL-filled)
    UINT64 checksum;          // XXH3-64 of the block's bytes before this field
} DescImageSeal;
#define DESC_SEAL_SIZE 64
static_assert(sizeof(DescImageSeal) == DESC_SEAL_SIZE && offsetof(DescImageSeal, dataSize) == 8 &&
                  offsetof(DescImageSeal, driverVersion) == 24 && offsetof(DescImageSeal, checksum) == 56,
              "DescImageSeal");
// The section table, just before the seal: the records of each kind lie together in a section
// of their own, the sections one after the other from the header's end in the order
// DescImageSectionKind gives; end[i] is the offset just past section i (the last one ends at
// the table). The check reads a record's kind from the section it lies in.
#define DESC_SECTION_COUNT 29
typedef struct _DescImageSections {
    UINT32 end[DESC_SECTION_COUNT];
    UINT32 reserved;  // 0
} DescImageSections;
#define DESC_SECTIONS_SIZE 120
static_assert(sizeof(DescImageSections) == DESC_SECTIONS_SIZE, "DescImageSections");
// Smallest block: the header, the section table and the seal.
#define DESC_IMAGE_MIN_SIZE (DESC_HEADER_SIZE + DESC_SECTIONS_SIZE + DESC_SEAL_SIZE)

// What a cache file must have been built from to be used.
typedef struct _DescImageStamp {
    UINT64 dataSize;
    UINT64 dataTime;
    LPCWSTR driverVersion;  // NULL: none
} DescImageStamp;

// Why a cache file was not used.
typedef enum _DescCacheResult {
    DESC_CACHE_USED = 0,
    DESC_CACHE_MISSING,      // the data file is not found, or the cache file cannot be opened
    DESC_CACHE_STALE,        // written before the data file, or a last-write time is unreadable
    DESC_CACHE_BAD_SIZE,     // shorter than a header and a seal, too large, or the header size differs
    DESC_CACHE_UNREADABLE,   // the read failed or memory ran out
    DESC_CACHE_VERSION,      // the data file's version or the block's version does not match
    DESC_CACHE_MALFORMED,    // the block's records do not check
    DESC_CACHE_NO_PATH,      // the cache path does not fit DESC_CACHE_PATH_CHARS
    DESC_CACHE_CHECKSUM,     // no seal, or the checksum disagrees with the bytes
    DESC_CACHE_CHANGED,      // built from a data file of another size or last-write time
    DESC_CACHE_OTHER_BUILD,  // built by a driver of another version or block layout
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
// give identical bytes. The seal holds an empty stamp and a right checksum.
BYTE* DescBuildImageBlock(const DescParseState* state);
// Writes the stamp (NULL: an empty one) into the seal of an unrelocated block and renews its
// checksum. FALSE when the block has no seal.
BOOL DescStampImageBlock(BYTE* block, const DescImageStamp* stamp);
// The checksum a block of `size` bytes must hold in its seal.
UINT64 DescImageChecksum(const BYTE* block, SIZE_T size);
// DESC_CACHE_USED when the size, the seal and its checksum of `size` bytes agree; else
// DESC_CACHE_BAD_SIZE or DESC_CACHE_CHECKSUM. The records are not looked at.
DescCacheResult DescCheckImageSeal(const BYTE* bytes, SIZE_T size);
// The load of a cache block of `size` bytes: its size and seal, then its checksum and its
// records in one pass (each part of the block is hashed just before it is checked and turned
// into addresses; a block small enough to stay in the processor's cache is hashed whole first).
// The rule area and the option records are hashed with the rest but checked at their first use
// (DescImageRulesChecked). DESC_CACHE_USED with the block relocated; else DESC_CACHE_BAD_SIZE,
// DESC_CACHE_CHECKSUM (whatever the records are), DESC_CACHE_MALFORMED (a right checksum but
// records outside the rule area and the option records that do not check) or
// DESC_CACHE_UNREADABLE (memory ran out), with the block perhaps half converted: it must then
// only be freed. The stamp is not looked at.
DescCacheResult DescRelocateSealedImage(BYTE* block, SIZE_T size);
// Checks a block of `size` bytes (its header size must equal size), the rule area included, and
// turns its offsets into addresses in place. FALSE when a reference, count or text does not check; the block may then
// be half converted and must only be freed.
BOOL DescRelocateImage(BYTE* block, SIZE_T size);
// Parses the data file and builds a relocated image; when writeCache is set and driverVersion is
// NULL or equals the description's version (ignoring case), the unrelocated block is first
// stamped with the data file's size and time (read before the parse) and the driver version,
// and written as the cache file. NULL when the parse or memory fails.
DescriptionImage* DescBuildImageFromFile(LPCWSTR path, LPCWSTR driverVersion, BOOL writeCache, BOOL* written);
// A relocated image from a parse state (no cache file), or NULL.
DescriptionImage* DescImageFromParseState(const DescParseState* state);
// A relocated image from a copy of `size` cache-file bytes, or NULL (with *result when given)
// when they are not a valid block: the size, the seal's checksum and every record outside the
// rule area and the option records are checked, those two at their first use
// (DescImageRulesChecked); the stamp is
// not compared with anything. The bytes are not changed.
DescriptionImage* DescImageFromCacheBytes(const BYTE* bytes, SIZE_T size, DescCacheResult* result);
void DescFreeImage(DescriptionImage* image);

// ---- the cache file

// The cache path: the data-file path with the extension of its file name replaced by "BCS" (a
// "." and "BCS" appended when the name has none). FALSE when it does not fit out.
BOOL DescGetCacheFilePath(LPWSTR out, LPCWSTR dataPath);
// Size and last-write time of a file from its attributes (a stamp without driver version);
// FALSE when the path names no file (missing, or a folder).
BOOL DescGetFileStamp(LPCWSTR path, DescImageStamp* stamp);
// A private, unrelocated copy of the cache file of a data file, read into a new block, when it
// is not older than the data file, of the size its header states, with a seal whose stamp is
// that of the data file now and of driverVersion (exactly); else NULL. Its checksum and records
// are not checked yet: DescRelocateSealedImage takes both in one pass. When the stamp or layout
// is refused, the checksum decides the reason (DESC_CACHE_CHECKSUM when it is wrong). The size
// goes to *size.
BYTE* DescLoadCacheFile(LPCWSTR dataPath, LPCWSTR driverVersion, SIZE_T* size, DescCacheResult* result);
// Replaces WriteFile for the cache writer (NULL restores it); lets tests make a write fail.
typedef BOOL (*DescCacheWriteFn)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written);
void DescSetCacheWriter(DescCacheWriteFn write);  // Test seam.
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
INT32 DescImageCacheCount(void);  // Tests and diagnostics only.

// ---- loading

// The image of a data file: from the process list, else from a valid cache file whose version
// matches, else parsed (writing the cache file when the versions allow it). The caller holds the
// machine-wide mutex. driverVersion is the driver's version text. report may be NULL.
// The data file is not read when its cache file is used: the stamp proves it unchanged since
// the block was built from it, so its version is the block's. A listed image whose rule area
// or option records failed their check at a first use is taken out of the list (it stays
// allocated until DescFreeAllCachedImages, as contexts may hold it), its cache file is deleted
// and the data file parsed (report: DESC_CACHE_MALFORMED, cacheDeleted).
DescriptionImage* DescLoadImageFromFile(LPCWSTR dataPath, LPCWSTR driverVersion, DescLoadReport* report);

// ---- the rule area and the option records, checked at their first use (desc_image_rules.cpp)
//
// The rule area of an image loaded from a cache file (the condition programs, the rule sets
// with their option conditions, actions, action groups, alerts and answers, and the templates'
// conditions) and its option records (the option lists of the list kinds, with their printable
// areas, tray papers and font-table names) are checked and turned into addresses together when
// either is first used, not at the load. Nothing of them may be followed except through these
// accessors and DescNodeValue. When the check fails they give no rule area and no options
// (NULL, FALSE), SetLastError(ERROR_FILE_CORRUPT) tells why, and the next load of the
// description drops the image and parses the data file again.

// TRUE when the image's rule area and option records may be followed: checked now (the first
// call, in whichever thread), before, or never waiting (an image built in this process, a
// header made by hand).
// FALSE for a NULL image or when the check failed.
BOOL DescImageRulesChecked(const DescriptionImage* image);
// TRUE when the image's rule area was checked and failed (an image nobody may use again).
BOOL DescImageRulesFailed(const DescriptionImage* image);
// The first rule set of the image, or NULL (none, or the rule area failed its check).
RuleSet* DescImageFirstRuleSet(const DescriptionImage* image);
// The rule set of a node of the image, or NULL (none, NULL node, or the rule area failed).
RuleSet* DescImageNodeRules(const DescriptionImage* image, const FeatureNode* node);
// The condition of a template of the image into *condition (NULL: the template holds always).
// FALSE, with *condition NULL, when the rule area failed its check: the template must not be
// expanded.
BOOL DescImageTemplateCondition(const DescriptionImage* image, const TemplateRecord* tpl,
                                const ConditionProgram** condition);
// Marks a block just relocated by DescRelocateImageLazily: its rule area and option records
// wait for their first use.
void DescMarkImageRulesPending(BYTE* block);

// ---- text

// Readable dump of a relocated image (no addresses in it): equal images give equal texts. A new
// text (free with DescFreeBlock), or NULL when memory runs out.
char* DescDumpImage(const DescriptionImage* image);
VPLX_END_DECLS
