// Relocation of a description image with its check. One static table gives, for every record
// kind, its size and its reference fields with the kind each must reach; the walker follows the
// references from the header, checks each record before it reads it, and turns every offset
// into an address.
//
// The block may come from a cache file written by anyone (its checksum proves nothing about
// its author), so nothing in it is trusted: each reference must lie in the records' part of the
// block (after the header, before the seal), start at a multiple of 8 (the builder pads every
// record to 8 bytes), reach a record of the expected kind, and no two records may share an 8-byte
// unit. A unit table of one byte per 8 bytes of the block remembers which record starts in each
// unit and which units it covers. A record reached again by a reference is not converted again
// (rule entries and option lists are shared from their first record); a list whose link reaches
// a record seen before (itself, or another list's records), or a template reached twice, is
// rejected, so every walk of the relocated image ends. Apart from list links and templates,
// references only lead from one kind to kinds further down (a rule set to its entries, an entry
// to its programs, a node to its options, an option to its texts), so no other cycle exists.
// Texts must end inside the records'
// part, counts must be non-negative and fit, and condition programs must be well formed.
#include "desc_image_kinds.h"

// ---------------------------------------------------------------------------------------------
// Record kinds

enum {
    F_NEXT = 0x01,      // the list link: the following record of the list
    F_TAGGED = 0x02,    // holds offset * 16 + 1
    F_CONTIG = 0x04,    // the following record must start right after this one
    F_REQUIRED = 0x08,  // must not be 0
    F_LISTED = 0x10,    // must reach a record checked already (no descent)
    F_COUNT = 0x20,     // an array: its count is the i32 at countOffset (0 exactly when there is none)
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
    UINT32 size;  // 0 for the kinds of variable size
    BYTE unique;  // may be reached once only
    KindField fields[KIND_FIELDS];
} KindRow;

static const KindRow g_kinds[DRK_COUNT] = {
    /* NONE */ {"none", 0, 0, {}},
    /* NODE */
    {"feature node", 48, 1,
     {{0, DRK_NODE, F_NEXT}, {8, DRK_COMMANDS, 0}, {16, DRK_RULESET, F_LISTED}, {24, DRK_VALUE, 0}}},
    /* COMMANDS */ {"command record", 16, 0, {{0, DRK_TEXT, 0}, {8, DRK_TEXT, 0}}},
    /* OPTION */ {"option", 24, 0, {{0, DRK_OPTION, F_NEXT}, {16, DRK_TEXT, 0}}},
    /* PAPER */
    {"paper option", 40, 0, {{0, DRK_PAPER, F_NEXT}, {16, DRK_TEXT, 0}, {32, DRK_AREA, 0}}},
    /* AREA */ {"printable area", 40, 0, {{0, DRK_AREA, F_NEXT}}},
    /* SLOT */
    {"tray option", 40, 0, {{0, DRK_SLOT, F_NEXT}, {16, DRK_TEXT, 0}, {32, DRK_U16S, F_COUNT, 24}}},
    /* FONTTABLE */
    {"font-table option", 48, 0,
     {{0, DRK_FONTTABLE, F_NEXT}, {16, DRK_TEXT, 0}, {32, DRK_TEXTREFS, F_COUNT, 24}, {40, DRK_TEXTREFS, F_COUNT, 24}}},
    /* BOOLEAN */ {"boolean value", 24, 0, {{8, DRK_TEXT, 0}, {16, DRK_TEXT, 0}}},
    /* NUMERIC */ {"numeric value", 24, 0, {}},
    /* STRING */ {"string value", 8, 0, {}},
    /* FONT */ {"device font", 16, 1, {{8, DRK_TEXT, 0}}},
    /* TEMPLATE */
    {"template", 24, 1, {{0, DRK_PROGRAM, F_TAGGED}, {8, DRK_TNODE, 0}, {16, DRK_TNODE, 0}}},
    /* TNODE_GROUP */ {"template group node", 24, 1, {{0, DRK_TNODE, F_NEXT}}},
    /* TNODE_STRING */
    {"template string node", 32, 1, {{0, DRK_TNODE, F_NEXT}, {24, DRK_BYTES, F_LENGTH, 16}}},
    /* TNODE_COMMAND */
    {"template command node", 24, 1, {{0, DRK_TNODE, F_NEXT}, {16, DRK_TEMPLATE, F_REQUIRED}}},
    /* TNODE_FONT */ {"template font node", 16, 1, {{0, DRK_TNODE, F_NEXT}}},
    /* RULESET */
    {"rule set", 72, 1,
     {{0, DRK_RULESET, F_NEXT | F_CONTIG}, {8, DRK_PROGRAM, F_TAGGED}, {16, DRK_PROGRAM, F_TAGGED},
      {24, DRK_CONDITION, F_TAGGED}, {32, DRK_ALERT, F_TAGGED}, {40, DRK_GROUP, F_TAGGED},
      {48, DRK_GROUP, F_TAGGED}, {56, DRK_PROGRAM, F_TAGGED}}},
    /* CONDITION */
    {"option condition", 40, 0,
     {{0, DRK_CONDITION, F_NEXT | F_TAGGED}, {8, DRK_PROGRAM, F_TAGGED}, {16, DRK_PROGRAM, F_TAGGED},
      {24, DRK_PROGRAM, F_TAGGED}}},
    /* ACTION */ {"action", 24, 0, {{0, DRK_ACTION, F_NEXT | F_TAGGED}}},
    /* GROUP */
    {"action group", 24, 0,
     {{0, DRK_GROUP, F_NEXT | F_TAGGED}, {8, DRK_PROGRAM, F_TAGGED}, {16, DRK_ACTION, F_TAGGED}}},
    /* ANSWER */ {"alert answer", 32, 0, {{0, DRK_ANSWER, F_NEXT | F_TAGGED}, {16, DRK_GROUP, F_TAGGED}}},
    /* ALERT */
    {"alert", 32, 0, {{0, DRK_ALERT, F_NEXT | F_TAGGED}, {8, DRK_PROGRAM, F_TAGGED}, {24, DRK_ANSWER, F_TAGGED}}},
    /* TEXT */ {"text", 0, 0, {}},
    /* WTEXT */ {"wide text", 0, 0, {}},
    /* BYTES */ {"command string", 0, 0, {}},
    /* U16S */ {"paper array", 0, 1, {}},
    /* TEXTREFS */ {"name array", 0, 1, {}},
    /* FONTREFS */ {"font list", 0, 1, {}},
    /* PROGRAM */ {"condition program", 0, 0, {}},
    /* VALUE */ {"node value", 0, 0, {}},
    /* TNODE */ {"template node", 0, 0, {}},
};

BYTE DescImageValueKind(UINT16 type)
{
    switch (DescValueLayoutOf(type)) {
    case DESC_VALUE_LIST:
        switch (DESC_KIND(type)) {
        case DESC_TYPE_PICKPAGE: return DRK_PAPER;
        case DESC_TYPE_PICKSLOT: return DRK_SLOT;
        case DESC_TYPE_FONTTBL: return DRK_FONTTABLE;
        default: return DRK_OPTION;
        }
    case DESC_VALUE_BOOLEAN: return DRK_BOOLEAN;
    case DESC_VALUE_NUMERIC: return DRK_NUMERIC;
    case DESC_VALUE_STRING: return DRK_STRING;
    default: return DRK_NONE;
    }
}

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

UINT32 DescImageSlotOffset(UINT16 itemId)
{
    if (itemId >= 1 && itemId <= 696) return (UINT32)offsetof(DescImageHeader, slotsLow) + 8u * (itemId - 1u);
    if (itemId >= 697 && itemId <= 1543) return (UINT32)offsetof(DescImageHeader, slotsMid) + 8u * (itemId - 697u);
    if (itemId >= 10001 && itemId <= 10434)
        return (UINT32)offsetof(DescImageHeader, slotsHigh) + 8u * (itemId - 10001u);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The walk

// Unit table: one byte per 8-byte unit of the block. The unit where a record starts holds its
// kind with CLAIM_START; the other units it covers hold its kind alone; free units hold 0.
enum { CLAIM_KIND = 0x3F, CLAIM_START = 0x80 };
#define UNIT 8u

typedef struct _Check {
    BYTE* base;
    UINT64 size;  // end of the records' part (the seal's offset)
    BYTE* claim;  // the unit table
} Check;

static BYTE* UnitOf(const Check* c, UINT64 off) { return c->claim + off / UNIT; }

static BOOL Fail(void) { return FALSE; }  // one place to stop in a debugger

// A reference field's offset (0 for none); FALSE when the field does not hold a reference of
// its form inside the block.
static BOOL DecodeRef(const Check* c, UINT64 raw, BOOL tagged, UINT64* off)
{
    *off = 0;
    if (!raw) return TRUE;
    if (tagged) {
        if ((raw & 0xF) != 1 || (raw >> 32) != 0) return Fail();
        raw >>= 4;
    }
    if (raw < DESC_HEADER_SIZE || raw >= c->size) return Fail();
    *off = raw;
    return TRUE;
}

static BOOL Fits(const Check* c, UINT64 off, UINT64 length)
{
    return off >= DESC_HEADER_SIZE && off % UNIT == 0 && length <= c->size - off && length > 0;
}

// Claims the units of a new record (it fits); FALSE when any of them belongs to another record.
static BOOL Claim(Check* c, UINT64 off, UINT64 length, BYTE kind)
{
    BYTE* m = UnitOf(c, off);
    UINT64 units = (length + UNIT - 1) / UNIT;
    if (units <= 8) {
        // Most records: one word of the table (it has 8 spare bytes at its end).
        UINT64 mask = units == 8 ? ~(UINT64)0 : (((UINT64)1 << (8 * units)) - 1);
        UINT64 word = DescReadU64(m);
        if (word & mask) return Fail();
        UINT64 fill = (UINT64)kind * 0x0101010101010101ull;
        fill = (fill & ~(UINT64)0xFF) | (BYTE)(CLAIM_START | kind);
        DescWriteU64(m, word | (fill & mask));
        return TRUE;
    }
    for (UINT64 i = 0; i < units; i++)
        if (m[i]) return Fail();
    m[0] = (BYTE)(CLAIM_START | kind);
    memset(m + 1, kind, (size_t)(units - 1));
    return TRUE;
}

static void SetAddress(Check* c, BYTE* field, UINT64 off)
{
    DescWriteU64(field, off ? (UINT64)(UINT_PTR)(c->base + off) : 0);
}

static BOOL VisitRecords(Check* c, UINT64 off, BYTE kind, UINT64 count, UINT32 depth);

// A record of variable size reached by a reference; count is the array count or the command
// string's length.
static BOOL VisitVariable(Check* c, UINT64 off, BYTE kind, UINT64 count, UINT32 depth)
{
    const KindRow* row = &g_kinds[kind];
    if (off % UNIT) return Fail();
    BYTE state = *UnitOf(c, off);
    if (state & CLAIM_START) {
        if ((state & CLAIM_KIND) != kind || row->unique) return Fail();
        if (kind == DRK_BYTES) {
            // The same command string reached again must end, with its NUL, inside the units it
            // was given the first time.
            if (count < 1 || count > c->size - off || c->base[off + count - 1] != 0) return Fail();
            UINT64 units = (count + UNIT - 1) / UNIT;
            for (UINT64 i = 1; i < units; i++)
                if (UnitOf(c, off)[i] != DRK_BYTES) return Fail();
        }
        return TRUE;
    }
    if (state) return Fail();
    BYTE* p = c->base + off;
    UINT64 left = c->size - off;
    UINT64 length = 0;
    switch (kind) {
    case DRK_TEXT: {
        const BYTE* nul = (const BYTE*)memchr(p, 0, (size_t)left);
        if (!nul) return Fail();
        length = (UINT64)(nul - p) + 1;
        break;
    }
    case DRK_WTEXT:
        for (length = 0; length + 2 <= left; length += 2)
            if (!DescReadU16(p + length)) break;
        if (length + 2 > left) return Fail();
        length += 2;
        break;
    case DRK_BYTES:
        if (count < 1 || count > left || p[count - 1] != 0) return Fail();
        length = count;
        break;
    case DRK_U16S:
        length = count * 2;
        break;
    case DRK_TEXTREFS:
    case DRK_FONTREFS:
        if (count > left / 8) return Fail();
        length = count * 8;
        break;
    case DRK_PROGRAM: {
        UINT64 maxOps = left / sizeof(ConditionOp);
        if (maxOps > 0xFFFFFFFFu) maxOps = 0xFFFFFFFFu;
        if (!DescValidateProgramBounded((const ConditionProgram*)p, (UINT32)maxOps)) return Fail();
        length = DescProgramLength((const ConditionProgram*)p);
        break;
    }
    default:
        return Fail();
    }
    if (!Fits(c, off, length) || !Claim(c, off, length, kind)) return Fail();
    if (kind == DRK_TEXTREFS || kind == DRK_FONTREFS) {
        for (UINT64 i = 0; i < count; i++) {
            BYTE* field = p + 8 * i;
            UINT64 target;
            if (!DecodeRef(c, DescReadU64(field), FALSE, &target)) return Fail();
            if (kind == DRK_FONTREFS) {
                if (!target || !VisitRecords(c, target, DRK_FONT, 0, depth)) return Fail();
            } else if (target && !VisitVariable(c, target, DRK_TEXT, 0, depth)) {
                return Fail();
            }
            SetAddress(c, field, target);
        }
    }
    return TRUE;
}

// Converts one reference field of the record at rec (all fields but the list link).
static BOOL VisitField(Check* c, UINT64 rec, BYTE recKind, const KindField* f, UINT32 depth)
{
    BYTE* p = c->base + rec;
    BYTE* field = p + f->offset;
    UINT64 target;
    if (!DecodeRef(c, DescReadU64(field), (f->flags & F_TAGGED) != 0, &target)) return Fail();
    BYTE kind = f->target;
    if (kind == DRK_VALUE) kind = DescImageValueKind(DescReadU16(p + offsetof(FeatureNode, type)));
    UINT64 count = 0;
    if (f->flags & F_COUNT) {
        INT32 n = (INT32)DescReadU32(p + f->countOffset);
        if (n < 0 || (n == 0) != (target == 0)) return Fail();
        count = (UINT64)n;
    } else if (f->flags & F_LENGTH) {
        count = DescReadU64(p + f->countOffset);
    }
    if (!target) {
        if (f->flags & F_REQUIRED) return Fail();
        return TRUE;
    }
    if (kind == DRK_NONE) return Fail();  // a node whose type holds no value
    if (f->flags & F_LISTED) {
        if (target % UNIT || *UnitOf(c, target) != (CLAIM_START | kind)) return Fail();
    } else {
        UINT32 next = depth;
        if (kind == DRK_TEMPLATE && ++next > DESC_IMAGE_MAX_TEMPLATE_DEPTH) return Fail();
        if (g_kinds[kind].size || kind == DRK_TNODE) {
            if (!VisitRecords(c, target, kind, 0, next)) return Fail();
        } else if (!VisitVariable(c, target, kind, count, next)) {
            return Fail();
        }
    }
    (void)recKind;
    SetAddress(c, field, target);
    return TRUE;
}

// A list of fixed-size records from head (a single record for kinds without a list link). A
// list checked already may be reached again at its head; its links may not reach any record
// seen before.
static BOOL VisitRecords(Check* c, UINT64 head, BYTE listKind, UINT64 count, UINT32 depth)
{
    (void)count;
    UINT64 off = head;
    BOOL linked = FALSE;  // off was reached through a list link
    while (off) {
        BYTE kind = listKind;
        if (kind == DRK_TNODE) {
            if (!Fits(c, off, 16)) return Fail();
            kind = DescImageTemplateNodeKind(DescReadU64(c->base + off + 8));
            if (kind == DRK_NONE) return Fail();
        }
        const KindRow* row = &g_kinds[kind];
        if (off % UNIT) return Fail();
        BYTE state = *UnitOf(c, off);
        if (state & CLAIM_START) {
            // A shared list, reached again at its head; never through a link (a cycle or a
            // shared tail), never a record that may be reached once only.
            if (linked || (state & CLAIM_KIND) != kind || row->unique) return Fail();
            return TRUE;
        }
        if (!Fits(c, off, row->size) || !Claim(c, off, row->size, kind)) return Fail();
        const KindField* link = NULL;
        for (int i = 0; i < KIND_FIELDS; i++) {
            const KindField* f = &row->fields[i];
            if (!f->flags && !f->target) break;  // the fields are packed from the first
            if (f->flags & F_NEXT) {
                link = f;
                continue;
            }
            if (!VisitField(c, off, kind, f, depth)) return Fail();
        }
        if (!link) return TRUE;
        BYTE* field = c->base + off + link->offset;
        UINT64 next;
        if (!DecodeRef(c, DescReadU64(field), (link->flags & F_TAGGED) != 0, &next)) return Fail();
        if ((link->flags & F_CONTIG) && next && next != off + row->size) return Fail();
        SetAddress(c, field, next);
        off = next;
        linked = TRUE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The header

static BOOL VisitHeaderRef(Check* c, UINT32 fieldOffset, BYTE kind, UINT64 count, UINT32 depth)
{
    BYTE* field = c->base + fieldOffset;
    UINT64 target;
    if (!DecodeRef(c, DescReadU64(field), FALSE, &target)) return Fail();
    if (kind == DRK_FONTREFS && (count == 0) != (target == 0)) return Fail();
    if (target) {
        BOOL ok = g_kinds[kind].size ? VisitRecords(c, target, kind, count, depth)
                                     : VisitVariable(c, target, kind, count, depth);
        if (!ok) return Fail();
    }
    SetAddress(c, field, target);
    return TRUE;
}

static BOOL CheckHeaderSlots(Check* c)
{
    static const struct { UINT16 first, count; } ranges[] = {{1, DESC_SLOTS_LOW}, {697, DESC_SLOTS_MID}, {10001, DESC_SLOTS_HIGH}};
    for (size_t r = 0; r < 3; r++) {
        for (UINT16 i = 0; i < ranges[r].count; i++) {
            UINT16 itemId = (UINT16)(ranges[r].first + i);
            BYTE* field = c->base + DescImageSlotOffset(itemId);
            UINT64 node;
            if (!DecodeRef(c, DescReadU64(field), FALSE, &node)) return Fail();
            if (!node) continue;
            // A slot names a node of the node list, and one of its own item.
            if (node % UNIT || *UnitOf(c, node) != (BYTE)(CLAIM_START | (BYTE)DRK_NODE)) return Fail();
            if (DescReadU16(c->base + node + offsetof(FeatureNode, itemId)) != itemId) return Fail();
            SetAddress(c, field, node);
        }
    }
    return TRUE;
}

BOOL DescRelocateImage(BYTE* block, SIZE_T size)
{
    if (!block || size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE || ((UINT_PTR)block & 7)) return FALSE;
    if (DescReadU32(block + offsetof(DescImageHeader, imageSize)) != (UINT32)size) return FALSE;
    if (DescReadU32(block + offsetof(DescImageHeader, reserved)) != 0) return FALSE;
    // The version text ends inside its 16 characters.
    BOOL terminated = FALSE;
    for (int i = 0; i < 16 && !terminated; i++) terminated = DescReadU16(block + 2 * i) == 0;
    INT32 fonts = (INT32)DescReadU32(block + offsetof(DescImageHeader, deviceFontCount));
    INT32 cartridges = (INT32)DescReadU32(block + offsetof(DescImageHeader, fontCartridgeCount));
    if (!terminated || fonts < 0 || cartridges < 0) return FALSE;

    Check c;
    c.base = block;
    c.size = size - DESC_SEAL_SIZE;
    c.claim = (BYTE*)DescAllocZero((SIZE_T)(c.size / UNIT + 8));
    if (!c.claim) return FALSE;
    BOOL ok =
        // Rule sets first: feature nodes name them.
        VisitHeaderRef(&c, offsetof(DescImageHeader, firstRuleSet), DRK_RULESET, 0, 0) &&
        VisitHeaderRef(&c, offsetof(DescImageHeader, firstNode), DRK_NODE, 0, 0) && CheckHeaderSlots(&c) &&
        VisitHeaderRef(&c, offsetof(DescImageHeader, uiResDllName), DRK_WTEXT, 0, 0) &&
        VisitHeaderRef(&c, offsetof(DescImageHeader, excDepDllName), DRK_WTEXT, 0, 0) &&
        VisitHeaderRef(&c, offsetof(DescImageHeader, deviceFonts), DRK_FONTREFS, (UINT64)fonts, 0) &&
        VisitHeaderRef(&c, offsetof(DescImageHeader, fontCartridges), DRK_FONTREFS, (UINT64)cartridges, 0);
    for (int t = 0; ok && t < DESC_TPL_COUNT; t++)
        ok = VisitHeaderRef(&c, (UINT32)(offsetof(DescImageHeader, templates) + 8 * t), DRK_TEMPLATE, 0, 1);
    DescFreeBlock(c.claim);
    return ok;
}
