// Saving the user's watermarks: each entry is a section "Stamp<n><language>" of the user
// settings file holding the watermark items, "StampCount" in the language section counts them.
// Saving, deleting (the later entries move down and the former last section goes, so the file
// holds exactly the entries the count names) and re-saving the list, each made on a private
// copy of the file that takes its place whole (UsetStageBegin), and the model INI's entries,
// which are only read.
#include <windows.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "storage/stamp_list.h"
#include "storage/uset_stage.h"
#include "settings/items/item_blocks.h"
#include "settings/items/item_language.h"

enum {
    SECTION_CHARS = 40,
    SNAPSHOT_FREE = 3,
};

// Runs the transfer with the section in the printer-name field, then puts the name back.
static INT32 WithSection(DriverContext* ctx, LPCWSTR section, LPCWSTR file, UINT32 flags, BOOL save)
{
    if (!ctx || !ctx->work || !section || !file || !file[0] || !LocGetPrinterName(ctx)) return 0;
    WCHAR saved[ENV_NAME_CHARS];
    LPWSTR field = ctx->work->identity.printerName;
    lstrcpynW(saved, field, ENV_NAME_CHARS);
    lstrcpynW(field, section, ENV_NAME_CHARS);
    INT32 result = save ? VsuSaveFile(ctx->printer, file, flags, ctx) : VsuLoadFile(ctx->printer, file, flags, ctx);
    lstrcpynW(field, saved, ENV_NAME_CHARS);
    return result;
}

// The watermark items into the section of the user settings file (VsuSaveFile with VSU_STAMP);
// the preset snapshots are freed. The save's result.
static INT32 UsetSaveStampSection(DriverContext* ctx, LPCWSTR section)
{
    INT32 result = WithSection(ctx, section, LocGetUserIniPath(ctx), VSU_STAMP, TRUE);
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return result;
}

// Runs change(ctx, arg) on a private copy of the user settings file (UsetStageBegin) and puts
// it in the file's place when it succeeded; run again (up to three times) when a writer that
// does not take the mutex changed the file meanwhile. Without a copy (a read-only file) the
// change runs on the file itself, whose writes then fail as before.
static INT32 Staged(DriverContext* ctx, INT32 (*change)(DriverContext*, INT32), INT32 arg)
{
    enum { ATTEMPTS = 3 };
    for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
        UsetStage* stage = UsetStageBegin(ctx);
        if (!stage) {
            EnvLockGlobalMutex(ctx);
            INT32 result = change(ctx, arg);
            if (!EnvUnlockGlobalMutex(ctx)) result = 0;  // the change's held writes did not reach the disk
            return result;
        }
        INT32 result = change(ctx, arg);
        INT32 ended = UsetStageEnd(stage, result != 0);
        if (ended == 1) return result;
        if (ended == 0) return 0;
    }
    return 0;
}

// The section is written before the count names it: a count never names a missing section, a
// neighbour's save never lowers it.
static INT32 SaveIndex(DriverContext* ctx, INT32 index)
{
    ItemSetOptionValueById(ctx, ITEM_vdmWmID, index, NULL);
    WCHAR section[SECTION_CHARS];
    INT32 result = UsetSaveStampSection(ctx, UsetFormatStampSection(section, index, ctx));
    if (result && index != USET_STAMP_SCRATCH && index >= UsetGetStampCount(ctx) && !UsetSetStampCount(ctx, index + 1))
        result = 0;
    return result;
}

INT32 UsetSaveStampIndex(DriverContext* ctx, INT32 index)
{
    if (!ctx || index < 0 || (index >= USET_STAMP_MAX && index != USET_STAMP_SCRATCH)) return 0;
    // An entry saved over is never left half written.
    return Staged(ctx, SaveIndex, index);
}

INT32 UsetAppendStamp(DriverContext* ctx)
{
    if (!ctx) return -1;
    EnvLockGlobalMutex(ctx);
    INT32 index = UsetGetStampCount(ctx);
    if (index < 0 || index >= USET_STAMP_MAX || !UsetSaveStampIndex(ctx, index)) index = -1;
    if (!EnvUnlockGlobalMutex(ctx)) index = -1;  // the entry did not reach the disk
    return index;
}

// The entries after index move one place down, each section written whole, the count drops and
// the former last section goes: all of it on one private copy, so the list is the old one or
// the new one.
static INT32 DeleteIndex(DriverContext* ctx, INT32 index)
{
    INT32 count = UsetGetStampCount(ctx);
    if (index < 0 || index >= count || !CtxPushDevmodeHistory(ctx)) return 0;
    INT32 result = 1;
    for (INT32 i = index + 1; i < count && result; i++) {
        UsetLoadStampIndex(ctx, i);
        if (!SaveIndex(ctx, i - 1)) result = 0;
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    if (!result || !UsetSetStampCount(ctx, count - 1)) return 0;
    WCHAR section[SECTION_CHARS];
    LPCWSTR file = LocGetUserIniPath(ctx);
    if (!file || !file[0] || !IniWriteString(UsetFormatStampSection(section, count - 1, ctx), NULL, NULL, file)) return 0;
    return 1;
}

INT32 UsetDeleteStampIndex(DriverContext* ctx, INT32 index)
{
    if (!ctx) return 0;
    INT32 result = Staged(ctx, DeleteIndex, index);
    if (result) PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return result;
}

// Every entry the user saved is loaded and saved again, all on one private copy.
static INT32 ResaveAll(DriverContext* ctx, INT32)
{
    if (!CtxPushDevmodeHistory(ctx)) return 0;
    INT32 count = UsetGetStampCount(ctx);
    for (INT32 i = 0; i < count; i++) {
        WCHAR section[SECTION_CHARS];
        UsetFormatStampSection(section, i, ctx);
        // An entry the user never saved stays without a section (its load would leave the
        // previous entry's items to be saved in its place).
        WCHAR probe[4];
        LPCWSTR file = LocGetUserIniPath(ctx);
        if (!file || !file[0] || !IniGetSection(section, probe, 4, file)) continue;
        UsetLoadStampSection(ctx, section);
        UsetSaveStampSection(ctx, section);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return 1;
}

INT32 UsetResaveStampList(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    return Staged(ctx, ResaveAll, 0);
}

// ---- the model INI's entries ------------------------------------------------------------------------

INT32 UsetGetModelStampCount(DriverContext* ctx)
{
    LPCWSTR file = LocGetModelIniPath(ctx);
    LPCWSTR section = ctx ? UsetGetLanguageSection(ctx) : NULL;
    if (!file || !file[0] || !section || !section[0]) return 0;
    UINT count = IniGetInt(section, TEXT("StampCount"), 0, file);
    return count > USET_STAMP_MAX ? USET_STAMP_MAX : (INT32)count;
}

static INT32 UsetLoadModelStampSection(DriverContext* ctx, LPCWSTR section)
{
    return WithSection(ctx, section, LocGetModelIniPath(ctx), VSU_STAMP, FALSE);
}

INT32 UsetLoadStampFromModelIni(DriverContext* ctx, INT32 index)
{
    WCHAR section[SECTION_CHARS];
    return UsetLoadModelStampSection(ctx, UsetFormatStampSection(section, index, ctx));
}
