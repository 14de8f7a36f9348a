// The calls into the model description that items and contexts make: binding a context's
// compiled description and the sheet's orientation (through the build hooks of context.h; the
// default value block is the devmode's, settings/devmode/devmode.h).
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// DescBuildImageFromFile with the driver version text of the context (none without a context).
// No caller in the driver: kept for the interface.
DescriptionImage* DescBuildImage(DriverContext* ctx, LPCWSTR path, BOOL writeCache);
// What a driver context calls to bind its description: takes the machine-wide mutex (unless the
// context's caller holds it), finds the data file of the context's second printer handle and
// loads its image with the driver version text of the context's model record. NULL when there
// is no data file or it cannot be parsed.
DescriptionImage* DescLoadImage(DriverContext* ctx);
DescriptionImage* DescBindImage(DriverContext* ctx);
INT32 DescIsPrintPaperLandscape(DriverContext* ctx);
VPLX_END_DECLS
