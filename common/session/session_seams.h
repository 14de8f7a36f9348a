// The start of the driver's layers: installs the tables through which the settings library and
// the storage layer reach the layers above them (settings/base/ctx_seams.h, storage/store_seams.h).
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Fills every table with the functions of the rules, storage, printer communication, the
// feature modules. Done once, when the library is loaded (session/ctx_open.cpp, linked in with
// CtxCreate by every library and tool that makes contexts); a test that empties a table puts
// the library's back with it. Idempotent.
void SessionInstallSeams(void);
VPLX_END_DECLS
