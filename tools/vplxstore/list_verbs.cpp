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
#include <string>
#include <vector>

#include "settings/context.h"
#include "settings/env.h"
#include "settings/items.h"
#include "settings/storage_services.h"
#include "settings/storage_lists.h"
#include "settings/util.h"
#include "description/desc_image.h"
#include "tool_args.h"
#include "tool_text.h"

static const char kTool[] = "vplxstore";

void StoreListUsage(FILE* to)
{
    fputs("       vplxstore preset list|save|apply|delete --printer NAME [--index N] [--name TEXT] [--comment TEXT]\n"
          "       vplxstore quality list|save|apply|delete --printer NAME [--index N] [--name TEXT]\n"
          "       vplxstore stamp list|save|apply|delete --printer NAME [--index N] [--text TEXT]\n"
          "       vplxstore size list|save|delete --printer NAME [--index N] [--name TEXT] [--width W]\n"
          "                 [--length L] [--tray T] [--orient O]\n"
          "  preset   the user's presets (at most 16): list shows each entry's name, comment, file and\n"
          "           whether it may be overwritten; save stores the printer's current settings as\n"
          "           entry N, or as the entry of that --name, or as a new entry at the end; apply makes\n"
          "           entry N the printer's default settings; delete removes entry N (not entry 0)\n"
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
    bool has[4] = {false, false, false, false};    // width, length, tray, orient
    uint64_t size[4] = {0, 0, 0, 0};
};

std::string Show(LPCWSTR s) { return s && s[0] ? ToolUtf8(s) : std::string("(none)"); }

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

bool WriteList(DriverContext* ctx, const std::u16string& key, LPCWSTR value)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    return ini && ini[0] && IniWriteString(UsetGetListSection(ctx), key.c_str(), value, ini);
}

std::u16string Num(INT32 n) { return ToolWide(std::to_string(n).c_str()); }

// The settings become the queue's default devmode and its stored items.
int StoreSettings(DriverContext* ctx)
{
    PRINTER_INFO_8W pi8 = {(LPDEVMODEW)ctx->values};
    if (!SetPrinterW(ctx->printer, 8, (LPBYTE)&pi8, 0)) {
        fprintf(stderr, "%s: the printer's default settings could not be stored: %s\n", kTool, ToolErrorText(GetLastError()).c_str());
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

// Removes entry index of a list whose entries are the keys prefix<n> + suffixes: the later
// entries move one place down (as the preset maintenance does), the last one's keys are emptied.
bool RemoveEntry(DriverContext* ctx, const char16_t* prefix, const char16_t* countKey, const std::vector<std::u16string>& suffixes,
                 INT32 index, INT32 count)
{
    for (INT32 i = index; i + 1 < count; i++)
        for (const std::u16string& s : suffixes) {
            std::u16string next = ListValue(ctx, prefix + Num(i + 1) + s);
            if (!WriteList(ctx, prefix + Num(i) + s, next.c_str())) return false;
        }
    for (const std::u16string& s : suffixes)
        if (!WriteList(ctx, prefix + Num(count - 1) + s, NULL)) return false;
    return WriteList(ctx, countKey, Num(count - 1).c_str());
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
    if (a.action == "list") {
        printf("presets of \"%s\": %d (user settings file %s)\n", Show(LocGetPrinterName(ctx)).c_str(), count,
               Show(LocGetUserIniPath(ctx)).c_str());
        for (INT32 i = 0; i < count; i++) {
            std::u16string file = ListValue(ctx, PresetFormatListKey(key, i, 0));
            printf("%2d  %-24s %-10s %s\n", i, ("\"" + ToolUtf8(ListValue(ctx, PresetFormatListKey(key, i, 1)).c_str()) + "\"").c_str(),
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
            return Refuse(count >= PRESET_LIST_MAX ? "the preset list is full (16 entries)" : "--index names no entry and is not the next one");
        if (index < count && !PresetIsIndexWritable(ctx, index)) return Refuse("that preset is read-only");
        LocEnsureVplxDataDir(ctx);
        if (index == count && !PgPresetAppendEntry(ctx, TEXT(""), a.hasName ? a.name.c_str() : TEXT("NoName"), TEXT("")))
            return Refuse("the preset list could not be written");
        if (!PresetAssignVsuFile(ctx, index)) return Refuse("no preset file name is free");
        if (a.hasName) SetText(ctx, ITEM_wdmPresetName, a.name);
        else SetText(ctx, ITEM_wdmPresetName, ListValue(ctx, PresetFormatListKey(key, index, 1)));
        if (a.hasComment) SetText(ctx, ITEM_wdmPresetComment, a.comment);
        else SetText(ctx, ITEM_wdmPresetComment, ListValue(ctx, PresetFormatListKey(key, index, 2)));
        if (!PresetSaveIndex(ctx, index)) return Refuse("the preset file could not be written");
        printf("saved preset %d \"%s\" to %s\n", index, ItemText(ctx, ITEM_wdmPresetName).c_str(),
               Show(ListValue(ctx, PresetFormatListKey(key, index, 0)).c_str()).c_str());
        return TOOL_EXIT_OK;
    }
    if (index < 0 || index >= count) return Refuse("name an existing preset with --index N or --name TEXT");
    if (a.action == "apply") {
        PresetSelectIndex(ctx, index);
        ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, 119 + index, NULL);
        int rc = StoreSettings(ctx);
        if (rc == TOOL_EXIT_OK) printf("applied preset %d \"%s\"\n", index, ItemText(ctx, ITEM_wdmPresetName).c_str());
        return rc;
    }
    // delete
    if (index == 0) return Refuse("entry 0 is the driver's default preset and is never deleted");
    if (!RemoveEntry(ctx, u"PresetList", u"Count", {u"", u"Name", u"Comment"}, index, count))
        return Refuse("the preset list could not be written");
    PresetSnapshot(ctx, NULL, 3);
    printf("deleted preset %d; %d left\n", index, count - 1);
    return TOOL_EXIT_OK;
}

// ---- quality sets --------------------------------------------------------------------------------------

int Qualities(DriverContext* ctx, const ListArgs& a)
{
    INT32 count = UsetGetQualityCount(ctx);
    WCHAR key[32];
    if (a.action == "list") {
        printf("quality sets of \"%s\": %d\n", Show(LocGetPrinterName(ctx)).c_str(), count);
        for (INT32 i = 0; i < count && i < 256; i++)
            printf("%2d  %-24s %s\n", i, ("\"" + ToolUtf8(ListValue(ctx, UsetFormatQualityListKey(key, i, 1)).c_str()) + "\"").c_str(),
                   Show(ListValue(ctx, UsetFormatQualityListKey(key, i, 0)).c_str()).c_str());
        return TOOL_EXIT_OK;
    }
    INT32 index = a.hasIndex ? (INT32)a.index : -1;
    for (INT32 i = 0; index < 0 && a.hasName && i < count && i < 256; i++)
        if (ListValue(ctx, UsetFormatQualityListKey(key, i, 1)) == a.name) index = i;
    if (a.action == "save") {
        if (index < 0) index = count;
        if (index > count) return Refuse("--index names no entry and is not the next one");
        LocEnsureVplxDataDir(ctx);
        if (index == count) {
            WCHAR file[USET_VSU_NAME_CHARS];
            if (!UsetMakeNewVsuName(ctx, file)) return Refuse("no quality file name is free");
            if (!UsetAppendQualityEntry(ctx, file, a.hasName ? a.name.c_str() : TEXT("NoName")))
                return Refuse("the quality list could not be written");
        }
        SetText(ctx, ITEM_wdmUserSetName, a.hasName ? a.name : ListValue(ctx, UsetFormatQualityListKey(key, index, 1)));
        if (!UsetSaveQualityIndex(ctx, index)) return Refuse("the quality file could not be written");
        printf("saved quality set %d \"%s\" to %s\n", index, ItemText(ctx, ITEM_wdmUserSetName).c_str(),
               Show(ListValue(ctx, UsetFormatQualityListKey(key, index, 0)).c_str()).c_str());
        return TOOL_EXIT_OK;
    }
    if (index < 0 || index >= count) return Refuse("name an existing quality set with --index N or --name TEXT");
    if (a.action == "apply") {
        if (!UsetApplyQualityIndex(ctx, index)) return Refuse("the quality file could not be loaded");
        int rc = StoreSettings(ctx);
        if (rc == TOOL_EXIT_OK) printf("applied quality set %d \"%s\"\n", index, ItemText(ctx, ITEM_wdmUserSetName).c_str());
        return rc;
    }
    if (!RemoveEntry(ctx, u"QualityList", u"QualityCount", {u"", u"Name"}, index, count))
        return Refuse("the quality list could not be written");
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
        if (!UsetSaveStampIndex(ctx, index)) return Refuse("the watermark could not be written");
        printf("saved watermark %d \"%s\"; %d stored\n", index, ItemText(ctx, ITEM_wdmWmChar).c_str(), UsetGetStampCount(ctx));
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
    if (!UsetDeleteStampIndex(ctx, index)) return Refuse("the watermark could not be deleted");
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
                   (unsigned)UsetSlotToPaperId(i, (UINT16)UsetGetPaperSlotRows(ctx)), ("\"" + ToolUtf8(s->name) + "\"").c_str(),
                   (int)s->width, (int)s->length, (unsigned)s->tray, (unsigned)s->orientation, stored ? "" : "  (model default)");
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
        if (!ini || !ini[0] || !IniWriteString(section, NULL, NULL, ini)) return Refuse("the user settings file could not be written");
        CtxClearChangeFlags(ctx, CHANGE_FLAG_FREE_SIZE_LOADED);
        printf("forgot custom size %u\n", (unsigned)slot);
        return TOOL_EXIT_OK;
    }
    LocEnsureVplxDataDir(ctx);
    LoadSlots(ctx);
    UsetCopySlotToFreeSizeItems(ctx, slot);
    if (a.hasName) SetText(ctx, ITEM_wdmFreeSizeName, a.name);
    static const UINT16 ids[4] = {ITEM_wdmFreeSizeWidth, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeTray, ITEM_wdmFreeSizeOrient};
    for (int i = 0; i < 4; i++)
        if (a.has[i]) ItemSetStoredValueById(ctx, ids[i], (LONG_PTR)a.size[i], NULL);
    if (!UsetSaveFreeSizeIndex(ctx, slot)) return Refuse("the custom size could not be written");
    UsetCopyFreeSizeItemsToSlot(ctx, slot);
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    printf("saved custom size %u \"%s\" %d x %d\n", (unsigned)slot, ToolUtf8(s->name).c_str(), (int)s->width, (int)s->length);
    return TOOL_EXIT_OK;
}

}  // namespace

int StoreListMain(int argc, char** argv)
{
    ListArgs a;
    a.verb = argv[1];
    if (argc < 3 || argv[2][0] == '-') {
        fprintf(stderr, "%s: %s needs an action: list, save, apply or delete (vplxstore --help shows how)\n", kTool, a.verb.c_str());
        return TOOL_EXIT_USAGE;
    }
    a.action = argv[2];
    if (a.action != "list" && a.action != "save" && a.action != "apply" && a.action != "delete") {
        fprintf(stderr, "%s: unknown action \"%s\" of %s: list, save, apply or delete\n", kTool, a.action.c_str(), a.verb.c_str());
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
            static const char* const valueOptions[] = {"--printer", "--index", "--name",   "--comment", "--text",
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
    DriverContext* ctx = CtxCreate(printer, printer, NULL, 0, CTX_KIND_UI, 0, NULL, NULL);
    int rc;
    if (!ctx) {
        fprintf(stderr, "%s: no model description could be bound for \"%s\": its lists cannot be read\n", kTool,
                ToolUtf8(a.printer.c_str()).c_str());
        rc = TOOL_EXIT_FAILED;
    } else {
        rc = a.verb == "preset" ? Presets(ctx, a) : a.verb == "quality" ? Qualities(ctx, a)
             : a.verb == "stamp" ? Stamps(ctx, a) : Sizes(ctx, a);
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
    ClosePrinter(printer);
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}
