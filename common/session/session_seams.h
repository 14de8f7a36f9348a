// The start of the driver's layers: installs the tables through which the settings library and
// the storage layer reach the layers above them (settings/base/ctx_seams.h, storage/store_seams.h).
#pragma once
#include "settings/context.h"

VPLX_BEGIN_DECLS
// Fills every table with the functions of the rules, storage, printer communication, the
// feature modules. Done when the library is loaded; CtxCreate
// does it again, so that a context never sees an empty table. Idempotent.
void SessionInstallSeams(void);
VPLX_END_DECLS
