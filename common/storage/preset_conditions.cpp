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
#include <windows.h>
#include "settings/base/loc_names.h"
#include "storage/preset_conditions.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/tables/name_tables.h"
#include "settings/base/util.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    KEY_VALUE_CHARS = 260,
    ANSI_BYTES = 3072,
    GROUPS = 10,
    ALTERNATIVES = 10,
    NAME_BYTES = 260,
    FLAG_UNSET = 0x7FFF,
};

static BOOL IsBlank(char c) { return c == ' ' || c == '\t'; }

INT32 PresetParseConditionToken(const char* text, char* name, UINT32 nameBytes, BOOL* negate, BOOL* andOp)
{
    if (!text || !name || !nameBytes || !negate || !andOp) return 0;
    const char* p = text;
    *negate = FALSE;
    *andOp = FALSE;
    name[0] = 0;
    while (IsBlank(*p)) p++;
    if (*p == '!') {
        *negate = TRUE;
        p++;
    }
    UINT32 n = 0;
    while (*p && !IsBlank(*p) && *p != '|' && *p != '&') {
        if (n + 1 < nameBytes) name[n++] = *p;
        p++;
    }
    name[n] = 0;
    while (IsBlank(*p)) p++;
    if (*p == '|' || *p == '&') *andOp = *p++ == '&';
    return (INT32)(p - text);
}

// One term: the rule node disables the named option value (inverted when negated).
static BOOL TermValue(DriverContext* ctx, const FeatureNode* node, const char* name, BOOL negate)
{
    const ValueNameRow* row = CtxFindValueSymbolByName(name);
    if (!row) return FALSE;
    BOOL disabled = RuleIsOptionDisabled(node, row->optionCode, ctx) != 0;
    return negate ? !disabled : disabled;
}

INT32 PresetCheckConditionOptions(LPCWSTR file, DriverContext* ctx)
{
    const SymbolRow* symbol = CtxFindSymbolByName("VPD_ConditionOption");
    const FeatureNode* node = symbol ? DescFindNodeByNameIndex(symbol->symbolId, ctx) : NULL;
    if (!node || !file) return 1;
    BOOL result = TRUE;
    WCHAR key[32], value[KEY_VALUE_CHARS];
    char text[ANSI_BYTES + 1], name[NAME_BYTES];
    for (INT g = 0; g < GROUPS && result; g++) {
        for (INT a = 0; a < ALTERNATIVES; a++) {
            StringCchPrintfW(key, ARRAYSIZE(key), TEXT("ConditionOption%d_%d"), g, a);
            if (!IniGetString(TEXT("condition"), key, TEXT(""), value, KEY_VALUE_CHARS, file) || !value[0]) break;
            if (WideCharToMultiByte(CP_ACP, 0, value, -1, text, ANSI_BYTES, NULL, NULL) <= 0) text[0] = 0;
            text[ANSI_BYTES] = 0;
            BOOL prevAnd = TRUE;
            for (const char* p = text;;) {
                BOOL negate, andOp;
                p += PresetParseConditionToken(p, name, NAME_BYTES, &negate, &andOp);
                if (!name[0]) break;
                if (result && !prevAnd) {
                    // A true value before '|': skipped up to and including the next term joined by '&'.
                    prevAnd = andOp;
                    continue;
                }
                prevAnd = andOp;
                result = TermValue(ctx, node, name, negate);
                if (!result && andOp) break;
            }
            if (result) break;
        }
    }
    return result ? 1 : 0;
}

INT32 PresetCheckNotDisabled(LPCWSTR file, DriverContext* ctx)
{
    LPCWSTR driver = LocGetDriverName(ctx);
    if (!file || !driver || !driver[0]) return 1;
    return IniGetInt(TEXT("disable"), driver, 0, file) == 0 ? 1 : 0;
}

INT32 PresetCheckWatermarkOff(LPCWSTR file, DriverContext* ctx)
{
    ItemDescriptor* tint = ItemFindById(ctx, ITEM_vdmFunc2SelectTintBlockUI);
    if (tint && !ItemReadStoredValue(ctx, tint)) return 1;
    if (!tint || !file) return 0;
    INT len = lstrlenW(file);
    if (len < 4 || file[len - 4] != '.') return 0;
    LPCWSTR section = NULL;
    if (!lstrcmpW(file + len - 3, TEXT("vsr"))) section = UsetGetListSection(ctx);
    else if (!lstrcmpW(file + len - 3, TEXT("vsd"))) section = CtxCopyLanguageCode(ctx);
    LPCWSTR key = ItemGetKeyName(ctx, ITEM_vdmFuncSelectWaterMark);
    if (!section || !key) return 0;
    return IniGetInt(section, key, 0, file) == 0 ? 1 : 0;
}

BOOL IniGetFlag(LPCWSTR file, LPCWSTR section, LPCWSTR key)
{
    UINT v = IniGetInt(section, key, FLAG_UNSET, file);
    return v != 0 && v != FLAG_UNSET;
}

INT32 PresetOfferedReason(LPCWSTR file, DriverContext* ctx)
{
    if (!PresetCheckNotDisabled(file, ctx)) return PRESET_WITHHELD_DISABLED;
    if (!PresetCheckConditionOptions(file, ctx)) return PRESET_WITHHELD_CONDITION;
    if (!PresetCheckWatermarkOff(file, ctx)) return PRESET_WITHHELD_WATERMARK;
    return PRESET_OFFERED;
}
