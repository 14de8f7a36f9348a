// The commit of a property sheet: when the user applies either sheet, the job-credential
// fields are exchanged, the items are saved as printer data and in the user settings file, the
// applied copy of the settings is renewed, and the result is reported to the common
// property-sheet library; at the end of a document-properties call the context's devmode is
// copied into the caller's output devmode. Failures of the spooler, of the job-credential
// library and of the saves do not stop a commit.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The commit when the user applies either property sheet: the settings saved (DmCommitSheet),
// the applied copy renewed, the job-credential fields pulled, and the result reported to the
// common property-sheet library (for the device sheet after a directory-publication update).
// The result of DmCommitSheet.
INT32 DmCommitDeviceSheet(DriverContext* ctx);  // Used by the pages' apply (dlg_apply).
// The settings part of that commit, by sheet kind; 1.
INT32 DmCommitSheet(DriverContext* ctx);
// DmRefreshDerivedFields (kind) on the context's devmode, then DmCopyResultAndSave; 1.
INT32 DmCommitSheetMode(DriverContext* ctx, int kind);
// The user-code save, DmRefreshDerivedFields (kind), then the section-2 items (and the font
// tables) saved as printer data; 1.
INT32 DmCommitSheetItems(DriverContext* ctx);
// The network key's hand-over when the device sheet is closed: the key goes to the
// job-credential library only while secure authentication uses it; an unused key is emptied
// everywhere, the advanced page's edit control included; without authentication mode the secure
// mode is switched off too.
void DmCommitNetworkKey(DriverContext* ctx);
// With DM_UPDATE or DM_COPY in docPropertiesMode: the context's devmode into the caller's
// output devmode of the sheet state (DM_COPY first rebuilds the common block's capability
// part), the job-credential fields cleared, and the collation fixed up; always 1.
INT32 DmCopyResultDevmode(DriverContext* ctx);
VPLX_END_DECLS
