// What an entry of a layer table does when it is called before the layer above installed its
// table: a wiring fault of the program, not an answer. In a debug build (the sanitizer build
// among them) the program stops with the entry's name on the standard error; in a release build
// the entry gives the answer of a model without that layer, as its table documents.
#pragma once
#include <windows.h>

VPLX_BEGIN_DECLS
// Called by an empty entry with its name ("CtxRules().isOptionLocked"): stops the program in a
// debug build while stopping is on, else returns and the entry answers quietly.
void SeamReportEmpty(const char* entry);
// Whether an empty entry stops the program (TRUE in a debug build, FALSE in a release build);
// returns the previous setting. Test seam: the release answers are checked with it off.
BOOL SeamSetStopWhenEmpty(BOOL stop);
VPLX_END_DECLS
