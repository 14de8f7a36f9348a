// The application library's own data accessors: the companion tables of the PJL command engine
// (the settings a command base must set, the change aliases, the watermark fields) and the
// item section 3 of a context's devmode that quality data is saved from.
#pragma once
#include "settings/context/context.h"
#include "settings/tables/pjl_rows.h"

VPLX_BEGIN_DECLS
const PjlItemList* ExcTblRequiredBaseItems(void);
UINT32 ExcTblRequiredBaseItemCount(void);
const PjlItemPairList* ExcTblChangeAliases(void);
UINT32 ExcTblChangeAliasCount(void);
const PjlWatermarkFieldList* ExcTblWatermarkFields(void);  // no caller: kept for the interface
UINT32 ExcTblWatermarkFieldCount(void);
// By index: 0 "WMKORDER", 1 "PAPER"; NULL for any other index.
const char* ExcTblWatermarkKeyName(UINT32 index);
// Bytes of item section 3 of the working devmode buffer.
UINT32 DmGetSection3Size(void);
// The start of item section 3 of the context's devmode (its start plus the section-3 base word
// of the private header), or NULL without values.
BYTE* CtxGetDevmodeSection3(DriverContext* ctx);
VPLX_END_DECLS
