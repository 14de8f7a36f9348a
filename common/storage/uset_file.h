// The user settings file's own sections and keys: the name of a new preset setting file, the
// document-defaults section (the printer name followed by ".DefaultSection") kept in step with
// the administrator's frozen default settings, and the chapter limits of the list section.
//
// The defaults section is edited by hand as easily as by the driver: it is read through the item
// codec (strict numbers, bounded texts) and every value read is validated against the model
// before it becomes the lock default data.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
enum { USET_VSU_NAME_CHARS = 1025 };

// The first free preset file name into buf (USET_VSU_NAME_CHARS characters): the per-user
// directory on a Terminal Server (not for an install context), else the data directory, then
// "\user%04d.vsu" with 0-9999; a name is free when its file has no "VsuMachine" in the printer's
// section. FALSE (buf empty) when every name is taken or no directory is known: nothing is
// overwritten.
BOOL UsetMakeNewVsuName(DriverContext* ctx, LPWSTR buf);

// The document-defaults section "<printer name>.DefaultSection" of the user settings file: when
// it holds the key of item 35, the setting-file section (VsuTransferSection) and the printer items
// 10004-10434 and 1453-1543 by their item names into the settings; 1, or 0 (nothing changed).
INT32 UsetLoadDefaultSection(DriverContext* ctx);

// The same written from the settings; 1 when everything was written.
INT32 UsetSaveDefaultSection(DriverContext* ctx);

// Brings the defaults section and "LockDefaultData" into step: without the section the lock
// default data (or the default block already held) validated (items 35-696, 10001-10434,
// 1453-1543) is the source, else the section; that becomes the default block, the printer's
// lock default data and the section. The context's settings are as before. 1, 0 without memory.
INT32 UsetSyncDefaultSection(DriverContext* ctx);

// Items 994/995 := "ChapterMax"/"ChapterTrayMax" of the list section (default 0); 1.
INT32 UsetLoadChapterLimits(DriverContext* ctx);

// Event 12 with a value slot preset to 1; the value the feature modules leave in it.
INT32 CtxNotifyLoadDeferredItems(DriverContext* ctx);
VPLX_END_DECLS
