// The value blocks a context keeps beside its current settings (item_blocks.cpp): the history
// ring of three snapshots, the applied copy (the work record's saved block), the font lists a
// block owns, and the bare block test build hooks start from.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// A bare value block: every value 0, the private header's section bases in place; NULL when
// there is no memory. The `createDefault` of callers that want contexts without the
// description's defaults.
SettingsValueBlock* CtxCreateBareBlock(DriverContext* ctx, int mode);  // For test build hooks.

// The font lists a block owns: gives the block its own copies (count 0 and no list when a
// copy cannot be made), or frees them and clears the slots.
void CtxDuplicateBlockLists(SettingsValueBlock* block);
void CtxFreeBlockLists(SettingsValueBlock* block);
// The applied copy: the current settings copied into the saved block (with copies of their font
// lists), and the saved block's font lists freed.
BOOL CtxSaveDevmodeCopy(DriverContext* ctx);
BOOL CtxFreeSavedFontLists(DriverContext* ctx);

// The history ring: a push keeps the current settings as the newest of three snapshots (the
// oldest dropped); a pop drops the newest, after restoring the current settings from it when
// asked. Each tells the feature modules (EVENT_HISTORY_PUSH, EVENT_HISTORY_RESTORE).
BOOL CtxPushDevmodeHistory(DriverContext* ctx);
BOOL CtxPopDevmodeHistory(DriverContext* ctx, BOOL restore);
VPLX_END_DECLS
