// The list verbs of vplxstore (list_verbs.h): the printer's presets, quality sets, watermarks
// and custom paper sizes, listed, saved from the printer's current settings, applied to them and
// deleted, through the driver's own list operations on the current user's settings file. An
// apply makes the result the queue's default settings, as an import does.
#include "list_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/context/context.h"
#include "settings/devmode/devmode_derived.h"
#include "session/ctx_open.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/prn_store.h"
#include "storage/preset_list.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "description/desc_image.h"
#include "tool_args.h"
#include "tool_text.h"
#include "settings/base/storage_state.h"
#include "storage/freesize_list.h"
#include "storage/list_edit.h"
#include "storage/preset_save.h"
#include "storage/quality_list.h"
#include "storage/stamp_list.h"
#include "install/inst_worker.h"
#include "settings/items/item_blocks.h"
#include "settings/items/item_language.h"

static const char kTool[] = "vplxstore";

void StoreListUsage(FILE* to)
{
    fputs("       vplxstore preset list|save|apply|delete|check --printer NAME [--index N] [--name TEXT] [--comment TEXT]\n"
          "       vplxstore quality list|save|apply|delete|check --printer NAME [--index N] [--name TEXT]\n"
          "       vplxstore stamp list|save|apply|delete --printer NAME [--index N] [--text TEXT]\n"
          "       vplxstore size list|save|delete --printer NAME [--index N] [--name TEXT] [--width W]\n"
          "                 [--length L] [--tray T] [--orient O]\n"
          "  preset   the user's presets (at most 16): list shows each entry's name, comment, file and\n"
          "           whether it may be overwritten; save stores the printer's current settings as\n"
          "           entry N, or as the entry of that --name, or as a new entry at the end; apply makes\n"
          "           entry N the printer's default settings; delete removes entry N (not entry 0); check\n"
          "           tells whether every entry names a whole file and no killed save left anything\n"
          "  quality  the user's quality sets, the same way (save needs --index of an entry or --name)\n"
          "  stamp    the user's watermarks: save stores the current watermark (with --text its text)\n"
          "           as entry N, or at the end; apply switches the watermark function on with entry N;\n"
          "           delete removes entry N and moves the later ones down\n"
          "  size     the ten custom paper sizes (--index 0-9; sizes in 1/1200 inch): save writes a\n"
          "           slot from the options given over its current values, delete forgets the slot\n",
          to);
}

bool StoreIsListVerb(const char* verb)
{
    return verb && (!strcmp(verb, "preset") || !strcmp(verb, "quality") || !strcmp(verb, "stamp") || !strcmp(verb, "size"));
}

namespace {

struct ListArgs {
    std::string verb, action;
    std::u16string printer, name, comment, text;
    bool hasIndex = false, hasName = false, hasComment = false, hasText = false;
    uint64_t index = 0;
    bool has[4] = {false, false, false, false};  // width, length, tray, orient
    uint64_t size[4] = {0, 0, 0, 0};
};

std::string Show(LPCWSTR s) { return s && s[0] ? ToolUtf8(s) : std::string("(none)"); }

std::u16string ItemWide(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return std::u16string();
    std::vector<WCHAR> buf(ItemStringCapacity(d) + 1);
    ItemGetString(ctx, d, buf.data());
    return buf.data();
}

std::string ItemText(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return "";
    std::vector<WCHAR> buf(ItemStringCapacity(d) + 1);
    ItemGetString(ctx, d, buf.data());
    return ToolUtf8(buf.data());
}

bool SetText(DriverContext* ctx, UINT16 id, const std::u16string& text)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    return d && ItemSetString(ctx, d, text.c_str()) != NULL;
}

std::u16string ListValue(DriverContext* ctx, const std::u16string& key)
{
    WCHAR buf[1025];
    buf[0] = 0;
    LPCWSTR ini = LocGetUserIniPath(ctx);
    if (ini && ini[0]) IniGetString(UsetGetListSection(ctx), key.c_str(), TEXT(""), buf, 1025, ini);
    return buf;
}

std::u16string Num(INT32 n) { return ToolWide(std::to_string(n).c_str()); }

// The settings become the queue's default devmode and its stored items.
int StoreSettings(DriverContext* ctx)
{
    // What a load put into the items reaches the public fields first (dmDuplex, dmMediaType and
    // the rest that are derived from them), as the document sheet's commit does.
    DmRefreshAfterUserChoice(ctx);
    PRINTER_INFO_8W pi8 = {(LPDEVMODEW)ctx->values};
    if (!SetPrinterW(ctx->printer, 8, (LPBYTE)&pi8, 0)) {
        fprintf(stderr, "%s: the printer's default settings could not be stored: %s\n", kTool,
                ToolErrorText(GetLastError()).c_str());
        return TOOL_EXIT_FAILED;
    }
    PrnDataSaveClass3And1(ctx->printer, ctx);
    return TOOL_EXIT_OK;
}

int Refuse(const char* what)
{
    fprintf(stderr, "%s: %s\n", kTool, what);
    return TOOL_EXIT_FAILED;
}

// A write that failed: what failed, with the system's reason when the failing call gave one (the
// caller clears the last error before the write).
static int RefuseWrite(const char* what)
{
    DWORD err = GetLastError();
    if (err == ERROR_SUCCESS) return Refuse(what);
    fprintf(stderr, "%s: %s: %s\n", kTool, what, ToolErrorText(err).c_str());
    return TOOL_EXIT_FAILED;
}

// Removes entry index of a list whose entries are the keys prefix<n> + suffixes: the later
// entries move one place down (as the preset maintenance does), the last one's keys are emptied.
// One edit of the list section under the named mutex: the count is read inside it, so a
// neighbour's change is never lost, and a killed delete leaves the old list or the new one.
bool RemoveEntry(DriverContext* ctx, const char16_t* prefix, const char16_t* countKey,
                 const std::vector<std::u16string>& suffixes, INT32 index)
{
    ListEdit* e = ListEditBegin(ctx, LocGetUserIniPath(ctx), UsetGetListSection(ctx), 0);
    if (!e) return false;
    INT32 count = ListEditGetInt(e, countKey, 0);
    bool ok = index >= 0 && index < count;
    std::vector<WCHAR> value(1026);
    for (INT32 i = index; ok && i + 1 < count; i++)
        for (const std::u16string& s : suffixes) {
            ListEditGet(e, (prefix + Num(i + 1) + s).c_str(), value.data(), (DWORD)value.size());
            if (!ListEditSet(e, (prefix + Num(i) + s).c_str(), value.data())) ok = false;
        }
    for (const std::u16string& s : suffixes)
        if (ok && !ListEditSet(e, (prefix + Num(count - 1) + s).c_str(), NULL)) ok = false;
    if (ok) ok = ListEditSetInt(e, countKey, count - 1);
    if (!ok) {
        ListEditCancel(e);
        return false;
    }
    return ListEditCommit(e);
}

// ---- the check of a list ---------------------------------------------------------------------------

// A Windows path of the machine root as a host path ("" when it has none).
std::string HostPath(LPCWSTR win)
{
    char buf[4096];
    DWORD n = PlatMapPathToHost(win, buf, sizeof buf);
    return n && n < sizeof buf ? std::string(buf) : std::string();
}

// Every entry below the count names a file that exists and whose section is whole (an older
// file without a seal counts as whole); no save left its pending mark or a private copy of a
// save in the folder of the new files. (The file of a deleted entry stays, as the delete leaves
// it.) Read-only: exit 0 when all holds, else 1 with one line per fault.
int CheckList(DriverContext* ctx, const char16_t* countKey, LPWSTR (*formatKey)(LPWSTR, INT32, INT32), const char* what)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    INT32 count = ini && section ? (INT32)IniGetInt(section, (LPCWSTR)countKey, 0, ini) : 0;
    int faults = 0;
    std::vector<std::u16string> named;
    for (INT32 i = 0; i < count && i < LIST_SCAN_LIMIT; i++) {
        WCHAR key[LIST_KEY_CHARS];
        std::u16string file = ListValue(ctx, formatKey(key, i, 0));
        if (file.empty()) {
            if (i > 0 || countKey[0] != u'C') printf("%s %d names no file\n", what, i), faults++;
            continue;
        }
        named.push_back(file);
        WCHAR* text = VsuReadFileText(file.c_str(), 0);
        if (!text) {
            printf("%s %d names %s, which does not exist or cannot be read\n", what, i, ToolUtf8(file.c_str()).c_str());
            faults++;
            continue;
        }
        const WCHAR* body = VsuFindSection(LocGetPrinterName(ctx), text);
        if (!body) body = VsuFindSection(UsetGetLanguageSection(ctx), text);
        if (!body) printf("%s %d: %s has no section of this printer\n", what, i, ToolUtf8(file.c_str()).c_str()), faults++;
        else if (VsuCheckSectionSeal(body) == VSU_SEAL_BROKEN)
            printf("%s %d: %s is cut short or damaged\n", what, i, ToolUtf8(file.c_str()).c_str()), faults++;
        VsuFreeFileText(text);
    }
    std::u16string pending = ListValue(ctx, LIST_PENDING_FILE_KEY);
    if (!pending.empty()) printf("a save left its pending file %s\n", ToolUtf8(pending.c_str()).c_str()), faults++;
    // Leftovers in the folder of the new files.
    WCHAR sample[USET_VSU_NAME_CHARS];
    if (UsetMakeNewVsuName(ctx, sample)) {
        std::string host = HostPath(sample);
        size_t slash = host.rfind('/');
        std::error_code ec;
        for (std::filesystem::directory_iterator it(host.substr(0, slash), ec), end;
             slash != std::string::npos && !ec && it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            if (n.find(".~vs") == std::string::npos) continue;
            printf("a save left its private copy %s\n", n.c_str());
            faults++;
        }
    }
    if (!faults) printf("%ss of \"%s\": %d entries, all whole\n", what, Show(LocGetPrinterName(ctx)).c_str(), count);
    return faults ? TOOL_EXIT_FAILED : TOOL_EXIT_OK;
}

// ---- presets ---------------------------------------------------------------------------------------

INT32 FindPreset(DriverContext* ctx, const std::u16string& name)
{
    INT32 count = PresetGetCount(ctx);
    for (INT32 i = 0; i < count && i < PRESET_LIST_MAX; i++) {
        WCHAR key[40];
        if (ListValue(ctx, PresetFormatListKey(key, i, 1)) == name) return i;
    }
    return -1;
}

int Presets(DriverContext* ctx, const ListArgs& a)
{
    INT32 count = PresetGetCount(ctx);
    if (count > PRESET_LIST_MAX) count = PRESET_LIST_MAX;
    WCHAR key[40];
    if (a.action == "check") return CheckList(ctx, u"Count", PresetFormatListKey, "preset");
    if (a.action == "list") {
        printf("presets of \"%s\": %d (user settings file %s)\n", Show(LocGetPrinterName(ctx)).c_str(), count,
               Show(LocGetUserIniPath(ctx)).c_str());
        for (INT32 i = 0; i < count; i++) {
            std::u16string file = ListValue(ctx, PresetFormatListKey(key, i, 0));
            printf("%2d  %-24s %-10s %s\n", i,
                   ("\"" + ToolUtf8(ListValue(ctx, PresetFormatListKey(key, i, 1)).c_str()) + "\"").c_str(),
                   PresetIsIndexWritable(ctx, i) ? "writable" : "read-only", Show(file.c_str()).c_str());
            std::u16string comment = ListValue(ctx, PresetFormatListKey(key, i, 2));
            if (!comment.empty()) printf("    %s\n", ToolUtf8(comment.c_str()).c_str());
        }
        return TOOL_EXIT_OK;
    }
    INT32 index = a.hasIndex ? (INT32)a.index : a.hasName ? FindPreset(ctx, a.name) : -1;
    if (a.action == "save") {
        if (index < 0) index = count;
        if (index > count || index >= PRESET_LIST_MAX)
            return Refuse(count >= PRESET_LIST_MAX ? "the preset list is full (16 entries)"
                                                   : "--index names no entry and is not the next one");
        if (index < count && !PresetIsIndexWritable(ctx, index)) return Refuse("that preset is read-only");
        LocEnsureVplxDataDir(ctx);
        if (index == count) {
            // A new entry: its file is written whole before the list names it.
            SetText(ctx, ITEM_wdmPresetName, a.hasName ? a.name : std::u16string(u"NoName"));
            SetText(ctx, ITEM_wdmPresetComment, a.hasComment ? a.comment : std::u16string());
            SetLastError(ERROR_SUCCESS);
            index = PresetSaveNewEntry(ctx, ItemWide(ctx, ITEM_wdmPresetName).c_str(),
                                       ItemWide(ctx, ITEM_wdmPresetComment).c_str(), -1);
            if (index < 0)
                return RefuseWrite(
                    "the preset could not be saved: the list is full, no preset file name is free or a file could not be written");
            printf("saved preset %d \"%s\" to %s\n", index, ItemText(ctx, ITEM_wdmPresetName).c_str(),
                   Show(ListValue(ctx, PresetFormatListKey(key, index, 0)).c_str()).c_str());
            return TOOL_EXIT_OK;
        }
        if (a.hasName) SetText(ctx, ITEM_wdmPresetName, a.name);
        else SetText(ctx, ITEM_wdmPresetName, ListValue(ctx, PresetFormatListKey(key, index, 1)));
        if (a.hasComment) SetText(ctx, ITEM_wdmPresetComment, a.comment);
        else SetText(ctx, ITEM_wdmPresetComment, ListValue(ctx, PresetFormatListKey(key, index, 2)));
        // A shipped favourite gets a file of its own in the same change as its settings and names.
        SetLastError(ERROR_SUCCESS);
        if (!PresetSaveIndexAsOwn(ctx, index))
            return RefuseWrite("no preset file name is free or the preset file could not be written");
        printf("saved preset %d \"%s\" to %s\n", index, ItemText(ctx, ITEM_wdmPresetName).c_str(),
               Show(ListValue(ctx, PresetFormatListKey(key, index, 0)).c_str()).c_str());
        return TOOL_EXIT_OK;
    }
    if (index < 0 || index >= count) return Refuse("name an existing preset with --index N or --name TEXT");
    if (a.action == "apply") {
        CtxSetFileLoadError(ctx, VSU_STATUS_OK);
        PresetSelectIndex(ctx, index);
        if (CtxGetFileLoadError(ctx) != VSU_STATUS_OK)
            return Refuse(
                "the preset's file cannot be read (missing, cut short or damaged) or is not of this printer; nothing was applied");
        ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, 119 + index, NULL);
        int rc = StoreSettings(ctx);
        if (rc == TOOL_EXIT_OK) printf("applied preset %d \"%s\"\n", index, ItemText(ctx, ITEM_wdmPresetName).c_str());
        return rc;
    }
    // delete
    if (index == 0) return Refuse("entry 0 is the driver's default preset and is never deleted");
    SetLastError(ERROR_SUCCESS);
    if (!RemoveEntry(ctx, u"PresetList", u"Count", {u"", u"Name", u"Comment"}, index))
        return RefuseWrite("the preset list could not be written");
    PresetSnapshot(ctx, NULL, 3);
    printf("deleted preset %d; %d left\n", index, count - 1);
    return TOOL_EXIT_OK;
}

// ---- quality sets --------------------------------------------------------------------------------------

int Qualities(DriverContext* ctx, const ListArgs& a)
{
    INT32 count = UsetGetQualityCount(ctx);
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    if (a.action == "check") return CheckList(ctx, u"QualityCount", UsetFormatQualityListKey, "quality set");
    if (a.action == "list") {
        printf("quality sets of \"%s\": %d\n", Show(LocGetPrinterName(ctx)).c_str(), count);
        for (INT32 i = 0; i < count && i < 256; i++) {
            std::string name = ToolUtf8(ListValue(ctx, UsetFormatQualityListKey(key, i, LIST_KEY_NAME)).c_str());
            printf("%2d  %-24s %s\n", i, ("\"" + name + "\"").c_str(),
                   Show(ListValue(ctx, UsetFormatQualityListKey(key, i, LIST_KEY_FILE)).c_str()).c_str());
        }
        return TOOL_EXIT_OK;
    }
    INT32 index = a.hasIndex ? (INT32)a.index : -1;
    for (INT32 i = 0; index < 0 && a.hasName && i < count && i < 256; i++)
        if (ListValue(ctx, UsetFormatQualityListKey(key, i, LIST_KEY_NAME)) == a.name) index = i;
    if (a.action == "save") {
        if (index < 0) index = count;
        if (index > count) return Refuse("--index names no entry and is not the next one");
        LocEnsureVplxDataDir(ctx);
        if (index == count) {
            // A new entry: its file is written whole before the list names it.
            SetText(ctx, ITEM_wdmUserSetName, a.hasName ? a.name : std::u16string(u"NoName"));
            SetLastError(ERROR_SUCCESS);
            index = UsetSaveNewQualityEntry(ctx, ItemWide(ctx, ITEM_wdmUserSetName).c_str());
            if (index < 0)
                return RefuseWrite(
                    "the quality set could not be saved: no quality file name is free or a file could not be written");
            printf("saved quality set %d \"%s\" to %s\n", index, ItemText(ctx, ITEM_wdmUserSetName).c_str(),
                   Show(ListValue(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE)).c_str()).c_str());
            return TOOL_EXIT_OK;
        }
        SetText(ctx, ITEM_wdmUserSetName,
                a.hasName ? a.name : ListValue(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_NAME)));
        SetLastError(ERROR_SUCCESS);
        if (!UsetSaveQualityIndex(ctx, index)) return RefuseWrite("the quality file could not be written");
        printf("saved quality set %d \"%s\" to %s\n", index, ItemText(ctx, ITEM_wdmUserSetName).c_str(),
               Show(ListValue(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE)).c_str()).c_str());
        return TOOL_EXIT_OK;
    }
    if (index < 0 || index >= count) return Refuse("name an existing quality set with --index N or --name TEXT");
    if (a.action == "apply") {
        CtxSetFileLoadError(ctx, VSU_STATUS_OK);
        if (!UsetApplyQualityIndex(ctx, index)) return Refuse("the quality file could not be loaded");
        // A refused quality file still answers 1; it was loaded only when its installed copy
        // took its place, which then reads as this printer's.
        if (CtxGetFileLoadError(ctx) == VSU_STATUS_REFUSED) {
            std::u16string file = ListValue(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE));
            CtxSetFileLoadError(ctx, VSU_STATUS_OK);
            VsuTransferSection(ctx->printer, (LPCWSTR)file.c_str(), VSU_QUALITY | VSU_SILENT | VSU_READ, ctx);
            if (CtxGetFileLoadError(ctx) != VSU_STATUS_OK) return Refuse("the quality file could not be loaded");
        }
        int rc = StoreSettings(ctx);
        if (rc == TOOL_EXIT_OK) printf("applied quality set %d \"%s\"\n", index, ItemText(ctx, ITEM_wdmUserSetName).c_str());
        return rc;
    }
    SetLastError(ERROR_SUCCESS);
    if (!RemoveEntry(ctx, u"QualityList", u"QualityCount", {u"", u"Name"}, index))
        return RefuseWrite("the quality list could not be written");
    printf("deleted quality set %d; %d left\n", index, count - 1);
    return TOOL_EXIT_OK;
}

// ---- watermarks -----------------------------------------------------------------------------------------

int Stamps(DriverContext* ctx, const ListArgs& a)
{
    INT32 count = UsetGetStampCount(ctx);
    if (a.action == "list") {
        printf("watermarks of \"%s\": %d\n", Show(LocGetPrinterName(ctx)).c_str(), count);
        CtxPushDevmodeHistory(ctx);
        for (INT32 i = 0; i < count; i++) {
            WCHAR section[40];
            UsetFormatStampSection(section, i, ctx);
            UsetLoadStampSection(ctx, section);
            printf("%2d  [%s] kind %ld text \"%s\" font \"%s\" angle %ld\n", i, ToolUtf8(section).c_str(),
                   (long)ItemGetOptionValueById(ctx, ITEM_vdmWmKind, NULL), ItemText(ctx, ITEM_wdmWmChar).c_str(),
                   ItemText(ctx, ITEM_wdmWmFontName).c_str(), (long)ItemGetStoredValueById(ctx, ITEM_wdmWmAngle, NULL));
        }
        CtxPopDevmodeHistory(ctx, TRUE);
        return TOOL_EXIT_OK;
    }
    INT32 index = a.hasIndex ? (INT32)a.index : a.action == "save" ? count : -1;
    if (a.action == "save") {
        if (index >= USET_STAMP_MAX) return Refuse("the watermark list holds at most 32 entries");
        LocEnsureVplxDataDir(ctx);
        if (a.hasText && !SetText(ctx, ITEM_wdmWmChar, a.text)) return Refuse("the watermark text could not be set");
        if (!a.hasIndex || index == count) {
            // Appended at the count as it is under the named mutex, not as it was read here.
            SetLastError(ERROR_SUCCESS);
            index = UsetAppendStamp(ctx);
            if (index < 0 && GetLastError() != ERROR_SUCCESS) return RefuseWrite("the watermark could not be written");
            if (index < 0) return Refuse("the watermark could not be written (the list holds at most 32 entries)");
        } else {
            SetLastError(ERROR_SUCCESS);
            if (!UsetSaveStampIndex(ctx, index)) return RefuseWrite("the watermark could not be written");
        }
        printf("saved watermark %d \"%s\"; %d stored\n", index, ItemText(ctx, ITEM_wdmWmChar).c_str(),
               UsetGetStampCount(ctx));
        return TOOL_EXIT_OK;
    }
    if (index < 0 || index >= count) return Refuse("--index must name an existing watermark");
    if (a.action == "apply") {
        UsetLoadStampIndex(ctx, index);
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, 1, NULL);
        int rc = StoreSettings(ctx);
        if (rc == TOOL_EXIT_OK) printf("applied watermark %d \"%s\"\n", index, ItemText(ctx, ITEM_wdmWmChar).c_str());
        return rc;
    }
    SetLastError(ERROR_SUCCESS);
    if (!UsetDeleteStampIndex(ctx, index)) return RefuseWrite("the watermark could not be deleted");
    printf("deleted watermark %d; %d left\n", index, UsetGetStampCount(ctx));
    return TOOL_EXIT_OK;
}

// ---- custom sizes ---------------------------------------------------------------------------------------

// The slot's section is in the user settings file.
bool SlotStored(DriverContext* ctx, UINT16 slot)
{
    WCHAR section[FREE_SIZE_SECTION_CHARS], probe[4];
    LPCWSTR ini = LocGetUserIniPath(ctx);
    return ini && ini[0] && GetPrivateProfileSectionW(UsetFormatFreeSizeSection(section, slot, ctx), probe, 4, ini) > 0;
}

// The slots from the user settings file; a slot the user never saved shows the model's default.
void LoadSlots(DriverContext* ctx)
{
    UsetLoadFreeSizeDefaults(ctx);
    std::vector<FreeSizeSlot> defaults;
    for (UINT16 i = 0; i < FREE_SIZE_SLOT_COUNT; i++) defaults.push_back(*UsetGetFreeSizeSlot(ctx, i));
    UsetLoadFreeSizeList(ctx);
    for (UINT16 i = 0; i < FREE_SIZE_SLOT_COUNT; i++)
        if (!SlotStored(ctx, i)) *UsetGetFreeSizeSlot(ctx, i) = defaults[i];
}

int Sizes(DriverContext* ctx, const ListArgs& a)
{
    if (a.action == "list") {
        LoadSlots(ctx);
        printf("custom paper sizes of \"%s\" (1/1200 inch)\n", Show(LocGetPrinterName(ctx)).c_str());
        for (UINT16 i = 0; i < FREE_SIZE_SLOT_COUNT; i++) {
            FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, i);
            bool stored = SlotStored(ctx, i);
            printf("%2u  paper %u  %-20s %6d x %-6d tray %u orientation %u%s\n", (unsigned)i,
                   (unsigned)UsetSlotToPaperId(i, (UINT16)UsetGetPaperSlotRows(ctx)),
                   ("\"" + ToolUtf8(s->name) + "\"").c_str(), (int)s->width, (int)s->length, (unsigned)s->tray,
                   (unsigned)s->orientation, stored ? "" : "  (model default)");
        }
        return TOOL_EXIT_OK;
    }
    if (a.action == "apply") return Refuse("a custom size is chosen as a paper (ids 384-393), not applied");
    if (!a.hasIndex || a.index >= FREE_SIZE_SLOT_COUNT) return Refuse("--index must name a slot from 0 to 9");
    UINT16 slot = (UINT16)a.index;
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    UsetFormatFreeSizeSection(section, slot, ctx);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    if (a.action == "delete") {
        if (!ini || !ini[0] || !IniWriteString(section, NULL, NULL, ini))
            return Refuse("the user settings file could not be written");
        CtxClearChangeFlags(ctx, CHANGE_FLAG_FREE_SIZE_LOADED);
        printf("forgot custom size %u\n", (unsigned)slot);
        return TOOL_EXIT_OK;
    }
    LocEnsureVplxDataDir(ctx);
    LoadSlots(ctx);
    UsetCopySlotToFreeSizeItems(ctx, slot);
    if (a.hasName) SetText(ctx, ITEM_wdmFreeSizeName, a.name);
    static const UINT16 ids[4] = {ITEM_wdmFreeSizeWidth, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeTray,
                                  ITEM_wdmFreeSizeOrient};
    for (int i = 0; i < 4; i++)
        if (a.has[i]) ItemSetStoredValueById(ctx, ids[i], (LONG_PTR)a.size[i], NULL);
    if (!UsetSaveFreeSizeIndex(ctx, slot)) return Refuse("the custom size could not be written");
    UsetCopyFreeSizeItemsToSlot(ctx, slot);
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    printf("saved custom size %u \"%s\" %d x %d\n", (unsigned)slot, ToolUtf8(s->name).c_str(), (int)s->width,
           (int)s->length);
    return TOOL_EXIT_OK;
}

}  // namespace

int StoreListMain(int argc, char** argv)
{
    ListArgs a;
    a.verb = argv[1];
    if (argc < 3 || argv[2][0] == '-') {
        fprintf(stderr, "%s: %s needs an action: list, save, apply or delete (vplxstore --help shows how)\n", kTool,
                a.verb.c_str());
        return TOOL_EXIT_USAGE;
    }
    a.action = argv[2];
    bool checks = a.action == "check" && (a.verb == "preset" || a.verb == "quality");
    if (!checks && a.action != "list" && a.action != "save" && a.action != "apply" && a.action != "delete") {
        fprintf(stderr, "%s: unknown action \"%s\" of %s: list, save, apply or delete%s\n", kTool, a.action.c_str(),
                a.verb.c_str(), a.verb == "preset" || a.verb == "quality" ? " or check" : "");
        return TOOL_EXIT_USAGE;
    }
    static const char* const sizeOptions[4] = {"--width", "--length", "--tray", "--orient"};
    static const uint64_t sizeMax[4] = {0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0xFFFF};
    for (int i = 3; i < argc; i++) {
        const char* arg = argv[i];
        bool value = i + 1 < argc;
        int sizeOption = -1;
        for (int k = 0; k < 4; k++)
            if (!strcmp(arg, sizeOptions[k])) sizeOption = k;
        if (!strcmp(arg, "--printer") && value) {
            a.printer = ToolWide(argv[++i]);
        } else if (!strcmp(arg, "--index") && value) {
            if (!ToolDecimalArg(kTool, "--index", argv[++i], 0, 255, &a.index)) return TOOL_EXIT_USAGE;
            a.hasIndex = true;
        } else if (!strcmp(arg, "--name") && value) {
            a.name = ToolWide(argv[++i]);
            a.hasName = true;
        } else if (!strcmp(arg, "--comment") && value && a.verb == "preset") {
            a.comment = ToolWide(argv[++i]);
            a.hasComment = true;
        } else if (!strcmp(arg, "--text") && value && a.verb == "stamp") {
            a.text = ToolWide(argv[++i]);
            a.hasText = true;
        } else if (sizeOption >= 0 && value && a.verb == "size") {
            if (!ToolDecimalArg(kTool, arg, argv[++i], 0, sizeMax[sizeOption], &a.size[sizeOption])) return TOOL_EXIT_USAGE;
            a.has[sizeOption] = true;
        } else {
            static const char* const valueOptions[] = {"--printer", "--index",  "--name", "--comment", "--text",
                                                       "--width",   "--length", "--tray", "--orient",  NULL};
            return ToolBadArgument(kTool, argc, argv, i, valueOptions);
        }
    }
    if (a.printer.empty()) {
        fprintf(stderr, "%s: --printer NAME is needed (vplxstore --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    HANDLE printer = NULL;
    bool writes = a.action == "apply";
    PRINTER_DEFAULTSW defaults = {NULL, NULL, writes ? (DWORD)PRINTER_ALL_ACCESS : (DWORD)PRINTER_ACCESS_USE};
    if (!OpenPrinterW(a.printer.data(), &printer, &defaults)) {
        DWORD err = GetLastError();
        fprintf(stderr, "%s: cannot open the printer \"%s\" in the machine root %s: %s\n", kTool,
                ToolUtf8(a.printer.c_str()).c_str(), PlatGetRootDir(), ToolErrorText(err).c_str());
        return TOOL_EXIT_FAILED;
    }
    // A printer whose set-up was cut short is set up whole first, or refused: nothing is shown
    // or changed from half a set-up.
    if (!InstCompleteHalfMadePrinter(printer)) {
        int failed = ToolFail(kTool, "completing the printer's interrupted set-up", GetLastError());
        ClosePrinter(printer);
        return failed;
    }
    DriverContext* ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .kind = CTX_KIND_UI});
    int rc;
    if (!ctx) {
        fprintf(stderr, "%s: no model description could be bound for \"%s\": its lists cannot be read\n", kTool,
                ToolUtf8(a.printer.c_str()).c_str());
        rc = TOOL_EXIT_FAILED;
    } else {
        rc = a.verb == "preset"    ? Presets(ctx, a)
             : a.verb == "quality" ? Qualities(ctx, a)
             : a.verb == "stamp"   ? Stamps(ctx, a)
                                   : Sizes(ctx, a);
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
    ClosePrinter(printer);
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}
