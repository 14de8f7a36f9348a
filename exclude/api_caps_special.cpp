// The capability handlers of their own (api_caps_special.h). A handler that changes a setting
// for its answer works on a snapshot of the whole value block (or keeps the one value it
// changes) and puts it back before it returns, whatever the answer.
#include "api_caps_special.h"
#include <string.h>
#include <winddiui.h>
#include "api_chapter_profile.h"
#include "api_model.h"
#include "api_predicates.h"
#include "api_tables.h"
#include "settings/caps/caps_lists.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"
#include "settings/items/item_nup_codes.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "rules/rule_values.h"
#include "settings/items/item_nodes.h"
#include "settings/base/static_tables.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "description/desc_node_rules.h"
#include "rules/rule_option_lists.h"
#include "storage/quality_list.h"
#include "settings/items/item_blocks.h"
#include "settings/caps/caps_resolutions.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"

// Computes the answers that need more than one shared test or list. A handler gets the context,
// the handle, its table row and the caller's buffer, and usually checks first whether the feature
// is offered, often by asking another capability through the dispatcher. Lists are gathered in a
// fixed local array and copied out at the end, or written straight to the buffer after a counting
// pass. Where an answer depends on other settings, these are changed for a moment under a scope
// object or a history push, read, and put back, so the order of change, read and restore matters.
#define API_CAPS_STAMP_SLOT 256u
#define API_CAPS_QUALITY_SLOT 160u
// Size in characters of the local text buffers; ItemText relies on each text it is given being
// this long.
#define API_CAPS_NAME_TEXT 300
// Also sets the stack cost of a Values object: 4096 entries of 4 bytes are 16 KB, and
// ApiCapsNupTypesAllKinds holds two of them.
#define API_CAPS_MAX_ENTRIES 4096

namespace {

// The whole value block as it was; Restore puts it back and frees the copy.
struct BlockSnapshot {
    DriverContext* ctx;
    // Owned by this object; NULL means that nothing was saved and the destructor has nothing to
    // put back.
    BYTE* copy;
    // The copy stays NULL without a context, without a value block or when memory runs out.
    // Callers must test ok() before they change a setting, because without a copy the change would
    // stay.
    explicit BlockSnapshot(DriverContext* c) : ctx(c), copy(nullptr)
    {
        if (ctx && ctx->values) {
            copy = (BYTE*)UtilAllocZero(DmGetBufferSize());
            if (copy) memcpy(copy, ctx->values, DmGetBufferSize());
        }
    }
    ~BlockSnapshot()
    {
        if (!copy) return;
        // Runs at the end of the scope, so an early return of -1 restores the settings too. It
        // writes to the block ctx->values points to at that moment.
        memcpy(ctx->values, copy, DmGetBufferSize());
        UtilFreeGlobal(copy);
    }
    bool ok() const { return copy != nullptr; }
};

// One stored value set for a while.
struct TempValue {
    DriverContext* ctx;
    UINT16 item;
    LONG_PTR saved;
    // The old value is read in the initializer list, before the body stores the new one. Only this
    // one item is put back, so use BlockSnapshot where a call may change more.
    TempValue(DriverContext* c, UINT16 i, LONG_PTR v) : ctx(c), item(i), saved(ItemGetStoredValueById(c, i, NULL))
    {
        ItemSetStoredValueById(ctx, item, v, NULL);
    }
    ~TempValue() { ItemSetStoredValueById(ctx, item, saved, NULL); }
};

LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }

// Asks another capability with a NULL buffer: a flag comes back as it is, a list as its count. As
// it passes through the dispatcher, an id the handle does not enable gives 0. A failure gives -1,
// which counts as true in a plain test.
INT32 Other(ApiHandle h, UINT32 id) { return ApiCapsGet(h, id, NULL); }

// A list of u32 entries built in memory, answered by the list conventions.
struct Values {
    // Not cleared on construction; only the first n entries are valid.
    UINT32 items[API_CAPS_MAX_ENTRIES];
    INT32 n = 0;
    // Entries beyond the capacity are dropped without a sign, so the count stays within the array.
    void add(UINT32 v)
    {
        if (n < API_CAPS_MAX_ENTRIES) items[n++] = v;
    }
    // The caller's buffer must have room for n values, which it learns from an earlier call with
    // NULL.
    INT32 answer(void* buffer) const
    {
        if (buffer && n) memcpy(buffer, items, (size_t)n * sizeof(UINT32));
        return n;
    }
};

// Appends the values of a value list (selectable or enabled) of the item; the list's answer.
INT32 AppendList(DriverContext* ctx, Values* out, UINT16 item, BOOL selectable)
{
    INT32 n = selectable ? ApiCapsSelectableValues(ctx, NULL, item) : ApiCapsEnabledValues(ctx, NULL, item);
    if (n <= 0) return n;
    // Tested before the fill, because the listers are not told the room left. With 4000 entries
    // held, a list of 100 does not fit in the remaining 96 and gives -1.
    if (n > API_CAPS_MAX_ENTRIES - out->n) return -1;
    INT32 got = selectable ? ApiCapsSelectableValues(ctx, out->items + out->n, item)
                           : ApiCapsEnabledValues(ctx, out->items + out->n, item);
    // A fill that differs from the count is refused, and as n has not been advanced, whatever was
    // written stays outside the valid entries.
    if (got != n) return -1;
    out->n += n;
    return n;
}

// Fills ANSI names of `width` bytes from wide names a lister writes (count first).
template <typename Lister> INT32 WideNamesToAnsi(char* buffer, INT32 width, Lister lister)
{
    INT32 n = lister(nullptr, 0);
    if (n <= 0 || !buffer) return n;
    // Also keeps the size below well inside 32 bits: 4096 names of 261 characters take about 2 MB.
    if (n > API_CAPS_MAX_ENTRIES) return -1;
    // A wide slot has one character more than the ANSI width, for the terminator; the lister must
    // use the same step, 65 characters for a width of 64.
    LPWSTR wide = (LPWSTR)UtilAllocZero((DWORD)n * (DWORD)(width + 1) * sizeof(WCHAR));
    if (!wide) return -1;
    INT32 answer = lister(wide, n) == n ? n : -1;
    WCHAR field[API_CAPS_LONG_NAME + 1];
    for (INT32 i = 0; i < n && answer > 0; i++) {
        memset(field, 0, sizeof field);
        // Only width characters are copied into the cleared field, so the one after them stays 0
        // and the text is terminated even if the lister filled its slot. The width may not exceed
        // API_CAPS_LONG_NAME, the size field is made for.
        memcpy(field, wide + (SIZE_T)i * (SIZE_T)(width + 1), (SIZE_T)width * sizeof(WCHAR));
        if (!ApiCapsToAnsiField(field, buffer + (SIZE_T)i * (SIZE_T)width, width)) answer = -1;
    }
    UtilFreeGlobal(wide);
    return answer;
}

// Returns 1 only for a text that is not empty. The text is emptied first, so a caller that ignores
// the result gets a blank name and not the one before it.
INT32 ItemText(DriverContext* ctx, UINT16 item, WCHAR* text)
{
    text[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, item);
    // ItemGetString takes no buffer size, so the item's capacity is tested first: 299 is accepted,
    // 300 is not.
    if (!d || ItemStringCapacity(d) >= API_CAPS_NAME_TEXT) return 0;
    ItemGetString(ctx, d, text);
    text[API_CAPS_NAME_TEXT - 1] = 0;
    return text[0] != 0;
}

}  // namespace

API_CAPS_HANDLER(ApiCapsOne) { return 1; }

API_CAPS_HANDLER(ApiCapsColorDevice)
{
    // Any stored machine type other than 1 answers 0. When colour is locked, the lock information
    // decides instead, and only the value 2 gives 1.
    if (Stored(ctx, ITEM_vdmMachineTypeColor) != 1) return 0;
    if (ItemIsColorLocked(ctx)) return Stored(ctx, ITEM_wdmLock008Info) == 2 ? 1 : 0;
    return 1;
}

API_CAPS_HANDLER(ApiCapsLandscape) { return MiGetNumber(ctx, MI_ROTATION) ? 1 : 0; }

// The paper codes of the device-capability lister, widened to u32.
API_CAPS_HANDLER(ApiCapsPaperCodes)
{
    INT32 n = ApiCapsCodeList(ctx, API_CAPS_LIST_ITEM, ITEM_dmPaperSize, NULL, 0);
    if (n <= 0 || !buffer) return n;
    if (n > API_CAPS_MAX_LIST) return -1;
    // The lister writes 16-bit codes, which would land two to an entry in the caller's u32 buffer,
    // so they go through a buffer of their own.
    UINT16* codes = (UINT16*)UtilAllocZero((DWORD)n * sizeof(UINT16));
    if (!codes) return -1;
    INT32 got = ApiCapsCodeList(ctx, API_CAPS_LIST_ITEM, ITEM_dmPaperSize, codes, n);
    // The caller's buffer is written only when both passes agree, so it is untouched on failure.
    if (got == n)
        for (INT32 i = 0; i < n; i++) ((UINT32*)buffer)[i] = codes[i];
    UtilFreeGlobal(codes);
    return got == n ? n : -1;
}

API_CAPS_HANDLER(ApiCapsPaperNames)
{
    return WideNamesToAnsi((char*)buffer, API_CAPS_NAME, [&](LPWSTR out, INT32 cap) {
        // The step of API_CAPS_NAME + 1 characters must equal the slot size WideNamesToAnsi
        // allocates.
        return CapsListItemNames(ctx, out, API_CAPS_NAME + 1, cap, ITEM_dmPaperSize);
    });
}

API_CAPS_HANDLER(ApiCapsPaperSizes)
{
    INT32 n = CapsPaperSizes(ctx, NULL, 0);
    if (n <= 0 || !buffer) return n;
    return CapsPaperSizes(ctx, (INT32*)buffer, n);
}

API_CAPS_HANDLER(ApiCapsExtent16)
{
    // Row 13 asks for the largest extent and row 14 for the smallest, as a pair of 16-bit values;
    // ids 124 and 125 do the same through the function with 32-bit values.
    return (INT32)CapsGetPaperExtent(ctx, (POINTS*)buffer, row->id == 13 ? DC_MAXEXTENT : DC_MINEXTENT);
}

API_CAPS_HANDLER(ApiCapsExtent32)
{
    return CapsGetPaperExtentLong(ctx, (INT32*)buffer, row->id == 124 ? DC_MAXEXTENT : DC_MINEXTENT);
}

// The numeric range of the queue's description comes first; the model's own number is used only
// when there is no such node, it is not numeric or its range cannot be read.
static INT32 CapsGetMaxCopies(DriverContext* ctx)
{
    const FeatureNode* node = DescGetNodeForItem(ITEM_dmCopies, ctx);
    DescNumericRange range;
    if (node && DESC_KIND(node->type) == DESC_TYPE_NUMERIC && DescGetNodeNumericRange(node, &range)) return range.maximum;
    return (INT32)MiGetNumber(ctx, MI_MAX_COPIES);
}

API_CAPS_HANDLER(ApiCapsMaxCopies) { return CapsGetMaxCopies(ctx); }

API_CAPS_HANDLER(ApiCapsPrintMethods)
{
    // The one handler that leaves settings changed: the companion programs' marks.
    ItemSetStoredValueById(ctx, ITEM_vdmQWInstalled, RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) ? 1 : 0,
                           NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmMVInstalled, RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx) ? 1 : 0, NULL);
    // Read after both marks are stored, so that a rule testing them sees the present state. The
    // marks are also written when the caller only asks for the count.
    return ApiCapsEnabledValues(ctx, (UINT32*)buffer, ITEM_vdmPrnMethod);
}

API_CAPS_HANDLER(ApiCapsScaleKind)
{
    Values v;
    if (AppendList(ctx, &v, ITEM_vdmScaleType, FALSE) < 0) return -1;
    // One enabled value from 1 to 3 is enough: a list of 0 and 2 answers 1, a list of 0 and 4
    // answers 0.
    for (INT32 i = 0; i < v.n; i++)
        if (v.items[i] >= 1 && v.items[i] <= 3) return 1;
    return 0;
}

API_CAPS_HANDLER(ApiCapsScaleRange)
{
    UINT16 minimum[2], maximum[2];
    if (!RuleGetScaleRanges(ctx, minimum, maximum)) return -1;
    // Id 20 takes the maxima, id 21 the minima.
    const UINT16* pair = row->id == 20 ? maximum : minimum;
    if (buffer) memcpy(buffer, pair, 2 * sizeof(UINT16));
    // The second number goes into the high half: a pair of 25 and 400 gives 400 * 65536 + 25 =
    // 26214425. The buffer, if given, receives the same pair as two 16-bit values.
    return (INT32)(((UINT32)pair[1] << 16) | pair[0]);
}

API_CAPS_HANDLER(ApiCapsCollate)
{
    if (!ApiIsItemOffered(ctx, ITEM_vdmFuncSelectCover, 0, 1)) return 0;
    return ItemCanCollate(ctx) ? 1 : 0;
}

API_CAPS_HANDLER(ApiCapsMark)
{
    if (!ApiIsItemOffered(ctx, ITEM_vdmFuncSelectMark, 0, 1)) return 0;
    Values v;
    // A failed list answers 0 and not -1, because capability 56 tests this answer as a plain truth
    // value and would go on with -1.
    if (AppendList(ctx, &v, ITEM_dmDefaultSource, TRUE) < 0) return 0;
    INT32 others = 0;
    for (INT32 i = 0; i < v.n; i++)
        if (v.items[i] != 7) others++;
    // At least two selectable sources other than 7 are needed: 7, 1, 2 gives 1, while 7, 1 gives
    // 0.
    return others > 1 ? 1 : 0;
}

// A locked duplex setting answers 1 without asking whether the unit is installed.
API_CAPS_HANDLER(ApiCapsDuplex) { return ItemIsDuplexLocked(ctx) ? 1 : CapsIsDuplexUnitInstalled(ctx) ? 1 : 0; }

API_CAPS_HANDLER(ApiCapsStampKinds)
{
    // Without the stamp function of capability 31 the list is empty. Otherwise 1 and 2 are always
    // in it, and 3 and 128 each depend on a test of their own.
    if (!Other(h, 31)) return 0;
    Values v;
    v.add(1);
    v.add(2);
    if (ApiIsControlOffered(ctx, PAGE_EDIT, CTL_EDIT_OVERLAY, 1)) v.add(3);
    if (ApiGetCurrentVersion() >= 3 && ApiFuncBit0(ctx)) v.add(128);
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsStampIds)
{
    if (!Other(h, 31)) return 0;
    INT32 count = UsetGetStampCount(ctx);
    if (count < 0) count = 0;
    if (!buffer) return count + 1;
    // Loading a stamp overwrites settings, so the snapshot is taken before the loop; the counting
    // call returns earlier and needs none.
    BlockSnapshot snap(ctx);
    if (!snap.ok()) return -1;
    UINT32* out = (UINT32*)buffer;
    out[0] = API_CAPS_STAMP_SLOT;
    for (INT32 i = 0; i < count; i++) {
        UsetLoadStampIndex(ctx, i);
        // Stored ids are reported one higher, so a stored 0 appears as 1. Three stamps make four
        // entries, the fixed slot first.
        out[1 + i] = (UINT32)Stored(ctx, ITEM_vdmWmID) + 1;
    }
    return count + 1;
}

API_CAPS_HANDLER(ApiCapsStampNames)
{
    if (!Other(h, 31)) return 0;
    INT32 count = UsetGetStampCount(ctx);
    if (count < 0) count = 0;
    if (!buffer) return count + 1;
    BlockSnapshot snap(ctx);
    if (!snap.ok()) return -1;
    char* out = (char*)buffer;
    // The first name belongs to the fixed slot of capability 32 and is left blank, which keeps
    // both lists in step: stamp 0 is written at byte 64.
    memset(out, 0, API_CAPS_NAME);
    WCHAR text[API_CAPS_NAME_TEXT];
    for (INT32 i = 0; i < count; i++) {
        UsetLoadStampIndex(ctx, i);
        LONG_PTR kind = ItemGetOptionValueById(ctx, ITEM_vdmWmKind, NULL);
        // Emptied on each pass, so that a stamp of another kind gets a blank name and not the text
        // of the stamp before it.
        text[0] = 0;
        if (kind == 1 || kind == 128) ItemText(ctx, ITEM_wdmWmCharName, text);
        else if (kind == 2 || kind == 3) ItemText(ctx, ITEM_wdmWmImageName, text);
        if (!ApiCapsToAnsiField(text, out + (SIZE_T)(i + 1) * API_CAPS_NAME, API_CAPS_NAME)) return -1;
    }
    return count + 1;
}

API_CAPS_HANDLER(ApiCapsHasRange)
{
    DescNumericRange r;
    const FeatureNode* n = DescGetNodeForItem(ITEM_vdmShiftMarginY, ctx);
    return n && DescGetNodeNumericRange(n, &r) ? 1 : 0;
}

API_CAPS_HANDLER(ApiCapsEmulations)
{
    if (MiGetNumber(ctx, MI_SUB_MODEL) == 1) {
        // The error is set before the -1, so the caller can tell this refusal from a list that
        // failed.
        ApiSetLastError(h, API_ERR_NOT_OFFERED);
        return -1;
    }
    return ApiCapsEnabledValues(ctx, (UINT32*)buffer, ITEM_vdmEmulation);
}

API_CAPS_HANDLER(ApiCapsCompanion) { return RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) ? 1 : 0; }

API_CAPS_HANDLER(ApiCapsHardDisk) { return Stored(ctx, ITEM_vdmOutputOptionTypeHDD) ? 1 : 0; }

INT32 CapsResolutionIds(DriverContext* ctx, INT32* buffer)
{
    INT32 n = CapsEnumResolutions(ctx, NULL, 0, CAPS_RESOLUTION_IDS);
    if (n <= 0 || !buffer) return n;
    return CapsEnumResolutions(ctx, buffer, n, CAPS_RESOLUTION_IDS);
}

API_CAPS_HANDLER(ApiCapsResolutions) { return CapsResolutionIds(ctx, (INT32*)buffer); }

API_CAPS_HANDLER(ApiCapsMarkPaperTypes)
{
    if (!Other(h, 23)) return 0;
    Values v;
    const FeatureNode* node = DescFindFeatureNode(ITEM_vdmMarkPaperType, ctx);
    // True when the node's first value exists and no rule disables it; this alone chooses between
    // the item's own list and the fixed pair 1, 0.
    BOOL firstEnabled = node && DescNodeValue(node) &&
                        !RuleIsOptionDisabled(node, ItemGetNodeValue(node, DescNodeValue(node)), ctx);
    if (firstEnabled) {
        if (AppendList(ctx, &v, ITEM_vdmMarkPaperType, FALSE) < 0) return -1;
        // The 0 goes after the listed values: enabled values 1 and 3 give 1, 3, 0 and the answer
        // 3.
        v.add(0);
    } else {
        v.add(1);
        v.add(0);
    }
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsFuncBit2) { return ApiFuncBit2(ctx->printer); }

API_CAPS_HANDLER(ApiCapsColorModes)
{
    Values v;
    INT32 r;
    {
        // The list is read as if the adjust mode were 0. The inner braces end this object before
        // ApiFuncBit1 runs, so that test sees the caller's own setting.
        TempValue adjust(ctx, ITEM_vdmAdjustMode, 0);
        r = AppendList(ctx, &v, ITEM_vdmColorMode, FALSE);
    }
    if (r <= 0) return 0;
    if (ApiFuncBit1(ctx)) v.add(255);
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsEnabledIfCap)
{
    if (Other(h, row->arg) == 0) return 0;
    INT32 r = ApiCapsEnabledValues(ctx, (UINT32*)buffer, row->item);
    // Only id 66 turns a failed list into 0; ids 67 and 109 pass the -1 on.
    return r < 0 && row->id == 66 ? 0 : r;
}

API_CAPS_HANDLER(ApiCapsSelectableIfCap)
{
    if (Other(h, row->arg) == 0) return 0;
    return ApiCapsSelectableValues(ctx, (UINT32*)buffer, row->item);
}

API_CAPS_HANDLER(ApiCapsFoldKinds)
{
    Values v;
    v.add(0);
    // The answer is the single entry 0 without the folding unit, and 0, 1, 2, 3 with it.
    if (Stored(ctx, ITEM_vdmOutputOption3TypeFoldingUnit))
        for (UINT32 k = 1; k <= 3; k++) v.add(k);
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsSeparationCycle)
{
    if (!ApiIsItemOffered(ctx, ITEM_vdmExtOutput2SeparationSheet, 0, 1)) return 0;
    DescNumericRange r;
    const FeatureNode* n = DescGetNodeForItem(ITEM_vdmSeparationSheetCycle, ctx);
    // An offered sheet without a numeric range answers -1, which keeps it apart from the 0 for not
    // offered.
    return n && DescGetNodeNumericRange(n, &r) ? r.maximum : -1;
}

API_CAPS_HANDLER(ApiCapsTwoPlaneStamp)
{
    Values v;
    if (ApiIsControlOffered(ctx, PAGE_STAMP_CHAR, CTL_STAMP_CHAR_BOTH_SIDES, 3)) v.add(1);
    if (ApiIsControlOffered(ctx, PAGE_STAMP_IMAGE, CTL_STAMP_IMAGE_BOTH_SIDES, 3)) v.add(2);
    return v.answer(buffer);
}

// The secure mode is offered while the advanced page's own rule (a page has rules but no
// feature node) leaves the page enabled.
static BOOL SecureModeOffered(DriverContext* ctx)
{
    PageRow* page = CtxFindPageById(ctx, PAGE_ADVANCED);
    // Only a rule answer of exactly 1 blocks the mode; a page that is not found leaves the
    // decision to the item's own test.
    BOOL disabled = page && RuleIsValueDisabledByAltId(page->symbolId, 0, ctx) == 1;
    return !disabled && ApiIsItemOffered(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, 0, 1);
}

API_CAPS_HANDLER(ApiCapsAuthentication)
{
    if (!ApiIsItemOffered(ctx, ITEM_vdmPrnFuncAuthenticationMode, 0, 1)) return 0;
    // Uses the same test as capability 92, so an answer of 2 here goes with the third entry, 2, in
    // that list.
    return SecureModeOffered(ctx) ? 2 : 1;
}

API_CAPS_HANDLER(ApiCapsAuthModes)
{
    if (!ApiIsItemOffered(ctx, ITEM_vdmPrnFuncAuthenticationMode, 0, 1)) return 0;
    Values v;
    v.add(0);
    v.add(1);
    if (SecureModeOffered(ctx)) v.add(2);
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsAuthModeValue)
{
    // A 0 can mean that the mode is not offered or that 0 is stored; capability 82 tells the two
    // apart.
    return ApiIsItemOffered(ctx, ITEM_vdmPrnFuncAuthenticationMode, 0, 1)
               ? (INT32)Stored(ctx, ITEM_vdmPrnFuncAuthenticationMode)
               : 0;
}

API_CAPS_HANDLER(ApiCapsPresetNumbers)
{
    INT32 count = PresetGetCount(ctx);
    Values v;
    // Numbers start at 1: three presets give 1, 2, 3. A count of zero or less gives an empty list.
    for (INT32 i = 1; i <= count && i <= API_CAPS_MAX_ENTRIES; i++) v.add((UINT32)i);
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsPresetNames)
{
    // Takes the count from capability 85, so names and numbers have the same length. The name at
    // index i belongs to number i + 1, although the key is formed from i.
    INT32 count = Other(h, 85);
    if (count <= 0 || !buffer) return count;
    LPWSTR path = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    char* out = (char*)buffer;
    WCHAR key[48], name[API_CAPS_NAME_TEXT];
    for (INT32 i = 0; i < count; i++) {
        name[0] = 0;
        // Without a path or a section the name stays blank, and the entry is still written so that
        // later ones keep their place.
        if (path && section) IniGetString(section, PresetFormatListKey(key, i, 1), TEXT(""), name, API_CAPS_NAME_TEXT, path);
        if (!ApiCapsToAnsiField(name, out + (SIZE_T)i * API_CAPS_NAME, API_CAPS_NAME)) return -1;
    }
    return count;
}

API_CAPS_HANDLER(ApiCapsLoadShareGroups)
{
    const ApiLoadShareRow* t = ApiGetLoadShareTable();
    Values v;
    for (INT32 i = 0; t && i < API_LOAD_SHARE_ROWS; i++)
        if (t[i].marked) v.add(t[i].group);
    return v.answer(buffer);
}

// The bound itself is excluded: row 74 with 9 answers 1 from version 10, row 95 with 12 from
// version 13.
API_CAPS_HANDLER(ApiCapsVersionAbove) { return ApiGetCurrentVersion() > (INT32)row->arg ? 1 : 0; }

API_CAPS_HANDLER(ApiCapsAnyMediaOffered)
{
    static const UINT16 items[] = {ITEM_vdmCoverMediaType, ITEM_vdmBackCoverMediaType, ITEM_vdmMPInputMediaType,
                                   ITEM_vdmChapterMediaType, ITEM_vdmReverseCoverMediaType};
    for (UINT16 item : items)
        if (ApiIsItemOffered(ctx, item, 0, 1)) return 1;
    return 0;
}

API_CAPS_HANDLER(ApiCapsChapterMax)
{
    return ApiIsItemOffered(ctx, ITEM_vdmFuncSelectChapter, 0, 1) ? (INT32)Stored(ctx, ITEM_wdmChapterMax) : 0;
}

API_CAPS_HANDLER(ApiCapsDuplexTypes)
{
    // Both ids need the duplex capability 25; the value 0 is then listed only while duplex is not
    // locked.
    if (!Other(h, 25)) return 0;
    Values v;
    if (!ItemIsDuplexLocked(ctx)) v.add(0);
    if (row->id == 103) {
        BlockSnapshot snap(ctx);
        if (!snap.ok()) return -1;
        // Id 103 lists what could be chosen with duplex switched on, whatever the caller has set,
        // and fails if that list fails. Id 104 lists the enabled values under the present settings
        // and ignores a failure.
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, 1, NULL);
        if (AppendList(ctx, &v, ITEM_vdmDuplexType, TRUE) < 0) return -1;
    } else {
        AppendList(ctx, &v, ITEM_vdmDuplexType, FALSE);
    }
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsNupTypes)
{
    BlockSnapshot snap(ctx);
    if (!snap.ok()) return -1;
    Values v;
    // The types of the current kind must be listed before the kind is switched to poster; the
    // poster types are then added behind them, without removing duplicates.
    if (AppendList(ctx, &v, ITEM_vdmNUPType, TRUE) < 0) return -1;
    if (ItemCheckValueAllowed(ITEM_vdmNUPPOSTKind, NUP_KIND_POSTER, ctx) == 1) {
        ItemSetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, NUP_KIND_POSTER, NULL);
        AppendList(ctx, &v, ITEM_vdmNUPType, FALSE);
    }
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsNupTypesAllKinds)
{
    BlockSnapshot snap(ctx);
    if (!snap.ok()) return -1;
    Values kinds, v;
    if (!ItemIsNupKindLocked(ctx)) v.add(0);
    // The kinds are gathered before the loop starts to change the kind, so the changes cannot
    // affect which kinds are visited.
    AppendList(ctx, &kinds, ITEM_vdmNUPPOSTKind, FALSE);
    for (INT32 i = 0; i < kinds.n; i++) {
        ItemSetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, (LONG_PTR)kinds.items[i], NULL);
        // A type allowed for two kinds appears twice: lists of 2, 4 and 4, 9 after the leading 0
        // give five entries.
        AppendList(ctx, &v, ITEM_vdmNUPType, FALSE);
    }
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsOfferedIfCap)
{
    if (!Other(h, row->arg)) return 0;
    return ApiIsItemOffered(ctx, row->item, 0, 1);
}

// The mask 512 is bit 9 (1 shifted left by 9), and it is tested only from version 15 on.
API_CAPS_HANDLER(ApiCapsFuncBit9) { return ApiGetCurrentVersion() < 15 ? 0 : ApiFuncFlagSet(ctx, 512); }

API_CAPS_HANDLER(ApiCapsFolding)
{
    if (!ApiIsItemOffered(ctx, ITEM_vdmFunc2SelectFolding, 0, 1)) return 0;
    return Stored(ctx, ITEM_vdmOutputOption3TypeFoldingPunch) || Stored(ctx, ITEM_vdmOutputOption3TypeFoldingFan) ||
                   Stored(ctx, ITEM_vdmOutputOption3TypeFoldingFolder)
               ? 1
               : 0;
}

// The stored quality entries the lists of user print macros walk (at most this many).
#define API_CAPS_QUALITY_ENTRIES 64

API_CAPS_HANDLER(ApiCapsUserMacros)
{
    // The interface's own quality slot first, then the macro of every stored quality entry.
    Values v;
    // Listed even when the macro item is not shown, so the answer is at least 1 unless a push
    // fails.
    v.add(API_CAPS_QUALITY_SLOT);
    if (!ApiIsItemShown(ctx, ITEM_vdmUserPrintMacro)) return v.answer(buffer);
    INT32 count = UsetGetQualityCount(ctx);
    if (count < 0) count = 0;
    if (count > API_CAPS_QUALITY_ENTRIES) count = API_CAPS_QUALITY_ENTRIES;
    if (!buffer) return count + 1;
    for (INT32 i = 0; i < count; i++) {
        // Each entry is applied inside its own push and pop, so the next one starts from the
        // caller's settings and a failed push leaves nothing to undo.
        if (!CtxPushDevmodeHistory(ctx)) return -1;
        UsetApplyQualityIndex(ctx, i);
        v.add((UINT32)Stored(ctx, ITEM_vdmUserPrintMacro));
        CtxPopDevmodeHistory(ctx, TRUE);
    }
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsUserMacroNames)
{
    INT32 n = Other(h, 271);
    if (n <= 0 || !buffer) return n;
    Values codes;
    codes.n = n;
    // The codes are written straight into the array by a second nested query, which is why n is
    // set by hand above; a count that has changed since gives -1.
    if (n > API_CAPS_MAX_ENTRIES || ApiCapsGet(h, 271, codes.items) != n) return -1;
    BlockSnapshot snap(ctx);
    if (!snap.ok() || !CtxPushDevmodeHistory(ctx)) return -1;
    WCHAR text[API_CAPS_NAME_TEXT];
    INT32 answer = n;
    for (INT32 i = 0; i < n && answer > 0; i++) {
        // Codes are entry indexes plus 32: code 35 selects index 3. The fixed slot 160 selects
        // 128.
        UsetApplyQualityIndex(ctx, codes.items[i] == API_CAPS_QUALITY_SLOT ? 128 : (INT32)codes.items[i] - 32);
        ItemText(ctx, ITEM_wdmUserSetName, text);
        // A failure is noted and ends the loop instead of returning, because the history pushed
        // above must still be popped.
        if (!ApiCapsToAnsiField(text, (char*)buffer + (SIZE_T)i * API_CAPS_NAME, API_CAPS_NAME)) answer = -1;
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return answer;
}

API_CAPS_HANDLER(ApiCapsTonerSavePage)
{
    // The quality page is tested first and wins if the item is shown on both; capability 275 uses
    // the number to choose the page it looks at.
    if (ApiIsItemShownOnPage(ctx, ITEM_vdmFuncSelectTonerSave, PAGE_QUALITY)) return 1;
    if (ApiIsItemShownOnPage(ctx, ITEM_vdmFuncSelectTonerSave, PAGE_USER_OTHERS)) return 2;
    return 0;
}

API_CAPS_HANDLER(ApiCapsTonerSaveValues)
{
    INT32 page = Other(h, 274);
    if (page <= 0) return 0;
    if (ApiIsItemShownOnPage(ctx, ITEM_vdmTonerSave, page == 1 ? PAGE_QUALITY : PAGE_USER_OTHERS))
        return ApiCapsEnabledValues(ctx, (UINT32*)buffer, ITEM_vdmTonerSave);
    // When the value cannot be chosen on that page, the list is just the stored value, with a
    // count of 1.
    if (buffer) ((UINT32*)buffer)[0] = (UINT32)Stored(ctx, ITEM_vdmTonerSave);
    return 1;
}

API_CAPS_HANDLER(ApiCapsColorMatching)
{
    LONG_PTR os = Stored(ctx, ITEM_vdmOSKind);
    if (os == 0 || os == 1) return 0;
    return RuleIsItemAvailable(ctx, ITEM_vdmColorMatching) ? 1 : 0;
}

API_CAPS_HANDLER(ApiCapsIcmIfMatching)
{
    INT32 m = Other(h, 276);
    // Both 0 and -1 from capability 276 stop here, so a failure there is reported as not offered.
    if (m == 0 || m == -1) return 0;
    if (row->id == 279) {
        // The table row is constant, so a copy is turned into an enabled-names row of 64 bytes per
        // name; it keeps the item of row 279 for the shared handler.
        ApiCapsRow names = *row;
        names.kind = API_CAPS_ENABLED_NAMES;
        names.arg = API_CAPS_NAME;
        names.arg2 = 1;
        return ApiCapsRunShared(ctx, &names, buffer);
    }
    return ApiCapsEnabledValues(ctx, (UINT32*)buffer, row->item);
}

API_CAPS_HANDLER(ApiCapsMatchingModes)
{
    Values v;
    INT32 r;
    {
        TempValue adjust(ctx, ITEM_vdmAdjustMode, 0);
        r = AppendList(ctx, &v, ITEM_vdmColorMatchingMode, FALSE);
    }
    // A failed list answers 0 at once, but an empty one goes on, since colour profiles may still
    // follow.
    if (r < 0) return 0;
    INT32 profiles = ApiColorProfileCount(ctx);
    // Profiles are numbered from 200 in their own order: three of them give 200, 201, 202 after
    // the built-in modes.
    for (INT32 i = 0; i < profiles; i++) v.add(200u + (UINT32)i);
    return v.answer(buffer);
}

API_CAPS_HANDLER(ApiCapsMatchingModeNames)
{
    ApiCapsRow names = *row;
    names.kind = API_CAPS_ENABLED_NAMES;
    // Row 282 carries no item, so it is filled in here. The adjust mode is set to 0 for the list
    // as in capability 281, which keeps names and codes in the same order.
    names.item = ITEM_vdmColorMatchingMode;
    names.arg = API_CAPS_NAME;
    names.arg2 = 1;
    INT32 n;
    {
        TempValue adjust(ctx, ITEM_vdmAdjustMode, 0);
        n = ApiCapsRunShared(ctx, &names, buffer);
    }
    if (n < 0) return -1;
    INT32 profiles = ApiColorProfileCount(ctx);
    if (!buffer) return n + profiles;
    BlockSnapshot snap(ctx);
    if (!snap.ok()) return -1;
    WCHAR text[API_CP_PROFILE_NAME_CHARS];
    for (INT32 i = 0; i < profiles; i++) {
        ApiColorProfileName(ctx, i, text);
        // Profile names follow the n mode names: with n = 4, profile 1 starts at byte 5 * 64 =
        // 320. A return from here still restores the settings through the snapshot.
        if (!ApiCapsToAnsiField(text, (char*)buffer + (SIZE_T)(n + i) * API_CAPS_NAME, API_CAPS_NAME)) return -1;
    }
    return n + profiles;
}

// Reads whichever item the row names, with no test of whether it is offered.
API_CAPS_HANDLER(ApiCapsStoredValue) { return (INT32)Stored(ctx, row->item); }
