// The per-user lists of the user settings file as the storage layer keeps them (common/storage
// implements them; declared here so that the settings library reads no header of that layer):
// saving and re-saving presets, quality sets, watermarks and custom sizes, adding entries to the
// preset and quality lists, the user copies of shipped preset and quality files and the names
// the install lists give them.
//
// Every save writes through VsuSaveFile; a list-wide re-save runs inside one push and restoring
// pop of the devmode history, so the context's settings are as before afterwards. A section of
// a list entry ("Stamp%d%s", "FreeSize%d%s") is chosen through the printer-name field, which is
// always put back before a call returns.
#pragma once
#include "context.h"
#include "storage_install.h"

VPLX_BEGIN_DECLS
enum {
    USET_STAMP_SCRATCH = 256,       // the watermark entry saved without touching the count
    INI_KEY_TEXT_CHARS = 260,       // a value read by IniReadKeyChecked
    PRESET_COPY_SECTION_CHARS = 30720,  // a [condition] or [disable] section copied whole
};

// ---- one edit of a list section ------------------------------------------------------------------
// Every change of a list (append, delete, move, name, count) reads the section whole, changes it
// in memory and writes it back in one section write, with the named mutex held from the read to
// the write: no neighbour's change is lost between them and a killed edit leaves the old or the
// new section. Begin removes the file a killed save recorded under LIST_PENDING_FILE_KEY when
// no entry names it, and the private copies of that file the save left (VsuRemoveStaleStages).
// Begin gives NULL (and holds nothing) for a missing file name or section, or a section too
// large to read whole; Commit writes only when something changed, and Commit and Cancel release
// the mutex and free the edit.
#define LIST_PENDING_FILE_KEY TEXT("VsuPendingFile")
typedef struct ListEdit ListEdit;
#define LIST_EDIT_KEEP_PENDING 0x1u  // the edit of a save that made the pending file itself
ListEdit* ListEditBegin(DriverContext* ctx, LPCWSTR file, LPCWSTR section, UINT32 flags);
// The key's value (one pair of surrounding quotes taken off) into out; its length, 0 when missing.
DWORD ListEditGet(ListEdit* edit, LPCWSTR key, LPWSTR out, DWORD capacity);
// The key's value as a decimal number, or def when missing or empty.
INT32 ListEditGetInt(ListEdit* edit, LPCWSTR key, INT32 def);
// Sets the key (added at the section's end when new); a NULL value removes it. FALSE for a value
// holding a line end.
BOOL ListEditSet(ListEdit* edit, LPCWSTR key, LPCWSTR value);
BOOL ListEditSetInt(ListEdit* edit, LPCWSTR key, INT32 value);
BOOL ListEditCommit(ListEdit* edit);
void ListEditCancel(ListEdit* edit);
// A new setting file for a list entry, made whole before the list names it: under the named
// mutex the first free name (UsetMakeNewVsuName) is recorded as pending, the current settings
// are saved into it (VsuSaveFile with saveFlags), and one edit then writes the entry's keys
// (formatKey(n, 0) the file, formatKey(n, k + 1) texts[k]), the count (index < 0: a new entry at
// the count, refused when the list holds `limit` entries) and drops the mark; with index >= 0
// only that existing entry's file key is set. The entry's index, or -1 with nothing left behind.
enum { LIST_KEY_CHARS = 40, LIST_SCAN_LIMIT = 256 };
typedef struct {
    LPCWSTR ini, section, countKey;
    INT32 limit, index;
    UINT32 saveFlags;
    LPWSTR (*formatKey)(LPWSTR buf, INT32 n, INT32 kind);
    LPCWSTR texts[2];
    INT32 textCount;
} ListNewEntry;
INT32 ListSaveNewEntry(DriverContext* ctx, const ListNewEntry* entry);

// ---- a change of several writes to the user settings file ---------------------------------------
// Begin takes the named mutex and makes a private copy of the context's user settings file
// (VsuStageName); until End the context's user settings file is that copy, so every write of the
// change goes there. End(TRUE) renames the copy over the file when the file still holds the
// bytes the change began from: 1 done, -1 when a writer that does not take the mutex changed the
// file meanwhile (nothing of the change is kept; run it again), 0 on failure. End(FALSE) drops
// the copy. Both release the mutex. A change begun while one runs on the same context joins it
// (its End only counts down). Begin gives NULL (and holds nothing) when the file is unknown,
// read-only or cannot be copied, or another context of the thread has a change running.
typedef struct UsetStage UsetStage;
UsetStage* UsetStageBegin(DriverContext* ctx);
INT32 UsetStageEnd(UsetStage* stage, BOOL commit);
// The private copy that stands for `file` while a change of the context runs, else NULL.
LPCWSTR UsetStageRedirect(DriverContext* ctx, LPCWSTR file);

// ---- presets -------------------------------------------------------------------------------------
// Saves the current settings into the entry's file (VsuSaveFile with VSU_PRESET), then items 925
// and 926 as the entry's "Name" and "Comment"; the preset snapshots are freed. The name and the
// comment are written only when the file was; 0 without an entry file or when the save failed.
INT32 PresetSaveIndex(DriverContext* ctx, INT32 index);
// The same without writing name and comment.
INT32 PresetSaveSettingsIndex(DriverContext* ctx, INT32 index);
// Every entry below "Count": its installed copy reloaded when there is one, applied, saved again;
// a "Readonly" value of its file survives the save. The settings are as before. 1, or 0 when the
// devmode history cannot be pushed.
INT32 PresetResaveList(DriverContext* ctx);
// Appends entry n = "Count" (file, name, comment; the user settings file of the context's printer
// and driver records), then "Count" = n + 1, and frees the snapshots. 0 and nothing written when
// the list already holds PRESET_LIST_MAX entries or the file is unknown.
INT32 PgPresetAppendEntry(DriverContext* ctx, LPCWSTR file, LPCWSTR name, LPCWSTR comment);
// A preset entry with a new setting file of the current settings (ListSaveNewEntry): index < 0
// appends an entry named `name` with `comment`, else entry `index` gets the new file. The
// entry's index, or -1 with nothing written.
INT32 PresetSaveNewEntry(DriverContext* ctx, LPCWSTR name, LPCWSTR comment, INT32 index);
// "Count" = 0 and the snapshots freed; 1 when written.
INT32 PgPresetClearList(DriverContext* ctx);
// With flag 0x40 the user copy must be offered (PresetOfferedReason), else nothing is added; an
// empty or missing name becomes "NoName"; then PgPresetAppendEntry. 1 (0 only for a NULL copy or
// context): the install loops count their attempts themselves.
#define PRESET_APPEND_CHECK_OFFER 0x40u
INT32 PresetAppendChecked(void* ignored, LPCWSTR userCopy, LPCWSTR name, LPCWSTR comment, UINT32 flags,
                          DriverContext* ctx);
// Every user copy path is accepted (1).
BOOL PresetAcceptCopyPath(LPCWSTR userCopy, DriverContext* ctx);  // no caller: kept for the interface

// ---- shipped preset and quality files -----------------------------------------------------------------
// The user copy `target` of a shipped file `source`: its [condition] and [disable] sections
// replaced by the source's, the source's language section (the subset of `flags`, VSU_PRESET or
// VSU_QUALITY) written as the target's printer-name section, the source's "Readonly" kept. The
// context's settings are as before. Nothing happens for a missing source. 1 when copied.
INT32 PresetCopyFile(LPCWSTR target, LPCWSTR source, UINT32 flags, DriverContext* ctx);
// 1 when the printer-name section of the file has "VsuVersion".
BOOL VsuHasPrinterHeader(LPCWSTR file, DriverContext* ctx);
// A name of an install list made a path in place (capacity characters): an absolute name stays;
// "%windir%", "%sysdir%", "..\" and ".\" (any case) and bare names resolve into the driver or
// data directory with mode 1 on Windows 2000 and later, else into the Windows or system
// directory. 1 when a path resulted (a name of 260 characters or more, or a result that does not
// fit, gives 0 and an empty path).
INT32 PresetExpandPath(LPWSTR path, UINT capacity, INT32 mode, DriverContext* ctx);
// Mode 1, and the name must have a stem and a 1-3 character extension.
INT32 PresetExpandFilePath(LPWSTR path, UINT capacity, DriverContext* ctx);
INT32 PresetExpandPathPlain(LPWSTR path, UINT capacity, DriverContext* ctx);  // no caller: kept for the interface
// The data directory + "\" + the file's base name with the extension "vsd" (flag VSU_PRESET) or
// "vsq" (VSU_QUALITY); 0 and an empty out when the directory is unknown or it does not fit.
INT32 PresetMakeDataDirCopyPath(LPWSTR out, LPCWSTR file, UINT capacity, UINT32 flags, DriverContext* ctx);
INT32 PresetMakeDataDirVsqPath(LPWSTR out, LPCWSTR file, UINT capacity, DriverContext* ctx);
// The name with its extension replaced by "vsd" (capacity at least MAX_PATH); 0 when it cannot be.
INT32 PresetMakeVsdName(LPWSTR out, LPCWSTR fileName, UINT capacity);  // no caller: kept for the interface
// A relative name becomes the driver directory + the name; an absolute name ("X:" or "\\")
// or a result that does not fit leaves it as it was. Returns path.
LPWSTR PresetCompleteDriverPath(LPWSTR path, UINT capacity, DriverContext* ctx);
// IniGetString of the key into INI_KEY_TEXT_CHARS characters (default empty); 0 for a NULL
// argument, else non-zero when a value was read.
BOOL IniReadKeyChecked(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR buffer);
// "setname" and "setcomment" of the section; 1 when the name was read.
BOOL InstReadPresetNameComment(LPCWSTR file, LPCWSTR section, LPWSTR name, LPWSTR comment);

// ---- quality sets --------------------------------------------------------------------------------------
// "QualityCount" of the list section (default 0).
INT32 UsetGetQualityCount(DriverContext* ctx);
// "QualityList%d" of n, "Name" appended for kind 1; returns buf (at least 32 characters).
LPWSTR UsetFormatQualityListKey(LPWSTR buf, INT32 n, INT32 kind);
// A quality entry named `name` with a new quality file of the current settings
// (ListSaveNewEntry with VSU_QUALITY); its index, or -1 with nothing written.
INT32 UsetSaveNewQualityEntry(DriverContext* ctx, LPCWSTR name);
// Entry n = "QualityCount": file and "Name", then "QualityCount" = n + 1 (the user settings file
// of the context's printer and driver records), in one list edit. 1 when written.
INT32 UsetAppendQualityEntry(DriverContext* ctx, LPCWSTR file, LPCWSTR name);
// UsetAppendQualityEntry with "NoName" for a missing or empty name; 1.
INT32 QualityAppendEntry(void* ignored, LPCWSTR file, LPCWSTR name, void* ignored2, DriverContext* ctx);
// "QualityCount" = 0; 1 when written.
INT32 UsetClearQualityList(DriverContext* ctx);
// Saves the current settings into the entry's file (VsuSaveFile with VSU_QUALITY), then item 927
// as the entry's "Name" (only when the file was written); the save's result.
INT32 UsetSaveQualityIndex(DriverContext* ctx, INT32 index);
INT32 UsetSaveQualitySettingsIndex(DriverContext* ctx, INT32 index);
// The installed copy of the entry's file (the user-copy directory, extension "vsq"): its language
// section loaded (VSU_LANGUAGE | VSU_QUALITY), then the entry's "Name" into item 927; the load's
// result (0 without a copy).
INT32 UsetReloadQualityFromVsq(DriverContext* ctx, INT32 index);
// Item 927 := "qualityname" of the installed copy's language section (empty when missing); 1.
INT32 UsetReloadQualityName(DriverContext* ctx, INT32 index);
// Every entry below "QualityCount": installed copy, the user's file on top, saved again. The
// settings are as before. 1, or 0 when the history cannot be pushed.
INT32 UsetResaveQualityList(DriverContext* ctx);
// A refused quality file: the data directory's copy (extension "vsq") copied over it and its
// quality settings read again. FALSE when there is no copy.
BOOL UsetRestoreQualityFile(DriverContext* ctx, LPCWSTR file);

// ---- watermarks ---------------------------------------------------------------------------------------
// Saves the current watermark as entry index under the named mutex: vdmWmID := index, the section
// written, then the count raised to index + 1 when it is not above index (not for
// USET_STAMP_SCRATCH). 0 and nothing written for a negative index or one of USET_STAMP_MAX or
// more (other than the scratch entry).
INT32 UsetSaveStampIndex(DriverContext* ctx, INT32 index);
// A new watermark entry at "StampCount" from the current settings, the count read and raised
// under the named mutex; its index, or -1 when the list is full or the save failed.
INT32 UsetAppendStamp(DriverContext* ctx);
// Removes entry index (below the count) under the named mutex: the entries after it move one
// place down, the count drops by one and the former last section is deleted, in that order. The
// settings are as before. 1, or 0 for an index that is not below the count.
INT32 UsetDeleteStampIndex(DriverContext* ctx, INT32 index);
// Every entry loaded and saved again; the settings are as before. 1.
INT32 UsetResaveStampList(DriverContext* ctx);
// "StampCount" of the model INI's language section (0 when absent, at most USET_STAMP_MAX).
INT32 UsetGetModelStampCount(DriverContext* ctx);  // no caller: kept for the interface
// The watermark items of that section of the model INI.
INT32 UsetLoadStampFromModelIni(DriverContext* ctx, INT32 index);  // no caller: kept for the interface

// ---- custom paper sizes ---------------------------------------------------------------------------------
// Items 915-919 into the section of the user settings file (VsuSaveFile with VSU_CUSTOM_SIZE), then
// items 916-919 into the per-slot items of the slot whose section that is. The save's result.
INT32 UsetSaveFreeSizeIndex(DriverContext* ctx, UINT16 slot);
// The ten slots written (each slot into items 915-919, then saved); the settings are as before. 1
// when every slot was written.
INT32 UsetSaveFreeSizeList(DriverContext* ctx);
// Every slot's section loaded and saved again; the settings are as before. 1.
INT32 UsetResaveFreeSizeList(DriverContext* ctx);

// ---- all lists --------------------------------------------------------------------------------------------
// Outside a connection the class-2 items and font tables into printer data, the job-merge keys
// refreshed (InstRefreshJobMergeKeys), then the preset, quality, watermark and custom-size lists
// re-saved in the current format; the settings are as before. 1.
INT32 InstResaveUserLists(HANDLE printer, DriverContext* ctx);
VPLX_END_DECLS
