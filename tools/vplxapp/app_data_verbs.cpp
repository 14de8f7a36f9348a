// The data verbs of vplxapp api (app_data_verbs.h).
#include "app_data_verbs.h"
#include "vplxexc.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_text.h"
#include "tool_description.h"
#include <stdio.h>
#include <string.h>
#include <filesystem>
#include <string>

namespace {
const char kTool[] = "vplxapp";
// 65536 bytes: the limit for the devmode file that "complete" reads and for the length the ANSI
// devmode may claim.
const size_t kMaxDevmode = 1 << 16;

// Entry points of the loaded library, filled by AppDataBind. The Run functions and ShowCaps call
// through them without a null test, so AppDataBind must have returned true before AppDataRunVerb
// is used.
struct DataLibrary {
    VPLXDrvGetCapsFn getCaps;
    VPLXDrvGetDevmodeFn getDevmode;
    VPLXDrvGetDevmodeExFn getDevmodeEx;
    ExcGetExclusiveFn getExclusive;
    ExcFreeExclusiveFn freeExclusive;
    ExcGetWaterMarkListFn getWaterMarks;
    ExcGetDriverDevmodeFn getDriverDevmode;
} g_Lib;

// Stores the address even when it is null and reports the missing name, so a failed bind leaves
// that field unusable.
template <typename T> bool Bind(HMODULE m, const char* name, T* out)
{
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    if (!*out) fprintf(stderr, "%s: vplxexc.dll has no %s\n", kTool, name);
    return *out != nullptr;
}

// How a capability's answer is shown: a number, a list of u32, fixed-width names, pairs.
enum Shape { NUMBER, VALUES, NAMES, SIZES, PAIR16, PAIR32, BITMAP, RECORD };
// width is the size in bytes of one fixed-width name and is read only for NAMES; the other shapes
// leave it 0.
struct ShapeRow {
    UINT32 id;
    Shape shape;
    int width;
};
// Capabilities whose answer is neither a plain number nor a list of u32. An id found here takes
// precedence over kValueLists.
const ShapeRow kShapes[] = {
    {0, BITMAP, 0},   {0x80000001u, RECORD, 0}, {3, NAMES, 24},    {5, NAMES, 64},   {7, NAMES, 64},   {11, NAMES, 64},
    {16, NAMES, 64},  {33, NAMES, 64},          {86, NAMES, 64},   {267, NAMES, 64}, {269, NAMES, 64}, {272, NAMES, 64},
    {279, NAMES, 64}, {282, NAMES, 64},         {127, NAMES, 260}, {12, SIZES, 0},   {13, PAIR16, 0},  {14, PAIR16, 0},
    {20, PAIR16, 0},  {21, PAIR16, 0},          {124, PAIR32, 0},  {125, PAIR32, 0},
};
const UINT32 kValueLists[] = {2,  4,  6,  10, 15, 18,  30,  32,  39,  40,  41,  45,  47,  54,  56,  61,  66,  67,
                              75, 77, 85, 92, 93, 103, 104, 105, 106, 107, 109, 266, 268, 271, 275, 277, 278, 281};

// Returns a row of the table or scratch, so scratch must live as long as the result is used. Id 86
// gives the table's row of 64-byte names, id 2 gives scratch as VALUES, and id 1, in neither
// table, gives scratch as NUMBER.
const ShapeRow* ShapeOf(UINT32 id, ShapeRow* scratch)
{
    for (const ShapeRow& r : kShapes)
        if (r.id == id) return &r;
    *scratch = {id, NUMBER, 0};
    for (UINT32 v : kValueLists)
        if (v == id) scratch->shape = VALUES;
    return scratch;
}

bool ParseId(const char* text, UINT32* id)
{
    uint64_t n;
    // The upper bound makes the narrowing below lossless. On failure *id keeps its old value.
    if (!ToolParseNumber(text, 0, 0xFFFFFFFFull, &n)) return false;
    *id = (UINT32)n;
    return true;
}

// The handle is shared by the verbs of one run through the caller's variable: the first verb that
// needs it enables the printer, later ones reuse it. After a failure it stays 0, so the next call
// tries again.
bool EnsureHandle(const char* printer, UINT32* handle, AppEnableFn enable)
{
    if (*handle) return true;
    *handle = enable(printer);
    if (!*handle)
        fprintf(stderr, "%s: the printer \"%s\" cannot be enabled: %s\n", kTool, ToolVisible(printer).c_str(),
                EnableFailureText(printer).c_str());
    return *handle != 0;
}

// Asks twice: first without a buffer for the number or count, then with a buffer sized from that
// count. Plain numbers and answers of 0 or less need no second call.
void ShowCaps(UINT32 handle, UINT32 id)
{
    ShapeRow scratch;
    const ShapeRow* s = ShapeOf(id, &scratch);
    INT32 n = g_Lib.getCaps(handle, id, nullptr);
    // Handled before the n <= 0 test because here n is an address in 32 bits, which may look
    // negative; only 0 means failure.
    if (s->shape == RECORD) {
        printf("caps 0x%08X: %s\n", (unsigned)id, n ? "a record below 4 GiB" : "0 (the record could not be completed)");
        // The cast through UINT32 stops sign extension: 0x80000000 stays that address instead of
        // becoming 0xFFFFFFFF80000000 in a 64-bit pointer. The record goes back to the library
        // through id 0x80000002.
        if (n) printf("  given back: %d\n", (int)g_Lib.getCaps(handle, 0x80000002u, (void*)(UINT_PTR)(UINT32)n));
        return;
    }
    printf("caps %u: %d\n", (unsigned)id, (int)n);
    if (s->shape == NUMBER || n <= 0) return;
    if (s->shape == PAIR16 || s->shape == PAIR32) {
        // Eight bytes hold either pair: two INT16 fill only the first four, which is why p16 is
        // copied from the start of buf.
        INT32 buf[2] = {0, 0};
        g_Lib.getCaps(handle, id, buf);
        INT16 p16[2];
        memcpy(p16, buf, sizeof p16);
        if (s->shape == PAIR16) printf("  %d %d\n", (int)p16[0], (int)p16[1]);
        else printf("  %d %d\n", (int)buf[0], (int)buf[1]);
        return;
    }
    // Bytes per entry: a bitmap's n already counts bytes, a size is two INT32 (8), and a list
    // value is one UINT32 (4). Three 64-byte names therefore need 192 bytes, and 200 are allocated
    // with the 8 spare ones.
    size_t unit = s->shape == BITMAP ? 1 : s->shape == NAMES ? (size_t)s->width : s->shape == SIZES ? 8 : 4;
    size_t count = s->shape == BITMAP ? (size_t)n : (size_t)n;
    std::vector<unsigned char> buf(count * unit + 8, 0);
    INT32 m = g_Lib.getCaps(handle, id, buf.data());
    // A differing count is reported but does not stop the listing, which still goes by the first
    // count. The buffer starts zeroed, so entries the second call did not write print as zeros or
    // empty names.
    if (m != n) printf("  the second call answered %d\n", (int)m);
    if (s->shape == BITMAP) {
        printf(" ");
        for (INT32 k = 0; k < n; k++) printf(" %02X", buf[(size_t)k]);
        printf("\n");
        return;
    }
    for (size_t k = 0; k < count; k++) {
        const unsigned char* e = buf.data() + k * unit;
        if (s->shape == NAMES) {
            // A name that fills its whole width has no terminator, so the length is bounded by
            // unit.
            std::string name((const char*)e, strnlen((const char*)e, unit));
            printf("  \"%s\"\n", ToolVisible(name).c_str());
        } else if (s->shape == SIZES) {
            INT32 p[2];
            memcpy(p, e, sizeof p);
            printf("  %d x %d\n", (int)p[0], (int)p[1]);
        } else {
            UINT32 v;
            memcpy(&v, e, sizeof v);
            printf("  %u\n", (unsigned)v);
        }
    }
}

// Kinds match exactly, in lower case. RunDevmode relies on this check having been made.
bool IsKind(const char* k)
{
    return !strcmp(k, "reload") || !strcmp(k, "defaults") || !strcmp(k, "validate") || !strcmp(k, "complete");
}

// The devmode the library answers goes to `file`; "complete" reads the caller's devmode from
// `input` first, and never writes over it.
int RunDevmode(const char* printer, UINT32* handle, AppEnableFn enable, const char* kind, const char* input,
               const char* file)
{
    // The path check comes first, then the enabling, then the input file, then the library, and
    // the output file last, so a failure at any earlier step leaves the output file untouched.
    std::string caller, why;
    bool complete = !strcmp(kind, "complete");
    if (complete) {
        std::error_code ec;
        // The text comparison also catches equal names of a file that does not exist; equivalent
        // catches two spellings or links of one existing file. When the output does not exist yet,
        // equivalent answers false and the command goes on.
        if (!strcmp(input, file) || std::filesystem::equivalent(input, file, ec)) {
            fprintf(stderr, "%s: devmode complete writes its answer to %s, which is its input: name another file to write\n",
                    kTool, file);
            return TOOL_EXIT_FAILED;
        }
    }
    if (!EnsureHandle(printer, handle, enable)) return TOOL_EXIT_FAILED;
    if (complete) {
        if (!ToolReadFile(input, kMaxDevmode, &caller, &why)) {
            fprintf(stderr, "%s: the devmode file %s %s\n", kTool, input, why.c_str());
            return TOOL_EXIT_FAILED;
        }
        // The library reads as much as the devmode's own sizes say: refuse a file shorter than that.
        DEVMODEW head;
        // 72 bytes reach through dmDriverExtra: 64 bytes of device name (32 units of 2 bytes) and
        // four 16-bit fields, of which dmSize and dmDriverExtra are the last two.
        if (caller.size() < 72) {
            fprintf(stderr, "%s: the devmode file %s is too short for a devmode header (%zu bytes)\n", kTool, input,
                    caller.size());
            return TOOL_EXIT_FAILED;
        }
        // Only these 72 bytes of head are set; the fields after dmDriverExtra must not be read
        // from it.
        memcpy(&head, caller.data(), 72);
        // A dmSize of 220 with a dmDriverExtra of 1000 needs a file of at least 1220 bytes. Bytes
        // beyond that are accepted.
        if ((size_t)head.dmSize + head.dmDriverExtra > caller.size()) {
            fprintf(stderr, "%s: the devmode file %s claims %u bytes but holds %zu\n", kTool, input,
                    (unsigned)(head.dmSize + head.dmDriverExtra), caller.size());
            return TOOL_EXIT_FAILED;
        }
    }
    // The final 8 stands for "complete" only because IsKind has let no fifth word through; a new
    // kind needs its own arm here.
    INT32 flags = !strcmp(kind, "reload") ? 1 : !strcmp(kind, "defaults") ? 2 : !strcmp(kind, "validate") ? 4 : 8;
    // Without an output buffer the library answers the size needed; the same call with the same
    // flags then fills it.
    INT32 size = complete ? g_Lib.getDevmodeEx(*handle, flags, nullptr, caller.data())
                          : g_Lib.getDevmode(*handle, flags, nullptr);
    if (size <= 0) {
        fprintf(stderr, "%s: the %s devmode was refused (answer %d)\n", kTool, kind, (int)size);
        return TOOL_EXIT_FAILED;
    }
    std::vector<unsigned char> out((size_t)size, 0);
    INT32 again = complete ? g_Lib.getDevmodeEx(*handle, flags, out.data(), caller.data())
                           : g_Lib.getDevmode(*handle, flags, out.data());
    // Any other answer means the buffer does not hold exactly one whole devmode, so nothing is
    // written.
    if (again != size) {
        fprintf(stderr, "%s: the %s devmode changed size between calls (%d, then %d)\n", kTool, kind, (int)size, (int)again);
        return TOOL_EXIT_FAILED;
    }
    if (!ToolWriteFile(file, out.data(), out.size(), &why)) {
        fprintf(stderr, "%s: the devmode file %s %s\n", kTool, file, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    printf("devmode %s: %d bytes to %s\n", kind, (int)size, file);
    return TOOL_EXIT_OK;
}

// Works from the printer's name, so unlike caps and devmode it needs no enabled handle.
int RunExcDevmode(const char* printer, const char* file)
{
    INT32 length = 0;
    g_Lib.getDriverDevmode(printer, 1, 0, nullptr, &length);
    // The first call's own result is not looked at: if it sets no length, the initial 0 is refused
    // here. The upper limit keeps an absurd length from being allocated.
    if (length <= 0 || (size_t)length > kMaxDevmode) {
        fprintf(stderr, "%s: the ANSI devmode has no usable size (%d)\n", kTool, (int)length);
        return TOOL_EXIT_FAILED;
    }
    std::vector<char> out((size_t)length, 0);
    INT32 r = g_Lib.getDriverDevmode(printer, 1, length, out.data(), &length);
    if (r != 0) {
        fprintf(stderr,
                "%s: the printer \"%s\" gave no driver devmode (answer %d): it cannot be opened or has no settings\n", kTool,
                ToolVisible(printer).c_str(), (int)r);
        return TOOL_EXIT_FAILED;
    }
    std::string why;
    if (!ToolWriteFile(file, out.data(), out.size(), &why)) {
        fprintf(stderr, "%s: the devmode file %s %s\n", kTool, file, why.c_str());
        return TOOL_EXIT_FAILED;
    }
    std::string name(out.data(), strnlen(out.data(), 32));
    printf("exc-devmode: %d bytes to %s, device \"%s\"\n", (int)length, file, ToolVisible(name).c_str());
    return TOOL_EXIT_OK;
}

// Lists the text watermarks (kind 0), then the image ones (kind 1), within one session.
int RunWatermarks(const char* printer)
{
    HANDLE s = g_Lib.getExclusive(printer);
    if (!s) {
        fprintf(stderr, "%s: no session for the printer \"%s\": it cannot be opened or has no settings\n", kTool,
                ToolVisible(printer).c_str());
        return TOOL_EXIT_FAILED;
    }
    int rc = TOOL_EXIT_OK;
    for (INT32 kind = 0; kind < 2 && rc == TOOL_EXIT_OK; kind++) {
        INT32 length = 0;
        INT32 r = g_Lib.getWaterMarks(s, kind, 0, nullptr, &length);
        std::vector<char> data(length > 0 ? (size_t)length : 0);
        // The second call is made only when the first answered 1 with a length; its result then
        // replaces r for the test below.
        if (r == 1 && length > 0) r = g_Lib.getWaterMarks(s, kind, length, data.data(), &length);
        if (r < 0) {
            fprintf(stderr, "%s: the %s watermarks could not be listed: memory ran out\n", kTool, kind ? "image" : "text");
            rc = TOOL_EXIT_FAILED;
            break;
        }
        printf("%s watermarks:%s\n", kind ? "image" : "text", length <= 0 ? " (none)" : "");
        // The data is a run of zero-terminated blocks that ends at an empty one. For "A\r\nB", 0,
        // "C", 0, 0 the blocks start at 0 and 5, and the zero at 7 ends the loop; the size test
        // ends it when that last zero is absent.
        for (size_t at = 0; length > 0 && at < data.size() && data[at];) {
            std::string block(&data[at], strnlen(&data[at], data.size() - at));
            size_t from = 0;
            while (from < block.size()) {
                size_t end = block.find("\r\n", from);
                // The line break is printed as visible text, so a block that ends in \r\n can be
                // told from one that does not.
                printf("  %s%s\n",
                       ToolVisible(block.substr(from, end == std::string::npos ? std::string::npos : end - from)).c_str(),
                       end == std::string::npos ? "" : "\\r\\n");
                if (end == std::string::npos) break;
                from = end + 2;
            }
            printf("  --\n");
            at += block.size() + 1;
        }
    }
    // The failure branch leaves the loop with break instead of returning, so that the session is
    // still given back here.
    g_Lib.freeExclusive(s);
    return rc;
}
}  // namespace

// Binding stops at the first missing name, so one message is printed and the later fields stay
// unset.
bool AppDataBind(HMODULE m)
{
    return Bind(m, "VPLXDrvGetCaps", &g_Lib.getCaps) && Bind(m, "VPLXDrvGetDevmode", &g_Lib.getDevmode) &&
           Bind(m, "VPLXDrvGetDevmodeEx", &g_Lib.getDevmodeEx) && Bind(m, "ExcGetExclusive", &g_Lib.getExclusive) &&
           Bind(m, "ExcFreeExclusive", &g_Lib.freeExclusive) && Bind(m, "ExcGetWaterMarkList", &g_Lib.getWaterMarks) &&
           Bind(m, "ExcGetDriverDevmode", &g_Lib.getDriverDevmode);
}

// Answers how many words after rest[i] belong to the verb: 0 or more for a good data verb, -1
// without a message for a word that is no data verb, -2 after a message for wrong arguments. It
// needs neither the library nor a printer, so a command line can be checked before any work.
int AppDataVerbArgs(const std::vector<const char*>& rest, size_t i)
{
    const char* v = rest[i];
    if (!strcmp(v, "caps")) {
        size_t k = i + 1;
        UINT32 id;
        while (k < rest.size() && ParseId(rest[k], &id)) k++;
        // The loop takes words until one is not a number, which is then left as the next verb. For
        // "caps 2 0x10 watermarks" with i = 0, k stops at 3 and the count is 2.
        if (k == i + 1) {
            fprintf(stderr, "%s: caps needs at least one capability id (0 to 0xFFFFFFFF, decimal or 0x hexadecimal)%s%s%s\n",
                    kTool, k < rest.size() ? ", not \"" : "", k < rest.size() ? ToolVisible(rest[k]).c_str() : "",
                    k < rest.size() ? "\"" : "");
            return -2;
        }
        return (int)(k - i - 1);
    }
    if (!strcmp(v, "devmode")) {
        // The length is tested first, so rest[i + 1] is read only when it exists.
        if (i + 2 >= rest.size() || !IsKind(rest[i + 1])) {
            fprintf(stderr, "%s: devmode needs a KIND (reload, defaults, validate or complete) and a FILE\n", kTool);
            return -2;
        }
        if (!strcmp(rest[i + 1], "complete")) {
            if (i + 3 >= rest.size()) {
                fprintf(stderr, "%s: devmode complete needs the devmode FILE to read and the FILE to write\n", kTool);
                return -2;
            }
            return 3;
        }
        return 2;
    }
    if (!strcmp(v, "exc-devmode")) {
        if (i + 1 >= rest.size()) {
            fprintf(stderr, "%s: exc-devmode needs the FILE to write\n", kTool);
            return -2;
        }
        return 1;
    }
    if (!strcmp(v, "watermarks")) return 0;
    return -1;
}

// args must be the count AppDataVerbArgs gave for the same i. The file written is the last
// argument of devmode: rest[i + 2] for "devmode defaults OUT", rest[i + 3] for "devmode complete
// IN OUT". caps and watermarks write no file and give NULL.
const char* AppDataVerbOutput(const std::vector<const char*>& rest, size_t i, int args)
{
    if (args < 1) return NULL;
    if (!strcmp(rest[i], "devmode")) return rest[i + (size_t)args];
    if (!strcmp(rest[i], "exc-devmode")) return rest[i + 1];
    return NULL;
}

// Runs one verb and moves *i to its last argument, even when the work then fails. With caps at 0
// and two ids, *i becomes 2 and the next verb stands at 3.
int AppDataRunVerb(const char* printer, UINT32* handle, AppEnableFn enable, const std::vector<const char*>& verbs, size_t* i)
{
    const char* v = verbs[*i];
    int n = AppDataVerbArgs(verbs, *i);
    if (n < 0) return TOOL_EXIT_USAGE;
    size_t first = *i + 1;
    *i += (size_t)n;
    if (!strcmp(v, "caps")) {
        if (!EnsureHandle(printer, handle, enable)) return TOOL_EXIT_FAILED;
        for (size_t k = first; k < first + (size_t)n; k++) {
            UINT32 id = 0;
            // The result needs no test: AppDataVerbArgs counted only words that parse.
            ParseId(verbs[k], &id);
            ShowCaps(*handle, id);
        }
        return TOOL_EXIT_OK;
    }
    // Only "complete" has three arguments; the other kinds pass NULL as input, which RunDevmode
    // does not touch for them.
    if (!strcmp(v, "devmode"))
        return n == 3 ? RunDevmode(printer, handle, enable, verbs[first], verbs[first + 1], verbs[first + 2])
                      : RunDevmode(printer, handle, enable, verbs[first], NULL, verbs[first + 1]);
    if (!strcmp(v, "exc-devmode")) return RunExcDevmode(printer, verbs[first]);
    // watermarks is the one verb left, since AppDataVerbArgs has turned away every unknown word.
    return RunWatermarks(printer);
}

std::string EnableFailureText(const char* printer)
{
    std::string problem = ToolDescriptionProblemOf(ToolWide(printer).c_str());
    // An empty problem means either that the description reads whole or that the printer could not
    // be opened, so the general text names both possibilities.
    return problem.empty() ? "it cannot be opened, or its settings or memory failed" : problem;
}
