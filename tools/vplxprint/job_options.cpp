// Job options of vplxprint (job_options.h): a driver context of the printer with the job's
// devmode merged in, its items found by key name and set only to values the model allows.
#include "job_options.h"
#include "option_words.h"
#include "tool_args.h"
#include "tool_description.h"
#include "tool_text.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_merge_flags.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/paper/paper_items.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"
#include "settings/paper/paper_slots.h"
#include "settings/tables/item_ids.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/table_types.h"
#include "description/desc_parse.h"
#include "storage/prn_store.h"
#include "storage/preset_list.h"
#include "storage/storage_lock_data.h"
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "install/inst_worker.h"
#include "settings/base/template_context.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_blocks.h"
#include "settings/resources/res_display.h"

namespace {

// The devmode section of the item table (section 1); the other sections are not the job's.
const UINT kDevmodeSection = 1;
const INT32 kTextChars = 260;

struct Context {
    DriverContext* ctx = nullptr;
    ~Context()
    {
        if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        CtxCachePurge(TRUE);
    }
};

bool Open(HANDLE printer, const DEVMODEW* devmode, Context* c, std::string* why)
{
    // A printer whose set-up was cut short is set up whole first, or refused: nothing is shown
    // or changed from half a set-up.
    if (!InstCompleteHalfMadePrinter(printer))
        return *why = "the printer's interrupted set-up could not be completed: " + ToolErrorText(GetLastError()), false;
    c->ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .kind = CTX_KIND_UI});
    if (!c->ctx || !c->ctx->items) {
        std::string problem = ToolDescriptionProblem(printer);
        return *why = "the printer's model could not be read (no driver context)" + (problem.empty() ? "" : ": " + problem),
               false;
    }
    if (devmode && !DmMerge(c->ctx, devmode, 0)) return *why = "the printer's devmode could not be taken (no memory)", false;
    // The administrator's locks as the job's start applies them, so that a setting is judged
    // against the locked values the job will print with.
    PrnDataReadLockData(printer, c->ctx);
    return true;
}

std::string Lower(std::string s)
{
    for (char& ch : s) ch = (char)(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return s;
}

std::string KeyOf(DriverContext* ctx, const ItemDescriptor* d)
{
    LPCWSTR key = ItemGetKeyName(ctx, (UINT16)d->id);
    return key ? ToolUtf8(key) : std::string();
}

ItemDescriptor* FindDevmodeItem(DriverContext* ctx, const std::string& key)
{
    std::string want = Lower(key);
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (ITEM_SECTION(d->sizeType) != kDevmodeSection) continue;
        std::string k = KeyOf(ctx, d);
        if (!k.empty() && Lower(k) == want) return d;
    }
    return NULL;
}

// The options of the item's node when it is a list of choices (none otherwise).
const OptionRecord* Options(DriverContext* ctx, const ItemDescriptor* d, const FeatureNode** node)
{
    *node = DescFindFeatureNode((UINT16)d->id, ctx);
    if (!*node || !(DESC_KIND((*node)->type) & DESC_TYPE_PICKONE)) return NULL;
    return (const OptionRecord*)DescGetOptionList((UINT16)d->id, ctx, NULL);
}

std::string OptionText(DriverContext* ctx, UINT16 option)
{
    UINT id = ItemOptionTextStringId(option);
    WCHAR text[kTextChars] = {0};
    ResLoadString(ctx, id ? id : option, text, kTextChars, FALSE);
    return ToolUtf8(text);
}

const char* OptionName(const ItemDescriptor* d, UINT16 option)
{
    const ValueNameRow* vn = CtxFindValueSymbol((UINT16)d->id, option);
    return vn && vn->name ? vn->name : NULL;
}

bool WholeNumber(const std::string& s, long long* v)
{
    if (s.empty() || s.size() > 11) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); k++)
        if (s[k] < '0' || s[k] > '9') return false;
    *v = strtoll(s.c_str(), NULL, 10);
    return *v >= -2147483647LL && *v <= 2147483647LL;
}

// The orientation of the job's devmode, which names the binding of its duplex field.
short Orientation(DriverContext* ctx)
{
    DEVMODEW* dm = CtxGetDevmode(ctx);
    return dm ? dm->dmOrientation : (short)DMORIENT_PORTRAIT;
}

// The refusal of a setting whose value the printer keeps in its section of the user settings
// file: every merge of the job's devmode, the one at the document's start among them, reads the
// file again, so the job would print with the stored value, not the one given. Empty for every
// other setting.
std::string StoredOutsideTheJob(DriverContext* ctx, const ItemDescriptor* d)
{
    LPCWSTR fileKey = NULL;
    if (!PrnDataIsSettingsFileItem(d, &fileKey)) return "";
    return "--set cannot give a job \"" + KeyOf(ctx, d) + "\": the printer keeps it in the user settings file (\"" +
           ToolUtf8(fileKey) +
           "\"), which the job reads again when its document starts; choose it in the printing preferences";
}

// A custom size the user saved: its size in 1/1200 inch, its tray and orientation.
struct SavedSize {
    LONG_PTR width = 0, length = 0, tray = 0, orientation = 0;
};

// The custom size the user saved that the value names (its paper code 384-393, or its name in
// any case); false when it names none. A slot never saved is no size to print on.
bool FindSavedSize(DriverContext* ctx, const std::string& value, SavedSize* out)
{
    long long n = 0;
    bool number = WholeNumber(value, &n);
    std::string want = Lower(value);
    CtxPushDevmodeHistory(ctx);
    bool found = false;
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT && !found; slot++) {
        UINT16 paper = UsetSlotToPaperId(slot, FREE_SIZE_SLOT_COUNT);
        if (!paper || !UsetLoadFreeSizeIndex(ctx, slot)) continue;
        ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmFreeSizeName);
        std::vector<WCHAR> name(d ? ItemStringCapacity(d) + 1 : 1, 0);
        if (d) ItemGetString(ctx, d, name.data());
        if ((number && n == paper) || (!number && name[0] && Lower(ToolUtf8(name.data())) == want)) {
            out->width = ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeWidth, NULL);
            out->length = ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeLength, NULL);
            out->tray = ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeTray, NULL);
            out->orientation = ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeOrient, NULL);
            found = true;
        }
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return found;
}

// A saved custom size given as the job's paper: the model offers custom sizes as its custom
// paper, so the job's devmode asks for that size as an application's does (a width and length
// in 0.1 mm without a paper code), and the size's tray and orientation follow it.
bool ApplySavedSize(DriverContext* ctx, const SavedSize& size, std::string* why)
{
    DEVMODEW* dm = CtxGetDevmode(ctx);
    if (!dm) return *why = "the job's devmode could not be made", false;
    UINT32 width = ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)(size.width > 0 ? size.width : 0), UNIT_DOTS_PER_INCH);
    UINT32 length = ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)(size.length > 0 ? size.length : 0), UNIT_DOTS_PER_INCH);
    if (width < 1 || length < 1 || width > 0x7FFF || length > 0x7FFF)
        return *why = "the saved custom size has no width and length to print on", false;
    std::vector<BYTE> copy((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
    DEVMODEW* request = (DEVMODEW*)copy.data();
    request->dmPaperSize = DMPAPER_USER;
    request->dmPaperWidth = (short)width;
    request->dmPaperLength = (short)length;
    request->dmFields = (request->dmFields | DM_PAPERWIDTH | DM_PAPERLENGTH) & ~(DWORD)DM_PAPERSIZE;
    if (!DmMerge(ctx, request, DM_MERGE_MODIFY)) return *why = "the job's devmode could not be taken (no memory)", false;
    const ItemDescriptor* tray = ItemFindById(ctx, ITEM_vdmPaperFreeSizeTray);
    const ItemDescriptor* orient = ItemFindById(ctx, ITEM_vdmPaperFreeSizeOrient);
    if (tray) ItemSetCheckedValue(ctx, (ItemDescriptor*)tray, size.tray);
    if (orient) ItemSetCheckedValue(ctx, (ItemDescriptor*)orient, size.orientation);
    DEVMODEW* got = CtxGetDevmode(ctx);
    if (got->dmPaperWidth != (short)width || got->dmPaperLength != (short)length)
        return *why = "\"dmPaperSize\" does not take the saved custom size (" + std::to_string(width / 10) + " x " +
                      std::to_string(length / 10) + " mm) on this model",
               false;
    return true;
}

// After one setting the devmode's two parts agree again, the one the user set ruling: a public
// field with items behind it reaches them as an application's devmode does (duplex, media type,
// print quality), then the public fields derived from the items follow them as they follow the
// sheet's controls.
bool Settle(DriverContext* ctx, const ItemDescriptor* d, std::string* why)
{
    DEVMODEW* dm = CtxGetDevmode(ctx);
    if (!dm) return *why = "the job's devmode could not be made", false;
    if (d->id == ITEM_vdmPresetNo) {
        // A favourite is chosen as the printing preferences choose it: its settings become the
        // job's, the favourite stays the one chosen.
        UINT16 option = (UINT16)ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL);
        WCHAR key[kTextChars] = {0};
        ResLoadString(ctx, option, key, kTextChars, FALSE);
        INT32 index = PresetKeyIndex(key);
        if (index < 0 || index >= PresetGetCount(ctx))
            return *why = "\"" + KeyOf(ctx, d) + "\" names no favourite of the user's list (vplxprint --list names them)",
                   false;
        PresetApplyByKey(ctx, key);
        ItemSetOptionValue(ctx, (ItemDescriptor*)d, option);
        dm = CtxGetDevmode(ctx);
        if (!dm) return *why = "the job's devmode could not be made", false;
    } else if (d->id == ITEM_dmDuplex) DmApplyDuplexToItems(dm, ctx);
    else if (d->id == ITEM_dmMediaType)
        ItemSetStoredValueById(ctx, ITEM_vdmMediaType, (LONG_PTR)(SHORT)(WORD)dm->dmMediaType, NULL);
    else if (d->id == ITEM_dmPrintQuality) ItemSyncResolutionFromQuality(dm, ctx);
    DmRefreshAfterUserChoice(ctx);
    return true;
}

bool ApplyOne(DriverContext* ctx, const std::string& set, std::string* why)
{
    size_t eq = set.find('=');
    if (eq == std::string::npos || eq == 0) return *why = "--set takes KEY=VALUE, not \"" + set + "\"", false;
    std::string key = set.substr(0, eq), value = set.substr(eq + 1);
    ItemDescriptor* d = FindDevmodeItem(ctx, key);
    if (!d) return *why = "the devmode has no setting \"" + key + "\" (vplxprint --list names them)", false;
    *why = StoredOutsideTheJob(ctx, d);
    if (!why->empty()) return false;
    SavedSize saved;
    if (d->id == ITEM_dmPaperSize && FindSavedSize(ctx, value, &saved)) return ApplySavedSize(ctx, saved, why);
    LONG_PTR stored = 0;
    long long n;
    const FeatureNode* node = NULL;
    const OptionRecord* options = Options(ctx, d, &node);
    bool found = false;
    if (WholeNumber(value, &n)) {
        stored = (LONG_PTR)n;
        found = true;
    } else {
        // A choice by its code, its option's string or the words the list shows for it.
        std::string want = Lower(value);
        for (const OptionRecord* o = options; o && !found; o = o->next) {
            UINT16 option = (UINT16)o->value;
            const char* name = OptionName(d, option);
            if ((name && Lower(name) == want) || Lower(OptionText(ctx, option)) == want ||
                (!OptionWordsNamesNoEntry(ctx, d, option) && Lower(OptionWordsChoice(ctx, d, option)) == want)) {
                stored = ItemOptionToStoredValue(ctx, d, option);
                found = true;
            }
        }
        std::vector<std::pair<LONG_PTR, std::string>> fixed;
        if (!options && OptionWordsPublicChoices(ctx, d, Orientation(ctx), &fixed)) {
            for (const auto& f : fixed)
                if (!found && Lower(f.second) == want) stored = f.first, found = true;
        } else if (!options && node && DESC_KIND(node->type) == DESC_TYPE_BOOLEAN) {
            if (want == Lower(OptionWordsOnOff(ctx, true))) stored = 1, found = true;
            else if (want == Lower(OptionWordsOnOff(ctx, false))) stored = 0, found = true;
        }
        if (!found) return *why = "\"" + key + "\" has no choice \"" + value + "\" on this model", false;
    }
    if (!ItemSetCheckedValue(ctx, d, stored)) {
        UINT16 held = node ? RuleChoiceMovesLock(node, (UINT16)ItemStoredToOptionValue(ctx, d, stored), ctx) : 0;
        LPCWSTR heldKey = held ? ItemGetKeyName(ctx, held) : NULL;
        if (heldKey)
            return *why = "\"" + key + "\" does not take " + value + ": the model's rules would change \"" +
                          ToolUtf8(heldKey) + "\", which the administrator locked",
                   false;
        return *why = "\"" + key + "\" does not take " + value + " (not a value the model allows now)", false;
    }
    return Settle(ctx, d, why);
}

}  // namespace

int JobOptionsCheckKeys(const std::vector<std::string>& sets, std::string* why)
{
    DriverContext* table = TblGetTemplateContext();
    if (!table || !table->items) return *why = "the driver's table of settings could not be read", TOOL_EXIT_FAILED;
    for (const std::string& s : sets) {
        size_t eq = s.find('=');
        const ItemDescriptor* d = eq == std::string::npos ? NULL : FindDevmodeItem(table, s.substr(0, eq));
        *why = d ? StoredOutsideTheJob(table, d) : std::string();
        if (!why->empty()) return TOOL_EXIT_USAGE;
    }
    return TOOL_EXIT_OK;
}

bool JobOptionsApply(HANDLE printer, const DEVMODEW* devmode, const std::vector<std::string>& sets, std::vector<BYTE>* out,
                     std::string* why)
{
    Context c;
    if (!Open(printer, devmode, &c, why)) return false;
    for (const std::string& s : sets)
        if (!ApplyOne(c.ctx, s, why)) return false;
    DEVMODEW* dm = CtxGetDevmode(c.ctx);
    if (!dm) return *why = "the job's devmode could not be made", false;
    const BYTE* b = (const BYTE*)dm;
    out->assign(b, b + dm->dmSize + dm->dmDriverExtra);
    return true;
}

// A choice as the list shows it: its code for --set, then its text when the library has one,
// in quotes when it holds a blank, a quote, a star or a slash.
static std::string Choice(bool current, const std::string& code, const std::string& text)
{
    std::string out = std::string(current ? "*" : "") + code;
    if (text.empty()) return out;
    if (text.find_first_of(" \"*/") == std::string::npos) return out + "/" + text;
    std::string quoted;
    for (char ch : text) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    return out + "/\"" + quoted + "\"";
}

bool JobOptionsList(HANDLE printer, const DEVMODEW* devmode, std::string* text, std::string* why)
{
    Context c;
    if (!Open(printer, devmode, &c, why)) return false;
    DriverContext* ctx = c.ctx;
    std::string lines;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (ITEM_SECTION(d->sizeType) != kDevmodeSection || !StoredOutsideTheJob(ctx, d).empty()) continue;
        std::string key = KeyOf(ctx, d);
        if (key.empty() || !OptionWordsUserSets(ctx, d)) continue;
        std::string choices;
        LONG_PTR stored = ItemGetStoredValueById(ctx, (UINT16)d->id, NULL);
        std::vector<std::pair<LONG_PTR, std::string>> fixed;
        const FeatureNode* node = NULL;
        const OptionRecord* options = Options(ctx, d, &node);
        if (options) {
            LONG_PTR current = ItemGetOptionValueById(ctx, (UINT16)d->id, NULL);
            for (const OptionRecord* o = options; o; o = o->next) {
                UINT16 option = (UINT16)o->value;
                if (RuleIsOptionDisabled(node, option, ctx) || OptionWordsNamesNoEntry(ctx, d, option)) continue;
                const char* name = OptionName(d, option);
                choices += " " + Choice(current == (LONG_PTR)option, name ? name : std::to_string(option),
                                        OptionWordsChoice(ctx, d, option));
            }
        } else if (OptionWordsPublicChoices(ctx, d, Orientation(ctx), &fixed)) {
            for (const auto& f : fixed)
                choices += " " + Choice(stored == f.first, std::to_string((long long)f.first), f.second);
        } else if (node && DESC_KIND(node->type) == DESC_TYPE_BOOLEAN) {
            choices = " " + Choice(stored != 0, "1", OptionWordsOnOff(ctx, true)) + " " +
                      Choice(stored == 0, "0", OptionWordsOnOff(ctx, false));
        } else if (node && DESC_KIND(node->type) == DESC_TYPE_NUMERIC && DescNodeValue(node)) {
            const NumericValueRecord* r = (const NumericValueRecord*)DescNodeValue(node);
            const char* unit = OptionWordsUnit(d);
            choices = " " + std::to_string(r->minimum) + " to " + std::to_string(r->maximum) +
                      (unit ? std::string(" (") + unit + ")" : std::string()) + " *" + std::to_string((long long)stored);
        }
        if (choices.empty()) continue;
        lines += key + "/" + OptionWordsLabel(ctx, d) + ":" + choices + "\n";
    }
    *text = lines;
    return true;
}
