// The header-template expander: turns a header template of the model description (a condition
// with a then-list and an else-list of nodes) into the PJL text of a job header, page header or
// page trailer for the current settings of a driver context.
//
// The text is produced twice over the same template: a size pass that only counts bytes, and a
// write pass into a buffer of the size the first pass found. Every piece of text goes through
// one cursor, so both passes take exactly the same steps; the write pass never writes past the
// buffer's size, and a write pass that would need more (a setting changed between the passes)
// fails instead of sending a cut-off header.
#pragma once
#include <windows.h>
#include "description/desc_image.h"
#include "rules/rule_lookup.h"
#include "settings/context/context.h"

// Nesting of conditional parts the expander follows; deeper templates fail.
#define TPL_MAX_DEPTH DESC_IMAGE_MAX_TEMPLATE_DEPTH

// Expansion cursor: bytes produced so far and, in the write pass, the buffer they go to.
typedef struct _TplCursor {
    INT32 count;     // bytes produced so far
    BYTE* buffer;    // NULL in the size pass
    INT32 capacity;  // write pass: bytes of text the buffer takes
    BOOL overflow;   // the text outgrew the buffer (write pass) or 32 bits (size pass)
} TplCursor;

// What a formatter or special handler knows of one item reference of a template.
typedef struct _TplItemRef {
    DriverContext* ctx;
    const ItemDescriptor* row;  // the setting the reference names
    const FeatureNode* node;    // its description feature
    INT16 subKey;               // the template node's sub-key (variant number, object class)
    LONG_PTR value;             // ItemGetOptionValue of the setting
} TplItemRef;

// A value formatter: appends the text of a setting's value; 0, or -1 when the reference fails.
typedef INT32 (*TplFormatter)(const TplItemRef* ref, TplCursor* cursor);

typedef struct _TplFormatterRow {
    UINT32 type;          // feature type word without the Identity flag
    TplFormatter format;  // NULL ends the table
} TplFormatterRow;

#define TPL_FORMATTER_ROWS 7

VPLX_BEGIN_DECLS
// The formatters by feature type, searched in order; the row after the last has no formatter.
extern const TplFormatterRow TplFormatterTable[TPL_FORMATTER_ROWS + 1];

// ---- expansion ------------------------------------------------------------------------------
// A write pass when both length and buffer are given (buffer holds length + 1 bytes: the text
// and a terminating zero behind it), else a size pass. Size pass: 1 when there is text, 0 for
// none, -1 on failure; write pass: 0 or -1. *count (when given) receives the byte count.
INT32 TplExpand(DriverContext* ctx, const TemplateRecord* group, INT32 length, BYTE* buffer, INT32* count);
// The first feature node of the image whose key is the symbol id and whose sub-key is the given
// one or that stands for another feature (Identity). Rules are not consulted.
const FeatureNode* TplFindFeatureNode(UINT16 symbolId, UINT16 subKey, DriverContext* ctx);

// ---- the cursor -----------------------------------------------------------------------------
void TplAppendText(TplCursor* cursor, const char* text);
void TplAppendNumber(TplCursor* cursor, INT32 number);
// Puts a double quote in place of the last byte produced and appends " \r\n" (a PJL line whose
// quoted list ended with a separator, or that has no entries, is closed this way).
void TplCloseQuotedLine(TplCursor* cursor);
// Prefix (the command record's first text), text, suffix, each only when present. Always 0.
INT32 TplEmitValue(const OptionCommandRecord* commands, const char* text, TplCursor* cursor);
INT32 TplEmitNumber(const OptionCommandRecord* commands, INT32 number, TplCursor* cursor);
// Outside text (a name, path, user or setting text) on its way into a line: made safe by
// PjlMakeSafeText in the ANSI code page and cut to PJL_TEXT_VALUE_LIMIT bytes. Every text that
// does not come from the description's own commands goes through one of these.
void TplAppendOutsideText(TplCursor* cursor, const char* text, SIZE_T length);
// Prefix, the outside text made safe, suffix (as TplEmitValueN). Always 0.
INT32 TplEmitOutsideValue(const OptionCommandRecord* commands, const char* text, SIZE_T length, TplCursor* cursor);
// The same with the safe text between double quotes. Always 0.
INT32 TplEmitQuotedOutsideValue(const OptionCommandRecord* commands, const char* text, SIZE_T length, TplCursor* cursor);
// "@PJL SET " key " = " value " \r\n"; nothing when key or value is absent.
void TplEmitPjlSet(const char* key, const char* value, TplCursor* cursor);

// ---- formatters and lines ---------------------------------------------------------------------
INT32 TplFormatPickOne(const TplItemRef* ref, TplCursor* cursor);
INT32 TplFormatString(const TplItemRef* ref, TplCursor* cursor);
// The option of a list feature whose option value is the low 16 bits of value, or NULL.
const OptionRecord* TplFindOption(const FeatureNode* node, LONG_PTR value);
// value x numerator / denominator of a NumericValue record (its 8th and 9th numbers, unsigned
// 16-bit); a denominator of 0 leaves the value unscaled.
INT64 TplScaleNumeric(const NumericValueRecord* scale, INT64 value);
// "@PJL SET DEVFONTID" of the device-font list (settings 10006/10007).
INT32 TplDeviceFontLine(DriverContext* ctx, TplCursor* cursor);
// "@PJL SET SUBFONTTABLE" of the TrueType substitution table (settings 10004/10005), after a
// FontTbl reference whose option has substitution pairs.
INT32 TplSubstFontLine(const TplItemRef* ref, TplCursor* cursor);

// ---- specials ---------------------------------------------------------------------------------
// The template-special number of an item (0 = none).
UINT16 TplItemSpecialNumber(UINT16 itemId);
// Runs the handler of a special number; TRUE when it handled the reference (also when it wrote
// nothing), FALSE for numbers without a handler.
BOOL TplExpandSpecial(const TplItemRef* ref, UINT16 special, TplCursor* cursor);
void TplChapterLines(const TplItemRef* ref, TplCursor* cursor);
void TplColorDataFileV1(const TplItemRef* ref, TplCursor* cursor);
void TplColorDataFileV2(const TplItemRef* ref, TplCursor* cursor);
// The command string a setting's feature gives for a stored value: PickOne family, the first
// option whose value maps to it; Boolean, the on or off command; otherwise NULL.
const char* TplItemOptionText(DriverContext* ctx, UINT16 itemId, LONG_PTR storedValue);
VPLX_END_DECLS
