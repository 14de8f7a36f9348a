// Record kinds of the description image, shared by the image builder and the check that
// relocates a block: which record a reference field must reach, and how large it is.
#pragma once
#include "desc_image.h"

typedef enum _DescRecordKind {
    DRK_NONE = 0,
    DRK_NODE,           // FeatureNode, 48
    DRK_COMMANDS,       // OptionCommandRecord, 16
    DRK_OPTION,         // OptionRecord, 24
    DRK_PAPER,          // PaperOptionRecord, 40
    DRK_AREA,           // PrintableAreaEntry, 40
    DRK_SLOT,           // SlotOptionRecord, 40
    DRK_FONTTABLE,      // FontTableOptionRecord, 48
    DRK_BOOLEAN,        // BooleanValueRecord, 24
    DRK_NUMERIC,        // NumericValueRecord, 24
    DRK_STRING,         // StringValueRecord, 8
    DRK_FONT,           // DeviceFontEntry, 16
    DRK_TEMPLATE,       // TemplateRecord, 24
    DRK_TNODE_GROUP,    // TemplateNode kind 1, 24
    DRK_TNODE_STRING,   // TemplateNode kind 2, 32
    DRK_TNODE_COMMAND,  // TemplateNode kind 3, 24
    DRK_TNODE_FONT,     // TemplateNode kind 4, 16
    DRK_RULESET,        // RuleSet, 72
    DRK_CONDITION,      // OptionConditionEntry, 40
    DRK_ACTION,         // ActionEntry, 24
    DRK_GROUP,          // ActionGroupEntry, 24
    DRK_ANSWER,         // AlertAnswerEntry, 32
    DRK_ALERT,          // AlertEntry, 32
    // Records of variable size.
    DRK_TEXT,      // 8-bit text up to its NUL
    DRK_WTEXT,     // wide text up to its NUL
    DRK_BYTES,     // a command string of a given length (its last byte is NUL)
    DRK_U16S,      // u16 values, count from the record
    DRK_TEXTREFS,  // references to 8-bit texts, count from the record
    DRK_FONTREFS,  // references to DeviceFontEntry records, count from the header
    DRK_PROGRAM,   // ConditionProgram up to its end op
    // Placeholders resolved from the record that holds the reference.
    DRK_VALUE,  // a node's value: by its type word
    DRK_TNODE,  // a template node: by its kind word
    DRK_COUNT
} DescRecordKind;

VPLX_BEGIN_DECLS
// The record kind of a node's value for its type word (DRK_NONE: the node holds no value).
BYTE DescImageValueKind(UINT16 type);
// The record kind of a template node kind (DRK_NONE for an unknown kind).
BYTE DescImageTemplateNodeKind(UINT64 kind);
// Size of a fixed-size record kind (0 for the others).
UINT32 DescImageRecordSize(BYTE kind);
// Header byte offset of an item's slot, 0 when the item id has none. Inline: the walks over
// every item of the item table ask it once per item.
static inline UINT32 DescImageSlotOffset(UINT16 itemId)
{
    if (itemId >= 1 && itemId <= 696) return (UINT32)offsetof(DescImageHeader, slotsLow) + 8u * (itemId - 1u);
    if (itemId >= 697 && itemId <= 1543) return (UINT32)offsetof(DescImageHeader, slotsMid) + 8u * (itemId - 697u);
    if (itemId >= 10001 && itemId <= 10434) return (UINT32)offsetof(DescImageHeader, slotsHigh) + 8u * (itemId - 10001u);
    return 0;
}
// The record kind of section `index` of a block (DRK_NONE past the last).
BYTE DescImageSectionKind(UINT32 index);
// The section index of a record kind; DESC_SECTION_COUNT for DRK_NONE and the placeholders.
UINT32 DescImageSectionIndex(BYTE kind);
// Checks a section of `bytes` condition programs (a multiple of 8): programs of at most
// DESC_PROGRAM_MAX_OPS well-formed ops one after the other, each starting at a multiple of 8
// bytes, an odd-length one followed by one zero op. starts (bytes / 8 + 1 bytes, zeroed by the
// caller) then holds, for each 8-byte unit u of the section, a non-zero starts[u] exactly when
// a program starts there (the last byte is where one would start after the section). FALSE
// when the section is not such a run; starts is then of no use.
BOOL DescScanPrograms(const BYTE* ops, UINT64 bytes, BYTE* starts);
// The same result from the rules applied op by op (DescScanPrograms runs them on 64 or 32 ops
// at a time where the processor allows), and from the 32-op form alone (op by op where the
// processor lacks it). Tests compare the three.
BOOL DescScanProgramsPortable(const BYTE* ops, UINT64 bytes, BYTE* starts);
BOOL DescScanPrograms256(const BYTE* ops, UINT64 bytes, BYTE* starts);
// Told by the check, with a growing offset upTo (at most the block's size), before it changes
// any byte below upTo; bytes at or past the last upTo it was told are left as they were. The
// check tells it as it goes, each part just before that part is checked, so that a checksum
// taken through the watch sees every byte unchanged and while it is in the processor's cache.
typedef void (*DescBlockWatch)(void* context, UINT64 upTo);
// DESC_CACHE_USED when the size of `size` bytes agrees with their header and their seal has its
// magic; else DESC_CACHE_BAD_SIZE or DESC_CACHE_CHECKSUM. The checksum is not computed.
DescCacheResult DescCheckImageShape(const BYTE* bytes, SIZE_T size);
// DescRelocateImage with a watch (NULL: none).
BOOL DescRelocateImageWatched(BYTE* block, SIZE_T size, DescBlockWatch watch, void* context);
// The same check without the rule area and the option area (the option records of the list
// kinds, printable areas, tray paper arrays, font-table name arrays): their records are neither
// checked nor changed, the references into them are only checked to lie in their sections (a
// template's condition on a unit, a rule set or a node's first option on a whole record). Every
// node's imageOffset is set. The watch is told of the whole block up to the section table
// before TRUE is returned. DescCheckImageRules must pass before anything of the two areas is
// followed.
BOOL DescRelocateImageLazily(BYTE* block, SIZE_T size, DescBlockWatch watch, void* context);
// Checks the rule area and the option area of a block that DescRelocateImageLazily passed (and
// nothing changed since) and turns their offsets into addresses; also tests that every
// template's condition reaches a program's start. Runs at most once per block (a second run
// would refuse the addresses of the first). FALSE when a record does not check or memory runs
// out; the two areas may then be half converted and must never be followed.
BOOL DescCheckImageRules(BYTE* block);
VPLX_END_DECLS

static inline UINT64 DescReadU64(const BYTE* p)
{
    UINT64 v;
    memcpy(&v, p, 8);
    return v;
}
static inline UINT32 DescReadU32(const BYTE* p)
{
    UINT32 v;
    memcpy(&v, p, 4);
    return v;
}
static inline UINT16 DescReadU16(const BYTE* p)
{
    UINT16 v;
    memcpy(&v, p, 2);
    return v;
}
static inline void DescWriteU64(BYTE* p, UINT64 v) { memcpy(p, &v, 8); }
static inline void DescWriteU32(BYTE* p, UINT32 v) { memcpy(p, &v, 4); }
static inline void DescWriteU16(BYTE* p, UINT16 v) { memcpy(p, &v, 2); }
