// What the items ask of the resources above them (settings/resources/): the resource strings a
// text item is set from. A table of functions the resources' user fills in at start-up
// (session/session_seams.cpp installs it, once, when the library is loaded); an entry called
// before the table is installed is a wiring fault (settings/base/seam_guard.h): a debug build
// stops with the entry's name, a release build answers as a library without strings would: an
// empty text.
#pragma once
#include "settings/context/context.h"

typedef struct _ResStringMemo ResStringMemo;  // settings/resources/res_strings.h

// `loadString`: string `id` of the context's language library into buf (capacity characters,
// the terminator included), decorated with the current settings when `decorate` is set, answered
// from `memo` when it holds it (NULL: no memo); the length, 0 and an empty buf when the string
// is missing (ResLoadStringMemo).
typedef struct _ItemStringHooks {
    INT32 (*loadString)(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate, ResStringMemo* memo);
} ItemStringHooks;

VPLX_BEGIN_DECLS
// Installs the table (NULL: the answers without strings); the table in use.
void ItemSetStringHooks(const ItemStringHooks* hooks);
const ItemStringHooks* ItemStrings(void);
VPLX_END_DECLS
