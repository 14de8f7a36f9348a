// The calls into the model description that items and contexts make through the build hooks
// of context.h, until the description's image and rules are linked in.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
DescriptionImage* DescBindImage(DriverContext* ctx);
SettingsValueBlock* DescCreateDefaultBlock(DriverContext* ctx, int mode);
INT32 DescIsPrintPaperLandscape(DriverContext* ctx);
VPLX_END_DECLS
