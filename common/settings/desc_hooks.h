// The calls into the model description that items and contexts make through the build hooks
// of context.h, until the description's image and rules are linked in.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
DescriptionImage* DescBindImage(DriverContext* ctx);
SettingsValueBlock* DescCreateDefaultBlock(DriverContext* ctx, int mode);
INT32 DescIsPrintPaperLandscape(DriverContext* ctx);
// The page, control and message names of the rule lines, from the template's tables (the
// description's default rule lookup).
BOOL CtxRuleFindPage(LPCSTR name, UINT16* pageId);
BOOL CtxRuleFindControl(LPCSTR pageName, LPCSTR name, UINT16* controlId);
BOOL CtxRuleFindMessage(LPCSTR name, UINT16* messageId);
VPLX_END_DECLS
