// The presets module's list edits, name searches, save decision and button states.
#include "preset_module.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_select.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "storage/list_edit.h"
#include "storage/preset_save.h"
#include "settings/resources/res_string_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"

enum {
    KEY_CHARS = 40,
    NAME_READ_CHARS = 261,  // names are compared over at most 260 characters
    VALUE_CHARS = 1026,     // a swapped value: at most 1025 characters
    SNAPSHOT_FREE = 3,
};

static LPCWSTR ListFile(DriverContext* ctx) { return ctx ? LocGetUserIniPath(ctx) : NULL; }

static BOOL Read(DriverContext* ctx, INT32 index, INT32 kind, LPWSTR out, DWORD capacity)
{
    out[0] = 0;
    LPCWSTR file = ListFile(ctx), section = ctx ? UsetGetListSection(ctx) : NULL;
    WCHAR key[KEY_CHARS];
    if (!file || !file[0] || !section) return FALSE;
    IniGetString(section, PresetFormatListKey(key, index, kind), TEXT(""), out, capacity, file);
    return TRUE;
}

static INT32 Count(DriverContext* ctx)
{
    INT32 n = PresetGetCount(ctx);
    return n < 0 ? 0 : n > PG_PRESET_LIST_MAX ? PG_PRESET_LIST_MAX : n;
}

static BOOL SameName(DriverContext* ctx, INT32 index, LPCWSTR name)
{
    WCHAR other[NAME_READ_CHARS];
    return Read(ctx, index, 1, other, NAME_READ_CHARS) && lstrcmpW(other, name) == 0;
}

INT32 PgPresetFindByName(DriverContext* ctx, LPCWSTR name, INT32 preferred)
{
    if (!ctx || !name) return -1;
    INT32 n = Count(ctx), first = -1;
    for (INT32 i = 0; i < n; i++) {
        if (!SameName(ctx, i, name)) continue;
        if (i == preferred) return i;
        if (first < 0) first = i;
    }
    return first;
}

INT32 PgPresetFindDuplicateName(DriverContext* ctx, INT32 index, LPCWSTR name)
{
    if (!ctx) return -1;
    INT32 n = Count(ctx);
    if (index < 0) {
        WCHAR a[NAME_READ_CHARS];
        for (INT32 i = 0; i < n; i++) {
            if (!Read(ctx, i, 1, a, NAME_READ_CHARS)) return -1;
            for (INT32 j = i + 1; j < n; j++)
                if (SameName(ctx, j, a)) return j;
        }
        return -1;
    }
    if (!name) return -1;
    for (INT32 j = 0; j < n; j++)
        if (j != index && SameName(ctx, j, name)) return index == 0 ? j : index;
    return -1;
}

// ---- list edits: each one read, changed and written back under the mutex (ListEdit) ------------

static ListEdit* BeginEdit(DriverContext* ctx, INT32* count)
{
    LPCWSTR file = ListFile(ctx), section = ctx ? UsetGetListSection(ctx) : NULL;
    ListEdit* e = file && file[0] && section ? ListEditBegin(ctx, file, section, 0) : NULL;
    if (e) {
        INT32 n = ListEditGetInt(e, TEXT("Count"), 0);
        *count = n < 0 ? 0 : n > PG_PRESET_LIST_MAX ? PG_PRESET_LIST_MAX : n;
    }
    return e;
}

static BOOL EndEdit(DriverContext* ctx, ListEdit* e, BOOL ok)
{
    if (ok) ok = ListEditCommit(e);
    else ListEditCancel(e);
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return ok;
}

static BOOL SwapIn(ListEdit* e, INT32 a, INT32 b, LPWSTR va, LPWSTR vb)
{
    WCHAR key[KEY_CHARS];
    BOOL ok = TRUE;
    for (INT32 kind = 0; ok && kind < 3; kind++) {
        ListEditGet(e, PresetFormatListKey(key, a, kind), va, VALUE_CHARS);
        ListEditGet(e, PresetFormatListKey(key, b, kind), vb, VALUE_CHARS);
        ok = ListEditSet(e, PresetFormatListKey(key, a, kind), vb) && ListEditSet(e, PresetFormatListKey(key, b, kind), va);
    }
    return ok;
}

static BOOL RemoveLastIn(ListEdit* e, INT32 index)
{
    WCHAR key[KEY_CHARS];
    BOOL ok = TRUE;
    for (INT32 kind = 0; ok && kind < 3; kind++) ok = ListEditSet(e, PresetFormatListKey(key, index, kind), TEXT(""));
    return ok && ListEditSetInt(e, TEXT("Count"), index);
}

BOOL PgPresetSwapEntries(DriverContext* ctx, INT32 a, INT32 b)
{
    INT32 n = 0;
    ListEdit* e = ctx ? BeginEdit(ctx, &n) : NULL;
    if (!e) return FALSE;
    LPWSTR va = (LPWSTR)UtilAllocZero(VALUE_CHARS * sizeof(WCHAR));
    LPWSTR vb = (LPWSTR)UtilAllocZero(VALUE_CHARS * sizeof(WCHAR));
    BOOL ok = va && vb && a >= 0 && b >= 0 && a < n && b < n && SwapIn(e, a, b, va, vb);
    UtilFreeGlobal(va);
    UtilFreeGlobal(vb);
    return EndEdit(ctx, e, ok);
}

BOOL PgPresetRemoveLastEntry(DriverContext* ctx, INT32 index)
{
    INT32 n = 0;
    ListEdit* e = ctx ? BeginEdit(ctx, &n) : NULL;
    if (!e) return FALSE;
    return EndEdit(ctx, e, index >= 1 && index == n - 1 && RemoveLastIn(e, index));
}

INT32 PgPresetMoveTarget(INT32 e, INT32 count, BOOL next)
{
    INT32 target = next ? (e < count - 1 ? e + 1 : e) : (e > 0 ? e - 1 : e);
    return target == e || e < 1 || target < 1 ? e : target;
}

INT32 PgPresetMoveEntry(DriverContext* ctx, INT32 e, BOOL next)
{
    INT32 target = PgPresetMoveTarget(e, Count(ctx), next);
    if (target == e) return e;
    return PgPresetSwapEntries(ctx, e, target) ? target : e;
}

INT32 PgPresetDeleteEntry(DriverContext* ctx, INT32 s)
{
    INT32 m = 0;
    ListEdit* e = ctx ? BeginEdit(ctx, &m) : NULL;
    if (!e) return -1;
    // The entry is carried to the end and the last one removed, all in one edit: a killed delete
    // leaves the list as it was or as it became.
    LPWSTR va = (LPWSTR)UtilAllocZero(VALUE_CHARS * sizeof(WCHAR));
    LPWSTR vb = (LPWSTR)UtilAllocZero(VALUE_CHARS * sizeof(WCHAR));
    BOOL ok = va && vb && s >= 1 && s < m;
    for (INT32 i = s; ok && i <= m - 2; i++) ok = SwapIn(e, i, i + 1, va, vb);
    ok = ok && RemoveLastIn(e, m - 1);
    UtilFreeGlobal(va);
    UtilFreeGlobal(vb);
    if (!EndEdit(ctx, e, ok)) return -1;
    return s == m - 1 ? m - 2 : s;
}

BOOL PgPresetImportFile(DriverContext* ctx, LPCWSTR path)
{
    if (!ctx || !path || !path[0] || Count(ctx) >= PG_PRESET_LIST_MAX) return FALSE;
    LPCWSTR section = LocGetPrinterName(ctx);
    LPWSTR name = (LPWSTR)UtilAllocZero(VALUE_CHARS * sizeof(WCHAR));
    LPWSTR comment = (LPWSTR)UtilAllocZero(VALUE_CHARS * sizeof(WCHAR));
    BOOL ok = name && comment && section;
    if (ok) {
        IniGetString(section, TEXT("wdmPresetName"), TEXT(""), name, VALUE_CHARS - 1, path);
        IniGetString(section, TEXT("wdmPresetComment"), TEXT(""), comment, VALUE_CHARS - 1, path);
        if (!name[0]) {
            // The file name after the last backslash without its last extension.
            LPCWSTR base = path;
            for (LPCWSTR p = path; *p; p++)
                if (*p == '\\') base = p + 1;
            lstrcpynW(name, base, VALUE_CHARS - 1);
            for (INT32 i = lstrlenW(name) - 1; i >= 0; i--)
                if (name[i] == '.') {
                    name[i] = 0;
                    break;
                }
        }
        ok = PgPresetAppendEntry(ctx, path, name, comment) != 0;
    }
    UtilFreeGlobal(name);
    UtilFreeGlobal(comment);
    return ok;
}

INT32 PgPresetNextChosenFile(LPCWSTR chosen, INT32 nameOffset, INT32* cursor, LPWSTR out, INT32 capacity)
{
    if (!chosen || !cursor || !out || capacity <= 0) return 0;
    out[0] = 0;
    INT32 length = lstrlenW(chosen);
    BOOL multiple = FALSE;
    if (nameOffset > 0 && nameOffset <= length && chosen[nameOffset - 1] == ' ')
        for (INT32 i = nameOffset; i < length && !multiple; i++) multiple = chosen[i] == ' ';
    if (!multiple) {
        // One file: the whole text, once.
        if (*cursor != 0 || length == 0) return 0;
        *cursor = length;
        if (length >= capacity) return -1;
        lstrcpynW(out, chosen, capacity);
        return 1;
    }
    INT32 at = *cursor < nameOffset ? nameOffset : *cursor;
    while (at < length && chosen[at] == ' ') at++;
    if (at >= length) {
        *cursor = length;
        return 0;
    }
    INT32 end = at;
    while (end < length && chosen[end] != ' ') end++;
    *cursor = end;
    // The folder ends at the blank before the first name.
    INT32 folder = nameOffset - 1;
    BOOL slash = folder > 0 && chosen[folder - 1] != '\\';
    INT32 total = folder + (slash ? 1 : 0) + (end - at);
    if (total >= capacity) return -1;
    CopyMemory(out, chosen, (SIZE_T)folder * sizeof(WCHAR));
    INT32 o = folder;
    if (slash) out[o++] = '\\';
    CopyMemory(out + o, chosen + at, (SIZE_T)(end - at) * sizeof(WCHAR));
    out[o + end - at] = 0;
    return 1;
}

INT32 PgPresetImportChosenFiles(DriverContext* ctx, LPCWSTR chosen, INT32 nameOffset)
{
    enum { CHOSEN_CHARS = 1025 };
    if (!ctx || !chosen) return 0;
    // The dialog's text is taken as a buffer of 1,025 characters.
    WCHAR text[CHOSEN_CHARS + 1], path[CHOSEN_CHARS + 1];
    lstrcpynW(text, chosen, CHOSEN_CHARS + 1);
    INT32 cursor = 0, imported = 0, r;
    while ((r = PgPresetNextChosenFile(text, nameOffset, &cursor, path, CHOSEN_CHARS + 1)) != 0)
        if (r > 0 && PgPresetImportFile(ctx, path)) imported++;
    return imported;
}

// A row whose value is a number or a bit: only those fit the pairs' 32-bit option values (a
// text or a block is held through its address).
static BOOL IsNumericRow(const ItemDescriptor* d)
{
    UINT type = (UINT)ITEM_TYPE(d->sizeType);
    return (type >= ITYPE_S8 && type <= ITYPE_U32) || (type >= 16 && type <= 47);
}

PgPresetRestorePair* PgPresetBuildRestoreList(DriverContext* ctx)
{
    if (!ctx || !ctx->items || !ctx->items->rows) return NULL;
    INT32 rows = ctx->items->count, n = 0;
    PgPresetRestorePair* list = (PgPresetRestorePair*)UtilAllocZero((DWORD)((rows + 1) * sizeof(PgPresetRestorePair)));
    if (!list) return NULL;
    for (INT32 i = 0; i < rows; i++) {
        const ItemDescriptor* d = &ctx->items->rows[i];
        if (!IsNumericRow(d) || (!VsuIsPrinterPropertyItem(d) && !VsuIsCustomPaperItem(ctx, d))) continue;
        list[n].row = i;
        list[n].option = (INT32)ItemGetOptionValue(ctx, d);
        n++;
    }
    return list;
}

INT32 PgPresetApplyRestoreList(DriverContext* ctx, PgPresetRestorePair* list)
{
    INT32 written = 0;
    if (ctx && ctx->items && ctx->items->rows && list) {
        // Row 0 with option 0 ends the list; a row beyond the table is skipped.
        for (PgPresetRestorePair* p = list; p->row || p->option; p++) {
            if (p->row < 0 || p->row >= ctx->items->count || !IsNumericRow(&ctx->items->rows[p->row])) continue;
            if (ItemSetOptionValue(ctx, &ctx->items->rows[p->row], p->option)) written++;
        }
    }
    UtilFreeGlobal(list);
    return written;
}

PgPresetSaveDecision PgPresetDecideSave(DriverContext* ctx, LPCWSTR name, LONG_PTR cur, int answerReplace)
{
    PgPresetSaveDecision d = {0, FALSE, PG_PRESET_OPTION_NONE};
    INT32 f = PgPresetFindByName(ctx, name ? name : TEXT(""), (INT32)(cur - PG_PRESET_OPTION_FIRST));
    if (cur > PG_PRESET_OPTION_NONE) {
        // The current preset keeps its slot under a new name; the name of another is refused.
        if (f < 0) {
            f = (INT32)(cur - PG_PRESET_OPTION_FIRST);
        } else if (f + PG_PRESET_OPTION_FIRST != cur) {
            d.messageId = STR_MSG_PRESET_NAME_USED;
            return d;
        }
    }
    if (!(Count(ctx) <= PG_PRESET_LIST_MAX - 1 || f >= 0)) {
        d.messageId = STR_MSG_PRESET_LIST_FULL;
        return d;
    }
    if (f >= 0 && !PresetIsIndexWritable(ctx, f)) {
        d.messageId = STR_MSG_PRESET_NOT_WRITABLE;
        return d;
    }
    if (f > 0 && cur == PG_PRESET_OPTION_NONE) {
        d.messageId = STR_MSG_PRESET_NAME_TAKEN;
        if (answerReplace != IDYES) return d;
    }
    d.close = TRUE;
    d.presetNo = f >= 0 ? f + PG_PRESET_OPTION_FIRST : PG_PRESET_OPTION_NONE;
    return d;
}

INT32 PgPresetQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    (void)ctx;
    (void)code;
    (void)priv;
    (void)rowPosition;
    return 0;
}

INT32 PgPresetEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    (void)priv;
    ControlStateEvent* e = (ControlStateEvent*)data;
    if (event != EVENT_CONTROL_STATE || !ctx || !e || !e->control) return 0;
    UINT16 id = e->control->controlId;
    if (id != CTL_MAINTENANCE_DELETE && id != CTL_MAINTENANCE_LOAD && id != CTL_MAINTENANCE_BACK &&
        id != CTL_MAINTENANCE_NEXT && id != CTL_MAINTENANCE_SAVE)
        return 0;
    PageRow* page = e->page ? e->page : CtxFindPageById(ctx, PAGE_MAINTENANCE);
    ControlRow* list = CtxFindControlByItem(ctx, page, CTL_MAINTENANCE_LIST);
    if (!list || !list->item) return 0;
    INT32 i = (INT32)(ItemGetControlOptionValue(ctx, list) - PG_PRESET_OPTION_FIRST), n = Count(ctx);
    BOOL grey;
    switch (id) {
    case CTL_MAINTENANCE_BACK: grey = !(1 < i && i < n); break;
    case CTL_MAINTENANCE_NEXT: grey = !(0 < i && i < n - 1); break;
    case CTL_MAINTENANCE_DELETE: grey = !(0 < i && i < n); break;
    case CTL_MAINTENANCE_LOAD: grey = n > PG_PRESET_LIST_MAX - 1; break;
    default: grey = i < 0; break;
    }
    e->control->state = (e->control->state & ~CONTROL_STATE_GREY_MASK) | ((grey ? 1u : 0u) << CONTROL_STATE_GREY_SHIFT);
    e->handled = 1;
    return 1;
}
