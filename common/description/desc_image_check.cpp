// Relocation of a description image with its check, in one linear pass per section.
//
// The block may come from a cache file written by anyone (its checksum proves nothing about
// its author), so nothing in it is trusted. The section table says where the records of each
// kind lie; a reference is good only when it reaches the start of a record inside the section
// of the kind it must reach (for records of fixed size, a whole number of records from the
// section's start), so the kind of every record is known from where it lies and no map of the
// block is needed. Each section is then checked and relocated front to back, every record once,
// whether or not anything reaches it:
//   - fixed-size records: every reference field is checked and turned into an address; list
//     links of the feature area reach a record of the same section at a lower offset, those of
//     the rule entries and rule sets the record right after, so no list has a cycle;
//   - arrays (a tray's papers, a font table's two name arrays, the two font lists) are owned by
//     their record: they follow one another in their section in the order of their records,
//     each where the previous one ended, and together fill the section, which gives every array
//     its exact extent;
//   - texts need no walk: a text section ends with a NUL, so every text that starts inside it
//     ends inside it; a command string's own length is checked against its section and its NUL;
//   - condition programs are validated all at once (desc_image_programs.cpp), which gives a byte
//     per 8-byte unit of their section where a program starts; a reference must reach one;
//   - the name and font arrays hold references only, each checked like a field.
// Then the node list is walked from the header (every slot must name a node of the list, of its
// own item: the walk counts the nodes their item's slot holds, which must be as many as the
// slots that are not empty) and the templates from the header's five: a template or template
// node reached twice or nested deeper than DESC_IMAGE_MAX_TEMPLATE_DEPTH is refused, so every
// walk of the relocated image ends and no template is expanded more than once. One bit per
// 8-byte unit of the template sections remembers the visited ones.
//
// The rule area (the programs and the rule records, the sections from the header's end to the
// printable areas) holds no reference out of itself, and only three kinds of reference lead
// into it: a node's rule set, the header's first rule set and a template's condition. The
// option area (the option records of the four list kinds, and the printable areas, tray paper
// arrays and font-table name arrays that only they reach) leads only to itself and to texts,
// and only a node's value leads into it. So the check comes in two parts:
// DescRelocateImageLazily checks everything else (those references only against the bounds of
// their sections: a template's condition on a unit, a rule set or a node's first option on a
// record's start), and DescCheckImageRules the two areas, with the program starts the
// templates' conditions must reach. A parsed image takes both at once (DescRelocateImage); a
// cache file's load takes the first and leaves the second for the first use of the rules or of
// any node's options (desc_image_rules.cpp). The load writes each node's own offset into the
// node, so that the option accessor finds the image from a node alone.
//
// The table of record kinds below is the one description of the fields; the check of a section
// is compiled once per kind from it (CheckRecordsOf), so each section runs a straight loop with
// its fields' tests fixed, not an interpreter of the table, and the bounds of the sections its
// fields reach held in locals.
#include "desc_image_kinds.h"

// ---------------------------------------------------------------------------------------------
// Record kinds

enum {
    F_NEXT = 0x01,      // the list link: a record of the same kind at a lower offset
    F_TAGGED = 0x02,    // holds offset * 16 + 1
    F_CONTIG = 0x04,    // with F_NEXT: the link reaches the record right after this one
    F_REQUIRED = 0x08,  // must not be 0
    F_ARRAY = 0x20,     // an owned array: its count is the i32 at countOffset (0 exactly when there is none)
    F_LENGTH = 0x40,    // a command string: its length is the u64 at countOffset
};

typedef struct _KindField {
    UINT16 offset;
    BYTE target;
    BYTE flags;
    UINT16 countOffset;
} KindField;

#define KIND_FIELDS 8
typedef struct _KindRow {
    const char* name;
    UINT32 size;      // 0 for the kinds of variable size
    UINT32 nodeKind;  // template nodes: the kind word their +8 holds
    KindField fields[KIND_FIELDS];
} KindRow;

static constexpr KindRow g_kinds[DRK_COUNT] = {
    /* NONE */ {"none", 0, 0, {}},
    /* NODE */
    {"feature node", 48, 0, {{0, DRK_NODE, F_NEXT}, {8, DRK_COMMANDS, 0}, {16, DRK_RULESET, 0}, {24, DRK_VALUE, 0}}},
    /* COMMANDS */ {"command record", 16, 0, {{0, DRK_TEXT, 0}, {8, DRK_TEXT, 0}}},
    /* OPTION */ {"option", 24, 0, {{0, DRK_OPTION, F_NEXT}, {16, DRK_TEXT, 0}}},
    /* PAPER */
    {"paper option", 40, 0, {{0, DRK_PAPER, F_NEXT}, {16, DRK_TEXT, 0}, {32, DRK_AREA, 0}}},
    /* AREA */ {"printable area", 40, 0, {{0, DRK_AREA, F_NEXT}}},
    /* SLOT */
    {"tray option", 40, 0, {{0, DRK_SLOT, F_NEXT}, {16, DRK_TEXT, 0}, {32, DRK_U16S, F_ARRAY, 24}}},
    /* FONTTABLE */
    {"font-table option",
     48,
     0,
     {{0, DRK_FONTTABLE, F_NEXT}, {16, DRK_TEXT, 0}, {32, DRK_TEXTREFS, F_ARRAY, 24}, {40, DRK_TEXTREFS, F_ARRAY, 24}}},
    /* BOOLEAN */ {"boolean value", 24, 0, {{8, DRK_TEXT, 0}, {16, DRK_TEXT, 0}}},
    /* NUMERIC */ {"numeric value", 24, 0, {}},
    /* STRING */ {"string value", 8, 0, {}},
    /* FONT */ {"device font", 16, 0, {{8, DRK_TEXT, 0}}},
    /* TEMPLATE */
    {"template", 24, 0, {{0, DRK_PROGRAM, F_TAGGED}, {8, DRK_TNODE, 0}, {16, DRK_TNODE, 0}}},
    /* TNODE_GROUP */ {"template group node", 24, DESC_TNODE_GROUP, {{0, DRK_TNODE, 0}}},
    /* TNODE_STRING */
    {"template string node", 32, DESC_TNODE_STRING, {{0, DRK_TNODE, 0}, {24, DRK_BYTES, F_LENGTH, 16}}},
    /* TNODE_COMMAND */
    {"template command node", 24, DESC_TNODE_COMMAND, {{0, DRK_TNODE, 0}, {16, DRK_TEMPLATE, F_REQUIRED}}},
    /* TNODE_FONT */ {"template font node", 16, DESC_TNODE_FONT, {{0, DRK_TNODE, 0}}},
    /* RULESET */
    {"rule set",
     72,
     0,
     {{0, DRK_RULESET, F_NEXT | F_CONTIG},
      {8, DRK_PROGRAM, F_TAGGED},
      {16, DRK_PROGRAM, F_TAGGED},
      {24, DRK_CONDITION, F_TAGGED},
      {32, DRK_ALERT, F_TAGGED},
      {40, DRK_GROUP, F_TAGGED},
      {48, DRK_GROUP, F_TAGGED},
      {56, DRK_PROGRAM, F_TAGGED}}},
    /* CONDITION */
    {"option condition",
     40,
     0,
     {{0, DRK_CONDITION, F_NEXT | F_CONTIG | F_TAGGED},
      {8, DRK_PROGRAM, F_TAGGED},
      {16, DRK_PROGRAM, F_TAGGED},
      {24, DRK_PROGRAM, F_TAGGED}}},
    /* ACTION */ {"action", 24, 0, {{0, DRK_ACTION, F_NEXT | F_CONTIG | F_TAGGED}}},
    /* GROUP */
    {"action group",
     24,
     0,
     {{0, DRK_GROUP, F_NEXT | F_CONTIG | F_TAGGED}, {8, DRK_PROGRAM, F_TAGGED}, {16, DRK_ACTION, F_TAGGED}}},
    /* ANSWER */
    {"alert answer", 32, 0, {{0, DRK_ANSWER, F_NEXT | F_CONTIG | F_TAGGED}, {16, DRK_GROUP, F_TAGGED}}},
    /* ALERT */
    {"alert", 32, 0, {{0, DRK_ALERT, F_NEXT | F_CONTIG | F_TAGGED}, {8, DRK_PROGRAM, F_TAGGED}, {24, DRK_ANSWER, F_TAGGED}}},
    /* TEXT */ {"text", 0, 0, {}},
    /* WTEXT */ {"wide text", 0, 0, {}},
    /* BYTES */ {"command string", 0, 0, {}},
    /* U16S */ {"paper array", 0, 0, {}},
    /* TEXTREFS */ {"name array", 0, 0, {}},
    /* FONTREFS */ {"font list", 0, 0, {}},
    /* PROGRAM */ {"condition program", 0, 0, {}},
    /* VALUE */ {"node value", 0, 0, {}},
    /* TNODE */ {"template node", 0, 0, {}},
};

// The sections of a block, in block order: the rule area, the feature area, the text area.
static constexpr BYTE g_sections[DESC_SECTION_COUNT] = {
    DRK_PROGRAM,       DRK_CONDITION,  DRK_ACTION,   DRK_GROUP,    DRK_ANSWER,      DRK_ALERT,
    DRK_RULESET,       DRK_AREA,       DRK_U16S,     DRK_TEXTREFS, DRK_OPTION,      DRK_PAPER,
    DRK_SLOT,          DRK_FONTTABLE,  DRK_BOOLEAN,  DRK_NUMERIC,  DRK_STRING,      DRK_COMMANDS,
    DRK_NODE,          DRK_TEXT,       DRK_BYTES,    DRK_WTEXT,    DRK_TNODE_GROUP, DRK_TNODE_STRING,
    DRK_TNODE_COMMAND, DRK_TNODE_FONT, DRK_TEMPLATE, DRK_FONT,     DRK_FONTREFS,
};

// The template records and nodes lie in sections one after the other, the template nodes first
// and the templates last: the walk of the templates marks them in one run of bits.
static constexpr BOOL TemplateSectionsFollowEachOther()
{
    const BYTE order[5] = {DRK_TNODE_GROUP, DRK_TNODE_STRING, DRK_TNODE_COMMAND, DRK_TNODE_FONT, DRK_TEMPLATE};
    for (UINT32 i = 0; i + 5 <= DESC_SECTION_COUNT; i++) {
        if (g_sections[i] != order[0]) continue;
        for (UINT32 k = 1; k < 5; k++)
            if (g_sections[i + k] != order[k]) return FALSE;
        return TRUE;
    }
    return FALSE;
}

// The four kinds a template node reference may reach.
static const BYTE g_templateNodeKinds[4] = {DRK_TNODE_GROUP, DRK_TNODE_STRING, DRK_TNODE_COMMAND, DRK_TNODE_FONT};

BYTE DescImageSectionKind(UINT32 index) { return index < DESC_SECTION_COUNT ? g_sections[index] : (BYTE)DRK_NONE; }

UINT32 DescImageSectionIndex(BYTE kind)
{
    for (UINT32 i = 0; i < DESC_SECTION_COUNT; i++)
        if (g_sections[i] == kind) return i;
    return DESC_SECTION_COUNT;
}

// ---------------------------------------------------------------------------------------------
// Kinds of values and template nodes

// Only the eight kinds have a value writer; a type word that combines kinds ("PickOne|PickMany",
// "PickPage|PickSlot", ...) names none of them, and its node holds no value in the image.
typedef struct _ValueKindPair {
    UINT16 type;  // the kind bits of a type word
    BYTE kind;
} ValueKindPair;
static constexpr ValueKindPair g_valueKindPairs[] = {
    {DESC_TYPE_PICKONE, DRK_OPTION},  {DESC_TYPE_PICKMANY, DRK_OPTION},   {DESC_TYPE_PICKPAGE, DRK_PAPER},
    {DESC_TYPE_PICKSLOT, DRK_SLOT},   {DESC_TYPE_FONTTBL, DRK_FONTTABLE}, {DESC_TYPE_BOOLEAN, DRK_BOOLEAN},
    {DESC_TYPE_NUMERIC, DRK_NUMERIC}, {DESC_TYPE_STRING, DRK_STRING},
};

// The check asks for the kind of every node's value: a table lookup instead of a chain of
// compares. (k ^ k >> 5) & 63 gives each of the eight kind values a row of its own; the row
// holds the kind value it stands for, so any other type word finds DRK_NONE.
static constexpr UINT32 ValueKindRow(UINT16 type) { return (UINT32)(type ^ (type >> 5)) & 63u; }
typedef struct _ValueKindTable {
    ValueKindPair rows[64];
} ValueKindTable;
static constexpr ValueKindTable MakeValueKindTable()
{
    ValueKindTable t = {};
    for (const ValueKindPair& pair : g_valueKindPairs) t.rows[ValueKindRow(pair.type)] = pair;
    return t;
}
static constexpr ValueKindTable g_valueKinds = MakeValueKindTable();
static constexpr BOOL ValueKindRowsDistinct()
{
    for (const ValueKindPair& pair : g_valueKindPairs)
        if (g_valueKinds.rows[ValueKindRow(pair.type)].type != pair.type) return FALSE;
    return TRUE;
}
static_assert(ValueKindRowsDistinct(), "every value kind has a row of its own");

static inline BYTE ValueKindOf(UINT16 type)
{
    const UINT16 kind = DESC_KIND(type);
    const ValueKindPair row = g_valueKinds.rows[ValueKindRow(kind)];
    return row.type == kind ? row.kind : (BYTE)DRK_NONE;
}

BYTE DescImageValueKind(UINT16 type) { return ValueKindOf(type); }

BYTE DescImageTemplateNodeKind(UINT64 kind)
{
    switch (kind) {
    case DESC_TNODE_GROUP: return DRK_TNODE_GROUP;
    case DESC_TNODE_STRING: return DRK_TNODE_STRING;
    case DESC_TNODE_COMMAND: return DRK_TNODE_COMMAND;
    case DESC_TNODE_FONT: return DRK_TNODE_FONT;
    default: return DRK_NONE;
    }
}

UINT32 DescImageRecordSize(BYTE kind) { return kind < DRK_COUNT ? g_kinds[kind].size : 0; }

// ---------------------------------------------------------------------------------------------
// The check

#define UNIT 8u
// The sections follow the header, each a whole number of units: every section starts at a unit.
static_assert(DESC_HEADER_SIZE % UNIT == 0, "sections start at a unit");

typedef struct _Check {
    BYTE* base;
    UINT64 records;           // end of the records' part: the section table's offset
    UINT64 start[DRK_COUNT];  // the section of each kind (empty for DRK_NONE and the placeholders)
    UINT64 end[DRK_COUNT];
    UINT64 cursor[DRK_COUNT];  // where the next owned array of a section must start
    BYTE* marks;               // one bit per unit of the template sections, from markFrom
    UINT64 markFrom;
    BYTE* programStarts;   // a byte per unit of the program section (DescScanPrograms)
    DescBlockWatch watch;  // told before bytes are changed (NULL: nobody)
    void* watchContext;
    UINT64 seen;  // what the watch was told last
} Check;

static BOOL Fail(void) { return FALSE; }  // one place to stop in a debugger

// Tells the watch that the check is about to look at, and may change, bytes below upTo.
static void See(Check* c, UINT64 upTo)
{
    if (c->watch && upTo > c->seen) {
        c->watch(c->watchContext, upTo);
        c->seen = upTo;
    }
}

// Records are checked in runs of about this many bytes, each right after the watch saw it.
#define CHECK_RUN_BYTES 32768u

// The marks of visited templates and template nodes: a bit per unit of their sections.
static BOOL Marked(const Check* c, UINT64 off)
{
    const UINT64 unit = (off - c->markFrom) / UNIT;
    return (c->marks[unit / 8] >> (unit % 8)) & 1;
}
static void Mark(Check* c, UINT64 off)
{
    const UINT64 unit = (off - c->markFrom) / UNIT;
    c->marks[unit / 8] |= (BYTE)(1u << (unit % 8));
}

// Forces a function into its callers, so that a call with a constant record kind is compiled
// for that kind: the kind's row of g_kinds folds into constants, its field loop unrolls, and
// each section gets a straight loop of its own instead of an interpreter of the table.
#if defined(_MSC_VER)
#define CHECK_INLINE __forceinline
#define CHECK_UNROLL
#else
#define CHECK_INLINE inline __attribute__((always_inline))
#define CHECK_UNROLL _Pragma("GCC unroll 8")
#endif

// Lets IsRecord test "a whole number of records from the section's start" without a division:
// for a record of odd << shift bytes, rel is a multiple of it exactly when rel * inverse(odd)
// modulo 2^32, rotated right by shift bits, is at most 0xFFFFFFFF / size (rel < 2^32: sections
// lie below DESC_IMAGE_MAX_SIZE). The sizes are fixed, so the three numbers of each kind are
// worked out by the compiler; records of variable size start at any unit.
typedef struct _RecordTest {
    UINT32 shift;
    UINT32 inverse;
    UINT32 limit;
} RecordTest;
typedef struct _RecordTests {
    RecordTest rows[DRK_COUNT];
} RecordTests;
static constexpr RecordTest MakeRecordTest(UINT32 size)
{
    if (!size) size = UNIT;
    UINT32 odd = size, shift = 0;
    while (!(odd & 1)) {
        odd >>= 1;
        shift++;
    }
    UINT32 inverse = odd;  // right in 3 bits; each step doubles that
    for (int i = 0; i < 4; i++) inverse *= 2u - odd * inverse;
    return RecordTest{shift, inverse, 0xFFFFFFFFu / size};
}
static constexpr RecordTests MakeRecordTests()
{
    RecordTests t = {};
    for (int k = 0; k < DRK_COUNT; k++) t.rows[k] = MakeRecordTest(g_kinds[k].size);
    return t;
}
static constexpr RecordTests g_recordTests = MakeRecordTests();

// TRUE when off is where a record of the kind's section starts.
static CHECK_INLINE BOOL IsRecord(const Check* c, BYTE kind, UINT64 off)
{
    UINT64 rel = off - c->start[kind];
    if (rel >= c->end[kind] - c->start[kind]) return FALSE;
    const RecordTest t = g_recordTests.rows[kind];
    const UINT32 x = (UINT32)rel * t.inverse;
    return (UINT32)((x >> t.shift) | (x << ((32 - t.shift) & 31))) <= t.limit;
}

static inline void SetAddress(const Check* c, BYTE* field, UINT64 off)
{
    DescWriteU64(field, off ? (UINT64)(UINT_PTR)(c->base + off) : 0);
}

// The offset of an address the check wrote (0 for none).
static UINT64 OffsetOf(const Check* c, UINT64 address) { return address ? address - (UINT64)(UINT_PTR)c->base : 0; }

// The template-node section an offset lies in (DRK_NONE for none).
static BYTE TemplateNodeKindAt(const Check* c, UINT64 off)
{
    for (size_t i = 0; i < sizeof g_templateNodeKinds; i++) {
        BYTE kind = g_templateNodeKinds[i];
        if (off >= c->start[kind] && off < c->end[kind]) return kind;
    }
    return DRK_NONE;
}

// An owned array of count elements at off (a record start of its section): it must start where
// the previous array of the section ended and fit the section.
static BOOL TakeArray(Check* c, BYTE kind, UINT64 off, UINT64 count, UINT64 elementSize)
{
    if (off != c->cursor[kind] || count > (c->end[kind] - off) / elementSize) return Fail();
    c->cursor[kind] = off + ((count * elementSize + UNIT - 1) & ~(UINT64)(UNIT - 1));
    return c->cursor[kind] <= c->end[kind];
}

// Where the section a field reaches lies. A section's loop copies these out of the Check before
// it starts: its stores go through byte pointers, which may alias anything, and would otherwise
// make every field read the bounds again.
typedef struct _Bounds {
    UINT64 start;
    UINT64 span;  // end - start
} Bounds;

// Checks one reference field of the record at rec and turns it into an address. b holds the
// bounds of the field's target section (of the record's own section for a contiguous link;
// unused for the placeholders).
static CHECK_INLINE BOOL CheckField(Check* c, const KindField* f, Bounds b, const BYTE* starts, BYTE* base, BYTE* p,
                                    UINT64 rec, UINT64 size)
{
    BYTE* field = p + f->offset;
    UINT64 raw = DescReadU64(field);
    UINT64 count = 0;
    if (f->flags & F_ARRAY) {
        INT32 n = (INT32)DescReadU32(p + f->countOffset);
        if (n < 0 || (n == 0) != (raw == 0)) return Fail();
        count = (UINT64)n;
    }
    if (!raw) return (f->flags & F_REQUIRED) ? Fail() : TRUE;
    UINT64 off = raw;
    if ((f->flags & F_NEXT) && (f->flags & F_CONTIG)) {
        // The record right after this one, inside the section: one value only, tag and all.
        off = rec + size;
        if (raw != ((f->flags & F_TAGGED) ? off * 16 + 1 : off) || off - b.start >= b.span) return Fail();
        DescWriteU64(field, (UINT64)(UINT_PTR)(base + off));
        return TRUE;
    }
    if (f->flags & F_TAGGED) {
        // A raw value of 2^32 or more gives an offset past DESC_IMAGE_MAX_SIZE, which every
        // test below refuses. Every section starts at a multiple of 8 bytes, so for a program
        // reference the three bits above the tag are the offset's place in its unit: the tag
        // test takes that test along.
        if ((raw & (f->target == DRK_PROGRAM ? 0x7Fu : 0xFu)) != 1) return Fail();
        off = raw >> 4;
    }
    BYTE target = f->target;
    if ((f->flags & F_NEXT) && off + size == rec && rec != b.start) {
        // The record right before this one, where the builder puts the next of a list: a
        // record of the section at a lower offset, with no test of its own.
    } else {
        if (target == DRK_VALUE || target == DRK_TNODE) {
            target = target == DRK_VALUE ? ValueKindOf(DescReadU16(p + offsetof(FeatureNode, type)))
                                         : TemplateNodeKindAt(c, off);
            if (target == DRK_NONE || !IsRecord(c, target, off)) return Fail();
        } else {
            // A record of the target's section: its size is a constant here, so the test of a
            // whole number of records compiles to a multiplication.
            UINT64 rel = off - b.start;
            const UINT32 targetSize = g_kinds[target].size;
            const BOOL unitTested = (f->flags & F_TAGGED) && target == DRK_PROGRAM;
            if (rel >= b.span || (targetSize ? rel % targetSize : !unitTested && (rel & (UNIT - 1)))) return Fail();
            // Without the program starts (the rule area is checked later), only the unit is
            // tested here; the rule area's check tests the start (CheckTemplateConditions).
            if (target == DRK_PROGRAM && starts && !starts[rel / UNIT]) return Fail();
        }
        if ((f->flags & F_NEXT) && off >= rec) return Fail();
        if ((f->flags & F_ARRAY) && !TakeArray(c, target, off, count, target == DRK_U16S ? 2 : 8)) return Fail();
        if (f->flags & F_LENGTH) {
            // A command string ends, with its NUL, inside its section.
            UINT64 length = DescReadU64(p + f->countOffset);
            if (length < 1 || length > c->end[target] - off || base[off + length - 1] != 0) return Fail();
        }
    }
    DescWriteU64(field, (UINT64)(UINT_PTR)(base + off));
    return TRUE;
}

// Checks the records [from, to) of a section of fixed-size records and turns their references
// into addresses. Called with a constant kind, it is compiled once per kind.
static CHECK_INLINE BOOL CheckRecordsOf(Check* c, BYTE kind, UINT64 from, UINT64 to)
{
    const KindRow* row = &g_kinds[kind];
    const UINT64 size = row->size;
    const UINT64 end = to;
    BYTE* const base = c->base;
    const BYTE* const starts = c->programStarts;
    Bounds bounds[KIND_FIELDS];
    CHECK_UNROLL
    for (int i = 0; i < KIND_FIELDS; i++) {
        BYTE target = row->fields[i].target;
        bounds[i].start = target < DRK_VALUE ? c->start[target] : 0;
        bounds[i].span = target < DRK_VALUE ? c->end[target] - c->start[target] : 0;
    }
    for (UINT64 rec = from; rec < end; rec += size) {
        BYTE* p = base + rec;
        if (row->nodeKind && DescReadU64(p + 8) != row->nodeKind) return Fail();
        // Every node learns its offset from the block's start, by which DescNodeValue finds the
        // image.
        if (kind == DRK_NODE) DescWriteU32(p + offsetof(FeatureNode, imageOffset), (UINT32)rec);
        CHECK_UNROLL
        for (int i = 0; i < KIND_FIELDS; i++) {
            const KindField* f = &row->fields[i];
            if (!f->flags && !f->target) break;
            if (!CheckField(c, f, bounds[i], starts, base, p, rec, size)) return FALSE;
        }
    }
    return TRUE;
}

#define CHECK_KIND(kind) \
    case kind: return CheckRecordsOf(c, kind, from, to);

static BOOL CheckRecordRange(Check* c, BYTE kind, UINT64 from, UINT64 to)
{
    switch (kind) {
        CHECK_KIND(DRK_NODE)
        CHECK_KIND(DRK_COMMANDS)
        CHECK_KIND(DRK_OPTION)
        CHECK_KIND(DRK_PAPER)
        CHECK_KIND(DRK_AREA)
        CHECK_KIND(DRK_SLOT)
        CHECK_KIND(DRK_FONTTABLE)
        CHECK_KIND(DRK_BOOLEAN)
        CHECK_KIND(DRK_NUMERIC)
        CHECK_KIND(DRK_STRING)
        CHECK_KIND(DRK_FONT)
        CHECK_KIND(DRK_TEMPLATE)
        CHECK_KIND(DRK_TNODE_GROUP)
        CHECK_KIND(DRK_TNODE_STRING)
        CHECK_KIND(DRK_TNODE_COMMAND)
        CHECK_KIND(DRK_TNODE_FONT)
        CHECK_KIND(DRK_RULESET)
        CHECK_KIND(DRK_CONDITION)
        CHECK_KIND(DRK_ACTION)
        CHECK_KIND(DRK_GROUP)
        CHECK_KIND(DRK_ANSWER)
        CHECK_KIND(DRK_ALERT)
    default: return Fail();
    }
}

// Every record of a section, a run at a time: the watch sees each run just before it is
// checked, while it is still in the processor's cache.
static BOOL CheckRecords(Check* c, BYTE kind)
{
    const UINT64 end = c->end[kind], size = g_kinds[kind].size;
    const UINT64 run = c->watch ? (CHECK_RUN_BYTES / size) * size : end;
    for (UINT64 rec = c->start[kind]; rec < end;) {
        UINT64 stop = end - rec > run ? rec + run : end;
        See(c, stop);
        if (!CheckRecordRange(c, kind, rec, stop)) return FALSE;
        rec = stop;
    }
    return TRUE;
}

// Every element of a section of reference arrays: 0 (unless required) or a record of target.
static BOOL CheckReferenceArrays(Check* c, BYTE kind, BYTE target, BOOL required)
{
    See(c, c->end[kind]);
    for (UINT64 at = c->start[kind]; at < c->end[kind]; at += 8) {
        BYTE* field = c->base + at;
        UINT64 off = DescReadU64(field);
        if (!off ? required : !IsRecord(c, target, off)) return Fail();
        SetAddress(c, field, off);
    }
    return TRUE;
}

// The condition programs, one after the other (each padded to 8 bytes); where each one starts
// goes to programStarts.
static BOOL CheckPrograms(Check* c)
{
    const UINT64 start = c->start[DRK_PROGRAM];
    See(c, c->end[DRK_PROGRAM]);
    return DescScanPrograms(c->base + start, c->end[DRK_PROGRAM] - start, c->programStarts) ? TRUE : Fail();
}

// ---------------------------------------------------------------------------------------------
// The header

// A header reference: 0 or a record of the kind.
static BOOL HeaderRef(const Check* c, size_t fieldOffset, BYTE kind, UINT64* off)
{
    *off = DescReadU64(c->base + fieldOffset);
    return !*off || IsRecord(c, kind, *off);
}

// TRUE when the eight slots at p are all 0.
static BOOL EightEmpty(const BYTE* p)
{
    return ((DescReadU64(p) | DescReadU64(p + 8)) | (DescReadU64(p + 16) | DescReadU64(p + 24)) |
            (DescReadU64(p + 32) | DescReadU64(p + 40)) | (DescReadU64(p + 48) | DescReadU64(p + 56))) == 0;
}

// The node list, then the slots. The list's links were checked with the nodes (each reaches a
// node at a lower offset), so the walk ends and meets no node twice. A slot holds 0 or a node of
// the list of its own item: the walk counts the nodes that the slot of their item holds (each
// such slot once, as it holds one node), and the slots that are not 0 must be just as many.
static BOOL CheckNodeList(Check* c)
{
    UINT64 first;
    if (!HeaderRef(c, offsetof(DescImageHeader, firstNode), DRK_NODE, &first)) return Fail();
    BYTE* const base = c->base;
    UINT64 held = 0;
    for (UINT64 node = first; node;) {
        const BYTE* p = base + node;
        const UINT32 slot = DescImageSlotOffset(DescReadU16(p + offsetof(FeatureNode, itemId)));
        held += slot && DescReadU64(base + slot) == node;
        node = OffsetOf(c, DescReadU64(p));
    }
    SetAddress(c, base + offsetof(DescImageHeader, firstNode), first);
    // The three ranges of slots lie one after the other. Most slots are empty: a run of eight
    // is passed over with one test.
    static_assert(offsetof(DescImageHeader, slotsHigh) == offsetof(DescImageHeader, slotsLow) + 8 * DESC_SLOTS_LOW &&
                      offsetof(DescImageHeader, slotsMid) == offsetof(DescImageHeader, slotsHigh) + 8 * DESC_SLOTS_HIGH,
                  "the slots are contiguous");
    const UINT32 count = DESC_SLOTS_LOW + DESC_SLOTS_HIGH + DESC_SLOTS_MID;
    BYTE* const slots = base + offsetof(DescImageHeader, slotsLow);
    const UINT64 address = (UINT64)(UINT_PTR)base;
    UINT64 filled = 0;
    UINT32 i = 0;
    for (; i + 8 <= count; i += 8) {
        BYTE* field = slots + 8 * i;
        if (EightEmpty(field)) continue;
        CHECK_UNROLL
        for (int k = 0; k < 8; k++, field += 8) {
            const UINT64 node = DescReadU64(field);
            filled += node != 0;
            DescWriteU64(field, node ? address + node : 0);
        }
    }
    for (BYTE* field = slots + 8 * i; i < count; i++, field += 8) {
        const UINT64 node = DescReadU64(field);
        filled += node != 0;
        DescWriteU64(field, node ? address + node : 0);
    }
    return filled == held ? TRUE : Fail();
}

// A template reached from the header or a command node, with its branches: nothing of it may
// have been reached before, and it lies at most DESC_IMAGE_MAX_TEMPLATE_DEPTH deep.
static BOOL WalkTemplate(Check* c, UINT64 tpl, UINT32 depth)
{
    if (depth > DESC_IMAGE_MAX_TEMPLATE_DEPTH || Marked(c, tpl)) return Fail();
    Mark(c, tpl);
    for (UINT64 branch = 8; branch <= 16; branch += 8) {
        for (UINT64 node = OffsetOf(c, DescReadU64(c->base + tpl + branch)); node;
             node = OffsetOf(c, DescReadU64(c->base + node))) {
            if (Marked(c, node)) return Fail();
            Mark(c, node);
            if (DescReadU64(c->base + node + 8) == DESC_TNODE_COMMAND &&
                !WalkTemplate(c, OffsetOf(c, DescReadU64(c->base + node + 16)), depth + 1))
                return Fail();
        }
    }
    return TRUE;
}

static BOOL CheckHeader(Check* c)
{
    if (!CheckNodeList(c)) return Fail();
    UINT64 off;
    for (size_t f = offsetof(DescImageHeader, uiResDllName); f <= offsetof(DescImageHeader, excDepDllName); f += 8) {
        if (!HeaderRef(c, f, DRK_WTEXT, &off)) return Fail();
        SetAddress(c, c->base + f, off);
    }
    for (int t = 0; t < DESC_TPL_COUNT; t++) {
        size_t f = offsetof(DescImageHeader, templates) + 8 * (size_t)t;
        if (!HeaderRef(c, f, DRK_TEMPLATE, &off) || (off && !WalkTemplate(c, off, 1))) return Fail();
        SetAddress(c, c->base + f, off);
    }
    // The two font lists fill their section, the device fonts first.
    static const size_t lists[2][2] = {{offsetof(DescImageHeader, deviceFonts), offsetof(DescImageHeader, deviceFontCount)},
                                       {offsetof(DescImageHeader, fontCartridges),
                                        offsetof(DescImageHeader, fontCartridgeCount)}};
    for (int l = 0; l < 2; l++) {
        INT32 count = (INT32)DescReadU32(c->base + lists[l][1]);
        if (!HeaderRef(c, lists[l][0], DRK_FONTREFS, &off) || count < 0 || (count == 0) != (off == 0)) return Fail();
        if (off && !TakeArray(c, DRK_FONTREFS, off, (UINT64)count, 8)) return Fail();
        SetAddress(c, c->base + lists[l][0], off);
    }
    if (!HeaderRef(c, offsetof(DescImageHeader, firstRuleSet), DRK_RULESET, &off)) return Fail();
    SetAddress(c, c->base + offsetof(DescImageHeader, firstRuleSet), off);
    return TRUE;
}

// Reads the section table: the sections follow one another from the header's end to the table,
// each a whole number of its records.
static BOOL ReadSections(Check* c)
{
    const BYTE* table = c->base + c->records;
    if (DescReadU32(table + offsetof(DescImageSections, reserved)) != 0) return Fail();
    UINT64 at = DESC_HEADER_SIZE;
    for (UINT32 i = 0; i < DESC_SECTION_COUNT; i++) {
        BYTE kind = g_sections[i];
        UINT64 end = DescReadU32(table + 4 * i);
        if (end < at || end > c->records || end % UNIT) return Fail();
        if (g_kinds[kind].size && (end - at) % g_kinds[kind].size) return Fail();
        c->start[kind] = at;
        c->end[kind] = end;
        c->cursor[kind] = at;
        at = end;
    }
    if (at != c->records) return Fail();
    // Every text that starts inside a text section ends inside it.
    if (c->end[DRK_TEXT] > c->start[DRK_TEXT] && c->base[c->end[DRK_TEXT] - 1] != 0) return Fail();
    if (c->end[DRK_WTEXT] > c->start[DRK_WTEXT] && DescReadU16(c->base + c->end[DRK_WTEXT] - 2) != 0) return Fail();
    return TRUE;
}

// TRUE for the kinds checked at the first use (DescCheckImageRules): the rule area, and the
// option area (the option records of the four list kinds with what only they reach: printable
// areas, tray paper arrays, font-table name arrays).
static BOOL IsLateKind(BYTE kind)
{
    switch (kind) {
    case DRK_PROGRAM:
    case DRK_RULESET:
    case DRK_CONDITION:
    case DRK_ACTION:
    case DRK_GROUP:
    case DRK_ANSWER:
    case DRK_ALERT:
    case DRK_AREA:
    case DRK_U16S:
    case DRK_TEXTREFS:
    case DRK_OPTION:
    case DRK_PAPER:
    case DRK_SLOT:
    case DRK_FONTTABLE: return TRUE;
    default: return FALSE;
    }
}

// The load's part of the check: everything but the rule area and the option area. References
// into them (a node's rule set and options, the header's first rule set, a template's
// condition) are checked against the bounds of their sections (a node's options to reach a
// record's start) and turned into addresses; what they reach is not looked at.
BOOL DescRelocateImageLazily(BYTE* block, SIZE_T size, DescBlockWatch watch, void* context)
{
    if (!block || size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE || ((UINT_PTR)block & 7)) return FALSE;
    if (DescReadU32(block + offsetof(DescImageHeader, imageSize)) != (UINT32)size) return FALSE;
    if (DescReadU32(block + offsetof(DescImageHeader, reserved)) != 0) return FALSE;
    // The version text ends inside its 16 characters.
    BOOL terminated = FALSE;
    for (int i = 0; i < 16 && !terminated; i++) terminated = DescReadU16(block + 2 * i) == 0;
    if (!terminated) return FALSE;

    Check c;
    memset(&c, 0, sizeof c);
    c.base = block;
    c.watch = watch;
    c.watchContext = context;
    c.records = size - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE;
    // The header is changed last, but seen first.
    See(&c, DESC_HEADER_SIZE);
    if (!ReadSections(&c)) return FALSE;
    // The template marks: on the stack for the templates of a usual description.
    static_assert(TemplateSectionsFollowEachOther(), "the template sections lie together");
    BYTE localMarks[256];
    c.markFrom = c.start[DRK_TNODE_GROUP];
    const SIZE_T markBytes = (SIZE_T)((c.end[DRK_TEMPLATE] - c.markFrom) / 64 + 1);
    c.marks = markBytes <= sizeof localMarks ? localMarks : (BYTE*)DescAllocZero(markBytes);
    if (!c.marks) return FALSE;
    if (c.marks == localMarks) memset(localMarks, 0, markBytes);
    BOOL ok = TRUE;
    for (UINT32 i = 0; ok && i < DESC_SECTION_COUNT; i++)
        if (g_kinds[g_sections[i]].size && !IsLateKind(g_sections[i])) ok = CheckRecords(&c, g_sections[i]);
    ok = ok && CheckReferenceArrays(&c, DRK_FONTREFS, DRK_FONT, TRUE) && CheckHeader(&c);
    // The font lists fill their section.
    ok = ok && c.cursor[DRK_FONTREFS] == c.end[DRK_FONTREFS];
    if (c.marks != localMarks) DescFreeBlock(c.marks);
    // The watch sees the rest of the records before the rule area may change.
    See(&c, c.records);
    return ok;
}

// Every template's condition, already inside the program section, must reach a program's start.
static BOOL CheckTemplateConditions(Check* c)
{
    const UINT64 start = c->start[DRK_PROGRAM];
    for (UINT64 tpl = c->start[DRK_TEMPLATE]; tpl < c->end[DRK_TEMPLATE]; tpl += sizeof(TemplateRecord)) {
        UINT64 off = OffsetOf(c, DescReadU64(c->base + tpl + offsetof(TemplateRecord, condition)));
        if (off && (off < start || off >= c->end[DRK_PROGRAM] || !c->programStarts[(off - start) / UNIT])) return Fail();
    }
    return TRUE;
}

BOOL DescCheckImageRules(BYTE* block)
{
    // The size and the section table passed the load's check and have not changed since.
    Check c;
    memset(&c, 0, sizeof c);
    c.base = block;
    c.records = DescReadU32(block + offsetof(DescImageHeader, imageSize)) - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE;
    if (!ReadSections(&c)) return FALSE;
    const UINT64 programUnits = (c.end[DRK_PROGRAM] - c.start[DRK_PROGRAM]) / UNIT;
    c.programStarts = (BYTE*)DescAllocZero((SIZE_T)programUnits + 1);
    if (!c.programStarts) return FALSE;
    BOOL ok = CheckPrograms(&c) && CheckTemplateConditions(&c);
    for (UINT32 i = 0; ok && i < DESC_SECTION_COUNT; i++)
        if (g_kinds[g_sections[i]].size && IsLateKind(g_sections[i])) ok = CheckRecords(&c, g_sections[i]);
    ok = ok && CheckReferenceArrays(&c, DRK_TEXTREFS, DRK_TEXT, FALSE);
    // The owned arrays of the option records fill their sections.
    ok = ok && c.cursor[DRK_U16S] == c.end[DRK_U16S] && c.cursor[DRK_TEXTREFS] == c.end[DRK_TEXTREFS];
    DescFreeBlock(c.programStarts);
    return ok;
}

BOOL DescRelocateImageWatched(BYTE* block, SIZE_T size, DescBlockWatch watch, void* context)
{
    return DescRelocateImageLazily(block, size, watch, context) && DescCheckImageRules(block);
}

BOOL DescRelocateImage(BYTE* block, SIZE_T size) { return DescRelocateImageWatched(block, size, NULL, NULL); }
