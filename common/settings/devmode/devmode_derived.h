// The settings of the context's devmode that follow from others: the resolution and paper
// items, the environment bytes and the default device code refreshed from the devmode, and the
// public duplex and media-type fields kept in step with the items behind them (both ways for
// the duplex).
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Refresh kinds: who asks for the refresh. Every kind but the setting-file save and the merge
// also puts back the default device code.
enum {
    REFRESH_KIND_SETTINGS_FILE_SAVE = 0,  // the completed copy a setting file is written from
    REFRESH_KIND_DEFAULTS = 1,            // the end of building the default devmode
    REFRESH_KIND_MERGE = 2,               // the end of a merge with a common block or a prompt
    REFRESH_KIND_SHEET_CLOSE = 3,         // a sheet's close, a status set, the API's resolution fix
    REFRESH_KIND_DOCUMENT_APPLY = 4,      // the document sheet's apply
};
// Resolution and paper items, environment bytes 712-714, for the kinds of the defaults, a
// sheet's close and the document apply the default device code, item 989 := 0, event 53,
// item 193 := 1; then dmDuplex and dmMediaType from the items. Nothing happens for the template
// context or a context without its own devmode.
void DmRefreshDerivedFields(DEVMODEW* devmode, DriverContext* ctx, int kind);
// Environment bytes 712 vdmPresentUIMode, 713 vdmBidiSupport and 714 vdmServerClientMode.
void DmSetCurDerivedEnvironment(DriverContext* ctx);
// What a user chose of the items themselves (a preset applied, a job's own settings) reaches the
// public fields of the context's devmode as the document sheet's apply makes it: the refresh above
// of the sheet's apply, on the context's own devmode.
void DmRefreshAfterUserChoice(DriverContext* ctx);
// dmDuplex from items 58 vdmFuncSelectDuplex and 94 vdmDuplexType and the orientation.
void DmSetDuplexFromItems(DEVMODEW* devmode, DriverContext* ctx);
// dmMediaType from item vdmMediaType.
void DmSetMediaTypeFromItem(DEVMODEW* devmode, DriverContext* ctx);
// The other way: dmDuplex into items 58 vdmFuncSelectDuplex and 94 vdmDuplexType, the type
// kept in the group of binding edges that dmDuplex and the orientation name.
void DmApplyDuplexToItems(DEVMODEW* current, DriverContext* ctx);
VPLX_END_DECLS
