// Whether a shipped preset or quality file is offered on this printer: its [condition] section
// (expressions over the options of the model's "VPD_ConditionOption" rule), its [disable] list
// of driver names, and the watermark exclusion of the tint-block function.
//
// A condition key "ConditionOption<g>_<a>" holds terms "[!]name" joined by '&' or '|'. Groups g
// are joined by and, the alternatives a of a group by or; the terms of an alternative are read
// left to right without precedence. A term is true when the rule node disables the named option
// value (the rule says when the preset applies by listing what it rules out), inverted by '!';
// a name that is no option value name is false either way.
//
// The file is outside input: every key is read bounded, the text walked within its length, and
// a model without the rule or node never withholds a preset.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS

// Whether a shipped file is offered: [disable] (a key named by the driver name, non-zero:
// withheld), [condition] (keys "ConditionOption<g>_<a>", g and a 0-9, each an expression of terms
// "[!]name" joined by '&' or '|', read left to right: groups joined by and, alternatives by or; a
// term is true when the model's "VPD_ConditionOption" node disables the named option value,
// inverted by '!', false for a name that is no option value name; a model without the rule or
// node offers every preset), and, with the tint-block function (item 540) on, a watermark that is
// off in the file's own section (printer name for ".vsr", language code for ".vsd").
enum { PRESET_OFFERED = 0, PRESET_WITHHELD_DISABLED = 1, PRESET_WITHHELD_CONDITION = 2, PRESET_WITHHELD_WATERMARK = 3 };
INT32 PresetCheckConditionOptions(LPCWSTR file, DriverContext* ctx);
INT32 PresetCheckNotDisabled(LPCWSTR file, DriverContext* ctx);
INT32 PresetCheckWatermarkOff(LPCWSTR file, DriverContext* ctx);

// The three checks in that order: PRESET_OFFERED or the first that withholds the file.
INT32 PresetOfferedReason(LPCWSTR file, DriverContext* ctx);

// One term of a condition (ANSI): blanks, one '!' (negate), the name up to a blank, tab, '|' or
// '&' (cut to nameBytes - 1), blanks, then '|' or '&' (andOp; none counts as or). The characters
// consumed; 0 for a NULL argument.
INT32 PresetParseConditionToken(const char* text, char* name, UINT32 nameBytes, BOOL* negate, BOOL* andOp);

// 1 when the key's integer (default 0x7FFF) is neither 0 nor 0x7FFF.
BOOL IniGetFlag(LPCWSTR file, LPCWSTR section, LPCWSTR key);  // no caller: kept for the interface
VPLX_END_DECLS
