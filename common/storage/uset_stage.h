// A change of the user settings file made on a private copy of it.
#pragma once
#include "settings/context/context.h"

// Begin takes the named mutex and makes a private copy of the context's user settings file
// (VsuStageName); until End the context's user settings file is that copy, so every write of the
// change goes there. End(TRUE) renames the copy over the file when the file still holds the
// bytes the change began from: 1 done, -1 when a writer that does not take the mutex changed the
// file meanwhile (nothing of the change is kept; run it again), 0 on failure. End(FALSE) drops
// the copy. Both release the mutex. A change begun while one runs on the same context joins it
// (its End only counts down). Begin gives NULL (and holds nothing) when the file is unknown,
// read-only or cannot be copied, or another context of the thread has a change running.
typedef struct UsetStage UsetStage;

VPLX_BEGIN_DECLS
UsetStage* UsetStageBegin(DriverContext* ctx);
INT32 UsetStageEnd(UsetStage* stage, BOOL commit);
// The private copy that stands for `file` while a change of the context runs, else NULL.
LPCWSTR UsetStageRedirect(DriverContext* ctx, LPCWSTR file);
VPLX_END_DECLS
