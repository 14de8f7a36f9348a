// The status verbs of vplxapp: the caller records of VPLXDrvGetStatus and VPLXDrvSetStatus as
// named fields. A get prints every field of the status's record; a set starts from what a get
// answers, changes the named fields and prints the statuses the rules changed with it; a
// verify gets the status and compares the named fields.
#include "status_verbs.h"
#include "tool_args.h"
#include "tool_text.h"
#include "vplxexc.h"
#include <stdio.h>
#include <string.h>
#include <string>

// Turns a status verb and its FIELD=VALUE texts into reads and writes at fixed offsets of a raw
// status record. A table picked by status id gives each field's name, offset and kind, and
// parsing, showing, changing and comparing all work from that table. The run path reads the record
// into a 1024-byte buffer, then prints it, compares the named fields, or overlays them and hands
// the whole record back. Arguments can be checked without a library or handle, and the run parses
// them again because nothing is kept between the two steps. The tables are function statics, so
// pointers into them stay valid until the program ends.
static const char kTool[] = "vplxapp";

namespace {

// The kind fixes a number's width: U32 is four bytes unsigned, I16 two bytes signed. TEXT is a
// fixed area whose string ends at the first NUL or at the end of the area.
enum Kind { U32, I16, TEXT };

// One named place in a record. Only TEXT uses the size; numbers carry 0 there, because Apply, Show
// and Matches take their width from the kind.
struct Field {
    const char* name;
    UINT32 offset;
    Kind kind;
    UINT32 size;  // bytes of a text field
};

// One record shape shared by the status ids listed with it. Bytes between the named fields are
// neither printed nor settable, but a set carries them along as the get answered them.
struct Layout {
    std::vector<UINT32> ids;
    UINT32 size;
    std::vector<Field> fields;
};

// A new row must keep its fields inside the first 512 bytes, because Matches copies just that much
// of the record. No id may stand in two rows, since LayoutOf takes the first match.
const std::vector<Layout>& Layouts()
{
    // Text areas may touch: in the first row, password4 covers bytes 21 to 25 and stored4 starts
    // at 26. A wrong size here would let Apply clear the start of the neighbouring field.
    static const std::vector<Layout> layouts = {
        {{10, 26},
         484,
         {{"version", 0, U32, 0},
          {"type", 4, U32, 0},
          {"flags", 8, U32, 0},
          {"user", 12, TEXT, 9},
          {"password4", 21, TEXT, 5},
          {"stored4", 26, TEXT, 5},
          {"owner", 31, TEXT, 17},
          {"document", 48, TEXT, 17},
          {"merge", 65, TEXT, 65},
          {"overlay", 130, TEXT, 260},
          {"password8", 390, TEXT, 9},
          {"stored8", 399, TEXT, 9},
          {"shared", 480, U32, 0}}},
        {{50},
         300,
         {{"version", 0, U32, 0},
          {"sub", 4, U32, 0},
          {"text8", 8, TEXT, 16},
          {"value24", 24, U32, 0},
          {"value28", 28, U32, 0},
          {"text40", 40, TEXT, 21}}},
        {{16}, 420, {{"version", 0, U32, 0},       {"kind", 4, U32, 0},          {"position", 8, U32, 0},
                     {"opaque", 12, U32, 0},       {"firstpage", 16, U32, 0},    {"style", 20, U32, 0},
                     {"effect", 24, U32, 0},       {"color", 28, U32, 0},        {"density", 32, U32, 0},
                     {"size", 36, U32, 0},         {"angle", 40, U32, 0},        {"text", 44, TEXT, 33},
                     {"font", 77, TEXT, 32},       {"image", 109, TEXT, 260},    {"pitch", 372, U32, 0},
                     {"textpattern", 376, U32, 0}, {"tilepattern", 380, U32, 0}, {"tilecolor", 384, U32, 0},
                     {"tiledensity", 388, U32, 0}, {"tilemask", 392, U32, 0},    {"flags", 396, U32, 0},
                     {"hidden", 400, U32, 0},      {"twoplane", 412, U32, 0},    {"order", 416, U32, 0}}},
        {{67},
         40,
         {{"version", 0, U32, 0},
          {"switch", 4, U32, 0},
          {"operation", 8, U32, 0},
          {"count", 12, U32, 0},
          {"number", 16, U32, 0},
          {"start", 20, U32, 0},
          {"kind", 24, U32, 0},
          {"tray", 28, U32, 0},
          {"print", 32, U32, 0},
          {"end", 36, U32, 0}}},
        {{63},
         56,
         {{"version", 0, U32, 0},
          {"tray", 4, U32, 0},
          {"paper", 8, U32, 0},
          {"orientation", 12, U32, 0},
          {"media", 16, U32, 0},
          {"lock", 20, U32, 0}}},
        {{39, 40, 41, 42, 43, 46, 267, 269},
         32,
         {{"version", 0, U32, 0},
          {"v0", 8, I16, 0},
          {"v1", 10, I16, 0},
          {"v2", 12, I16, 0},
          {"v3", 14, I16, 0},
          {"v4", 16, I16, 0},
          {"v5", 18, I16, 0},
          {"v6", 20, I16, 0},
          {"v7", 22, I16, 0},
          {"v8", 24, I16, 0},
          {"v9", 26, I16, 0},
          {"v10", 28, I16, 0},
          {"v11", 30, I16, 0}}},
    };
    return layouts;
}

// The shape for an id that no row of Layouts lists. Its own id list is empty because it is reached
// only as the fallback of LayoutOf.
const Layout& ValueLayout()
{
    static const Layout value = {{},
                                 32,
                                 {{"version", 0, U32, 0},
                                  {"value", 4, U32, 0},
                                  {"second", 8, U32, 0},
                                  {"third", 12, U32, 0},
                                  {"fourth", 16, U32, 0},
                                  {"switch", 28, U32, 0}}};
    return value;
}

// Answers a layout for any id, so an id without a row is no error here; whether the status exists
// is left for the library to say when it is read.
const Layout& LayoutOf(UINT32 id)
{
    for (const Layout& l : Layouts())
        for (UINT32 i : l.ids)
            if (i == id) return l;
    return ValueLayout();
}

// Names compare exactly, case included. The pointer goes into the layout's own vector, so the
// layout must outlive it, as the static tables do.
const Field* FindField(const Layout& l, const std::string& name)
{
    for (const Field& f : l.fields)
        if (name == f.name) return &f;
    return nullptr;
}

// "ID", or for a get "ID:FIELD=VALUE,..." (the fields a get reads, as the tray id of 63).
bool ParseId(const char* text, UINT32* id, std::string* inputs = nullptr)
{
    std::string all = text;
    size_t colon = all.find(':');
    // For "63:tray=2" the inputs become "tray=2" and the number "63". A bare "63:" leaves the
    // inputs empty and so counts as a plain get.
    if (inputs) *inputs = colon == std::string::npos ? "" : all.substr(colon + 1);
    std::string number = all.substr(0, colon);
    // A null inputs pointer is how the caller says that the verb takes no fields after the id.
    if (colon != std::string::npos && !inputs) {
        fprintf(stderr, "%s: only get-status takes ID:FIELD=VALUE,...\n", kTool);
        return false;
    }
    uint64_t n;
    // The upper limit of 512 matches the 64-byte change bitmap that a set reads back, one bit for
    // each id.
    if (!ToolDecimalArg(kTool, "the status id", number.c_str(), 1, 512, &n)) return false;
    *id = (UINT32)n;
    return true;
}

// One parsed pair. A number is held as magnitude and sign, so that -32768 can be range-checked
// before it is narrowed; a text leaves both at their defaults.
struct Assignment {
    const Field* field;
    std::string text;
    uint64_t number;
    bool negative;
};

// FIELD=VALUE,... against the layout; one line and false on a mistake.
bool ParseAssignments(const Layout& l, const char* list, std::vector<Assignment>* out)
{
    std::string all = list;
    size_t start = 0;
    // The test is <= so that an empty list or a trailing comma still yields one empty item, which
    // is then refused: "paper=9," fails instead of being quietly accepted.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        std::string item = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The first equals sign splits the pair, so a text value may hold more of them. It cannot
        // hold a comma, which has already ended the item.
        size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            fprintf(stderr, "%s: \"%s\" is no FIELD=VALUE pair\n", kTool, ToolVisible(item.c_str()).c_str());
            return false;
        }
        std::string name = item.substr(0, eq), value = item.substr(eq + 1);
        const Field* f = FindField(l, name);
        if (!f) {
            std::string names;
            for (const Field& g : l.fields) names += std::string(names.empty() ? "" : ", ") + g.name;
            fprintf(stderr, "%s: the record has no field %s (fields: %s)\n", kTool, ToolVisible(name.c_str()).c_str(),
                    names.c_str());
            return false;
        }
        Assignment a = {f, value, 0, false};
        if (f->kind == TEXT) {
            // The limit counts bytes and leaves room for the closing NUL: user has 9 bytes and
            // takes at most 8. An empty value passes and clears the field.
            if (value.size() >= f->size) {
                fprintf(stderr, "%s: the text of %s is longer than %u bytes\n", kTool, f->name, f->size - 1);
                return false;
            }
        } else {
            const char* digits = value.c_str();
            // Only I16 takes a minus sign. It is stripped before the digits are checked, and the
            // limit rises from 32767 to 32768 to admit the lowest 16-bit value.
            a.negative = f->kind == I16 && digits[0] == '-';
            if (!ToolNumberArg(kTool, f->name, a.negative ? digits + 1 : digits, 0,
                               f->kind == I16 ? (a.negative ? 32768 : 32767) : 4294967295ull, &a.number))
                return false;
        }
        // A field named twice is kept twice. Apply runs in list order, so in a set the later value
        // wins.
        out->push_back(a);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

// Writes one parsed value into the record. It makes no checks of its own: the range and length
// limits were enforced by ParseAssignments, and the buffer must reach past the field's end.
void Apply(BYTE* r, const Assignment& a)
{
    const Field* f = a.field;
    if (f->kind == TEXT) {
        // The whole area is cleared first, so a short text leaves no tail of a longer one behind
        // and always ends in a NUL.
        memset(r + f->offset, 0, f->size);
        memcpy(r + f->offset, a.text.data(), a.text.size());
    } else if (f->kind == I16) {
        // The negation is done in 64 bits, where 32768 becomes -32768 without overflow, and only
        // then narrowed.
        INT16 v = (INT16)(a.negative ? -(int64_t)a.number : (int64_t)a.number);
        memcpy(r + f->offset, &v, 2);
    } else {
        UINT32 v = (UINT32)a.number;
        memcpy(r + f->offset, &v, 4);
    }
}

// Gives the field as the tool prints it: texts quoted and passed through ToolVisible, numbers in
// decimal.
std::string Show(const BYTE* r, const Field& f)
{
    if (f.kind == TEXT) {
        std::string t;
        // The size bound comes before the byte is read, so an area filled to its last byte without
        // a NUL does not run on into the next field.
        for (UINT32 i = 0; i < f.size && r[f.offset + i]; i++) t += (char)r[f.offset + i];
        return "\"" + ToolVisible(t.c_str()) + "\"";
    }
    if (f.kind == I16) {
        INT16 v;
        memcpy(&v, r + f.offset, 2);
        return std::to_string(v);
    }
    UINT32 v;
    memcpy(&v, r + f.offset, 4);
    return std::to_string(v);
}

// Compares by applying the wanted value to a copy of the record, so a value is encoded in the same
// way as for a set. The record must be at least 512 bytes long. Texts get a second comparison in
// their shown form, because bytes left after the NUL would make equal strings differ in memcmp.
bool Matches(const BYTE* r, const Assignment& a)
{
    std::vector<BYTE> want(r, r + 512);
    Apply(want.data(), a);
    return memcmp(want.data() + a.field->offset, r + a.field->offset,
                  a.field->kind == TEXT  ? a.field->size
                  : a.field->kind == I16 ? 2
                                         : 4) == 0 ||
           (a.field->kind == TEXT && Show(r, *a.field) == Show(want.data(), *a.field));
}

struct Calls {
    VPLXDrvGetStatusFn get;
    VPLXDrvSetStatusFn set;
    VPLXDrvHandleFn lastError;
};

// Looks up all three exports before judging, so one message covers any that are missing.
bool Bind(HMODULE m, Calls* c)
{
    c->get = reinterpret_cast<VPLXDrvGetStatusFn>(reinterpret_cast<void*>(GetProcAddress(m, "VPLXDrvGetStatus")));
    c->set = reinterpret_cast<VPLXDrvSetStatusFn>(reinterpret_cast<void*>(GetProcAddress(m, "VPLXDrvSetStatus")));
    c->lastError = reinterpret_cast<VPLXDrvHandleFn>(reinterpret_cast<void*>(GetProcAddress(m, "VPLXDrvGetLastError")));
    if (!c->get || !c->set || !c->lastError) fprintf(stderr, "%s: vplxexc.dll has no status exports\n", kTool);
    return c->get && c->set && c->lastError;
}

// Words for the library's last error. Code 6 also steers Fetch, which answers it by trying a lower
// record version.
const char* ErrorText(INT32 code)
{
    switch (code) {
    case 2: return "the status is not enabled or not available";
    case 5: return "no record";
    case 6: return "the record version needs another interface version";
    case 7: return "the rules or the checks refused the request";
    case 8: return "the font is not installed";
    case 9: return "there is no current watermark";
    case 10: return "the file is not acceptable";
    case 11: return "a text holds characters that are not allowed";
    case 12: return "the sub-command cannot be set";
    case 13: return "the sub-command cannot be read";
    case 14: return "administrator rights are needed";
    case 15: return "the request conflicts with another setting";
    case 100: return "unknown status, printer not reachable or out of memory";
    case 1000: return "the colour profile does not allow it";
    case -1: return "the library gives no reason below interface version 9";
    default: return "the library refused";
    }
}

// Gets the record into `r` (already holding the fields the get reads, as the tray id) at the
// highest record version the row and the interface version allow: its size, or -1 after one
// line on standard error.
INT32 Fetch(const Calls& c, UINT32 handle, UINT32 id, std::vector<BYTE>* r)
{
    // The caller's input fields are kept aside, so that each attempt starts from them and not from
    // what an earlier call wrote into the buffer.
    std::vector<BYTE> given = *r;
    given.resize(1024, 0);
    // Version 0 answers the row's own highest version in the record.
    std::vector<BYTE> probe = given;
    INT32 got = c.get(handle, id, probe.data(), 0);
    UINT32 highest;
    memcpy(&highest, probe.data(), 4);
    if (got >= 0 && highest > 1) {
        // Steps down only while the library answers error 6. With a highest version of 3, a
        // refusal with 6 at 3 leads to a try at 2, and a success there ends the loop; any other
        // error ends it at once.
        for (UINT32 v = highest; v >= 1; v--) {
            *r = given;
            got = c.get(handle, id, r->data(), v);
            if (got >= 0 || c.lastError(handle) != 6) break;
        }
    } else {
        *r = got >= 0 ? probe : given;
        // With 1 as the highest version there is nothing to step down to, so the record is read
        // once at version 1. The probe's own answer stays in use only when it reports 0.
        if (got >= 0 && highest == 1) {
            *r = given;
            got = c.get(handle, id, r->data(), 1);
        }
    }
    if (got < 0) {
        INT32 e = c.lastError(handle);
        fprintf(stderr, "%s: status %u cannot be read: %s (last error %d)\n", kTool, id, ErrorText(e), e);
        return -1;
    }
    return got;
}

}  // namespace

// Callers use the count both to recognise a status verb and to step over its arguments. A verb
// added here also needs its own branch in StatusVerbRun, where whatever is neither get nor verify
// is carried out as a set.
int StatusVerbArity(const char* verb)
{
    if (!strcmp(verb, "get-status")) return 1;
    if (!strcmp(verb, "set-status") || !strcmp(verb, "verify-status")) return 2;
    return -1;
}

bool StatusVerbCheck(const char* verb, const std::vector<const char*>& args)
{
    int arity = StatusVerbArity(verb);
    if (arity < 0) return false;
    // The caller cuts the argument list at the end of the command line, so too few arguments show
    // up here as a short count.
    if ((int)args.size() != arity) {
        fprintf(stderr, "%s: %s needs %s\n", kTool, verb, arity == 1 ? "a status id" : "a status id and FIELD=VALUE,...");
        return false;
    }
    UINT32 id;
    std::string inputs;
    if (!ParseId(args[0], &id, arity == 1 ? &inputs : nullptr)) return false;
    std::vector<Assignment> list;
    if (arity == 1) return inputs.empty() || ParseAssignments(LayoutOf(id), inputs.c_str(), &list);
    return ParseAssignments(LayoutOf(id), args[1], &list);
}

// Reads the record first for all three verbs. Unlike caps and devmode, it does not enable the
// printer itself, so a handle of 0 is answered as a usage error.
int StatusVerbRun(HMODULE library, UINT32 handle, const char* verb, const std::vector<const char*>& args)
{
    Calls c;
    UINT32 id;
    std::string inputs;
    bool isGet = !strcmp(verb, "get-status");
    if (!Bind(library, &c) || !ParseId(args[0], &id, isGet ? &inputs : nullptr)) return TOOL_EXIT_USAGE;
    if (!handle) {
        fprintf(stderr, "%s: %s needs an enabled printer (enable first)\n", kTool, verb);
        return TOOL_EXIT_USAGE;
    }
    const Layout& l = LayoutOf(id);
    std::vector<Assignment> list, given;
    if (args.size() > 1 && !ParseAssignments(l, args[1], &list)) return TOOL_EXIT_USAGE;
    if (!inputs.empty() && !ParseAssignments(l, inputs.c_str(), &given)) return TOOL_EXIT_USAGE;
    // The fields the get itself reads (the tray of 63, the sub-command of 50) go in first.
    std::vector<BYTE> r(1024, 0);
    for (const Assignment& a : given) Apply(r.data(), a);
    // These fields select which record the get answers. For "63 tray=2,paper=9" the tray must be 2
    // before the read; otherwise the set would start from the values read with tray 0 and store
    // them under tray 2.
    for (const Assignment& a : list)
        if (!isGet && ((id == 63 && !strcmp(a.field->name, "tray")) || (id == 50 && !strcmp(a.field->name, "sub")) ||
                       (id == 67 && !strcmp(a.field->name, "number"))))
            Apply(r.data(), a);
    INT32 size = Fetch(c, handle, id, &r);
    if (size < 0) return TOOL_EXIT_FAILED;
    if (isGet) {
        printf("status %u: %d bytes\n", id, size);
        for (const Field& f : l.fields) printf("  %s=%s\n", f.name, Show(r.data(), f).c_str());
        return TOOL_EXIT_OK;
    }
    if (!strcmp(verb, "verify-status")) {
        bool all = true;
        // No early exit: each named field gets its line even after one differs. Two different
        // numbers for the same field can never both match, so such a list fails.
        for (const Assignment& a : list) {
            bool ok = Matches(r.data(), a);
            all = all && ok;
            printf("  %s=%s %s\n", a.field->name, Show(r.data(), *a.field).c_str(), ok ? "matches" : "differs");
        }
        printf("verify-status %u: %s\n", id, all ? "verified" : "not verified");
        return all ? TOOL_EXIT_OK : TOOL_EXIT_FAILED;
    }
    // The named values go over the record just read, so the fields not named return to the library
    // as it gave them.
    for (const Assignment& a : list) Apply(r.data(), a);
    BYTE changed[64] = {0};
    INT32 result = c.set(handle, id, r.data(), changed, 0);
    if (result < 0) {
        INT32 e = c.lastError(handle);
        fprintf(stderr, "%s: status %u was not set: %s (last error %d)\n", kTool, id, ErrorText(e), e);
        return TOOL_EXIT_FAILED;
    }
    std::string ids;
    // The bitmap runs from the highest bit down, starting at id 1. Id 10 is byte 1, mask 0x40; id
    // 63 is byte 7, mask 0x02; id 512 is the last bit of byte 63.
    for (UINT32 n = 1; n <= 512; n++)
        if (changed[(n - 1) / 8] & (0x80 >> ((n - 1) % 8))) ids += (ids.empty() ? "" : " ") + std::to_string(n);
    printf("set-status %u: %d\n", id, result);
    printf("changed: %s\n", ids.empty() ? "(none)" : ids.c_str());
    return TOOL_EXIT_OK;
}
