// The words of the settings as the tools list them (option_words.h): labels, choices and units
// from the language library, the settings summaries and the user's lists, by the tables of
// option_words_tables.cpp.
#include "option_words.h"
#include "option_words_tables.h"
#include "tool_text.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/base/util.h"
#include "settings/resources/res_string_ids.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/static_tables.h"
#include "settings/devmode/devmode_decode.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/table_types.h"
#include "features/summary.h"
#include "storage/preset_list.h"
#include "storage/quality_list.h"
#include "storage/storage_quality.h"
#include "settings/resources/res_strings.h"
#include "pages/page_labels.h"
#include "settings/resources/res_display.h"
#include <vplxui.h>
#include <string.h>

namespace {

const INT32 kTextChars = 260;

std::string Load(DriverContext* ctx, UINT id)
{
    WCHAR text[kTextChars] = {0};
    if (id) ResLoadString(ctx, id, text, kTextChars, FALSE);
    return ToolUtf8(text);
}

// A summary label without its indent and separator: "  Cover tray: " is "Cover tray".
std::string Trimmed(std::string s)
{
    size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    s = s.substr(start);
    while (!s.empty() && (s.back() == ' ' || s.back() == ':')) s.pop_back();
    return s;
}

const char* ValueName(UINT16 item, UINT16 option)
{
    const ValueNameRow* vn = CtxFindValueSymbol(item, option);
    return vn && vn->name ? vn->name : NULL;
}

// The string id that names a stored value of an item whose value names are strings.
UINT16 StringOfStoredValue(UINT16 item, LONG_PTR stored)
{
    for (UINT t = 0; t < 2; t++) {
        const ValueNameTable* table = TblGetValueNameTable(t);
        for (INT i = 0; table && i < table->count; i++) {
            const ValueNameRow* row = &table->rows[i];
            if (row->itemId == item && row->kind == 1 && row->storedValue == (INT64)stored) return row->optionCode;
        }
    }
    return 0;
}

// The user's list behind the favourites and the quality sets: the option's string is the list
// key of its entry ("PresetList0", "QualityList0"); the entry's index, or -1 when the option
// names none of the entries the list holds. -2 for the options of any other setting.
INT32 ListEntry(DriverContext* ctx, const ItemDescriptor* d, UINT16 option, std::u16string* nameKey)
{
    if (d->id != ITEM_vdmPresetNo && d->id != ITEM_vdmUserPrintMacro) return -2;
    WCHAR key[kTextChars] = {0};
    ResLoadString(ctx, option, key, kTextChars, FALSE);
    if (d->id == ITEM_vdmPresetNo) {
        INT32 index = PresetKeyIndex(key);
        if (index < 0 || index >= PresetGetCount(ctx)) return -1;
        WCHAR buf[PRESET_LIST_KEY_CHARS];
        *nameKey = PresetFormatListKey(buf, index, 1);
        return index;
    }
    INT32 count = UsetGetQualityCount(ctx);
    for (INT32 n = 0; n < count && n < 256; n++) {
        WCHAR buf[USET_QUALITY_LIST_KEY_CHARS];
        if (std::u16string(UsetFormatQualityListKey(buf, n, LIST_KEY_FILE)) != key) continue;
        *nameKey = UsetFormatQualityListKey(buf, n, LIST_KEY_NAME);
        return n;
    }
    return -1;
}

// A text of a page's dialog template in the language library: its caption (control 0) or the
// text of one of its controls, without its indent and separator; empty when the library has no
// such page or control.
std::string PageText(DriverContext* ctx, UINT16 pageId, UINT16 controlId)
{
    HMODULE module = ResGetStringModule(ctx);
    HRSRC res = module ? FindResourceW(module, MAKEINTRESOURCEW(pageId), (LPCWSTR)RT_DIALOG) : NULL;
    HGLOBAL loaded = res ? LoadResource(module, res) : NULL;
    const BYTE* bytes = loaded ? (const BYTE*)LockResource(loaded) : NULL;
    if (!bytes) return "";
    WCHAR text[kTextChars] = {0};
    if (PlatUiDialogTemplateText(bytes, SizeofResource(module, res), controlId == 0, controlId, text, kTextChars) <= 0)
        return "";
    return Trimmed(ToolUtf8(text));
}

// The words a page shows beside the setting's control: of its main symbol's control, or else of
// another control of the same setting (the favourite's choice on each page), or else the caption
// of the page that holds the main control when nothing on that page names it. Empty when no page
// shows the setting.
std::string PageLabel(DriverContext* ctx, const ItemDescriptor* d)
{
    INT32 count = 0;
    const PgLabelRow* rows = PgLabelRows(&count);
    const PgLabelRow* caption = NULL;
    for (int pass = 0; pass < 2; pass++) {
        for (INT32 i = 0; i < count; i++) {
            const PgLabelRow* row = &rows[i];
            const SymbolRow* s = CtxFindSymbolByCode(row->symbolId);
            if (!s || s->itemId != d->id || (row->symbolId == d->symbolId) != (pass == 0)) continue;
            if (!row->textControlId) {
                if (pass == 0 && !caption) caption = row;
                continue;
            }
            std::string label = PageText(ctx, row->pageId, row->textControlId);
            if (label.empty()) continue;
            std::string heading = row->headingControlId ? PageText(ctx, row->pageId, row->headingControlId) : "";
            return heading.empty() ? label : heading + " - " + label;
        }
    }
    return caption ? PageText(ctx, caption->pageId, 0) : "";
}

}  // namespace

bool OptionWordsUserSets(DriverContext* ctx, const ItemDescriptor* d)
{
    (void)ctx;
    if (d->id == ITEM_dmDuplex || d->id == ITEM_dmCollate) return true;
    if (d->id <= ITEM_dmPanningHeight) return true;
    // A private item a user sets has a control of the pages as its main symbol: a dialog control
    // ("VPD_IDC_...") or a group of radio buttons ("VPD_RADIOLIST_n"). The model's capabilities,
    // support flags and computed values have symbols of their own ("VPD_MachineColor").
    const SymbolRow* s = d->symbolId ? CtxFindSymbolByCode((UINT16)d->symbolId) : NULL;
    if (!s || !s->name) return false;
    return !strncmp(s->name, "VPD_IDC_", 8) || !strncmp(s->name, "VPD_RADIOLIST_", 14);
}

std::string OptionWordsLabel(DriverContext* ctx, const ItemDescriptor* d)
{
    UINT16 item = (UINT16)d->id;
    if (const OptionLabelRow* alias = OptionFindLabelRow(item)) item = alias->labelItem;
    else if (const OptionPictureRow* picture = OptionFindPictureRow(item)) item = picture->textItem;
    size_t lists = 0;
    const OptionSummaryRow* rows = OptionSummaryRows(&lists);
    for (size_t r = 0; r < lists; r++) {
        const PgSummaryList* list = PgSummaryFindList(rows[r].pageId, rows[r].controlId);
        for (INT16 e = 0; list && e < list->count; e++) {
            const SummaryEntry* entry = &list->entries[e];
            if (entry->valueItem != item && entry->switchItem != item) continue;
            std::string own = Load(ctx, entry->label);
            std::string label = Trimmed(own);
            // An indented label belongs to the heading above it with less indent: "    Across: "
            // under "  Binding margin" is "Binding margin - Across"; a blank label is its heading's.
            size_t indent = label.empty() ? own.size() : own.find_first_not_of(' ');
            std::string heading;
            for (INT16 up = e - 1; indent && up >= 0 && heading.empty(); up--) {
                std::string text = Load(ctx, list->entries[up].label);
                size_t at = text.find_first_not_of(' ');
                if (at != std::string::npos && at < indent) heading = Trimmed(text);
            }
            if (!heading.empty() && !label.empty()) return heading + " - " + label;
            if (!heading.empty() || !label.empty()) return heading + label;
        }
    }
    std::string shown = PageLabel(ctx, d);
    if (!shown.empty()) return shown;
    LPCWSTR key = ItemGetKeyName(ctx, (UINT16)d->id);
    return key ? ToolUtf8(key) : std::string();
}

bool OptionWordsNamesNoEntry(DriverContext* ctx, const ItemDescriptor* d, UINT16 option)
{
    std::u16string nameKey;
    return ListEntry(ctx, d, option, &nameKey) == -1;
}

std::string OptionWordsChoice(DriverContext* ctx, const ItemDescriptor* d, UINT16 option)
{
    std::u16string nameKey;
    INT32 entry = ListEntry(ctx, d, option, &nameKey);
    if (entry == -1) return "";
    if (entry >= 0) {
        WCHAR name[1025] = {0};
        LPCWSTR ini = LocGetUserIniPath(ctx);
        if (ini && ini[0]) IniGetString(UsetGetListSection(ctx), nameKey.c_str(), TEXT(""), name, 1025, ini);
        return ToolUtf8(name);
    }
    LONG_PTR stored = ItemOptionToStoredValue(ctx, d, option);
    if (d->id == ITEM_dmPrintQuality) return stored > 0 ? std::to_string((long long)stored) + " dpi" : "";
    const char* name = ValueName((UINT16)d->id, option);
    const OptionPictureRow* picture = OptionFindPictureRow((UINT16)d->id);
    if (picture && name && !strncmp(name, "IDB_", 4)) return Load(ctx, StringOfStoredValue(picture->textItem, stored));
    // An option named as a string or a control of the pages ("IDS_...", "IDC_...") has the text
    // of that id; a value named otherwise ("VDMBIDISUPPORT_ON", "DMMEDIA_AUTO") is a code of the
    // driver or of Windows, whose number is no string of the library.
    if (name && strncmp(name, "IDS_", 4) && strncmp(name, "IDC_", 4)) return "";
    UINT id = ItemOptionTextStringId(option);
    return Load(ctx, id ? id : option);
}

std::string OptionWordsOnOff(DriverContext* ctx, bool on) { return Load(ctx, on ? STR_ON : STR_OFF); }

bool OptionWordsPublicChoices(DriverContext* ctx, const ItemDescriptor* d, short orientation,
                              std::vector<std::pair<LONG_PTR, std::string>>* out)
{
    out->clear();
    if (d->id == ITEM_dmCollate) {
        out->push_back({DMCOLLATE_FALSE, OptionWordsOnOff(ctx, false)});
        out->push_back({DMCOLLATE_TRUE, OptionWordsOnOff(ctx, true)});
        return true;
    }
    if (d->id != ITEM_dmDuplex) return false;
    // The binding a duplex field gives in the current orientation, as the driver turns it into
    // its 2-sided type: a flip on the sheet's long edge binds on the top edge in landscape and on
    // the left edge in portrait, a flip on the short edge the other way round.
    bool landscape = orientation == DMORIENT_LANDSCAPE;
    const LONG_PTR kTop = 1, kLeft = 3;
    out->push_back({DMDUP_SIMPLEX, OptionWordsOnOff(ctx, false)});
    out->push_back({DMDUP_VERTICAL, Load(ctx, StringOfStoredValue(ITEM_wdmDuplexType, landscape ? kTop : kLeft))});
    out->push_back({DMDUP_HORIZONTAL, Load(ctx, StringOfStoredValue(ITEM_wdmDuplexType, landscape ? kLeft : kTop))});
    return true;
}

std::string OptionWordsOfStoredValue(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR stored, short orientation)
{
    std::vector<std::pair<LONG_PTR, std::string>> fixed;
    if (OptionWordsPublicChoices(ctx, d, orientation, &fixed)) {
        for (const auto& f : fixed)
            if (f.first == stored) return f.second;
        return "";
    }
    const FeatureNode* node = DescFindFeatureNode((UINT16)d->id, ctx);
    if (node && DESC_KIND(node->type) == DESC_TYPE_BOOLEAN) return OptionWordsOnOff(ctx, stored != 0);
    // Only a value the item's value names hold stands for a choice.
    if (!DmValueNameOf((UINT16)d->id, (INT64)stored)) return "";
    return OptionWordsChoice(ctx, d, (UINT16)ItemStoredToOptionValue(ctx, d, stored));
}

const char* OptionWordsUnit(const ItemDescriptor* d)
{
    const OptionUnitRow* row = OptionFindUnitRow((UINT16)d->id);
    return row ? row->unit : NULL;
}
