// The compiled description image: parse and build of the default model and of a large
// synthetic description (hundreds of features, thousands of options, Judges and per-option
// rules), loading the image from its cache file as a new process does, and the lookups.
//
// The cache-load benchmarks time, in the same iterations and one after the other, a plain read
// of the cache file (open, allocate, read, close: what any loader has to pay) and the load of
// the image from it (the read, the data file's stamp, the checksum, the check and relocation,
// the process list). They report the median of each as read_us and load_us, their ratio as
// load_over_read, the cache file's size, and parse_over_load: how many cache loads one parse
// costs. Two parts of the load are timed beside them in the same iterations, each as plain calls
// on the same bytes: the kernel calls the load makes (kernel_over_read: the floor no load can go
// under) and the checksum (checksum_over_read). Each fails unless every load came from the cache file and the loaded image is the
// description's (its readable dump, taken once after the clock, equals the parsed image's), and,
// with the first use of every section, unless every section passed its check. The parts of a
// load are timed apart as well: the checksum, the check with relocation,
// and the check of the program section alone (64 and 32 ops a step, and op by op).
//
// The CacheLoadTouch benchmarks time the same load followed by the first use of every part the
// load leaves unchecked (the rule area and the option records: their check and relocation), so
// that what the load no longer pays is shown where it is paid.
//
// Last figures (release build, 8 shared cores under a load average of 4-14, pinned to one core;
// each round one run of the loader that checked everything at load ("before") and of the one
// that checks the rule area at its first use ("now") in turn, each run the median of 5
// repetitions; the figures of three rounds):
//
//   description            loader        read_us        load_us          load_over_read
//   synthetic, 1.26 MB     before        47-77          147-246          2.94-3.47 (6 rounds)
//                          now           49-82          115-150          1.83-2.44 (6 rounds; 4 of
//                                                                        them at most 2.03)
//                          now + touch   50-81          152-218          2.50-3.53
//   default model, 58 KB   before        16.6-17.1      32.9-36.1        1.99, 2.12
//                          now           16.6-16.9      33.5-34.0        2.00, 2.07
//                          now + touch   16.4-16.7      34.5-35.0        2.07, 2.13
//   (the default model at 39 KB, quieter: before 1.78-1.79, now 1.75-1.84, touch 1.82-1.92)
//
// Then the option records were left for their first use as well, checked with the rule area
// (same machine, load average about 16, pinned to one core; three rounds, the loader that
// checks the option records at load ("before") and the one that leaves them for their first use
// ("now") in turn, each run the median of 5 repetitions):
//
//   description            loader        read_us        load_us          load_over_read
//   synthetic, 1.26 MB     before        69-80          163-176          2.20, 2.27, 2.36
//                          now           73-74          145-152          1.98, 2.00, 2.10
//                          now + touch   73-76          219-230          2.97-3.02
//   default model, 66 KB   before        16.8-17.2      34.0-34.5        2.02-2.03
//                          now           16.7-17.2      33.3-34.8        1.97-2.03
//                          now + touch   16.8-17.2      36.4-37.4        2.16-2.18
//
// The check without the two areas (BM_RelocateLazilySynthetic) went from about 22 to about
// 10 us. What is left of the synthetic load beyond its read is mostly the checksum (about 35 us
// on this machine) and the file-system calls (about 7 us); the ratio stays near 2, not safely
// below it.
//
// Then the cache file was read into a block that starts on a cache line (so was the plain read,
// for a fair ratio). Read into a block 16 bytes off the line, as the heap gives it, the bytes
// came out of the kernel's copy slower to reach: the checksum over them took 41-43 us, against
// 21-24 us on the same bytes in a block on the line or hashed a second time (a quiet machine,
// load average under 4, pinned to one core; three rounds, the loader reading into a block off
// the line ("before") and on it ("now") in turn, each run the median of 5 repetitions):
//
//   description            loader        read_us        load_us          load_over_read
//   synthetic, 1.26 MB     before        49.7-57.1      109.7-115.3      2.12, 2.17, 2.23
//                          now           48.7-58.2      85.5-100.3       1.71, 1.72, 1.73
//   default model, 68 KB   before        12.8-16.9      23.7-33.2        1.84-1.98
//                          now           13.0-16.8      23.8-32.5        1.81-1.93
//
// The default model's load beyond its read is now mostly the data file's stamp (BM_DataFileStamp,
// 6.8 us: a path lookup and an attribute read in the platform) and the cache file's time.
//
// The load of the synthetic description leaves the programs, option conditions and the other
// rule records (about 50 us of its check: BM_RelocateSynthetic against
// BM_RelocateLazilySynthetic) for their first use; the default model's rule area is small, and
// its load goes to the data file's stamp and the cache file's time (7 us of kernel calls) and
// the checksum. The lookups do not change (BM_FindFeatureBySlot and the others: the same or
// faster, within the rounds' scatter).
//
// Where a load goes beyond its read (the machine pays about 1.3 us for any call into its
// kernel): the data file's stamp (BM_DataFileStamp, 5.3 us), the cache file's time
// (BM_CacheFileTime, 1.6 us), the checksum (BM_ChecksumSynthetic, about 23 us: XXH3 at some
// 50 GB/s) and the check without the rule area (BM_RelocateLazilySynthetic, about 22 us, most of
// it the option records). Tried and dropped: mapping the file (the mapping, its page faults and
// a copy-on-write fault per page that relocation writes cost several times the read), a
// branch-free record check (twice as slow as the branches, which are all but always predicted),
// other run lengths of the checksum taken along the check (8 to 128 KB: the same), and a large
// block hashed whole before its check rather than along it (no gain).
#include <benchmark/benchmark.h>
#include <windows.h>
#include <vplxplat.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <set>
#include <stdlib.h>
#include <string>
#include <vector>

#include "description/desc_image.h"
#include "description/desc_image_kinds.h"
#include "description/desc_services.h"
#include "driver_install.h"
#include "rules/rule_lookup.h"
#include "settings/tables/name_tables.h"

namespace {

std::string ModelText()
{
    std::ifstream in(VPLX_SOURCE_DIR "/models/VX95D171.vpd", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A large description from the driver's own names: every symbol with an item becomes a PickOne
// feature with up to 24 options, each option disabled by a Judge of its own, every feature
// with a rule set; Actions and Transacts tie neighbouring features together.
std::string SyntheticText(int* features, int* options, int* judges)
{
    const SymbolTable* symbols = TblGetSymbolTable();
    const ValueNameTable* values = TblGetValueNameTable(0);
    std::set<UINT16> codes;
    std::string t = "*FileVersion: 9.00\r\n*UIResDLLName: \"VX95R1us.DLL\"\r\n";
    std::string rules;
    std::set<UINT16> items;
    int v = 0, judge = 0, f = 0, o = 0;
    std::string previous;
    for (INT16 s = 0; s < symbols->count && f < 400; s++) {
        const SymbolRow& row = symbols->rows[s];
        if (!row.itemId || !row.name || !items.insert(row.itemId).second) continue;
        std::string name = row.name;
        t += "*OpenUI *" + name + ": PickOne\r\n*OptionCommand: {\"@PJL SET " + name + " = \" \"<0D0A>\"}\r\n";
        std::string itemLine = "*Item " + std::to_string(f + 1) + ": {";
        codes.clear();
        int added = 0;
        for (int tries = 0; added < 24 && tries < 60; tries++, v = (v + 1) % values->count) {
            const ValueNameRow& val = values->rows[v];
            if (!val.name || !codes.insert(val.optionCode).second) continue;
            t += "*" + name + " " + val.name + ": \"" + val.name + "\"\r\n";
            judge++;
            rules += "*Judge " + std::to_string(judge) + ": ((" + name + " == " + val.name + ") && (" + name +
                     " != " + std::to_string(judge % 97) + "))\r\n";
            itemLine += " {" + std::string(val.name) + " Judge" + std::to_string(judge) + " NULL NULL}";
            added++;
        }
        if (added) t += "*Default" + name + ": " + values->rows[(v + values->count - 1) % values->count].name + "\r\n";
        t += "*CloseUI: *" + name + "\r\n";
        rules += itemLine + " }\r\n";
        rules += "*Action " + std::to_string(f + 1) + ": { {" + name + " 0} }\r\n";
        rules += "*Transact " + std::to_string(f + 1) + ": { {Judge" + std::to_string(judge) + " Action" +
                 std::to_string(f + 1) + "} }\r\n";
        rules += "*Exclusive: { {" + name + " NULL NULL Item" + std::to_string(f + 1) + " NULL Transact" +
                 std::to_string(f + 1) + " NULL NULL} }\r\n";
        o += added;
        f++;
    }
    *features = f;
    *options = o;
    *judges = judge;
    return t + rules;
}

const std::string& Synthetic()
{
    static int f, o, j;
    static std::string text = SyntheticText(&f, &o, &j);
    return text;
}

// One machine root for the run; description files are written into it.
void Root()
{
    static bool made = [] {
        if (!RootUseForProcess()) return false;
        CreateDirectoryW(u"C:\\Bench", NULL);
        return true;
    }();
    (void)made;
}

void WriteRootFile(LPCWSTR path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(h);
}

void Parse(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        DescParseState* s = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 1252);
        benchmark::DoNotOptimize(s);
        DescFreeParseState(s);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}

void Build(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        DescParseState* s = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 1252);
        DescriptionImage* image = DescImageFromParseState(s);
        benchmark::DoNotOptimize(image);
        DescFreeParseState(s);
        DescFreeImage(image);
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double>& v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The whole file of an open descriptor of `bytes` bytes, read into a new block on a cache line;
// NULL when the read gives less.
BYTE* ReadWhole(int fd, size_t bytes, size_t* size)
{
    BYTE* block = (BYTE*)aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (block && read(fd, block, bytes) != (ssize_t)bytes) {
        free(block);
        block = NULL;
    }
    *size = bytes;
    return block;
}

// What reading the cache file costs without any test and without the platform: the host
// file's open, its size, a block on a cache line (as the loader reads into), the read and the
// close, as plain POSIX calls. The block is freed after the clock stops, as the loaded image is.
BYTE* ReadCacheFile(const char* host, size_t* size)
{
    int fd = open(host, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct stat st;
    BYTE* block = NULL;
    if (fstat(fd, &st) == 0 && st.st_size > 0) block = ReadWhole(fd, (size_t)st.st_size, size);
    close(fd);
    return block;
}

// What the load asks of the kernel, as the same plain POSIX calls without the platform: the data
// file's attributes (an lstat), the cache file's open with its size, the share record of a
// handle that reads and shares reading (one lock taken, one lock asked about, on the bytes the
// platform keeps it on), the file's time, the read into a block on a cache line and the close.
// No load can make fewer of these calls, so kernel_us / read_us is the floor under
// load_over_read. NULL when any call fails.
BYTE* KernelCallsOfALoad(const char* dataHost, const char* cacheHost, size_t* size)
{
    struct stat ds;
    if (lstat(dataHost, &ds) != 0) return NULL;
    int fd = open(cacheHost, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct stat st, times;
    BYTE* block = NULL;
    struct flock mark = {}, test = {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = (off_t)0x7FFFFFFFFFFF0003LL;
    mark.l_len = 3;
    test.l_type = F_WRLCK;
    test.l_whence = SEEK_SET;
    test.l_start = (off_t)0x7FFFFFFFFFFF0000LL;
    test.l_len = 3;
    if (fstat(fd, &st) == 0 && st.st_size > 0 && fcntl(fd, F_OFD_SETLK, &mark) == 0 && fcntl(fd, F_OFD_GETLK, &test) == 0 &&
        test.l_type == F_UNLCK && fstat(fd, &times) == 0)
        block = ReadWhole(fd, (size_t)st.st_size, size);
    close(fd);
    return block;
}

// The readable dump of an image ("" for none).
std::string DumpText(const DescriptionImage* image)
{
    char* dump = image ? DescDumpImage(image) : NULL;
    std::string text = dump ? dump : "";
    DescFreeBlock(dump);
    return text;
}

// The first use of every part of an image that its load leaves unchecked: the rule area and the
// option records (their check and relocation), reached through the accessors the driver uses.
void TouchEverySection(const DescriptionImage* image)
{
    benchmark::DoNotOptimize(DescNodeValue(image->header.firstNode));
    benchmark::DoNotOptimize(DescImageFirstRuleSet(image));
    for (const TemplateRecord* tpl : image->header.templates) {
        const ConditionProgram* condition = NULL;
        if (tpl) benchmark::DoNotOptimize(DescImageTemplateCondition(image, tpl, &condition));
    }
}

// A new process's load: the list is empty, the cache file is fresh. Each iteration times the
// plain read and the load one after the other, so both see the same machine. With touch, the
// load is followed by the first use of every section the load leaves for later, inside the
// timed load: what a caller pays before the whole image has been checked.
void CacheLoad(benchmark::State& state, const std::string& text, LPCWSTR path, bool touch)
{
    Root();
    WriteRootFile(path, text);
    DescFreeAllCachedImages();
    DescDeleteCacheFile(path);  // the function runs more than once
    DescLoadReport report;
    // The parsed image, whose readable dump every image loaded from the cache file must give.
    const std::string expected = DumpText(DescLoadImageFromFile(path, u"9.00", &report));  // writes the cache file
    if (!report.cacheWritten || expected.empty()) {
        state.SkipWithError("no cache file was written");
        return;
    }
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    DescGetCacheFilePath(cachePath, path);
    char host[4096], dataHost[4096];
    if (!PlatMapPathToHost(cachePath, host, sizeof host) || !PlatMapPathToHost(path, dataHost, sizeof dataHost)) {
        state.SkipWithError("no host path of the cache file");
        return;
    }
    // What one parse and build costs, for the ratio.
    auto t0 = std::chrono::steady_clock::now();
    const int parses = 5;
    for (int i = 0; i < parses; i++) {
        DescFreeAllCachedImages();
        DescDeleteCacheFile(path);
        DescLoadImageFromFile(path, u"9.00", &report);
    }
    double parse = Seconds(std::chrono::steady_clock::now() - t0) / parses;
    std::vector<double> reads, kernels, checksums, loads;
    SIZE_T bytes = 0;
    for (auto _ : state) {
        DescFreeAllCachedImages();
        auto t = std::chrono::steady_clock::now();
        size_t plainSize = 0, kernelSize = 0;
        BYTE* plain = ReadCacheFile(host, &plainSize);
        auto t1 = std::chrono::steady_clock::now();
        BYTE* kernel = KernelCallsOfALoad(dataHost, host, &kernelSize);
        auto t2 = std::chrono::steady_clock::now();
        UINT64 sum = plain ? DescImageChecksum(plain, plainSize) : 0;
        auto t3 = std::chrono::steady_clock::now();
        DescriptionImage* image = DescLoadImageFromFile(path, u"9.00", &report);
        if (touch && image) TouchEverySection(image);
        auto t4 = std::chrono::steady_clock::now();
        reads.push_back(Seconds(t1 - t));
        kernels.push_back(Seconds(t2 - t1));
        checksums.push_back(Seconds(t3 - t2));
        loads.push_back(Seconds(t4 - t3));
        benchmark::DoNotOptimize(image);
        // The checksum of the file's bytes is the one its seal holds.
        const BOOL sealed = plain && plainSize >= DESC_SEAL_SIZE &&
                            sum == DescReadU64(plain + plainSize - DESC_SEAL_SIZE + offsetof(DescImageSeal, checksum));
        free(kernel);
        if (!plain || !kernel || kernelSize != plainSize || !sealed || !image || report.source != DESC_SOURCE_CACHE ||
            (size_t)image->header.imageSize != plainSize ||
            memcmp((const BYTE*)image + plainSize - DESC_SEAL_SIZE, plain + plainSize - DESC_SEAL_SIZE, DESC_SEAL_SIZE) !=
                0) {
            state.SkipWithError(!plain    ? "the plain read failed"
                                : !kernel ? "a kernel call of the load failed"
                                : !sealed ? "the checksum is not the seal's"
                                          : "not loaded from the cache file");
            free(plain);
            break;
        }
        // The first use of every section passed, and the loaded image is the description's (the
        // dump is taken once, after the clock: it costs more than the load).
        if ((touch && !DescImageRulesChecked(image)) || (reads.size() == 1 && DumpText(image) != expected)) {
            state.SkipWithError(touch ? "a section failed its check at the first use"
                                      : "the loaded image differs from the parsed one");
            free(plain);
            break;
        }
        bytes = (SIZE_T)image->header.imageSize;
        free(plain);
    }
    DescFreeAllCachedImages();
    if (loads.empty()) return;
    double read = Median(reads), load = Median(loads), kernelCalls = Median(kernels), checksum = Median(checksums);
    state.counters["cache_bytes"] = (double)bytes;
    state.counters["read_us"] = read * 1e6;
    state.counters["load_us"] = load * 1e6;
    state.counters["load_over_read"] = load / read;
    state.counters["kernel_over_read"] = kernelCalls / read;
    state.counters["checksum_over_read"] = checksum / read;
    state.counters["parse_over_load"] = parse / load;
}

void BM_ParseDefaultModel(benchmark::State& state) { Parse(state, ModelText()); }
BENCHMARK(BM_ParseDefaultModel);

void BM_BuildDefaultModel(benchmark::State& state) { Build(state, ModelText()); }
BENCHMARK(BM_BuildDefaultModel);

void BM_CacheLoadDefaultModel(benchmark::State& state) { CacheLoad(state, ModelText(), u"C:\\Bench\\VX95D171.vpd", false); }
BENCHMARK(BM_CacheLoadDefaultModel)->Unit(benchmark::kMicrosecond);
void BM_CacheLoadTouchDefaultModel(benchmark::State& state)
{
    CacheLoad(state, ModelText(), u"C:\\Bench\\VX95D171.vpd", true);
}
BENCHMARK(BM_CacheLoadTouchDefaultModel)->Unit(benchmark::kMicrosecond);

void BM_ParseSynthetic(benchmark::State& state)
{
    int f, o, j;
    SyntheticText(&f, &o, &j);
    state.counters["features"] = f;
    state.counters["options"] = o;
    state.counters["judges"] = j;
    Parse(state, Synthetic());
}
BENCHMARK(BM_ParseSynthetic)->Unit(benchmark::kMillisecond);

void BM_BuildSynthetic(benchmark::State& state) { Build(state, Synthetic()); }
BENCHMARK(BM_BuildSynthetic)->Unit(benchmark::kMillisecond);

void BM_CacheLoadSynthetic(benchmark::State& state) { CacheLoad(state, Synthetic(), u"C:\\Bench\\synthetic.vpd", false); }
BENCHMARK(BM_CacheLoadSynthetic)->Unit(benchmark::kMicrosecond);
void BM_CacheLoadTouchSynthetic(benchmark::State& state)
{
    CacheLoad(state, Synthetic(), u"C:\\Bench\\synthetic.vpd", true);
}
BENCHMARK(BM_CacheLoadTouchSynthetic)->Unit(benchmark::kMicrosecond);

// What a load asks of the file system beyond the plain read: the data file's size and time (from
// its attributes) and the cache file's time through its handle.
void BM_DataFileStamp(benchmark::State& state)
{
    Root();
    WriteRootFile(u"C:\\Bench\\stamp.vpd", ModelText());
    DescImageStamp stamp;
    for (auto _ : state)
        if (!DescGetFileStamp(u"C:\\Bench\\stamp.vpd", &stamp)) state.SkipWithError("no stamp");
}
BENCHMARK(BM_DataFileStamp)->Unit(benchmark::kMicrosecond);

void BM_CacheFileTime(benchmark::State& state)
{
    Root();
    WriteRootFile(u"C:\\Bench\\stamp.vpd", ModelText());
    HANDLE h = CreateFileW(u"C:\\Bench\\stamp.vpd", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    FILETIME t;
    for (auto _ : state)
        if (!GetFileTime(h, NULL, NULL, &t)) state.SkipWithError("no time");
    CloseHandle(h);
}
BENCHMARK(BM_CacheFileTime)->Unit(benchmark::kMicrosecond);

// The parts of a load, on a block in memory: the checksum and the check with relocation.
std::string BlockOf(const std::string& text)
{
    DescParseState* s = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 1252);
    BYTE* block = s ? DescBuildImageBlock(s) : NULL;
    DescFreeParseState(s);
    std::string bytes;
    if (block) bytes.assign((const char*)block, *(const UINT32*)(block + offsetof(DescImageHeader, imageSize)));
    DescFreeImageBlock(block);
    return bytes;
}

void Checksum(benchmark::State& state, const std::string& text)
{
    std::string block = BlockOf(text);
    for (auto _ : state) benchmark::DoNotOptimize(DescImageChecksum((const BYTE*)block.data(), block.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)block.size());
}

// The whole check (relocate = DescRelocateImage) or the load's part of it, without the rule area.
BOOL RelocateLazily(BYTE* block, SIZE_T size) { return DescRelocateImageLazily(block, size, NULL, NULL); }

void Relocate(benchmark::State& state, const std::string& text, BOOL (*relocate)(BYTE*, SIZE_T) = DescRelocateImage)
{
    std::string block = BlockOf(text);
    BYTE* copy = (BYTE*)DescAllocZero(block.size());
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(copy, block.data(), block.size());
        state.ResumeTiming();
        if (!relocate(copy, block.size())) state.SkipWithError("the block does not check");
    }
    DescFreeBlock(copy);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)block.size());
}

// The program section's check alone: 64 and 32 ops a step, and op by op.
void Programs(benchmark::State& state, const std::string& text, BOOL (*scan)(const BYTE*, UINT64, BYTE*))
{
    std::string block = BlockOf(text);
    const BYTE* table = (const BYTE*)block.data() + block.size() - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE;
    UINT64 bytes = DescReadU32(table + 4 * DescImageSectionIndex(DRK_PROGRAM)) - DESC_HEADER_SIZE;
    std::vector<BYTE> starts(bytes / 8 + 1);
    for (auto _ : state)
        if (!scan((const BYTE*)block.data() + DESC_HEADER_SIZE, bytes, starts.data()))
            state.SkipWithError("no program check");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

void BM_ProgramsSynthetic(benchmark::State& state) { Programs(state, Synthetic(), DescScanPrograms); }
BENCHMARK(BM_ProgramsSynthetic)->Unit(benchmark::kMicrosecond);
void BM_ProgramsSynthetic256(benchmark::State& state) { Programs(state, Synthetic(), DescScanPrograms256); }
BENCHMARK(BM_ProgramsSynthetic256)->Unit(benchmark::kMicrosecond);
void BM_ProgramsSyntheticPortable(benchmark::State& state) { Programs(state, Synthetic(), DescScanProgramsPortable); }
BENCHMARK(BM_ProgramsSyntheticPortable)->Unit(benchmark::kMicrosecond);

void BM_ChecksumDefaultModel(benchmark::State& state) { Checksum(state, ModelText()); }
BENCHMARK(BM_ChecksumDefaultModel)->Unit(benchmark::kMicrosecond);
void BM_ChecksumSynthetic(benchmark::State& state) { Checksum(state, Synthetic()); }
BENCHMARK(BM_ChecksumSynthetic)->Unit(benchmark::kMicrosecond);
void BM_RelocateDefaultModel(benchmark::State& state) { Relocate(state, ModelText()); }
BENCHMARK(BM_RelocateDefaultModel)->Unit(benchmark::kMicrosecond);
void BM_RelocateSynthetic(benchmark::State& state) { Relocate(state, Synthetic()); }
BENCHMARK(BM_RelocateSynthetic)->Unit(benchmark::kMicrosecond);
void BM_RelocateLazilySynthetic(benchmark::State& state) { Relocate(state, Synthetic(), RelocateLazily); }
BENCHMARK(BM_RelocateLazilySynthetic)->Unit(benchmark::kMicrosecond);

// ---- lookups

DescriptionImage* Image(const std::string& text)
{
    DescParseState* s = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 1252);
    DescriptionImage* image = DescImageFromParseState(s);
    DescFreeParseState(s);
    return image;
}

void BM_FindFeatureBySlot(benchmark::State& state)
{
    static DescriptionImage* image = Image(ModelText());
    DriverContext ctx = {};
    ctx.image = image;
    UINT16 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DescFindFeatureNode(id, &ctx));
        id = id == 696 ? 1 : id + 1;
    }
}
BENCHMARK(BM_FindFeatureBySlot);

// An id without a slot walks the whole node list of the large description.
void BM_FindFeatureByWalk(benchmark::State& state)
{
    static DescriptionImage* image = Image(Synthetic());
    DriverContext ctx = {};
    ctx.image = image;
    for (auto _ : state) benchmark::DoNotOptimize(DescFindFeatureNode(1600, &ctx));
}
BENCHMARK(BM_FindFeatureByWalk);

void BM_DefaultAndOptionCount(benchmark::State& state)
{
    static DescriptionImage* image = Image(ModelText());
    DriverContext ctx = {};
    ctx.image = image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DescGetFeatureDefault(8, &ctx));
        benchmark::DoNotOptimize(DescGetOptionCount(8, &ctx));
    }
}
BENCHMARK(BM_DefaultAndOptionCount);

void BM_PaperBySize(benchmark::State& state)
{
    static DescriptionImage* image = Image(ModelText());
    DriverContext ctx = {};
    ctx.image = image;
    for (auto _ : state) benchmark::DoNotOptimize(DescNextPaperOfSize(&ctx, NULL, 2110, 2980, TRUE));
}
BENCHMARK(BM_PaperBySize);

void BM_DeviceFontRows(benchmark::State& state)
{
    static DescriptionImage* image = Image(ModelText());
    DriverContext ctx = {};
    ctx.image = image;
    INT32 n;
    for (auto _ : state) GlobalFree(DescListDeviceFonts(&ctx, &n));
}
BENCHMARK(BM_DeviceFontRows);

}  // namespace

BENCHMARK_MAIN();
